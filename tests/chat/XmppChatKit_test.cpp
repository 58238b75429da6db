// The XMPP chat kit against a real Prosody on loopback: login and its endings, sending
// with the server's confirmation, refusals, receipts and the offline batch.

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QUrl>
#include <thread>

#include "ChatTestSupport.h"
#include "FileModes.h"
#include "TestSupport.h"
#include "platform/kits/chat/ChatStore.h"

using namespace hc::test;
using platform::kits::ChatDeliveryState;
namespace ErrorCode = platform::kits::ChatErrorCode;

namespace {

class XmppChatKitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QString why;
    server = prosody(&why);
    ASSERT_NE(server, nullptr) << why.toStdString();
  }
  // A logged-in kit for a fresh account, its recorder attached.
  std::unique_ptr<platform::kits::XmppChatKit> client(const QString& prefix, QString* user,
                                                      std::shared_ptr<ChatRecorder>* recorder) {
    *user = server->newAccount(prefix);
    auto kit = makeChatKit(*server);
    *recorder = std::make_shared<ChatRecorder>();
    kit->addDelegate(recorder->get());
    const QString error = loginChat(*kit, *user);
    EXPECT_EQ(error, QString()) << server->log().toStdString();
    return kit;
  }
  // A logged-in user and a logged-in store, each with its recorder.
  void userAndStore() {
    userKit = client(QStringLiteral("user"), &user, &u);
    storeKit = client(QStringLiteral("store"), &store, &s);
  }
  ProsodyServer* server = nullptr;
  QString user, store;
  std::shared_ptr<ChatRecorder> u, s;
  std::unique_ptr<platform::kits::XmppChatKit> userKit, storeKit;
};

TEST_F(XmppChatKitTest, LogsInAndOffAndRefusesAWrongPassword) {
  const QString user = server->newAccount(QStringLiteral("login"));
  auto kit = makeChatKit(*server);
  EXPECT_FALSE(loginChat(*kit, user, QStringLiteral("wrong")).isEmpty());
  EXPECT_FALSE(kit->isLoggedInAs(user));

  auto info = std::make_shared<QVariantMap>();
  auto done = std::make_shared<bool>(false);
  kit->asyncLoginWithUsername_password(
      user, QStringLiteral("pw-") + user,
      [info, done](const QVariantMap& i, const std::optional<QString>& e) {
        *info = i;
        *done = !e;
      });
  ASSERT_TRUE(waitUntil([&] { return *done; })) << server->log().toStdString();
  EXPECT_TRUE(kit->isLoggedInAs(user));
  EXPECT_EQ(info->value(QStringLiteral("username")).toString(), user);
  EXPECT_FALSE(loginChat(*kit, user).isEmpty()) << "a second login on a logged-in kit";

  EXPECT_TRUE(logoffChat(*kit));
  // A name that is no account name never reaches the server.
  EXPECT_FALSE(loginChat(*kit, QStringLiteral("a/b@c")).isEmpty());
}

TEST_F(XmppChatKitTest, ASecondLoginEndsTheFirstAndARemovedAccountIsTold) {
  QString user;
  std::shared_ptr<ChatRecorder> first;
  auto a = client(QStringLiteral("twice"), &user, &first);
  auto b = makeChatKit(*server);
  ASSERT_EQ(loginChat(*b, user), QString());
  ASSERT_TRUE(waitUntil([&] { return first->otherDevice == 1; }));
  EXPECT_FALSE(a->isLoggedInAs(user));
  EXPECT_TRUE(b->isLoggedInAs(user));
  EXPECT_EQ(first->removed, 0);
  // Logged in elsewhere is no unexpected end: the first does not log in again (and end
  // the second), however long the clock runs.
  advance(120000);
  processEvents();
  EXPECT_FALSE(a->isLoggedInAs(user));
  EXPECT_TRUE(b->isConnected());
  EXPECT_EQ(first->connection, (QList<bool>{true, false}));

  auto second = std::make_shared<ChatRecorder>();
  b->addDelegate(second.get());
  ASSERT_TRUE(removeAccount(*server, user));
  ASSERT_TRUE(waitUntil([&] { return second->removed == 1; }));
  EXPECT_FALSE(b->isLoggedInAs(user));
  advance(120000);
  processEvents();
  EXPECT_FALSE(b->isLoggedInAs(user));
  EXPECT_EQ(second->connection, QList<bool>{false});
  EXPECT_EQ(second->otherDevice, 0);
  EXPECT_FALSE(second->offMainThread);
}

