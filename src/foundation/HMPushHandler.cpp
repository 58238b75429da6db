/*
 * A payload takes one of two paths here. At launch it is parsed and held with the flag raised, to
 * be picked up later; otherwise it is posted at once as a raw map, leaving flag and record
 * untouched.
 */
#include "HMPushHandler.h"

#include "platform/core/AppContext.h"
#include "platform/core/NotificationCenter.h"

HMPushHandler& HMPushHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMPushHandler>();
}

void HMPushHandler::applicationLaunchedByRemoteNotification(const QJsonObject& payload) {
  appLaunchedByNotification_ = true;
  pushModel_ = HMPushModel(payload);
}

void HMPushHandler::handleRemoteNotification_withApplicationState(const QJsonObject& payload,
                                                                  int state) {
  platform::core::NotificationCenter::defaultCenter().post(
      NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE, QVariant::fromValue<qint64>(state),
      payload.toVariantMap());
}
