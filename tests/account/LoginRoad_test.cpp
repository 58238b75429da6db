// The whole road against the local stand-in's accounts: a newcomer registers, logs out,
// and logs in again by password and by SMS code.

#include <gtest/gtest.h>

#include <QApplication>

#include "AccountTestSupport.h"
#include "HMAccountForm.h"
#include "HMAppData.h"
#include "HMCaptchaLoginVC.h"
#include "HMLoginVC.h"
#include "HMRegisterSecondStepVC.h"
#include "HMRegisterVC.h"
#include "HMUserLogout.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/ShareKit.h"

using namespace platform::ui;
using namespace accounttest;

namespace {
const QString kMobile = "13712345678";
}

// One account passes through the whole cycle, and each stage relies on what the one before left in
// HMUserData. Every login and logout rebuilds the root, so the rebuild counter tells when a stage
// is done, and page pointers have to be fetched again afterwards.
TEST(LoginRoad, RegisterLogOutAndLogInAgainByPasswordAndByCode) {
  Shell s;
  Services services;
  QStringList printed;
  services.accounts.onCodeSent = [&](const QString& line) { printed << line; };
  HMUserData& user = HMUserData::sharedInstance();
  // Automatic login has to be off before the rebuild, so that the new root is the login guide the
  // newcomer starts from.
  user.setBNeedAutoLogin(false);
  s.rebuild();

  // Register.
  auto* guide = qobject_cast<HMLoginGuideVC*>(s.top());
  ASSERT_TRUE(guide);
  ASSERT_TRUE(drv::tap(guide->btnRegister()));
  drv::advance(400);
  auto* first = qobject_cast<HMRegisterVC*>(s.top());
  ASSERT_TRUE(first);
  first->phoneNum()->setText(kMobile);
  ASSERT_TRUE(drv::tap(first->reSendCaptcha()->button()));
  ASSERT_TRUE(waitFor([&] { return !services.accounts.lastCode(kMobile, 1).isEmpty(); }));
  const QString code = services.accounts.lastCode(kMobile, 1);
  ASSERT_EQ(printed.size(), 1);
  EXPECT_TRUE(printed[0].endsWith(code));
  first->captcha()->setText(code);
  first->nextStepAction();
  ASSERT_TRUE(waitFor([&] { return qobject_cast<HMRegisterSecondStepVC*>(s.top()); }));
  drv::advance(400);
  auto* second = qobject_cast<HMRegisterSecondStepVC*>(s.top());
  drv::screenshot("register_second_375x667", s.window.get());
  second->password()->setText("first-pass");
  second->passwordConfirm()->setText("first-pass");
  // The base for two later waits: registering makes it + 1, the logout + 2 and the password login
  // + 3.
  const int rebuilds = s.rebuilds;
  second->registerOnClicked();
  ASSERT_TRUE(waitFor([&] { return s.rebuilds == rebuilds + 1; }));
  EXPECT_EQ(s.root()->objectName(), "main");
  EXPECT_EQ(user.loginType(), HMUserData::kLoginPassword);
  EXPECT_EQ(user.sh_UserNameLocal(), kMobile);
  EXPECT_EQ(user.sh_PassWordLocal(), "first-pass");
  // The password typed at registration is kept in sh_PassWordLocal, whereas sh_Password stays
  // empty.
  EXPECT_TRUE(user.sh_Password().isEmpty());
  EXPECT_EQ(user.sh_Nickname(), kMobile + "_abc");
  // The success toast shows over the new root.
  EXPECT_EQ(toasts(), QStringList{HMAccountForm::L("TOAST_REGISTER_SUCCESS")});
  ASSERT_TRUE(services.accounts.account(kMobile));

  // Log out: the guide with the password login on top, at once.
  int quits = 0;
  auto quit = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_LOGIN_QUIT", [&](const auto&) { ++quits; });
  // Everything below is checked without waiting, so the logout has to clear the session, post its
  // notification and rebuild the root before it returns.
  HMUserLogout::logout();
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
  EXPECT_TRUE(user.sh_UserID().isEmpty());
  EXPECT_TRUE(user.sh_AccessToken().isEmpty());
  EXPECT_TRUE(user.sh_PassWordLocal().isEmpty());
  EXPECT_FALSE(user.bNeedAutoLogin());
  EXPECT_EQ(user.sh_UserNameLocal(), kMobile);  // kept
  ASSERT_TRUE(s.nav);
  auto* login = qobject_cast<HMLoginVC*>(s.top());
  ASSERT_TRUE(login);
  EXPECT_EQ(s.nav->viewControllers().size(), 2);
  drv::screenshot("login_after_logout_375x667", s.window.get());

  // Log in by password.
  EXPECT_EQ(login->username()->text(), kMobile);
  login->password()->setText("first-pass");
  ASSERT_TRUE(drv::tap("loginButton", login->view()));
  // The third rebuild since the base was taken; waiting for + 2 would succeed at once, because the
  // logout has already reached it.
  ASSERT_TRUE(waitFor([&] { return s.rebuilds == rebuilds + 3; }));
  EXPECT_EQ(s.root()->objectName(), "main");
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedIn);
  EXPECT_EQ(user.sh_UserID(), services.accounts.account(kMobile)->userId);

  // Log out and in by SMS code.
  HMUserLogout::logout();
  // The logout built a new root, so the pointer from the previous round must not be used any more.
  login = qobject_cast<HMLoginVC*>(s.top());
  ASSERT_TRUE(login);
  login->onLoginByCaptchaClicked();
  drv::advance(400);
  auto* byCode = qobject_cast<HMCaptchaLoginVC*>(s.top());
  ASSERT_TRUE(byCode);
  EXPECT_EQ(byCode->phoneNum()->text(), kMobile);
  byCode->sendCaptchaAgain();
  // Purpose 2 is the SMS-code login. The code from the registration was issued under purpose 1 and
  // is looked up separately.
  ASSERT_TRUE(waitFor([&] { return !services.accounts.lastCode(kMobile, 2).isEmpty(); }));
  byCode->captcha()->setText(services.accounts.lastCode(kMobile, 2));
  const int before = s.rebuilds;
  byCode->loginButtonPressed();
  ASSERT_TRUE(waitFor([&] { return s.rebuilds == before + 1; }));
  EXPECT_EQ(user.loginType(), HMUserData::kLoginSMSCode);
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedIn);
  EXPECT_EQ(user.sh_UserNameLocal(), kMobile);
}

