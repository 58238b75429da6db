/*
 * Renders the widget and its mirror into one taller picture. Drawing uses logical points, while
 * each pixmap is allocated at the grabbed picture's pixel ratio to stay sharp.
 */
#include "HMReflectionView.h"

#include <QLinearGradient>
#include <QPainter>
#include <cmath>

HMReflectionView::HMReflectionView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setGeometry(frame);
}

// Height 100 at scale 0.5 gives 60 with a gap of 10, 30 with -20, and 0 rather than -10 with -60.
int HMReflectionView::reflectionHeight() const {
  const double mirror = height() * reflectionScale;
  return std::max(0, int(std::lround(reflectionGap + mirror)));
}

QPixmap HMReflectionView::reflectedSnapshot() {
  const QPixmap content = grab();
  const qreal dpr = content.devicePixelRatio();
  const int w = width(), h = height();
  const int mirrorH = int(std::lround(h * reflectionScale));
  const int total = h + reflectionHeight();
  QPixmap out(QSize(w, total) * dpr);
  out.setDevicePixelRatio(dpr);
  out.fill(Qt::transparent);
  QPainter p(&out);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  if (mirrorH > 0) {
    // The lower part of the content, flipped, fading out downwards.
    QPixmap mirror(QSize(w, mirrorH) * dpr);
    mirror.setDevicePixelRatio(dpr);
    mirror.fill(Qt::transparent);
    {
      QPainter m(&mirror);
      m.setRenderHint(QPainter::SmoothPixmapTransform);
      // Together with the scale, y becomes mirrorH - y, which puts the content's bottom row at the
      // mirror's top.
      m.translate(0, mirrorH);
      m.scale(1, -1);
      m.drawPixmap(QRectF(0, 0, w, mirrorH), content,
                   QRectF(0, 0, content.width(), content.height()));
      // This mode multiplies the mirror's alpha by the gradient's; the transform is reset so that
      // the fade is not flipped too.
      m.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      m.resetTransform();
      QLinearGradient fade(0, 0, 0, mirrorH);
      fade.setColorAt(0, QColor(0, 0, 0, 255));
      fade.setColorAt(1, QColor(0, 0, 0, 0));
      m.fillRect(QRectF(0, 0, w, mirrorH), fade);
    }
    p.setOpacity(reflectionAlpha);
    p.drawPixmap(QPointF(0, h + reflectionGap), mirror);
    p.setOpacity(1);
  }
  // Drawn last, so the content covers the mirror where a negative gap makes them overlap.
  p.drawPixmap(QPointF(0, 0), content);
  return out;
}
