// One user leaves and another arrives, by every road (the profile's logout, the account
// taken over elsewhere, a registration after a logout), whatever state the chat kit is
// in when the first one leaves: the next user gets nothing of the first one's session.
// The whole app against the tests' Prosody, through a proxy that holds the server's
// side of the chat handshake or cuts the connection.

#include <gtest/gtest.h>

#include <QApplication>
#include <QJsonArray>

#include "../chat/HoldingChatProxy.h"
#include "../chat/ProsodyServer.h"
#include "../foundation/ImageTestSupport.h"
#include "../platform/ui/UiTestSupport.h"
#include "../web/WebTestSupport.h"
#include "ACLanguageUtil.h"
#include "AccountServicesFake.h"
#include "AppTestSupport.h"
#include "HMAddBrandVC.h"
#include "HMAddTypeVC.h"
#include "HMAddressHandler.h"
#include "HMBindHandler.h"
#include "HMCircleVC.h"
#include "HMFeedbackApplianceInfo.h"
#include "HMIntegralHandler.h"
#include "HMLoginGuideVC.h"
#include "HMLoginVC.h"
#include "HMLotteryBaseView.h"
#include "HMLotteryHandler.h"
#include "HMMainVC.h"
#include "HMMoreVC.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMOrderHandler.h"
#include "HMPageStandIn.h"
#include "HMRegisterSecondStepVC.h"
#include "HMRegisterVC.h"
#include "HMRoqConnGuideVC.h"
#include "HMServiceVC.h"
#include "HMSevBannerBase.h"
#include "HMStoreVC.h"
#include "HMUserData.h"
#include "HMUserLogout.h"
#include "HMVoiceVC.h"
#include "TestSupport.h"
#include "UITabBarBadgeView.h"
#include "ZEVSearchViewController.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/kits/chat/XmppChatKit.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"
#include "ui/TestDriver.h"

using apptest::Launch;
using hc::test::HoldingChatProxy;
using hc::test::ProsodyServer;
using hc::test::waitUntil;
namespace kits = platform::kits;
namespace drv = platform::ui::testing;

namespace {

enum class Leave { ProfileLogout, AccountClash };
enum class Arrive { PasswordLogin, Registration };

struct SessionCase {
  const char* name;
  Leave leave;
  Arrive arrive;
  hc::test::ChatKitState state;
};

void PrintTo(const SessionCase& c, std::ostream* os) { *os << c.name; }

std::vector<SessionCase> sessionCases() {
  const struct {
    const char* name;
    Leave leave;
    Arrive arrive;
  } roads[] = {{"ProfileLogout", Leave::ProfileLogout, Arrive::PasswordLogin},
               {"AccountClash", Leave::AccountClash, Arrive::PasswordLogin},
               {"RegistrationAfterALogout", Leave::ProfileLogout, Arrive::Registration}};
  const struct {
    const char* name;
    hc::test::ChatKitState state;
  } states[] = {{"Online", hc::test::ChatKitState::Online},
                {"WaitingToLogInAgain", hc::test::ChatKitState::WaitingToLogInAgain},
                {"FirstHandshake", hc::test::ChatKitState::FirstHandshake},
                {"HandshakeOfALoginAgain", hc::test::ChatKitState::HandshakeOfALoginAgain}};
  std::vector<SessionCase> out;
  static std::vector<std::string> names;
  names.reserve(12);
  for (const auto& r : roads) {
    for (const auto& s : states) {
      names.push_back(std::string(r.name) + "_" + s.name);
      out.push_back({names.back().c_str(), r.leave, r.arrive, s.state});
    }
  }
  return out;
}

platform::ui::ViewController* sessionTopPage(platform::ui::ViewController* root) {
  auto* nav = qobject_cast<platform::ui::NavigationController*>(root);
  return nav ? nav->topViewController() : root;
}

// The user leaves by `leave`: the profile's logout, or the account taken over elsewhere
// (the clash alert's button).
bool sessionLeave(Leave leave, HMMainVC* main) {
  if (leave == Leave::ProfileLogout) {
    HMUserLogout::logout();
    return true;
  }
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ON_OTHER_DEVICES);
  return waitUntil([&] { return main->clashAlert() != nullptr; }) &&
         drv::tap(main->clashAlert()->buttonAtIndex(0));
}

// Launches the app with the first user (user id "701") signed in on an earlier launch:
// the automatic login runs.
HMMainVC* sessionStartFirstUser(Launch& launch) {
  apptest::seedEarlierLaunch();
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("701");
  user.setSh_AccessToken("token-701");
  user.setBNeedAutoLogin(true);
  HMMainVC* main = launch.start().mainVC();
  if (main) main->view();
  return main;
}

class UserSession : public ::testing::TestWithParam<SessionCase> {};

}  // namespace

