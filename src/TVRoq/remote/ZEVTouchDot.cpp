/*
 * Draws the dot by resizing the widget itself: the scale sets the geometry, and painting fills
 * whatever rectangle results. place() is the one spot where centre, scale and geometry change
 * together, and animations call it at every step. animation_ holds the id of the running
 * animation, so a new one replaces the old.
 */
#include "ZEVTouchDot.h"

#include <QPointer>
#include <QPainter>
#include <cmath>

#include "platform/ui/Animation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

ZEVTouchDot::ZEVTouchDot(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAlpha(this, 0);
  place(QPointF(kSide / 2.0, kSide / 2.0), 1);
}

void ZEVTouchDot::place(const QPointF& center, double scale) {
  center_ = center;
  scale_ = std::max(0.0, scale);
  const double side = kSide * scale_;
  // At centre (100, 100) and scale 0.54 the side is 37.8, giving a 38-pixel square at (81, 81).
  // The minimum of 1 keeps the widget from having an empty size at scale 0.
  setGeometry(int(std::lround(center.x() - side / 2)), int(std::lround(center.y() - side / 2)),
              std::max(1, int(std::lround(side))), std::max(1, int(std::lround(side))));
  update();
}

void ZEVTouchDot::animateTo(double scale, double alpha, qint64 ms, std::function<void()> then) {
  if (animation_) Animator::stop(animation_);
  // Starting from the current values lets an interrupted animation go on without a jump.
  const double fromScale = scale_;
  const double fromAlpha = platform::ui::alpha(this);
  animation_ = Animator::animateValue(
      this, AnimationOptions{ms, 0, Curve::EaseInOut},
      [this, fromScale, fromAlpha, scale, alpha](double t) {
        // Reads center_ at each step, so moveCenter() during an animation moves the dot without
        // disturbing its scale.
        place(center_, fromScale + (scale - fromScale) * t);
        setAlpha(this, fromAlpha + (alpha - fromAlpha) * t);
      },
      [self = QPointer<ZEVTouchDot>(this), then = std::move(then)](bool finished) {
        if (!self) return;
        // Cleared before `then` runs, because `then` may start the next animation, as in popAt();
        // clearing afterwards would wipe the new id.
        self->animation_ = 0;
        if (finished && then) then();
      });
}

void ZEVTouchDot::popAt(const QPointF& center) {
  place(center, 0);
  setAlpha(this, 1);
  raise();
  animateTo(0.54, 0.4, 100, [this] { animateTo(0.8, 0, 200); });
}

void ZEVTouchDot::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(Qt::NoPen);
  p.setBrush(rgb(182, 18, 26));
  p.drawEllipse(QRectF(rect()));
}
