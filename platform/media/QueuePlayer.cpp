#include "platform/media/QueuePlayer.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPainter>
#include <algorithm>
#include <cmath>

#include "platform/core/EscapeAction.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

namespace {

bool clockPlayers() { return core::Settings::shared().boolean("media.clockPlayers", false); }

qint64 movieStartMs() {
  return std::max<qint64>(0, core::Settings::shared().integer("media.movieStartMs", 30000));
}

// What a clock-driven player reports for a local file its probe could not read.
QString unreadableError() { return QStringLiteral("the file cannot be read"); }

// Why `url` is not given to a player at all: a local file that is gone, or that is no
// regular file. The backend opens its source on the UI thread (the GStreamer pipeline
// opens the file as it is set), and opening a named pipe that has no writer waits for one
// for ever, a device may never end; a folder is no movie. Empty for anything else.
QString refusal(const QUrl& url) {
  if (!url.isLocalFile()) return {};
  const QString path = url.toLocalFile();
  if (isRegularFile(path)) return {};
  return QFileInfo::exists(path) ? QStringLiteral("not a regular file") : unreadableError();
}

// Why a clock-driven player cannot play `url`, as the backend would find: a local file
// FFmpeg does not read (gone, not media, not a regular file). A source that names no
// file plays its time.
QString clockError(const QUrl& url) {
  if (!url.isLocalFile() || probeMediaFile(url.toLocalFile())) return {};
  const QString refused = refusal(url);
  return refused.isEmpty() ? unreadableError() : refused;
}

QString playerError(const QString& error) {
  return error.isEmpty() ? QStringLiteral("the source cannot be played") : error;
}

// The movie view's close key: a white cross on a dark disc, drawn (no font needed).
class CloseKey : public QAbstractButton {
 public:
  explicit CloseKey(QWidget* parent) : QAbstractButton(parent) {
    setObjectName(QStringLiteral("moviePlayerClose"));
    setAccessibleName(QStringLiteral("close"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::NoFocus);
  }
  QSize sizeHint() const override { return {36, 36}; }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF disc = QRectF(rect()).adjusted(2, 2, -2, -2);
    p.setPen(QPen(QColor(255, 255, 255, 150), 1));
    p.setBrush(isDown() ? QColor(90, 90, 90) : QColor(45, 45, 45));
    p.drawEllipse(disc);
    const QPointF c = disc.center();
    const qreal arm = disc.width() * 0.2;
    p.setPen(QPen(Qt::white, 2.2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(c + QPointF(-arm, -arm), c + QPointF(arm, arm));
    p.drawLine(c + QPointF(-arm, arm), c + QPointF(arm, -arm));
  }
};

// The full-screen view: black, the close key on a bar at the top, the movie below it. A
// swipe from the left edge and Escape (whatever has the keyboard focus in the window)
// close it too. `close` runs last in the event that asked, so the owner may drop the view.
class MovieView : public QWidget {
 public:
  explicit MovieView(std::function<void()> close) : close_(std::move(close)) {
    setObjectName(QStringLiteral("moviePlayerView"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    setPalette(palette);
    key_ = new CloseKey(this);
    QObject::connect(key_, &QAbstractButton::clicked, this, [this] { close_(); });
    // The window runs it on Escape, wherever the keys are.
    core::setEscapeAction(this, [this] { close_(); });
  }
  void setMovie(QWidget* movie) {
    movie_ = movie;
    movie->setParent(this);
    layOut();
  }

 protected:
  void resizeEvent(QResizeEvent*) override { layOut(); }
  void mousePressEvent(QMouseEvent* e) override {
    swiping_ = e->button() == Qt::LeftButton && e->position().x() < MoviePlayer::kEdgeWidth;
    from_ = e->position();
    e->accept();
  }
  void mouseReleaseEvent(QMouseEvent* e) override {
    e->accept();
    if (!swiping_ || e->button() != Qt::LeftButton) return;
    swiping_ = false;
    const QPointF d = e->position() - from_;
    if (d.x() >= MoviePlayer::kSwipeDistance && d.x() > std::abs(d.y())) close_();
  }

 private:
  void layOut() {
    const int bar = MoviePlayer::kBarHeight;
    const QSize key = key_->sizeHint();
    // Below the status strip (20 points), in the middle of the 44 under it.
    key_->setGeometry(8, 20 + (44 - key.height()) / 2, key.width(), key.height());
    if (movie_) movie_->setGeometry(0, bar, width(), std::max(0, height() - bar));
  }

  std::function<void()> close_;
  QAbstractButton* key_ = nullptr;
  QPointer<QWidget> movie_;
  bool swiping_ = false;
  QPointF from_;
};

}  // namespace

QueuePlayer::QueuePlayer(QObject* parent) : QObject(parent), clockDriven_(clockPlayers()) {
  if (clockDriven_) return;
  if (MultimediaBackend* backend = MultimediaBackend::shared()) {
    player_ = backend->createPlayback();
    player_->setHandlers(
        [this] {
          if (state_ == State::Playing) next();
        },
        [this](const QString& error) {
          error_ = playerError(error);
          if (state_ == State::Playing) fail();
        });
  }
}

QueuePlayer::~QueuePlayer() = default;

void QueuePlayer::setQueueWithItems(Items items) {
  stop();
  queue_ = std::move(items);
  index_ = queue_.empty() ? -1 : 0;
  offset_ = 0;
  loadCurrent();
  if (index_ >= 0) emit nowPlayingItemChanged(queue_[size_t(index_)]->persistentID);
}

std::shared_ptr<kits::MediaItem> QueuePlayer::nowPlayingItem() const {
  if (index_ < 0 || index_ >= int(queue_.size())) return nullptr;
  return queue_[size_t(index_)];
}

double QueuePlayer::currentPlaybackTime() const {
  if (!clockDriven_) return player_ ? double(player_->positionMs()) / 1000.0 : 0;
  if (state_ != State::Playing) return offset_;
  return offset_ + double(core::clock().elapsedMs() - startedMs_) / 1000.0;
}

void QueuePlayer::loadCurrent() {
  error_.clear();
  auto item = nowPlayingItem();
  if (clockDriven_) {
    if (item) error_ = clockError(item->assetURL);
    return;
  }
  if (item) error_ = refusal(item->assetURL);
  if (player_) player_->setSource(item && error_.isEmpty() ? item->assetURL : QUrl());
}

void QueuePlayer::failIfUnplayable() {
  if (error_.isEmpty() || state_ != State::Playing) return;
  // After the call that asked to play, as a player's own report comes.
  endTimer_.startOnce(0, [this] {
    if (state_ == State::Playing && !error_.isEmpty()) fail();
  });
}

void QueuePlayer::fail() {
  const auto item = nowPlayingItem();
  const QString error = error_;
  core::Log::info("media", QStringLiteral("cannot play %1: %2")
                               .arg(item ? item->assetURL.fileName() : QString(), error));
  stop();
  emit playbackFailed(item ? item->persistentID : 0, error);
}

void QueuePlayer::armEnd() {
  endTimer_.stop();
  auto item = nowPlayingItem();
  if (!clockDriven_ || !item || state_ != State::Playing) return;
  const qint64 left =
      std::max<qint64>(0, qint64(std::llround((item->playbackDuration - offset_) * 1000)));
  endTimer_.startOnce(left, [this] { next(); });
}

void QueuePlayer::play() {
  if (index_ < 0) return;
  if (state_ == State::Playing) return;
  state_ = State::Playing;
  startedMs_ = core::clock().elapsedMs();
  if (player_) player_->play();
  armEnd();
  emit playbackStateChanged();
  failIfUnplayable();
}

void QueuePlayer::pause() {
  if (state_ != State::Playing) return;
  offset_ = currentPlaybackTime();
  state_ = State::Paused;
  endTimer_.stop();
  if (player_) player_->pause();
  emit playbackStateChanged();
}

void QueuePlayer::stop() {
  endTimer_.stop();
  offset_ = 0;
  const bool changed = state_ != State::Stopped;
  state_ = State::Stopped;
  if (player_) player_->stop();
  if (changed) emit playbackStateChanged();
}

void QueuePlayer::moveTo(int index) {
  index_ = index;
  offset_ = 0;
  startedMs_ = core::clock().elapsedMs();
  loadCurrent();
  if (player_ && state_ == State::Playing) player_->play();
  armEnd();
  if (auto item = nowPlayingItem()) emit nowPlayingItemChanged(item->persistentID);
  failIfUnplayable();
}

void QueuePlayer::next() {
  if (queue_.empty()) return;
  int n = index_ + 1;
  if (n >= int(queue_.size())) {
    if (repeat_ != RepeatMode::All) {
      stop();
      return;
    }
    n = 0;
  }
  moveTo(n);
}

MoviePlayer::MoviePlayer(QUrl contentURL, QObject* parent)
    : QObject(parent), url_(std::move(contentURL)), clockDriven_(clockPlayers()) {}

MoviePlayer::~MoviePlayer() = default;

QWidget* MoviePlayer::view() {
  if (view_) return view_;
  QPointer<MoviePlayer> self(this);
  auto* v = new MovieView([self] {
    if (self) self->close();
  });
  view_ = v;
  if (clockDriven_) return view_;
  if (MultimediaBackend* backend = MultimediaBackend::shared()) {
    QWidget* movie = nullptr;
    player_ = backend->createPlayback(&movie);
    if (movie) v->setMovie(movie);
    player_->setHandlers(
        [this] {
          if (playing_) finish(FinishReason::PlaybackEnded);
        },
        [this](const QString& error) {
          error_ = playerError(error);
          if (playing_) finish(FinishReason::PlaybackError);
        });
  }
  return view_;
}

void MoviePlayer::play() {
  view();
  if (playing_) return;
  playing_ = true;
  error_ = refusal(url_);
  if (!error_.isEmpty()) {
    // Never given to the backend; reported after the call, as a player's own report.
    endTimer_.startOnce(0, [this] {
      if (playing_) finish(FinishReason::PlaybackError);
    });
    return;
  }
  if (player_) {
    player_->setSource(url_);
    player_->play();
    // A backend that neither plays nor fails (its stream stalled while it loaded, or its
    // error was lost) is not waited for past "media.movieStartMs": the movie counts as
    // one that cannot be played, and its view goes.
    startTimer_.startOnce(movieStartMs(), [this] {
      if (!playing_ || !player_ || player_->positionMs() > 0) return;
      error_ = playerError({});
      finish(FinishReason::PlaybackError);
    });
    return;
  }
  if (!clockDriven_) {
    // No multimedia backend: nothing can play.
    error_ = playerError({});
    endTimer_.startOnce(0, [this] {
      if (playing_) finish(FinishReason::PlaybackError);
    });
    return;
  }
  const auto info = url_.isLocalFile() ? probeMediaFile(url_.toLocalFile()) : std::nullopt;
  if (!info && url_.isLocalFile()) error_ = unreadableError();
  const qint64 ms = info ? qint64(info->duration * 1000) : 0;
  endTimer_.startOnce(ms, [this] {
    if (playing_) finish(error_.isEmpty() ? FinishReason::PlaybackEnded : FinishReason::PlaybackError);
  });
}

void MoviePlayer::stop() {
  playing_ = false;
  endTimer_.stop();
  startTimer_.stop();
  if (player_) player_->stop();
}

void MoviePlayer::close() {
  // Also when the movie is over: a view still on show after its end leaves by its key.
  finish(FinishReason::UserExited);
}

void MoviePlayer::finish(FinishReason reason) {
  if (reason == FinishReason::PlaybackError) {
    core::Log::info("media", QStringLiteral("cannot play %1: %2").arg(url_.fileName(), error_));
  }
  stop();
  emit playbackDidFinish(reason);
}

}  // namespace platform::media
