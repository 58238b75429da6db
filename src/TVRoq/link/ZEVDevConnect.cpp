#include "ZEVDevConnect.h"

#include "HMRoqSearchDB.h"
#include "ZEVCurState.h"
#include "ZEVDevAboutInfo.h"
#include "ZEVUdpSocket.h"
#include "ZEVUnityClass.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace {

namespace core = platform::core;

constexpr qint64 kAttemptMs = 5000;
const QString kCancelConnect = QStringLiteral("NOTIFICATION_CANCEL_CONNECT");

ZEVCurState& devConnectState() { return ZEVCurState::sharedManager(); }

void devConnectLog(const QString& message) {
  core::Log::info(QStringLiteral("tv-connect"), message);
}

// The dongle's own address on its hotspot.
QString hotspotAddress() {
  return core::Settings::shared().string(QStringLiteral("tv.hotspotAddress"),
                                         QStringLiteral("192.168.49.1"));
}

}  // namespace

ZEVDevConnect::ZEVDevConnect()
    : devSearch_(std::make_unique<ZEVDevSearch>()),
      devAboutInfo_(std::make_unique<ZEVDevAboutInfo>()) {}

ZEVDevConnect::~ZEVDevConnect() = default;

// ---- unattended connect ---------------------------------------------------------------

void ZEVDevConnect::zevConnectWithType(int type) {
  hisModel_ = HMRoqSearchDB::sharedInstance().db_getDeviceInfo();
  rememberedFound_ = false;
  if (type == 1) {
    if (hisModel_) {
      devConnectLog(QStringLiteral("remembered device %1 at %2")
                        .arg(hisModel_->m_spName(), hisModel_->m_spIp()));
      devSearch_->setSearchDelegate(this);
    }
    devSearch_->setRememberedDevice(hisModel_);
    devSearch_->zevStartSearchDev();
  } else if (type == 0) {
    const QString ssid = ZEVUnityClass::getCurrentSSID();
    if (hisModel_ && hisModel_->m_spName() == ssid) {
      zevConnectDev(hisModel_);
      return;
    }
    auto dongle = std::make_shared<ZEVDevModel>();
    dongle->setM_spIp(hotspotAddress());
    dongle->setM_spName(ssid);
    dongle->setM_spType(ZEVDeviceUnknown);
    dongle->setM_isNewDEService(true);
    zevConnectDev(dongle);
  }
}

void ZEVDevConnect::zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) {
  if (!hisModel_ || devConnectState().m_isConnected()) return;
  devConnectState().setM_isNewDEService(hisModel_->m_isNewDEService());
  // The remembered device is the one at its address under its name, whatever its code: any
  // host can answer the search under the remembered name, and must not be connected to in
  // its place.
  if (device->m_spName() == hisModel_->m_spName() && device->m_spIp() == hisModel_->m_spIp()) {
    rememberedFound_ = true;
    zevConnectDev(device);
  }
}

void ZEVDevConnect::zevDevSearchFailed(int) { connectFailedWithError(0); }

void ZEVDevConnect::zevDevSearchFinished() {
  // Devices answered, but not the remembered one: the reconnect has failed as surely as
  // when nothing answered (unless the device was connected to meanwhile).
  if (!hisModel_ || rememberedFound_ || devConnectState().m_isConnected()) return;
  devConnectLog(QStringLiteral("the search ended without the remembered device"));
  connectFailedWithError(0);
}

// ---- connecting -----------------------------------------------------------------------

void ZEVDevConnect::zevConnectDev(const std::shared_ptr<ZEVDevModel>& device) {
  if (!device) {  // no device: an empty record, which is cancelled below
    zevConnectDev(std::make_shared<ZEVDevModel>());
    return;
  }
  if (devConnectState().m_isConnected()) {
    ZEVUdpSocket::sharedManager().ZEVDisconnectSP();
    devConnectState().setM_isConnected(false);
  }
  connCount_ = 0;
  ++connectGeneration_;  // a type answer still due concerns the device before this one
  cancelObservation_ = core::NotificationCenter::defaultCenter().observe(
      kCancelConnect, [this](const core::Notification&) { zevCancelConnect(); });
  connDevModel_ = device;
  devConnectState().setM_isNewDEService(device->m_isNewDEService());
  connectType_ = ZEVUnityClass::checkConnectType() ? 0 : 1;
  if (device->m_spIp().isEmpty()) {
    zevCancelConnect();
  } else {
    connectStart();
  }
}