TEST_P(UserSession, TheNextUserGetsNothingOfTheLastOnesSession) {
  const SessionCase& c = GetParam();
  QString why;
  ProsodyServer* server = hc::test::prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  HoldingChatProxy proxy(server->port());
  ASSERT_TRUE(proxy.start());
  Launch launch;
  auto& settings = platform::core::Settings::shared();
  settings.override("chat.host", QStringLiteral("127.0.0.1"));
  settings.override("chat.port", int(proxy.serverPort()));
  settings.override("chat.domain", QString::fromLatin1(ProsodyServer::kDomain));

  // The first user, the next one (registered already, or registering), and a store.
  hc::fakes::AccountServicesFake accounts(launch.fake);
  const QString firstChat = server->newAccount(QStringLiteral("first"));
  accounts.addAccount({"701", "13800000701", "pass-701", "First user", "token-701", QString(),
                       firstChat, "pw-" + firstChat});
  const QString nextMobile = QStringLiteral("13800000702");
  QString nextChat;
  if (c.arrive == Arrive::PasswordLogin) {
    nextChat = server->newAccount(QStringLiteral("next"));
    accounts.addAccount({"702", nextMobile, "pass-702", "Next user", "token-702", QString(),
                         nextChat, "pw-" + nextChat});
  }
  accounts.onRegistered = [&](hc::fakes::AccountServicesFake::Account& a) {
    nextChat = server->newAccount(QStringLiteral("next"));
    a.chatAccount = nextChat;
    a.chatPassword = "pw-" + nextChat;
  };
  const QString storeChat = server->newAccount(QStringLiteral("shop"));
  launch.fake.on("/v1/shop-follow/list",
                 hc::fakes::FakeAnswer::json(QJsonObject{
                     {"code", 0},
                     {"shops", QJsonArray{QJsonObject{{"shop_code", "s1"},
                                                      {"shop_name", "The store"},
                                                      {"follow_time", "2026-01-01 10:00:00"},
                                                      {"im_account", storeChat},
                                                      {"avatar", ""},
                                                      {"pics", QJsonArray{}}}}}}));

  // The first user signed in before: the automatic login, then the chat through the proxy.
  HMMainVC* main = sessionStartFirstUser(launch);
  ASSERT_NE(main, nullptr);
  auto& user = HMUserData::sharedInstance();
  auto* kit = dynamic_cast<kits::XmppChatKit*>(&kits::ChatKit::shared());
  ASSERT_NE(kit, nullptr) << "the XMPP kit is in force";
  ASSERT_TRUE(waitUntil([&] { return kit->isConnected() && kit->isLoggedInAs(firstChat); }))
      << server->log().toStdString();

  // The store writes to the first user, who has it unread.
  kits::XmppChatConfig storeConfig = kit->config();
  storeConfig.port = server->port();
  storeConfig.storeDir = hc::test::home() + QStringLiteral("/the-store");
  kits::XmppChatKit store(storeConfig);
  auto storeIn = std::make_shared<bool>(false);
  store.asyncLoginWithUsername_password(
      storeChat, "pw-" + storeChat,
      [storeIn](const QVariantMap&, const std::optional<QString>& e) { *storeIn = !e; });
  ASSERT_TRUE(waitUntil([&] { return *storeIn; }));
  kits::ChatMessage hello;
  hello.conversationChatter = firstChat;
  hello.bodies << kits::ChatMessageBody{kits::ChatMessageBody::Text, "for the first user"};
  store.asyncSendMessage(hello, nullptr, nullptr);
  ASSERT_TRUE(waitUntil([&] { return kit->unreadMessagesCount() == 1; }));

  ASSERT_TRUE(
      hc::test::putChatKitIn(c.state, *kit, proxy, firstChat, [main] { main->huanxinLogin(); }));

  // The first user leaves.
  ASSERT_TRUE(sessionLeave(c.leave, main));
  hc::test::processEvents();
  ASSERT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);

  // While nobody is logged in, the kit is not connected and tries no login, whatever the
  // server answers to what it held.
  EXPECT_TRUE(kit->conversations().isEmpty());
  EXPECT_EQ(kit->unreadMessagesCount(), 0);
  proxy.release();
  const int made = proxy.connections();
  hc::test::passMinutes(3);
  EXPECT_FALSE(kit->isConnected());
  EXPECT_FALSE(kit->isLoggedInAs(firstChat));
  EXPECT_TRUE(kit->account().isEmpty());
  EXPECT_EQ(proxy.connections(), made) << "the chat tried a login while nobody was logged in";

  // The next user arrives.
  auto* nav = qobject_cast<platform::ui::NavigationController*>(launch.root());
  ASSERT_NE(nav, nullptr);
  ASSERT_TRUE(qobject_cast<HMLoginVC*>(nav->topViewController()));
  if (c.arrive == Arrive::PasswordLogin) {
    auto* login = qobject_cast<HMLoginVC*>(nav->topViewController());
    login->username()->setText(nextMobile);
    login->password()->setText("pass-702");
    ASSERT_TRUE(drv::tap("loginButton", login->view()));
  } else {
    nav->popToRootViewControllerAnimated(false);
    drv::advance(400);
    auto* guide = qobject_cast<HMLoginGuideVC*>(nav->topViewController());
    ASSERT_NE(guide, nullptr);
    ASSERT_TRUE(drv::tap(guide->btnRegister()));
    drv::advance(400);
    auto* first = qobject_cast<HMRegisterVC*>(nav->topViewController());
    ASSERT_NE(first, nullptr);
    first->phoneNum()->setText(nextMobile);
    ASSERT_TRUE(drv::tap(first->reSendCaptcha()->button()));
    ASSERT_TRUE(waitUntil([&] { return !accounts.lastCode(nextMobile, 1).isEmpty(); }));
    first->captcha()->setText(accounts.lastCode(nextMobile, 1));
    first->nextStepAction();
    ASSERT_TRUE(
        waitUntil([&] { return qobject_cast<HMRegisterSecondStepVC*>(sessionTopPage(nav)); }));
    drv::advance(400);
    auto* second = qobject_cast<HMRegisterSecondStepVC*>(nav->topViewController());
    second->password()->setText("pass-702");
    second->passwordConfirm()->setText("pass-702");
    second->registerOnClicked();
  }
  ASSERT_TRUE(waitUntil([&] { return user.shUserState() == HMUserData::kStateLoggedIn; }));
  ASSERT_TRUE(
      waitUntil([&] { return qobject_cast<platform::ui::SlideMenuController*>(launch.root()); }));
  ASSERT_FALSE(nextChat.isEmpty());
  EXPECT_NE(user.sh_Nickname(), QStringLiteral("First user"));
  EXPECT_EQ(user.sh_hx_account(), nextChat);

  // The chat is the next user's: none of the first one's conversations or unread marks,
  // on the kit or on the store list, and a text sent reaches the store from the next user.
  ASSERT_TRUE(waitUntil([&] { return kit->isConnected() && kit->isLoggedInAs(nextChat); }))
      << server->log().toStdString();
  EXPECT_TRUE(kit->conversations().isEmpty());
  EXPECT_EQ(kit->unreadMessagesCount(), 0);
  main->enterStoreList();
  drv::advance(400);
  auto* stores = qobject_cast<HMStoreVC*>(main->currentNavigationController()->topViewController());
  ASSERT_NE(stores, nullptr);
  ASSERT_TRUE(waitUntil([&] { return stores->arrayAttention().size() == 1; }));
  EXPECT_TRUE(stores->conversationSnapshot().isEmpty());
  EXPECT_FALSE(stores->hasUnread(stores->arrayAttention().first()));
  kits::ChatMessage text;
  text.conversationChatter = storeChat;
  text.bodies << kits::ChatMessageBody{kits::ChatMessageBody::Text, "from the next user"};
  kit->asyncSendMessage(text, nullptr, nullptr);
  ASSERT_TRUE(waitUntil([&] { return store.conversationForChatter(nextChat).has_value(); }));
  EXPECT_EQ(store.latestMessage(nextChat)->bodies.first().text,
            QStringLiteral("from the next user"));
  EXPECT_FALSE(store.latestMessage(firstChat) &&
               store.latestMessage(firstChat)->bodies.first().text ==
                   QStringLiteral("from the next user"));
}

