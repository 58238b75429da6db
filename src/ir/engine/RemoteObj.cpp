/*
 * Builds a code set record from JSON by handing its DATA and META parts to their own readers, and
 * logs whichever parts are present.
 */
#include "RemoteObj.h"

#include <QJsonObject>

#include "platform/core/Log.h"

std::optional<RemoteObj> RemoteObj::initWithDictionary(const QJsonValue& value) {
  RemoteObj r;
  if (value.isUndefined() || value.isNull()) return r;
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  const QJsonValue data = o.value(QLatin1String("DATA")), meta = o.value(QLatin1String("META"));
  // An absent part is skipped here because the META reader would turn null into an empty record;
  // the optional thus stays unset and tells "no part" from "empty part".
  if (!data.isUndefined() && !data.isNull()) {
    r.DATA = DATAObj::initWithDictionary(data);
    if (!r.DATA) return std::nullopt;
  }
  if (!meta.isUndefined() && !meta.isNull()) {
    r.META = METAObj::initWithDictionary(meta);
    if (!r.META) return std::nullopt;
  }
  return r;
}

void RemoteObj::log() const {
  const QString c = QStringLiteral("cloud");
  const QString line = QStringLiteral("----------------------------------------");
  platform::core::Log::debug(c, line);
  if (META) META->log();
  if (DATA) DATA->log();
  platform::core::Log::debug(c, line);
}
