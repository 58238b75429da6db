/*
 * Supplies the chat kit's behaviour without a server: the base class answers sending, fetching and
 * room calls with a "not logged in" error, and the recording kit notes lifecycle, login and sound
 * calls. Completions are posted to the main queue rather than called directly. The recording kit
 * inherits the base answers, so sending fails even after a successful login. Events played in
 * through it reach the delegates by way of a weakly held list.
 */
#include "platform/kits/ChatKit.h"

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/kits/KitSlot.h"

namespace platform::kits {

namespace {
void logWould(const QString& what) {
  core::Log::info(QStringLiteral("chat"), QStringLiteral("would %1").arg(what));
}
}  // namespace

ChatKit& ChatKit::shared() { return kitInForce<ChatKit, RecordingChatKit>(); }
ChatKit* ChatKit::ifInForce() { return kitIfInForce<ChatKit>(); }

void ChatKit::install(std::unique_ptr<ChatKit> kit) { installKit(std::move(kit)); }

ChatKit::~ChatKit() = default;

// A linear search over conversations(), returning a copy. With the base class's empty list it
// finds nothing; a kit that overrides conversations() gets a working lookup without overriding
// this.
std::optional<ChatConversation> ChatKit::conversationForChatter(const QString& chatter) {
  for (const auto& c : conversations()) {
    if (c.chatter == chatter) return c;
  }
  return std::nullopt;
}

// Nothing is sent: the returned copy is already marked failed, and the completion later gets that
// same copy with the error. The progress callback is never called.
ChatMessage ChatKit::asyncSendMessage(const ChatMessage& message, SendProgress,
                                      SendCompletion completion) {
  ChatMessage sent = message;
  sent.isSender = true;
  sent.deliveryState = ChatDeliveryState::Failed;
  sent.errorCode = ChatErrorCode::NotLoggedIn;
  logWould(QStringLiteral("send a message to %1").arg(message.conversationChatter));
  if (completion) {
    core::mainQueue()->async([sent, completion = std::move(completion)] {
      completion(sent, ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("no chat server")});
    });
  }
  return sent;
}

// The completion gets a blank message carrying only the id, since no message is looked up here.
// Without a completion the call does nothing.
void ChatKit::asyncResendMessage(const QString& messageId, SendProgress,
                                 SendCompletion completion) {
  if (!completion) return;
  ChatMessage none;
  none.messageId = messageId;
  core::mainQueue()->async([none, completion = std::move(completion)] {
    completion(none, ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("no chat server")});
  });
}

void ChatKit::asyncFetchMessage(const QString& messageId, bool) {
  logWould(QStringLiteral("download the attachment of %1").arg(messageId));
}

// Goes through the virtual two-argument overload first, so a subclass's override of that one runs
// here too; the completion then reports failure whatever it did.
void ChatKit::asyncFetchMessage(const QString& messageId, bool thumbnail,
                                FetchCompletion completion) {
  asyncFetchMessage(messageId, thumbnail);
  if (!completion) return;
  ChatMessage none;
  none.messageId = messageId;
  core::mainQueue()->async([none, completion = std::move(completion)] {
    completion(none, ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("no chat server")});
  });
}

void ChatKit::joinChatroom(const QString& room, RoomCompletion completion) {
  if (!completion) return;
  core::mainQueue()->async([room, completion = std::move(completion)] {
    completion(room, ChatError{ChatErrorCode::NotLoggedIn, QStringLiteral("no chat server")});
  });
}

// Shares the failure path of joining. The call is virtual, so a subclass that gives joinChatroom
// real work needs its own leaveChatroom as well, or leaving would run its join.
void ChatKit::leaveChatroom(const QString& room, RoomCompletion completion) {
  joinChatroom(room, std::move(completion));
}

void ChatDelegateList::add(ChatManagerDelegate* delegate) {
  if (!delegate) return;
  for (const auto& d : delegates_) {
    if (d->get() == delegate) return;
  }
  auto weak = std::make_shared<core::WeakDelegate<ChatManagerDelegate>>();
  weak->set(delegate);
  // A delegate that cannot be held weakly leaves the holder unset and is not added.
  if (weak->isSet()) delegates_.push_back(std::move(weak));
}

// Also sweeps out entries whose delegate has died; nothing else in the list drops them.
void ChatDelegateList::remove(ChatManagerDelegate* delegate) {
  std::erase_if(delegates_,
                [delegate](const auto& d) { return !d->isSet() || d->get() == delegate; });
}

