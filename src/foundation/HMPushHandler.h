#pragma once
// Keeps the last push payload for the main screen and announces payloads that arrive
// while the app runs ("NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE", the application
// state as the object, the payload as the user info). Main thread.

#include <QJsonObject>
#include <optional>

#include "HMPushModel.h"

inline const QString NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE =
    "NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE";

class HMPushHandler {
 public:
  static HMPushHandler& sharedInstance();
  HMPushHandler() = default;

  // A payload waits for the main screen; NO when the handler is made.
  bool appLaunchedByNotification() const { return appLaunchedByNotification_; }
  void setAppLaunchedByNotification(bool v) { appLaunchedByNotification_ = v; }
  // The last payload received, dispatched or not.
  const std::optional<HMPushModel>& pushModel() const { return pushModel_; }
  void setPushModel(const std::optional<HMPushModel>& v) { pushModel_ = v; }

  // Sets the flag and replaces the record by one made from the payload.
  void applicationLaunchedByRemoteNotification(const QJsonObject& payload);
  // Posts the payload for the main screen; `state` 0 active, 1 inactive, 2 background.
  void handleRemoteNotification_withApplicationState(const QJsonObject& payload, int state);

 private:
  bool appLaunchedByNotification_ = false;
  std::optional<HMPushModel> pushModel_;
};
