#include "VSFapiaoPhoto.h"

#include <QBuffer>
#include <QImageReader>
#include <QPointer>

#include "BaseSixtyFour.h"
#include "UIImage.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/ViewController.h"

namespace VSFapiaoPhoto {

QString UIImageToBase64Str(const QImage& image) {
  if (image.isNull()) return QString();
  const QByteArray text = UIImage::jpegData(image, 1.0).toBase64();
  QString out;
  out.reserve(text.size() + text.size() / 32 + 2);
  for (qsizetype at = 0; at < text.size(); at += 64) {
    if (at > 0) out += QStringLiteral("\r\n");
    out += QString::fromLatin1(text.mid(at, 64));
  }
  return out;
}

QString uploadText(const QImage& image) {
  if (image.isNull()) return QString();
  const int longer = std::max(image.width(), image.height());
  QImage sent = image;
  if (longer > kMaxSentSide) {
    const QSize size = image.size().scaled(kMaxSentSide, kMaxSentSide, Qt::KeepAspectRatio);
    sent = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return BaseSixtyFour::encode(UIImage::jpegData(sent, kSentQuality));
}

QImage Base64StrToUIImage(const QString& text) {
  if (text.isEmpty()) return QImage();
  const QByteArray bytes = QByteArray::fromBase64(text.toLatin1());
  if (bytes.isEmpty()) return QImage();
  QBuffer buffer;
  buffer.setData(bytes);
  QImageReader reader(&buffer);
  const QSize size = reader.size();
  const qint64 maxPixels = platform::core::Settings::shared().integer(
      QStringLiteral("warranty.maxInvoicePixels"), 50'000'000);
  if (!size.isValid() || qint64(size.width()) * size.height() > maxPixels) return QImage();
  return reader.read();
}

void pickPhoto(platform::ui::ViewController* host, bool camera,
               std::function<void(const QImage& picture)> done) {
  using platform::ui::ImagePicker;
  auto& picker = ImagePicker::shared();
  // A machine without a camera takes the photo from the album: the card cannot be saved
  // without one.
  const bool shoot = camera && picker.isSourceTypeAvailable(ImagePicker::SourceType::Camera);
  const auto source =
      shoot ? ImagePicker::SourceType::Camera : ImagePicker::SourceType::PhotoLibrary;
  if (!host || !picker.isSourceTypeAvailable(source)) return;
  QPointer<platform::ui::ViewController> alive(host);
  picker.present(
      host, source, QStringLiteral("发票"),
      [alive, done = std::move(done)](const std::optional<platform::ui::PickedMedia>& m) {
        if (!alive || !done) return;
        done(m ? m->originalImage : QImage());
      });
}

}  // namespace VSFapiaoPhoto
