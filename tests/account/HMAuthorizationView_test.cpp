// The authorisation of outside accounts, the TV-brand login screen and the social road
// of the login screen.

#include "HMAuthorizationView.h"

#include <gtest/gtest.h>

#include "AccountTestSupport.h"
#include "HMAccountForm.h"
#include "HMCaptchaLoginVC.h"
#include "HMLoginVC.h"
#include "HMNuvaroLoginVC.h"
#include "HMRegisterSecondStepVC.h"
#include "platform/core/Dispatch.h"
#include "platform/kits/ShareKit.h"
#include "platform/net/HttpClient.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace accounttest;
using platform::kits::RecordingShareKit;
using platform::kits::ShareKit;
using platform::kits::SocialUser;

namespace {

struct AuthProbe : QObject, HMAuthorizationViewDelegate {
  struct Result {
    QString kind;
    int code;
    QString uid;
  };
  QList<Result> results;
  void resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) override {
    results << Result{"nuvaro", code, info.value("open_id").toString()};
  }
  void resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) override {
    results << Result{"wechat", code, user ? user->uid : QString()};
  }
  void resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) override {
    results << Result{"qq", code, user ? user->uid : QString()};
  }
  void resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) override {
    results << Result{"weibo", code, user ? user->uid : QString()};
  }
};

RecordingShareKit& kit() { return static_cast<RecordingShareKit&>(ShareKit::shared()); }

const QString kToken = "/zevapi/user/login/mobile-email";
const QString kInfo = "/api/user/info";
const QString kThird = "/v1/account/login/third_account";

}  // namespace

TEST(HMAuthorizationView, KitStatesBecomeResultsAndIntermediateStatesReportNothing) {
  struct Case {
    const char* what;
    QList<RecordingShareKit::UserInfoStep> steps;
    QList<int> codes;
  };
  const SocialUser who{"u-1", "Wei", "http://127.0.0.1:9/a.png"};
  const std::vector<Case> cases = {
      {"success", {{ShareKit::UserInfoSuccess, who}}, {0}},
      {"failure", {{ShareKit::UserInfoFail, {}}}, {2}},
      {"cancel", {{ShareKit::UserInfoCancel, {}}}, {1}},
      {"intermediate only", {{0, {}}, {4, {}}}, {}},
      {"intermediate, then success", {{4, {}}, {ShareKit::UserInfoSuccess, who}}, {0}},
  };
  struct Kind {
    const char* name;
    int platform;
    void (HMAuthorizationView::*call)();
  };
  for (const Kind& k : {Kind{"wechat", 997, &HMAuthorizationView::authorizationWithWechat},
                        Kind{"qq", 998, &HMAuthorizationView::authorizationWithQQ},
                        Kind{"weibo", 1, &HMAuthorizationView::authorizationWithWeibo}}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(k.name) + " " + c.what);
      AuthProbe probe;
      HMAuthorizationView auth;
      auth.setDelegate(&probe);
      kit().scriptedUserInfo[k.platform] = {c.steps};
      (auth.*k.call)();
      EXPECT_TRUE(probe.results.isEmpty());  // never before the call returned
      drv::processEvents();
      QList<int> codes;
      for (const auto& r : probe.results) {
        codes << r.code;
        EXPECT_EQ(r.kind, k.name);
        EXPECT_EQ(r.uid, r.code == 0 ? "u-1" : "");
      }
      EXPECT_EQ(codes, c.codes);
      EXPECT_EQ(kit().userInfoRequests.last(), k.platform);
    }
  }
}

// The social-account login answers with the token of an account the stand-in knows.
static void serveThirdLogin(Services& services) {
  services.accounts.addAccount({"9", "13900000009", "", "Q", "tok-9", ""});
  services.fake.on(kThird, hc::fakes::FakeAnswer::json(QJsonObject{
                               {"code", 0}, {"access_token", "tok-9"}, {"user_id", "9"}}));
}

