#pragma once
// The direction wheel: an OK key in a central circle (radius 45) and the four direction
// sectors around it. A press reports its part once at release; a press held past 0.1 s
// repeats the report every 0.3 s until released. A touch exactly on a diagonal reports
// nothing. A press the platform cancels stops repeating and shows the wheel at rest.

#include <QPointer>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

class HMSteeringWheelView;

class HMSteeringWheelViewDelegate {
 public:
  virtual ~HMSteeringWheelViewDelegate() = default;
  virtual void endClickedForCertain(HMSteeringWheelView* w) { Q_UNUSED(w); }
  virtual void endClickedForUp(HMSteeringWheelView* w) { Q_UNUSED(w); }
  virtual void endClickedForDown(HMSteeringWheelView* w) { Q_UNUSED(w); }
  virtual void endClickedForLeft(HMSteeringWheelView* w) { Q_UNUSED(w); }
  virtual void endClickedForRight(HMSteeringWheelView* w) { Q_UNUSED(w); }
};

class HMSteeringWheelView : public platform::ui::Control {
  Q_OBJECT
 public:
  enum Position : qint64 { kCertain = 0, kUp = 1, kDown = 2, kLeft = 3, kRight = 4, kNone = 5 };
  static constexpr qint64 kLongPressMs = 100;
  static constexpr qint64 kRepeatMs = 300;
  static constexpr qint64 kFlashMs = 250;

  explicit HMSteeringWheelView(const QRect& frame, QWidget* parent = nullptr);

  void setDelegate(HMSteeringWheelViewDelegate* d) { delegate_.set(d); }
  void setDelegate(std::shared_ptr<HMSteeringWheelViewDelegate> d) {
    delegate_.set(std::move(d));
  }
  qint64 prePosition() const { return prePosition_; }
  double innerRadio() const { return innerRadio_; }
  platform::ui::ImageView* backgroundImageView() const { return backgroundImageView_; }
  platform::ui::Image image_n() const { return image_n_; }
  platform::ui::LongPressGestureRecognizer* longPressRecognizer() const { return longPress_; }
  bool isRepeating() const { return timer_.isActive(); }

  qint64 checkClickedPosition(QPointF p) const;
  bool pointInsideInnerRadio(QPointF p) const;
  // Angle of `p` from straight up, turning left, 0 … 2π.
  double getAngle(QPointF p) const;

  bool beginTrackingWithTouch(QPointF p);
  bool continueTrackingWithTouch(QPointF p);
  void endTrackingWithTouch(QPointF p);
  void onEndClicked();
  void longPressedAction(platform::ui::GestureState state);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void initViewsWithFrame(const QRect& frame);
  void onBeginClicked();
  void onCertainClickedEnd();
  void onUpClickedEnd();
  void onDownClickedEnd();
  void onLeftClickedEnd();
  void onRightClickedEnd();
  platform::ui::Image pressedImage(qint64 position) const;

  platform::core::WeakDelegate<HMSteeringWheelViewDelegate> delegate_;
  QPointer<platform::ui::ImageView> backgroundImageView_;
  QPointer<platform::ui::LongPressGestureRecognizer> longPress_;
  platform::ui::Image image_n_, image_h_certain_, image_h_up_, image_h_down_, image_h_left_,
      image_h_right_;
  qint64 prePosition_ = kNone;
  double innerRadio_ = 45;
  bool touchTaken_ = false;
  bool touching_ = false;
  platform::core::Timer timer_;
};
