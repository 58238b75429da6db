#pragma once
// One photo tile of the photo grid. While a TV is connected and no photo push is under
// way, a tap runs a progress ring over the photo (0.4 every 0.25 s; it ends once, 0.75 to
// 1.0 s after the tap), then writes the photo (PNG data under "<name>_tvrq.jpg", or
// "<name>_tvrq_4k.jpg" from 3840 × 2160 pixels) and a small JPEG thumbnail
// ("<name>_tvrq_thumb.jpg") into the media server's folder and pushes their addresses
// (the file name percent-encoded) to the TV. The push-ready flag of ZEVCurState is set
// again when the push has gone out and also when it could not: a failed write, a TV gone
// by then or no Wi-Fi IPv4 address push nothing and show no "已推送"; a tile that goes
// while its ring runs, or before its push's write has answered, gives it back too. The
// ring pushes the photo that was tapped, also when the grid refills the tile with another
// photo while it runs.
// Main thread.

#include <QImage>
#include <QPointF>
#include <QUrl>
#include <functional>
#include <optional>

#include "ZEVPushButton.h"
#include "platform/core/Clock.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Control.h"

class ZEVImageItem : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr double k4kPixels = 8294400;  // 3840 × 2160

  explicit ZEVImageItem(const QRect& frame = QRect(), QWidget* parent = nullptr);
  ~ZEVImageItem() override;

  const platform::media::PhotoAsset& m_imageAsset() const { return asset_; }
  void setM_imageAsset(const platform::media::PhotoAsset& a) { asset_ = a; }
  QPointF m_index() const { return index_; }
  void setM_index(QPointF p) { index_ = p; }
  QWidget* maskView() const { return mask_; }
  ZEVRingLayer* shapeLayer() const { return ring_; }
  float progress() const { return progress_; }
  // The progress tick (every 0.25 s while the ring runs).
  const platform::core::Timer& updateTimer() const { return updateTimer_; }
  bool isTimerRunning() const { return updateTimer_.isActive(); }
  QString savePath() const { return savePath_; }
  QString thumbPath() const { return thumbPath_; }

  void zoomOut();
  void zoomIn();
  void beginLoadingResource();
  void updateImageProgress();
  void setProgress_animated(float progress, bool animated);
  void animationDidStop_finished(bool finished);
  // Pushes the photo of the ring that has just ended (the one tapped), or without a ring
  // the photo the tile holds.
  void startPush();
  // Writes the two files of the tile's photo; the block runs on the main queue with the 4K
  // flag, or with nullopt when a write failed.
  void saveImageToServerWithCompletionBlock(std::function<void(std::optional<bool> is4k)> block);
  static void hiddenWithAnimation_duration_isHidden(QWidget* view, float duration, bool hidden);
  void setPushOnlinePhoto(bool online) { online_ = online; }
  bool pushOnlinePhoto() const { return online_; }
  void setOnlineUrl(const QUrl& url) { onlineUrl_ = url; }
  void setPhotoName(const QString& name) { photoName_ = name; }

  // The file names of a photo push for a photo of that file name.
  static QString baseName(const QString& fileName);
  static QString photoFileName(const QString& base, bool is4k);
  static QString thumbFileName(const QString& base);
  // The address of a served file: the base address and the percent-encoded name.
  static QString servedAddress(const QString& baseAddress, const QString& fileName);

 signals:
  // The photo's files were written and the push went out.
  void pushed();

 protected:
  void resizeEvent(QResizeEvent*) override;

 private:
  // What a push sends: the photo, or the address and name in the online mode.
  struct PushedPhoto {
    platform::media::PhotoAsset asset;
    bool online = false;
    QUrl onlineUrl;
    QString photoName;
  };
  PushedPhoto heldPhoto() const { return {asset_, online_, onlineUrl_, photoName_}; }
  void complete();
  void pushFinished(bool sent);
  void savePhoto(const platform::media::PhotoAsset& asset,
                 std::function<void(std::optional<bool> is4k)> block);

  platform::media::PhotoAsset asset_;
  QPointF index_;
  QWidget* mask_;
  ZEVRingLayer* ring_;
  float progress_ = 0;
  platform::core::Timer updateTimer_;
  platform::ui::AnimationId step_ = 0;
  QString savePath_, thumbPath_;
  bool online_ = false;
  QUrl onlineUrl_;
  QString photoName_;
  QRect restFrame_;
  bool zoomed_ = false;
  // The photo the ring under way pushes, taken when it was tapped: the grid may give the
  // tile another photo before the ring ends.
  std::optional<PushedPhoto> ringPhoto_;
};
