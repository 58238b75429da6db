#include "platform/ui/PictureDownload.h"

#include <algorithm>
#include <mutex>

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/DownloadBounds.h"
#include "platform/ui/ImageCache.h"

namespace platform::ui {

net::DownloadPace picturePace() {
  return net::DownloadPace::fromSettings(QStringLiteral("images"), net::DownloadPace{});
}

namespace {

QString endedForPaceText() { return QStringLiteral("The picture came too slowly."); }

class Download : public PictureDownload, public std::enable_shared_from_this<Download> {
 public:
  Download(net::HttpRequest request, QString source, PictureDownloaded done,
           PictureDownloadOptions options)
      : request_(std::move(request)),
        source_(std::move(source)),
        done_(std::move(done)),
        alive_(std::move(options.alive)),
        shrink_(options.shrinkToAnnounced),
        roomBytes_(std::min(ImageCache::maxDownloadBytes(),
                            request_.maxBytes.value_or(ImageCache::maxDownloadBytes()))) {}
  ~Download() override { stopTimers(); }

  // Asks for its room; started on the main thread once it is given. Any thread for the
  // first ask.
  void ask(PictureDecoder::AskKind kind) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      waiting_ = true;
    }
    // The ask holds the download: nobody else need keep it while it waits.
    const PictureDecoder::AskId id = PictureDecoder::shared().askRoom(
        alive_, source_, roomBytes_,
        [self = shared_from_this()](PictureDecoder::RoomPtr room) {
          core::runOnMain([self, room = std::move(room)]() mutable { self->start(std::move(room)); });
        },
        kind);
    std::lock_guard lock(mutex_);
    if (id && waiting_ && !cancelled_) ask_ = id;
  }

