/*
 * Turns a touch on a round control into a delegate call for its centre or for one of four sectors.
 * The mouse handlers feed the tracking methods; the part is worked out at the press and kept in
 * prePosition_, and later reports read it from there. A long-press recogniser runs beside the
 * mouse tracking and drives a repeat timer. Two flags stop both from reporting the same release:
 * touching_ says that a press is live, touchTaken_ that the long press has claimed it.
 */
#include "HMSteeringWheelView.h"
#include "HMHeldKeyParts.h"

#include <QMouseEvent>
#include <cmath>

using namespace platform::ui;

HMSteeringWheelView::HMSteeringWheelView(const QRect& frame, QWidget* parent) : Control(parent) {
  setObjectName(QStringLiteral("HMSteeringWheelView"));
  initViewsWithFrame(frame);
}

void HMSteeringWheelView::initViewsWithFrame(const QRect& frame) {
  setGeometry(frame);
  innerRadio_ = 45;
  image_n_ = Image::named(QStringLiteral("tv_steering_wheel_n"));
  image_h_certain_ = Image::named(QStringLiteral("tv_steering_wheel_h_ok"));
  image_h_up_ = Image::named(QStringLiteral("tv_steering_wheel_h_up"));
  image_h_down_ = Image::named(QStringLiteral("tv_steering_wheel_h_down"));
  image_h_left_ = Image::named(QStringLiteral("tv_steering_wheel_h_left"));
  image_h_right_ = Image::named(QStringLiteral("tv_steering_wheel_h_right"));
  // The resting picture is passed in here, so it has to be loaded first.
  backgroundImageView_ = hc::remotes::addHeldKeyBackground(this, image_n_, kFlashMs);
  longPress_ = hc::remotes::addHeldKeyPress(
      this, kLongPressMs, [this](GestureState s) { longPressedAction(s); });
}

// The distance is measured from the middle of the widget, while the radius stays fixed whatever
// the frame's size. A point exactly 45 away is already outside and counts as a sector.
bool HMSteeringWheelView::pointInsideInnerRadio(QPointF p) const {
  const float dx = float(p.x()) - float(width()) / 2, dy = float(p.y()) - float(height()) / 2;
  return std::sqrt(dx * dx + dy * dy) < float(innerRadio_);
}

// Each quadrant takes an arctangent between 0 and π/2 and adds the angle at which the quadrant
// starts. In a 200 × 200 wheel the point (90, 180) lies lower left: atan(80 / 10) + π/2 is about
// 3.02, just short of straight down (π).
double HMSteeringWheelView::getAngle(QPointF p) const {
  const double cx = width() / 2.0, cy = height() / 2.0, x = p.x(), y = p.y();
  if (x < cx) {
    if (y < cy) return std::atan((cx - x) / (cy - y));
    if (y == cy) return M_PI / 2;
    return std::atan((y - cy) / (cx - x)) + M_PI / 2;
  }
  // Answered apart because a point straight above the centre would otherwise reach the last
  // formula and divide by zero.
  if (x == cx) return y > cy ? M_PI : 0;
  if (y > cy) return std::atan((x - cx) / (y - cy)) + M_PI;
  if (y == cy) return 3 * M_PI / 2;
  return std::atan((cy - y) / (x - cx)) + 3 * M_PI / 2;
}

// The centre is tested first, as the angle means nothing there. There is no outer limit: a point
// in a corner of the widget still belongs to a sector.
qint64 HMSteeringWheelView::checkClickedPosition(QPointF p) const {
  if (pointInsideInnerRadio(p)) return kCertain;
  const double a = getAngle(p);
  // Up straddles the zero angle, so it needs two ranges joined by "or"; the other sectors are one
  // range each. All comparisons are strict, which leaves the four diagonals to kNone: in a 200 ×
  // 200 wheel (50, 50) gives exactly π/4.
  if (a < M_PI / 4 || a > 7 * M_PI / 4) return kUp;
  if (a > M_PI / 4 && a < 3 * M_PI / 4) return kLeft;
  if (a > 3 * M_PI / 4 && a < 5 * M_PI / 4) return kDown;
  if (a > 5 * M_PI / 4 && a < 7 * M_PI / 4) return kRight;
  return kNone;
}

Image HMSteeringWheelView::pressedImage(qint64 position) const {
  switch (position) {
    case kCertain:
      return image_h_certain_;
    case kUp:
      return image_h_up_;
    case kDown:
      return image_h_down_;
    case kLeft:
      return image_h_left_;
    case kRight:
      return image_h_right_;
    default:
      return {};
  }
}

