#include "platform/ui/View.h"

#include <QGraphicsOpacityEffect>
#include <QPainter>
#include <QStyleOption>
#include <cmath>

#include "platform/ui/Image.h"

namespace platform::ui {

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
  auto* effect = qobject_cast<QGraphicsOpacityEffect*>(view->graphicsEffect());
  if (a >= 1.0) {
    if (effect) view->setGraphicsEffect(nullptr);
    return;
  }
  if (!effect) {
    effect = new QGraphicsOpacityEffect(view);
    view->setGraphicsEffect(effect);
  }
  effect->setOpacity(a);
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
  QPalette p = view->palette();
  p.setBrush(QPalette::Window, QBrush(image.pixmap()));
  view->setPalette(p);
  view->setAutoFillBackground(true);
}

void setRotation(QWidget* view, double radians) {
  view->setProperty("hc_rotation", radians);
  view->update();
}

double rotation(const QWidget* view) { return view->property("hc_rotation").toDouble(); }

void sendToBack(QWidget* view) { view->lower(); }

View::View(QWidget* parent) : QWidget(parent) {}

void View::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (onLayout) onLayout();
}

void View::paintEvent(QPaintEvent*) {}

}  // namespace platform::ui
