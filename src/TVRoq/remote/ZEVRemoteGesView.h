#pragma once
// The swipe pad of the TV remote: a tap sends the OK key, a swipe one arrow key in its
// main direction, each acknowledged by a red dot or a sliding arrow; a two-finger
// downward swipe asks the host for a TV screenshot instead. Main thread.

#include <QPointF>
#include <QTransform>
#include <QVariantList>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

class ZEVRemoteGesView;
class ZEVTouchDot;

class ZEVRemoteGesViewDelegate {
 public:
  virtual ~ZEVRemoteGesViewDelegate() = default;
  virtual void gesViewClick() {}
  virtual void gesViewRespondScreenshot(ZEVRemoteGesView* pad) {}
};

class ZEVRemoteGesView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kIdle = 10000;
  static constexpr int kCenter = 5;
  static constexpr qreal kEdgeWidth = 20;

  explicit ZEVRemoteGesView(const QRect& frame, QWidget* parent = nullptr);

  bool gestureRecognizer_shouldReceiveTouch(platform::ui::GestureRecognizer* recogniser,
                                            const QPointF& location);
  void respondsToPanGesture(platform::ui::PanGestureRecognizer& pan);
  void respondsToTapGesture(platform::ui::TapGestureRecognizer& tap);
  // Drag steps with the pan's translation and number of touches.
  void touchesBegan(const QPointF& translation);
  void touchesMoved(const QPointF& translation, int touches);
  void touchesEnded(const QPointF& translation);
  void touchesCancelled(const QPointF& translation);
  // 1 right, 2 left, 3 up, 4 down.
  void swipTip(int direction);
  // Centres m_center on the recorded points' bounding box (nothing records any).
  void setCenterBySortArray();

  ZEVRemoteGesViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteGesViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteGesViewDelegate>& d) { delegate_.set(d); }

  int m_curGesModel() const { return curGesModel_; }
  bool m_canPause() const { return canPause_; }
  ZEVTouchDot* m_tapTipView() const { return tapTipView_; }
  platform::ui::ImageView* m_swipTipView() const { return swipTipView_; }
  QPointF m_swipViewStartCenter() const { return swipViewStartCenter_; }
  QPointF m_center() const { return center_; }
  bool m_hasCenter() const { return hasCenter_; }

 private:
  void sendCenterKey();

  QPointF center_;
  int shunWiseInt_ = 0, niWiseInt_ = 0;
  QWidget* centerView_;
  int curGesModel_ = kIdle;
  QVariantList xPointArray_, yPointArray_;
  bool hasCenter_ = false;
  ZEVTouchDot* tapTipView_;
  platform::ui::ImageView* swipTipView_;
  QPointF swipViewStartCenter_;
  double swipStartRotation_ = 0;
  platform::ui::AnimationId swipAnimation_ = 0;
  QPointF preTouchPoint_;
  QPointF startPoint_;
  bool canPause_ = true;
  qint64 startDateMs_ = 0;  // the clock's elapsed time
  platform::core::WeakDelegate<ZEVRemoteGesViewDelegate> delegate_;
  platform::ui::PanGestureRecognizer* pan_;
  platform::ui::TapGestureRecognizer* tap_;
};
