#pragma once
// One message posted by a store near the user, as an entry of the nearby-message list
// gives it. A new record starts with every text empty and no pictures.

#include <QJsonObject>
#include <QString>
#include <QStringList>

class HMStoreNearbyMsg {
 public:
  HMStoreNearbyMsg() = default;
  // From one entry of the answer's "data": "shop_code", "shop_name", "avatar",
  // "summary", "release_time" and the "thumbnail" list (none: no pictures).
  static HMStoreNearbyMsg fromAnswerItem(const QJsonObject& item);

  QString shopCode() const { return shopCode_; }
  void setShopCode(const QString& v) { shopCode_ = v; }
  QString shopName() const { return shopName_; }
  void setShopName(const QString& v) { shopName_ = v; }
  QString shopAvatar() const { return shopAvatar_; }
  void setShopAvatar(const QString& v) { shopAvatar_ = v; }
  QString msgSummary() const { return msgSummary_; }
  void setMsgSummary(const QString& v) { msgSummary_ = v; }
  QStringList& msgPicsUrl() { return msgPicsUrl_; }
  const QStringList& msgPicsUrl() const { return msgPicsUrl_; }
  void setMsgPicsUrl(const QStringList& v) { msgPicsUrl_ = v; }
  QString msgReleaseTime() const { return msgReleaseTime_; }
  void setMsgReleaseTime(const QString& v) { msgReleaseTime_ = v; }

  bool operator==(const HMStoreNearbyMsg&) const = default;

 private:
  QString shopCode_;
  QString shopName_;
  QString shopAvatar_;
  QString msgSummary_;
  QStringList msgPicsUrl_;
  QString msgReleaseTime_;
};
