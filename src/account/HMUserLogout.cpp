#include "HMUserLogout.h"

#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMBindHandler.h"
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
  // Nothing of this user is left for the next one: a next user lacking a mobile number,
  // a nickname or an avatar must not show (or be gated by) this one's, and a held avatar
  // picture would keep the next user's from being fetched.
  user.setSh_Mobile(QString());
  user.setSh_Nickname(QString());
  user.setSh_avatarUrl(QString());
  user.setSh_Avatar(QImage());
  HMBindHandler::sharedInstance().setBindModel(HMBindModel());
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
