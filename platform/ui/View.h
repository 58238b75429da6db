#pragma once
// Small helpers every screen uses on plain widgets: colours, tags, alpha, background
// fills, a rotation transform and edge insets.

#include <QColor>
#include <QMarginsF>
#include <QRect>
#include <QWidget>
#include <functional>

namespace platform::ui {

class Image;

// A colour from 0–255 components and an alpha in 0–1.
QColor rgb(int r, int g, int b, double alpha = 1.0);
// "b6121a" or "#b6121a" (6 digits); an invalid text gives clear.
QColor colorWithHexString(const QString& hex);

// Insets in points, as top, left, bottom, right.
struct EdgeInsets {
  qreal top = 0, left = 0, bottom = 0, right = 0;
  bool operator==(const EdgeInsets&) const = default;
};
QRectF inset(const QRectF& r, const EdgeInsets& e);

// Integer view tags; 0 means none. viewWithTag searches `root` and its descendants,
// `root` first.
void setTag(QWidget* view, int tag);
int tag(const QWidget* view);
QWidget* viewWithTag(QWidget* root, int tag);

// Alpha in 0–1 through an opacity effect (removed again at 1).
void setAlpha(QWidget* view, double alpha);
double alpha(const QWidget* view);

// Background: a colour (clear = no fill) or a repeating image pattern.
void setBackgroundColor(QWidget* view, const QColor& color);
QColor backgroundColor(const QWidget* view);
void setBackgroundPattern(QWidget* view, const Image& image);

// Rotation of the view's transform, in radians. Kept as a view property; widgets that
// draw themselves and the rotation host honour it.
void setRotation(QWidget* view, double radians);
double rotation(const QWidget* view);

// Sends `view` behind its siblings / in front of them.
void sendToBack(QWidget* view);

// A plain view that reports its layout passes (containers lay out their children there).
class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  std::function<void()> onLayout;

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace platform::ui