TEST_F(XmppChatKitTest, ATextReachesTheStoreAfterTheServersPingAndReceiptsGoBothWays) {
  userAndStore();

  ChatMessage sent;
  ASSERT_EQ(sendText(*userKit, store, QStringLiteral("hello <store> & co"), &sent), 0);
  EXPECT_EQ(sent.deliveryState, ChatDeliveryState::Delivered);
  EXPECT_EQ(userKit->messageWithId(sent.messageId)->deliveryState, ChatDeliveryState::Delivered);
  ASSERT_EQ(u->sent.size(), 1);

  ASSERT_TRUE(waitUntil([&] { return s->received.size() == 1; }));
  const ChatMessage got = s->received.first();
  EXPECT_EQ(got.messageId, sent.messageId);
  EXPECT_EQ(got.from, user);
  EXPECT_EQ(got.conversationChatter, user);
  ASSERT_EQ(got.bodies.size(), 1);
  EXPECT_EQ(got.bodies.first().text, QStringLiteral("hello <store> & co"));
  EXPECT_FALSE(got.isSender);
  EXPECT_EQ(storeKit->unreadMessagesCount(), 1);
  ASSERT_EQ(storeKit->conversations().size(), 1);
  EXPECT_EQ(storeKit->conversations().first().chatter, user);
  EXPECT_EQ(storeKit->conversations().first().unreadMessagesCount, 1);

  // The store's client received it, then the store reads it.
  ASSERT_TRUE(waitUntil([&] { return u->deliveredAcks.contains(sent.messageId); }));
  storeKit->sendReadAckForMessage(got);
  ASSERT_TRUE(waitUntil([&] { return u->readAcks.contains(sent.messageId); }));
  EXPECT_TRUE(userKit->messageWithId(sent.messageId)->isReadAcked);
  EXPECT_TRUE(storeKit->messageWithId(sent.messageId)->isReadAcked);

  // The other way round.
  ChatMessage reply;
  ASSERT_EQ(sendText(*storeKit, user, QStringLiteral("welcome"), &reply), 0);
  ASSERT_TRUE(waitUntil([&] { return u->received.size() == 1; }));
  userKit->sendReadAckForMessage(u->received.first());
  ASSERT_TRUE(waitUntil([&] { return s->readAcks.contains(reply.messageId); }));
  EXPECT_FALSE(u->offMainThread || s->offMainThread);
}

TEST_F(XmppChatKitTest, CommandMessagesReachTheListenersAndNoStore) {
  userAndStore();
  ChatMessage command;
  command.conversationChatter = user;
  ChatMessageBody body;
  body.type = ChatMessageBody::Command;
  body.text = QStringLiteral("refreshOrders");
  body.ext = {{QStringLiteral("order"), QStringLiteral("A-17")}};
  command.bodies << body;
  auto result = std::make_shared<std::optional<int>>();
  const ChatMessage sent = storeKit->asyncSendMessage(
      command, nullptr, [result](const ChatMessage&, const std::optional<ChatError>& e) {
        *result = e ? e->code : 0;
      });
  ASSERT_TRUE(waitUntil([&] { return result->has_value(); }));
  EXPECT_EQ(**result, 0) << "a command counts as sent once the server took it";
  ASSERT_TRUE(waitUntil([&] { return u->commands.size() == 1; }));
  const ChatMessage got = u->commands.first();
  EXPECT_EQ(got.messageId, sent.messageId);
  EXPECT_EQ(got.from, store);
  EXPECT_EQ(got.bodies.first().text, QStringLiteral("refreshOrders"));
  EXPECT_EQ(got.bodies.first().ext.value(QStringLiteral("order")).toString(),
            QStringLiteral("A-17"));
  // Neither side keeps it: no conversation, no unread count, no row.
  EXPECT_TRUE(u->received.isEmpty());
  for (auto* kit : {userKit.get(), storeKit.get()}) {
    EXPECT_TRUE(kit->conversations().isEmpty());
    EXPECT_EQ(kit->unreadMessagesCount(), 0);
    EXPECT_FALSE(kit->messageWithId(sent.messageId).has_value());
  }
  // A text afterwards is stored as ever.
  ASSERT_EQ(sendText(*storeKit, user, QStringLiteral("after the command")), 0);
  ASSERT_TRUE(waitUntil([&] { return u->received.size() == 1; }));
  EXPECT_EQ(userKit->conversations().size(), 1);
}

