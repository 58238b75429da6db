#pragma once
// One account linked to the logged-in user, as the passport service reports it: its
// platform word ("nuvaro", "wechat", "qq", "weibo" for a bound account), its id there,
// when it was bound, its nickname there, and whether it is a bound social or TV-brand
// account (non-zero) or one of the user's own accounts (zero).

#include <QJsonObject>
#include <QString>
#include <optional>

#include "platform/kits/SocialUser.h"

class HMBindAccountInfo {
 public:
  HMBindAccountInfo() = default;

  QString accountType() const { return accountType_; }
  void setAccountType(const QString& v) { accountType_ = v; }
  QString accountID() const { return accountID_; }
  void setAccountID(const QString& v) { accountID_ = v; }
  QString bindTime() const { return bindTime_; }
  void setBindTime(const QString& v) { bindTime_ = v; }
  QString accountNickname() const { return accountNickname_; }
  void setAccountNickname(const QString& v) { accountNickname_ = v; }
  std::optional<qint64> isThird() const { return isThird_; }
  void setIsThird(std::optional<qint64> v) { isThird_ = v; }

  // From the TV brand's account information: `accountID` from "open_id",
  // `accountNickname` from "nick_name"; the rest stays as it is.
  void setProperyWithDictionary(const QJsonObject& info);
  // From the social-login kit's user: its uid and nickname; the rest stays as it is.
  void setProperyWithSSDKUser(const platform::kits::SocialUser& user);

  // An entry of the bound-accounts answer: "ext_from", "ext_id", "nick_name",
  // "bind_time", "is_third".
  static HMBindAccountInfo fromBoundAccount(const QJsonObject& entry);

  bool operator==(const HMBindAccountInfo&) const = default;

 private:
  QString accountType_;
  QString accountID_;
  QString bindTime_;
  QString accountNickname_;
  std::optional<qint64> isThird_;
};
