/*
 * Draws twelve spokes in a ring and turns them by moving the darkest one. While the timer runs,
 * each tick advances the step and asks for a repaint, and painting works out every spoke's opacity
 * from that step. Stopping keeps the step, so a restart goes on from the same spoke.
 */
#include "platform/ui/ActivityIndicator.h"

#include <QPainter>
#include <QPointer>
#include <cmath>

namespace platform::ui {

ActivityIndicatorView::ActivityIndicatorView(Style style, QWidget* parent)
    : QWidget(parent), style_(style) {
  setObjectName(QStringLiteral("activityIndicator"));
  setAttribute(Qt::WA_TransparentForMouseEvents);
  resize(sizeHint());
  hide();
}

void ActivityIndicatorView::setStyle(Style s) {
  style_ = s;
  update();
}

QSize ActivityIndicatorView::sizeHint() const {
  return style_ == Style::WhiteLarge ? QSize(37, 37) : QSize(20, 20);
}

void ActivityIndicatorView::startAnimating() {
  if (!isAnimating()) {
    QPointer<ActivityIndicatorView> self(this);
    timer_.startRepeating(kStepMs, [self] {
      if (!self) return;
      self->step_ = (self->step_ + 1) % 12;
      self->update();
    });
  }
  show();
}

void ActivityIndicatorView::stopAnimating() {
  timer_.stop();
  if (hidesWhenStopped_) hide();
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides) {
  hidesWhenStopped_ = hides;
  if (hides && !isAnimating()) hide();
}

void ActivityIndicatorView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const QColor base = style_ == Style::Gray ? QColor(128, 128, 128) : QColor(Qt::white);
  const qreal side = std::min(width(), height());
  const QPointF c(width() / 2.0, height() / 2.0);
  const qreal outer = side / 2.0 - 1;
  const qreal inner = outer * 0.5;
  const qreal pen = std::max<qreal>(1.5, side / 12.0);
  for (int i = 0; i < 12; ++i) {
    // Spoke 0 points up, and as y grows downwards a rising i goes clockwise: i = 3 gives 0
    // degrees, to the right.
    const double a = (i * 30 - 90) * M_PI / 180;
    // At step 0, spoke 0 gets alpha 1.0, spoke 11 about 0.93 and spoke 1 gets 0.25; adding 12
    // keeps the remainder from going negative.
    QColor col = base;
    // The spoke at the current step is darkest; the others fade behind it.
    col.setAlphaF(1.0 - 0.75 * ((step_ - i + 12) % 12) / 11.0);
    p.setPen(QPen(col, pen, Qt::SolidLine, Qt::RoundCap));
    const QPointF d(std::cos(a), std::sin(a));
    p.drawLine(c + d * inner, c + d * outer);
  }
}

}  // namespace platform::ui