INSTANTIATE_TEST_SUITE_P(RoadsAndKitStates, UserSession, ::testing::ValuesIn(sessionCases()),
                         [](const ::testing::TestParamInfo<SessionCase>& info) {
                           return std::string(info.param.name);
                         });

namespace {

// The dots of a tab of the main screen's bar.
int sessionDots(HMMainVC* main, int index) {
  int n = 0;
  for (QWidget* child : main->tabBar()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (platform::ui::tag(child) == UITabBar::kBadgeTagBase + index && !child->isHidden()) ++n;
  }
  return n;
}

// The launch of a signed-in first user (user id "701") beside a second registered one
// ("702", mobile 13800000702, password "pass-702").
struct TwoUsers {
  TwoUsers() : accounts(launch.fake) {
    accounts.addAccount({"701", "13800000701", "pass-701", "First user", "token-701", QString(),
                         QString(), QString(), launch.fake.baseUrl() + "/pictures/first.png"});
    accounts.addAccount({"702", "13800000702", "pass-702", "Next user", "token-702", QString(),
                         QString(), QString()});
  }
  HMMainVC* start() { return sessionStartFirstUser(launch); }
  // The next user logs in on the password page the logout left on top.
  bool nextLogsIn() {
    auto* nav = qobject_cast<platform::ui::NavigationController*>(launch.root());
    auto* login = nav ? qobject_cast<HMLoginVC*>(nav->topViewController()) : nullptr;
    if (!login) return false;
    login->username()->setText("13800000702");
    login->password()->setText("pass-702");
    if (!drv::tap("loginButton", login->view())) return false;
    return waitUntil([] {
      return HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn &&
             HMUserData::sharedInstance().sh_UserID() == "702";
    });
  }
  Launch launch;
  hc::fakes::AccountServicesFake accounts;
};

// The first user's avatar picture, as the fake serves it.
QByteArray sessionPicture() { return imgtest::pngData(imgtest::solid(Qt::red, 8, 8)); }

}  // namespace

// Whatever the first user asked for and got only after leaving is not the next user's:
// the points total, the red dots, the avatar and the bound accounts answered late
// change nothing once the next user is in (900 points showed for a user who has 10, an
// orders dot for nobody, the first user's avatar and accounts for the next).
TEST(UserSession, LateAnswersOfTheLastUserChangeNothingForTheNext) {
  TwoUsers app;
  hc::fakes::WebServicesFake& fake = app.launch.fake;
  constexpr qint64 kLate = 5000;
  auto forFirst = [](const hc::fakes::RecordedRequest& r) {
    return r.query("uid") == "701" || r.rawQuery.contains("uid=701");
  };
  fake.on("/v1/point/number", [&](const hc::fakes::RecordedRequest& r) {
    return forFirst(r)
               ? hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 900}}).after(kLate)
               : hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 10}});
  });
  fake.on("/v3/redpoint/query", [&](const hc::fakes::RecordedRequest& r) {
    return forFirst(r)
               ? hc::fakes::FakeAnswer::json(
                     QJsonObject{
                         {"code", 0},
                         {"data", QJsonArray{QJsonObject{{"point_type", 1002},
                                                         {"insert_time", "2026-06-01 08:00:00"}}}}})
                     .after(kLate)
               : hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}});
  });
  fake.on("/v1/user/bind-account/query", [&](const hc::fakes::RecordedRequest& r) {
    return forFirst(r)
               ? hc::fakes::FakeAnswer::json(
                     QJsonObject{{"code", 0},
                                 {"accounts", QJsonArray{QJsonObject{{"ext_from", "wechat"},
                                                                     {"ext_id", "first-wechat"},
                                                                     {"nick_name", "First"},
                                                                     {"bind_time", ""},
                                                                     {"is_third", 1}}}}})
                     .after(kLate)
               : hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}});
  });
  fake.on("/pictures/first.png",
          hc::fakes::FakeAnswer::file(sessionPicture(), "first.png").after(kLate));

  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  for (const char* path : {"/v1/point/number", "/v3/redpoint/query", "/v1/user/bind-account/query",
                           "/pictures/first.png"}) {
    ASSERT_TRUE(fake.waitForCount(path, 1)) << path;
  }
  HMUserLogout::logout();
  hc::test::processEvents();
  ASSERT_TRUE(app.nextLogsIn());
  auto& points = HMIntegralHandler::sharedInstance().integralModel();
  ASSERT_TRUE(waitUntil([&] { return points.currentIntegral() == 10; }));
  ASSERT_TRUE(fake.waitForCount("/v3/redpoint/query", 2));
  ASSERT_TRUE(fake.waitForCount("/v1/user/bind-account/query", 2));

  // The first user's answers come now.
  hc::test::advance(kLate);
  ASSERT_TRUE(waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  platform::core::waitForBackgroundWork();
  hc::test::processEvents();
  hc::test::advance(0);
  hc::test::processEvents();

  EXPECT_EQ(points.currentIntegral(), 10);
  EXPECT_FALSE(HMNotificationHandler::sharedInstance().latesHandledRedFlagsForKey(
      HMNotificationFormRedFlagsOfOrders));
  EXPECT_EQ(sessionDots(main, 2), 0);
  EXPECT_TRUE(HMUserData::sharedInstance().sh_Avatar().isNull());
  EXPECT_TRUE(HMBindHandler::sharedInstance().bindModel().thirdAccounts().isEmpty());
}

