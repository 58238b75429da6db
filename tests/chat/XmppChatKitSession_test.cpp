// The chat kit's session ends with its user in every state the kit can be in when the
// user leaves: online, waiting to log in again after a broken connection, in its first
// login's handshake, and in the handshake of a login again. Against the tests' Prosody
// through a proxy that holds the server's side of the handshake or cuts the connection.
// What waits on the connection when the user leaves (a picture waiting for the server's
// services or its upload slot) fails then and never runs on the next account's.

#include <gtest/gtest.h>

#include <QFile>

#include "ChatTestSupport.h"
#include "HoldingChatProxy.h"
#include "TestSupport.h"

using namespace hc::test;

namespace {

// A kit that reaches the server through `proxy`, in plain (so the proxy can tell the
// handshake's steps apart).
std::unique_ptr<platform::kits::XmppChatKit> kitThrough(const HoldingChatProxy& proxy) {
  static int n = 0;
  platform::kits::XmppChatConfig c;
  c.host = QStringLiteral("127.0.0.1");
  c.port = proxy.serverPort();
  c.domain = QString::fromLatin1(ProsodyServer::kDomain);
  c.storeDir = home() + QStringLiteral("/session-chat-%1").arg(++n);
  return std::make_unique<platform::kits::XmppChatKit>(c);
}

}  // namespace

TEST(XmppChatKitSession, ALogOffEndsTheSessionInEveryStateAndTheNextAccountSignsIn) {
  QString why;
  ProsodyServer* server = prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  const struct {
    const char* name;
    ChatKitState state;
  } cases[] = {{"online", ChatKitState::Online},
               {"waiting to log in again", ChatKitState::WaitingToLogInAgain},
               {"first login's handshake", ChatKitState::FirstHandshake},
               {"handshake of a login again", ChatKitState::HandshakeOfALoginAgain}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HoldingChatProxy proxy(server->port());
    ASSERT_TRUE(proxy.start());
    const QString first = server->newAccount(QStringLiteral("first"));
    const QString next = server->newAccount(QStringLiteral("next"));
    const QString store = server->newAccount(QStringLiteral("shop"));
    auto storeKit = makeChatKit(*server);
    ASSERT_EQ(loginChat(*storeKit, store), QString());
    auto kit = kitThrough(proxy);

    // The first account has a conversation with the store, unread.
    ASSERT_EQ(loginChat(*kit, first), QString());
    ASSERT_EQ(sendText(*storeKit, first, QStringLiteral("for the first account")), 0);
    ASSERT_TRUE(waitUntil([&] { return kit->unreadMessagesCount() == 1; }));
    ASSERT_TRUE(putChatKitIn(c.state, *kit, proxy, first, [&] {
      kit->asyncLoginWithUsername_password(first, QStringLiteral("pw-") + first, nullptr);
    }));
    // Online, or not connected (the handshakes have not ended).
    ASSERT_EQ(kit->isConnected(), c.state == ChatKitState::Online);

    // The user leaves: nothing of the account is read from now on, and nothing logs it in
    // again, whatever the server does with what was held.
    auto loggedOff = std::make_shared<bool>(false);
    kit->asyncLogoffWithUnbindDeviceToken(
        true, [loggedOff](const std::optional<QString>&) { *loggedOff = true; });
    EXPECT_TRUE(kit->conversations().isEmpty());
    EXPECT_EQ(kit->unreadMessagesCount(), 0);
    EXPECT_TRUE(kit->account().isEmpty());
    EXPECT_FALSE(kit->isLoggedInAs(first));
    ASSERT_TRUE(waitUntil([&] { return *loggedOff; }));
    proxy.release();
    const int made = proxy.connections();
    passMinutes(3);
    EXPECT_FALSE(kit->isConnected());
    EXPECT_FALSE(kit->isLoggedInAs(first));
    EXPECT_TRUE(kit->account().isEmpty());
    EXPECT_EQ(proxy.connections(), made) << "a login was tried while nobody was logged in";
    EXPECT_EQ(proxy.openConnections(), 0);

    // The next account signs in, sees none of the first one's conversations, and what it
    // sends reaches the store from it.
    ASSERT_EQ(loginChat(*kit, next), QString()) << server->log().toStdString();
    EXPECT_TRUE(kit->isLoggedInAs(next));
    EXPECT_TRUE(kit->conversations().isEmpty());
    EXPECT_EQ(kit->unreadMessagesCount(), 0);
    ASSERT_EQ(sendText(*kit, store, QStringLiteral("from the next account")), 0);
    ASSERT_TRUE(waitUntil([&] { return storeKit->conversationForChatter(next).has_value(); }));
    EXPECT_EQ(storeKit->latestMessage(next)->bodies.first().text,
              QStringLiteral("from the next account"));
    EXPECT_EQ(storeKit->latestMessage(next)->from, next);
    ASSERT_TRUE(logoffChat(*kit));
    ASSERT_TRUE(logoffChat(*storeKit));
  }
}

