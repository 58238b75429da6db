/*
 * Turns one touch on the bar into begin and end reports for the side it started on. Mouse events
 * feed the tracking steps, which fix the side in prePosition_ and flash its picture. Once the long
 * press begins it owns the touch through touchTaken_, so tracking falls silent and the timer, then
 * the release, report through the same onEndClicked. A touch on the middle reports nothing.
 */
#include "HMLongBarView.h"
#include "HMHeldKeyParts.h"

#include <QMouseEvent>
#include <cmath>

using namespace platform::ui;

HMLongBarView::HMLongBarView(const QRect& frame, const Image& normalImage, const Image& leftImage,
                             const Image& rightImage, QWidget* parent)
    : Control(parent),
      normalImage_(normalImage),
      highlightImage_Left_(leftImage),
      highlightImage_Right_(rightImage),
      arrayImageLeft_({leftImage}),
      arrayImageRight_({rightImage}) {
  setObjectName(QStringLiteral("HMLongBarView"));
  setGeometry(frame);
  backgroundImageView_ = hc::remotes::addHeldKeyBackground(this, normalImage_, kFlashMs);
  longPress_ = hc::remotes::addHeldKeyPress(
      this, kLongPressMs, [this](GestureState s) { longPressedAction(s); });
}

// Each end is a circle of radius h/2, and a point must lie strictly inside one to count. On a 200
// by 60 bar r is 30: (20, 30) is 10 from (30, 30) and is left, while the corner (5, 5) is about 35
// away and falls to the middle.
qint64 HMLongBarView::checkClickedPosition(QPointF p) const {
  const float w = float(width()), h = float(height());
  const float r = h / 2;
  const auto dist = [&](float cx, float cy) {
    const float dx = float(p.x()) - cx, dy = float(p.y()) - cy;
    return std::sqrt(dx * dx + dy * dy);
  };
  if (dist(r, r) < r) return kLeft;
  if (dist(w - r, r) < r) return kRight;
  return kMiddle;
}

bool HMLongBarView::beginTrackingWithTouch(QPointF p) {
  touchTaken_ = false;
  touching_ = true;
  // The side is fixed here for the whole touch, so a finger that slides to the other end still
  // reports this one.
  prePosition_ = checkClickedPosition(p);
  if (prePosition_ == kLeft) {
    onLeftClickedBegin();
  } else if (prePosition_ == kRight) {
    onRightClickedBegin();
  }
  return true;
}

bool HMLongBarView::continueTrackingWithTouch(QPointF p) {
  Q_UNUSED(p);
  if (touching_ && !touchTaken_) onEndClicked();
  return true;
}

void HMLongBarView::endTrackingWithTouch(QPointF p) {
  Q_UNUSED(p);
  // A held touch gets its last end report from the long press, so the release must not add
  // another.
  const bool ownTouch = touching_ && !touchTaken_;
  touching_ = false;
  if (ownTouch) onEndClicked();
}

void HMLongBarView::onLeftClickedBegin() {
  backgroundImageView_->setAnimationImages(arrayImageLeft_);
  backgroundImageView_->startAnimating();
  delegate_.with([this](HMLongBarViewDelegate& d) { d.beginLeftButtonClicked(this); });
}

void HMLongBarView::onRightClickedBegin() {
  backgroundImageView_->setAnimationImages(arrayImageRight_);
  backgroundImageView_->startAnimating();
  delegate_.with([this](HMLongBarViewDelegate& d) { d.beginRightButtonClicked(this); });
}

void HMLongBarView::onEndClicked() {
  if (backgroundImageView_->isAnimating()) backgroundImageView_->stopAnimating();
  if (prePosition_ == kLeft) {
    onLeftClickedEnd();
  } else if (prePosition_ == kRight) {
    onRightClickedEnd();
  }
}

void HMLongBarView::onLeftClickedEnd() {
  delegate_.with([this](HMLongBarViewDelegate& d) { d.endLeftButtonClicked(this); });
}

void HMLongBarView::onRightClickedEnd() {
  delegate_.with([this](HMLongBarViewDelegate& d) { d.endRightButtonClicked(this); });
}

void HMLongBarView::longPressedAction(GestureState state) {
  if (state == GestureState::Began) {
    touchTaken_ = true;
    // The 250 ms flash is still running when a press counts as held at 100 ms, so it stops before
    // the steady highlight is set.
    if (backgroundImageView_->isAnimating()) backgroundImageView_->stopAnimating();
    if (prePosition_ == kLeft) backgroundImageView_->setImage(highlightImage_Left_);
    if (prePosition_ == kRight) backgroundImageView_->setImage(highlightImage_Right_);
    timer_.startRepeating(isVolum_ ? kVolumeRepeatMs : kRepeatMs, [this] { onEndClicked(); });
  } else if (state == GestureState::Ended) {
    backgroundImageView_->setImage(normalImage_);
    onEndClicked();
    stopRepeat();
  } else if (state == GestureState::Cancelled) {
    // No press to report: the picture goes back to rest and the repeat stops.
    backgroundImageView_->setImage(normalImage_);
    stopRepeat();
    // Matters for a press cancelled before it was held: touchTaken_ is still false then, and
    // without this a later move or release would report an end.
    touching_ = false;
  }
}

void HMLongBarView::stopRepeat() { timer_.stop(); }

void HMLongBarView::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Control::mousePressEvent(e);
  beginTrackingWithTouch(e->position());
}

void HMLongBarView::mouseMoveEvent(QMouseEvent* e) {
  Control::mouseMoveEvent(e);
  continueTrackingWithTouch(e->position());
}

void HMLongBarView::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  Control::mouseReleaseEvent(e);
  endTrackingWithTouch(e->position());
}
