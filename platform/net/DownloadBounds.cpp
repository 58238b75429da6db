/*
 * Cancels a download that comes too slowly or outlasts its deadline. Callbacks wrapped around the
 * request's own feed the counters, and two clock timers check them; a failed check goes through
 * end, which marks the download ended, logs it and cancels the task. mutex_ guards the counters,
 * flags and timer ids and is not recursive, so functions that lock it are called only outside a
 * locked block. Callbacks and timers hold weak references, so the bounds apply only while someone
 * else keeps the object.
 */
#include "platform/net/DownloadBounds.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace platform::net {

std::shared_ptr<DownloadBounds> DownloadBounds::make(Limits limits, const QString& logCategory) {
  return std::make_shared<DownloadBounds>(limits, logCategory);
}

DownloadBounds::~DownloadBounds() { stop(); }

std::atomic<qint64>& DownloadBounds::seenBytes() {
  static std::atomic<qint64> seen{0};
  return seen;
}

std::atomic<qint64>& DownloadBounds::deadlinesStarted() {
  static std::atomic<qint64> started{0};
  return started;
}

void DownloadBounds::watch(HttpRequest& request) {
  {
    std::lock_guard lock(mutex_);
    host_ = request.url.host();
  }
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  // The old callback is moved into the new one before the assignment replaces it. The bounds count
  // first, and the caller's callback still runs once they are gone.
  request.requestSent = [weak, chained = std::move(request.requestSent)] {
    if (const auto bounds = weak.lock()) bounds->sent();
    if (chained) chained();
  };
  request.headersReceived = [weak, chained = std::move(request.headersReceived)](qint64 total) {
    if (const auto bounds = weak.lock()) bounds->headers(total);
    if (chained) chained(total);
  };
  request.downloadProgress = [weak, chained = std::move(request.downloadProgress)](qint64 received,
                                                                                   qint64 total) {
    if (const auto bounds = weak.lock()) bounds->progress(received, total);
    if (chained) chained(received, total);
  };
}

void DownloadBounds::start(const HttpTaskPtr& task) {
  bool endNow = false;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    task_ = task;
    endNow = ended_;
  }
  // A bound can end the download before its task is known here; end then had nothing to cancel, so
  // the cancel is made up for now.
  if (endNow && task) task->cancel();
}

void DownloadBounds::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  task_.reset();
  cancelTimers();
}

bool DownloadBounds::endedIt() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

// Callers hold mutex_. Zeroing each id keeps a timer from being cancelled twice.
void DownloadBounds::cancelTimers() {
  for (core::TimerId* id : {&deadline_, &window_}) {
    if (*id) core::clock().cancel(std::exchange(*id, 0));
  }
}

// Main thread. The request left (or its answer began before that was heard): the deadline
// counts from now, never while the request waited in the client's queue.
void DownloadBounds::sent() {
  std::lock_guard lock(mutex_);
  // headers and progress call this too, so only the first call sets the time.
  if (stopped_ || ended_ || sentMs_ >= 0) return;
  sentMs_ = core::clock().elapsedMs();
  armDeadline();
  ++deadlinesStarted();
}

void DownloadBounds::headers(qint64 announced) {
  sent();
  std::lock_guard lock(mutex_);
  if (announced >= 0) announced_ = announced;
}

// Main thread. The first body byte starts the floor's checks.
void DownloadBounds::progress(qint64 received, qint64 total) {
  sent();
  std::lock_guard lock(mutex_);
  // received is a running total: reports of 1000 and then 1500 add 500 the second time, and a
  // repeated one adds nothing.
  if (received > received_) seenBytes() += received - received_;
  received_ = std::max(received_, received);
  if (total >= 0 && announced_ < 0) announced_ = total;
  if (stopped_ || ended_ || firstByteMs_ >= 0 || received_ <= 0) return;
  firstByteMs_ = core::clock().elapsedMs();
  // The first bytes count in the first window: they came as it began.
  receivedAtCheck_ = 0;
  // If the reading is held, resume starts the window instead, as firstByteMs_ is now set.
  if (heldSinceMs_ < 0) startWindow();
}

// The deadline as far as what is known now makes it; checked again when it comes, since
// what arrives meanwhile moves it on.
void DownloadBounds::armDeadline() {
  if (deadline_) core::clock().cancel(std::exchange(deadline_, 0));
  auto& clock = core::clock();
  // At the default pace, 8192 announced bytes put this at 30000 + 8192 * 1000 / 4096 = 32000 ms
  // after sending, plus the time held.
  const qint64 at = sentMs_ + heldMs_ + limits_.deadlineFor(announced_, received_);
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  deadline_ = clock.schedule(std::max<qint64>(0, at - clock.elapsedMs()), 0, [weak] {
    if (const auto bounds = weak.lock()) bounds->checkDeadline();
  });
}

void DownloadBounds::startWindow() {
  if (limits_.minBytesPerSecond == 0) return;
  if (window_) core::clock().cancel(std::exchange(window_, 0));
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  window_ = core::clock().schedule(limits_.windowMs, limits_.windowMs, [weak] {
    if (const auto bounds = weak.lock()) bounds->checkWindow();
  });
}

void DownloadBounds::checkWindow() {
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || ended_ || heldSinceMs_ >= 0) return;
    // At the default pace a 2000 ms window needs 8192 bytes. A surplus is not carried into the
    // next window, since the mark moves up before the verdict.
    const qint64 came = received_ - receivedAtCheck_;
    receivedAtCheck_ = received_;
    if (allAnnouncedCame() || limits_.keepsTo(came, limits_.windowMs)) return;
  }
  end("too slow");
}

void DownloadBounds::checkDeadline() {
  {
    std::lock_guard lock(mutex_);
    // The timer has fired, so its id is dropped before armDeadline could cancel it.
    deadline_ = 0;
    // While held, the check lapses without a new timer; resume arms one.
    if (stopped_ || ended_ || heldSinceMs_ >= 0 || allAnnouncedCame()) return;
    const qint64 at = sentMs_ + heldMs_ + limits_.deadlineFor(announced_, received_);
    if (core::clock().elapsedMs() < at) return armDeadline();
  }
  end("past its deadline");
}

void DownloadBounds::hold() {
  std::lock_guard lock(mutex_);
  if (stopped_ || ended_ || heldSinceMs_ >= 0) return;
  heldSinceMs_ = core::clock().elapsedMs();
  if (window_) core::clock().cancel(std::exchange(window_, 0));
}

void DownloadBounds::resume() {
  std::lock_guard lock(mutex_);
  if (heldSinceMs_ < 0) return;
  heldMs_ += core::clock().elapsedMs() - std::exchange(heldSinceMs_, -1);
  if (stopped_ || ended_) return;
  // The floor counts anew from here; the deadline moved by the time held.
  receivedAtCheck_ = received_;
  if (firstByteMs_ >= 0) startWindow();
  if (sentMs_ >= 0) armDeadline();
}

void DownloadBounds::end(const char* why) {
  HttpTaskPtr task;
  QString host;
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || ended_) return;
    ended_ = true;
    task = task_.lock();
    host = host_;
    cancelTimers();
  }
  core::Log::warn(logCategory_,
                  QStringLiteral("ended a download from %1: %2")
                      .arg(host.isEmpty() ? QStringLiteral("a host") : host, QLatin1String(why)));
  if (task) task->cancel();
}

}  // namespace platform::net
