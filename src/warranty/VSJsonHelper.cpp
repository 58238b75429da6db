/*
 * Reads replies and writes request texts as JSON values, with an undefined value standing for
 * "nothing" on the reading side. The member readers build on one another: the plain lookup drops
 * absent, null and empty values, and the typed and trimming ones filter its result. The parsers
 * form a chain as well, from resource name to file path to bytes, so a failure at any step comes
 * out as the same undefined value. The remaining methods turn values into text or integers without
 * failing: what they cannot convert becomes null text or 0. No state is kept between calls.
 */
#include "VSJsonHelper.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <limits>

#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

namespace json = platform::core::json;

QJsonValue VSJsonHelper::getElementForKey_fromDict(const QString& key, const QJsonValue& object) {
  if (!object.isObject()) return QJsonValue(QJsonValue::Undefined);
  const QJsonValue v = object.toObject().value(key);
  if (v.isNull() || (v.isString() && v.toString().isEmpty()))
    return QJsonValue(QJsonValue::Undefined);
  return v;
}

QJsonValue VSJsonHelper::getElementForKey_fromDict_forClass(const QString& key,
                                                            const QJsonValue& object,
                                                            QJsonValue::Type type) {
  const QJsonValue v = getElementForKey_fromDict(key, object);
  return v.type() == type ? v : QJsonValue(QJsonValue::Undefined);
}

QJsonValue VSJsonHelper::getElementForKey_fromDict_character(const QString& key,
                                                             const QJsonValue& object,
                                                             const QString& characters) {
  const QJsonValue v = getElementForKey_fromDict(key, object);
  // Only text is trimmed, so a number or an undefined value passes through as it came.
  if (!v.isString() || characters.isNull()) return v;
  QString s = v.toString();
  qsizetype start = 0, end = s.size();
  while (start < end && characters.contains(s.at(start))) ++start;
  while (end > start && characters.contains(s.at(end - 1))) --end;
  // The empty check ran before the trim, so a text made up wholly of trimmed characters comes back
  // as the empty text, not as undefined.
  return QJsonValue(s.mid(start, end - start));
}

QJsonValue VSJsonHelper::convertJSONToDict(const QString& text) {
  if (text.isNull()) return QJsonValue(QJsonValue::Undefined);
  return convertDataToObj(text.toUtf8());
}

QJsonValue VSJsonHelper::convertDataToObj(const QByteArray& bytes) {
  const std::optional<QJsonValue> v = json::parse(bytes);
  return v ? *v : QJsonValue(QJsonValue::Undefined);
}

QJsonValue VSJsonHelper::connvertJSONFileToObj(const QString& name) {
  // The name is pasted into a path, so one holding a slash or ".." is refused before the path is
  // built.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
    return QJsonValue(QJsonValue::Undefined);
  }
  return connvertJSONFilePathToObj(
      platform::core::paths::resource(QStringLiteral("bundle/") + name + QStringLiteral(".json")));
}

QJsonValue VSJsonHelper::connvertJSONFilePathToObj(const QString& path) {
  const QString p = path.trimmed();
  if (p.isEmpty()) return QJsonValue(QJsonValue::Undefined);
  QFile f(p);
  const qint64 max = platform::core::Settings::shared().integer(
      QStringLiteral("warranty.maxJsonFileBytes"), 1024 * 1024);
  // A file of exactly the limit is still read; one byte more gives nothing. The read is capped as
  // well, so a file that grows after the size check cannot exceed the limit in memory.
  if (!f.open(QIODevice::ReadOnly) || f.size() > max) return QJsonValue(QJsonValue::Undefined);
  return convertDataToObj(f.read(max));
}

QString VSJsonHelper::convertObjectToJSON_except(const QJsonValue& object, bool except) {
  QJsonDocument doc;
  if (object.isObject()) {
    doc = QJsonDocument(object.toObject());
  } else if (object.isArray()) {
    doc = QJsonDocument(object.toArray());
  } else {
    // A JSON document holds an object or a list at its top, so a bare scalar has no text here.
    return QString();
  }
  return QString::fromUtf8(doc.toJson(except ? QJsonDocument::Compact : QJsonDocument::Indented));
}

QString VSJsonHelper::convertObjectToJSON(const QJsonValue& object) {
  return convertObjectToJSON_except(object, true);
}

QString VSJsonHelper::textValue(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String: {
      const QString s = value.toString();
      // Null text is kept for null and undefined values, so a text value must never come out null.
      return s.isNull() ? QStringLiteral("") : s;
    }
    case QJsonValue::Double: {
      if (const auto whole = json::exactInteger(value.toDouble())) return QString::number(*whole);
      return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QJsonValue::Object:
      return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Array:
      return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    default:
      return QString();
  }
}

qint64 VSJsonHelper::integerValue(const QJsonValue& value) {
  if (value.isDouble()) return json::integerPart(value.toDouble());
  if (value.isBool()) return value.toBool() ? 1 : 0;
  if (!value.isString()) return 0;
  const QString s = value.toString();
  qsizetype i = 0;
  while (i < s.size() && s.at(i).isSpace()) ++i;
  bool negative = false;
  if (i < s.size() && (s.at(i) == QLatin1Char('+') || s.at(i) == QLatin1Char('-'))) {
    negative = s.at(i) == QLatin1Char('-');
    ++i;
  }
  constexpr qint64 kMax = std::numeric_limits<qint64>::max();
  qint64 out = 0;
  for (; i < s.size() && s.at(i) >= QLatin1Char('0') && s.at(i) <= QLatin1Char('9'); ++i) {
    const int digit = s.at(i).unicode() - '0';
    // Tests for overflow before multiplying. With 922337203685477580 read so far, a digit 7 gives
    // exactly the largest value and passes, while an 8 stops here. With a minus sign that 8 gives
    // the smallest value, which is the exact result; longer numbers are clamped to the same ends.
    if (out > (kMax - digit) / 10) {
      return negative ? std::numeric_limits<qint64>::min() : kMax;
    }
    out = out * 10 + digit;
  }
  return negative ? -out : out;
}