TEST_F(XmppChatKitTest, AListedWordIsRejectedWith1015AndAFailedMessageResends) {
  userAndStore();

  ChatMessage refused;
  EXPECT_EQ(sendText(*userKit, store, QStringLiteral("this is FORBIDDEN talk"), &refused),
            ErrorCode::MessageRejected);
  EXPECT_EQ(userKit->messageWithId(refused.messageId)->deliveryState, ChatDeliveryState::Failed);
  EXPECT_EQ(userKit->messageWithId(refused.messageId)->errorCode, ErrorCode::MessageRejected);

  // Logged off, nothing of the account is read and nothing is kept: its store is closed.
  ASSERT_TRUE(logoffChat(*userKit));
  EXPECT_TRUE(userKit->conversations().isEmpty());
  EXPECT_FALSE(userKit->messageWithId(refused.messageId));
  ChatMessage loggedOff;
  EXPECT_EQ(sendText(*userKit, store, QStringLiteral("nobody's"), &loggedOff),
            ErrorCode::NotLoggedIn);
  EXPECT_FALSE(userKit->messageWithId(loggedOff.messageId));
  // Sent while the next login still runs: failed, kept, and sent again once logged in.
  auto loggedIn = std::make_shared<std::optional<QString>>();
  userKit->asyncLoginWithUsername_password(
      user, QStringLiteral("pw-") + user,
      [loggedIn](const QVariantMap&, const std::optional<QString>& e) {
        *loggedIn = e.value_or(QString());
      });
  ChatMessage offline;
  EXPECT_EQ(sendText(*userKit, store, QStringLiteral("later"), &offline), ErrorCode::NotLoggedIn);
  EXPECT_EQ(userKit->messageWithId(offline.messageId)->deliveryState, ChatDeliveryState::Failed);
  ASSERT_TRUE(waitUntil([&] { return loggedIn->has_value(); }));
  ASSERT_EQ(**loggedIn, QString());
  // The account's store is back with it.
  EXPECT_EQ(userKit->messageWithId(refused.messageId)->errorCode, ErrorCode::MessageRejected);
  auto code = std::make_shared<std::optional<int>>();
  userKit->asyncResendMessage(
      offline.messageId, nullptr,
      [code](const ChatMessage&, const std::optional<ChatError>& e) { *code = e ? e->code : 0; });
  ASSERT_TRUE(waitUntil([&] { return code->has_value(); }));
  EXPECT_EQ(**code, 0);
  EXPECT_EQ(userKit->messageWithId(offline.messageId)->deliveryState, ChatDeliveryState::Delivered);
  ASSERT_TRUE(waitUntil([&] { return s->received.size() == 1; }));
  EXPECT_EQ(s->received.first().messageId, offline.messageId);
  EXPECT_EQ(s->received.first().bodies.first().text, QStringLiteral("later"));
}

