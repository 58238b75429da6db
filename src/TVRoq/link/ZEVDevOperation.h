#pragma once
// The automatic connect driver: an unattended connect when asked, and again whenever the
// control channel reports that the TV stopped answering ("NOTIFICATION_CONNECTTIMEOUT").
// The channel has ended that link and said "not connected" by then; the driver looks for
// the remembered TV again, and keeps looking until a TV is connected: a try
// "tv.reconnect.retryMs" (15 s) after the time-out, then the pause doubling up to
// "tv.reconnect.maxRetryMs" (30 s). A try searches quietly (its own search: nothing is
// announced when the TV does not answer), is skipped while another search or connect
// runs (the search screen's, which connects the remembered TV itself), and the tries end
// once a TV is connected or the user chose to disconnect.
//
// One per process: a service of the application context (sharedManager), which the
// TV-assistant home and the media tool share. Tests may make their own. The reconnect
// runs on the main thread, where the channel's timers and the observers of the state
// notifications live. Main thread.

#include <QObject>
#include <memory>

#include "ZEVDevConnect.h"
#include "ZEVDevSearch.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"

namespace platform::core {
class AppContext;
}

class ZEVDevOperation : public QObject, public ZEVDevSearchDelegate {
 public:
  static constexpr qint64 kDefaultRetryMs = 15000;
  static constexpr qint64 kDefaultMaxRetryMs = 30000;

  // The process's driver.
  static ZEVDevOperation& sharedManager();
  // As a service: the connection state and the channel it drives are built before it, so
  // they outlive it.
  explicit ZEVDevOperation(platform::core::AppContext& context);
  ZEVDevOperation();
  ~ZEVDevOperation() override;

  // Starts an unattended connect now; without a usable network cancels every connect
  // under way and announces the connect state again 0.5 s later.
  void devOperationStart();
  // On "NOTIFICATION_CONNECTTIMEOUT": the link ended (here, when it is still up), an
  // unattended connect, and further tries until a TV is connected.
  void reConnectDev();
  // On "NOTIFICATION_WILLENTERFOREGROUND".
  void appWillEnterForeground();
  void delayToSendNotification();

  ZEVDevConnect& devConnect() { return *devConnect_; }
  // Whether tries after a time-out are still due.
  bool isReconnecting() const { return reconnecting_; }

  // The retry's search (the remembered TV found again, or not).
  void zevSearchDevModel(const std::shared_ptr<ZEVDevModel>& device) override;

 private:
  void observeTimeout();
  static bool networkUsable();
  void scheduleRetry();
  void retryReconnect();
  void stopRetrying();

  std::unique_ptr<ZEVDevConnect> devConnect_;
  platform::core::Observation foregroundObservation_;
  platform::core::Observation timeoutObservation_;
  platform::core::Timer announceTimer_;
  // Tries after a time-out.
  bool reconnecting_ = false;
  qint64 retryDelayMs_ = kDefaultRetryMs;
  platform::core::Timer retryTimer_;
  std::unique_ptr<ZEVDevSearch> retrySearch_;
  std::shared_ptr<ZEVDevModel> retryRemembered_;
};
