#pragma once
// Reading fields of a server's JSON answer the way the records and handlers take them:
// a missing key (or JSON null) is "no value", ids may come as text or number, numbers
// may come as numeric text. Pure functions, usable on any thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>
#include <cmath>
#include <limits>
#include <optional>

#include "platform/net/HttpWriters.h"

namespace HMAnswerFields {

// The value's text form; a null QString when the key is missing or null.
inline QString text(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (v.isUndefined() || v.isNull()) return QString();
  if (v.isArray() || v.isObject()) return QString();
  return platform::net::scalarText(v);
}

// An integer read the lenient way: whole part of a number, leading integer of a numeric
// text, 1 or 0 for a boolean; no value when the key is missing or holds anything else.
inline std::optional<qint64> integer(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    if (!std::isfinite(d)) return std::nullopt;
    if (d >= 9.2e18) return std::numeric_limits<qint64>::max();
    if (d <= -9.2e18) return std::numeric_limits<qint64>::min();
    return static_cast<qint64>(std::trunc(d));
  }
  if (v.isBool()) return v.toBool() ? 1 : 0;
  if (v.isString()) {
    const QString s = v.toString().trimmed();
    qsizetype end = 0;
    if (end < s.size() && (s[end] == u'-' || s[end] == u'+')) ++end;
    while (end < s.size() && s[end] >= u'0' && s[end] <= u'9') ++end;
    bool ok = false;
    const qint64 n = s.left(end).toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}
inline std::optional<qint64> integer(const QJsonObject& object, const QString& key) {
  return integer(object.value(key));
}
// The integer, 0 when it cannot be read.
inline qint64 integerOr0(const QJsonObject& object, const QString& key) {
  return integer(object, key).value_or(0);
}

// A floating value (a number or numeric text); 0 when it cannot be read.
inline double real(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (v.isDouble()) return v.toDouble();
  if (v.isString()) {
    bool ok = false;
    const double d = v.toString().trimmed().toDouble(&ok);
    if (ok && std::isfinite(d)) return d;
  }
  return 0.0;
}

// A boolean: true, a non-zero number, or text that starts with Y, y, T, t or a non-zero
// digit; false otherwise.
inline bool boolean(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0.0;
  if (v.isString()) {
    const QString s = v.toString().trimmed();
    if (s.isEmpty()) return false;
    const QChar c = s[0];
    if (c == u'Y' || c == u'y' || c == u'T' || c == u't') return true;
    return integer(v).value_or(0) != 0;
  }
  return false;
}

// The text form of every scalar element of an array; empty when the key holds no array.
inline QStringList textList(const QJsonObject& object, const QString& key) {
  QStringList out;
  const QJsonValue v = object.value(key);
  if (!v.isArray()) return out;
  for (const QJsonValue& e : v.toArray()) {
    if (e.isArray() || e.isObject() || e.isNull() || e.isUndefined()) continue;
    out << platform::net::scalarText(e);
  }
  return out;
}

// The array under `key`, when there is one.
inline std::optional<QJsonArray> array(const QJsonObject& object, const QString& key) {
  const QJsonValue v = object.value(key);
  if (!v.isArray()) return std::nullopt;
  return v.toArray();
}

}  // namespace HMAnswerFields