// A user who logs in within two minutes of another's logout gets one presence report a
// period (the last user's timer reported for the next one too).
TEST(UserSession, ThePresenceReportsEndWithTheSession) {
  TwoUsers app;
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  hc::test::advance(HMMainVC::kPresenceIntervalMs / 2);
  HMUserLogout::logout();
  hc::test::processEvents();
  ASSERT_TRUE(app.nextLogsIn());
  hc::test::processEvents();
  auto presence = [&] {
    int n = 0;
    for (const auto& r : app.launch.fake.requests()) {
      if (r.path != "/v1/point/actionrpt") continue;
      for (const QJsonValue& a : r.json().value("action").toArray()) {
        if (a.toObject().value("action_id").toInt() == 2) ++n;
      }
    }
    return n;
  };
  for (int period = 1; period <= 3; ++period) {
    SCOPED_TRACE(period);
    hc::test::advance(HMMainVC::kPresenceIntervalMs);
    ASSERT_TRUE(app.launch.fake.waitForCount("/v1/point/actionrpt", 1));
    ASSERT_TRUE(waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    hc::test::processEvents();
    EXPECT_EQ(presence(), period);
  }
  // Every presence report was the next user's.
  for (const auto& r : app.launch.fake.requests()) {
    if (r.path != "/v1/point/actionrpt") continue;
    for (const QJsonValue& a : r.json().value("action").toArray()) {
      if (a.toObject().value("action_id").toInt() == 2) {
        EXPECT_EQ(r.query("uid"), "702");
      }
    }
  }
}

// The account taken over elsewhere forgets the user as the profile's logout does: the
// profile (mobile, nickname, avatar and its picture), the bound accounts, the red dots,
// the points, the chat account (the clash kept the mobile, nickname, avatar and bound
// accounts: the next user saw them and the withdrawal sent the stored mobile).
TEST(UserSession, TheClashForgetsTheUserAsTheLogoutDoes) {
  for (const Leave leave : {Leave::ProfileLogout, Leave::AccountClash}) {
    SCOPED_TRACE(leave == Leave::ProfileLogout ? "profile logout" : "account clash");
    TwoUsers app;
    app.launch.fake.on("/pictures/first.png",
                       hc::fakes::FakeAnswer::file(sessionPicture(), "first.png"));
    HMMainVC* main = app.start();
    ASSERT_NE(main, nullptr);
    auto& user = HMUserData::sharedInstance();
    ASSERT_TRUE(waitUntil([&] { return user.shUserState() == 2 && !user.sh_Mobile().isEmpty(); }));
    ASSERT_TRUE(waitUntil([&] { return !user.sh_Avatar().isNull(); }));
    ASSERT_TRUE(waitUntil(
        [] { return !HMBindHandler::sharedInstance().bindModel().zoduzavorAccounts().isEmpty(); }));
    ASSERT_TRUE(waitUntil([] {
      return HMNotificationHandler::sharedInstance()
          .latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders)
          .has_value();
    }));
    ASSERT_TRUE(sessionLeave(leave, main));
    hc::test::processEvents();
    EXPECT_EQ(user.shUserState(), HMUserData::kStateLoggedOut);
    EXPECT_TRUE(user.sh_UserID().isEmpty());
    EXPECT_TRUE(user.sh_AccessToken().isEmpty());
    EXPECT_TRUE(user.sh_hx_account().isEmpty());
    EXPECT_TRUE(user.sh_Mobile().isEmpty());
    EXPECT_TRUE(user.sh_Nickname().isEmpty());
    EXPECT_TRUE(user.sh_avatarUrl().isEmpty());
    EXPECT_TRUE(user.sh_Avatar().isNull());
    EXPECT_TRUE(user.sh_InviteCode().isEmpty());
    EXPECT_FALSE(user.bNeedAutoLogin());
    EXPECT_TRUE(HMBindHandler::sharedInstance().bindModel().zoduzavorAccounts().isEmpty());
    EXPECT_TRUE(HMBindHandler::sharedInstance().bindModel().thirdAccounts().isEmpty());
    EXPECT_FALSE(HMNotificationHandler::sharedInstance().latesHandledRedFlagsForKey(
        HMNotificationFormRedFlagsOfOrders));
    EXPECT_EQ(HMIntegralHandler::sharedInstance().integralModel().currentIntegral(), 0);
    EXPECT_TRUE(platform::kits::ChatKit::shared().account().isEmpty());
    EXPECT_TRUE(qobject_cast<HMLoginVC*>(sessionTopPage(app.launch.root())));
  }
}

