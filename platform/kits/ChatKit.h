#pragma once
// The instant-messaging kit (the store chat): registered at start-up, told of the
// application's lifecycle and push token, and its chat manager (login, logout, the push
// nickname, delegates that hear new messages and unread-count changes, the new-message
// sound and vibration). The implementation in force records what it is told and logs
// what it would have sent; nothing leaves the machine. Main thread.

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/WeakDelegate.h"

namespace platform::kits {

// One body of a chat message.
struct ChatMessageBody {
  enum Type { Text = 1, Image = 2, Video = 3, Location = 4, Voice = 5, File = 6, Command = 7 };
  int type = Text;
  QString text;         // the text of a text body, the action of a command body
  QString displayName;  // a file's or picture's name as shown
  QString localPath;    // the attachment on this device, once there
  QString remotePath;   // the attachment's address on the server's file share
  QString thumbnailLocalPath;
  QString thumbnailRemotePath;
  qint64 fileLength = 0;
  int duration = 0;  // seconds of a voice or video body
  int width = 0;     // pixels of a picture
  int height = 0;
  double latitude = 0;  // a location body
  double longitude = 0;
  QString address;
  QVariantMap ext;  // a command body's arguments
};

// How far an outgoing message got.
enum class ChatDeliveryState { Pending = 0, Delivering = 1, Delivered = 2, Failed = 3 };
// How far an attachment's download got.
enum class ChatAttachmentState { None = 0, Downloading = 1, Downloaded = 2, Failed = 3 };

// Error codes the kit reports.
namespace ChatErrorCode {
inline constexpr int General = 1;
inline constexpr int NotLoggedIn = 1002;
inline constexpr int ServerNotReachable = 1003;
inline constexpr int AuthenticationFailed = 1005;
inline constexpr int FileTooLarge = 1010;
inline constexpr int AttachmentRefused = 1011;
inline constexpr int MessageRejected = 1015;  // the server's policy refused the message
inline constexpr int AlreadyJoined = 1044;
}  // namespace ChatErrorCode

struct ChatError {
  int code = ChatErrorCode::General;
  QString description;
};

struct ChatMessage {
  int messageType = 0;          // 0 single chat, 1 group chat, 2 chat room
  QString conversationChatter;  // the conversation partner
  QList<ChatMessageBody> bodies;
  QString messageId;
  QString from;  // account names (the part before "@"), or room names
  QString to;
  QString groupSenderName;   // the sender inside a room
  qint64 timestamp = 0;      // ms since 1970, the sender's time
  bool isSender = false;     // this account sent it
  bool isRead = false;       // shown to this account (incoming) / read by the partner (outgoing)
  bool isReadAcked = false;  // the read receipt went out (incoming) or came in (outgoing)
  bool isDeliveredAcked = false;  // the partner's client received it (outgoing)
  bool isOfflineMessage = false;
  ChatDeliveryState deliveryState = ChatDeliveryState::Pending;
  ChatAttachmentState attachmentState = ChatAttachmentState::None;
  ChatAttachmentState thumbnailState = ChatAttachmentState::None;
  int errorCode = 0;  // why a failed message failed
  QVariantMap ext;
};

// A conversation: one partner, its unread count and latest message.
struct ChatConversation {
  QString chatter;
  int conversationType = 0;  // as ChatMessage::messageType
  int unreadMessagesCount = 0;
  std::optional<ChatMessage> latestMessage;
};

// What the chat manager tells its delegates (every call optional). All calls come on the
// main thread.
class ChatManagerDelegate {
 public:
  virtual ~ChatManagerDelegate() = default;
  virtual void didReceiveMessage(const ChatMessage& message) { Q_UNUSED(message); }
  virtual void didUnreadMessagesCountChanged() {}
  virtual void didUpdateConversationList() {}
  virtual void didFinishedReceiveOfflineMessages() {}
  virtual void didReceiveCmdMessage(const ChatMessage& message) { Q_UNUSED(message); }
  // The delayed messages a login brought, in one batch, before the call above.
  virtual void didReceiveOfflineMessages(const QList<ChatMessage>& messages) { Q_UNUSED(messages); }
  // An outgoing message reached the server (no error) or failed.
  virtual void didSendMessage(const ChatMessage& message, const std::optional<ChatError>& error) {
    Q_UNUSED(message);
    Q_UNUSED(error);
  }
  // Upload progress of an outgoing attachment, 0 to 1.
  virtual void didUpdateSendProgress(const ChatMessage& message, double progress) {
    Q_UNUSED(message);
    Q_UNUSED(progress);
  }
  // The partner read an outgoing message / received it.
  virtual void didReceiveHasReadResponse(const ChatMessage& message) { Q_UNUSED(message); }
  virtual void didReceiveHasDeliveredResponse(const ChatMessage& message) { Q_UNUSED(message); }
  // An attachment or thumbnail download started, ended or failed.
  virtual void didMessageAttachmentsStatusChanged(const ChatMessage& message,
                                                  const std::optional<ChatError>& error) {
    Q_UNUSED(message);
    Q_UNUSED(error);
  }
  // The session ended from the server: the account logged in elsewhere, or was removed.
  virtual void didLoginFromOtherDevice() {}
  virtual void didRemovedFromServer() {}
  virtual void didConnectionStateChanged(bool connected) { Q_UNUSED(connected); }
};

// The delegates of a chat manager, held weakly (a QObject or a shared_ptr, the one
// delegate rule); adding one twice keeps one.
class ChatDelegateList {
 public:
  void add(ChatManagerDelegate* delegate);
  void remove(ChatManagerDelegate* delegate);
  int count() const;
  // Tells every delegate; a delegate may add or remove delegates while it is told.
  void forEach(const std::function<void(ChatManagerDelegate&)>& fn);

