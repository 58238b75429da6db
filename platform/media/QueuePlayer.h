#pragma once
// The music player of the local music list: a queue of media-library items played in
// order, repeating the whole queue, with the now-playing item announced by its persistent
// id. Played on the default sound output (MultimediaBackend); with the setting "media.clockPlayers" on (tests) it
// plays nothing and runs its playing time on the platform clock instead, so a test moves
// through songs with the virtual clock. An item that cannot be played stops the player
// and is reported (playbackFailed); a clock-driven player fails an item whose file FFmpeg
// cannot read, as the backend would. Main thread.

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
  // The item now playing could not be played (the player's words in `error`); the player
  // has stopped.
  void playbackFailed(quint64 persistentID, const QString& error);

 private:
  void moveTo(int index);
  void next();
  void armEnd();
  void loadCurrent();
  // Reports the current item's failure once it is asked to play.
  void failIfUnplayable();
  void fail();

  Items queue_;
  int index_ = -1;
  State state_ = State::Stopped;
  RepeatMode repeat_ = RepeatMode::All;
  bool clockDriven_;
  // Clock-driven playing time: position at the last start plus the time since (the
  // clock's elapsed time).
  double offset_ = 0;
  qint64 startedMs_ = 0;
  core::Timer endTimer_;
  std::unique_ptr<MediaPlayback> player_;
  // Why the current item cannot be played, once the player said so; empty otherwise.
  QString error_;
};

// The full-screen movie player of the local video list and the chat's video messages:
// plays one file and reports when playback finished and why. Its view (object name
// "moviePlayerView") holds the movie under a black bar with a close key
// ("moviePlayerClose"); the key, Escape and a swipe from the left edge close the player,
// so a movie that never ends (one no decoder reads) never holds the window. Through the
// multimedia backend into a video widget; clock-driven (a black view, the end after the
// file's duration on the platform clock, a failure for a file FFmpeg cannot read) with
// "media.clockPlayers" on.
class MoviePlayer : public QObject {
  Q_OBJECT
 public:
  enum class FinishReason { PlaybackEnded, PlaybackError, UserExited };
  Q_ENUM(FinishReason)

  // Height of the bar above the movie, in points (the status strip and the close key).
  static constexpr int kBarHeight = 64;
  // A press this close to the view's left edge that moves right at least kSwipeDistance
  // (more across than up or down) closes the player.
  static constexpr int kEdgeWidth = 20;
  static constexpr int kSwipeDistance = 60;

  explicit MoviePlayer(QUrl contentURL, QObject* parent = nullptr);
  ~MoviePlayer() override;
  QUrl contentURL() const { return url_; }
  // The view that shows the movie; the caller places it (it owns it once added).
  QWidget* view();
  void setAllowsAirPlay(bool on) { airPlay_ = on; }
  bool allowsAirPlay() const { return airPlay_; }
  void play();
  void stop();
  // What the close key, Escape and the edge swipe do: stops and reports UserExited.
  void close();
  bool isPlaying() const { return playing_; }
  // The player's words for the last PlaybackError.
  QString errorString() const { return error_; }

 signals:
  // The movie ended or could not be played (once per play), or the user closed the
  // player. The owner removes the view (later, not while the signal is delivered).
  void playbackDidFinish(platform::media::MoviePlayer::FinishReason reason);

 private:
  void finish(FinishReason reason);

  QUrl url_;
  bool airPlay_ = false;
  bool playing_ = false;
  bool clockDriven_;
  QPointer<QWidget> view_;
  core::Timer endTimer_;
  // Gives up a movie the backend has neither started nor failed ("media.movieStartMs").
  core::Timer startTimer_;
  std::unique_ptr<MediaPlayback> player_;
  QString error_;
};

}  // namespace platform::media
