#include "platform/ui/RotationHost.h"

#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QResizeEvent>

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
  place();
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
  proxy_->setTransformOriginPoint(s.width() / 2, s.height() / 2);
  proxy_->setRotation(rotated_ ? 180 : 0);
  scene()->setSceneRect(QRectF(QPointF(0, 0), s));
  resetTransform();
  centerOn(s.width() / 2, s.height() / 2);
}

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
