/*
 * Builds an invited-friend record from four texts; the JSON route reads those texts and passes
 * them to the same factory.
 */
#include "CLInvitedAccount.h"

#include "HMAnswerFields.h"

CLInvitedAccount CLInvitedAccount::initWithUID_Image_name_regTime(const QString& uid,
                                                                  const QString& img,
                                                                  const QString& name,
                                                                  const QString& regTime) {
  CLInvitedAccount account;
  account.uid_ = uid;
  account.img_url_ = img;
  account.nic_name_ = name;
  account.reg_time_ = regTime;
  return account;
}

CLInvitedAccount CLInvitedAccount::fromAnswerItem(const QJsonObject& item) {
  using HMAnswerFields::text;
  // The order must stay id, picture, name, time: all four are QString, so the compiler would not
  // notice a swap.
  return initWithUID_Image_name_regTime(
      text(item, QStringLiteral("uid")), text(item, QStringLiteral("avatar")),
      text(item, QStringLiteral("nick_name")), text(item, QStringLiteral("reg_time")));
}
