#pragma once
// The push-notification kit: start with the app key, registration for notification
// types with interactive categories, this device's token and its registration with the
// push service, and delivery of payloads to the app. Nothing leaves the machine: the
// token is made here (or taken from the setting "push.deviceToken", 64 hex digits) and
// payloads come from tests (`deliver`), or, in local runs, from JSON files dropped into
// an inbox folder (`watchInbox`). Main thread.

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class QFileSystemWatcher;

namespace platform::kits {

// Notification types, combined as bits (7: badge, sound and alert).
enum PushNotificationType { PushTypeBadge = 1, PushTypeSound = 2, PushTypeAlert = 4 };

struct PushAction {
  enum class Activation { Foreground, Background };
  QString identifier;
  QString title;
  Activation activationMode = Activation::Foreground;
  bool authenticationRequired = false;
  bool destructive = false;
  bool operator==(const PushAction&) const = default;
};

struct PushCategory {
  enum class Context { Default, Minimal };
  QString identifier;
  QList<PushAction> actions;
  Context context = Context::Default;
  bool operator==(const PushCategory&) const = default;
};

class PushKit {
 public:
  // Application states a payload arrives in.
  enum ApplicationState { Active = 0, Inactive = 1, Background = 2 };
  // The platform's limit on a payload's size.
  static constexpr qsizetype kMaxPayloadBytes = 4096;

  static PushKit& shared();
  PushKit();
  ~PushKit();

  void startWithAppKey_launchPayload(const QString& appKey,
                                     const std::optional<QJsonObject>& launchPayload);
  bool isStarted() const { return started_; }
  QString appKey() const { return appKey_; }

  // Registers for remote notifications; the token handler then receives this device's
  // token on the main queue.
  void registerForRemoteNotificationTypes_categories(int types,
                                                     const QList<PushCategory>& categories = {});
  int registeredTypes() const { return types_; }
  QList<PushCategory> categories() const { return categories_; }
  void setLogEnabled(bool on) { logEnabled_ = on; }
  bool logEnabled() const { return logEnabled_; }

  // The app's side: where the device token and the payloads go.
  void setDeviceTokenHandler(std::function<void(const QByteArray& token)> handler);
  void setPayloadHandler(std::function<void(const QJsonObject& payload, int state)> handler);

  // The kit's token registration (the app hands the token it was given back in).
  void registerDeviceToken(const QByteArray& token);
  QByteArray registeredDeviceToken() const { return registeredToken_; }
  // This device's token, 32 bytes, the same on every run of this app home.
  QByteArray deviceToken() const;
  // The platform's text form of a token: "<" 8-digit hex groups separated by spaces ">".
  static QString tokenDescription(const QByteArray& token);

  // The payload the app was launched with (tests and local runs set it before start).
  void setLaunchPayload(const std::optional<QJsonObject>& payload) { launchPayload_ = payload; }
  std::optional<QJsonObject> launchPayload() const { return launchPayload_; }

  // Hands a payload to the app on the main thread; kept until a payload handler exists.
  void deliver(const QJsonObject& payload, int applicationState);
  // The same for payload bytes; false (nothing delivered) unless they are a JSON object
  // of at most kMaxPayloadBytes.
  bool deliverData(const QByteArray& json, int applicationState);
  // Local runs: every "*.json" file in `folder` (now and later) is delivered in name
  // order and removed; "*.inactive.json" arrives as state 1, "*.background.json" as 2,
  // any other as 0. Answers false when the folder cannot be made or watched.
  bool watchInbox(const QString& folder);
  // "tmp/push-inbox" under the app home.
  static QString defaultInbox();

 private:
  void drainInbox();
  bool started_ = false;
  bool logEnabled_ = false;
  QString appKey_;
  int types_ = 0;
  QList<PushCategory> categories_;
  QByteArray registeredToken_;
  std::optional<QJsonObject> launchPayload_;
  std::function<void(const QByteArray&)> tokenHandler_;
  std::function<void(const QJsonObject&, int)> payloadHandler_;
  QList<QPair<QJsonObject, int>> pending_;
  QString inbox_;
  std::unique_ptr<QFileSystemWatcher> watcher_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace platform::kits
