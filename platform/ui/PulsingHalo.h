#pragma once
// A pulsing halo: a filled ring that grows from the centre to `radius` and fades out,
// again and again, each pulse `durationMs` long, timed by the platform clock. The widget
// is a square of twice the radius around its centre; touches go through it.

#include <QColor>
#include <QPointF>
#include <QWidget>

#include "platform/core/Clock.h"

namespace platform::ui {

class PulsingHalo : public QWidget {
  Q_OBJECT
 public:
  explicit PulsingHalo(QWidget* parent = nullptr);

  qreal radius() const { return radius_; }
  void setRadius(qreal r);
  QColor color() const { return color_; }
  void setColor(const QColor& c);
  qint64 durationMs() const { return durationMs_; }
  void setDurationMs(qint64 ms) { durationMs_ = std::max<qint64>(1, ms); }
  // Places the halo's centre (in the parent's coordinates).
  void setCenter(const QPointF& c);
  QPointF center() const { return center_; }

  void start();
  void stop();
  bool isPulsing() const { return tick_.isActive(); }
  // Where the pulse stands, 0 to 1 (the ring's radius share and 1 - its opacity share).
  double phase() const;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  void place();
  qreal radius_ = 60;
  QColor color_ = QColor(0, 122, 255);
  qint64 durationMs_ = 3000;
  QPointF center_;
  qint64 startedMs_ = 0;  // the clock's elapsed time
  core::Timer tick_;
};

}  // namespace platform::ui
