#pragma once
// Small pictures for the image helper tests.

#include <QBuffer>
#include <QColor>
#include <QImage>
#include <vector>

namespace imgtest {

// Columns of solid colour, each `columnWidth` pixels wide, `height` high.
inline QImage columns(const std::vector<QColor>& colours, int columnWidth, int height) {
  QImage img(int(colours.size()) * columnWidth, height, QImage::Format_ARGB32_Premultiplied);
  for (int x = 0; x < img.width(); ++x)
    for (int y = 0; y < height; ++y) img.setPixelColor(x, y, colours[x / columnWidth]);
  return img;
}

inline QImage solid(const QColor& c, int w, int h) {
  QImage img(w, h, QImage::Format_ARGB32_Premultiplied);
  img.fill(c);
  return img;
}

// The picture as PNG bytes, as a server would send it.
inline QByteArray pngData(const QImage& img) {
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  img.save(&buffer, "PNG");
  return bytes;
}

// Colour at a pixel (not point) position.
inline QColor at(const QImage& img, int x, int y) { return img.pixelColor(x, y); }

// Whether two colours are within `tolerance` on every channel.
inline bool near(const QColor& a, const QColor& b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance && std::abs(a.alpha() - b.alpha()) <= tolerance;
}

}  // namespace imgtest
