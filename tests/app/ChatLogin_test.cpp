// The store chat as the app starts it: with a chat server set, the signed-in user's chat
// account (named by the login answer) logs in to a real Prosody on loopback after the
// auto-login, and the main screen hears the chat.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include "../chat/ProsodyServer.h"
#include "AccountServicesFake.h"
#include "AppTestSupport.h"
#include "ChatAccounts.h"
#include "HMMainVC.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/kits/chat/XmppChatKit.h"

using apptest::Launch;
using hc::test::ProsodyServer;
using hc::test::waitUntil;
namespace kits = platform::kits;

TEST(AppChat, TheSignedInUserLogsInToTheChatServerAfterTheAutoLoginAndHearsTheStore) {
  QString why;
  ProsodyServer* server = hc::test::prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  Launch launch;
  // The local stand-in's accounts: its sample user names its chat account in the login
  // answers, and scripts/run makes that account (and the sample store's) on the server.
  hc::fakes::AccountServicesFake accounts(launch.fake);
  accounts.seedSampleAccount();
  const auto* sample = accounts.account(QStringLiteral("13800000000"));
  ASSERT_NE(sample, nullptr);
  const QString account = sample->chatAccount;
  ASSERT_FALSE(account.isEmpty());
  server->addAccount(account, sample->chatPassword);
  server->addAccount(QStringLiteral("store1"), QStringLiteral("store1-pw"));
  // The answers file the stand-in also serves names the same account.
  EXPECT_EQ(apptest::sampleAnswers()
                .value("/v1/account/autologin")
                .toObject()
                .value("json")
                .toObject()
                .value("hx_account")
                .toString(),
            account);
  auto& settings = platform::core::Settings::shared();
  settings.override("chat.host", QStringLiteral("127.0.0.1"));
  settings.override("chat.port", int(server->port()));
  settings.override("chat.domain", QString::fromLatin1(ProsodyServer::kDomain));

  QObject observer;
  int listChanges = 0;
  platform::core::NotificationCenter::defaultCenter().addObserver(
      &observer, NOTIFICATION_UPDATE_HUANXIN_LIST, [&](const auto&) { ++listChanges; });

  // The user scripts/run seeds: signed in before with the sample account's token.
  apptest::seedEarlierLaunch();
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID(sample->userId);
  user.setSh_AccessToken(sample->token);
  user.setBNeedAutoLogin(true);
  HMMainVC* main = launch.start().mainVC();
  ASSERT_NE(main, nullptr);
  auto* kit = dynamic_cast<kits::XmppChatKit*>(&kits::ChatKit::shared());
  ASSERT_NE(kit, nullptr) << "the XMPP kit is in force";
  ASSERT_TRUE(waitUntil([&] { return kit->isLoggedInAs(account); })) << server->log().toStdString();
  EXPECT_EQ(kit->account(), account);
  EXPECT_EQ(HMUserData::sharedInstance().sh_hx_account(), account);

  // The store writes; the main screen, a delegate of the kit in force, hears of it.
  kits::XmppChatConfig c = kit->config();
  c.storeDir = hc::test::home() + QStringLiteral("/store-chat");
  kits::XmppChatKit store(c);
  auto loggedIn = std::make_shared<bool>(false);
  store.asyncLoginWithUsername_password(
      QStringLiteral("store1"), QStringLiteral("store1-pw"),
      [loggedIn](const QVariantMap&, const std::optional<QString>& e) { *loggedIn = !e; });
  ASSERT_TRUE(waitUntil([&] { return *loggedIn; }));
  kits::ChatMessage m;
  m.conversationChatter = account;
  kits::ChatMessageBody body;
  body.text = QStringLiteral("Welcome to the local store");
  m.bodies << body;
  store.asyncSendMessage(m, nullptr, nullptr);
  ASSERT_TRUE(waitUntil([&] { return kit->unreadMessagesCount() == 1; }));
  EXPECT_TRUE(waitUntil([&] { return listChanges > 0; })) << "the main screen hears the chat";
  ASSERT_EQ(kit->conversations().size(), 1);
  EXPECT_EQ(kit->conversations().first().chatter, QStringLiteral("store1"));
}