// A login asked for while the last account's connection still closes starts once it has
// closed, as the new account; one asked for after it in its place tells the first one so.
TEST(XmppChatKitSession, ALoginAskedForDuringALogOffStartsOnceTheConnectionClosed) {
  QString why;
  ProsodyServer* server = prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  HoldingChatProxy proxy(server->port());
  ASSERT_TRUE(proxy.start());
  const QString first = server->newAccount(QStringLiteral("first"));
  const QString next = server->newAccount(QStringLiteral("next"));
  auto kit = kitThrough(proxy);
  ASSERT_EQ(loginChat(*kit, first), QString());
  kit->asyncLogoffWithUnbindDeviceToken(true, nullptr);
  auto replaced = std::make_shared<std::optional<std::optional<QString>>>();
  kit->asyncLoginWithUsername_password(
      first, QStringLiteral("pw-") + first,
      [replaced](const QVariantMap&, const std::optional<QString>& e) { *replaced = e; });
  const QString error = loginChat(*kit, next);
  EXPECT_EQ(error, QString());
  EXPECT_TRUE(kit->isLoggedInAs(next));
  ASSERT_TRUE(replaced->has_value());
  EXPECT_TRUE(replaced->value().has_value());
  ASSERT_TRUE(logoffChat(*kit));
}

