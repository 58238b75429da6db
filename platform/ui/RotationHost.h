#pragma once
// Shows a screen turned by π (upside down) inside a graphics view; taps and drags on
// the host reach the screen at the mirrored point: its widgets, and the gesture
// recognisers attached inside it (fed by the host with one touch, in the screen's own
// frame, so a pan to the device's right is a pan to the screen's left).

#include <QEvent>
#include <QGraphicsView>
#include <QPointer>
#include <vector>

class QGraphicsProxyWidget;

namespace platform::ui {

class GestureRecognizer;

class RotationHost : public QGraphicsView {
  Q_OBJECT
 public:
  // Takes `screen`, which then always fills the host.
  explicit RotationHost(QWidget* screen, QWidget* parent = nullptr);
  ~RotationHost() override;
  QWidget* screen() const { return screen_; }
  bool isRotated() const { return rotated_; }
  void setRotated(bool rotated);
  // The screen point shown at host point `p`.
  QPointF mapToScreen(QPointF p) const;
  QPointF mapFromScreen(QPointF p) const;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void place();
  void feed(QEvent::Type type, QPointF hostPoint);
  std::vector<QPointer<GestureRecognizer>> active_;
  QPointer<QWidget> screen_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  bool rotated_ = true;
};

}  // namespace platform::ui
