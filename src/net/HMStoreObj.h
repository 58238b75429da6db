#pragma once
// A store near a point, as one page of the shop service's nearby-store list gives it.
// A plain value; nothing changes it after it is built.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class HMStoreObj {
 public:
  HMStoreObj() = default;
  // initWithShopCode_shopName_address_distance_avatarUrl_pictures
  HMStoreObj(const QString& shopCode, const QString& shopName, const QString& address,
             qint64 distance, const QString& avatarUrl, const QStringList& pictures);
  // From one entry of the answer's "shops": "shop_code", "shop_name", "address",
  // "distance" (its integer value, metres; 0 when absent), "avatar", "pics".
  static HMStoreObj fromAnswerItem(const QJsonObject& item);

  QString shop_code() const { return shop_code_; }
  void setShop_code(const QString& v) { shop_code_ = v; }
  QString shop_name() const { return shop_name_; }
  void setShop_name(const QString& v) { shop_name_ = v; }
  QString address() const { return address_; }
  void setAddress(const QString& v) { address_ = v; }
  qint64 distance() const { return distance_; }
  void setDistance(qint64 v) { distance_ = v; }
  QString avatar_url() const { return avatar_url_; }
  void setAvatar_url(const QString& v) { avatar_url_ = v; }
  QStringList pics() const { return pics_; }
  void setPics(const QStringList& v) { pics_ = v; }

  bool operator==(const HMStoreObj&) const = default;

 private:
  QString shop_code_;
  QString shop_name_;
  QString address_;
  qint64 distance_ = 0;
  QString avatar_url_;
  QStringList pics_;
};