// A picture of the first account waits for its connection's services (the first login's,
// or a login again's) or for its upload slot when the user leaves; the next account logs
// in and sends a picture. Nothing of the first account's upload runs afterwards: no slot
// is asked on the next account's connection for the first one's message, nothing of it is
// uploaded, and its sender heard that it failed.
TEST(XmppChatKitSession, ALogOffFailsWhatWaitsOnTheConnectionAndNothingOfItRunsForTheNext) {
  QString why;
  ProsodyServer* server = prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  const auto picture = [](const QString& name) {
    QFile f(home() + QLatin1Char('/') + name);
    EXPECT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(QByteArray(156, 'p'));
    return f.fileName();
  };
  const auto pictureTo = [](const QString& to, const QString& path) {
    ChatMessage m;
    m.conversationChatter = to;
    ChatMessageBody b;
    b.type = ChatMessageBody::Image;
    b.localPath = path;
    m.bodies << b;
    return m;
  };
  enum class Waits { FirstLoginsServices, ALoginAgainsServices, ItsUploadSlot };
  const struct {
    const char* name;
    Waits waits;
  } cases[] = {{"the first login's services", Waits::FirstLoginsServices},
               {"a login again's services", Waits::ALoginAgainsServices},
               {"its upload slot", Waits::ItsUploadSlot}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    HoldingChatProxy proxy(server->port());
    ASSERT_TRUE(proxy.start());
    const QString first = server->newAccount(QStringLiteral("first"));
    const QString next = server->newAccount(QStringLiteral("next"));
    const QString store = server->newAccount(QStringLiteral("shop"));
    auto kit = kitThrough(proxy);

    // The first account online, what the server answers from the given point held.
    auto login = std::make_shared<std::optional<std::optional<QString>>>();
    switch (c.waits) {
      case Waits::FirstLoginsServices:
        proxy.holdAfterClientSends("disco#items");
        kit->asyncLoginWithUsername_password(
            first, QStringLiteral("pw-") + first,
            [login](const QVariantMap&, const std::optional<QString>& e) { *login = e; });
        break;
      case Waits::ALoginAgainsServices:
        ASSERT_EQ(loginChat(*kit, first), QString());
        proxy.holdAfterClientSends("disco#items");
        proxy.cutAll();
        ASSERT_TRUE(waitUntil([&] { return !kit->isConnected(); }));
        advance(1000);  // the first pause before a login again
        break;
      case Waits::ItsUploadSlot:
        ASSERT_EQ(loginChat(*kit, first), QString());
        proxy.holdAfterClientSends("urn:xmpp:http:upload:0");
        break;
    }
    if (c.waits != Waits::ItsUploadSlot) {
      ASSERT_TRUE(waitUntil([&] { return proxy.holding() && kit->isConnected(); }));
    }
    auto progress = std::make_shared<QList<double>>();
    auto told = std::make_shared<QList<int>>();
    const ChatMessage waiting = kit->asyncSendMessage(
        pictureTo(store, picture(QStringLiteral("first.png"))),
        [progress](double p) { *progress << p; },
        [told](const ChatMessage&, const std::optional<ChatError>& e) {
          *told << (e ? e->code : 0);
        });
    ASSERT_TRUE(waitUntil([&] { return proxy.holding(); }));

    // The user leaves; the server's held answers then reach the closing connection.
    auto loggedOff = std::make_shared<bool>(false);
    kit->asyncLogoffWithUnbindDeviceToken(
        true, [loggedOff](const std::optional<QString>&) { *loggedOff = true; });
    proxy.release();
    ASSERT_TRUE(waitUntil([&] { return *loggedOff && !told->isEmpty(); }));
    if (c.waits == Waits::FirstLoginsServices) {
      // The login's last step (the answer to its ping) was held too: it failed with the
      // log-off, whatever came after.
      ASSERT_TRUE(waitUntil([&] { return login->has_value(); }));
      EXPECT_TRUE(login->value().has_value()) << "a login of an account that left succeeded";
    }

    // The next account logs in and sends a picture: its connection has learned the
    // server's services and used its file share once that is sent.
    ASSERT_EQ(loginChat(*kit, next), QString()) << server->log().toStdString();
    const int nextConnection = proxy.connections() - 1;
    auto nextCode = std::make_shared<std::optional<int>>();
    kit->asyncSendMessage(pictureTo(store, picture(QStringLiteral("next.png"))), nullptr,
                          [nextCode](const ChatMessage&, const std::optional<ChatError>& e) {
                            *nextCode = e ? e->code : 0;
                          });
    ASSERT_TRUE(waitUntil([&] { return nextCode->has_value(); })) << server->log().toStdString();
    EXPECT_EQ(**nextCode, 0);
    processEvents();
    EXPECT_FALSE(proxy.clientSent(nextConnection).contains(waiting.messageId.toUtf8()))
        << "the first account's upload ran on the next account's connection";
    EXPECT_TRUE(progress->isEmpty()) << "the first account's picture was uploaded after it left";
    EXPECT_EQ(*told, QList<int>{platform::kits::ChatErrorCode::NotLoggedIn});
    ASSERT_TRUE(logoffChat(*kit));
  }
}

// A room join waiting for the room's answer when the user leaves is told then, and the
// next account joins that room (the first account's join stayed "under way" for good).
TEST(XmppChatKitSession, ARoomJoinWaitingAtALogOffIsToldAndTheNextAccountJoins) {
  QString why;
  ProsodyServer* server = prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  HoldingChatProxy proxy(server->port());
  ASSERT_TRUE(proxy.start());
  const QString first = server->newAccount(QStringLiteral("first"));
  const QString next = server->newAccount(QStringLiteral("next"));
  const QString room = QStringLiteral("room-") + first;
  auto kit = kitThrough(proxy);
  ASSERT_EQ(loginChat(*kit, first), QString());
  proxy.holdAfterClientSends("http://jabber.org/protocol/muc");
  auto firstJoin = std::make_shared<QList<int>>();
  kit->joinChatroom(room, [firstJoin](const QString&, const std::optional<ChatError>& e) {
    *firstJoin << (e ? e->code : 0);
  });
  ASSERT_TRUE(waitUntil([&] { return proxy.holding(); }));

  auto loggedOff = std::make_shared<bool>(false);
  kit->asyncLogoffWithUnbindDeviceToken(
      true, [loggedOff](const std::optional<QString>&) { *loggedOff = true; });
  proxy.release();
  ASSERT_TRUE(waitUntil([&] { return *loggedOff && !firstJoin->isEmpty(); }));
  EXPECT_EQ(*firstJoin, QList<int>{platform::kits::ChatErrorCode::NotLoggedIn});

  ASSERT_EQ(loginChat(*kit, next), QString());
  auto nextJoin = std::make_shared<std::optional<int>>();
  kit->joinChatroom(room, [nextJoin](const QString&, const std::optional<ChatError>& e) {
    *nextJoin = e ? e->code : 0;
  });
  ASSERT_TRUE(waitUntil([&] { return nextJoin->has_value(); }));
  EXPECT_EQ(**nextJoin, 0);
  EXPECT_EQ(kit->joinedChatrooms(), QStringList{room});
  EXPECT_EQ(firstJoin->size(), 1);
  ASSERT_TRUE(logoffChat(*kit));
}

