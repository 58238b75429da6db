#include "ZEVDevOperation.h"

#include <QPointer>

#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"

namespace {

namespace core = platform::core;

ZEVCurState& devOperationState() { return ZEVCurState::sharedManager(); }

}  // namespace

ZEVDevOperation::ZEVDevOperation() : devConnect_(std::make_unique<ZEVDevConnect>()) {
  foregroundObservation_ = core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_WILLENTERFOREGROUND"),
      [this](const core::Notification&) { appWillEnterForeground(); });
  observeTimeout();
}

ZEVDevOperation::~ZEVDevOperation() = default;

void ZEVDevOperation::observeTimeout() {
  timeoutObservation_ = core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_CONNECTTIMEOUT"), [this](const core::Notification&) {
        if (core::isMainThread()) {
          reConnectDev();
          return;
        }
        // The reconnect touches the channel, its timers and the screens: main thread only.
        QPointer<ZEVDevOperation> self(this);
        core::dispatchMain([self] {
          if (self) self->reConnectDev();
        });
      });
}

void ZEVDevOperation::devOperationStart() {
  const bool hotspot = ZEVUnityClass::checkConnectType();
  if (!ZEVUnityClass::isWifiNetworkAvaliable() && !hotspot) {
    core::NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_CANCEL_CONNECT"));
    announceTimer_.startOnce(500, [this] { delayToSendNotification(); });
    return;
  }
  devConnect_->zevConnectWithType(hotspot ? 0 : 1);
}

void ZEVDevOperation::reConnectDev() {
  ZEVUdpSocket::sharedManager().ZEVDisconnectSP();
  devOperationState().setM_isConnected(false);
  devOperationStart();
}

void ZEVDevOperation::appWillEnterForeground() {
  timeoutObservation_.reset();
  observeTimeout();
  if (devOperationState().m_isDeviceView()) return;
  if (core::Preferences::standard().boolForKey(QStringLiteral("USERKEY_FIRST_GUIDE"))) {
    devOperationStart();
  }
}

void ZEVDevOperation::delayToSendNotification() {
  devOperationState().setM_isConnected(devOperationState().m_isConnected());
}
