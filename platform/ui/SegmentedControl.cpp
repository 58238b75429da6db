/*
 * Draws a row of equally wide titled segments and lets a press choose one. The press records a
 * segment, and the end of tracking selects it and emits valueChanged; selection set in code only
 * repaints. Painting and hit testing both divide the current width by the number of items, so they
 * agree at any size.
 */
#include "platform/ui/SegmentedControl.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace platform::ui {

SegmentedControl::SegmentedControl(const QStringList& items, QWidget* parent)
    : Control(parent), items_(items), font_(systemFont(13)) {
  resize(std::max<int>(1, int(items.size())) * 80, 29);
}

void SegmentedControl::setTitleForSegmentAtIndex(const QString& title, int i) {
  if (i < 0 || i >= items_.size()) return;
  items_[i] = title;
  update();
}

void SegmentedControl::setSelectedSegmentIndex(int i) {
  // An index out of range clears the selection, kept as -1.
  selected_ = (i >= 0 && i < items_.size()) ? i : -1;
  update();
}

void SegmentedControl::setTintColor(const QColor& c) {
  tint_ = c;
  update();
}

void SegmentedControl::setTitleFont(const QFont& f) {
  font_ = f;
  update();
}

QRectF SegmentedControl::rectForSegment(int i) const {
  if (i < 0 || i >= items_.size()) return {};
  const qreal w = qreal(width()) / items_.size();
  return QRectF(i * w, 0, w, height());
}

int SegmentedControl::segmentAtPoint(QPointF p) const {
  if (items_.isEmpty() || !rect().contains(p.toPoint())) return -1;
  // With three segments in 240 points, x 170 gives 170 / 80 = 2.1, so segment 2.
  return std::clamp(int(p.x() / (qreal(width()) / items_.size())), 0, int(items_.size()) - 1);
}

void SegmentedControl::mousePressEvent(QMouseEvent* e) {
  pressed_ = segmentAtPoint(e->position());
  Control::mousePressEvent(e);
}

void SegmentedControl::trackingEnded(bool inside) {
  // The pressed segment counts, not the one under the release.
  const int hit = pressed_;
  pressed_ = -1;
  if (!inside || hit < 0 || hit == selected_) {
    update();
    return;
  }
  // Stored before the signal, so handlers read the new index.
  selected_ = hit;
  update();
  emit valueChanged();
}

void SegmentedControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor tint = isEnabled() ? tint_ : QColor(tint_.red(), tint_.green(), tint_.blue(), 110);
  // The half-point inset keeps the 1-point outline wholly inside the widget.
  const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
  QPainterPath outline;
  outline.addRoundedRect(frame, 4, 4);
  p.setClipPath(outline);
  for (int i = 0; i < items_.size(); ++i) {
    const QRectF r = rectForSegment(i);
    const bool on = i == selected_;
    if (on) p.fillRect(r, tint);
    if (i == pressed_ && isHighlighted() && !on) {
      QColor c = tint;
      c.setAlpha(40);
      p.fillRect(r, c);
    }
    p.setFont(font_);
    p.setPen(on ? QColor(Qt::white) : tint);
    p.drawText(r.adjusted(4, 0, -4, 0), Qt::AlignCenter,
               QFontMetricsF(font_).elidedText(items_[i], Qt::ElideRight, r.width() - 8));
    if (i > 0) {
      p.setPen(QPen(tint, 1));
      p.drawLine(QPointF(r.left(), 0), QPointF(r.left(), height()));
    }
  }
  // The clip kept the square fills inside the rounded corners; left on, it would cut off the outer
  // half of the outline.
  p.setClipping(false);
  p.setPen(QPen(tint, 1));
  p.setBrush(Qt::NoBrush);
  p.drawPath(outline);
}

}  // namespace platform::ui
