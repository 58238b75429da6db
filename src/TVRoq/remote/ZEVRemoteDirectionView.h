#pragma once
// A drawn five-way pad: four ring segments (down, left, up, right) around a round OK
// button. A finger going down selects the part under it, highlights it and reports it
// to the delegate (5: no part); lifting clears the highlight without a report.
// Main thread.

#include <QPainter>
#include <QPointF>
#include <QWidget>

#include "platform/core/WeakDelegate.h"

class ZEVRemoteDirectionView;

class ZEVRemoteDirectionViewDelegate {
 public:
  virtual ~ZEVRemoteDirectionViewDelegate() = default;
  virtual void zevRemoteDirectionView_touchDirection(ZEVRemoteDirectionView* pad, int direction) {}
};

class ZEVRemoteDirectionView : public QWidget {
  Q_OBJECT
 public:
  enum Direction { Down = 0, Left = 1, Up = 2, Right = 3, Center = 4, None = 5 };
  static constexpr double kOkRadius = 42;
  static constexpr double kRingInner = 57;
  static constexpr double kRingOuter = 121;

  explicit ZEVRemoteDirectionView(const QRect& frame, QWidget* parent = nullptr);

  void drawRect(QPainter& p, const QRectF& rect);
  void drawArcInContext_center_innerRadius_outerRadius_startAngle_delta_startGap_fillColor(
      QPainter& p, QPointF center, double innerRadius, double outerRadius, double startAngle,
      double delta, double startGap, const QColor& fill);
  void drawIconInContext_direction(QPainter& p, int direction);
  // Points are in the pad.
  void touchesBegan_withEvent(const QPointF& location);
  void touchesEnded_withEvent();
  void touchesCancelled_withEvent();
  void dealWithEventWith(int direction);

  QPointF center() const { return center_; }
  int selectedDirection() const { return selectedDirection_; }
  // How often the pad asked to be redrawn (a redraw shows the selection).
  int redrawCount() const { return redraws_; }
  ZEVRemoteDirectionViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVRemoteDirectionViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVRemoteDirectionViewDelegate>& d) { delegate_.set(d); }

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  void redraw();

  QPointF center_;
  int selectedDirection_ = None;
  int redraws_ = 0;
  platform::core::WeakDelegate<ZEVRemoteDirectionViewDelegate> delegate_;
};
