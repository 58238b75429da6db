#pragma once
// The photo pad of the TV remote: the photos of the album open in the local photo pages
// (ZEVCurState::m_currentAblum, a platform::media::PhotoAlbum) as cards of a carousel,
// the album's last photo first. Swiping a card up pushes that photo to the TV (its
// pictures are published by the phone's media server and the TV is told to fetch them);
// rotate turns the current picture a quarter clockwise and pushes it; auto-push pushes
// the following photos every 8 s.
//
// The album is read on a background queue into a list of its own, which replaces the
// pad's list on the main thread, so the carousel never reads a list being filled; only
// the newest read applies (two photo reports during a read list each photo once).
// Auto-push stops on the last photo (also when it was started there), on a tick without
// a TV (which asks the delegate for the search screen once) and on a tick while the pad
// is hidden; however it stops, swiping pushes again. With no photos the auto-push key
// does nothing. getDatasource makes the carousel whenever there is none, also for an
// album whose size is unchanged.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <atomic>
#include <functional>
#include <memory>

#include "PagedFlowView.h"
#include "ZEVDgImageView.h"
#include "platform/core/WeakDelegate.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScheduledTimer.h"

class ZEVHud;

class ZEVDgImageRemoteDelegate {
 public:
  virtual ~ZEVDgImageRemoteDelegate() = default;
  virtual void autoPushStoped() {}
  virtual void noDeviceConnect() {}
};

class ZEVDgImageRemote : public QWidget,
                         public PagedFlowViewDataSource,
                         public PagedFlowViewDelegate,
                         public ZEVImageViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kAutoPushMs = 8000;
  explicit ZEVDgImageRemote(const QRect& frame, QWidget* parent = nullptr);
  ~ZEVDgImageRemote() override;

  void getDatasource();
  // Reads the open album in the background; `completion` runs on the main thread.
  void getAblumPhotosWithCompletion(std::function<void()> completion);
  void cancelEnumeratePhoto();
  void scrollImgToPage(qint64 index);
  void pushPhoto();
  void transBtnClick();
  void imgPlayBtnClick();
  void timerUpdate();
  void pauseTimer();
  void resumeTimer();
  void stopPPTShow();
  void clearAllData();
  void pushTipAnimation();
  void stopTipAnimation();

  // Carousel data source and delegate.
  qint64 numberOfPagesInFlowView(PagedFlowView* flowView) override;
  QWidget* flowView_cellForPageAtIndex(PagedFlowView* flowView, qint64 index) override;
  QSizeF sizeForPageInFlowView(PagedFlowView* flowView) override;
  void didScrollToPage_inFlowView(qint64 page, PagedFlowView* flowView) override;
  // Card delegate.
  void zevImgSwipUp() override;

  const QList<platform::media::PhotoAsset>& m_assetArray() const { return assets_; }
  void setM_assetArray(const QList<platform::media::PhotoAsset>& a) { assets_ = a; }
  PagedFlowView* m_flowView() const { return flowView_; }
  qint64 m_curPage() const { return curPage_; }
  void setM_curPage(qint64 v) { curPage_ = v; }
  bool m_tipAnimating() const { return tipAnimating_; }
  void setM_tipAnimating(bool v) { tipAnimating_ = v; }
  // None while there is no auto-push timer.
  const platform::ui::ScheduledTimer* m_imgTimer() const {
    return imgTimer_.isValid() ? &imgTimer_ : nullptr;
  }
  bool m_canSwip() const { return canSwip_; }
  bool m_isPPTShow() const { return isPPTShow_; }
  float m_viewWidth() const { return viewWidth_; }
  ZEVHud* m_imgHud() const { return imgHud_; }
  platform::ui::ImageView* m_pushTip() const { return pushTip_; }
  ZEVDgImageRemoteDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVDgImageRemoteDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVDgImageRemoteDelegate>& d) { delegate_.set(d); }

 private:
  void makeOrReloadCarousel();
  // Publishes `data` as `name` and pushes it; false when the file could not be written.
  bool publishAndPush(const QString& name, const QByteArray& data, const QString& pushName);

  // Ends the show at its end or for want of a TV: toast, the delegate told.
  void endShow();

  QList<platform::media::PhotoAsset> assets_;
  // Counts album reads; a read's list applies only while it is the newest.
  quint64 albumRead_ = 0;
  QPointer<PagedFlowView> flowView_;
  qint64 curPage_ = 0;
  platform::ui::ScheduledTimer imgTimer_;
  bool canSwip_ = true;
  bool isPPTShow_ = false;
  bool tipAnimating_ = false;
  ZEVHud* imgHud_;
  platform::ui::ImageView* pushTip_;
  float viewWidth_ = 0;
  QImage m_transImg;
  QImage _lastTransImage;
  qint64 _lastPage = -1;
  std::shared_ptr<std::atomic<bool>> isCancelEnumPhoto = std::make_shared<std::atomic<bool>>(false);
  platform::core::WeakDelegate<ZEVDgImageRemoteDelegate> delegate_;
  platform::core::Timer tipTimer_;
  int tipPosY_ = 0;
};
