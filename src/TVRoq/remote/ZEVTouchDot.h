#pragma once
// The red dot the TV pads show under a finger: a filled circle of the TV accent colour
// whose scale (around its centre) and alpha animate on the platform clock. Touches go
// through it.

#include <QPointF>
#include <QWidget>
#include <functional>

class ZEVTouchDot : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSide = 70;
  explicit ZEVTouchDot(QWidget* parent);

  QPointF center() const { return center_; }
  double scale() const { return scale_; }
  // Centre and scale at once.
  void place(const QPointF& center, double scale);
  void moveCenter(const QPointF& center) { place(center, scale_); }
  // Animates scale and alpha over `ms`, then runs `then`.
  void animateTo(double scale, double alpha, qint64 ms, std::function<void()> then = {});
  // The tap acknowledgement: scale 0, then 0.1 s to alpha 0.4 and scale 0.54, then 0.2 s
  // to scale 0.8 and alpha 0.
  void popAt(const QPointF& center);

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  QPointF center_;
  double scale_ = 1;
  quint64 animation_ = 0;
};
