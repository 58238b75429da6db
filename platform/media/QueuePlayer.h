#pragma once
// The music player of the local music list: a queue of media-library items played in
// order, repeating the whole queue, with the now-playing item announced by its persistent
// id. Played on the default sound output (MultimediaBackend); with the setting "media.clockPlayers" on (tests) it
// plays nothing and runs its playing time on the platform clock instead, so a test moves
// through songs with the virtual clock. Main thread.

#include <QObject>
#include <QPointer>
#include <QUrl>
#include <QWidget>
#include <memory>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/kits/MediaItem.h"

namespace platform::media {

class MediaPlayback;

class QueuePlayer : public QObject {
  Q_OBJECT
 public:
  enum class State { Stopped, Playing, Paused };
  enum class RepeatMode { None, All };
  using Items = std::vector<std::shared_ptr<kits::MediaItem>>;

  explicit QueuePlayer(QObject* parent = nullptr);
  ~QueuePlayer() override;

  // Replaces the queue; the first item becomes current (stopped).
  void setQueueWithItems(Items items);
  const Items& queue() const { return queue_; }
  void play();  // from the current time (resumes after pause)
  void pause();
  void stop();  // back to the start of the current item
  State playbackState() const { return state_; }
  RepeatMode repeatMode() const { return repeat_; }
  void setRepeatMode(RepeatMode m) { repeat_ = m; }
  // Seconds into the current item.
  double currentPlaybackTime() const;
  std::shared_ptr<kits::MediaItem> nowPlayingItem() const;
  int indexOfNowPlayingItem() const { return index_; }
  bool isClockDriven() const { return clockDriven_; }

 signals:
  // The item now playing changed (a new queue, the next song); its persistent id.
  void nowPlayingItemChanged(quint64 persistentID);
  void playbackStateChanged();

 private:
  void moveTo(int index);
  void next();
  void armEnd();
  void loadCurrent();

  Items queue_;
  int index_ = -1;
  State state_ = State::Stopped;
  RepeatMode repeat_ = RepeatMode::All;
  bool clockDriven_;
  // Clock-driven playing time: position at the last start plus the time since.
  double offset_ = 0;
  qint64 startedMs_ = 0;
  core::Timer endTimer_;
  std::unique_ptr<MediaPlayback> player_;
};

// The full-screen movie player of the local video list: plays one file and reports its
// end. Through the multimedia backend into a video widget; clock-driven (a black view, the end
// after the file's duration on the platform clock) with "media.clockPlayers" on.
class MoviePlayer : public QObject {
  Q_OBJECT
 public:
  explicit MoviePlayer(QUrl contentURL, QObject* parent = nullptr);
  ~MoviePlayer() override;
  QUrl contentURL() const { return url_; }
  // The view that shows the movie; the caller places it (it owns it once added).
  QWidget* view();
  void setAllowsAirPlay(bool on) { airPlay_ = on; }
  bool allowsAirPlay() const { return airPlay_; }
  void play();
  void stop();
  bool isPlaying() const { return playing_; }

 signals:
  void playbackDidFinish();

 private:
  QUrl url_;
  bool airPlay_ = false;
  bool playing_ = false;
  bool clockDriven_;
  QPointer<QWidget> view_;
  core::Timer endTimer_;
  std::unique_ptr<MediaPlayback> player_;
};

}  // namespace platform::media
