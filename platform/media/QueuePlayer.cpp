#include "platform/media/QueuePlayer.h"

#include <QLabel>
#include <cmath>

#include "platform/core/Settings.h"
#include "platform/media/MediaProbe.h"
#include "platform/media/MultimediaBackend.h"

namespace platform::media {

namespace {
bool clockPlayers() { return core::Settings::shared().boolean("media.clockPlayers", false); }
}  // namespace

QueuePlayer::QueuePlayer(QObject* parent) : QObject(parent), clockDriven_(clockPlayers()) {
  if (clockDriven_) return;
  if (MultimediaBackend* backend = MultimediaBackend::shared()) {
    player_ = backend->createPlayback();
    player_->setHandlers(
        [this] {
          if (state_ == State::Playing) next();
        },
        nullptr);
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
  return offset_ + double(core::clock().nowMs() - startedMs_) / 1000.0;
}

void QueuePlayer::loadCurrent() {
  if (clockDriven_ || !player_) return;
  auto item = nowPlayingItem();
  player_->setSource(item ? item->assetURL : QUrl());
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
  startedMs_ = core::clock().nowMs();
  if (player_) player_->play();
  armEnd();
  emit playbackStateChanged();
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
  startedMs_ = core::clock().nowMs();
  loadCurrent();
  if (player_ && state_ == State::Playing) player_->play();
  armEnd();
  if (auto item = nowPlayingItem()) emit nowPlayingItemChanged(item->persistentID);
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
  if (clockDriven_) {
    auto* v = new QWidget;
    v->setAutoFillBackground(true);
    QPalette p = v->palette();
    p.setColor(QPalette::Window, Qt::black);
    v->setPalette(p);
    view_ = v;
  } else {
    QWidget* v = nullptr;
    if (MultimediaBackend* backend = MultimediaBackend::shared()) {
      player_ = backend->createPlayback(&v);
      player_->setSource(url_);
      player_->setHandlers(
          [this] {
            if (playing_) emit playbackDidFinish();
          },
          nullptr);
    } else {
      v = new QWidget;  // no player: an empty view
    }
    view_ = v;
  }
  view_->setObjectName("moviePlayerView");
  return view_;
}

void MoviePlayer::play() {
  view();
  playing_ = true;
  if (player_) {
    player_->play();
    return;
  }
  const auto info = probeMediaFile(url_.toLocalFile());
  const qint64 ms = info ? qint64(info->duration * 1000) : 0;
  endTimer_.startOnce(ms, [this] {
    if (playing_) emit playbackDidFinish();
  });
}

void MoviePlayer::stop() {
  playing_ = false;
  endTimer_.stop();
  if (player_) player_->stop();
}

}  // namespace platform::media