TEST(HMLoginVC, SocialRoadTellsACancelFromAFailureAndStoresTheTileType) {
  Shell s;
  Services services;
  serveThirdLogin(services);
  s.stackOverHome();
  auto* login = new HMLoginVC;
  s.push(login);
  struct Case {
    const char* what;
    int tile;
    int platform;
    int state;
    QString toast;
  };
  for (const Case& c : {Case{"wechat cancelled", 2, 997, ShareKit::UserInfoCancel, "取消授权!"},
                        Case{"qq failed", 3, 998, ShareKit::UserInfoFail, "授权失败!"},
                        Case{"weibo cancelled", 4, 1, ShareKit::UserInfoCancel, "取消授权!"}}) {
    SCOPED_TRACE(c.what);
    clearToasts();
    kit().scriptedUserInfo[c.platform] = {{{c.state, {}}}};
    login->thirdLoginView_didLoginByType(login->thirdLoginView(), c.tile);
    EXPECT_TRUE(login->isShowingToastActivity());
    drv::processEvents();
    EXPECT_FALSE(login->isShowingToastActivity());
    EXPECT_EQ(toasts(), QStringList{c.toast});
  }
  EXPECT_EQ(services.fake.count(kThird), 0);
  HMUserData::sharedInstance().setSh_UserNameLocal("13912345678");

  // The sample account of the kit logs in through the social-account login.
  const int before = s.rebuilds;
  login->thirdLoginView_didLoginByType(login->thirdLoginView(), 3);
  ASSERT_TRUE(waitFor([&] { return s.rebuilds == before + 1; }));
  const auto body = services.fake.last(kThird)->json();
  EXPECT_EQ(body.value("ext_from"), "qq");
  EXPECT_EQ(body.value("ext_id"), RecordingShareKit::sampleUser(998).uid);
  HMUserData& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.loginType(), HMUserData::kLoginQQ);
  EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedIn);
  EXPECT_TRUE(user.sh_UserNameLocal().isEmpty());
}

namespace {
struct NuvaroProbe : QObject, HMNuvaroLoginVCDelegate {
  QList<int> codes;
  void reslutOfNuvaroLogin_withResultInfo(int code, const QJsonObject&) override { codes << code; }
};
}  // namespace

