#include "platform/ui/PictureReader.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <algorithm>
#include <optional>

#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::ui {

PictureLimits PictureLimits::fromSettings() {
  const auto& settings = core::Settings::shared();
  PictureLimits limits;
  const qint64 pixels = settings.integer(QStringLiteral("images.maxPicturePixels"), 0);
  const qint64 bytes = settings.integer(QStringLiteral("images.maxPictureBytes"), 0);
  if (pixels > 0) limits.maxPixels = pixels;
  if (bytes > 0) limits.maxBytes = bytes;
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

// Whether a JPEG is read in one scan: sequential (baseline or extended, Huffman coded)
// with every component in its first scan. Only then does the decoder hold a few rows of
// the picture at a time; a progressive or multi-scan JPEG keeps the coefficients of the
// whole picture (two bytes a sample) while it is read, at whatever scale. Reads the
// markers up to the first scan's header, nothing of the scan; no answer when the bytes
// end before that header does (the head of a file read so far).
std::optional<bool> jpegInOneScan(const QByteArray& b) {
  int frame = 0, components = 0;
  qsizetype at = 2;
  while (at + 4 <= b.size()) {
    if (quint8(b[at]) != 0xff) return false;
    const int marker = quint8(b[at + 1]);
    if (marker == 0xff) {  // a fill byte before a marker
      ++at;
      continue;
    }
    if (marker == 0x01 || (marker >= 0xd0 && marker <= 0xd8)) {  // markers without length
      at += 2;
      continue;
    }
    const int length = quint8(b[at + 2]) << 8 | quint8(b[at + 3]);
    if (length < 2) return false;
    if (at + 2 + length > b.size()) return std::nullopt;
    const char* segment = b.constData() + at + 4;
    if (marker >= 0xc0 && marker <= 0xcf && marker != 0xc4 && marker != 0xc8 && marker != 0xcc) {
      if (length < 8) return false;
      frame = marker;
      components = quint8(segment[5]);
    } else if (marker == 0xda) {
      return length >= 3 && (frame == 0xc0 || frame == 0xc1) && components > 0 &&
             quint8(segment[0]) == components;
    } else if (marker == 0xd9) {
      return false;
    }
    at += 2 + length;
  }
  return std::nullopt;
}

// The size a JPEG of `size` over the cap is read at: the largest of the decoder's own
// steps (7/8, 6/8 ... 1/8 a side) whose picture is within the cap, as Qt's reader picks
// the step from the size asked for (each side at most the step's, so it picks that step,
// and its decode is within the cap too). Invalid when even 1/8 is over the cap.
QSize jpegScaledWithin(QSize size, qint64 maxPixels) {
  for (int eighths = 7; eighths >= 1; --eighths) {
    const qint64 w = (qint64(size.width()) * eighths + 7) / 8;
    const qint64 h = (qint64(size.height()) * eighths + 7) / 8;
    if (w * h <= maxPixels) {
      return {std::max(1, size.width() * eighths / 8), std::max(1, size.height() * eighths / 8)};
    }
  }
  return {};
}

void refusedSize(QSize size) {
  core::Log::warn(
      QStringLiteral("images"),
      QStringLiteral("refused a picture of %1×%2 pixels").arg(size.width()).arg(size.height()));
}

// The size the picture is read at, from the header only: the announced size within the
// cap, a one-scan JPEG's scaled size over it; invalid past the limits. `headRead`, when
// given, is set to whether the bytes held the whole header the answer rests on (bytes
// that are the head of a file, to which more would give another answer otherwise).
QSize readSize(QImageReader& reader, const QByteArray& bytes, const PictureLimits& limits,
               bool* headRead = nullptr) {
  if (headRead) *headRead = false;
  QSize size = reader.size();
  if (size.isValid() && reader.format() == "gif") size = size.expandedTo(gifScreen(bytes));
  if (!size.isValid() || size.isEmpty()) return {};
  if (headRead) *headRead = true;
  if (qint64(size.width()) * size.height() <= limits.maxPixels) return size;
  if (reader.format() == "jpeg") {
    const std::optional<bool> oneScan = jpegInOneScan(bytes);
    if (!oneScan && headRead) *headRead = false;
    if (oneScan.value_or(false)) {
      const QSize scaled = jpegScaledWithin(size, limits.maxPixels);
      if (scaled.isValid()) return scaled;
    }
  }
  if (!headRead || *headRead) refusedSize(size);
  return {};
}

QImage readWithin(const QByteArray& bytes, const PictureLimits& limits, QSize within) {
  if (bytes.isEmpty() || bytes.size() > limits.maxBytes) return {};
  QBuffer buffer;
  QImageReader reader;
  if (!openRaster(bytes, buffer, reader)) return {};
  const QSize full = readSize(reader, bytes, limits);
  if (!full.isValid()) return {};
  // The decoder's own cap, in megabytes of 32-bit pixels.
  reader.setAllocationLimit(int(std::min<qint64>(limits.maxPixels * 4 >> 20, 1 << 30) + 1));
  QSize size = full;
  if (within.isValid() && !within.isEmpty()) size = size.boundedTo(within);
  const bool jpegScaled = reader.format() == "jpeg" && full != reader.size();
  if (size != full || jpegScaled) reader.setScaledSize(size);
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

// A file's bytes up to the byte limit; none for a larger file or one that does not read.
QByteArray fileBytes(const QString& path, const PictureLimits& limits) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes) return {};
  return file.read(limits.maxBytes + 1);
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
  return readSize(reader, bytes, limits);
}

QImage readPictureBase64(const QByteArray& text, const PictureLimits& limits) {
  if (text.isEmpty() || text.size() > std::min<qint64>(limits.maxBytes * 2 + 4096, 1 << 30)) {
    return {};
  }
  return readPicture(QByteArray::fromBase64(text), limits);
}

QImage readPictureFile(const QString& path) {
  return readPictureFile(path, PictureLimits::fromSettings());
}

QImage readPictureFile(const QString& path, const PictureLimits& limits) {
  return readPicture(fileBytes(path, limits), limits);
}

QImage readPictureFileScaledWithin(const QString& path, const PictureLimits& limits, QSize within) {
  return readPictureScaledWithin(fileBytes(path, limits), limits, within);
}

QSize readPictureFileSize(const QString& path, const PictureLimits& limits) {
  // The header alone tells the size: a few kilobytes are read, more only while the
  // header runs on (a JPEG's segments before its first scan), never the whole picture
  // (a list asks this of every row on the main thread).
  constexpr qint64 kFirstHeadBytes = 16 * 1024;
  constexpr qint64 kMaxHeadBytes = 1024 * 1024;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly) || file.size() > limits.maxBytes) return {};
  QByteArray head;
  for (qint64 want = kFirstHeadBytes;; want *= 4) {
    const QByteArray more = file.read(std::min(want, kMaxHeadBytes) - head.size());
    head += more;
    if (head.isEmpty()) return {};
    QBuffer buffer;
    QImageReader reader;
    if (!openRaster(head, buffer, reader)) return {};
    bool headRead = false;
    const QSize size = readSize(reader, head, limits, &headRead);
    if (headRead || more.isEmpty() || file.atEnd() || head.size() >= kMaxHeadBytes) return size;
  }
}

}  // namespace platform::ui
