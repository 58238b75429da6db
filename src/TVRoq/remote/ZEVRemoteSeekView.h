#pragma once
// The touch pad of the TV remote's film page: a tap toggles play and pause, a vertical
// drag changes the volume, a horizontal drag seeks, a two-finger downward swipe asks the
// host for a TV screenshot. The pad sends the player commands itself through the control
// channel and tells its delegate every step. Main thread.
//
// Unlike the first design, the position never goes below 0 while dragging: a live seek
// left of the start went out as a negative time.

#include <QPointF>
#include <QPointer>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"

class ZEVDgRemoteVolumeView;
class ZEVHud;
class ZEVRemoteSeekView;

class ZEVRemoteSeekViewDelegate {
 public:
  virtual ~ZEVRemoteSeekViewDelegate() = default;
  virtual void seekTime_time(bool ended, float seconds) {}
  virtual void seekVolume_volume(bool ended, float volume) {}
  virtual void seekViewTap() {}
  virtual void seekViewRespondScreenshot(ZEVRemoteSeekView* pad) {}
  virtual void seekView_touchBegin(ZEVRemoteSeekView* pad,
                                   platform::ui::GestureRecognizer* recogniser) {}
};

class ZEVRemoteSeekView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSeek = 10000;
  static constexpr int kVolume = 10001;
  static constexpr int kUndecided = 10002;
  // Gestures starting this close to the left edge belong to the screen's edge swipe.
  static constexpr qreal kEdgeWidth = 20;
  static constexpr qreal kDecideDistance = 30;

  explicit ZEVRemoteSeekView(const QRect& frame, QWidget* parent = nullptr);

  // Gesture handlers.
  void respondsToPanGesture(platform::ui::PanGestureRecognizer& pan);
  void respondsToTapGesture(platform::ui::TapGestureRecognizer& tap);
  // Whether `recogniser` may take a touch that began at `location` (in the pad).
  bool gestureRecognizer_shouldReceiveTouch(platform::ui::GestureRecognizer* recogniser,
                                            const QPointF& location);
  // Drag steps with the pan's translation.
  void touchesBegan(platform::ui::GestureRecognizer* pan, const QPointF& translation);
  void touchesMoved(const QPointF& translation);
  void touchesEnded();
  void touchesCancelled() {}

  ZEVRemoteSeekViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteSeekViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteSeekViewDelegate>& d) { delegate_.set(d); }

  bool m_canSeekTime() const { return canSeekTime_; }
  void setM_canSeekTime(bool v) { canSeekTime_ = v; }
  bool m_canSeekVolume() const { return canSeekVolume_; }
  void setM_canSeekVolume(bool v) { canSeekVolume_ = v; }
  bool m_canPlayPause() const { return canPlayPause_; }
  void setM_canPlayPause(bool v) { canPlayPause_ = v; }
  bool m_canPause() const { return canPause_; }
  void setM_canPause(bool v) { canPause_ = v; }
  float m_maxTime() const { return maxTime_; }
  void setM_maxTime(float v) { maxTime_ = v; }
  float m_curTime() const { return curTime_; }
  void setM_curTime(float v) { curTime_ = v; }
  float m_curVolume() const { return curVolume_; }
  void setM_curVolume(float v) { curVolume_ = v; }
  bool m_isPause() const { return isPause_; }
  void setM_isPause(bool v) { isPause_ = v; }
  float m_preTime() const { return preTime_; }
  float m_preVolume() const { return preVolume_; }
  int m_direction() const { return direction_; }
  bool isDrag() const { return isDrag_; }
  void setIsDrag(bool v) { isDrag_ = v; }
  ZEVDgRemoteVolumeView* m_volumeLineView() const { return volumeLineView_; }
  ZEVHud* m_hudTip() const { return hudTip_; }

 private:
  void playPauseAfterDrag();
  void showPlayPauseToast();

  bool canSeekTime_ = true;
  bool canSeekVolume_ = true;
  bool canPlayPause_ = true;
  bool canPause_ = true;
  float strX_ = 0, strY_ = 0;
  QPointF prePanPoint_;
  int direction_ = kUndecided;
  float maxTime_ = 0;
  float curTime_ = 0;
  float curVolume_ = 0;
  bool isPause_ = false;
  float preTime_ = 0;
  float preVolume_ = 0;
  qint64 timeDateMs_ = 0;  // the clock's elapsed time
  platform::core::WeakDelegate<ZEVRemoteSeekViewDelegate> delegate_;
  ZEVDgRemoteVolumeView* volumeLineView_;
  ZEVHud* hudTip_;
  bool isDrag_ = false;
  platform::ui::PanGestureRecognizer* pan_;
  platform::ui::TapGestureRecognizer* tap_;
};
