#pragma once
// Shows a screen turned by π (upside down) inside a graphics view; taps and drags on
// the host reach the screen at the mirrored point. Controls inside the screen work as
// usual; gesture recognisers inside it do not see its input.

#include <QGraphicsView>
#include <QPointer>

class QGraphicsProxyWidget;

namespace platform::ui {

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

 private:
  void place();
  QPointer<QWidget> screen_;
  QGraphicsProxyWidget* proxy_ = nullptr;
  bool rotated_ = true;
};

}  // namespace platform::ui