bool HMSteeringWheelView::beginTrackingWithTouch(QPointF p) {
  touchTaken_ = false;
  touching_ = true;
  // The part is fixed here for the whole press. Sliding to another sector does not change it,
  // since the later tracking calls ignore their point.
  prePosition_ = checkClickedPosition(p);
  onBeginClicked();
  return true;
}

void HMSteeringWheelView::onBeginClicked() {
  // A touch on no part flashes the pictures of the last part pressed.
  const Image pressed = pressedImage(prePosition_);
  if (!pressed.isNull()) backgroundImageView_->setAnimationImages({pressed});
  if (!backgroundImageView_->animationImages().isEmpty()) backgroundImageView_->startAnimating();
}

bool HMSteeringWheelView::continueTrackingWithTouch(QPointF p) {
  Q_UNUSED(p);
  if (touching_ && !touchTaken_) onEndClicked();
  return true;
}

void HMSteeringWheelView::endTrackingWithTouch(QPointF p) {
  Q_UNUSED(p);
  // Read before touching_ is cleared. It is false after a long press has begun, which sends its
  // own last report, and after a cancelled press, so neither is reported again here.
  const bool ownTouch = touching_ && !touchTaken_;
  touching_ = false;
  if (ownTouch) onEndClicked();
}

// Shared by the mouse tracking, the repeat timer and the end of a long press. It reports whatever
// prePosition_ holds, and kNone falls through to no call.
void HMSteeringWheelView::onEndClicked() {
  if (backgroundImageView_->isAnimating()) backgroundImageView_->stopAnimating();
  switch (prePosition_) {
    case kCertain:
      onCertainClickedEnd();
      break;
    case kUp:
      onUpClickedEnd();
      break;
    case kDown:
      onDownClickedEnd();
      break;
    case kLeft:
      onLeftClickedEnd();
      break;
    case kRight:
      onRightClickedEnd();
      break;
    default:
      break;
  }
}

// Each of these five passes the wheel along, so one delegate can tell several wheels apart.
void HMSteeringWheelView::onCertainClickedEnd() {
  delegate_.with([this](HMSteeringWheelViewDelegate& d) { d.endClickedForCertain(this); });
}
void HMSteeringWheelView::onUpClickedEnd() {
  delegate_.with([this](HMSteeringWheelViewDelegate& d) { d.endClickedForUp(this); });
}
void HMSteeringWheelView::onDownClickedEnd() {
  delegate_.with([this](HMSteeringWheelViewDelegate& d) { d.endClickedForDown(this); });
}
void HMSteeringWheelView::onLeftClickedEnd() {
  delegate_.with([this](HMSteeringWheelViewDelegate& d) { d.endClickedForLeft(this); });
}
void HMSteeringWheelView::onRightClickedEnd() {
  delegate_.with([this](HMSteeringWheelViewDelegate& d) { d.endClickedForRight(this); });
}

void HMSteeringWheelView::longPressedAction(GestureState state) {
  if (state == GestureState::Began) {
    // From here on the mouse tracking stays silent and the reports come from the timer and from
    // the Ended branch.
    touchTaken_ = true;
    if (backgroundImageView_->isAnimating()) backgroundImageView_->stopAnimating();
    // The flash gives way to a still picture for as long as the key is held. On a diagonal there
    // is no picture, so the wheel looks at rest and the timer's calls report nothing.
    const Image pressed = pressedImage(prePosition_);
    if (!pressed.isNull()) backgroundImageView_->setImage(pressed);
    timer_.startRepeating(kRepeatMs, [this] { onEndClicked(); });
  } else if (state == GestureState::Ended) {
    backgroundImageView_->setImage(image_n_);
    // The release of a held key counts as one more report, on top of those the timer has made.
    onEndClicked();
    timer_.stop();
  } else if (state == GestureState::Cancelled) {
    // No press to report: the picture goes back to rest and the repeat stops.
    backgroundImageView_->setImage(image_n_);
    timer_.stop();
    // A mouse release that still arrives after the cancel then finds no live press and reports
    // nothing.
    touching_ = false;
  }
}

void HMSteeringWheelView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Control::mousePressEvent(e);
  beginTrackingWithTouch(e->position());
}

void HMSteeringWheelView::mouseMoveEvent(QMouseEvent* e) {
  Control::mouseMoveEvent(e);
  continueTrackingWithTouch(e->position());
}

void HMSteeringWheelView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Control::mouseReleaseEvent(e);
  endTrackingWithTouch(e->position());
}
