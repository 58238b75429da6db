#pragma once
// The local video list: one row per video of the library (thumbnail, name, size, duration
// and a push button). A row plays its video on the phone, full screen until it ends or the
// user closes the player (a video that cannot be played closes it with a toast saying
// so); the push button exports it into
// the media server's folder and pushes it to the connected TV (ZEVLocalManager), the
// row's ring following the export; without a TV it asks its delegate to connect one.

#include <QWidget>
#include <memory>
#include <vector>

#include "ZEVAssetItem.h"
#include "ZEVLocalManager.h"
#include "ZEVVideoCell.h"
#include "platform/core/WeakDelegate.h"
#include "platform/media/QueuePlayer.h"
#include "platform/ui/TableView.h"

class ZEVVideoViewDelegate {
 public:
  virtual ~ZEVVideoViewDelegate() = default;
  virtual void pushVideoIfDisconnected() {}
};

class ZEVVideoView : public QWidget,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate,
                     public ZEVVideoCellDelegate,
                     public ZEVLocalManagerDelegate {
  Q_OBJECT
 public:
  explicit ZEVVideoView(QWidget* parent = nullptr);
  ~ZEVVideoView() override;

  platform::ui::TableView* m_tableView() const { return tableView_; }
  std::vector<ZEVAssetItemPtr> m_dataSource;
  ZEVLocalManager& localManager() { return *localManager_; }
  double progress() const { return progress_; }
  platform::media::MoviePlayer* movieView() const { return movieView_; }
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
  void pushButtonClick_cell(ZEVPushButton& button, ZEVVideoCell& cell) override;
  void zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&,
                                                         platform::ui::IndexPath) override;
  void zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&,
                                                        platform::ui::IndexPath) override;
  void zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager&,
                                                           platform::ui::IndexPath) override;
  void zevLocalManager_updateProgress(ZEVLocalManager&, double) override;
  static void setupLabelFrame_duration(platform::ui::Label* label, const QString& text);
  // Playback finished (ended, could not be played, closed by the user): the player and its
  // view go; a movie that could not be played says so in a toast.
  void moviePlayerPreloadFinish(platform::media::MoviePlayer::FinishReason reason =
                                    platform::media::MoviePlayer::FinishReason::UserExited);

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  ZEVVideoCell* cellAt(platform::ui::IndexPath p) const;
  platform::ui::TableView* tableView_;
  std::unique_ptr<ZEVLocalManager> localManager_;
  double progress_ = 0;
  QPointer<platform::media::MoviePlayer> movieView_;
  platform::core::WeakDelegate<ZEVVideoViewDelegate> delegate_;
};