 private:
  std::vector<std::shared_ptr<core::WeakDelegate<ChatManagerDelegate>>> delegates_;
};

class ChatKit {
 public:
  // The kit in force (a RecordingChatKit unless another was installed).
  static ChatKit& shared();
  // The kit in force if one has been made, else null (never makes one).
  static ChatKit* ifInForce();
  static void install(std::unique_ptr<ChatKit> kit);
  virtual ~ChatKit();

  // Registration: application key, push certificate name, options ("enableConsoleLog").
  virtual void registerSDKWithAppKey_apnsCertName_otherConfig(const QString& appKey,
                                                              const QString& apnsCertName,
                                                              const QVariantMap& config) = 0;
  virtual void application_didFinishLaunchingWithOptions(const QVariantMap& launchOptions) = 0;
  virtual void applicationDidEnterBackground() = 0;
  virtual void applicationWillEnterForeground() = 0;
  virtual void applicationWillTerminate() = 0;
  // The push token hook.
  virtual void application_didRegisterForRemoteNotificationsWithDeviceToken(
      const QByteArray& token) = 0;

  // The chat manager. Logged in as this account: signed in as it (its session stands, or
  // the kit logs it in again by itself), not as another, and not while its log-off runs.
  // There is no question of being logged in as anyone: whoever asks names the account.
  virtual bool isLoggedInAs(const QString& account) const = 0;
  // The account the kit is signed in as or logging in as; empty once it logged off.
  virtual QString account() const = 0;
  // The completion comes on the main queue with the login information, or an error text.
  using LoginCompletion =
      std::function<void(const QVariantMap& loginInfo, const std::optional<QString>& error)>;
  virtual void asyncLoginWithUsername_password(const QString& username, const QString& password,
                                               LoginCompletion completion) = 0;
  using LogoffCompletion = std::function<void(const std::optional<QString>& error)>;
  // Ends the account's session whatever the kit's state (online, logging in, waiting to
  // log in again): the kit forgets the password, logs in again no more and closes the
  // account's store at once; the completion comes once the connection closed. A login
  // asked for meanwhile starts once the connection closed.
  virtual void asyncLogoffWithUnbindDeviceToken(bool unbind, LogoffCompletion completion) = 0;
  virtual void setApnsNickname(const QString& nickname) = 0;
  // Delegates are held weakly (a QObject or a shared_ptr, the one delegate rule); adding
  // one twice keeps one.
  virtual void addDelegate(ChatManagerDelegate* delegate) = 0;
  virtual void removeDelegate(ChatManagerDelegate* delegate) = 0;
  virtual void playNewMessageSound() = 0;
  virtual void playVibration() = 0;

