#pragma once
// How the catalogue reads fields of a reply object.
// - Text: a string as it stands, a number as its decimal text (ids come either way),
//   anything else (missing, null, true/false, an array, an object) as none (null QString).
// - Integer: a number's integer part, a text's leading integer, true as 1; anything
//   else (missing, null, false, an array, an object, a text without digits) as 0.

#include <QJsonObject>
#include <QString>

#include "ZEVMessageCodec.h"
#include "platform/net/HttpWriters.h"

inline QString catalogueText(const QJsonObject& object, QLatin1String key) {
  const QJsonValue v = object.value(key);
  if (v.isString() || v.isDouble()) return platform::net::scalarText(v);
  return QString();
}

inline qint64 catalogueInteger(const QJsonValue& v) {
  if (v.isDouble()) return ZEVMessageCodec::integerPart(v.toDouble());
  if (v.isString()) return ZEVMessageCodec::leadingInteger(v.toString()).value_or(0);
  if (v.isBool()) return v.toBool() ? 1 : 0;
  return 0;
}