TEST_F(XmppChatKitTest, MessagesSentWhileOfflineArriveAsOneBatch) {
  userAndStore();
  ASSERT_TRUE(waitUntil([&] { return s->offlineFinished == 1; }));
  EXPECT_TRUE(s->offlineBatches.isEmpty());
  ASSERT_TRUE(logoffChat(*storeKit));

  for (int i = 0; i < 3; ++i) {
    advance(1000);
    ASSERT_EQ(sendText(*userKit, store, QStringLiteral("m%1").arg(i)), 0);
  }
  ASSERT_EQ(loginChat(*storeKit, store), QString());
  ASSERT_TRUE(waitUntil([&] { return s->offlineFinished == 2; }));
  ASSERT_EQ(s->offlineBatches.size(), 1);
  const auto batch = s->offlineBatches.first();
  ASSERT_EQ(batch.size(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(batch[i].bodies.first().text, QStringLiteral("m%1").arg(i));
    EXPECT_TRUE(batch[i].isOfflineMessage);
  }
  EXPECT_TRUE(s->received.isEmpty()) << "offline messages come in the batch only";
  EXPECT_EQ(storeKit->unreadMessagesCount(), 3);
  EXPECT_EQ(storeKit->loadMessagesBefore(user, 0, 10).size(), 3);
  storeKit->markAllMessagesAsRead(user);
  EXPECT_EQ(storeKit->unreadMessagesCount(), 0);
}

// A picture file in the test's home.
QString xmppChatKitPicture(const QString& name, int w, int h) {
  QImage image(w, h, QImage::Format_RGB32);
  // Noise, so that the file does not shrink to nothing.
  quint32 seed = 7;
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      seed = seed * 1103515245u + 12345u;
      image.setPixel(x, y, seed >> 8);
    }
  }
  const QString path = home() + QLatin1Char('/') + name;
  image.save(path, "PNG");
  return path;
}