// Dead entries may linger until the next removal, so only live ones are counted.
int ChatDelegateList::count() const {
  int n = 0;
  for (const auto& d : delegates_) n += d->isSet();
  return n;
}

void ChatDelegateList::forEach(const std::function<void(ChatManagerDelegate&)>& fn) {
  // Copies the holders, not the delegates, so a callback may change the list without upsetting
  // this loop. One added meanwhile is first told in the next round.
  const auto targets = delegates_;  // a snapshot
  for (const auto& d : targets) d->with(fn);
}

void RecordingChatKit::registerSDKWithAppKey_apnsCertName_otherConfig(const QString& key,
                                                                      const QString& certName,
                                                                      const QVariantMap& options) {
  appKey = key;
  apnsCertName = certName;
  config = options;
  calls << QStringLiteral("register");
  logWould(QStringLiteral("register the chat app %1").arg(key));
}

void RecordingChatKit::application_didFinishLaunchingWithOptions(const QVariantMap&) {
  calls << QStringLiteral("launch");
}

void RecordingChatKit::applicationDidEnterBackground() { calls << QStringLiteral("background"); }

void RecordingChatKit::applicationWillEnterForeground() { calls << QStringLiteral("foreground"); }

void RecordingChatKit::applicationWillTerminate() { calls << QStringLiteral("terminate"); }

void RecordingChatKit::application_didRegisterForRemoteNotificationsWithDeviceToken(
    const QByteArray& token) {
  deviceToken = token;
  calls << QStringLiteral("token");
  logWould(QStringLiteral("bind the push token to the chat account"));
}

void RecordingChatKit::asyncLoginWithUsername_password(const QString& username,
                                                       const QString& password,
                                                       LoginCompletion completion) {
  calls << QStringLiteral("login:%1").arg(username);
  logWould(QStringLiteral("log in to the chat service as %1").arg(username));
  const bool ok = !username.isEmpty() && !password.isEmpty();
  // Lets the queued block notice that the kit was destroyed; it then touches no member and drops
  // the completion.
  std::weak_ptr<int> alive = alive_;
  // Set before the outcome is known, so the queued block can tell whether its login is still the
  // current one. If "a" and then "b" log in before the queue runs, the block for "a" finds "b"
  // here and leaves the state alone, yet still reports success to its own caller.
  account_ = username;
  core::mainQueue()->async([this, alive, ok, username, completion = std::move(completion)] {
    if (alive.expired()) return;
    if (ok && account_ == username) loggedIn_ = true;
    if (!ok && account_ == username) account_.clear();
    if (!completion) return;
    if (ok) {
      completion({{QStringLiteral("username"), username}}, std::nullopt);
    } else {
      completion({}, QStringLiteral("invalid user name or password"));
    }
  });
}

void RecordingChatKit::asyncLogoffWithUnbindDeviceToken(bool unbind, LogoffCompletion completion) {
  // The unbind flag has no effect beyond this record, as "logoff:1" or "logoff:0".
  calls << QStringLiteral("logoff:%1").arg(unbind ? 1 : 0);
  logWould(QStringLiteral("log out of the chat service"));
  // Logged off at once: a login that completes later for this account does not sign in.
  loggedIn_ = false;
  account_.clear();
  std::weak_ptr<int> alive = alive_;
  core::mainQueue()->async([alive, completion = std::move(completion)] {
    if (alive.expired()) return;
    if (completion) completion(std::nullopt);
  });
}

void RecordingChatKit::setApnsNickname(const QString& nickname) {
  apnsNickname = nickname;
  calls << QStringLiteral("nickname:%1").arg(nickname);
}

void RecordingChatKit::addDelegate(ChatManagerDelegate* delegate) { delegates_.add(delegate); }

void RecordingChatKit::removeDelegate(ChatManagerDelegate* delegate) {
  delegates_.remove(delegate);
}

void RecordingChatKit::playNewMessageSound() { calls << QStringLiteral("sound"); }

void RecordingChatKit::playVibration() { calls << QStringLiteral("vibration"); }

// The message is passed on but not stored, so conversations() stays empty afterwards.
void RecordingChatKit::receive(const ChatMessage& message) {
  delegates_.forEach([&](ChatManagerDelegate& d) { d.didReceiveMessage(message); });
}

// Carries no number: a delegate that asks this kit for unreadMessagesCount() gets the base class's
// 0.
void RecordingChatKit::changeUnreadCount() {
  delegates_.forEach([](ChatManagerDelegate& d) { d.didUnreadMessagesCountChanged(); });
}

int RecordingChatKit::delegateCount() const { return delegates_.count(); }

}  // namespace platform::kits
