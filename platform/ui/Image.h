#pragma once
// Named images from the bundle's resources/images/ folder (PNG or SVG). A missing name
// gives a visible placeholder (magenta frame with a cross) and is logged once.

#include <QPixmap>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <memory>

class QPainter;

namespace platform::ui {

class Image {
 public:
  Image() = default;
  // Looks up "name", "name.png", "name@2x.png", "name.svg" (a trailing ".png" in
  // `name` is allowed).
  static Image named(const QString& name);
  // The same, or a null image (nothing drawn, nothing logged) when there is no such
  // picture.
  static Image namedIfPresent(const QString& name);
  // An image of one colour (1 × 1 point unless given).
  static Image withColor(const QColor& color, QSizeF size = QSizeF(1, 1));
  static Image fromPixmap(const QPixmap& pixmap, qreal scale = 1.0);

  bool isNull() const { return !d_; }
  QString name() const;
  // Size in points.
  QSizeF size() const;
  // Draws the image filling `target`.
  void draw(QPainter& p, const QRectF& target) const;
  // A pixmap of the image at its point size (or `size` when given), at `scale` pixels
  // per point.
  QPixmap pixmap(QSizeF size = QSizeF(), qreal scale = 1.0) const;

  bool operator==(const Image& o) const { return d_ == o.d_; }

 private:
  friend struct ImageTestApi;
  // The stand-in drawn for a name that is missing.
  bool isPlaceholder() const;

  struct Data;
  std::shared_ptr<const Data> d_;
};

// Fonts by the names screens use ("Helvetica", "STHeitiSC-Light", "Arial" ...), at a
// size in points. Every name maps to the app's one typeface (Inter, with Noto Sans CJK SC
// for Chinese; both installed by scripts/setup) at the weight its style asks for:
// "-Bold" bold, "-Medium" medium, "-Light" light, none regular.
QFont font(const QString& name, qreal points);
// The families of that typeface, Latin face first.
QStringList fontFamilies();
QFont systemFont(qreal points, bool bold = false);

}  // namespace platform::ui
