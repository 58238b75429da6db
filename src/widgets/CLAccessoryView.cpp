/*
 * Strokes two joined lines whose tip follows the widget's size.
 */
#include "CLAccessoryView.h"

#include <QPainter>
#include <QPainterPath>

CLAccessoryView::CLAccessoryView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  if (frame.isValid()) setGeometry(frame);
}

void CLAccessoryView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal W = width(), H = height();
  QPen pen(QColor(231, 70, 58), 1.6);
  pen.setJoinStyle(Qt::MiterJoin);
  p.setPen(pen);
  // At 12 by 20 the points are (6, 3.3), (11.4, 10) and (6, 16.7).
  QPainterPath path(QPointF(6, 3.3));
  path.lineTo(W - 0.6, H / 2);
  path.lineTo(6, H - 3.3);
  p.drawPath(path);
}
