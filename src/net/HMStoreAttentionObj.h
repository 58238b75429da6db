#pragma once
// A store the user follows, as the shop service's followed-store list gives it. A plain
// value; nothing changes it after it is built.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class HMStoreAttentionObj {
 public:
  HMStoreAttentionObj() = default;
  // initWithShopCode_ShopName_followTime_imAccount_avatar_pics
  HMStoreAttentionObj(const QString& shopCode, const QString& shopName, const QString& followTime,
                      const QString& imAccount, const QString& avatar, const QStringList& pics);
  // From one entry of the answer's "shops": "shop_code", "shop_name", "follow_time",
  // "im_account", "avatar", "pics".
  static HMStoreAttentionObj fromAnswerItem(const QJsonObject& item);

  QString shop_code() const { return shop_code_; }
  void setShop_code(const QString& v) { shop_code_ = v; }
  QString shop_name() const { return shop_name_; }
  void setShop_name(const QString& v) { shop_name_ = v; }
  QString follow_time() const { return follow_time_; }
  void setFollow_time(const QString& v) { follow_time_ = v; }
  // The store's chat account: the partner of the store chat.
  QString im_account() const { return im_account_; }
  void setIm_account(const QString& v) { im_account_ = v; }
  QString avatar_url() const { return avatar_url_; }
  void setAvatar_url(const QString& v) { avatar_url_ = v; }
  QStringList pics() const { return pics_; }
  void setPics(const QStringList& v) { pics_ = v; }

  bool operator==(const HMStoreAttentionObj&) const = default;

 private:
  QString shop_code_;
  QString shop_name_;
  QString follow_time_;
  QString im_account_;
  QString avatar_url_;
  QStringList pics_;
};
