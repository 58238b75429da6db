#pragma once
// One offer of the infrared emitter accessory, from an entry of the purchase document's
// "ios" list: "thumbnail" (picture), "channel", "active" (promotion text), "price"
// (shown unchanged), "url" (the shop page) and "mall_id" (kind of shop: 1 and 3 open the
// web link, 2 the shop's app address first).

#include <QJsonObject>
#include <QString>

class CLBuyAccessory {
 public:
  CLBuyAccessory() = default;
  // initWithImage:channel:activity:price:link:mall_id:
  CLBuyAccessory(const QString& image, const QString& channel, const QString& activity,
                 const QString& price, const QString& link, qint64 mallId);
  static CLBuyAccessory initWithImage_channel_activity_price_link_mall_id(
      const QString& image, const QString& channel, const QString& activity,
      const QString& price, const QString& link, qint64 mallId) {
    return CLBuyAccessory(image, channel, activity, price, link, mallId);
  }
  static CLBuyAccessory fromOffer(const QJsonObject& offer);

  QString img_url() const { return img_url_; }
  void setImg_url(const QString& v) { img_url_ = v; }
  QString channel() const { return channel_; }
  void setChannel(const QString& v) { channel_ = v; }
  QString activity() const { return activity_; }
  void setActivity(const QString& v) { activity_ = v; }
  QString price() const { return price_; }
  void setPrice(const QString& v) { price_ = v; }
  QString link_url() const { return link_url_; }
  void setLink_url(const QString& v) { link_url_ = v; }
  qint64 mall_id() const { return mall_id_; }
  void setMall_id(qint64 v) { mall_id_ = v; }

  bool operator==(const CLBuyAccessory&) const = default;

 private:
  QString img_url_;
  QString channel_;
  QString activity_;
  QString price_;
  QString link_url_;
  qint64 mall_id_ = 0;
};
