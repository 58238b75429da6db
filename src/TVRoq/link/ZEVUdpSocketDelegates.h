#pragma once
// Delegate roles of the TV control channel. Every callback is optional: the defaults do
// nothing. Where the channel asks whether a delegate answers a callback, the matching
// respondsTo… hook says so; an object that leaves the callback out overrides it.

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QPointer>
#include <QString>
#include <optional>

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

// A non-owning delegate reference. When the delegate is also a QObject it is followed
// with a QPointer and reads as none once destroyed; any other delegate must be
// cleared by its owner before it goes away.
template <typename T>
class ZEVWeakDelegate {
 public:
  ZEVWeakDelegate() = default;
  void set(T* d) {
    ptr_ = d;
    QObject* o = dynamic_cast<QObject*>(d);
    tracked_ = o;
    isQObject_ = o != nullptr;
  }
  T* get() const {
    if (isQObject_ && tracked_.isNull()) return nullptr;
    return ptr_;
  }

 private:
  T* ptr_ = nullptr;
  QPointer<QObject> tracked_;
  bool isQObject_ = false;
};
