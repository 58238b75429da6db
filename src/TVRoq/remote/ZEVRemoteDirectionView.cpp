/*
 * Turns a press into a Direction value and paints the pad from it. touchesBegan_withEvent
 * classifies the point by its distance and angle from center_, stores the result in
 * selectedDirection_, and passes it to the delegate; a hit also asks for a repaint. A release or
 * cancel resets the selection. Painting and hit testing share center_ and the header's radii, so a
 * change to one shape must suit both.
 */
#include "ZEVRemoteDirectionView.h"

#include <QMouseEvent>
#include <QPainterPath>
#include <cmath>

#include "platform/ui/Image.h"

using namespace platform::ui;

namespace {
constexpr double kStart = 0.7767025112235353;  // 44.5 degrees
constexpr double kLength = 1.53588974175501;   // 88 degrees
// Widens the outer edge at its end angle only, which keeps the gap between segments about 2 pixels
// wide all along. Inner edges lie 2 degrees apart, 0.0349 * 57 = 1.99 pixels; outer edges lie
// 0.0349 - 0.0186 = 0.0163 apart, and 0.0163 * 121 = 1.98.
constexpr double kOuterExtra = 0.018558793678410904;
constexpr float kDiagonal = 0.7071067690849304f;  // sine of 45 degrees
}  // namespace

ZEVRemoteDirectionView::ZEVRemoteDirectionView(const QRect& frame, QWidget* parent)
    : QWidget(parent) {
  setGeometry(frame);
  center_ = QPointF(frame.width() * 0.5, frame.height() * 0.5 - 18);
}

void ZEVRemoteDirectionView::redraw() {
  ++redraws_;
  update();
}

void ZEVRemoteDirectionView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  drawRect(p, rect());
}

void ZEVRemoteDirectionView::drawRect(QPainter& p, const QRectF&) {
  const QColor idle(255, 255, 255, 51), chosen(255, 255, 255, 77);
  // i is both the Direction value and the number of quarter turns. Segment 0 runs from 44.5 to
  // 132.5 degrees, which is the bottom because angles run clockwise; left, up and right follow.
  for (int i = 0; i < 4; ++i) {
    drawArcInContext_center_innerRadius_outerRadius_startAngle_delta_startGap_fillColor(
        p, center_, kRingInner, kRingOuter, kStart + i * M_PI / 2, kLength, kOuterExtra,
        i == selectedDirection_ ? chosen : idle);
    drawIconInContext_direction(p, i);
  }
  drawArcInContext_center_innerRadius_outerRadius_startAngle_delta_startGap_fillColor(
      p, center_, 0, kOkRadius, 0, 2 * M_PI, 0, selectedDirection_ == Center ? chosen : idle);
  drawIconInContext_direction(p, Center);
}

void ZEVRemoteDirectionView::
    drawArcInContext_center_innerRadius_outerRadius_startAngle_delta_startGap_fillColor(
        QPainter& p, QPointF c, double inner, double outer, double start, double delta, double gap,
        const QColor& fill) {
  // Angles grow clockwise from the positive x axis (y points down).
  auto at = [c](double r, double a) { return c + QPointF(r * std::cos(a), r * std::sin(a)); };
  constexpr int kSteps = 48;
  QPainterPath path;
  path.moveTo(at(inner, start));
  for (int k = 1; k <= kSteps; ++k) path.lineTo(at(inner, start + delta * k / kSteps));
  const double outerEnd = start + delta + gap;
  // The outer edge is walked backwards, from its far end to the start angle, so the outline goes
  // round the band without crossing itself. With an inner radius of 0 the inner points all fall on
  // the centre and the shape becomes a disc.
  for (int k = 0; k <= kSteps; ++k) {
    path.lineTo(at(outer, outerEnd + (start - outerEnd) * k / kSteps));
  }
  path.closeSubpath();
  p.fillPath(path, fill);
}

void ZEVRemoteDirectionView::drawIconInContext_direction(QPainter& p, int direction) {
  static const char* kNames[] = {"arrow_down", "arrow_left", "arrow_up", "arrow_right", "OK"};
  // Keeps None, which is 5, from reading past the end of kNames.
  if (direction < 0 || direction > 4) return;
  const Image image = Image::named(QString::fromLatin1(kNames[direction]));
  const QSizeF s = image.size();
  const double cx = center_.x(), cy = center_.y();
  QPointF origin;
  // 89 is halfway across the ring, (57 + 121) / 2.
  switch (direction) {
    case Down:
      origin = {cx - s.width() / 2, cy + 89};
      break;
    case Left:
      origin = {cx - 89, cy - s.height() / 2};
      break;
    case Up:
      origin = {cx - s.width() / 2, cy - 89};
      break;
    case Right:
      origin = {cx + 89, cy - s.height() / 2};
      break;
    default:
      origin = {cx - s.width() / 2, cy - s.height() / 2};
      break;
  }
  image.draw(p, QRectF(origin, s));
}

void ZEVRemoteDirectionView::touchesBegan_withEvent(const QPointF& location) {
  const float dx = float(location.x() - center_.x());
  const float dy = float(location.y() - center_.y());
  const float r = std::sqrt(dx * dx + dy * dy);
  if (r < float(kOkRadius)) {
    selectedDirection_ = Center;
    redraw();
    dealWithEventWith(Center);
    return;
  }
  if (r >= float(kRingOuter) || r <= float(kRingInner)) {
    selectedDirection_ = None;
    dealWithEventWith(None);
    return;
  }
  // s is the sine of the angle to the horizontal, so above kDiagonal the touch is steeper than 45
  // degrees. With dx 30 and dy -80, r is 85.4 and s is 0.94, which selects Up; dx 80 and dy -30
  // gives 0.35 and Right.
  const float s = std::fabs(dy) / r;
  int chosen = -1;
  if (dx < 0 && dy < 0) {
    chosen = s > kDiagonal ? Up : Left;
  } else if (dx < 0 && dy > 0) {
    chosen = s > kDiagonal ? Down : Left;
  } else if (dx > 0 && dy > 0) {
    chosen = s <= kDiagonal ? Right : Down;
  } else if (dx > 0 && dy < 0) {
    chosen = s <= kDiagonal ? Right : Up;
  }
  if (chosen < 0) {
    // On an axis through the centre: the selection stays.
    if (selectedDirection_ != None) redraw();
    dealWithEventWith(selectedDirection_);
    return;
  }
  selectedDirection_ = chosen;
  redraw();
  dealWithEventWith(chosen);
}

void ZEVRemoteDirectionView::touchesEnded_withEvent() {
  if (selectedDirection_ == None) return;
  selectedDirection_ = None;
  redraw();
}

void ZEVRemoteDirectionView::touchesCancelled_withEvent() { touchesEnded_withEvent(); }

void ZEVRemoteDirectionView::dealWithEventWith(int direction) {
  if (auto* d = delegate_.get()) d->zevRemoteDirectionView_touchDirection(this, direction);
}

void ZEVRemoteDirectionView::mousePressEvent(QMouseEvent* e) {
  touchesBegan_withEvent(e->position());
}

void ZEVRemoteDirectionView::mouseReleaseEvent(QMouseEvent*) { touchesEnded_withEvent(); }