  void cancel() override {
    PictureDecoder::AskId ask = 0;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      cancelled_ = true;
      std::swap(ask, ask_);
    }
    if (ask) PictureDecoder::shared().withdrawAsk(ask);
    // What runs is the main thread's (at once when there).
    core::runOnMain([self = shared_from_this()] {
      self->stopTimers();
      if (const net::HttpTaskPtr task = std::move(self->task_)) task->cancel();
    });
  }

 private:
  // Main thread from here on. Its room was given: the request goes out.
  void start(PictureDecoder::RoomPtr room) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;  // the room goes back with its last pointer
      waiting_ = false;
      ask_ = 0;
    }
    const quint64 attempt = ++attempt_;
    room_ = room;
    sent_ = answered_ = false;
    std::weak_ptr<Download> weak = weak_from_this();
    room->whenTakenBack([weak, attempt] {
      if (const auto d = weak.lock()) d->takeBack(attempt);
    });
    net::HttpRequest request = request_;
    request.maxBytes = room->bytes();
    std::weak_ptr<PictureDecoder::Room> announced = room;
    const bool shrink = shrink_;
    request.requestSent = [weak, attempt] {
      if (const auto d = weak.lock()) d->sent(attempt);
    };
    // The headers the client reports are the answer's own (never a redirect's): the room
    // follows the length they announce.
    request.headersReceived = [weak, attempt, announced, shrink](qint64 total) {
      if (shrink && total >= 0) {
        if (const auto r = announced.lock()) r->shrinkTo(total);
      }
      if (const auto d = weak.lock()) d->headers(attempt);
    };
    request.downloadProgress = [weak, attempt, announced, shrink,
                                progress = request_.downloadProgress](qint64 received,
                                                                      qint64 total) {
      if (shrink && total >= 0) {
        if (const auto r = announced.lock()) r->shrinkTo(total);
      }
      if (const auto d = weak.lock()) d->headers(attempt);
      if (progress) progress(received, total);
    };
    // Its time: the one download bound, from the settings "images.download…".
    bounds_ = net::DownloadBounds::make(picturePace(), QStringLiteral("images"));
    bounds_->watch(request);
    // Its room may be had back once it has held it a rate window without being sent (it
    // waits for one of its host's connections: nothing is lost).
    makeTakeableAfter(attempt, picturePace().windowMs);
    task_ = net::HttpClient::shared().send(
        std::move(request), core::mainQueue(),
        [self = shared_from_this(), attempt, room](const net::HttpResponse& response) {
          self->finish(attempt, response, room);
        });
    bounds_->start(task_);
  }

  // The request went out: its room is its own for a rate window.
  void sent(quint64 attempt) {
    if (attempt != attempt_ || sent_) return;
    sent_ = true;
    if (const auto room = room_.lock()) room->setTakeable(false);
    makeTakeableAfter(attempt, picturePace().windowMs);
  }
  void makeTakeableAfter(quint64 attempt, qint64 ms) {
    auto& clock = core::clock();
    if (takeable_) clock.cancel(takeable_);
    std::weak_ptr<Download> weak = weak_from_this();
    takeable_ = clock.schedule(ms, 0, [weak, attempt] {
      const auto d = weak.lock();
      if (!d || d->attempt_ != attempt) return;
      d->takeable_ = 0;
      if (const auto room = d->room_.lock()) room->setTakeable(true);
    });
  }

  // The answer's headers came: the room's holder has its answer.
  void headers(quint64 attempt) {
    if (attempt != attempt_ || answered_) return;
    if (!sent_) sent(attempt);
    answered_ = true;
    if (const auto room = room_.lock()) room->markAnswered();
  }

  // The decoder wants the room back for another source: this attempt ends, and the
  // download asks again.
  void takeBack(quint64 attempt) {
    if (attempt != attempt_ || finished_) return;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
    }
    ++attempt_;  // the ended attempt's answer is nobody's
    stopTimers();
    if (const net::HttpTaskPtr task = std::move(task_)) task->cancel();
    if (const auto room = room_.lock()) room->release();
    room_.reset();
    core::Log::info(QStringLiteral("images"),
                    QStringLiteral("a picture download from %1 gave its room to another source")
                        .arg(source_.isEmpty() ? QStringLiteral("a host") : source_));
    ask(PictureDecoder::AskKind::Again);
  }

  void finish(quint64 attempt, const net::HttpResponse& response, PictureDecoder::RoomPtr room) {
    if (attempt != attempt_) return;  // taken back: its room went already
    const std::shared_ptr<net::DownloadBounds> bounds = bounds_;
    stopTimers();
    task_.reset();
    room_.reset();
    {
      std::lock_guard lock(mutex_);
      // Cancelled: the room goes back with its last pointer, and nobody is told.
      if (cancelled_) return;
    }
    finished_ = true;
    // An answer that came before the end reached it is the answer.
    const bool endedHere = bounds && bounds->endedIt() && response.failed() &&
                           response.error->kind == net::HttpError::Kind::Cancelled;
    if (!endedHere) return done_(response, std::move(room));
    room->release();
    net::HttpResponse ended;
    ended.url = response.url;
    ended.error = net::HttpError::make(net::HttpError::Kind::TimedOut, endedForPaceText());
    done_(ended, std::move(room));
  }

  void stopTimers() {
    if (takeable_) core::clock().cancel(std::exchange(takeable_, 0));
    if (const auto bounds = std::move(bounds_)) bounds->stop();
  }

  const net::HttpRequest request_;
  const QString source_;
  const PictureDownloaded done_;
  const std::function<bool()> alive_;
  const bool shrink_;
  const qint64 roomBytes_;
  std::mutex mutex_;  // the three below: the first ask and the cancel may be off the main thread
  bool cancelled_ = false;
  bool waiting_ = false;
  PictureDecoder::AskId ask_ = 0;
  // Main thread.
  quint64 attempt_ = 0;
  bool finished_ = false;
  std::weak_ptr<PictureDecoder::Room> room_;
  net::HttpTaskPtr task_;
  std::shared_ptr<net::DownloadBounds> bounds_;
  core::TimerId takeable_ = 0;
  bool sent_ = false;
  bool answered_ = false;
};

}  // namespace

bool endedForPace(const net::HttpResponse& response) {
  return response.failed() && response.error->kind == net::HttpError::Kind::TimedOut &&
         response.error->description == endedForPaceText();
}

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options) {
  auto download = std::make_shared<Download>(std::move(request), source, std::move(done),
                                             std::move(options));
  download->ask(PictureDecoder::AskKind::First);
  return download;
}

}  // namespace platform::ui
