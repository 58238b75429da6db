#pragma once
// The bounds of one download, so a server that keeps its answer coming just fast enough
// for the request's idle time-out cannot hold it, and those waiting for it, for as long as
// it likes, while a slow but steady link still delivers however large the answer:
// - a floor on its pace (DownloadPace::minBytesPerSecond, 0: none): a check every
//   windowMs, counted from the body's first byte, ends it when fewer bytes came in that
//   window than the floor asks for;
// - a deadline from when the request left (never while it waited in the client's queue)
//   that grows with what arrives: DownloadPace::deadlineFor(announced, received), the
//   deadline setting plus the time the bytes in hand, or announced when more, take at the
//   floor;
// - the wait for the first byte, and any gap, is the request's own idle time-out's.
// A download that holds exactly the bytes its server announced is past the floor and the
// deadline: its end is on its way (the idle time-out still bounds a server holding it
// back). Time while this side holds the reading back (hold/resume: the picture room at its
// bound) is not the server's: the floor skips it and the deadline moves by it.
// An ended download's completion reports a failure (cancelled); endedIt() tells it apart.
//
// Make one per download: `watch` the request before it is sent, hand the task to `start`
// once it is. The timers run on the main thread; the rest on any thread.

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

  // Counts what the answer brings (chains the request's own requestSent, headersReceived
  // and downloadProgress).
  void watch(HttpRequest& request);
  // The request was handed to the client: the task an end cancels.
  void start(const HttpTaskPtr& task);
  // The download ended by itself: no bound applies any more.
  void stop();
  // Whether a bound ended the download.
  bool endedIt() const;
  // This side holds the reading back from now until resume (main thread).
  void hold();
  void resume();

 private:
  friend struct DownloadBoundsTestApi;
  // The answer bytes every bounded download has reported (a test steps its clock by it).
  static std::atomic<qint64>& seenBytes();
  // How many bounded downloads have started their deadline (a test counts from there).
  static std::atomic<qint64>& deadlinesStarted();
  void sent();
  void headers(qint64 announced);
  void progress(qint64 received, qint64 total);
  void armDeadline();
  void startWindow();
  void checkWindow();
  void checkDeadline();
  bool allAnnouncedCame() const { return announced_ >= 0 && received_ == announced_; }
  void cancelTimers();
  void end(const char* why);

  const Limits limits_;
  const QString logCategory_;
  QString host_;
  mutable std::mutex mutex_;
  std::weak_ptr<HttpTask> task_;  // the client keeps it until it ends
  core::TimerId deadline_ = 0, window_ = 0;
  bool stopped_ = false, ended_ = false;
  qint64 sentMs_ = -1;       // when the request left
  qint64 firstByteMs_ = -1;  // when the body's first byte came
  qint64 announced_ = -1;    // the answer's announced length (-1: none)
  qint64 received_ = 0, receivedAtCheck_ = 0;
  qint64 heldSinceMs_ = -1;  // holding the reading back since (-1: not)
  qint64 heldMs_ = 0;        // time held back in all
};

}  // namespace platform::net
