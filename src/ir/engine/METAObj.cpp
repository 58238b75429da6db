/*
 * Reads the four META fields from JSON and writes them to the debug log. An absent or null value
 * gives a record with nothing set.
 */
#include "METAObj.h"

#include "CloudJson.h"
#include "platform/core/Log.h"

std::optional<METAObj> METAObj::initWithDictionary(const QJsonValue& value) {
  METAObj r;
  if (value.isUndefined() || value.isNull()) return r;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  // The checks stop at the first field its reader refuses, and the half-filled record is dropped,
  // so callers get no partial result.
  if (!cloudjson::readText(o, "author", r.author) ||
      !cloudjson::readText(o, "checksum", r.checksum) ||
      !cloudjson::readText(o, "header", r.header) || !cloudjson::readInt(o, "ver", r.ver)) {
    return std::nullopt;
  }
  return r;
}

void METAObj::log() const {
  using platform::core::Log;
  const QString c = QStringLiteral("cloud");
  Log::debug(c, QStringLiteral("METAObj author %1").arg(author));
  Log::debug(c, QStringLiteral("METAObj checksum %1").arg(checksum));
  Log::debug(c, QStringLiteral("METAObj header %1").arg(header));
  Log::debug(c, QStringLiteral("METAObj ver %1").arg(ver.value_or(0)));
}
