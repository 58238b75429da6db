/*
 * Resolves picture names to drawable images and font names to fonts. An Image is a shared pointer
 * to an immutable Data record, so copies are cheap and equality means the same record.
 * Image::named builds such a record from a file and keeps it in a cache shared by all callers,
 * while withColor and fromPixmap make a fresh, uncached one. Drawing picks the picture's kind from
 * the record's fields, and pixmap() paints through draw(). The font functions keep no state beyond
 * a constant weight table.
 */
#include "platform/ui/Image.h"

#include <QFile>
#include <QFont>
#include <QHash>
#include <QImageReader>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"

namespace platform::ui {

// The kind is implied by what is set: draw() tests placeholder, then svg, then raster, and treats
// whatever is left as a solid fill.
struct Image::Data {
  QString name;
  QSizeF size;
  QImage raster;  // null for SVG
  std::unique_ptr<QSvgRenderer> svg;
  QColor fill;  // solid images
  bool placeholder = false;
};

namespace {

QString findFile(const QString& base) {
  const QString dir = core::paths::resource(QStringLiteral("images/"));
  for (const QString& suffix : {QString(), QStringLiteral(".png"), QStringLiteral("@2x.png"),
                                QStringLiteral("@3x.png"), QStringLiteral(".svg")}) {
    const QString path = dir + base + suffix;
    if (!suffix.isEmpty() || base.endsWith(".svg") || base.endsWith(".png")) {
      if (QFile::exists(path)) return path;
    }
  }
  return {};
}

}  // namespace

Image Image::named(const QString& name) {
  static QMutex mutex;
  static QHash<QString, std::shared_ptr<const Data>> cache;
  // Held through the load as well, so threads asking for one name at once share a single record.
  QMutexLocker lock(&mutex);
  if (auto it = cache.find(name); it != cache.end()) {
    Image img;
    img.d_ = *it;
    return img;
  }
  QString base = name;
  if (base.contains("..") || base.contains('/')) base.clear();  // names only, no paths
  if (base.endsWith(".png")) base.chop(4);
  auto d = std::make_shared<Data>();
  d->name = name;
  const QString path = base.isEmpty() ? QString() : findFile(base);
  if (path.endsWith(".svg")) {
    d->svg = std::make_unique<QSvgRenderer>(path);
    if (d->svg->isValid()) d->size = d->svg->defaultSize();
  } else if (!path.isEmpty()) {
    QImage img(path);
    if (!img.isNull()) {
      // Pixels become points here: a "@3x.png" file 90 pixels wide is 30 points wide.
      const qreal scale = path.endsWith("@3x.png") ? 3 : path.endsWith("@2x.png") ? 2 : 1;
      d->raster = img;
      d->size = QSizeF(img.width() / scale, img.height() / scale);
    }
  }
  // An empty size is the one sign of failure, whether no file was found or it did not load.
  if (d->size.isEmpty()) {
    core::Log::warn("ui",
                    QStringLiteral("image \"%1\" is missing; drawing a placeholder").arg(name));
    d->svg.reset();
    d->placeholder = true;
    d->size = QSizeF(30, 30);
  }
  // Keyed by the name as given, placeholders included, so a missing name is neither looked up nor
  // logged again.
  cache.insert(name, d);
  Image img;
  img.d_ = d;
  return img;
}

Image Image::namedIfPresent(const QString& name) {
  QString base = name;
  if (base.contains("..") || base.contains('/')) return {};
  if (base.endsWith(".png")) base.chop(4);
  if (base.isEmpty() || findFile(base).isEmpty()) return {};
  return named(name);
}

Image Image::withColor(const QColor& color, QSizeF size) {
  auto d = std::make_shared<Data>();
  d->fill = color;
  d->size = size;
  Image img;
  img.d_ = d;
  return img;
}

Image Image::fromPixmap(const QPixmap& pixmap, qreal scale) {
  if (pixmap.isNull()) return {};
  auto d = std::make_shared<Data>();
  d->raster = pixmap.toImage();
  d->size = QSizeF(pixmap.width() / scale, pixmap.height() / scale);
  Image img;
  img.d_ = d;
  return img;
}

bool Image::isPlaceholder() const { return d_ && d_->placeholder; }
QString Image::name() const { return d_ ? d_->name : QString(); }
QSizeF Image::size() const { return d_ ? d_->size : QSizeF(); }

void Image::draw(QPainter& p, const QRectF& target) const {
  if (!d_) return;
  if (d_->placeholder) {
    p.save();
    p.setPen(QPen(QColor(255, 0, 255), 1));
    p.setBrush(QColor(255, 0, 255, 60));
    // The half-point inset keeps the one-point frame inside the target.
    const QRectF r = target.adjusted(0.5, 0.5, -0.5, -0.5);
    p.drawRect(r);
    p.drawLine(r.topLeft(), r.bottomRight());
    p.drawLine(r.topRight(), r.bottomLeft());
    p.restore();
  } else if (d_->svg) {
    d_->svg->render(&p, target);
  } else if (!d_->raster.isNull()) {
    p.save();
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    p.drawImage(target, d_->raster);
    p.restore();
  } else {
    p.fillRect(target, d_->fill);
  }
}

QPixmap Image::pixmap(QSizeF size, qreal scale) const {
  if (!d_) return {};
  if (size.isEmpty()) size = d_->size;
  // At scale 2 a 30 × 30 point image gives 60 × 60 pixels; the scaled painter lets draw() keep
  // working in points.
  QPixmap pm((size * scale).toSize());
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.scale(scale, scale);
  draw(p, QRectF(QPointF(0, 0), size));
  return pm;
}

namespace {

// The weight a font name asks for by its style suffix ("-Bold", "-Light", "Medium" ...).
QFont::Weight weightOfName(const QString& name) {
  const QString n = name.toLower();
  // Order matters because the first match wins: "semibold" also contains "bold", and "ultralight"
  // contains "light".
  static const std::pair<const char*, QFont::Weight> kWeights[] = {
      {"ultralight", QFont::ExtraLight},
      {"extralight", QFont::ExtraLight},
      {"thin", QFont::Thin},
      {"light", QFont::Light},
      {"medium", QFont::Medium},
      {"semibold", QFont::DemiBold},
      {"demibold", QFont::DemiBold},
      {"extrabold", QFont::ExtraBold},
      {"heavy", QFont::ExtraBold},
      {"black", QFont::Black},
      {"bold", QFont::Bold}};
  for (const auto& [suffix, weight] : kWeights) {
    if (n.contains(QLatin1String(suffix))) return weight;
  }
  return QFont::Normal;
}

}  // namespace

QStringList fontFamilies() { return {QStringLiteral("Inter"), QStringLiteral("Noto Sans CJK SC")}; }

QFont font(const QString& name, qreal points) {
  // Every named face of the screens is drawn in the one family the app ships with, at the
  // weight the name asks for; Chinese text falls to the CJK face of the same design.
  QFont f;
  f.setFamilies(fontFamilies());
  // Points are used as pixels, rounded, and kept at 1 or more because Qt rejects a pixel size of
  // zero.
  f.setPixelSize(std::max(1, qRound(points)));
  f.setWeight(weightOfName(name));
  const QString n = name.toLower();
  if (n.contains(QLatin1String("italic")) || n.contains(QLatin1String("oblique"))) {
    f.setItalic(true);
  }
  return f;
}

QFont systemFont(qreal points, bool bold) {
  // "System" matches no weight or slant, so the bold flag alone decides the weight.
  QFont f = font(QStringLiteral("System"), points);
  f.setBold(bold);
  return f;
}

}  // namespace platform::ui
