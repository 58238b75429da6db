#include "platform/ui/View.h"

#include <QApplication>
#include <QBackingStore>
#include <QGraphicsEffect>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QStyleOption>
#include <cmath>
#include <cstring>
#include <utility>

#include "platform/core/AppContext.h"
#include "platform/ui/Image.h"

namespace platform::ui {

namespace {

// Draws a view, subviews included, at its alpha and turned by its rotation about its
// centre. The turned picture may reach beyond the view's own frame.
class ViewEffect : public QGraphicsEffect {
 public:
  explicit ViewEffect(QWidget* view) : QGraphicsEffect(view), view_(view) {}
  double opacity = 1;
  double radians = 0;
  void changed() {
    updateBoundingRect();
    update();
  }

 protected:
  // Qt asks with the view's rectangle in its own or in its parent's coordinates: turned
  // about that rectangle's own centre either way.
  QRectF boundingRectFor(const QRectF& r) const override {
    return radians == 0 ? r : turnAbout(r.center()).mapRect(r);
  }
  void draw(QPainter* p) override {
    if (opacity <= 0) return;
    if (opacity >= 1 && radians == 0 && !nested()) {
      drawSource(p);
      return;
    }
    // Drawn as a picture of its own laid over what lies below when faded, turned, or when
    // another view's effect lies inside or around this one. A widget drawn straight into
    // the window's painter paints at full strength whatever the painter's opacity; and Qt
    // draws a subview's effect with a painter of its own on the device the view is drawn
    // on, which must not be the one a painter holds already (the warnings of a device
    // painted by two painters, and a blank view).
    p->save();
    p->setOpacity(p->opacity() * opacity);
    QPoint offset;
    const QPixmap picture = sourcePixmap(Qt::LogicalCoordinates, &offset, NoPad);
    if (radians != 0) {
      if (drawsIntoWindow(p)) followChanges(picture, offset);
      p->setRenderHint(QPainter::SmoothPixmapTransform);
      p->setRenderHint(QPainter::Antialiasing);
      p->setTransform(turn(), true);
    }
    p->drawPixmap(offset, picture);
    p->restore();
  }

 private:
  QTransform turnAbout(QPointF c) const {
    QTransform t;
    t.translate(c.x(), c.y());
    t.rotateRadians(radians);
    t.translate(-c.x(), -c.y());
    return t;
  }
  QTransform turn() const { return turnAbout(QRectF(view_->rect()).center()); }

  bool nested() const {
    for (const QWidget* w = view_->parentWidget(); w; w = w->parentWidget()) {
      if (w->graphicsEffect()) return true;
    }
    const QList<QWidget*> inside = view_->findChildren<QWidget*>();
    return std::any_of(inside.begin(), inside.end(),
                       [](const QWidget* w) { return w->graphicsEffect() != nullptr; });
  }

  bool drawsIntoWindow(const QPainter* p) const {
    QBackingStore* store = view_->window()->backingStore();
    return store && p->device() == store->paintDevice();
  }

  // Qt repaints a change inside the view where it would stand upright: a subview's
  // update marks its own upright rectangle dirty, and an opaque subview that moves has
  // its upright pixels shifted in the window's store. Whatever changed in the picture
  // since the window last drew it is therefore painted again both where it shows
  // turned and where it stands upright. The picture is the same when those repaints
  // come, so they ask for nothing more.
  void followChanges(const QPixmap& picture, QPoint offset) {
    QImage now = picture.toImage();
    const QImage before = std::exchange(shown_, now);
    if (before.isNull()) return;
    QRectF changed;
    if (before.size() != now.size()) {
      changed = QRectF(view_->rect());
    } else {
      if (now.format() != before.format()) now = now.convertToFormat(before.format());
      const QRect pixels = changedPixels(before, now);
      if (pixels.isEmpty()) return;
      const double ratio = now.devicePixelRatio();
      changed = QRectF(QPointF(pixels.topLeft()) / ratio, QSizeF(pixels.size()) / ratio)
                    .translated(offset);
    }
    QRegion again(changed.toAlignedRect().adjusted(-1, -1, 1, 1));
    again += turn().mapRect(changed).toAlignedRect().adjusted(-1, -1, 1, 1);
    // Later, not now: Qt is drawing the window, and the parent is asked (in its
    // coordinates) so the view's own turn does not move the area again.
    QWidget* host = view_->parentWidget();
    if (host) again.translate(view_->pos());
    QPointer<QWidget> target = host ? host : view_;
    QMetaObject::invokeMethod(
        view_,
        [target, again] {
          if (target) target->update(again);
        },
        Qt::QueuedConnection);
  }