// A page that keeps the user's login in a cookie and in its storage shows it to nobody
// else: after one user leaves and the next logs in, the same page of the same site finds
// neither (the web views' one profile kept both for the next user).
TEST(UserSession, APagesCookiesAndStorageForOneUserAreNotTheNextOnes) {
  TwoUsers app;
  app.launch.fake.on(
      "/site/page.html",
      hc::fakes::FakeAnswer::text("<html><body><script>"
                                  "if (location.search == '?first') {"
                                  "  document.cookie = 'who=first; max-age=86400; path=/';"
                                  "  localStorage.setItem('who', 'first');"
                                  "}"
                                  "</script></body></html>",
                                  200, "text/html; charset=utf-8"));
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  const QString page = app.launch.fake.baseUrl() + "/site/page.html";
  auto open = [](const QString& url) {
    auto view = std::make_unique<platform::web::WebView>();
    view->resize(320, 480);
    view->show();
    hc::test::RecordingWebDelegate delegate;
    view->setDelegate(&delegate);
    view->loadRequest(QUrl(url));
    const bool loaded = delegate.waitFor("finish");
    view->setDelegate(nullptr);
    return loaded ? std::move(view) : nullptr;
  };
  auto eval = [](platform::web::WebView& view, const QString& script) {
    const auto v = hc::test::evaluate(view, script);
    return v ? v->toString() : QStringLiteral("<no result>");
  };
  {
    auto view = open(page + "?first");
    ASSERT_TRUE(view);
    EXPECT_EQ(eval(*view, "document.cookie"), "who=first");
    EXPECT_EQ(eval(*view, "localStorage.getItem('who')"), "first");
  }
  HMUserLogout::logout();
  hc::test::processEvents();
  ASSERT_TRUE(app.nextLogsIn());
  auto view = open(page);
  ASSERT_TRUE(view);
  EXPECT_EQ(eval(*view, "document.cookie"), "");
  EXPECT_EQ(eval(*view, "String(localStorage.getItem('who'))"), "null");
  EXPECT_FALSE(app.launch.fake.last("/site/page.html")->header("Cookie").contains("who="));
}

namespace {

// The web views alive in the app (shown or not).
int sessionWebViews() {
  int n = 0;
  for (QWidget* w : QApplication::allWidgets()) {
    if (qobject_cast<platform::web::WebView*>(w)) ++n;
  }
  return n;
}

// A page of a site that stores the first user's login in a cookie and its local storage
// when its address says so.
void serveSessionSite(hc::fakes::WebServicesFake& fake) {
  fake.on("/site/page.html",
          hc::fakes::FakeAnswer::text("<html><body><script>"
                                      "if (location.search.indexOf('first') >= 0) {"
                                      "  document.cookie = 'who=first; max-age=86400; path=/';"
                                      "  localStorage.setItem('who', 'first');"
                                      "}"
                                      "</script></body></html>",
                                      200, "text/html; charset=utf-8"));
}

// What `view`'s page holds under "who" in its local storage, once it answers.
QString storedWho(platform::web::WebView* view) {
  QString who;
  hc::test::waitUntil([&] {
    if (!view) return true;
    const auto v = hc::test::evaluate(*view, "String(localStorage.getItem('who'))");
    who = v ? v->toString() : QString();
    return who == "first";
  });
  return who;
}

void PrintTo(Leave leave, std::ostream* os) {
  *os << (leave == Leave::AccountClash ? "AccountClash" : "ProfileLogout");
}

// A web page of the site for a tab's stack or a sheet.
HMCircleVC* sessionSitePage(const QString& address) {
  auto* page = new HMCircleVC;
  page->setWeb_url(address);
  return page;
}

}  // namespace

// A page of the first user's stayed open for the next one: the lottery overlay lasted
// through an account clash and, the next user logged in, its page still read the first
// user's storage (also after a reload); so would any web page left open. The session's
// end closes the overlay and every web page the user left: on each tab and in a sheet
// over them. The next user's pages read nothing of the first one's.
class UserSessionEnd : public ::testing::TestWithParam<Leave> {};

TEST_P(UserSessionEnd, NoPageOfTheLastUserStaysOpenForTheNext) {
  const Leave leave = GetParam();
  TwoUsers app;
  serveSessionSite(app.launch.fake);
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  const QString first = app.launch.fake.baseUrl() + "/site/page.html?first";

  main->showLotteryViewWithUrl(first);
  ASSERT_TRUE(waitUntil([&] { return main->lottoryView() != nullptr; }));
  ASSERT_EQ(storedWho(main->lottoryView()->lotteryView()->webView()), "first");
  QList<HMCircleVC*> pages;
  for (platform::ui::NavigationController* nav :
       {main->remoteNavController(), main->serviceNavController(), main->moreNavController()}) {
    pages << sessionSitePage(first);
    nav->pushViewController(pages.back(), false);
  }
  pages << sessionSitePage(first);
  pages.front()->presentViewController(new platform::ui::NavigationController(pages.back()), false);
  drv::advance(400);
  for (HMCircleVC* page : pages) ASSERT_EQ(storedWho(page->webView()), "first");
  ASSERT_EQ(sessionWebViews(), 5);

  ASSERT_TRUE(sessionLeave(leave, main));
  drv::advance(400);
  EXPECT_EQ(main->lottoryView(), nullptr);
  EXPECT_EQ(sessionWebViews(), 0);

  ASSERT_TRUE(app.nextLogsIn());
  drv::advance(400);
  EXPECT_EQ(sessionWebViews(), 0);
  auto* next = sessionSitePage(app.launch.fake.baseUrl() + "/site/page.html");
  main->currentNavigationController()->pushViewController(next, false);
  drv::advance(400);
  ASSERT_TRUE(waitUntil([&] {
    const auto v = hc::test::evaluate(*next->webView(), "document.readyState");
    return v && v->toString() == "complete";
  }));
  EXPECT_EQ(hc::test::evaluate(*next->webView(), "String(localStorage.getItem('who'))"),
            QVariant("null"));
  EXPECT_EQ(hc::test::evaluate(*next->webView(), "document.cookie"), QVariant(""));
}