// The login type decides which authorisation is cancelled: only WeChat, QQ and Weibo lead to a
// call, each with its own id, while the password, TV-brand and SMS-code types leave the list
// empty. The type itself survives the logout.
TEST(HMUserLogout, CancelsOnlyTheSocialAuthorisationOfTheLoginType) {
  Shell s;
  struct Case {
    qint64 type;
    QList<int> cancelled;
  };
  for (const Case& c : {Case{HMUserData::kLoginPassword, {}}, Case{HMUserData::kLoginTVBrand, {}},
                        Case{HMUserData::kLoginWeChat, {997}}, Case{HMUserData::kLoginQQ, {998}},
                        Case{HMUserData::kLoginWeibo, {1}}, Case{HMUserData::kLoginSMSCode, {}}}) {
    SCOPED_TRACE(c.type);
    // The cast is unchecked and relies on the tests having a RecordingShareKit installed as the
    // shared kit. The kit is shared by all rows, so its list is emptied before each logout.
    auto& kit = static_cast<platform::kits::RecordingShareKit&>(platform::kits::ShareKit::shared());
    kit.cancelledAuthorizations.clear();
    HMUserData::sharedInstance().setLoginType(c.type);
    // Switched on again for every row, because a logout turns it off.
    HMUserData::sharedInstance().setBNeedAutoLogin(true);
    HMUserLogout::logout();
    EXPECT_EQ(kit.cancelledAuthorizations, c.cancelled);
    EXPECT_EQ(HMUserData::sharedInstance().loginType(), c.type);  // kept
    EXPECT_TRUE(qobject_cast<HMLoginVC*>(s.top()));
  }
}

// A click into a field puts the keys there, also when another field has them; a tap
// beside the fields takes the keyboard away.
TEST(HMLoginVC, AClickPutsTheKeysIntoTheFieldClicked) {
  Shell s;
  s.stackOverHome();
  auto* login = new HMLoginVC;
  s.push(login);
  // Qt reports a focus widget only for the active window, so without this focusWidget() could be
  // null even after a click into a field.
  QApplication::setActiveWindow(s.window.get());
  // The steps run in order on the same page. The third goes back from the password to the name, so
  // it covers a click while another field has the keys; nullptr in the last means that no widget
  // may keep them.
  struct Step {
    QWidget* clicked;
    QWidget* focused;
  } steps[] = {{login->username(), login->username()},
               {login->password(), login->password()},
               {login->username(), login->username()},
               {login->view(), nullptr}};
  for (const Step& step : steps) {
    // The tap on the page itself needs a bare spot, and (20, 20) near the corner lies beside the
    // fields. The fields are given no particular point.
    const QPoint at = step.clicked == login->view() ? QPoint(20, 20) : QPoint(-1, -1);
    ASSERT_TRUE(drv::tap(step.clicked, at));
    drv::advance(400);
    EXPECT_EQ(QApplication::focusWidget(), step.focused)
        << step.clicked->objectName().toStdString();
  }
}