  // The bounding rectangle of the pixels that differ between two pictures of one size
  // and format.
  static QRect changedPixels(const QImage& a, const QImage& b) {
    const int depth = a.depth() / 8;
    const qsizetype rowBytes = qsizetype(a.width()) * depth;
    int top = -1, bottom = -1, left = a.width(), right = -1;
    for (int y = 0; y < a.height(); ++y) {
      const uchar* ra = a.constScanLine(y);
      const uchar* rb = b.constScanLine(y);
      if (std::memcmp(ra, rb, rowBytes) == 0) continue;
      if (top < 0) top = y;
      bottom = y;
      int x = 0;
      while (x < left && std::memcmp(ra + x * depth, rb + x * depth, depth) == 0) ++x;
      left = std::min(left, x);
      x = a.width() - 1;
      while (x > right && std::memcmp(ra + x * depth, rb + x * depth, depth) == 0) --x;
      right = std::max(right, x);
    }
    return top < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
  }

  QWidget* view_;
  QImage shown_;  // the picture as the window last drew it
};

ViewEffect* effectOf(QWidget* view, bool make) {
  auto* effect = dynamic_cast<ViewEffect*>(view->graphicsEffect());
  if (!effect && make) {
    effect = new ViewEffect(view);
    view->setGraphicsEffect(effect);
  }
  return effect;
}

// Drops the effect once the view is drawn plainly again.
void settleEffect(QWidget* view) {
  ViewEffect* effect = effectOf(view, false);
  if (effect && effect->opacity >= 1 && effect->radians == 0) view->setGraphicsEffect(nullptr);
}

// The view's turn about its centre (identity when it has none).
QTransform turnOf(const QWidget* w) {
  const double r = rotation(w);
  if (r == 0) return {};
  const QPointF c = QRectF(w->rect()).center();
  QTransform t;
  t.translate(c.x(), c.y());
  t.rotateRadians(r);
  t.translate(-c.x(), -c.y());
  return t;
}

// The widgets from just below `top` down to `view`, outermost first.
QList<const QWidget*> pathBelow(const QWidget* top, const QWidget* view) {
  QList<const QWidget*> path;
  for (const QWidget* w = view; w && w != top; w = w->parentWidget()) path.prepend(w);
  return path;
}

bool isTurnedOrInsideTurn(const QWidget* w) {
  for (; w; w = w->parentWidget()) {
    if (rotation(w) != 0) return true;
    if (w->isWindow()) break;
  }
  return false;
}

// The direct child of `parent` on the way to `descendant`.
QWidget* childToward(QWidget* parent, QWidget* descendant) {
  for (QWidget* w = descendant; w; w = w->parentWidget()) {
    if (w->parentWidget() == parent) return w;
  }
  return nullptr;
}

QWidget* hitTestIn(QWidget* w, QPointF p, bool* special) {
  if (rotation(w) != 0) {
    p = turnOf(w).inverted().map(p);
    *special = true;
  }
  if (auto* v = qobject_cast<View*>(w)) {
    if (QWidget* answer = v->hitTest(p)) {
      *special = true;
      return answer;
    }
  }
  QWidget* deepest = w->childAt(p.toPoint());
  QWidget* child = deepest ? childToward(w, deepest) : nullptr;
  if (!child) return w;
  return hitTestIn(child, p - QPointF(child->pos()), special);
}

QWidget* hitTestDetailed(QWidget* root, QPointF point, bool* special) {
  *special = false;
  return root ? hitTestIn(root, point, special) : nullptr;
}

// Mouse input for controls inside turned views, and for views a hit-test hook answered:
// a press goes to the view hitTest finds at the drawn point (its own coordinates
// upright), and the moves and the release of that press follow it there.
class TouchRedirect : public QObject {
 public:
  TouchRedirect() { qApp->installEventFilter(this); }
  static void ensure() {
    if (core::AppContext::exists()) core::AppContext::current().service<TouchRedirect>();
  }

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
        type != QEvent::MouseMove && type != QEvent::MouseButtonDblClick) {
      return false;
    }
    if (dispatching_ || !obj->isWidgetType()) return false;
    auto* receiver = static_cast<QWidget*>(obj);
    auto* me = static_cast<QMouseEvent*>(e);
    if (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick) {
      QWidget* top = receiver->window();
      bool special = false;
      QWidget* target = hitTestDetailed(top, top->mapFromGlobal(me->globalPosition()), &special);
      // A double click stands for the second press: its release follows it too.
      // The widget Qt chose may be the right one at the wrong (unturned) point.
      const bool asDelivered =
          target == receiver &&
          (mapFromDrawnGlobal(target, me->globalPosition()) - me->position()).manhattanLength() <
              0.5;
      if (!special || !target || asDelivered) {
        pressTarget_ = nullptr;
        return false;
      }
      pressTarget_ = target;
      send(target, me);
      return true;
    }
    if (!pressTarget_ || (type == QEvent::MouseMove && me->buttons() == Qt::NoButton)) {
      return false;
    }
    QPointer<QWidget> target = pressTarget_;
    if (type == QEvent::MouseButtonRelease && me->buttons() == Qt::NoButton) {
      pressTarget_ = nullptr;
    }
    if (target) send(target, me);
    return true;
  }

