#pragma once
// A row of item views on a half wheel seen in perspective: the front item in the middle
// at full size, the others to its sides, further back the further they are from the
// front. A drag turns the wheel item by item, a fast flick keeps it turning and slows
// down, a tap on the front item reports it; after a pause the front item can show an
// idle view. Items are drawn from snapshots in depth order through the wheel's
// perspective (eye distance 100 pt); every delay runs on the platform clock.

#include <QPixmap>
#include <QPointer>
#include <QWidget>
#include <set>
#include <vector>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Gesture.h"

class HMWheelView;

class HMWheelViewDelegate {
 public:
  virtual ~HMWheelViewDelegate() = default;
  virtual unsigned numberOfImagesOfWheelView(HMWheelView* wheel) = 0;
  // The wheel takes the view.
  virtual QWidget* wheelView_viewAtIndex(HMWheelView* wheel, unsigned index) = 0;
  virtual float rowWidthInWheelView(HMWheelView* wheel) = 0;
  virtual float rowHeightInWheelView(HMWheelView* wheel) = 0;
  virtual void wheelView_didSelectedAtIndex(HMWheelView* wheel, unsigned index) {
    Q_UNUSED(wheel);
    Q_UNUSED(index);
  }
  // Whether to start the idle state 10 s from now; may set *animated.
  virtual bool wheelView_shouldEnterIdleStateAtIndex_animated(HMWheelView* wheel, unsigned index,
                                                              bool* animated) {
    Q_UNUSED(wheel);
    Q_UNUSED(index);
    Q_UNUSED(animated);
    return false;
  }
  // The idle view (the wheel takes it); none: no idle state.
  virtual QWidget* wheelView_idleStateViewAtIndex(HMWheelView* wheel, unsigned index) {
    Q_UNUSED(wheel);
    Q_UNUSED(index);
    return nullptr;
  }
  virtual void wheelView_didStartIdleStateAtIndex(HMWheelView* wheel, unsigned index) {
    Q_UNUSED(wheel);
    Q_UNUSED(index);
  }
};

class HMWheelView : public QWidget {
  Q_OBJECT
 public:
  static constexpr double kFlickSpeed = 950;
  static constexpr qint64 kIdleDelayMs = 10000;
  static constexpr qint64 kFlipMs = 250;
  static constexpr double kEyeDistance = 100;  // perspective m34 = -0.01

  // initWithFrame
  explicit HMWheelView(const QRect& frame = QRect(), QWidget* parent = nullptr);
  ~HMWheelView() override;

  void setDelegate(HMWheelViewDelegate* d) { delegate_.set(d); }
  HMWheelViewDelegate* delegate() const { return delegate_.get(); }
  int idleDuration = 0;  // seconds
  bool idleViewAnimated = false;
  bool toDescelerate = false;
  bool toRearrange = false;

  void reloadData() { loadViews(); }
  void loadViews();
  void layoutView_atIndex_animated_duration(QWidget* view, int index, bool animated,
                                            double duration);
  void layoutView_byAngle_animated_duration(QWidget* view, double angle, bool animated,
                                            double duration);
  void pan(platform::ui::PanGestureRecognizer& recognizer);
  void animateViewsWithVelocity(double velocity);
  void viewSelected(QWidget* view);
  void idleStateBegin();
  void idleStateEnd();
  void endIdle();
  void animationDidStop_finished(bool finished);
  bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer() const {
    return false;
  }

  unsigned viewsNum() const { return viewsNum_; }
  QWidget* idleView() const { return idleView_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  friend struct HMWheelViewTestApi;

  // Delegate indexes in the current order (position 0 is the front).
  std::vector<int> order() const;
  // The current angle of the item with this delegate index.
  double angleAtIndex(int index) const { return angles_.at(index); }
  // Layer position x (centre) and depth of the item with this delegate index.
  double positionXAtIndex(int index) const { return items_.at(index).x; }
  double zPositionAtIndex(int index) const { return items_.at(index).z; }
  bool takesTouchesAtIndex(int index) const { return items_.at(index).touches; }
  // Where the item is drawn after perspective.
  QRectF projectedRectAtIndex(int index) const;
  bool isIdlePending() const { return !idleBegin_.empty(); }
  bool isTurning() const { return velocityTimer_.isActive(); }
  // The turn angle accumulated between item moves, this wheel's own.
  double accumulatedAngle() const { return turn_; }

  struct Item {
    QPointer<QWidget> view;
    double x = 0, z = 0;
    double alpha = 1;
    bool touches = false;
    QPixmap snapshot;
    quint64 animation = 0;
  };
  int delegateIndexOf(const QWidget* view) const;
  int positionOf(const QWidget* view) const;
  void place(QWidget* view, double angle, int position, bool animated, double duration);
  void scheduleIdleBegin();
  void cancelIdleBegin();
  void onTap(platform::ui::GestureRecognizer& g);
  void updateHitArea();
  QPixmap snapshotOf(Item& item);

  platform::core::WeakDelegate<HMWheelViewDelegate> delegate_;
  std::vector<QPointer<QWidget>> views_;  // current order
  std::vector<Item> items_;               // by delegate index
  std::vector<double> angles_;            // by delegate index
  double turn_ = 0;                       // accumulated between item moves
  QPointer<QWidget> idleView_;
  unsigned viewsNum_ = 0;
  int idleTag_ = 0;
  std::set<platform::core::TimerId> idleBegin_;
  platform::core::Timer idleEnd_;
  platform::core::Timer velocityTimer_;
  platform::core::Timer flipTimer_;
  platform::ui::PanGestureRecognizer* pan_ = nullptr;
  platform::ui::TapGestureRecognizer* tap_ = nullptr;
  QWidget* hitArea_ = nullptr;
};
