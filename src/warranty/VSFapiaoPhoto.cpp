/*
 * Turns an invoice picture into Base64 text and back, and hands a picked photo to a callback. Both
 * encoders produce JPEG bytes first and differ in size, quality and line breaks. Both readers use
 * readPictureBase64 with the bounds from invoiceLimits, so the direct and the decoder route accept
 * the same input.
 */
#include "VSFapiaoPhoto.h"

#include <QPointer>
#include <algorithm>

#include "BaseSixtyFour.h"
#include "UIImage.h"
#include "platform/core/Settings.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/ui/PictureReader.h"
#include "platform/ui/ViewController.h"

namespace VSFapiaoPhoto {

QString UIImageToBase64Str(const QImage& image) {
  if (image.isNull()) return QString();
  const QByteArray text = UIImage::jpegData(image, 1.0).toBase64();
  QString out;
  // Two break characters for every 64 come to size / 32, so the loop never outgrows the reserve:
  // 130 characters need 134 places and get 136.
  out.reserve(text.size() + text.size() / 32 + 2);
  for (qsizetype at = 0; at < text.size(); at += 64) {
    // The break goes before each line but the first, so the text never ends with one: 130
    // characters become lines of 64, 64 and 2.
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
    // A 4000 x 3000 photo becomes 1200 x 900. The size already has the right proportions, so the
    // scaling below can ignore the aspect ratio.
    const QSize size = image.size().scaled(kMaxSentSide, kMaxSentSide, Qt::KeepAspectRatio);
    sent = image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  }
  return BaseSixtyFour::encode(UIImage::jpegData(sent, kSentQuality));
}

namespace {

platform::ui::PictureLimits invoiceLimits() {
  platform::ui::PictureLimits limits = platform::ui::PictureLimits::fromSettings();
  const qint64 invoice = platform::core::Settings::shared().integer(
      QStringLiteral("warranty.maxInvoicePixels"), 50'000'000);
  // The invoice setting can only tighten the general limit; zero or a negative number leaves that
  // limit as it is.
  if (invoice > 0) limits.maxPixels = std::min(limits.maxPixels, invoice);
  return limits;
}

}  // namespace

QImage Base64StrToUIImage(const QString& text) {
  return platform::ui::readPictureBase64(text.toLatin1(), invoiceLimits());
}

void readBase64Picture(const QObject* owner, const QString& text,
                       std::function<void(const QImage& picture)> done) {
  QPointer<const QObject> guard(owner);
  platform::ui::PictureDecoder::shared().runWithBytes(
      [guard] { return !guard.isNull(); }, QStringLiteral("warranty"), text.toLatin1(),
      [limits = invoiceLimits()](const QByteArray& held) {
        return platform::ui::readPictureBase64(held, limits);
      },
      std::move(done), {});
}

void pickPhoto(platform::ui::ViewController* host, bool camera,
               std::function<void(const QImage& picture)> done) {
  using platform::ui::ImagePicker;
  auto& picker = ImagePicker::shared();
  // A machine without a camera takes the photo from the album: the card cannot be saved
  // without one.
  const auto source = picker.availableSource(camera ? ImagePicker::SourceType::Camera
                                                    : ImagePicker::SourceType::PhotoLibrary);
  // `done` is not called on this path, so a caller must not wait for it.
  if (!host || !source) return;
  QPointer<platform::ui::ViewController> alive(host);
  picker.present(
      host, *source, QStringLiteral("发票"),
      [alive, done = std::move(done)](const std::optional<platform::ui::PickedMedia>& m) {
        if (!alive || !done) return;
        done(m ? m->originalImage : QImage());
      });
}

}  // namespace VSFapiaoPhoto
