#pragma once
// Gesture recognisers on mouse and touch input, as screens expect them: a recogniser is
// attached to a view and sees every touch that starts in that view or any view inside
// it, beside the controls that get the same touches. Times (long press, double tap,
// velocity) come from the platform clock.

#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <vector>

#include "platform/core/Clock.h"

namespace platform::ui {

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

enum SwipeDirection { SwipeRight = 1, SwipeLeft = 2, SwipeUp = 4, SwipeDown = 8 };

class GestureRecognizer : public QObject {
  Q_OBJECT
 public:
  using Action = std::function<void(GestureRecognizer&)>;
  explicit GestureRecognizer(Action action = {}, QObject* parent = nullptr);
  ~GestureRecognizer() override;

  // Attaches to `view` (nullptr detaches). The view keeps the recogniser alive
  // (it becomes the recogniser's parent) unless it already has one.
  void addToView(QWidget* view);
  void removeFromView();
  QWidget* view() const { return view_; }

  GestureState state() const { return state_; }
  bool isEnabled() const { return enabled_; }
  void setEnabled(bool e);
  void setAction(Action a) { action_ = std::move(a); }

  // Touch position in `in` (the recogniser's view when null): the current centroid.
  QPointF locationInView(const QWidget* in = nullptr) const;
  int numberOfTouches() const { return touchCount_; }

  // Delegate hooks. Whether this recogniser may recognise together with `other`
  // (either answering yes allows it); without an answer, the first recogniser that
  // recognises makes the others of the same touch fail.
  std::function<bool(GestureRecognizer& other)> shouldRecognizeSimultaneously;
  std::function<bool()> shouldBegin;
  // This recogniser waits until `other` failed before it recognises.
  void requireToFail(GestureRecognizer* other) { requiredToFail_ = other; }
  // A recogniser that yields to drags inside its view (a slide-out menu's swipe) does not
  // recognise a touch whose drag something inside the view follows: a pan recogniser on
  // a view inside it that recognised the touch and follows that drag (a dial, a pager
  // that scrolls that way), or a control under the finger that tracks it (a slider).
  bool yieldsToDragsInside = false;

  // Input, in global coordinates (called by the router).
  struct Touch {
    int id;
    QPointF global;
  };
  void touchesBegan(const std::vector<Touch>& all);
  void touchesMoved(const std::vector<Touch>& all);
  void touchesEnded(const std::vector<Touch>& all);
  void touchesCancelled();
  void reset();

  // Whether the control the touch started on (or one holding it, inside this view)
  // follows the drag so far (a slider's thumb): such a drag is the control's.
  bool controlFollowsDragInside() const;

 signals:
  void stateChanged(platform::ui::GestureState state);

 protected:
  virtual void began() {}
  virtual void moved() {}
  virtual void ended() {}
  virtual void cancelled() { setState(GestureState::Cancelled); }
  virtual void resetState() {}
  // Moves to `s`, running the action for recognised states and settling conflicts.
  void setState(GestureState s);
  QPointF startGlobal_, currentGlobal_;
  qint64 startMs_ = 0;  // the clock's elapsed time
  int touchCount_ = 0;
  int maxTouches_ = 0;
  bool tracking_ = false;
  // The touches in force (global positions), for recognisers that need each finger.
  std::vector<Touch> touches_;

 private:
  friend class GestureRouter;
  void fire();
  void pendUntilOtherFails();
  bool dragTakenInside() const;
  QPointer<QWidget> view_;
  Action action_;
  GestureState state_ = GestureState::Possible;
  bool enabled_ = true;
  bool waiting_ = false;
  QPointer<GestureRecognizer> requiredToFail_;
};

// Taps: `numberOfTapsRequired` taps (each within 350 ms of the last) with
// `numberOfTouchesRequired` fingers, moving less than 10 points.
class TapGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  using GestureRecognizer::GestureRecognizer;
  int numberOfTapsRequired = 1;
  int numberOfTouchesRequired = 1;

 protected:
  void began() override;
  void moved() override;
  void ended() override;
  void resetState() override;

 private:
  int taps_ = 0;
  core::Timer gap_;
};

// Long press: held `minimumPressDurationMs` without moving more than `allowableMovement`;
// reports Began, Changed on moves, Ended on release.
class LongPressGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  using GestureRecognizer::GestureRecognizer;
  qint64 minimumPressDurationMs = 500;
  qreal allowableMovement = 10;
  int numberOfTouchesRequired = 1;

 protected:
  void began() override;
  void moved() override;
  void ended() override;
  void resetState() override;

 private:
  core::Timer timer_;
};

// Pan: begins after moving 10 points; translation and velocity (points per second).
class PanGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  using GestureRecognizer::GestureRecognizer;
  int minimumNumberOfTouches = 1;
  int maximumNumberOfTouches = 10;
  QPointF translationInView(const QWidget* in = nullptr) const;
  void setTranslation(const QPointF& t, const QWidget* in = nullptr);
  QPointF velocityInView() const { return velocity_; }
  // Whether the pan, once recognised, follows a drag that went `translation` in its
  // view; without an answer it follows every drag it recognises. A scroll view answers by
  // the ways it scrolls, so a sideways drag over a list that scrolls only up and down is
  // left to whoever else wants it.
  std::function<bool(QPointF translation)> followsDrag;
  bool followsDragNow() const;

 protected:
  void began() override;
  void moved() override;
  void ended() override;
  void resetState() override;

 private:
  QPointF origin_;
  QPointF lastPos_;
  qint64 lastMs_ = 0;
  QPointF velocity_;
};

// Swipe: a move of at least 30 points mostly along one of `direction`'s axes, within
// 500 ms. startPoint() is where the touch began.
class SwipeGestureRecognizer : public GestureRecognizer {
  Q_OBJECT
 public:
  using GestureRecognizer::GestureRecognizer;
  int direction = SwipeRight;
  int numberOfTouchesRequired = 1;
  QPointF startPoint(const QWidget* in = nullptr) const;

 protected:
  void moved() override;
  void ended() override;
};

// A pan that must begin within 20 points of the given edges of the view.
class ScreenEdgePanGestureRecognizer : public PanGestureRecognizer {
  Q_OBJECT
 public:
  using PanGestureRecognizer::PanGestureRecognizer;
  enum Edge { Left = 1, Right = 2 };
  int edges = Left;
  qreal edgeWidth = 20;

 protected:
  void began() override;
};

// Lists recognisers attached to a view (tests).
std::vector<GestureRecognizer*> gestureRecognizers(const QWidget* view);

}  // namespace platform::ui
