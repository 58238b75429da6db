#pragma once
// The installation and launch report to the statistics server: one enciphered record
// per start; an accepted report (status 200) marks the app activated. A failed report
// starts again at once while the process-wide attempt counter is at most 5, so a run of
// failures makes at most six attempts.
//
// Threads: the answer is handled on the request's own queue (the counter is atomic).

#include <atomic>

#include "HMHttpService.h"
#include "platform/core/WeakDelegate.h"

class HMHttpServiceStatisticDelegate {
 public:
  virtual ~HMHttpServiceStatisticDelegate() = default;
};

class HMHttpServiceStatistic : public HMHttpService {
 public:
  static HMHttpServiceStatistic& sharedInstance();

  // The delegate is kept but never called.
  void setDelegate(const std::shared_ptr<HMHttpServiceStatisticDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMHttpServiceStatisticDelegate* d) { delegate_.set(d); }  // a QObject

  // Counts one attempt and reports with this device's id.
  void startStatistic();
  // Builds and sends one report for {"uuid": device id}.
  void updateData(const QJsonObject& table);

  // The record: "vuid", "channel", "version", "appid", "plat", "model", "os",
  // "version_code"; "userid" and "udev_token" only when not empty; "longitude" and
  // "latitude" only when neither is -1.
  static QJsonObject statisticRecord(const QString& uuid);
  // Spaces appended until the UTF-8 length is a multiple of 16 (the cipher's block).
  static QString padToCipherBlocks(const QString& text);
  int attemptCount() const { return attempts_.load(); }

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                           const QString& responseString,
                                                           const QString& requestName) override;
  void responseError(const platform::net::HttpError& error) override;

 private:
  void failed();
  std::atomic<int> attempts_{0};
  platform::core::WeakDelegate<HMHttpServiceStatisticDelegate> delegate_;
};
