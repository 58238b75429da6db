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
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  request.requestSent = [weak, chained = std::move(request.requestSent)] {
    if (const auto bounds = weak.lock()) bounds->sent();
    if (chained) chained();
  };
  request.downloadProgress = [weak, chained = std::move(request.downloadProgress)](
                                 qint64 received, qint64 total) {
    if (const auto bounds = weak.lock()) bounds->progress(received);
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
  if (endNow && task) task->cancel();
}

// Main thread. The request left (or its answer began before that was heard): the deadline
// counts from now, never while the request waited in the client's queue.
void DownloadBounds::sent() {
  std::lock_guard lock(mutex_);
  if (stopped_ || ended_ || deadline_) return;
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  deadline_ = core::clock().schedule(limits_.deadlineMs, 0, [weak] {
    if (const auto bounds = weak.lock()) bounds->end("past its deadline");
  });
  ++deadlinesStarted();
}

void DownloadBounds::stop() {
  std::lock_guard lock(mutex_);
  stopped_ = true;
  task_.reset();
  for (core::TimerId* id : {&deadline_, &window_}) {
    if (*id) core::clock().cancel(std::exchange(*id, 0));
  }
}

bool DownloadBounds::endedIt() const {
  std::lock_guard lock(mutex_);
  return ended_;
}

// Main thread. The first report (the headers, or the first bytes) starts the checks.
void DownloadBounds::progress(qint64 received) {
  sent();
  std::lock_guard lock(mutex_);
  if (received > received_) seenBytes() += received - received_;
  received_ = std::max(received_, received);
  if (answered_ || stopped_ || limits_.minBytesPerSecond == 0) return;
  answered_ = true;
  receivedAtCheck_ = received_;
  std::weak_ptr<DownloadBounds> weak = weak_from_this();
  window_ = core::clock().schedule(limits_.windowMs, limits_.windowMs, [weak] {
    if (const auto bounds = weak.lock()) bounds->checkWindow();
  });
}

void DownloadBounds::checkWindow() {
  {
    std::lock_guard lock(mutex_);
    const qint64 came = received_ - receivedAtCheck_;
    receivedAtCheck_ = received_;
    if (limits_.keepsTo(came, limits_.windowMs)) return;
  }
  end("too slow");
}

void DownloadBounds::end(const char* why) {
  HttpTaskPtr task;
  {
    std::lock_guard lock(mutex_);
    if (stopped_ || ended_) return;
    ended_ = true;
    task = task_.lock();
    for (core::TimerId* id : {&deadline_, &window_}) {
      if (*id) core::clock().cancel(std::exchange(*id, 0));
    }
  }
  core::Log::warn(logCategory_, QStringLiteral("ended a download: %1").arg(QLatin1String(why)));
  if (task) task->cancel();
}

}  // namespace platform::net
