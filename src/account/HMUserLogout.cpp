#include "HMUserLogout.h"

#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMChatSession.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/ShareKit.h"

namespace HMUserLogout {

void endUserSession(Road road) {
  HMUserData& user = HMUserData::sharedInstance();
  HMNotificationHandler& notices = HMNotificationHandler::sharedInstance();
  notices.clearLocalRedFlagRecords();
  notices.setRedFlags({});
  // The token is detached from the user the request names: nothing to detach without one.
  const QString uid = user.sh_UserID();
  const QString accessToken = user.sh_AccessToken();
  if (road == Road::AccountClash) user.setBNeedAutoLogin(false);
  const qint64 loginType = user.loginType();
  user.endSession();
  if (!uid.isEmpty()) notices.detachDeviceTokenOfEndedSession(uid, accessToken);
  // The chat ends with its user in every state of the kit: online, logging in, or waiting
  // to log in again.
  HMChatSession::logoff();
  // A login starting now may be authorising the same platform: the last user's
  // authorisation went when their session ended.
  auto& share = platform::kits::ShareKit::shared();
  switch (road == Road::NewLogin ? HMUserData::kLoginPassword : loginType) {
    case HMUserData::kLoginWeibo:
      share.cancelAuthorize(platform::kits::SharePlatformWeibo);
      break;
    case HMUserData::kLoginQQ:
      share.cancelAuthorize(platform::kits::SharePlatformQQ);
      break;
    case HMUserData::kLoginWeChat:
      share.cancelAuthorize(platform::kits::SharePlatformWeChat);
      break;
    default:
      break;
  }
  if (road == Road::ProfileLogout) user.setBNeedAutoLogin(false);
  if (road != Road::NewLogin) HMAppData::sharedInstance().setAppShouldPresentLoginView(true);
}

void logout() {
  endUserSession(Road::ProfileLogout);
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_QUIT);
  HMAppShell::initControllers();
}

}  // namespace HMUserLogout
