/*
 * Reads one key code from JSON and turns its comma-separated text into signed bytes, which IRTools
 * then cuts to the useful part.
 */
#include "SubButtonObj.h"

#include "CloudJson.h"
#include "platform/core/Log.h"

std::optional<SubButtonObj> SubButtonObj::initWithDictionary(const QJsonValue& value) {
  SubButtonObj r;
  if (value.isUndefined() || value.isNull()) return r;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  if (!cloudjson::readText(o, "name", r.name) || !cloudjson::readText(o, "code", r.code) ||
      !cloudjson::readInt(o, "sub_bt_id", r.sub_bt_id)) {
    return std::nullopt;
  }
  return r;
}

std::optional<SignedBytes> SubButtonObj::getUsefulCode() const {
  if (code.isNull()) return std::nullopt;
  SignedBytes bytes;
  QString text = code;
  // Just one trailing comma is forgiven. An empty item elsewhere, as in "1,,2", fails the number
  // check and rejects the whole code.
  if (text.endsWith(QLatin1Char(','))) text.chop(1);
  for (const QString& part : text.split(QLatin1Char(','))) {
    bool ok = false;
    const int v = part.trimmed().toInt(&ok);
    // Signed and unsigned spellings are both accepted and meet in the same byte: 255 and -1 both
    // become -1, and 200 becomes -56.
    if (!ok || v < -128 || v > 255) return std::nullopt;
    bytes.push_back(qint8(quint8(v & 0xFF)));
  }
  return IRTools::usefulData(bytes);
}

void SubButtonObj::log() const {
  using platform::core::Log;
  const QString c = QStringLiteral("cloud");
  Log::debug(c, QStringLiteral("SubButtonObj name %1").arg(name));
  Log::debug(c, QStringLiteral("SubButtonObj sub_bt_id %1").arg(sub_bt_id.value_or(0)));
  Log::debug(c, QStringLiteral("SubButtonObj code %1").arg(code));
}