  // Conversations and messages (the per-account store; empty while nobody is logged in).
  // The queries (conversations, loadMessagesBefore, latestMessage, messageWithId,
  // unreadMessagesCount) may be made from any thread (screens page history on a worker
  // queue), a log-off included: one under way then answers from the store it began with.
  // Conversations by partner, latest activity first, with unread counts.
  virtual QList<ChatConversation> conversations() { return {}; }
  virtual std::optional<ChatConversation> conversationForChatter(const QString& chatter);
  // Up to `count` messages of a conversation older than `beforeMs` (all when 0), oldest first.
  virtual QList<ChatMessage> loadMessagesBefore(const QString& chatter, qint64 beforeMs,
                                                int count) {
    Q_UNUSED(chatter);
    Q_UNUSED(beforeMs);
    Q_UNUSED(count);
    return {};
  }
  virtual std::optional<ChatMessage> latestMessage(const QString& chatter) {
    Q_UNUSED(chatter);
    return std::nullopt;
  }
  virtual std::optional<ChatMessage> messageWithId(const QString& messageId) {
    Q_UNUSED(messageId);
    return std::nullopt;
  }
  virtual bool removeMessage(const QString& chatter, const QString& messageId) {
    Q_UNUSED(chatter);
    Q_UNUSED(messageId);
    return false;
  }
  virtual bool removeConversation(const QString& chatter, bool deleteMessages) {
    Q_UNUSED(chatter);
    Q_UNUSED(deleteMessages);
    return false;
  }
  virtual void markAllMessagesAsRead(const QString& chatter) { Q_UNUSED(chatter); }
  // Marks one incoming message read; false when it was read already or is not there.
  virtual bool markMessageAsRead(const QString& chatter, const QString& messageId) {
    Q_UNUSED(chatter);
    Q_UNUSED(messageId);
    return false;
  }
  virtual int unreadMessagesCount() { return 0; }
  // The folder under which the kit keeps its stores and attachments (downloads, and the
  // files of outgoing messages that screens write for it); empty when it keeps none.
  virtual QString attachmentDirectory() const { return {}; }
  // Tells the partner that an incoming message was read (a chat marker).
  virtual void sendReadAckForMessage(const ChatMessage& message) { Q_UNUSED(message); }

  // Sending: the message gets an id, a time and its sender; the completion comes once the
  // server took it or refused it (error 1015 for a refused word).
  using SendCompletion =
      std::function<void(const ChatMessage& message, const std::optional<ChatError>& error)>;
  using SendProgress = std::function<void(double progress)>;
  virtual ChatMessage asyncSendMessage(const ChatMessage& message, SendProgress progress,
                                       SendCompletion completion);
  // Sends a failed message again under its id.
  virtual void asyncResendMessage(const QString& messageId, SendProgress progress,
                                  SendCompletion completion);
  // Downloads a message's attachment (or its thumbnail); the status comes to the delegates.
  virtual void asyncFetchMessage(const QString& messageId, bool thumbnail);
  // The same, and `completion` on the main thread with the message as it is afterwards
  // and the error (none when the file is there). Two asks for one file share one download.
  using FetchCompletion =
      std::function<void(const ChatMessage& message, const std::optional<ChatError>& error)>;
  virtual void asyncFetchMessage(const QString& messageId, bool thumbnail,
                                 FetchCompletion completion);

  // Chat rooms.
  using RoomCompletion =
      std::function<void(const QString& room, const std::optional<ChatError>& error)>;
  virtual void joinChatroom(const QString& room, RoomCompletion completion);
  virtual void leaveChatroom(const QString& room, RoomCompletion completion);
};

class RecordingChatKit : public ChatKit {
 public:
  void registerSDKWithAppKey_apnsCertName_otherConfig(const QString& appKey,
                                                      const QString& apnsCertName,
                                                      const QVariantMap& config) override;
  void application_didFinishLaunchingWithOptions(const QVariantMap& launchOptions) override;
  void applicationDidEnterBackground() override;
  void applicationWillEnterForeground() override;
  void applicationWillTerminate() override;
  void application_didRegisterForRemoteNotificationsWithDeviceToken(
      const QByteArray& token) override;
  bool isLoggedInAs(const QString& account) const override {
    return loggedIn_ && !account.isEmpty() && account == account_;
  }
  QString account() const override { return account_; }
  // Accepts any account with a name and a password.
  void asyncLoginWithUsername_password(const QString& username, const QString& password,
                                       LoginCompletion completion) override;
  void asyncLogoffWithUnbindDeviceToken(bool unbind, LogoffCompletion completion) override;
  void setApnsNickname(const QString& nickname) override;
  void addDelegate(ChatManagerDelegate* delegate) override;
  void removeDelegate(ChatManagerDelegate* delegate) override;
  void playNewMessageSound() override;
  void playVibration() override;

  // Plays the chat server's side: a new message, or a changed unread count, told to
  // every delegate.
  void receive(const ChatMessage& message);
  void changeUnreadCount();
  int delegateCount() const;

  // What the app did, in order: "register", "launch", "background", "foreground",
  // "terminate", "token", "login:<user>", "logoff:<unbind>", "nickname:<name>",
  // "sound", "vibration".
  QStringList calls;
  QString appKey;
  QString apnsCertName;
  QVariantMap config;
  QByteArray deviceToken;
  QString apnsNickname;

 private:
  bool loggedIn_ = false;
  QString account_;
  ChatDelegateList delegates_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::kits