INSTANTIATE_TEST_SUITE_P(Roads, UserSessionEnd,
                         ::testing::Values(Leave::AccountClash, Leave::ProfileLogout),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                           return std::string(info.param == Leave::AccountClash ? "AccountClash"
                                                                                : "ProfileLogout");
                         });

namespace {

// A page of the remote tab's stack, by kind: the device's (an infrared or TV screen) or
// the user's (the profile, a web page).
enum class Page { AddRemote, TvGuide, Voice, Profile, WebPage };

platform::ui::ViewController* sessionPage(Page kind, const QString& site) {
  switch (kind) {
    case Page::AddRemote:
      return new HMAddTypeVC;
    case Page::TvGuide:
      return new HMRoqConnGuideVC;
    case Page::Voice:
      return new HMVoiceVC;
    case Page::Profile:
      return new HMPageStandIn("HMUserInfoVC", "LEFT_LOGIN_TITLE");
    case Page::WebPage:
      return sessionSitePage(site);
  }
  return nullptr;
}

const char* sessionPageName(platform::ui::ViewController* page) {
  if (qobject_cast<HMAddTypeVC*>(page)) return "AddRemote";
  if (qobject_cast<HMRoqConnGuideVC*>(page)) return "TvGuide";
  if (qobject_cast<HMVoiceVC*>(page)) return "Voice";
  if (qobject_cast<HMPageStandIn*>(page)) return "Profile";
  if (qobject_cast<HMCircleVC*>(page)) return "WebPage";
  return "other";
}

struct RemoteTabCase {
  const char* name;
  std::vector<Page> stack;
  std::vector<std::string> kept;
};

void PrintTo(const RemoteTabCase& c, std::ostream* os) { *os << c.name; }

class UserSessionRemoteTab : public ::testing::TestWithParam<RemoteTabCase> {};

}  // namespace

// The session's end popped the remote tab to its root, the screens of the phone's remotes
// and of the TV with it (a remote being added, the TV's pages), which are no user's. They
// stay; from the first page of the user's (the profile, a web page) up everything goes.
TEST_P(UserSessionRemoteTab, KeepsTheDevicesScreens) {
  const RemoteTabCase& c = GetParam();
  TwoUsers app;
  serveSessionSite(app.launch.fake);
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  platform::ui::NavigationController* nav = main->remoteNavController();
  for (Page kind : c.stack) {
    nav->pushViewController(sessionPage(kind, app.launch.fake.baseUrl() + "/site/page.html"),
                            false);
    drv::advance(400);
  }
  auto kept = [&] {
    std::vector<std::string> names;
    const auto stack = nav->viewControllers();
    EXPECT_EQ(stack.value(0), main->remoteView());
    for (qsizetype i = 1; i < stack.size(); ++i) names.push_back(sessionPageName(stack.at(i)));
    return names;
  };
  HMUserLogout::logout();
  drv::advance(400);
  EXPECT_EQ(kept(), c.kept);
  // The next user finds them (the login's rebuild takes the tab in front to its root).
  ASSERT_TRUE(app.nextLogsIn());
  drv::advance(400);
  ASSERT_NE(main->currentNavigationController(), nav);
  EXPECT_EQ(kept(), c.kept);
}

INSTANTIATE_TEST_SUITE_P(
    Stacks, UserSessionRemoteTab,
    ::testing::Values(
        RemoteTabCase{"DeviceScreens", {Page::AddRemote, Page::TvGuide}, {"AddRemote", "TvGuide"}},
        RemoteTabCase{"TheProfileOverARemoteBeingAdded",
                      {Page::AddRemote, Page::Profile, Page::Voice},
                      {"AddRemote"}},
        RemoteTabCase{"AWebPageOverTheTvGuide", {Page::TvGuide, Page::WebPage}, {"TvGuide"}},
        RemoteTabCase{"ADeviceScreenOverAUsersPage", {Page::Profile, Page::AddRemote}, {}}),
    [](const ::testing::TestParamInfo<RemoteTabCase>& info) {
      return std::string(info.param.name);
    });

namespace {

// Ends the session by `leave` in one turn of the main loop, as a tap on the profile's
// logout key or on the clash alert's button does, before anything queued runs.
bool sessionLeaveInOneTurn(Leave leave, HMMainVC* main) {
  if (leave == Leave::ProfileLogout) {
    HMUserLogout::logout();
    return true;
  }
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ON_OTHER_DEVICES);
  if (!waitUntil([&] { return main->clashAlert() != nullptr; })) return false;
  platform::ui::AlertView* alert = main->clashAlert();
  alert->dismissWithClickedButtonIndex(0, false);
  alert->onClickedButtonAtIndex(0);
  return true;
}

void sessionSettle() {
  ASSERT_TRUE(waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  platform::core::waitForBackgroundWork();
  hc::test::processEvents();
  hc::test::advance(0);
  hc::test::processEvents();
}

class UserSessionScreensLeft : public ::testing::TestWithParam<Leave> {};

}  // namespace

