#pragma once
// A long key with a key at each rounded end (volume down and up, channel down and up).
// A press reports a begin and an end; a press held past 0.1 s repeats the end report
// until it is released (every 0.1 s on a volume bar, 0.5 s otherwise). A press the
// platform cancels stops repeating and shows the bar at rest.

#include <QPointer>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"

class HMLongBarView;

class HMLongBarViewDelegate {
 public:
  virtual ~HMLongBarViewDelegate() = default;
  virtual void beginLeftButtonClicked(HMLongBarView* bar) { Q_UNUSED(bar); }
  virtual void endLeftButtonClicked(HMLongBarView* bar) { Q_UNUSED(bar); }
  virtual void beginRightButtonClicked(HMLongBarView* bar) { Q_UNUSED(bar); }
  virtual void endRightButtonClicked(HMLongBarView* bar) { Q_UNUSED(bar); }
};

class HMLongBarView : public platform::ui::Control {
  Q_OBJECT
 public:
  enum Position : qint64 { kLeft = 0, kRight = 1, kMiddle = 2 };
  static constexpr qint64 kLongPressMs = 100;
  static constexpr qint64 kVolumeRepeatMs = 100;
  static constexpr qint64 kRepeatMs = 500;
  static constexpr qint64 kFlashMs = 250;

  HMLongBarView(const QRect& frame, const platform::ui::Image& normalImage,
                const platform::ui::Image& leftImage, const platform::ui::Image& rightImage,
                QWidget* parent = nullptr);

  void setDelegate(HMLongBarViewDelegate* d) { delegate_.set(d); }
  void setDelegate(std::shared_ptr<HMLongBarViewDelegate> d) { delegate_.set(std::move(d)); }
  bool isVolum() const { return isVolum_; }
  void setIsVolum(bool v) { isVolum_ = v; }
  qint64 prePosition() const { return prePosition_; }
  platform::ui::ImageView* backgroundImageView() const { return backgroundImageView_; }
  platform::ui::Image normalImage() const { return normalImage_; }
  platform::ui::Image highlightImage_Left() const { return highlightImage_Left_; }
  platform::ui::Image highlightImage_Right() const { return highlightImage_Right_; }
  platform::ui::LongPressGestureRecognizer* longPressRecognizer() const { return longPress_; }
  bool isRepeating() const { return timer_.isActive(); }

  // The part of the bar under `p` (the bar's own coordinates).
  qint64 checkClickedPosition(QPointF p) const;
  // Tracking steps of a touch.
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
  void onLeftClickedBegin();
  void onRightClickedBegin();
  void onLeftClickedEnd();
  void onRightClickedEnd();
  void stopRepeat();

  platform::core::WeakDelegate<HMLongBarViewDelegate> delegate_;
  QPointer<platform::ui::ImageView> backgroundImageView_;
  QPointer<platform::ui::LongPressGestureRecognizer> longPress_;
  platform::ui::Image normalImage_, highlightImage_Left_, highlightImage_Right_;
  QList<platform::ui::Image> arrayImageLeft_, arrayImageRight_;
  qint64 prePosition_ = kMiddle;
  bool isVolum_ = false;
  bool touchTaken_ = false;  // the long press has the current touch
  bool touching_ = false;
  platform::core::Timer timer_;
};