 private:
  void send(QWidget* target, QMouseEvent* original) {
    const QPointF global = original->globalPosition();
    const QPointF local = mapFromDrawnGlobal(target, global);
    QMouseEvent copy(original->type(), local, local, global, original->button(),
                     original->buttons(), original->modifiers(), original->pointingDevice());
    dispatching_ = true;
    QApplication::sendEvent(target, &copy);
    dispatching_ = false;
    // The copy went up from the view found, accepted there or not; the original ends
    // here, or Qt would carry it on up from the widget standing there upright and each
    // widget on that way would send the copy again.
    original->accept();
  }

  QPointer<QWidget> pressTarget_;
  bool dispatching_ = false;
};

}  // namespace

QColor rgb(int r, int g, int b, double a) {
  QColor c(r, g, b);
  c.setAlphaF(a);
  return c;
}

QColor colorWithHexString(const QString& hex) {
  QString h = hex.trimmed();
  if (h.startsWith('#')) h = h.mid(1);
  if (h.startsWith("0x", Qt::CaseInsensitive)) h = h.mid(2);
  bool ok = false;
  const uint v = h.toUInt(&ok, 16);
  if (h.size() != 6 || !ok) return Qt::transparent;
  return QColor((v >> 16) & 0xff, (v >> 8) & 0xff, v & 0xff);
}

QRectF inset(const QRectF& r, const EdgeInsets& e) {
  return r.adjusted(e.left, e.top, -e.right, -e.bottom);
}

void setTag(QWidget* view, int t) { view->setProperty("hc_tag", t); }
int tag(const QWidget* view) { return view ? view->property("hc_tag").toInt() : 0; }

QWidget* viewWithTag(QWidget* root, int t) {
  if (!root) return nullptr;
  if (tag(root) == t) return root;
  for (QWidget* w : root->findChildren<QWidget*>()) {
    if (tag(w) == t) return w;
  }
  return nullptr;
}

void setAlpha(QWidget* view, double a) {
  a = std::clamp(a, 0.0, 1.0);
  view->setProperty("hc_alpha", a);
  ViewEffect* effect = effectOf(view, a < 1.0);
  if (!effect) return;
  effect->opacity = a;
  effect->changed();
  settleEffect(view);
}

double alpha(const QWidget* view) {
  const QVariant v = view->property("hc_alpha");
  return v.isValid() ? v.toDouble() : 1.0;
}

void setBackgroundColor(QWidget* view, const QColor& color) {
  view->setProperty("hc_background", color);
  QPalette p = view->palette();
  p.setBrush(QPalette::Window, color);
  view->setPalette(p);
  view->setAutoFillBackground(color.alpha() > 0);
}

QColor backgroundColor(const QWidget* view) {
  const QVariant v = view->property("hc_background");
  return v.isValid() ? v.value<QColor>() : QColor(Qt::transparent);
}

void setBackgroundPattern(QWidget* view, const Image& image) {
  // The pattern is the background now: a colour set before (a table's white) must not
  // be painted over it by views that fill their recorded colour themselves.
  view->setProperty("hc_background", QVariant());
  QPalette p = view->palette();
  p.setBrush(QPalette::Window, QBrush(image.pixmap()));
  view->setPalette(p);
  view->setAutoFillBackground(true);
}

void setRotation(QWidget* view, double radians) {
  view->setProperty("hc_rotation", radians);
  if (radians != 0) TouchRedirect::ensure();
  if (ViewEffect* effect = effectOf(view, radians != 0)) {
    effect->radians = radians;
    effect->changed();
    settleEffect(view);
  }
  view->update();
}

double rotation(const QWidget* view) { return view->property("hc_rotation").toDouble(); }

QPointF mapToDrawn(const QWidget* view, QPointF p, const QWidget* ancestor) {
  if (!ancestor) ancestor = view->window();
  for (const QWidget* w = view; w && w != ancestor; w = w->parentWidget()) {
    p = turnOf(w).map(p) + QPointF(w->pos());
  }
  return p;
}

QPointF mapFromDrawnGlobal(const QWidget* view, QPointF global) {
  if (!isTurnedOrInsideTurn(view)) return view->mapFromGlobal(global);
  const QWidget* top = view->window();
  QPointF p = top->mapFromGlobal(global);
  for (const QWidget* w : pathBelow(top, view)) {
    p -= QPointF(w->pos());
    if (rotation(w) != 0) p = turnOf(w).inverted().map(p);
  }
  return p;
}

QWidget* hitTest(QWidget* root, QPointF point) {
  bool special = false;
  return hitTestDetailed(root, point, &special);
}

void sendToBack(QWidget* view) { view->lower(); }

// A View may redirect touches through its hit-test hook.
View::View(QWidget* parent) : QWidget(parent) { TouchRedirect::ensure(); }

void View::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (onLayout) onLayout();
}

void View::paintEvent(QPaintEvent*) {}

}  // namespace platform::ui
