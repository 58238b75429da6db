// A picture file in the album folder as the image picker finds it: any bytes under a
// picture's name, read within the picker's limits and cropped to its square. Whatever
// the bytes, the read answers a null image or one within the pixel limit, and the square
// is no larger than the edited-side limit.
//
// Input: one byte (bit 0: a ".png" name, else ".jpg"), then the file's bytes.

#include <QDir>
#include <QFile>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImagePicker.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const bool png = in.byte() & 0x1;
  const QByteArray bytes = in.rest();
  QDir dir(platform::core::paths::library() + QStringLiteral("/Album"));
  dir.removeRecursively();
  QDir().mkpath(dir.path());
  const QString path = dir.filePath(png ? QStringLiteral("p.png") : QStringLiteral("p.jpg"));
  {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) __builtin_trap();
    f.write(bytes);
  }
  auto& settings = platform::core::Settings::shared();
  settings.override(QStringLiteral("imagePicker.maxImagePixels"), 4'000'000);
  settings.override(QStringLiteral("imagePicker.maxFileBytes"), 1 << 20);
  const QImage image = platform::ui::ImagePicker::loadBounded(path);
  if (!image.isNull() && qint64(image.width()) * image.height() > 4'000'000) __builtin_trap();
  const QImage square = platform::ui::ImagePicker::squareCrop(image, 64);
  if (!square.isNull() && (square.width() > 64 || square.width() != square.height()))
    __builtin_trap();
  return 0;
}
