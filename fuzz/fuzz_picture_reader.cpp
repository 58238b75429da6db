// Pictures from outside through the one reader of them (platform/ui/PictureReader):
// bytes and a file under a picture's name, read whole and scaled within an area, with
// limits the input picks. Whatever the bytes: nothing is read past the byte limit, a
// picture read has at most the pixels the limit allows and is no larger than the size
// its header gave (a JPEG over the limit: the scaled size it is read at), a scaled one
// fits its area, the file reads as its bytes do, and only PNG, JPEG, GIF, WebP and BMP
// bytes ever give a picture (an SVG never does).
//
// Input: one byte of choices (bit 0: a file named ".svg" rather than ".png"), two words
// of limits (the most pixels, the most bytes), one byte for each side of the area (0:
// the picture as it is), then the bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/ui/PictureReader.h"

namespace {

bool startsAsRaster(const QByteArray& b) {
  return b.startsWith("\x89PNG\r\n\x1a\n") || b.startsWith("\xff\xd8\xff") ||
         b.startsWith("GIF87a") || b.startsWith("GIF89a") ||
         (b.startsWith("RIFF") && b.mid(8, 4) == "WEBP") || b.startsWith("BM");
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const bool svgName = in.byte() & 0x1;
  platform::ui::PictureLimits limits;
  limits.maxPixels = in.word();
  limits.maxBytes = in.word();
  const int areaWidth = in.byte();
  const QSize area(areaWidth, in.byte());
  const QByteArray bytes = in.rest();

  const QSize announced = platform::ui::readPictureSize(bytes, limits);
  const QImage image = platform::ui::readPicture(bytes, limits);
  if (announced.isValid() &&
      (qint64(announced.width()) * announced.height() > limits.maxPixels ||
       bytes.size() > limits.maxBytes || !startsAsRaster(bytes))) {
    __builtin_trap();
  }
  // A picture read is one whose header was within the limits, no larger than it said
  // (a GIF's frames may cover less than its screen).
  if (!image.isNull() && (!announced.isValid() || image.width() > announced.width() ||
                          image.height() > announced.height() ||
                          qint64(image.width()) * image.height() > limits.maxPixels)) {
    __builtin_trap();
  }

  const QImage scaled = platform::ui::readPictureScaledWithin(bytes, limits, area);
  if (!scaled.isNull()) {
    if (!announced.isValid()) __builtin_trap();
    if (!area.isEmpty() && (scaled.width() > area.width() || scaled.height() > area.height()))
      __builtin_trap();
  }

  // A file's name changes nothing.
  QDir dir(platform::core::paths::library() + QStringLiteral("/Pictures"));
  QDir().mkpath(dir.path());
  const QString path = dir.filePath(svgName ? QStringLiteral("p.svg") : QStringLiteral("p.png"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) __builtin_trap();
    f.write(bytes);
  }
  const QImage fromFile = platform::ui::readPictureFile(path, limits);
  if (fromFile.isNull() != image.isNull() || fromFile.size() != image.size()) __builtin_trap();
  if (platform::ui::readPictureFileSize(path, limits) != announced) __builtin_trap();
  const QImage scaledFromFile = platform::ui::readPictureFileScaledWithin(path, limits, area);
  if (scaledFromFile.size() != scaled.size()) __builtin_trap();
  QFile::remove(path);
  return 0;
}