// A user registered in a local run: the stand-in makes the user's chat account with the
// chat server's own account command before the login answer names it, and the account
// logs in, and is found in the server's store. A stand-in started without its state file
// starts its user ids anew while the chat server keeps its accounts: a user registered
// after such a restart gets the account of the same name, with its own password.
TEST(AppChat, AUserTheStandInRegistersGetsAChatAccountThatLogsIn) {
  QString why;
  ProsodyServer* server = hc::test::prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  const QString config = server->dir() + QStringLiteral("/prosody.cfg.lua");
  QString first;
  for (const char* start : {"a first start", "a start after a restart"}) {
    SCOPED_TRACE(start);
    hc::fakes::WebServicesFake fake;
    hc::fakes::AccountServicesFake accounts(fake);
    accounts.onRegistered = [&](hc::fakes::AccountServicesFake::Account& a) {
      const QString user = "u" + a.userId;
      const QString password = hc::standin::newChatPassword();
      QString failed;
      if (hc::standin::addChatAccount(config, user, ProsodyServer::kDomain, password, &failed)) {
        a.chatAccount = user;
        a.chatPassword = password;
      } else {
        ADD_FAILURE() << failed.toStdString();
      }
    };
    QNetworkAccessManager net;
    const auto post = [&](const QString& path, const QJsonObject& body) {
      QNetworkRequest request(QUrl(fake.baseUrl() + path));
      request.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
      std::unique_ptr<QNetworkReply> reply(net.post(request, QJsonDocument(body).toJson()));
      EXPECT_TRUE(waitUntil([&] { return reply->isFinished(); }));
      return QJsonDocument::fromJson(reply->readAll()).object();
    };
    const QString mobile = QStringLiteral("13900000001");
    ASSERT_EQ(post("/v1/captcha/mobile/send", {{"mobile", mobile}, {"bid", 1}})["code"].toInt(-1),
              0);
    const QJsonObject answer =
        post("/v1/user/register/mobile", {{"mobile", mobile},
                                          {"captcha", accounts.lastCode(mobile, 1)},
                                          {"nick_name", "New user"},
                                          {"password", "secret1"}});
    ASSERT_EQ(answer["code"].toInt(-1), 0);
    const QString account = answer["hx_account"].toString();
    ASSERT_FALSE(account.isEmpty());
    EXPECT_NE(account, QStringLiteral("user1"));
    if (first.isEmpty()) {
      first = account;
    } else {
      EXPECT_EQ(account, first);  // the same name as the first start's user
    }
    // The account is found in the server's store without its command (as the stand-in
    // checks the accounts its state file names); one never made is not.
    EXPECT_TRUE(hc::standin::chatAccountExists(config, account, ProsodyServer::kDomain));
    EXPECT_FALSE(hc::standin::chatAccountExists(config, "u999999", ProsodyServer::kDomain));

    kits::XmppChatConfig c;
    c.host = QStringLiteral("127.0.0.1");
    c.port = server->port();
    c.domain = QString::fromLatin1(ProsodyServer::kDomain);
    c.storeDir = hc::test::home() + QStringLiteral("/registered-chat");
    kits::XmppChatKit kit(c);
    auto result = std::make_shared<std::optional<std::optional<QString>>>();
    kit.asyncLoginWithUsername_password(
        account, answer["hx_passwd"].toString(),
        [result](const QVariantMap&, const std::optional<QString>& e) { *result = e; });
    ASSERT_TRUE(waitUntil([&] { return result->has_value(); })) << server->log().toStdString();
    EXPECT_FALSE(result->value().has_value()) << result->value().value_or("").toStdString();
  }
}

// The stream limits of the settings: a limit of 0 would skip every stanza the server sends
// (and one below 0 the same): such values give way to the defaults.
TEST(AppChat, TheChatKitTakesOnlySensibleStreamLimitsFromTheSettings) {
  Launch launch;
  auto& settings = platform::core::Settings::shared();
  settings.override("chat.host", QStringLiteral("127.0.0.1"));
  settings.override("chat.port", 5222);
  settings.override("chat.domain", QString::fromLatin1(ProsodyServer::kDomain));
  settings.override("chat.maxAttributesPerElement", 0);
  settings.override("chat.maxChildrenPerStanza", -1);
  settings.override("chat.maxAttributeValueBytes", 0);
  launch.start();
  auto* kit = dynamic_cast<kits::XmppChatKit*>(&kits::ChatKit::shared());
  ASSERT_NE(kit, nullptr) << "the XMPP kit is in force";
  const kits::ChatStreamGuard::Limits defaults;
  const auto& limits = kit->config().streamLimits;
  EXPECT_EQ(limits.maxAttributes, defaults.maxAttributes);
  EXPECT_EQ(limits.maxChildren, defaults.maxChildren);
  EXPECT_EQ(limits.maxAttributeBytes, defaults.maxAttributeBytes);
}