// The remote tab's screens kept at a session's end held what the first user typed or
// said: the next user read the first one's voice commands and brand search and, in the
// appliance feedback form, the first one's phone number and words; the form's answer, come
// late, earned the next user the first one's points, with the thank-you. The form goes
// with the session; the brand list, the voice control and the video search stay, empty of
// the first user's words, and a command answered as the session ended is not shown.
TEST_P(UserSessionScreensLeft, TheKeptScreensHoldNothingTheLastUserTypedOrSaid) {
  const Leave leave = GetParam();
  TwoUsers app;
  constexpr qint64 kLate = 4000;
  const QString script = "/redozoviru/index.php";
  app.launch.fake.on(script, hc::fakes::FakeAnswer::text("ok").after(kLate));
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  platform::ui::NavigationController* nav = main->remoteNavController();
  ASSERT_NE(main->currentNavigationController(), nav);
  auto push = [&](platform::ui::ViewController* page) {
    nav->pushViewController(page, false);
    drv::advance(400);
  };
  QPointer<HMAddBrandVC> brands =
      new HMAddBrandVC(HMIDeviceType::initWithId_zh_en_en_long(1, "电视", "TV", "TV"));
  push(brands);
  brands->searchController()->searchBar()->setText("卧室的索尼");
  ASSERT_TRUE(brands->searchController()->isActive());
  QPointer<ZEVSearchViewController> search = new ZEVSearchViewController;
  push(search);
  search->searchField()->setText("卧室");
  search->searchRecordView()->ZEVSearchReloadRecordView(QStringList{"卧室空调遥控"});
  search->searchRecordView()->show();
  QPointer<HMVoiceVC> voice = new HMVoiceVC;
  push(voice);
  voice->showMessage("打开卧室空调", "好的");
  QPointer<HMFeedbackApplianceInfo> form = new HMFeedbackApplianceInfo;
  push(form);
  form->brandField()->setText("某牌");
  form->phoneText()->setText("13912345678");
  form->contentText()->setText("遥控器的键都不灵");
  form->onCommitBtnClicked();
  ASSERT_TRUE(app.launch.fake.waitForCount(script, 1));
  voice->showAnswer_forQuestion("好的", "关闭卧室空调");

  ASSERT_TRUE(sessionLeaveInOneTurn(leave, main));
  drv::advance(400);
  ASSERT_TRUE(app.nextLogsIn());
  drv::advance(400);
  hc::test::advance(kLate);  // the form's answer
  sessionSettle();
  drv::advance(400);

  EXPECT_FALSE(form);
  for (const auto& r : app.launch.fake.requests()) {
    if (r.path != "/v1/point/actionrpt") continue;
    for (const QJsonValue& a : r.json().value("action").toArray()) {
      EXPECT_NE(a.toObject().value("action_id").toInt(), HMFeedbackApplianceInfo::kPointsBehaviour)
          << "uid " << r.query("uid").toStdString();
    }
  }
  EXPECT_FALSE(platform::ui::ToastTestApi::visibleTexts().contains(
      ACLanguageUtil::sharedInstance().localizedStringForKey("TOAST_FEEDBACK_UPLOAD_SUCCESS")));
  ASSERT_TRUE(brands && voice && search) << "a device screen was closed";
  EXPECT_EQ(nav->viewControllers(),
            (QList<platform::ui::ViewController*>{main->remoteView(), brands.data(), search.data(),
                                                  voice.data()}));
  QStringList said;
  for (const HMVoiceVC::Row& row : voice->arrayTable()) said << row.text;
  EXPECT_EQ(said, QStringList{ACLanguageUtil::sharedInstance().localizedStringForKey(
                      "VOICE_PROMPT")});  // the prompt alone
  EXPECT_TRUE(search->searchField()->text().isEmpty());
  EXPECT_TRUE(search->searchRecordView()->isHidden());
  EXPECT_TRUE(search->searchRecordView()->dataSource().isEmpty());
  EXPECT_TRUE(brands->searchController()->searchBar()->text().isEmpty());
  EXPECT_FALSE(brands->searchController()->isActive());
  EXPECT_TRUE(brands->arrayFilters().isEmpty());
}

