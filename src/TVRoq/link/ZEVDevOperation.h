#pragma once
// The automatic connect driver: an unattended connect when asked, and again whenever the
// control channel reports that the TV stopped answering ("NOTIFICATION_CONNECTTIMEOUT").
// The reconnect runs on the main thread, where the channel's timers and the observers of
// the state notifications live. Main thread.

#include <QObject>
#include <memory>

#include "ZEVDevConnect.h"
#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"

class ZEVDevOperation : public QObject {
 public:
  ZEVDevOperation();
  ~ZEVDevOperation() override;

  // Starts an unattended connect now; without a usable network cancels every connect
  // under way and announces the connect state again 0.5 s later.
  void devOperationStart();
  // On "NOTIFICATION_CONNECTTIMEOUT": disconnect, then an unattended connect.
  void reConnectDev();
  // On "NOTIFICATION_WILLENTERFOREGROUND".
  void appWillEnterForeground();
  void delayToSendNotification();

  ZEVDevConnect& devConnect() { return *devConnect_; }

 private:
  void observeTimeout();

  std::unique_ptr<ZEVDevConnect> devConnect_;
  platform::core::Observation foregroundObservation_;
  platform::core::Observation timeoutObservation_;
  platform::core::Timer announceTimer_;
};