// A download waiting for the file share's answer when the user leaves is told then, and
// nothing of it stays waiting on that answer: the same download asked again as the
// log-off starts hears at once that nobody is logged in (it waited for the connection to
// close).
TEST(XmppChatKitSession, ADownloadWaitingForTheShareAtALogOffIsToldAndNothingWaitsOn) {
  QString why;
  ProsodyServer* server = prosody(&why);
  ASSERT_NE(server, nullptr) << why.toStdString();
  HoldingChatProxy proxy(server->port());
  ASSERT_TRUE(proxy.start());
  const QString sender = server->newAccount(QStringLiteral("sender"));
  const QString reader = server->newAccount(QStringLiteral("reader"));
  auto senderKit = makeChatKit(*server);
  ASSERT_EQ(loginChat(*senderKit, sender), QString());
  auto kit = kitThrough(proxy);
  ChatRecorder recorder;
  kit->addDelegate(&recorder);
  ASSERT_EQ(loginChat(*kit, reader), QString());

  // A picture reaches the reader, its file on the server's share.
  QFile file(home() + QStringLiteral("/sent.png"));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray(156, 'p'));
  file.close();
  ChatMessage picture;
  picture.conversationChatter = reader;
  ChatMessageBody body;
  body.type = ChatMessageBody::Image;
  body.localPath = file.fileName();
  picture.bodies << body;
  auto sent = std::make_shared<std::optional<int>>();
  senderKit->asyncSendMessage(picture, nullptr,
                              [sent](const ChatMessage&, const std::optional<ChatError>& e) {
                                *sent = e ? e->code : 0;
                              });
  ASSERT_TRUE(waitUntil([&] { return sent->has_value() && !recorder.received.isEmpty(); }))
      << server->log().toStdString();
  ASSERT_EQ(**sent, 0);
  const QString id = recorder.received.first().messageId;

  // The reader asks for it; the share's answer (and everything after it) is held.
  proxy.holdAfterClientSends("urn:xmpp:http:upload:0");
  auto told = std::make_shared<QList<int>>();
  const auto ask = [&] {
    kit->asyncFetchMessage(id, false, [told](const ChatMessage&, const std::optional<ChatError>& e) {
      *told << (e ? e->code : 0);
    });
  };
  ask();
  ASSERT_TRUE(waitUntil([&] { return proxy.holding(); }));
  auto loggedOff = std::make_shared<bool>(false);
  kit->asyncLogoffWithUnbindDeviceToken(
      true, [loggedOff](const std::optional<QString>&) { *loggedOff = true; });
  // Asked again as the log-off starts, before the connection could close.
  ask();
  processEvents();
  EXPECT_EQ(*told, (QList<int>{platform::kits::ChatErrorCode::NotLoggedIn,
                               platform::kits::ChatErrorCode::NotLoggedIn}));
  proxy.release();
  ASSERT_TRUE(waitUntil([&] { return *loggedOff; }));
  processEvents();
  EXPECT_EQ(told->size(), 2);
  kit->removeDelegate(&recorder);
  ASSERT_TRUE(logoffChat(*senderKit));
}