// The first user's news dots stayed on the tab roots the next user sees (the mine tab's
// orders row, the service tiles), and a sheet a tab's root presented in the turn the
// session ended stayed over the next user's screen.
TEST_P(UserSessionScreensLeft, TheTabRootsKeepNoDotOrSheetOfTheLastUser) {
  const Leave leave = GetParam();
  TwoUsers app;
  app.launch.fake.on("/v3/redpoint/query", [](const hc::fakes::RecordedRequest& r) {
    QJsonArray data;
    if (r.query("uid") == "701") {
      for (int type : {1001, 1002, 1006}) {
        data.append(QJsonObject{{"point_type", type}, {"insert_time", "2026-06-01 08:00:00"}});
      }
    }
    return hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}});
  });
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  main->setSelectedIndex(2);
  drv::advance(400);
  HMMoreVC* more = main->moreView();
  HMServiceVC* service = main->serviceView();
  auto dots = [&] {
    QStringList shown;
    if (more->isOrdersMarkerShown()) shown << "orders";
    for (HMSevBannerBase* row : {static_cast<HMSevBannerBase*>(service->sevBanner()),
                                 static_cast<HMSevBannerBase*>(service->sevBanner2())}) {
      if (!row) continue;
      for (HMSevHud* hud : row->huds()) {
        if (hud->badgeView() && !hud->badgeView()->isHidden()) shown << hud->labelName()->text();
      }
    }
    return shown;
  };
  ASSERT_TRUE(waitUntil([&] { return dots().size() == 3; })) << dots().join(", ").toStdString();

  ASSERT_TRUE(sessionLeaveInOneTurn(leave, main));
  QPointer<platform::ui::ViewController> sheet = new platform::ui::ViewController;
  service->presentViewController(sheet, false);
  drv::advance(400);
  // Nothing of the main screen shows over the login, the sheet's dismissal included.
  EXPECT_FALSE(main->view()->isVisible());
  ASSERT_TRUE(app.nextLogsIn());
  drv::advance(400);
  sessionSettle();

  EXPECT_EQ(dots(), QStringList());
  EXPECT_FALSE(sheet);
  EXPECT_EQ(main->presentedViewController(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Roads, UserSessionScreensLeft,
                         ::testing::Values(Leave::AccountClash, Leave::ProfileLogout),
                         [](const ::testing::TestParamInfo<Leave>& info) {
                           return std::string(info.param == Leave::AccountClash ? "AccountClash"
                                                                                : "ProfileLogout");
                         });

// A login that starts while something of an earlier user's session is held ends that
// session first (the login's own road of the session's end). A launch after an upgrade
// does not log the earlier user in (auto-login off) while that user's id, token and red
// dots are still stored: the next user's login kept the earlier one's dots and left that
// user's push token on this phone.
TEST(UserSession, ALoginOverAnEarlierUsersStoredSessionEndsItFirst) {
  TwoUsers app;
  apptest::seedEarlierLaunch();
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("701");
  user.setSh_AccessToken("token-701");
  user.setBNeedAutoLogin(false);
  auto& notices = HMNotificationHandler::sharedInstance();
  notices.saveLatestHandledRedFlags_forKey(HMNotificationModel(1002, "2026-06-01 08:00:00", false),
                                           HMNotificationFormRedFlagsOfOrders);
  app.launch.fake.on("/v3/redpoint/query",
                     hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
  app.launch.start();
  auto* nav = qobject_cast<platform::ui::NavigationController*>(app.launch.root());
  ASSERT_NE(nav, nullptr);
  auto* guide = qobject_cast<HMLoginGuideVC*>(nav->topViewController());
  ASSERT_NE(guide, nullptr);
  ASSERT_TRUE(drv::tap(guide->btnLogin()));
  drv::advance(400);
  ASSERT_TRUE(app.nextLogsIn());
  ASSERT_TRUE(app.launch.fake.waitForCount("/v3/redpoint/query", 1));
  ASSERT_TRUE(waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  hc::test::processEvents();

  EXPECT_FALSE(notices.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders));
  int detached = 0;
  for (const auto& r : app.launch.fake.requests()) {
    if (r.path == "/v3/user/quit_login" && r.query("uid") == "701") ++detached;
  }
  EXPECT_EQ(detached, 1);
}

// The lists kept for the user (the address book, the orders, the festival prize) go
// with the session, so the next user's pages never start from them.
TEST(UserSession, TheUsersListsGoWithTheSession) {
  for (const Leave leave : {Leave::ProfileLogout, Leave::AccountClash}) {
    SCOPED_TRACE(leave == Leave::ProfileLogout ? "profile logout" : "account clash");
    TwoUsers app;
    HMMainVC* main = app.start();
    ASSERT_NE(main, nullptr);
    ASSERT_TRUE(waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
    auto& addresses = HMAddressHandler::sharedInstance();
    addresses.handleAddressWithArray(QJsonArray{QJsonObject{{"name", "First"}, {"index", 0}}});
    auto& orders = HMOrderHandler::sharedInstance();
    orders.handleInstallOrdersWithArray(QJsonArray{QJsonObject{{"order_id", "first-order"}}});
    auto& lottery = HMLotteryHandler::sharedInstance();
    lottery.resultOfRequestLotteryInfo_resultDic(
        0, QJsonObject{{"code", 0}, {"bizid", "B1"}, {"name", "First's prize"}});
    ASSERT_TRUE(waitUntil([&] { return lottery.lotteryModel().name == "First's prize"; }));
    ASSERT_EQ(addresses.addressModel()->address().size(), 1);
    ASSERT_EQ(orders.orders().installOrders.size(), 1);
    ASSERT_TRUE(sessionLeave(leave, main));
    hc::test::processEvents();
    EXPECT_TRUE(addresses.addressModel()->address().isEmpty());
    EXPECT_TRUE(orders.orders().installOrders.isEmpty());
    EXPECT_TRUE(lottery.lotteryModel().name.isEmpty());
    EXPECT_TRUE(lottery.lotteryModel().orderID.isEmpty());
  }
}

// The automatic login of the first user answers only after that user logged out and the
// next one logged in: it changes nothing (it signed the next user's session in with the
// first one's token and account, and started that session again).
TEST(UserSession, ALateAutomaticLoginIsDroppedOnceTheUserChanged) {
  TwoUsers app;
  app.launch.fake.on("/v1/account/autologin",
                     hc::fakes::FakeAnswer::json(QJsonObject{{"code", 0},
                                                             {"access_token", "token-701"},
                                                             {"user_id", "701"},
                                                             {"hx_account", "first-chat"},
                                                             {"hx_passwd", "pw-first-chat"}})
                         .after(5000));
  HMMainVC* main = app.start();
  ASSERT_NE(main, nullptr);
  ASSERT_TRUE(app.launch.fake.waitForCount("/v1/account/autologin", 1));
  int completions = 0;
  QObject listening;
  platform::core::NotificationCenter::defaultCenter().addObserver(
      &listening, NOTIFICATION_AUTO_LOGIN_COMPLETE, [&](const auto&) { ++completions; });
  HMUserLogout::logout();
  hc::test::processEvents();
  ASSERT_TRUE(app.nextLogsIn());
  auto& user = HMUserData::sharedInstance();
  const int profiles = app.launch.fake.count("/v1/user/profile/get");
  hc::test::advance(5000);
  ASSERT_TRUE(waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
  hc::test::processEvents();
  EXPECT_EQ(user.sh_UserID(), "702");
  EXPECT_NE(user.sh_AccessToken(), "token-701");
  EXPECT_NE(user.sh_hx_account(), "first-chat");
  EXPECT_EQ(user.sh_Nickname(), "Next user");
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(app.launch.fake.count("/v1/user/profile/get"), profiles);
}
