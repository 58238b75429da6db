/*
 * Converts one launch ad to and from its JSON archive and guards the picture it carries. Incoming
 * bytes, downloaded or unarchived, pass through setImageWithData, which checks size and header
 * only and keeps them undecoded. decodePictureWithin later makes the image from those kept bytes.
 * The same limits apply at both steps, and the archive limit is derived from the picture limit.
 */
#include "HMLaunchModel.h"

#include <QJsonDocument>
#include <algorithm>

#include "platform/core/Json.h"
#include "platform/core/Settings.h"
#include "platform/ui/PictureReader.h"

namespace {

// The order must match the cases of launchModelNumber, and the loops in archivedData and unarchive
// run over exactly these five. Reordering one side alone would load stored values into the wrong
// fields.
const char* const kLaunchModelNumberKeys[] = {"startTime", "endTime", "clickable", "weight",
                                              "action"};

std::optional<qint64>* launchModelNumber(HMLaunchModel& m, int index) {
  switch (index) {
    case 0:
      return &m.startTime;
    case 1:
      return &m.endTime;
    case 2:
      return &m.clickable;
    case 3:
      return &m.weight;
    default:
      return &m.action;
  }
}

}  // namespace

qint64 HMLaunchModel::pictureLimit() {
  return platform::core::Settings::shared().integer(QStringLiteral("ads.maxLaunchPictureBytes"),
                                                    1024 * 1024);
}

// Base64 makes 4 characters of every 3 bytes. For 1048576 bytes the division gives 349525, times 4
// is 1398100, while the real text has 1398104; the 8 covers that rounding. With 65536 for the
// other fields the limit is 1463644.
qint64 HMLaunchModel::archiveLimit() { return pictureLimit() / 3 * 4 + 8 + 64 * 1024; }

qint64 HMLaunchModel::pictureMaxPixels() {
  return platform::core::Settings::shared().integer(QStringLiteral("ads.launchPictureMaxPixels"),
                                                    1242 * 2208);
}

namespace {

platform::ui::PictureLimits launchPictureLimits() {
  platform::ui::PictureLimits limits = platform::ui::PictureLimits::fromSettings();
  limits.maxBytes = HMLaunchModel::pictureLimit();
  // The stricter of the general limit and the launch limit holds.
  limits.maxPixels = std::min(limits.maxPixels, HMLaunchModel::pictureMaxPixels());
  return limits;
}

}  // namespace

bool HMLaunchModel::setImageWithData(const QByteArray& bytes) {
  // The old picture goes first, so refused bytes leave the model with none instead of the previous
  // one.
  image = QImage();
  imageData.clear();
  if (!platform::ui::readPictureSize(bytes, launchPictureLimits()).isValid()) return false;
  imageData = bytes;
  return true;
}

bool HMLaunchModel::decodePictureWithin(QSize pixels) {
  // Works from the kept bytes, which stay untouched, so it can be called again for another size.
  image = platform::ui::readPictureScaledWithin(imageData, launchPictureLimits(), pixels);
  return !image.isNull();
}

QByteArray HMLaunchModel::archivedData() const {
  QJsonObject o;
  // launchModelNumber serves reading and writing and so needs a non-const model; nothing is
  // changed through it here.
  HMLaunchModel& self = const_cast<HMLaunchModel&>(*this);
  for (int i = 0; i < 5; ++i) {
    if (const std::optional<qint64>& v = *launchModelNumber(self, i)) {
      o.insert(QLatin1String(kLaunchModelNumberKeys[i]), *v);
    }
  }
  o.insert(QStringLiteral("actionArgs"), actionArgs);
  // A null address is left out, while an empty one that is not null is stored as an empty text.
  if (!imageURL.isNull()) o.insert(QStringLiteral("imageURL"), imageURL);
  if (!imageData.isEmpty()) {
    o.insert(QStringLiteral("image"), QString::fromLatin1(imageData.toBase64()));
  }
  return platform::core::json::compact(o);
}

std::optional<HMLaunchModel> HMLaunchModel::unarchive(const QByteArray& data) {
  if (data.isEmpty() || data.size() > archiveLimit()) return std::nullopt;
  const std::optional<QJsonValue> parsed = platform::core::json::parse(data);
  if (!parsed || !parsed->isObject()) return std::nullopt;
  const QJsonObject o = parsed->toObject();
  HMLaunchModel m;
  for (int i = 0; i < 5; ++i) {
    const QJsonValue v = o.value(QLatin1String(kLaunchModelNumberKeys[i]));
    // An explicit null counts as missing and leaves the field empty; any other value that is not a
    // number rejects the whole archive, not just this field.
    if (v.isUndefined() || v.isNull()) continue;
    if (!v.isDouble()) return std::nullopt;
    const std::optional<qint64> n = platform::core::json::exactInteger(v);
    if (!n) return std::nullopt;
    *launchModelNumber(m, i) = *n;
  }
  const QJsonValue args = o.value(QStringLiteral("actionArgs"));
  if (!args.isUndefined() && !args.isNull()) {
    if (!args.isObject()) return std::nullopt;
    m.actionArgs = args.toObject();
  }
  const QJsonValue url = o.value(QStringLiteral("imageURL"));
  if (!url.isUndefined() && !url.isNull()) {
    if (!url.isString()) return std::nullopt;
    m.imageURL = url.toString();
  }
  const QJsonValue image = o.value(QStringLiteral("image"));
  if (!image.isUndefined() && !image.isNull()) {
    if (!image.isString()) return std::nullopt;
    // By default Qt skips characters that are not base64; aborting makes a damaged text reject the
    // archive instead of yielding altered bytes.
    const auto bytes = QByteArray::fromBase64Encoding(image.toString().toLatin1(),
                                                      QByteArray::AbortOnBase64DecodingErrors);
    if (!bytes) return std::nullopt;
    // Bytes that are no picture leave the model without one (it is never shown).
    m.setImageWithData(*bytes);
  }
  return m;
}