QByteArray bytesOf(const QString& path) {
  QFile f(path);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

ChatMessage pictureMessage(const QString& to, const QString& path) {
  ChatMessage m;
  m.conversationChatter = to;
  ChatMessageBody b;
  b.type = ChatMessageBody::Image;
  b.localPath = path;
  b.displayName = QStringLiteral("photo.png");
  m.bodies << b;
  return m;
}

TEST_F(XmppChatKitTest, APictureUploadsWithProgressAndTheStoreDownloadsIt) {
  UsualUmask usual;
  userAndStore();
  const QString path = xmppChatKitPicture(QStringLiteral("photo.png"), 64, 48);

  auto progress = std::make_shared<QList<double>>();
  auto code = std::make_shared<std::optional<int>>();
  userKit->asyncSendMessage(
      pictureMessage(store, path), [progress](double p) { *progress << p; },
      [code](const ChatMessage&, const std::optional<ChatError>& e) { *code = e ? e->code : 0; });
  ASSERT_TRUE(waitUntil([&] { return code->has_value(); })) << server->log().toStdString();
  EXPECT_EQ(**code, 0);
  ASSERT_FALSE(progress->isEmpty());
  EXPECT_DOUBLE_EQ(progress->last(), 1.0);
  EXPECT_FALSE(u->progress.isEmpty());

  ASSERT_TRUE(waitUntil([&] { return s->received.size() == 1; }));
  const ChatMessage got = s->received.first();
  ASSERT_EQ(got.bodies.first().type, ChatMessageBody::Image);
  EXPECT_TRUE(got.bodies.first().localPath.isEmpty());
  EXPECT_TRUE(got.bodies.first().remotePath.startsWith(QStringLiteral("http://127.0.0.1:")));

  for (const bool thumbnail : {true, false}) {
    s->attachments.clear();
    s->attachmentErrors.clear();
    // Two asks at once share one download, and both hear how it ended.
    auto answers = std::make_shared<QList<ChatMessage>>();
    auto errors = std::make_shared<QList<int>>();
    for (int ask = 0; ask < 2; ++ask) {
      storeKit->asyncFetchMessage(
          got.messageId, thumbnail,
          [answers, errors](const ChatMessage& m, const std::optional<ChatError>& e) {
            *answers << m;
            *errors << (e ? e->code : 0);
          });
    }
    ASSERT_TRUE(waitUntil([&] { return answers->size() == 2; }));
    EXPECT_EQ(*errors, (QList<int>{0, 0}));
    EXPECT_EQ(answers->first().bodies.first().localPath, answers->last().bodies.first().localPath);
    ASSERT_TRUE(waitUntil([&] { return s->attachments.size() == 2; }));
    EXPECT_EQ(s->attachmentErrors, (QList<int>{0, 0}));
    const ChatMessage done = s->attachments.last();
    const QString local =
        thumbnail ? done.bodies.first().thumbnailLocalPath : done.bodies.first().localPath;
    EXPECT_EQ((thumbnail ? done.thumbnailState : done.attachmentState),
              platform::kits::ChatAttachmentState::Downloaded);
    // Stored by the message's id, never under a name from the message.
    EXPECT_FALSE(local.contains(QStringLiteral("photo")));
    EXPECT_EQ(bytesOf(local), bytesOf(path));
  }
  // The history (its WAL and shared-memory files too) and the pictures are the user's alone.
  const QString kept = storeKit->config().storeDir;
  EXPECT_TRUE(
      QDirIterator(kept, {"chat.db-wal"}, QDir::Files, QDirIterator::Subdirectories).hasNext());
  EXPECT_EQ(notPrivate(kept).join(", ").toStdString(), "");
  // Opening the picture marks that one message read.
  EXPECT_EQ(storeKit->unreadMessagesCount(), 1);
  EXPECT_TRUE(storeKit->markMessageAsRead(user, got.messageId));
  EXPECT_EQ(storeKit->unreadMessagesCount(), 0);
  EXPECT_FALSE(storeKit->markMessageAsRead(user, got.messageId)) << "read already";
}

TEST_F(XmppChatKitTest, AttachmentsFromAnotherHostOrOverTheCapAreRefused) {
  userAndStore();

  // Too large to send: refused before any upload.
  platform::kits::XmppChatConfig small = userKit->config();
  small.maxAttachmentBytes = 4096;
  auto smallKit = std::make_unique<platform::kits::XmppChatKit>(small);
  const QString big = xmppChatKitPicture(QStringLiteral("big.png"), 8, 8);
  QFile(big).resize(small.maxAttachmentBytes + 1);
  ASSERT_EQ(loginChat(*smallKit, server->newAccount(QStringLiteral("sender"))), QString());
  auto code = std::make_shared<std::optional<int>>();
  smallKit->asyncSendMessage(
      pictureMessage(store, big), nullptr,
      [code](const ChatMessage&, const std::optional<ChatError>& e) { *code = e ? e->code : 0; });
  ASSERT_TRUE(waitUntil([&] { return code->has_value(); }));
  EXPECT_EQ(**code, ErrorCode::FileTooLarge);

  // A real picture on the share, then messages that point elsewhere or lie about size.
  ASSERT_EQ(sendText(*userKit, store, QStringLiteral("first")), 0);
  ASSERT_TRUE(waitUntil([&] { return s->received.size() == 1; }));
  auto pictureCode = std::make_shared<std::optional<int>>();
  userKit->asyncSendMessage(
      pictureMessage(store, xmppChatKitPicture(QStringLiteral("p.png"), 40, 40)), nullptr,
      [pictureCode](const ChatMessage&, const std::optional<ChatError>& e) {
        *pictureCode = e ? e->code : 0;
      });
  ASSERT_TRUE(waitUntil([&] { return s->received.size() == 2; }));
  const ChatMessage real = s->received.last();
  const QString url = real.bodies.first().remotePath;

  ChatMessage elsewhere = real;
  elsewhere.messageId = QStringLiteral("elsewhere");
  elsewhere.bodies.first().remotePath =
      QString(url).replace(QStringLiteral("127.0.0.1"), QStringLiteral("127.0.0.2"));
  // The chat host, another port: only the share's scheme, host and port are the share.
  ChatMessage otherPort = real;
  otherPort.messageId = QStringLiteral("otherPort");
  QUrl otherPortUrl(url);
  otherPortUrl.setPort(server->port());
  otherPort.bodies.first().remotePath = otherPortUrl.toString();
  ChatMessage lying = real;
  lying.messageId = QStringLiteral("lying");
  lying.bodies.first().fileLength = 10;  // the share's answer is the judge
  ChatMessage declared = real;
  declared.messageId = QStringLiteral("declared");
  declared.bodies.first().fileLength = storeKit->config().maxAttachmentBytes + 1;
  for (const auto& m : {elsewhere, otherPort, lying, declared})
    ASSERT_TRUE(storeKit->store()->put(m));

  // The store's kit uploaded nothing: it learns the share's address from a slot first.
  for (const char* id : {"elsewhere", "otherPort", "declared"})
    storeKit->asyncFetchMessage(QString::fromLatin1(id), false);
  ASSERT_TRUE(waitUntil([&] { return s->attachmentErrors.size() == 3; }));
  EXPECT_EQ(s->attachmentErrors,
            (QList<int>{ErrorCode::AttachmentRefused, ErrorCode::AttachmentRefused,
                        ErrorCode::FileTooLarge}));

  // A kit with a cap below the real file's size stops reading past the cap.
  platform::kits::XmppChatConfig capped = storeKit->config();
  capped.maxAttachmentBytes = 100;
  ASSERT_TRUE(logoffChat(*storeKit));
  auto cappedKit = std::make_unique<platform::kits::XmppChatKit>(capped);
  auto c = std::make_shared<ChatRecorder>();
  cappedKit->addDelegate(c.get());
  ASSERT_EQ(loginChat(*cappedKit, store), QString());
  cappedKit->asyncFetchMessage(QStringLiteral("lying"), false);
  ASSERT_TRUE(waitUntil([&] { return c->attachments.size() == 2; }));
  EXPECT_EQ(c->attachmentErrors.last(), ErrorCode::FileTooLarge);
  EXPECT_TRUE(c->attachments.last().bodies.first().localPath.isEmpty());
}

// The chat screen pages history on a worker queue while the user may log off (a login
// elsewhere, a logout): a read under way keeps the store it began with open to its end,
// and reads begun after the log-off find no store.
TEST_F(XmppChatKitTest, AReadUnderWayOutlivesALogOffAndLaterReadsFindNoStore) {
  userAndStore();
  ASSERT_EQ(sendText(*userKit, store, QStringLiteral("before the log-off")), 0);
  ASSERT_TRUE(waitUntil([&] { return storeKit->unreadMessagesCount() == 1; }));

  // A read on a worker has taken the store when the log-off comes...
  const auto held = storeKit->store();
  ASSERT_NE(held, nullptr);
  ASSERT_TRUE(logoffChat(*storeKit));
  // ...and reads on to its end, on its own thread, afterwards.
  QList<ChatMessage> page;
  std::thread([&] { page = held->messagesBefore(user, 0, 10); }).join();
  ASSERT_EQ(page.size(), 1);
  EXPECT_EQ(page.first().bodies.first().text, QStringLiteral("before the log-off"));

  // Reads begun after the log-off find none, from any thread.
  EXPECT_EQ(storeKit->store(), nullptr);
  QList<ChatMessage> after{textMessage(user, QStringLiteral("not read"))};
  std::thread([&] { after = storeKit->loadMessagesBefore(user, 0, 10); }).join();
  EXPECT_TRUE(after.isEmpty());
  EXPECT_EQ(storeKit->unreadMessagesCount(), 0);

  // The account's next login opens its file again while the old read still holds it.
  ASSERT_EQ(loginChat(*storeKit, store), QString());
  EXPECT_NE(storeKit->store(), held);
  ASSERT_EQ(storeKit->loadMessagesBefore(user, 0, 10).size(), 1);
  EXPECT_EQ(held->messageCount(), 1);
}

TEST_F(XmppChatKitTest, RoomsAreJoinedOnceAndLeft) {
  QString user;
  std::shared_ptr<ChatRecorder> u;
  auto kit = client(QStringLiteral("roomer"), &user, &u);
  auto roomCall = [&](bool join, const QString& room) {
    auto result = std::make_shared<std::optional<int>>();
    auto done = [result](const QString&, const std::optional<ChatError>& e) {
      *result = e ? e->code : 0;
    };
    join ? kit->joinChatroom(room, done) : kit->leaveChatroom(room, done);
    return waitUntil([&] { return result->has_value(); }) ? **result : -1;
  };
  EXPECT_EQ(roomCall(true, QStringLiteral("lobby")), 0);
  EXPECT_EQ(kit->joinedChatrooms(), QStringList{QStringLiteral("lobby")});
  EXPECT_EQ(roomCall(true, QStringLiteral("lobby")), ErrorCode::AlreadyJoined);
  EXPECT_EQ(roomCall(false, QStringLiteral("lobby")), 0);
  EXPECT_TRUE(kit->joinedChatrooms().isEmpty());
  EXPECT_NE(roomCall(false, QStringLiteral("lobby")), 0) << "not in the room any more";
  EXPECT_NE(roomCall(true, QStringLiteral("bad room/name")), 0);
}

}  // namespace
