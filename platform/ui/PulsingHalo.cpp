/*
 * Paints a disc that swells and fades, worked out afresh from the clock at each repaint: the
 * repeating timer just asks for frames, so a late one does not slow the pulse. The timer's active
 * state doubles as the pulsing flag, so stop() wipes the disc by asking for a repaint that draws
 * nothing.
 */
#include "platform/ui/PulsingHalo.h"

#include <QPainter>
#include <cmath>

namespace platform::ui {

namespace {
constexpr qint64 kPulsingHaloFrameMs = 33;
}

PulsingHalo::PulsingHalo(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  place();
}

void PulsingHalo::setRadius(qreal r) {
  radius_ = std::max<qreal>(1, r);
  place();
}

void PulsingHalo::setColor(const QColor& c) {
  color_ = c;
  update();
}

void PulsingHalo::setCenter(const QPointF& c) {
  center_ = c;
  place();
}

void PulsingHalo::place() {
  const int side = int(std::ceil(radius_ * 2));
  setGeometry(int(std::lround(center_.x() - radius_)), int(std::lround(center_.y() - radius_)),
              side, side);
  update();
}

void PulsingHalo::start() {
  startedMs_ = core::clock().elapsedMs();
  tick_.startRepeating(kPulsingHaloFrameMs, [this] { update(); });
  update();
}

void PulsingHalo::stop() {
  tick_.stop();
  update();
}

double PulsingHalo::phase() const {
  if (!isPulsing()) return 0;
  const qint64 t = core::clock().elapsedMs() - startedMs_;
  // The remainder makes pulses repeat: with a duration of 3000, 4500 ms after start() gives 1500 /
  // 3000 = 0.5.
  return double(t % durationMs_) / double(durationMs_);
}

void PulsingHalo::paintEvent(QPaintEvent*) {
  if (!isPulsing()) return;
  const double p = phase();
  // Grows quickly at first and fades as it grows.
  const double r = radius_ * std::sqrt(std::max(0.0, p));
  QColor c = color_;
  // At phase 0.25 the disc has half its full radius and 0.45 * 0.75, about 0.34, of the colour's
  // own alpha.
  c.setAlphaF(float(c.alphaF() * 0.45 * (1.0 - p)));
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(c);
  painter.drawEllipse(QPointF(width() / 2.0, height() / 2.0), r, r);
}

}  // namespace platform::ui
