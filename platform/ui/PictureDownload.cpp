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

// What a picture's answer is read in: small, so what waits unread inside the transfer
// layer while the bound holds the reading back stays small too.
constexpr qint64 kReadSlice = 64 * 1024;

class Download : public PictureDownload, public std::enable_shared_from_this<Download> {
 public:
  Download(net::HttpRequest request, QString source, PictureDownloaded done,
           PictureDownloadOptions options)
      : request_(std::move(request)),
        source_(std::move(source)),
        done_(std::move(done)),
        alive_(std::move(options.alive)),
        maxBytes_(std::min(ImageCache::maxDownloadBytes(),
                           request_.maxBytes.value_or(ImageCache::maxDownloadBytes()))) {}
  ~Download() override { stopBounds(); }

  // Asks for its connection; started on the main thread once it is given. Any thread for
  // the first ask.
  void ask(PictureDecoder::AskKind kind) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
      waiting_ = true;
    }
    // The ask holds the download: nobody else need keep it while it waits.
    const PictureDecoder::AskId id = PictureDecoder::shared().askConnection(
        alive_, source_,
        [self = shared_from_this()](PictureDecoder::ConnectionPtr connection) {
          core::runOnMain([self, connection = std::move(connection)]() mutable {
            self->start(std::move(connection));
          });
        },
        kind, slicesHad_);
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
      self->stopBounds();
      if (const net::HttpTaskPtr task = std::move(self->task_)) task->cancel();
      if (const auto connection = std::move(self->connection_)) connection->release();
    });
  }

 private:
  // Main thread from here on. Its connection was given: the request goes out.
  void start(PictureDecoder::ConnectionPtr connection) {
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;  // the connection goes back with its last pointer
      waiting_ = false;
      ask_ = 0;
    }
    const quint64 attempt = ++attempt_;
    connection_ = connection;
    sentMs_ = -1;
    bodyCame_ = false;
    std::weak_ptr<Download> weak = weak_from_this();
    connection->whenTakenBack([weak, attempt](bool forItsSlice) {
      if (const auto d = weak.lock()) d->takeBack(attempt, forItsSlice);
    });
    connection->whenResumed([weak, attempt] {
      if (const auto d = weak.lock()) d->resume(attempt);
    });
    net::HttpRequest request = request_;
    request.maxBytes = maxBytes_;
    request.readSlice = kReadSlice;
    // The wait for a first body byte counts across the attempts.
    request.timeoutMs = std::max<qint64>(1, request_.timeoutMs - silentMs_);
    std::weak_ptr<PictureDecoder::Connection> reading = connection;
    request.mayRead = [weak, reading, attempt](qint64 bytes) {
      const auto d = weak.lock();
      const bool mine = d && d->attempt_ == attempt;
      // Body bytes came: its server is silent no more, however long they wait for room.
      if (mine) d->bodyCame_ = true;
      const auto c = reading.lock();
      if (!c) return false;
      if (c->mayRead(bytes)) return true;
      if (mine && d->bounds_) d->bounds_->hold();
      return false;
    };
    request.requestSent = [weak, attempt] {
      if (const auto d = weak.lock(); d && d->attempt_ == attempt && d->sentMs_ < 0) {
        d->sentMs_ = core::clock().elapsedMs();
      }
    };
    // Its time: the one download bound, from the settings "images.download…".
    bounds_ = net::DownloadBounds::make(picturePace(), QStringLiteral("images"));
    bounds_->watch(request);
    task_ = net::HttpClient::shared().send(
        std::move(request), core::mainQueue(),
        [self = shared_from_this(), attempt, connection](const net::HttpResponse& response) {
          self->finish(attempt, response, connection);
        });
    bounds_->start(task_);
  }

  // The bound let its paused read go on.
  void resume(quint64 attempt) {
    if (attempt != attempt_ || !task_) return;
    if (bounds_) bounds_->resume();
    task_->resumeReading();
  }

  // The decoder has the connection back: this attempt ends, and the download asks again
  // at the head of its source's asks (or, once its server has been silent for its whole
  // idle time-out over the attempts, ends as timed out).
  void takeBack(quint64 attempt, bool forItsSlice) {
    if (attempt != attempt_ || finished_) return;
    {
      std::lock_guard lock(mutex_);
      if (cancelled_) return;
    }
    ++attempt_;  // the ended attempt's answer is nobody's
    if (forItsSlice) ++slicesHad_;
    if (!bodyCame_ && sentMs_ >= 0) silentMs_ += core::clock().elapsedMs() - sentMs_;
    stopBounds();
    if (const net::HttpTaskPtr task = std::move(task_)) task->cancel();
    if (const auto connection = std::move(connection_)) connection->release();
    core::Log::info(
        QStringLiteral("images"),
        QStringLiteral("a picture download from %1 gave its connection back (%2)")
            .arg(source_.isEmpty() ? QStringLiteral("a host") : source_,
                 forItsSlice ? QStringLiteral("its slice ended") : QStringLiteral("the bound")));
    if (silentMs_ < request_.timeoutMs) return ask(PictureDecoder::AskKind::Again);
    finished_ = true;
    net::HttpResponse silent;
    silent.url = request_.url;
    silent.error = net::HttpError::make(net::HttpError::Kind::TimedOut);
    done_(silent, nullptr);
  }

  void finish(quint64 attempt, const net::HttpResponse& response,
              PictureDecoder::ConnectionPtr connection) {
    if (attempt != attempt_) return;  // taken back: its connection went already
    const std::shared_ptr<net::DownloadBounds> bounds = bounds_;
    stopBounds();
    task_.reset();
    connection_.reset();
    {
      std::lock_guard lock(mutex_);
      // Cancelled: the connection goes back with its last pointer, and nobody is told.
      if (cancelled_) return;
    }
    finished_ = true;
    // An answer that came before the end reached it is the answer.
    const bool endedHere = bounds && bounds->endedIt() && response.failed() &&
                           response.error->kind == net::HttpError::Kind::Cancelled;
    if (!endedHere) return done_(response, std::move(connection));
    connection->release();
    net::HttpResponse ended;
    ended.url = response.url;
    ended.error = net::HttpError::make(net::HttpError::Kind::TimedOut, endedForPaceText());
    done_(ended, std::move(connection));
  }

  void stopBounds() {
    if (const auto bounds = std::move(bounds_)) bounds->stop();
  }

  const net::HttpRequest request_;
  const QString source_;
  const PictureDownloaded done_;
  const std::function<bool()> alive_;
  const qint64 maxBytes_;
  std::mutex mutex_;  // the three below: the first ask and the cancel may be off the main thread
  bool cancelled_ = false;
  bool waiting_ = false;
  PictureDecoder::AskId ask_ = 0;
  // Main thread.
  quint64 attempt_ = 0;
  int slicesHad_ = 0;
  bool finished_ = false;
  PictureDecoder::ConnectionPtr connection_;
  net::HttpTaskPtr task_;
  std::shared_ptr<net::DownloadBounds> bounds_;
  qint64 sentMs_ = -1;
  bool bodyCame_ = false;  // this attempt's first body bytes came (read or waiting for room)
  qint64 silentMs_ = 0;    // the server's silence before a body byte, over the attempts
};

}  // namespace

bool endedForPace(const net::HttpResponse& response) {
  return response.failed() && response.error->kind == net::HttpError::Kind::TimedOut &&
         response.error->description == endedForPaceText();
}

PictureDownloadPtr downloadPicture(net::HttpRequest request, const QString& source,
                                   PictureDownloaded done, PictureDownloadOptions options) {
  auto download =
      std::make_shared<Download>(std::move(request), source, std::move(done), std::move(options));
  download->ask(PictureDecoder::AskKind::First);
  return download;
}

}  // namespace platform::ui
