#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::ui {

PictureLimits PictureLimits::fromSettings() {
  const auto& settings = core::Settings::shared();
  PictureLimits limits;
  limits.maxPixels = settings.integer(QStringLiteral("photos.maxImagePixels"), limits.maxPixels);
  limits.maxBytes = settings.integer(QStringLiteral("images.maxPictureBytes"), limits.maxBytes);
  return limits;
}

QImage readPicture(const QByteArray& bytes) {
  return readPicture(bytes, PictureLimits::fromSettings());
}

namespace {

// The raster formats pictures from outside come in, told by their first bytes; nothing
// else is read. The SVG plug-in draws whatever a few kilobytes describe at the size they
// announce (a thousand translucent shapes over 10000 × 10000 took twenty seconds and
// 400 MB), and the other plug-ins installed (TIFF, TGA, ICNS ...) read no picture the app
// meets. The app's own SVG artwork is drawn by Image::named, not here.
QByteArray rasterFormat(const QByteArray& bytes) {
  if (bytes.startsWith("\x89PNG\r\n\x1a\n")) return "png";
  if (bytes.startsWith("\xff\xd8\xff")) return "jpeg";
  if (bytes.startsWith("GIF87a") || bytes.startsWith("GIF89a")) return "gif";
  if (bytes.size() >= 12 && bytes.startsWith("RIFF") && bytes.mid(8, 4) == "WEBP") return "webp";
  if (bytes.startsWith("BM")) return "bmp";
  return {};
}

// Sets `reader` on `buffer` (holding `bytes`) with the plug-in of the bytes' raster
// format and no other: the reader neither guesses from content nor tries the others.
bool openRaster(const QByteArray& bytes, QBuffer& buffer, QImageReader& reader) {
  if (bytes.isEmpty()) return false;
  const QByteArray format = rasterFormat(bytes);
  if (format.isEmpty()) {
    core::Log::info(QStringLiteral("images"),
                    QStringLiteral("refused a picture that is no PNG, JPEG, GIF, WebP or BMP"));
    return false;
  }
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  reader.setAutoDetectImageFormat(false);
  reader.setDecideFormatFromContent(false);
  reader.setFormat(format);
  reader.setDevice(&buffer);
  return true;
}

// The logical screen a GIF's head names: Qt's reader announces the first frame's size
// (one row for some frames) but draws the picture on the whole screen.
QSize gifScreen(const QByteArray& bytes) {
  if (bytes.size() < 10) return {};
  const auto le16 = [&](int at) { return int(quint8(bytes[at])) | int(quint8(bytes[at + 1])) << 8; };
  return {le16(6), le16(8)};
}

// The announced size, read from the header only; invalid past the limits.
QSize announcedSize(QImageReader& reader, const QByteArray& bytes, const PictureLimits& limits) {
  QSize size = reader.size();
  if (size.isValid() && reader.format() == "gif") size = size.expandedTo(gifScreen(bytes));
  if (!size.isValid() || size.isEmpty() ||
      qint64(size.width()) * size.height() > limits.maxPixels) {
    if (size.isValid()) {
      core::Log::warn(
          QStringLiteral("images"),
          QStringLiteral("refused a picture of %1×%2 pixels").arg(size.width()).arg(size.height()));
    }
    return {};
  }
  return size;
}

QImage readWithin(const QByteArray& bytes, const PictureLimits& limits, QSize within) {
  if (bytes.isEmpty() || bytes.size() > limits.maxBytes) return {};
  QBuffer buffer;
  QImageReader reader;
  if (!openRaster(bytes, buffer, reader)) return {};
  const QSize size = announcedSize(reader, bytes, limits);
  if (!size.isValid()) return {};
  // The decoder's own cap, in megabytes of 32-bit pixels.
  reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 4 >> 20, 1 << 30) + 1));
  if (within.isValid() && !within.isEmpty()) {
    const QSize scaled = size.boundedTo(within);
    if (scaled != size) reader.setScaledSize(scaled);
  }
  QImage image = reader.read();
  // Whatever a plug-in's header said, no picture larger than it announced is kept.
  if (image.width() > size.width() || image.height() > size.height()) {
    core::Log::warn(QStringLiteral("images"),
                    QStringLiteral("refused a picture of %1×%2 pixels read from a header of %3×%4")
                        .arg(image.width())
                        .arg(image.height())
                        .arg(size.width())
                        .arg(size.height()));
    return {};
  }
  return image;
}

}  // namespace

QImage readPicture(const QByteArray& bytes, const PictureLimits& limits) {
  return readWithin(bytes, limits, QSize());
}

QImage readPictureScaledWithin(const QByteArray& bytes, const PictureLimits& limits, QSize within) {
  return readWithin(bytes, limits, within);
}

QSize readPictureSize(const QByteArray& bytes, const PictureLimits& limits) {
  if (bytes.isEmpty() || bytes.size() > limits.maxBytes) return {};
  QBuffer buffer;
  QImageReader reader;
  if (!openRaster(bytes, buffer, reader)) return {};
  return announcedSize(reader, bytes, limits);
}

QImage readPictureFile(const QString& path) {
  return readPictureFile(path, PictureLimits::fromSettings());
}

QImage readPictureFile(const QString& path, const PictureLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes) return {};
  return readPicture(file.read(limits.maxBytes + 1), limits);
}

}  // namespace platform::ui
