#pragma once
// Delegate roles of the TV control channel. Every callback is optional: the defaults do
// nothing. Where the channel asks whether a delegate answers a callback, the matching
// respondsTo… hook says so; an object that leaves the callback out overrides it.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "platform/core/WeakDelegate.h"

class ZEVUdpSocketFindDelegate {
 public:
  virtual ~ZEVUdpSocketFindDelegate() = default;
  virtual void ZEVGetSP(const QJsonObject& device) {}
};

class ZEVUdpSocketConnectDelegate {
 public:
  virtual ~ZEVUdpSocketConnectDelegate() = default;
  virtual bool respondsToZEVConnectSPSuccess() const { return true; }
  virtual void ZEVConnectSPSuccess(bool success) {}
  virtual void ZEVAPConnectNetwork(bool success) {}
  virtual void ZEVAPDisconnectNetwork(bool success) {}
  virtual void ZEVAPForgetNetwork(bool success) {}
};

class ZEVUdpSocketInfoDelegate {
 public:
  virtual ~ZEVUdpSocketInfoDelegate() = default;
  virtual void ZEVDongleIpInfo(const QJsonObject& info) {}
  virtual void ZEVDeviceType(const QJsonValue& devType) {}
  virtual void ZEVDeviceTypeFailed() {}
  virtual void ZEVSystemSetInfo(const QJsonObject& info) {}
  virtual void ZEVDongleUpdateInfo(const QJsonObject& info) {}
  virtual void ZEVDGTVSetInfo(const QJsonObject& info) {}
  virtual void ZEVDGTVAboutInfo(const QJsonObject& info) {}
};

class ZEVUdpSocketAPInfoDelegate {
 public:
  virtual ~ZEVUdpSocketAPInfoDelegate() = default;
  virtual void ZEVDongleNetworkInfo(const QJsonObject& info) {}
  // The reply's parameter parsed as JSON of any kind; none when it does not parse.
  virtual void ZEVConnectInfo(const std::optional<QJsonValue>& info) {}
};

class ZEVUdpSocketAppStoreDelegate {
 public:
  virtual ~ZEVUdpSocketAppStoreDelegate() = default;
};

class ZEVUdpSocketPlayDataDelegate {
 public:
  virtual ~ZEVUdpSocketPlayDataDelegate() = default;
  virtual void ZEVAppInfo(const QJsonObject& info) {}
  virtual void ZEVDgResourceInfo(const QJsonObject& info) {}
  // None when a position reply carried no "/".
  virtual void ZEVSeekInfo(const std::optional<QJsonObject>& info) {}
  virtual void ZEVPlayerState(const QString& state) {}
  virtual void ZEVVolumeChange(const QJsonObject& info) {}
};

class ZEVUdpSocketScreenShotDelegate {
 public:
  virtual ~ZEVUdpSocketScreenShotDelegate() = default;
  virtual void ZEVTVScreenShotWithImgInfo(const QJsonObject& info) {}
};

class ZEVUdpSocketBluetoothDelegate {
 public:
  virtual ~ZEVUdpSocketBluetoothDelegate() = default;
  virtual bool respondsToZEVBluetoothFindSPInfo() const { return true; }
  virtual void ZEVBluetoothFindSPInfo(const QJsonObject& info) {}
  virtual void ZEVBluetoothConnectInfo(const QJsonObject& info) {}
  virtual void ZEVBluetoothPairInfo(const QJsonObject& info) {}
};

// The eight delegate roles of the channel, each held weakly: a shared_ptr's object, or a
// raw pointer to an object that is also a QObject (platform::core::WeakDelegate).
struct ZEVUdpSocketDelegateRoles {
  platform::core::WeakDelegate<ZEVUdpSocketFindDelegate> find;
  platform::core::WeakDelegate<ZEVUdpSocketConnectDelegate> connect;
  platform::core::WeakDelegate<ZEVUdpSocketInfoDelegate> info;
  platform::core::WeakDelegate<ZEVUdpSocketAPInfoDelegate> apInfo;
  platform::core::WeakDelegate<ZEVUdpSocketAppStoreDelegate> appStore;
  platform::core::WeakDelegate<ZEVUdpSocketPlayDataDelegate> playData;
  platform::core::WeakDelegate<ZEVUdpSocketScreenShotDelegate> screenShot;
  platform::core::WeakDelegate<ZEVUdpSocketBluetoothDelegate> bluetoothInfo;
};
