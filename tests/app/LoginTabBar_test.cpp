// The main screen a login ends on, by every road into the login pages (a first start, the
// profile's logout, an account taken over elsewhere) and every road through them (the
// password, an SMS code, a registration, a password reset and then the password, a
// social account, the TV-brand account): it shows its tab bar, and a tap on another tab
// reaches that tab. The login pages are pushed pages that hide the kept main screen's bar
// while it is out of the window. The whole app against the web-services fake.

#include <gtest/gtest.h>

#include "AccountServicesFake.h"
#include "AppTestSupport.h"
#include "HMCaptchaLoginVC.h"
#include "HMForgetPasswordVC.h"
#include "HMLoginGuideVC.h"
#include "HMLoginVC.h"
#include "HMMainVC.h"
#include "HMNotificationNames.h"
#include "HMNuvaroLoginVC.h"
#include "HMRegisterSecondStepVC.h"
#include "HMRegisterVC.h"
#include "HMThirdLoginView.h"
#include "HMUserData.h"
#include "HMUserLogout.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/TabBar.h"
#include "ui/TestDriver.h"

using apptest::Launch;
using hc::test::waitUntil;
namespace drv = platform::ui::testing;

namespace {

// FirstStart is the one value with no signed-in user beforehand. The other two start the app with
// user 701 logged in and a main screen built, then end that session, so the login pages come up
// over a main screen that already exists.
enum class Before { FirstStart, ProfileLogout, AccountClash };
enum class Road { Password, SmsCode, Registration, ResetThenPassword, SocialAccount, TvBrandAccount };

const char* nameOf(Before b) {
  switch (b) {
    case Before::FirstStart: return "FirstStart";
    case Before::ProfileLogout: return "ProfileLogout";
    case Before::AccountClash: return "AccountClash";
  }
  // Reached only by a value outside the enum; a new enumerator needs a case here, or its tests are
  // all named "?".
  return "?";
}

const char* nameOf(Road r) {
  switch (r) {
    case Road::Password: return "Password";
    case Road::SmsCode: return "SmsCode";
    case Road::Registration: return "Registration";
    case Road::ResetThenPassword: return "ResetThenPassword";
    case Road::SocialAccount: return "SocialAccount";
    case Road::TvBrandAccount: return "TvBrandAccount";
  }
  return "?";
}

const QString kMobile = QStringLiteral("13800000701");

// Null whenever the root is not a navigation controller, as once the login has put the slide menu
// in its place. The test relies on that to tell whether the login pages are in front.
platform::ui::NavigationController* loginStack(Launch& launch) {
  return qobject_cast<platform::ui::NavigationController*>(launch.root());
}

template <typename T>
T* topAs(Launch& launch) {
  // Null both when there is no login stack and when another page is on top, so callers can use it
  // as a check of where they are and poll it inside waitUntil.
  auto* nav = loginStack(launch);
  return nav ? qobject_cast<T*>(nav->topViewController()) : nullptr;
}

// The password page: on top after a logout, or opened from the guide.
HMLoginVC* passwordPage(Launch& launch) {
  if (auto* login = topAs<HMLoginVC>(launch)) return login;
  auto* guide = topAs<HMLoginGuideVC>(launch);
  if (!guide || !drv::tap(guide->btnLogin())) return nullptr;
  // Gives the push started by the tap time to finish before the top page is looked at.
  drv::advance(400);
  return topAs<HMLoginVC>(launch);
}

// True means only that the button took the tap. Whether the login succeeds is left to the caller,
// which waits for the user's state.
bool logInByPassword(Launch& launch, const QString& password) {
  HMLoginVC* login = passwordPage(launch);
  if (!login) return false;
  login->username()->setText(kMobile);
  login->password()->setText(password);
  return drv::tap("loginButton", login->view());
}

// Walks `road` from whatever login page is in front; false when a page is not where the
// road expects it.
bool walk(Road road, Launch& launch, hc::fakes::AccountServicesFake& accounts) {
  switch (road) {
    case Road::Password:
      return logInByPassword(launch, "pass-701");
    case Road::SmsCode: {
      HMLoginVC* login = passwordPage(launch);
      if (!login) return false;
      login->onLoginByCaptchaClicked();
      drv::advance(400);
      auto* byCode = topAs<HMCaptchaLoginVC>(launch);
      if (!byCode) return false;
      byCode->phoneNum()->setText(kMobile);
      byCode->sendCaptchaAgain();
      // The code exists only once the fake has handled the request, so it is polled for instead of
      // read at once. The second argument of lastCode differs by page: 2 here, 1 for registration,
      // 3 for the password reset.
      if (!waitUntil([&] { return !accounts.lastCode(kMobile, 2).isEmpty(); })) return false;
      byCode->captcha()->setText(accounts.lastCode(kMobile, 2));
      byCode->loginButtonPressed();
      return true;
    }
    case Road::Registration: {
      // Registration starts from the guide, but after a logout the password page can be on top, so
      // the stack is unwound first. The stack is used without a null check here: the test asserts
      // it before calling walk.
      loginStack(launch)->popToRootViewControllerAnimated(false);
      drv::advance(400);
      auto* guide = topAs<HMLoginGuideVC>(launch);
      if (!guide || !drv::tap(guide->btnRegister())) return false;
      drv::advance(400);
      auto* first = topAs<HMRegisterVC>(launch);
      if (!first) return false;
      // Differs from kMobile, which the test has already given to an account, so this road signs
      // in a new user instead of user 701.
      const QString mobile = QStringLiteral("13800000799");
      first->phoneNum()->setText(mobile);
      if (!drv::tap(first->reSendCaptcha()->button())) return false;
      if (!waitUntil([&] { return !accounts.lastCode(mobile, 1).isEmpty(); })) return false;
      first->captcha()->setText(accounts.lastCode(mobile, 1));
      first->nextStepAction();
      if (!waitUntil([&] { return topAs<HMRegisterSecondStepVC>(launch) != nullptr; })) return false;
      drv::advance(400);
      auto* second = topAs<HMRegisterSecondStepVC>(launch);
      second->password()->setText("pass-799");
      second->passwordConfirm()->setText("pass-799");
      second->registerOnClicked();
      return true;
    }
    case Road::ResetThenPassword: {
      HMLoginVC* login = passwordPage(launch);
      if (!login) return false;
      login->onForgetClicked();
      drv::advance(400);
      auto* reset = topAs<HMForgetPasswordVC>(launch);
      if (!reset) return false;
      reset->mobile()->setText(kMobile);
      reset->sendCaptchaAgain();
      if (!waitUntil([&] { return !accounts.lastCode(kMobile, 3).isEmpty(); })) return false;
      reset->captcha()->setText(accounts.lastCode(kMobile, 3));
      // Differs from the "pass-701" the account was added with, and the same text is typed again
      // on the password page below, so this road logs in with the password just set.
      reset->passwordSet()->setText("new-pass-701");
      reset->passwordConfirm()->setText("new-pass-701");
      reset->retrieveBtnClicked();
      // The reset page closes itself a while after the new password is taken.
      if (!waitUntil([&] {
            // Each check first moves the clock on by 100 ms, so the page's closing delay runs down
            // while the loop waits for the password page to be on top again.
            hc::test::advance(100);
            return topAs<HMLoginVC>(launch) != nullptr;
          })) {
        return false;
      }
      drv::advance(400);
      return logInByPassword(launch, "new-pass-701");
    }
    case Road::SocialAccount: {
      HMLoginVC* login = passwordPage(launch);
      if (!login) return false;
      // The delegate method is called directly in place of a tap on the icon. Type 2 logs in with
      // no further page, while type 1 in the next case opens the TV-brand login page, which has
      // its own fields to fill.
      login->thirdLoginView_didLoginByType(login->thirdLoginView(), 2);  // WeChat
      return true;
    }
    case Road::TvBrandAccount: {
      HMLoginVC* login = passwordPage(launch);
      if (!login) return false;
      login->thirdLoginView_didLoginByType(login->thirdLoginView(), 1);
      drv::advance(400);
      auto* tv = topAs<HMNuvaroLoginVC>(launch);
      if (!tv) return false;
      tv->username()->textField()->setText("me@example.com");
      tv->password()->textField()->setText("pw");
      tv->loginOnClicked();
      return true;
    }
  }
  return false;
}

// GoogleTest finds these overloads by argument-dependent lookup, so they have to stay in the
// namespace of the enums. They make a failing case print its names.
void PrintTo(Before b, std::ostream* os) { *os << nameOf(b); }
void PrintTo(Road r, std::ostream* os) { *os << nameOf(r); }

class LoginTabBar : public ::testing::TestWithParam<std::tuple<Before, Road>> {};

}  // namespace

