#include "HMUserLogout.h"

#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/ShareKit.h"

namespace HMUserLogout {

void logout() {
  HMNotificationHandler& notices = HMNotificationHandler::sharedInstance();
  notices.clearLocalRedFlagRecords();
  notices.unregisterDeviceTokenToUserWithBlock({});
  HMUserData& user = HMUserData::sharedInstance();
  user.setShUserState(HMUserData::kStateLoggedOut);
  user.setSh_UserID(QString());
  user.setSh_AccessToken(QString());
  user.setSh_PassWordLocal(QString());
  user.setSh_hx_account(QString());
  user.setSh_hx_passwd(QString());
  auto& share = platform::kits::ShareKit::shared();
  switch (user.loginType()) {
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
  user.setBNeedAutoLogin(false);
  HMAppData::sharedInstance().setAppShouldPresentLoginView(true);
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_QUIT);
  HMAppShell::initControllers();
}

}  // namespace HMUserLogout
