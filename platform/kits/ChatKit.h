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
  QString text;  // the text of a text body
};

struct ChatMessage {
  int messageType = 0;           // 0 single chat, 1 group chat, 2 chat room
  QString conversationChatter;   // the conversation partner
  QList<ChatMessageBody> bodies;
};

// What the chat manager tells its delegates (every call optional).
class ChatManagerDelegate {
 public:
  virtual ~ChatManagerDelegate() = default;
  virtual void didReceiveMessage(const ChatMessage& message) { Q_UNUSED(message); }
  virtual void didUnreadMessagesCountChanged() {}
  virtual void didUpdateConversationList() {}
  virtual void didFinishedReceiveOfflineMessages() {}
  virtual void didReceiveCmdMessage(const ChatMessage& message) { Q_UNUSED(message); }
};

class ChatKit {
 public:
  // The kit in force (a RecordingChatKit unless another was installed).
  static ChatKit& shared();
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

  // The chat manager.
  virtual bool isLoggedIn() const = 0;
  // The completion comes on the main queue with the login information, or an error text.
  using LoginCompletion =
      std::function<void(const QVariantMap& loginInfo, const std::optional<QString>& error)>;
  virtual void asyncLoginWithUsername_password(const QString& username, const QString& password,
                                               LoginCompletion completion) = 0;
  using LogoffCompletion = std::function<void(const std::optional<QString>& error)>;
  virtual void asyncLogoffWithUnbindDeviceToken(bool unbind, LogoffCompletion completion) = 0;
  virtual void setApnsNickname(const QString& nickname) = 0;
  // Delegates are held weakly (a QObject or a shared_ptr, the one delegate rule); adding
  // one twice keeps one.
  virtual void addDelegate(ChatManagerDelegate* delegate) = 0;
  virtual void removeDelegate(ChatManagerDelegate* delegate) = 0;
  virtual void playNewMessageSound() = 0;
  virtual void playVibration() = 0;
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
  bool isLoggedIn() const override { return loggedIn_; }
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
  template <typename F>
  void forEachDelegate(F&& fn);
  bool loggedIn_ = false;
  std::vector<std::shared_ptr<core::WeakDelegate<ChatManagerDelegate>>> delegates_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::kits
