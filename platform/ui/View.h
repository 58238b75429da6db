#pragma once
// Small helpers every screen uses on plain widgets: colours, tags, alpha, background
// fills, a rotation transform and edge insets; hit testing through turned views and the
// views' own hit-test hooks.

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

// Background: a colour (clear = no fill) or a repeating image pattern. Whichever is set
// last shows; after a pattern, backgroundColor answers clear.
void setBackgroundColor(QWidget* view, const QColor& color);
QColor backgroundColor(const QWidget* view);
void setBackgroundPattern(QWidget* view, const Image& image);

// Rotation of the view's transform, in radians, about the view's centre. The view is
// drawn turned with everything inside it (also beyond its own frame, within its parent),
// and touches reach its subviews, controls and gesture recognisers at the point that is
// drawn under the finger. Alpha and rotation share one drawing effect.
void setRotation(QWidget* view, double radians);
double rotation(const QWidget* view);

// Points between a view's own (upright) frame and the window as drawn, through the
// turns of the view and of every view above it.
QPointF mapToDrawn(const QWidget* view, QPointF point, const QWidget* ancestor = nullptr);
QPointF mapFromDrawnGlobal(const QWidget* view, QPointF global);

// Sends `view` behind its siblings / in front of them.
void sendToBack(QWidget* view);

// The view a touch at `point` (in `root`'s frame, as drawn) goes to: the deepest visible
// view there that takes touches, looking through turned views and asking each View on
// the way for its own answer (hitTest). The gesture recognisers of that view and of its
// ancestors see the touch, and a touch inside a turned view or redirected by a hook goes
// to that view's controls.
QWidget* hitTest(QWidget* root, QPointF point);

// Views that take no touches for a moment: a navigation stack while its pages slide, a
// presented page while it slides in or out. A touch whose press lands in a held view
// (hitTest) reaches nothing, neither its controls nor any gesture recogniser, up to its
// release; a touch under way when the hold began ends there cancelled, its control not
// tapped. So a tap asks no push or pop of a stack in motion, and lands on no page that
// is sliding away. Holds nest; a view that goes takes its holds along.
void holdInput(QWidget* view);
void releaseInput(QWidget* view);
bool isInputHeld(const QWidget* view);

// A plain view that reports its layout passes (containers lay out their children there).
class View : public QWidget {
  Q_OBJECT
 public:
  explicit View(QWidget* parent = nullptr);
  std::function<void()> onLayout;

  // The hit-test hook: the view that should take a touch at `point` (this view's frame,
  // upright), or none to look further inside as usual. A view may answer a view outside
  // itself, e.g. an ancestor, to hand the touch to that view's recognisers.
  virtual QWidget* hitTest(QPointF point) {
    Q_UNUSED(point);
    return nullptr;
  }

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void paintEvent(QPaintEvent* e) override;
};

}  // namespace platform::ui
