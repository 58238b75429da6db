/*
 * Lets the base button paint itself, then draws a line across the width of the title, its height
 * taken from the title rectangle and the font's descent.
 */
#include "HMHyperlinkButton.h"

#include <QPainter>
#include <QPainterPath>

HMHyperlinkButton::HMHyperlinkButton(const QRect& frame, QWidget* parent) : Button(parent) {
  if (frame.isValid()) setGeometry(frame);
}

void HMHyperlinkButton::setLineColor(const QColor& c) {
  lineColor_ = c;
  update();
}

QLineF HMHyperlinkButton::underline() const {
  const QRectF l = titleRect();
  const qreal d = -QFontMetricsF(titleFont()).descent();
  // The descent is negated to lift the line from the bottom of the title: a rectangle at y 10, 20
  // high, with descent 4 gives 10 + 20 - 4 + 2 = 28.
  const qreal y = l.y() + l.height() + d + 2;
  return QLineF(l.x(), y, l.x() + l.width(), y);
}

void HMHyperlinkButton::paintEvent(QPaintEvent* e) {
  Button::paintEvent(e);
  QPainter p(this);
  QPen pen = p.pen();  // the context's current stroke colour unless a line colour is set
  if (lineColor_ && lineColor_->isValid()) pen.setColor(*lineColor_);
  p.setPen(pen);
  const QLineF line = underline();
  QPainterPath path(line.p1());
  path.lineTo(line.p2());
  path.closeSubpath();
  p.drawPath(path);
}