TEST(HMNuvaroLoginVC, BackingOutReportsOneCancelAndALateAnswerNothing) {
  Shell s;
  Services services;
  services.fake.on(kToken,
                   hc::fakes::FakeAnswer::json(QJsonObject{{"access_token", "t"}}).after(500));
  services.fake.on(kInfo, hc::fakes::FakeAnswer::json(QJsonObject{{"open_id", "x"}}));
  s.stackOverHome();
  auto* tv = new HMNuvaroLoginVC;
  NuvaroProbe probe;
  tv->setDelegate(&probe);
  s.push(tv);
  drv::screenshot("nuvaro_login_375x667", s.window.get());
  tv->username()->textField()->setText("me@example.com");
  tv->password()->textField()->setText("pw");
  tv->loginOnClicked();
  ASSERT_TRUE(services.fake.waitForCount(kToken, 1));
  tv->onBackBtnClicked();
  drv::advance(400);
  EXPECT_EQ(s.top()->objectName(), "home");
  // The answer comes after the user left: nobody hears it.
  hc::test::advance(600);
  ASSERT_TRUE(waitFor([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  platform::core::waitForBackgroundWork();
  drv::processEvents();
  EXPECT_EQ(probe.codes, QList<int>{1});

  // Through the login screen a back-out is a cancel.
  auto* login = new HMLoginVC;
  s.push(login);
  clearToasts();
  login->thirdLoginView_didLoginByType(login->thirdLoginView(), 1);
  drv::advance(400);
  auto* again = qobject_cast<HMNuvaroLoginVC*>(s.top());
  ASSERT_TRUE(again);
  ASSERT_TRUE(drv::tap(HMMoreChildBaseTestApi::backButton(*again)));
  drv::advance(400);
  EXPECT_EQ(s.top(), login);
  EXPECT_FALSE(login->isShowingToastActivity());
  EXPECT_EQ(toasts(), QStringList{"取消授权!"});
}

TEST(HMLoginVC, TvBrandAccountLogsInAndANullAvatarBecomesEmpty) {
  Shell s;
  Services services;
  serveThirdLogin(services);
  services.fake.on(kToken, hc::fakes::FakeAnswer::json(QJsonObject{{"access_token", "tv-t"}}));
  services.fake.on(kInfo, hc::fakes::FakeAnswer::json(QJsonObject{
                              {"open_id", "tv-9"}, {"nick_name", "Telly"}, {"avatar", QJsonValue()}}));
  s.stackOverHome();
  auto* login = new HMLoginVC;
  s.push(login);
  login->thirdLoginView_didLoginByType(login->thirdLoginView(), 1);
  drv::advance(400);
  auto* tv = qobject_cast<HMNuvaroLoginVC*>(s.top());
  ASSERT_TRUE(tv);
  tv->username()->textField()->setText("me@example.com");
  tv->password()->textField()->setText("pw");
  const int before = s.rebuilds;
  tv->loginOnClicked();
  ASSERT_TRUE(waitFor([&] { return s.rebuilds == before + 1; }));
  const auto body = services.fake.last(kThird)->json();
  EXPECT_EQ(body.value("ext_from"), "nuvaro");
  EXPECT_EQ(body.value("ext_id"), "tv-9");
  EXPECT_EQ(body.value("avatar"), "");
  HMUserData& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.avatarUrl(), "");
  EXPECT_EQ(user.loginType(), HMUserData::kLoginTVBrand);
}

// One login at a time: while one road's login is out (a social account being authorised
// or its login sent, the password login, the SMS-code login), no other road starts one;
// the one out ends in one rebuild of the root. (Two logins out at once both succeeded and
// rebuilt the root twice.)
TEST(HMLoginVC, OneLoginAtATime) {
  const QString kPassword = "/v1/account/login/mobile";
  const QString kCode = "/v1/account/reglogin/mobile";
  struct Case {
    const char* what;
    // Starts the first login (its answers held) on the password page.
    std::function<void(HMLoginVC*, Shell&)> first;
    QString firstPath;  // its request, once its authorisation is done (none: still out)
  };
  const std::vector<Case> cases = {
      {"a social account being authorised",
       [](HMLoginVC* login, Shell&) {
         kit().scriptedUserInfo[997] = {{{4, {}}}};  // begun, never ended
         login->thirdLoginView_didLoginByType(login->thirdLoginView(), 2);
       },
       QString()},
      {"a social login sent",
       [](HMLoginVC* login, Shell&) {
         login->thirdLoginView_didLoginByType(login->thirdLoginView(), 3);
       },
       kThird},
      {"the password login",
       [](HMLoginVC* login, Shell&) {
         login->username()->setText("13900000010");
         login->password()->setText("secret10");
         ASSERT_TRUE(drv::tap("loginButton", login->view()));
       },
       "/v1/account/login/mobile"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell s;
    Services services;
    serveThirdLogin(services);
    services.accounts.addAccount({"8", "13900000008", "secret8", "P", "tok-8", ""});
    services.accounts.addAccount({"10", "13900000010", "secret10", "R", "tok-10", ""});
    s.stackOverHome();
    auto* login = new HMLoginVC;
    s.push(login);
    services.fake.holdAnswers(500);
    c.first(login, s);
    drv::processEvents();
    if (!c.firstPath.isEmpty()) {
      ASSERT_TRUE(services.fake.waitForCount(c.firstPath, 1));
    }
    const int asked = kit().userInfoRequests.size();
    const int rebuilds = s.rebuilds;
    // Every request the attempts below started has reached the fake before the counts
    // are read (the first login's request is out, held, all along).
    auto& client = platform::net::HttpClient::shared();
    auto everySentArrived = [&, recorded = services.fake.requests().size(),
                             outBefore = client.inFlight()] {
      platform::core::waitForBackgroundWork();
      drv::processEvents();
      const int started = client.inFlight() - outBefore;
      return hc::test::waitUntil(
          [&] { return services.fake.requests().size() - recorded >= started; });
    };

    // The other roads (and the same one again) start nothing meanwhile.
    login->username()->setText("13900000008");
    login->password()->setText("secret8");
    drv::tap("loginButton", login->view());
    login->thirdLoginView_didLoginByType(login->thirdLoginView(), 4);
    ASSERT_TRUE(everySentArrived());
    EXPECT_EQ(services.fake.count(kPassword), c.firstPath == kPassword ? 1 : 0);
    EXPECT_EQ(services.fake.count(kThird), c.firstPath == kThird ? 1 : 0);
    EXPECT_EQ(kit().userInfoRequests.size(), asked);
    login->onLoginByCaptchaClicked();
    drv::advance(400);
    auto* byCode = qobject_cast<HMCaptchaLoginVC*>(s.top());
    ASSERT_TRUE(byCode);
    byCode->phoneNum()->setText("13900000008");
    byCode->captcha()->setText("1234");
    byCode->loginButtonPressed();
    ASSERT_TRUE(everySentArrived());
    // The SMS-code page is another page: while a social account is only being authorised
    // (nothing sent yet) its login may start, and the authorised account's login then
    // ends unsent; once a login's request is out it starts nothing.
    EXPECT_EQ(services.fake.count("/v1/captcha/mobile/validate"), c.firstPath.isEmpty() ? 1 : 0);
    EXPECT_EQ(services.fake.count(kCode), 0);

    // The first login's answers come: one rebuild.
    services.fake.holdAnswers(0);
    drv::advance(500);
    if (!c.firstPath.isEmpty()) {
      ASSERT_TRUE(waitFor([&] { return s.rebuilds == rebuilds + 1; }));
      drv::advance(500);
      EXPECT_EQ(s.rebuilds, rebuilds + 1);
    }
    EXPECT_TRUE(hc::test::settleRequests());
  }
}

// A login whose page goes before its answer (back, Escape) ends there: the next login on
// a new page starts and succeeds, and the late answer stores nothing. (The state stayed
// "logging in" for good, so every later login and registration sent nothing.)
TEST(HMLoginVC, ALoginWhosePageWentEndsAndTheNextStarts) {
  const QString kPassword = "/v1/account/login/mobile";
  const QString kRegister = "/v1/user/register/mobile";
  struct Case {
    const char* what;
    // Pushes the page and starts its login (answers held); its request's path.
    std::function<void(Shell&)> start;
    QString path;
  };
  const std::vector<Case> cases = {
      {"the password login",
       [](Shell& s) {
         auto* login = new HMLoginVC;
         s.push(login);
         login->username()->setText("13900000011");
         login->password()->setText("secret11");
         login->loginOnClicked();
       },
       kPassword},
      {"a social login sent",
       [](Shell& s) {
         auto* login = new HMLoginVC;
         s.push(login);
         login->thirdLoginView_didLoginByType(login->thirdLoginView(), 3);
       },
       kThird},
      {"the registration",
       [](Shell& s) {
         auto* page = new HMRegisterSecondStepVC;
         page->setMobile_captcha_invite("13900000012", "1234", QString());
         s.push(page);
         page->nickName()->setText("N");
         page->password()->setText("secret12");
         page->passwordConfirm()->setText("secret12");
         page->registerOnClicked();
       },
       kRegister},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Shell s;
    Services services;
    serveThirdLogin(services);
    services.accounts.addAccount({"11", "13900000011", "secret11", "P", "tok-11", ""});
    services.accounts.addAccount({"10", "13900000010", "secret10", "R", "tok-10", ""});
    s.stackOverHome();
    services.fake.holdAnswers(500);
    c.start(s);
    ASSERT_TRUE(services.fake.waitForCount(c.path, 1));
    ASSERT_TRUE(HMAccountForm::loginIsOut());
    s.nav->popViewControllerAnimated(false);
    drv::processEvents();
    EXPECT_FALSE(HMAccountForm::loginIsOut());

    // The late answer comes to nobody and stores nothing.
    services.fake.holdAnswers(0);
    drv::advance(500);
    EXPECT_TRUE(hc::test::settleRequests());
    HMUserData& user = HMUserData::sharedInstance();
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
    EXPECT_TRUE(user.sh_AccessToken().isEmpty());
    EXPECT_TRUE(user.sh_UserID().isEmpty());

    // The next login starts and succeeds.
    const int rebuilds = s.rebuilds;
    auto* next = new HMLoginVC;
    s.push(next);
    next->username()->setText("13900000010");
    next->password()->setText("secret10");
    next->loginOnClicked();
    ASSERT_TRUE(waitFor([&] { return s.rebuilds == rebuilds + 1; }));
    EXPECT_EQ(user.sh_UserID(), "10");
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedIn);
    EXPECT_TRUE(hc::test::settleRequests());
  }
}
