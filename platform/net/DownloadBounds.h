#pragma once
// The time a download may take, so a server that keeps its answer coming just fast
// enough for the request's idle time-out cannot hold it, and those waiting for it, for as
// long as its announced size would take: the download ends at its deadline
// (DownloadPace::deadlineMs, from when it was sent), or at a check (every windowMs, from
// the answer's headers or first bytes) that finds fewer bytes came in that window than
// the pace floor (minBytesPerSecond, 0: none) asks for. The wait for the answer's first
// byte is left to the request's idle time-out. An ended download's completion reports a
// failure (cancelled); whoever waits for it hears that as its failure.
//
// Make one per download: `watch` the request before it is sent, hand the task to
// `start` once it is. The timers run on the main thread; the rest on any thread.

#include <QString>
#include <QtGlobal>
#include <atomic>
#include <memory>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/net/DownloadPace.h"
#include "platform/net/HttpClient.h"

namespace platform::net {

class DownloadBounds : public std::enable_shared_from_this<DownloadBounds> {
 public:
  using Limits = DownloadPace;

  // `logCategory`: where an end is logged.
  static std::shared_ptr<DownloadBounds> make(Limits limits, const QString& logCategory);
  DownloadBounds(Limits limits, QString logCategory)
      : limits_(limits), logCategory_(std::move(logCategory)) {}
  ~DownloadBounds();

  // Counts what the answer brings (chains the request's own downloadProgress).
  void watch(HttpRequest& request);
  // The request was handed to the client: the task an end cancels. Its deadline runs from
  // when the request leaves (watched through the request).
  void start(const HttpTaskPtr& task);
  // The download ended by itself: no bound applies any more.
  void stop();
  // Whether a bound ended the download.
  bool endedIt() const;

 private:
  friend struct DownloadBoundsTestApi;
  // The answer bytes every bounded download has reported (a test steps its clock by it).
  static std::atomic<qint64>& seenBytes();
  // How many bounded downloads have started their deadline (a test counts from there).
  static std::atomic<qint64>& deadlinesStarted();
  void sent();
  void progress(qint64 received);
  void checkWindow();
  void end(const char* why);

  const Limits limits_;
  const QString logCategory_;
  mutable std::mutex mutex_;
  std::weak_ptr<HttpTask> task_;  // the client keeps it until it ends
  core::TimerId deadline_ = 0, window_ = 0;
  bool stopped_ = false, ended_ = false, answered_ = false;
  qint64 received_ = 0, receivedAtCheck_ = 0;
};

}  // namespace platform::net
