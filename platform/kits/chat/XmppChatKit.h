#pragma once
// The chat kit on XMPP (libstrophe), on the main loop: the client's socket sits under
// socket notifiers and the library runs one turn whenever it is ready; its timed work
// runs on the platform clock. One fixed resource per account, so a second login ends the
// first ("conflict" → didLoginFromOtherDevice); a removed account ends with
// "not-authorized" (→ didRemovedFromServer). Messages, conversations and unread counts
// live in a per-account SQLite store (ChatStore). An outgoing message counts as sent
// once the server answered a ping that followed it; an error reply for it fails it
// ("policy-violation" → error 1015). The delayed messages a login brings arrive as one
// batch; every message is stored as it comes, before its receipt goes out. After an
// unexpected end the kit logs in again by itself, after 1 s, 2 s, 4 s … at most 60 s
// (platform clock), and at once when the network comes back. A log-off ends the account's
// session in every state (online, in its first handshake, waiting to log in again or in
// that login's handshake): the password is forgotten, no login again follows, the
// account's store is let go at once (conversations read empty; a read under way on another
// thread ends on the store it began with, which closes after it), everything of the
// account still waiting fails at once (messages, its login, downloads), and a login asked
// for while the connection still closes starts once it has. What waits on a connection
// (steps waiting for the server's services, IQ answers, rooms, uploads) fails when its
// work ends (a close or a log-off) and never runs on a later connection. The library
// never reads the server's bytes itself: a ChatRelay in between secures the stream and
// passes on only what its guard lets through (bounded depth, size, attributes and
// elements, UTF-8, no document type declaration; a stanza over a limit is dropped alone).
// Each message is read once, from the library's tree, its sender checked first. Streams
// are TLS with certificate checks; a plain stream is allowed to a loopback address only.
// Main thread, but for the store's queries (conversations, loadMessagesBefore,
// latestMessage, messageWithId, unreadMessagesCount), which any thread may make.

#include <QObject>
#include <QString>
#include <memory>

#include "platform/kits/ChatKit.h"
#include "platform/kits/chat/ChatStreamGuard.h"

namespace platform::kits {

class ChatStore;

struct XmppChatConfig {
  QString host;      // the server to connect to (chat.host)
  int port = 5222;   // chat.port
  QString domain;    // the accounts' domain (chat.domain)
  QString storeDir;  // folder of the per-account stores
  QString resource = QStringLiteral("app");
  QString caFile;  // extra trusted certificates (PEM), optional
  // A loopback server is spoken to in plain (local runs); false secures that stream too.
  bool plainOnLoopback = true;
  qint64 maxAttachmentBytes = 10 * 1024 * 1024;
  // The newest messages kept per conversation (chat.maxMessagesPerConversation).
  int maxMessagesPerConversation = 1000;
  int pumpIntervalMs = 1000;  // the library's timed work
  // What the server's stream may hold (chat.maxAttributesPerElement,
  // chat.maxChildrenPerStanza, chat.maxAttributeValueBytes; depth and stanza size fixed):
  // a stanza past them is dropped (before the session stands, the connection ends).
  ChatStreamGuard::Limits streamLimits;
};

class XmppChatKit final : public QObject, public ChatKit {
  Q_OBJECT
 public:
  explicit XmppChatKit(XmppChatConfig config);
  ~XmppChatKit() override;

  void registerSDKWithAppKey_apnsCertName_otherConfig(const QString& appKey,
                                                      const QString& apnsCertName,
                                                      const QVariantMap& config) override;
  void application_didFinishLaunchingWithOptions(const QVariantMap& launchOptions) override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
  void application_didRegisterForRemoteNotificationsWithDeviceToken(
      const QByteArray& token) override;
  // Logged in as this account: connected, or logging in again by itself after the
  // connection ended unexpectedly (and not while its log-off runs).
  bool isLoggedInAs(const QString& account) const override;
  // The session stands now.
  bool isConnected() const;
  void asyncLoginWithUsername_password(const QString& username, const QString& password,
                                       LoginCompletion completion) override;
  void asyncLogoffWithUnbindDeviceToken(bool unbind, LogoffCompletion completion) override;
  void setApnsNickname(const QString& nickname) override;
  void addDelegate(ChatManagerDelegate* delegate) override;
  void removeDelegate(ChatManagerDelegate* delegate) override;
  void playNewMessageSound() override;
  void playVibration() override;

  QList<ChatConversation> conversations() override;
  QList<ChatMessage> loadMessagesBefore(const QString& chatter, qint64 beforeMs,
                                        int count) override;
  std::optional<ChatMessage> latestMessage(const QString& chatter) override;
  std::optional<ChatMessage> messageWithId(const QString& messageId) override;
  bool removeMessage(const QString& chatter, const QString& messageId) override;
  bool removeConversation(const QString& chatter, bool deleteMessages) override;
  void markAllMessagesAsRead(const QString& chatter) override;
  int unreadMessagesCount() override;
  QString attachmentDirectory() const override;
  void sendReadAckForMessage(const ChatMessage& message) override;
  ChatMessage asyncSendMessage(const ChatMessage& message, SendProgress progress,
                               SendCompletion completion) override;
  void asyncResendMessage(const QString& messageId, SendProgress progress,
                          SendCompletion completion) override;

  void asyncFetchMessage(const QString& messageId, bool thumbnail) override;
  void asyncFetchMessage(const QString& messageId, bool thumbnail,
                         FetchCompletion completion) override;
  bool markMessageAsRead(const QString& chatter, const QString& messageId) override;
  void joinChatroom(const QString& room, RoomCompletion completion) override;
  void leaveChatroom(const QString& room, RoomCompletion completion) override;
  QStringList joinedChatrooms() const;

  // The logged-in account's store (nullptr before the first login and once logged off).
  // Safe from any thread; a holder keeps the store open past a log-off until it lets go.
  std::shared_ptr<ChatStore> store() const;
  // The account signed in or logging in; empty once logged off.
  QString account() const override;
  const XmppChatConfig& config() const;
  // Why the last connection or login ended (none while it stands).
  std::optional<ChatError> lastError() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> d;
};

}  // namespace platform::kits
