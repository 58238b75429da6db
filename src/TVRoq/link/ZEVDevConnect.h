#pragma once
// Turns a request to connect to a device into a confirmed connection: the connect request
// through the control channel, once more after a silent 5 s, failure after 10 s; on
// acceptance the connection state is filled, the device stored in the history and its
// information asked. Also the unattended connect: to the remembered device found again
// by a search (at its address under its name), or on a dongle's own hotspot to the
// dongle at its fixed address.
// Main thread.

#include <QObject>
#include <QString>
#include <memory>

#include "ZEVDevModel.h"
#include "ZEVDevSearch.h"
#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakDelegate.h"

class ZEVDevAboutInfo;

// Results of a connect; each is optional.
class ZEVDevConnectDelegate {
 public:
  virtual ~ZEVDevConnectDelegate() = default;
  // Connected.
  virtual void zevDevConnectFinished() {}
  // Two requests went unanswered, or the search for the remembered device ended without it.
  virtual void zevDevConnectFailed() {}
  // The TV refused the connection (its reason is in ZEVCurState::m_refusedConnect).
  virtual void zevDevConnectMax() {}
};

class ZEVDevConnect : public QObject,
                      public ZEVUdpSocketConnectDelegate,
                      public ZEVDevSearchDelegate {
 public:
  ZEVDevConnect();
  ~ZEVDevConnect() override;

  // Held weakly: a QObject by pointer, or a shared_ptr.
  ZEVDevConnectDelegate* connDelegate() const { return connDelegate_.get(); }
  void setConnDelegate(ZEVDevConnectDelegate* d) { connDelegate_.set(d); }
  void setConnDelegate(const std::shared_ptr<ZEVDevConnectDelegate>& d) { connDelegate_.set(d); }

  // Unattended connect: 1 = ordinary network (search for the remembered device),
  // 0 = dongle hotspot; other values do nothing.
  void zevConnectWithType(int type);
  void zevConnectDev(const std::shared_ptr<ZEVDevModel>& device);
  // Abandons the current connect, and the channel's handshake when it is this object's;
  // no report.
  void zevCancelConnect();

  // As the search's delegate.
  void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) override;
  void zevDevSearchFailed(int reason) override;
  void zevDevSearchFinished() override;
  // As the channel's connect delegate.
  void ZEVConnectSPSuccess(bool success) override;

  void connectStart();
  void connectOutTime();
  void connectFinished();
  void getConnectDevInfo();
  // The code of a type answer, letter case ignored.
  static int connectDeviceType(const QString& type);
  void connectFailedWithError(int code);
  void invalidateTimer();

  const std::shared_ptr<ZEVDevModel>& m_connDevModel() const { return connDevModel_; }
  const std::shared_ptr<ZEVDevModel>& hisModel() const { return hisModel_; }
  qint64 m_connCount() const { return connCount_; }
  int m_connectType() const { return connectType_; }
  ZEVDevSearch& m_devSearch() { return *devSearch_; }
  ZEVDevAboutInfo& m_devAboutInfo() { return *devAboutInfo_; }
  bool isConnTimerActive() const { return m_connTimer.isActive(); }

 private:
  platform::core::WeakDelegate<ZEVDevConnectDelegate> connDelegate_;
  std::shared_ptr<ZEVDevModel> connDevModel_ = std::make_shared<ZEVDevModel>();
  std::shared_ptr<ZEVDevModel> hisModel_;
  qint64 connCount_ = 0;
  platform::core::Timer m_connTimer;
  int connectType_ = 1;
  std::unique_ptr<ZEVDevSearch> devSearch_;
  std::unique_ptr<ZEVDevAboutInfo> devAboutInfo_;
  platform::core::Observation cancelObservation_;
  // The unattended connect's search has found the remembered device.
  bool rememberedFound_ = false;
  // A connect request of this object is out and unanswered.
  bool handshaking_ = false;
  // Counts accepted connects, so a late type answer of an earlier one starts nothing.
  quint64 connectGeneration_ = 0;
};
