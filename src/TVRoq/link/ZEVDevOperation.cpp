#include "ZEVDevOperation.h"

#include <QPointer>
#include <algorithm>

#include "HMRoqSearchDB.h"
#include "ZEVCurState.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace {

namespace core = platform::core;

ZEVCurState& devOperationState() { return ZEVCurState::sharedManager(); }

qint64 retrySetting(const char* key, qint64 fallback) {
  return std::max<qint64>(core::Settings::shared().integer(
                              QStringLiteral("tv.reconnect.") + QLatin1String(key), fallback),
                          1000);
}

}  // namespace

ZEVDevOperation& ZEVDevOperation::sharedManager() {
  return core::AppContext::current().service<ZEVDevOperation>();
}

ZEVDevOperation::ZEVDevOperation(core::AppContext& context) : ZEVDevOperation() {
  context.service<ZEVCurState>();
  context.service<ZEVUdpSocket>();
}

ZEVDevOperation::ZEVDevOperation()
    : devConnect_(std::make_unique<ZEVDevConnect>()),
      retrySearch_(std::make_unique<ZEVDevSearch>()) {
  retrySearch_->setSearchDelegate(this);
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

bool ZEVDevOperation::networkUsable() {
  return ZEVUnityClass::isWifiNetworkAvaliable() || ZEVUnityClass::checkConnectType();
}

void ZEVDevOperation::devOperationStart() {
  const bool hotspot = ZEVUnityClass::checkConnectType();
  if (!networkUsable()) {
    core::NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_CANCEL_CONNECT"));
    announceTimer_.startOnce(500, [this] { delayToSendNotification(); });
    return;
  }
  devConnect_->zevConnectWithType(hotspot ? 0 : 1);
}

void ZEVDevOperation::reConnectDev() {
  ZEVCurState& state = devOperationState();
  // The channel ends a link that timed out and says so itself; a time-out announced while
  // the link still stands ends it here. The state is set once either way.
  if (state.m_isConnected()) {
    ZEVUdpSocket::sharedManager().ZEVDisconnectSP();
    state.setM_isConnected(false);
  }
  reconnecting_ = true;
  retryDelayMs_ = retrySetting("retryMs", kDefaultRetryMs);
  devOperationStart();
  scheduleRetry();
}

void ZEVDevOperation::scheduleRetry() {
  QPointer<ZEVDevOperation> self(this);
  retryTimer_.startOnce(retryDelayMs_, [self] {
    if (self) self->retryReconnect();
  });
  retryDelayMs_ = std::min(retryDelayMs_ * 2, retrySetting("maxRetryMs", kDefaultMaxRetryMs));
}

void ZEVDevOperation::stopRetrying() {
  reconnecting_ = false;
  retryTimer_.stop();
}

void ZEVDevOperation::retryReconnect() {
  if (!reconnecting_) return;
  ZEVCurState& state = devOperationState();
  // Connected again (by this driver or the search screen), or the user chose no TV.
  if (state.m_isConnected() || state.m_isNotAutoConnect()) {
    stopRetrying();
    return;
  }
  scheduleRetry();
  // Another search or connect runs (the search screen's, or the last try's): it is left
  // alone, and it connects the remembered TV itself when it answers.
  if (state.m_isOperSearch() || state.m_isOperConnect() || !networkUsable()) return;
  if (ZEVUnityClass::checkConnectType()) {
    devConnect_->zevConnectWithType(0);
    return;
  }
  retryRemembered_ = HMRoqSearchDB::sharedInstance().db_getDeviceInfo();
  if (!retryRemembered_) {
    stopRetrying();
    return;
  }
  core::Log::info(QStringLiteral("tv-connect"),
                  QStringLiteral("looking for %1 at %2 again")
                      .arg(retryRemembered_->m_spName(), retryRemembered_->m_spIp()));
  retrySearch_->setRememberedDevice(retryRemembered_);
  retrySearch_->zevStartSearchDev();
}

void ZEVDevOperation::zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) {
  ZEVCurState& state = devOperationState();
  if (!device || !retryRemembered_ || state.m_isConnected() || state.m_isOperConnect()) return;
  // The remembered TV is the device at its address under its name.
  if (device->m_spName() != retryRemembered_->m_spName() ||
      device->m_spIp() != retryRemembered_->m_spIp()) {
    return;
  }
  state.setM_isNewDEService(retryRemembered_->m_isNewDEService());
  devConnect_->zevConnectDev(device);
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
