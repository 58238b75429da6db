#include "platform/ui/PictureDownload.h"

#include <algorithm>
#include <atomic>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImageCache.h"

namespace platform::ui {

DownloadPace DownloadPace::fromSettings() {
  auto& settings = core::Settings::shared();
  DownloadPace pace;
  pace.deadlineMs = std::max<qint64>(
      1, settings.integer(QStringLiteral("images.downloadDeadlineMs"), pace.deadlineMs));
  pace.windowMs = std::max<qint64>(
      1, settings.integer(QStringLiteral("images.downloadRateWindowMs"), pace.windowMs));
  pace.minBytesPerSecond = std::max<qint64>(
      0, settings.integer(QStringLiteral("images.downloadMinBytesPerSecond"),
                          pace.minBytesPerSecond));
  return pace;
}

namespace {

class Download : public PictureDownload, public std::enable_shared_from_this<Download> {
 public:
  explicit Download(QString source) : source_(std::move(source)) {}
  ~Download() override { stopTimers(); }

  void cancel() override {
    PictureDecoder::AskId ask = 0;
    net::HttpTaskPtr task;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      cancelled_ = true;
      std::swap(ask, ask_);
      task = task_;
    }
    stopTimers();
    if (ask) PictureDecoder::shared().withdrawAsk(ask);
    if (task) task->cancel();
  }

  void setAsk(PictureDecoder::AskId ask) {
    std::lock_guard lock(mutex_);
    if (!cancelled_ && !started_) ask_ = ask;
  }

  // Its room was given: the request goes out, its time bounded.
  void start(net::HttpRequest request, PictureDecoder::RoomPtr room, bool shrink,
             PictureDownloaded done) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;  // the room goes back with its last pointer
      started_ = true;
      ask_ = 0;
    }
    request.maxBytes = room->bytes();
    std::weak_ptr<PictureDecoder::Room> announced = room;
    std::weak_ptr<Download> weak = weak_from_this();
    request.downloadProgress = [weak, announced, shrink,
                                progress = std::move(request.downloadProgress)](qint64 received,
                                                                                qint64 total) {
      if (const auto d = weak.lock()) d->received_ = received;
      if (shrink && total >= 0) {
        if (const auto r = announced.lock()) r->shrinkTo(total);
      }
      if (progress) progress(received, total);
    };
    const DownloadPace pace = DownloadPace::fromSettings();
    auto& clock = core::clock();
    startedMs_ = clock.nowMs();
    {
      std::lock_guard lock(mutex_);
      window_ = clock.schedule(pace.windowMs, pace.windowMs, [weak, pace] {
        if (const auto d = weak.lock()) d->check(pace, false);
      });
      deadline_ = clock.schedule(pace.deadlineMs, 0, [weak, pace] {
        if (const auto d = weak.lock()) d->check(pace, true);
      });
    }
    auto self = shared_from_this();
    net::HttpTaskPtr task = net::HttpClient::shared().send(
        std::move(request), core::mainQueue(),
        [self, room, done = std::move(done)](const net::HttpResponse& response) {
          self->stopTimers();
          bool cancelled = false, slow = false;
          {
            std::lock_guard lock(self->mutex_);
            cancelled = self->cancelled_;
            slow = self->tooSlow_;
            self->task_.reset();
          }
          // Cancelled: the room goes back with its last pointer, and nobody is told.
          if (cancelled) return;
          // An answer that came before the end reached it is the answer.
          const bool endedHere = slow && response.failed() &&
                             response.error->kind == net::HttpError::Kind::Cancelled;
          if (!endedHere) return done(response, room);
          room->release();
          net::HttpResponse ended;
          ended.url = response.url;
          ended.error = net::HttpError::make(net::HttpError::Kind::TimedOut);
          done(ended, room);
        });
    bool endNow = false;
    {
      std::lock_guard lock(mutex_);
      if (!task->isFinished()) task_ = task;
      endNow = cancelled_ || tooSlow_;
    }
    if (endNow) task->cancel();
  }

 private:
  // Main thread, from the download's timers: ends it past its deadline or under the floor.
  void check(const DownloadPace& pace, bool deadline) {
    const qint64 elapsed = core::clock().nowMs() - startedMs_;
    if (!deadline && pace.keepsTo(received_, elapsed)) return;
    net::HttpTaskPtr task;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_ || tooSlow_) return;
      tooSlow_ = true;
      task = task_;
    }
    core::Log::warn(QStringLiteral("images"),
                    QStringLiteral("ended a picture download from %1: %2")
                        .arg(source_.isEmpty() ? QStringLiteral("a host") : source_,
                             deadline ? QStringLiteral("past its deadline")
                                      : QStringLiteral("too slow")));
    stopTimers();
    if (task) task->cancel();
  }

  void stopTimers() {
    core::TimerId window = 0, deadline = 0;
    {
      std::lock_guard lock(mutex_);
      std::swap(window, window_);
      std::swap(deadline, deadline_);
    }
    if (window) core::clock().cancel(window);
    if (deadline) core::clock().cancel(deadline);
  }

  const QString source_;
  std::mutex mutex_;
  bool cancelled_ = false;
  bool started_ = false;
  bool tooSlow_ = false;
  PictureDecoder::AskId ask_ = 0;
  net::HttpTaskPtr task_;
  core::TimerId window_ = 0;
  core::TimerId deadline_ = 0;
  std::atomic<qint64> received_{0};
  std::atomic<qint64> startedMs_{0};
};

}  // namespace

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options) {
  auto download = std::make_shared<Download>(source);
  std::weak_ptr<Download> weak = download;
  const bool shrink = options.shrinkToAnnounced;
  const PictureDecoder::AskId ask = PictureDecoder::shared().askRoom(
      std::move(options.alive), source, ImageCache::maxDownloadBytes(),
      [download, request = std::move(request), shrink,
       done = std::move(done)](PictureDecoder::RoomPtr room) mutable {
        download->start(std::move(request), std::move(room), shrink, std::move(done));
      });
  if (ask) download->setAsk(ask);
  return download;
}

}  // namespace platform::ui
