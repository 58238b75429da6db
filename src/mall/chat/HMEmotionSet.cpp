/*
 * Paints the emotion pictures with QPainter, six transparent 100 by 100 frames for each name.
 * framesNamed checks the name against names() and only then calls draw, which passes each frame's
 * phase to the shape's painter. Nothing is cached, so each call paints again, and the QPixmap step
 * ties it to the GUI thread.
 */
#include "HMEmotionSet.h"

#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <cmath>

using platform::ui::Image;

namespace {

// With six frames the phase runs 0, 0.5, 0.87, 1, 0.87, 0.5. A seventh would be 0 again, which is
// frame 0, so the cycle closes without a doubled frame.
constexpr int kFrames = 6;

// The frame's phase, 0 to 1 and back.
qreal swing(int frame) { return std::sin(M_PI * frame / kFrames); }

void face(QPainter& p, qreal t, bool grin) {
  p.setBrush(QColor(255, 204, 51));
  p.setPen(QPen(QColor(214, 150, 20), 3));
  p.drawEllipse(QPointF(50, 50), 40, 40);
  p.setBrush(QColor(70, 45, 20));
  p.setPen(Qt::NoPen);
  const qreal blink = grin ? 1.0 : 1.0 - 0.8 * t;
  p.drawEllipse(QPointF(36, 40), 5, 6 * blink);
  p.drawEllipse(QPointF(64, 40), 5, 6 * blink);
  QPainterPath mouth;
  mouth.moveTo(30, 58);
  // The ends stay fixed while the control point drops from 70 to 80. The curve's lowest point
  // moves half as far, from 64 to 69.
  mouth.quadTo(50, 70 + 10 * t, 70, 58);
  p.setPen(QPen(QColor(70, 45, 20), 4, Qt::SolidLine, Qt::RoundCap));
  p.setBrush(grin ? QColor(182, 18, 26) : Qt::NoBrush);
  p.drawPath(mouth);
}

void heart(QPainter& p, qreal t) {
  const qreal s = 0.8 + 0.2 * t;
  // Moving the origin before scaling makes the heart grow from 80 to 100 percent around its own
  // middle, not around the picture's corner.
  p.translate(50, 52);
  p.scale(s, s);
  QPainterPath h;
  h.moveTo(0, 30);
  h.cubicTo(-45, 0, -30, -38, 0, -18);
  h.cubicTo(30, -38, 45, 0, 0, 30);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(182, 18, 26));
  p.drawPath(h);
}

void thumbs(QPainter& p, qreal t) {
  p.translate(50, 55 - 8 * t);
  p.setPen(QPen(QColor(150, 100, 30), 3));
  p.setBrush(QColor(255, 204, 51));
  p.drawRoundedRect(QRectF(-28, -5, 40, 35), 8, 8);
  p.drawRoundedRect(QRectF(-6, -35, 16, 36), 8, 8);
  p.setBrush(QColor(182, 18, 26));
  p.drawRect(QRectF(12, -5, 14, 35));
}

void wave(QPainter& p, qreal t) {
  p.translate(50, 70);
  // The origin is the lower edge of the palm, so the hand tilts about the wrist, from -25 degrees
  // at phase 0 to +25 at phase 1.
  p.rotate(-25 + 50 * t);
  p.setPen(QPen(QColor(150, 100, 30), 3));
  p.setBrush(QColor(255, 204, 51));
  p.drawRoundedRect(QRectF(-18, -50, 36, 50), 12, 12);
  for (int i = 0; i < 4; ++i) p.drawRoundedRect(QRectF(-18 + 9 * i, -66, 8, 22), 4, 4);
}

QList<Image> draw(const QString& name) {
  QList<Image> frames;
  for (int f = 0; f < kFrames; ++f) {
    QImage img(HMEmotionSet::kFrameSide, HMEmotionSet::kFrameSide,
               QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    // A new painter for each frame starts with a plain transform, so the shapes' translate, scale
    // and rotate calls do not add up.
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal t = swing(f);
    if (name == QLatin1String("em_smile")) {
      face(p, t, true);
    } else if (name == QLatin1String("em_heart")) {
      heart(p, t);
    } else if (name == QLatin1String("em_thumbs")) {
      thumbs(p, t);
    } else {
      // Stands for "em_wave", since framesNamed has refused unknown names. A name added to names()
      // needs its own branch above, or it is drawn as a wave.
      wave(p, t);
    }
    // Painting has to end before the image is converted.
    p.end();
    frames << Image::fromPixmap(QPixmap::fromImage(img));
  }
  return frames;
}

}  // namespace

QStringList HMEmotionSet::names() {
  return {QStringLiteral("em_smile"), QStringLiteral("em_heart"), QStringLiteral("em_thumbs"),
          QStringLiteral("em_wave")};
}

QList<Image> HMEmotionSet::framesNamed(const QString& name) {
  if (!names().contains(name)) return {};
  return draw(name);
}
