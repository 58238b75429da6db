#pragma once
// Field readers shared by the records of the cloud code-set format. A field that is
// absent or JSON null stays unset; a text field holding anything but a string, or an
// integer field holding an array or an object, makes the whole record unreadable.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

namespace cloudjson {

// False when the key holds the wrong JSON type.
inline bool readText(const QJsonObject& o, const char* key, QString& out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return true;
  if (!v.isString()) return false;
  out = v.toString();
  return true;
}

// The integer value of a number, a numeric text or a boolean.
inline bool readInt(const QJsonObject& o, const char* key, std::optional<qint64>& out) {
  const QJsonValue v = o.value(QLatin1String(key));
  if (v.isUndefined() || v.isNull()) return true;
  if (v.isDouble()) {
    const double d = v.toDouble();
    out = (d >= -9.2e18 && d <= 9.2e18) ? qint64(d) : 0;
  } else if (v.isString()) {
    out = v.toString().trimmed().toLongLong();
  } else if (v.isBool()) {
    out = v.toBool() ? 1 : 0;
  } else {
    return false;
  }
  return true;
}

}  // namespace cloudjson