TEST_P(LoginTabBar, TheMainScreenShowsItsTabBarWhenTheLoginEnds) {
  const auto [before, road] = GetParam();
  Launch launch;
  // Built on the launch's own fake server and declared after it, so it is destroyed first. The
  // account and the stubbed answers below are in place before the app starts and can send a
  // request.
  hc::fakes::AccountServicesFake accounts(launch.fake);
  accounts.addAccount({"701", kMobile, "pass-701", "First user", "token-701", QString(),
                       QString(), QString()});
  // A social or TV-brand account the passport knows as the same user.
  launch.fake.on("/v1/account/login/third_account",
                 hc::fakes::FakeAnswer::json(QJsonObject{
                     {"code", 0}, {"access_token", "token-701"}, {"user_id", "701"}}));
  launch.fake.on("/zevapi/user/login/mobile-email",
                 hc::fakes::FakeAnswer::json(QJsonObject{{"access_token", "tv-t"}}));
  launch.fake.on("/api/user/info", hc::fakes::FakeAnswer::json(QJsonObject{
                                       {"open_id", "tv-9"}, {"nick_name", "Telly"}}));
  auto& user = HMUserData::sharedInstance();

  if (before == Before::FirstStart) {
    launch.start();
    ASSERT_EQ(AppDelegate::sharedAppDelegate().mainVC(), nullptr);
  } else {
    // The user on the mine tab, in the profile, as a user leaves.
    apptest::seedEarlierLaunch();
    // The id and token match the account added above, and the auto-login flag is set before start,
    // so the app signs this user in by itself.
    user.setSh_UserID("701");
    user.setSh_AccessToken("token-701");
    user.setBNeedAutoLogin(true);
    HMMainVC* main = launch.start().mainVC();
    ASSERT_NE(main, nullptr);
    // Without this wait, the logged-out check further down could pass for a session that had never
    // begun.
    ASSERT_TRUE(waitUntil([&] { return user.shUserState() == HMUserData::kStateLoggedIn; }));
    // Setting the selection and then calling the delegate method by hand stands for a user's tap
    // on the tab.
    main->setSelectedViewController(main->moreNavController());
    main->tabBarController_didSelectViewController(main->moreNavController());
    drv::advance(400);
    main->moreView()->userButtonAction();
    drv::advance(400);
    if (before == Before::ProfileLogout) {
      HMUserLogout::logout();
    } else {
      platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ON_OTHER_DEVICES);
      // The alert is waited for after the notification is posted; tapping its first button is what
      // leads to the logged-out state asserted below.
      ASSERT_TRUE(waitUntil([&] { return main->clashAlert() != nullptr; }));
      ASSERT_TRUE(drv::tap(main->clashAlert()->buttonAtIndex(0)));
    }
    drv::advance(400);
    ASSERT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
  }
  ASSERT_NE(loginStack(launch), nullptr);

  // A true result says only that the road's last step was submitted. The two waits that follow
  // cover the rest: first the user's state, then the slide menu replacing the login stack as root.
  ASSERT_TRUE(walk(road, launch, accounts));
  ASSERT_TRUE(waitUntil([&] { return user.shUserState() == HMUserData::kStateLoggedIn; }));
  ASSERT_TRUE(
      waitUntil([&] { return qobject_cast<platform::ui::SlideMenuController*>(launch.root()); }));
  drv::advance(1000);

  // Fetched here for every case, since FirstStart had no main screen until the login finished.
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  ASSERT_NE(main, nullptr);
  platform::ui::TabBar* bar = main->tabBar();
  ASSERT_NE(bar, nullptr);
  // Both are checked because they can differ: the controller may not count its bar as hidden while
  // the bar itself, or a parent of it, is not shown.
  EXPECT_FALSE(main->isTabBarHidden());
  EXPECT_TRUE(bar->isVisible());
  // The remote tab's item takes a tap (a dead end without the bar).
  ASSERT_TRUE(drv::tap(bar, bar->itemRect(0).center()));
  drv::advance(400);
  EXPECT_EQ(main->selectedViewController(), main->remoteNavController());
}

// Three starts times six roads give 18 tests, each with its own app launch.
INSTANTIATE_TEST_SUITE_P(
    EveryRoad, LoginTabBar,
    ::testing::Combine(::testing::Values(Before::FirstStart, Before::ProfileLogout,
                                         Before::AccountClash),
                       ::testing::Values(Road::Password, Road::SmsCode, Road::Registration,
                                         Road::ResetThenPassword, Road::SocialAccount,
                                         Road::TvBrandAccount)),
    [](const ::testing::TestParamInfo<std::tuple<Before, Road>>& info) {
      // Yields names such as FirstStart_Password. GoogleTest requires them to be unique and made
      // of letters, digits and underscores, so the strings from nameOf must keep to that.
      return std::string(nameOf(std::get<0>(info.param))) + "_" + nameOf(std::get<1>(info.param));
    });
