#pragma once
// One export and push at a time for one list (type 0 videos, 1 music): the row's media is
// exported into the media server's folder under a fixed name ("local_video.mp4", MPEG-4 at
// the medium preset, network-optimised; "local_music.mov", QuickTime at the low preset,
// then served as "local_music.mp3" with the same bytes), published, and the TV is told to
// play the file's address. Progress is read every 0.5 s on the platform clock.
//
// A new Begin cancels the export under way (its row gets the stop call) and starts the
// new one; a cancelled job's late completion changes nothing. A failed export of the
// current job stops the timer, clears isSaveing and stops its row. The push goes out only
// while a TV is connected and the phone has a Wi-Fi IPv4 address; lastPushSent() tells the
// list whether the finished export was pushed. While a pushed file may be fetched by the
// TV the idle timer is off (the phone must not sleep under it); it is set back as it was
// when the push is stopped, a new one begins or the manager goes. Main thread.

#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/IndexPath.h"

namespace platform::media {
class MediaExporter;
}

class ZEVLocalManager;

class ZEVLocalManagerDelegate {
 public:
  virtual ~ZEVLocalManagerDelegate() = default;
  virtual void zevLocalManagerBeginLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                 platform::ui::IndexPath) {}
  virtual void zevLocalManagerStopLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                platform::ui::IndexPath) {}
  virtual void zevLocalManagerFinisedLoadingResource_withIndexPath(ZEVLocalManager&,
                                                                   platform::ui::IndexPath) {}
  virtual void zevLocalManager_updateProgress(ZEVLocalManager&, double) {}
};

class ZEVLocalManager {
 public:
  static constexpr const char* kVideoFile = "local_video.mp4";
  static constexpr const char* kAudioFile = "local_music.mov";
  static constexpr const char* kAudioServedFile = "local_music.mp3";

  ZEVLocalManager();
  ~ZEVLocalManager();

  int type() const { return type_; }
  void setType(int t) { type_ = t; }
  QString mediaTitle() const { return mediaTitle_; }
  void setMediaTitle(const QString& t) { mediaTitle_ = t; }
  QUrl localURL() const { return localURL_; }
  platform::ui::IndexPath indexPath() const { return indexPath_; }
  double progress() const { return progress_; }
  bool isSaveing() const { return isSaveing_; }
  QString videoExportPath() const;
  QString audioExportPath() const;
  bool lastPushSent() const { return lastPushSent_; }
  bool isTimerRunning() const { return updateTimer_.isActive(); }
  template <typename D>
  void setDelegate(D* d) {
    delegate_.set(d);
  }
  void clearDelegate() { delegate_.clear(); }

  void beginLoadingResourceWithIndexPath_localURL(platform::ui::IndexPath indexPath, QUrl url);
  void stopLoadingResouce();
  void updateProgress();

 private:
  void saveVideoToServer();
  void saveAudioToServer();
  void startPush();
  void exportFailed(quint64 job);
  void holdIdleTimer();
  void releaseIdleTimer();

  int type_ = 0;
  QString mediaTitle_;
  QUrl localURL_;
  platform::ui::IndexPath indexPath_{0, -1};
  double progress_ = 0;
  bool isSaveing_ = false;
  bool lastPushSent_ = false;
  bool holdsIdleTimer_ = false;
  bool idleTimerWasDisabled_ = false;
  quint64 job_ = 0;  // the current job; completions of earlier ones are ignored
  platform::core::Timer updateTimer_;
  std::shared_ptr<platform::media::MediaExporter> videoExportSession_, audioExportSession_;
  platform::core::WeakDelegate<ZEVLocalManagerDelegate> delegate_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
