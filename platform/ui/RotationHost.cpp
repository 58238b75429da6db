/*
 * Shows a widget through a scene proxy that place() stretches over the viewport and turns half
 * round. Mouse events on the viewport take two paths: the graphics view passes them to the
 * embedded widgets, while eventFilter() hands them to feed() for the gesture recognisers. A press
 * fills active_, and moves and the release go to that same set wherever the pointer has gone
 * since.
 */
#include "platform/ui/RotationHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QMouseEvent>
#include <QResizeEvent>

#include "platform/ui/Gesture.h"

namespace platform::ui {

RotationHost::RotationHost(QWidget* screen, QWidget* parent)
    : QGraphicsView(parent), screen_(screen) {
  setObjectName(QStringLiteral("rotationHost"));
  setFrameShape(QFrame::NoFrame);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setAlignment(Qt::AlignLeft | Qt::AlignTop);
  setTransformationAnchor(QGraphicsView::NoAnchor);
  setResizeAnchor(QGraphicsView::NoAnchor);
  auto* scene = new QGraphicsScene(this);
  setScene(scene);
  proxy_ = scene->addWidget(screen);
  viewport()->installEventFilter(this);
  place();
}

bool RotationHost::eventFilter(QObject* watched, QEvent* e) {
  if (watched == viewport()) {
    switch (e->type()) {
      case QEvent::MouseButtonPress:
      case QEvent::MouseMove:
      case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(e);
        // Mouse events synthesized from touch don't reach the recognisers, nor do moves with no
        // press behind them. Feeding consumes nothing: the event still goes on to the view below.
        if (me->source() == Qt::MouseEventNotSynthesized &&
            (e->type() != QEvent::MouseMove || !active_.empty())) {
          feed(e->type(), me->position());
        }
        break;
      }
      default:
        break;
    }
  }
  return QGraphicsView::eventFilter(watched, e);
}

void RotationHost::feed(QEvent::Type type, QPointF hostPoint) {
  if (!screen_) return;
  // Global positions of an embedded widget map through the proxy and the view.
  const QPointF p = mapToScreen(hostPoint);
  const std::vector<GestureRecognizer::Touch> touch{{0, screen_->mapToGlobal(p)}};
  if (type == QEvent::MouseButtonPress) {
    active_.clear();
    // With no child under the point the walk starts at the screen itself. It runs from the
    // innermost widget outwards, so inner recognisers get the touch first.
    QWidget* target = screen_->childAt(p.toPoint());
    for (QWidget* w = target ? target : screen_.data(); w; w = w->parentWidget()) {
      // Every touch point is handed over in the screen's own frame, so positions and
      // movement both come out as the upright screen sees them.
      for (GestureRecognizer* r : gestureRecognizers(w)) {
        if (r->isEnabled()) active_.push_back(r);
      }
      if (w == screen_) break;
    }
    // A handler may change active_ or delete a recogniser, so the loop runs over a copy whose
    // pointers turn null.
    auto list = active_;
    for (auto& r : list) {
      if (r) r->touchesBegan(touch);
    }
  } else if (type == QEvent::MouseMove) {
    auto list = active_;
    for (auto& r : list) {
      if (r) r->touchesMoved(touch);
    }
  } else {
    auto list = active_;
    active_.clear();
    for (auto& r : list) {
      if (r) r->touchesEnded(touch);
    }
  }
}

RotationHost::~RotationHost() = default;

void RotationHost::setRotated(bool r) {
  rotated_ = r;
  place();
}

void RotationHost::place() {
  if (!screen_ || !proxy_) return;
  const QSizeF s = viewport()->size();
  proxy_->resize(s);
  proxy_->setPos(0, 0);
  // Turning about the centre keeps the proxy on the same rectangle; about its top left corner it
  // would land outside the scene rectangle.
  proxy_->setTransformOriginPoint(s.width() / 2, s.height() / 2);
  proxy_->setRotation(rotated_ ? 180 : 0);
  scene()->setSceneRect(QRectF(QPointF(0, 0), s));
  resetTransform();
  centerOn(s.width() / 2, s.height() / 2);
}

// In a turned 300 by 500 viewport, host point (10, 20) gives screen point (290, 480). The point is
// rounded to whole pixels first.
QPointF RotationHost::mapToScreen(QPointF p) const {
  return proxy_ ? proxy_->mapFromScene(mapToScene(p.toPoint())) : p;
}

QPointF RotationHost::mapFromScreen(QPointF p) const {
  return proxy_ ? QPointF(mapFromScene(proxy_->mapToScene(p))) : p;
}

void RotationHost::resizeEvent(QResizeEvent* e) {
  QGraphicsView::resizeEvent(e);
  place();
}

}  // namespace platform::ui