void ZEVDevConnect::connectStart() {
  ++connCount_;
  devConnectState().setM_isOperConnect(true);
  if (connCount_ > 2) {
    zevCancelConnect();
    connectFailedWithError(0);
    return;
  }
  m_connTimer.startOnce(kAttemptMs, [this] { connectOutTime(); });
  ZEVUdpSocket& channel = ZEVUdpSocket::sharedManager();
  channel.setConnectDelegate(this);
  handshaking_ = true;
  channel.ZEVConnectSP_spType_services_password_clientName(connDevModel_->m_spIp(),
                                                           connDevModel_->m_spType());
}

void ZEVDevConnect::connectOutTime() {
  invalidateTimer();
  connectStart();
}

void ZEVDevConnect::ZEVConnectSPSuccess(bool success) {
  invalidateTimer();
  handshaking_ = false;
  core::NotificationCenter::defaultCenter().post(QStringLiteral("NOTIFICATION_CANCEL_SEARCH"));
  if (success) {
    connectFinished();
  } else {
    connectFailedWithError(1);
  }
}

void ZEVDevConnect::connectFinished() {
  core::Preferences::standard().setBool(QStringLiteral("USERKEY_FIRST_DEVICE_CONNECT"), true);
  ZEVCurState& s = devConnectState();
  s.setM_isReview(false);
  connCount_ = 0;
  s.setM_isOperConnect(false);
  cancelObservation_.reset();
  if (connectType_ == 1) s.setM_deviceIP(connDevModel_->m_spIp());
  s.setM_deviceName(connDevModel_->m_spName());
  s.setM_connectIp(connDevModel_->m_spIp());
  s.setM_deviceType(connDevModel_->m_spType());
  s.setM_currentSSID(ZEVUnityClass::getCurrentSSID());

  const quint64 generation = ++connectGeneration_;
  const bool askType = s.m_deviceType() == ZEVDeviceUnknown;
  if (askType) {
    // The history and the information queries wait for the resolved type: asked with
    // code 8 they would ask nothing and remember the device as unknown.
    auto resolved = std::make_shared<bool>(false);
    devAboutInfo_->ZEVDevGetType([this, generation, resolved](const std::optional<QString>& type,
                                                              const std::optional<QString>& error) {
      if (generation != connectGeneration_) return;  // an answer about an earlier connect
      ZEVCurState& st = devConnectState();
      st.setM_deviceType(error ? ZEVDeviceZevcast : connectDeviceType(type.value_or(QString())));
      if (!*resolved) {
        *resolved = true;
        getConnectDevInfo();
      } else if (!error) {
        // An answer after the time-out: the history learns the device's real type.
        HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe(
            connDevModel_->m_spName(), connDevModel_->m_spIp(), st.m_deviceType(),
            connDevModel_->m_isNewDEService());
      }
    });
  }
  s.setM_isConnected(true);
  connDelegate_.with([](ZEVDevConnectDelegate& d) { d.zevDevConnectFinished(); });
  if (!askType) getConnectDevInfo();
}

void ZEVDevConnect::getConnectDevInfo() {
  const int type = devConnectState().m_deviceType();
  HMRoqSearchDB::sharedInstance().db_updateDevice_ip_type_isNewDe(
      connDevModel_->m_spName(), connDevModel_->m_spIp(), type, connDevModel_->m_isNewDEService());
  devAboutInfo_->ZEVDevGetInfoWithType(type);
}

int ZEVDevConnect::connectDeviceType(const QString& type) {
  return ZEVDevModel::typeForTypeQueryAnswer(type);
}

void ZEVDevConnect::connectFailedWithError(int code) {
  zevCancelConnect();
  if (code == 1) {
    connDelegate_.with([](ZEVDevConnectDelegate& d) { d.zevDevConnectMax(); });
  } else if (code == 0) {
    connDelegate_.with([](ZEVDevConnectDelegate& d) { d.zevDevConnectFailed(); });
  }
}

void ZEVDevConnect::zevCancelConnect() {
  invalidateTimer();
  if (handshaking_) {
    handshaking_ = false;
    // A late accept must not start keep-alive for a TV nobody connects to any more; a
    // newer handshake of another connect object is left alone.
    ZEVUdpSocket& channel = ZEVUdpSocket::sharedManager();
    if (channel.connectDelegate() == this) channel.ZEVCancelConnectSP();
  }
  devConnectState().setM_isOperConnect(false);
  devConnectState().setM_isConnected(false);
  cancelObservation_.reset();
}

void ZEVDevConnect::invalidateTimer() { m_connTimer.stop(); }
