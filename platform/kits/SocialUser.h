#pragma once
// The user of a social account as the social-login kit reports it (WeChat, QQ, Weibo):
// the account's id on its platform, its nickname and its picture address.

#include <QString>

namespace platform::kits {

struct SocialUser {
  QString uid;
  QString nickname;
  QString icon;
};

}  // namespace platform::kits
