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

// The announced size, read from the header only; invalid past the limits.
QSize announcedSize(QImageReader& reader, const PictureLimits& limits) {
  const QSize size = reader.size();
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
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  const QSize size = announcedSize(reader, limits);
  if (!size.isValid()) return {};
  // The decoder's own cap, in megabytes of 32-bit pixels.
  reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 4 >> 20, 1 << 30) + 1));
  if (within.isValid() && !within.isEmpty()) {
    const QSize scaled = size.boundedTo(within);
    if (scaled != size) reader.setScaledSize(scaled);
  }
  return reader.read();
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
  buffer.setData(bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer);
  return announcedSize(reader, limits);
}

QImage readPictureFile(const QString& path) {
  const PictureLimits limits = PictureLimits::fromSettings();
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes) return {};
  return readPicture(file.read(limits.maxBytes + 1), limits);
}

}  // namespace platform::ui
