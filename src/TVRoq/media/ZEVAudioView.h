#pragma once
// The local music list: one row per song (title, artist, duration, the elapsed time while
// it plays). A row plays the list on the phone from that song (one queue player,
// repeating the whole queue); a tap on the playing row pauses and a second resumes. The
// push button exports the song into the media server's folder and pushes it to the TV.
// A song the player cannot play stops the list and says so in a toast.

#include <QWidget>
#include <memory>
#include <vector>

#include "ZEVAudioCell.h"
#include "ZEVLocalAudioModel.h"
#include "ZEVLocalManager.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/TableView.h"

namespace platform::media {
class QueuePlayer;
}

class ZEVAudioViewDelegate {
 public:
  virtual ~ZEVAudioViewDelegate() = default;
  virtual void pushAudioIfDisconnected() {}
};

class ZEVAudioView : public QWidget,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate,
                     public ZEVAudioCellDelegate,
                     public ZEVLocalManagerDelegate {
  Q_OBJECT
 public:
  explicit ZEVAudioView(QWidget* parent = nullptr);
  ~ZEVAudioView() override;

  platform::ui::TableView* m_tableView() const { return tableView_; }
  std::vector<std::shared_ptr<ZEVLocalAudioModel>> m_dataSource;
  ZEVLocalManager& localManager() { return *localManager_; }
  platform::media::QueuePlayer& audioPlayer() { return *audioPlayer_; }
  platform::ui::IndexPath currentIndex() const { return currentIndex_; }
  platform::ui::IndexPath lastIndex() const { return lastIndex_; }
  QString playback() const { return playback_; }
  double progress() const { return progress_; }
  bool isTimerRunning() const { return timer_.isActive(); }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }

  int numberOfRowsInSection(platform::ui::TableView&, int) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView&,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath) override {
    return 60;
  }
  void didSelectRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath p) override;

  void playLocalMusic();
  void startPlay(const std::vector<std::shared_ptr<ZEVLocalAudioModel>>& entries);
  void ZEVStopPlayMusic();
  void updatePlayback();
  void nowPlayingItemIsChanged(const QString& persistentId);
  // The player could not play the current song: playing stops (a tap on any row starts
  // the queue anew) and a toast says the file cannot be played.
  void playbackFailed();
  static QString dateToString(qint64 seconds);

  void pushButtonClick_cell(ZEVPushButton& button, ZEVAudioCell& cell) override;
  void zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&,
                                                         platform::ui::IndexPath) override;
  void zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&,
                                                        platform::ui::IndexPath) override;
  void zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager&,
                                                           platform::ui::IndexPath) override;
  void zevLocalManager_updateProgress(ZEVLocalManager&, double) override;

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  ZEVAudioCell* cellAt(platform::ui::IndexPath p) const;
  void startTimer();
  void setPlaying(bool on);
  bool playing() const;

  platform::ui::TableView* tableView_;
  std::unique_ptr<ZEVLocalManager> localManager_;
  platform::media::QueuePlayer* audioPlayer_;
  double progress_ = 0;
  platform::ui::IndexPath currentIndex_{1000, 1000};
  platform::ui::IndexPath lastIndex_{2000, 2000};
  platform::core::Timer timer_;
  QString playback_;
  QMetaObject::Connection nowPlaying_;
  platform::core::WeakDelegate<ZEVAudioViewDelegate> delegate_;
};
