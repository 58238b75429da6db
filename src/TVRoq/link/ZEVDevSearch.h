#pragma once
// Finds the TVs and dongles on the local network: five discovery passes two seconds apart
// through the control channel, one record per device (duplicates dropped), every new
// device and the outcome reported to the delegate. On a dongle's own hotspot the first
// device ends the search. At most one searcher runs at a time across the process
// (ZEVCurState::m_isOperSearch and "NOTIFICATION_CANCEL_SEARCH"). A search lists a bounded
// number of devices, and a bounded number from any one address, so that one host cannot
// fill the list; the remembered device, when the owner names it, is listed beyond both
// bounds and is never taken for a device of its name at another address.
//
// Also a subnet scan (started by nothing in the app): an echo to every host of the Wi-Fi
// subnet in five passes, then a TCP probe of the hosts that answered on the port of the
// setting "tv.adbPort"; a host that accepts is reported as a device of code 7.
// Main thread.

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "ZEVDevModel.h"
#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/WeakDelegate.h"

namespace platform::net {
class TcpProbe;
}

// Reports of a search; each is optional.
class ZEVDevSearchDelegate {
 public:
  virtual ~ZEVDevSearchDelegate() = default;
  // A new device answered the discovery.
  virtual void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) {}
  // The subnet scan found a host (code 7).
  virtual void zevSearchADBDevModel(const std::shared_ptr<ZEVDevModel>& device) {}
  // The search ended with nothing: 1 = neither on Wi-Fi nor on a dongle hotspot, nothing
  // was sent; 0 = no device answered.
  virtual void zevDevSearchFailed(int reason) {}
  // The search ended and found at least one device.
  virtual void zevDevSearchFinished() {}
};

class ZEVDevSearch : public QObject, public ZEVUdpSocketFindDelegate {
 public:
  using DeviceList = QList<std::shared_ptr<ZEVDevModel>>;

  ZEVDevSearch();
  ~ZEVDevSearch() override;

  // Held weakly: a QObject by pointer, or a shared_ptr.
  ZEVDevSearchDelegate* searchDelegate() const { return searchDelegate_.get(); }
  void setSearchDelegate(ZEVDevSearchDelegate* d) { searchDelegate_.set(d); }
  void setSearchDelegate(const std::shared_ptr<ZEVDevSearchDelegate>& d) { searchDelegate_.set(d); }

  // The device the owner remembers (its history record), or none: a reply from its address
  // under its name is listed even when a device of that name at another address already is,
  // and however full the list or its address's share of it.
  void setRememberedDevice(const std::shared_ptr<ZEVDevModel>& device) { remembered_ = device; }

  void zevStartSearchDev();
  // Cancels this searcher's search; no report follows.
  void zevCancelSearchDev();

  // The channel's find delegate: every discovery reply while this searcher's search runs.
  void ZEVGetSP(const QJsonObject& reply) override;
  // The record a reply describes (an empty name when it describes none); its name and
  // product text cut to maxNameChars().
  std::shared_ptr<ZEVDevModel> setUpDeviceInfo(const QJsonObject& reply);

  // The bounds in force: the settings "tv.search.maxDevices", "tv.search.maxDevicesPerAddress"
  // and "tv.search.maxNameChars".
  static qsizetype maxDevices();
  static qsizetype maxDevicesPerAddress();
  static qsizetype maxNameChars();

  // The pass machinery.
  void searchDev();
  void searchOutTime();
  void searchFinished();
  void cancelSearch();
  void invalidateTimer();
  void invalidateAdbTimer();

  // ---- subnet scan ----
  void startADBSearch();
  void adbSearch();
  // {"result": bool, "ip": address, optionally "fromInput": bool}.
  void pingResult(const QJsonObject& result);
  void socket_didConnectToHost_port(platform::net::TcpProbe* socket, const QString& host,
                                    quint16 port);
  void dealAdbResult(const QString& host);
  void adbSearchFinished();
  // Takes `ip` as a host that answered and was typed in.
  void zevAdbSearchIp(const QString& ip);
  // The hosts one scan pass echoes: every address of the subnet of `ip` and `netMask`
  // but `ip` itself; none when either is not four dotted parts.
  static QStringList adbTargets(const QString& ip, const QString& netMask);

  // Devices found by discovery in the current search, in arrival order.
  const DeviceList& m_devArr() const { return devArr_; }
  qint64 m_searchCount() const { return searchCount_; }
  const QStringList& marrayADBDevice() const { return _marrayADBDevice; }
  bool isSearchTimerActive() const { return m_searchTimer.isActive(); }
  // Between a start that sends and the search's end.
  bool isSearching() const { return searching_; }
  bool isAdbTimerActive() const { return _timerADBSearch.isActive(); }

 private:
  void listenForCancel();
  void stopListeningForCancel();
  // The end of a search, however it ends: timers stopped, the process-wide flag cleared,
  // its replies no longer taken.
  void endSearch();
  // Whether `device` is one already listed.
  bool isListed(const ZEVDevModel& device) const;
  // Whether `device` is the remembered one: its name at its address.
  bool isRemembered(const ZEVDevModel& device) const;
  template <typename F>
  void report(F&& fn) {
    searchDelegate_.with(std::forward<F>(fn));
  }

  platform::core::WeakDelegate<ZEVDevSearchDelegate> searchDelegate_;
  DeviceList devArr_;
  qint64 searchCount_ = 0;
  bool searching_ = false;
  // Replies of new devices ignored because the list, or their address's share of it, was
  // full, in the current search.
  qint64 ignoredDevices_ = 0;
  std::shared_ptr<ZEVDevModel> remembered_;
  platform::core::Timer m_searchTimer;
  platform::core::Observation cancelObservation_;

  platform::core::Timer _timerADBSearch;
  qint64 _intADBSearchCount = 0;
  std::vector<std::unique_ptr<platform::net::TcpProbe>> _marraySocket;
  QStringList _marrayADBDevice;
  // Cleared when the searcher goes, so echoes and lookups still out are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
