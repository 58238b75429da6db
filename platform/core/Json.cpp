/*
 * Turns JSON text into Qt values and back, and converts numbers without undefined casts. The
 * parsing functions first scan the bytes for nesting depth, so text that is too deep is refused
 * before Qt's parser sees it. Archiving goes through compact() and the private-file writer, and
 * reading back goes through parse(), with the same depth limit. Qt's documents hold only arrays
 * and objects, so scalars travel inside a one-element array in both directions.
 */
#include "platform/core/Json.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonParseError>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"

namespace platform::core::json {

// Without a context there are no settings to ask, so the default holds. The clamp comes before the
// cast to int, which a large setting could overflow.
int maxDepth() {
  if (!AppContext::exists()) return kDefaultMaxDepth;
  const qint64 depth =
      Settings::shared().integer(QStringLiteral("json.maxDepth"), kDefaultMaxDepth);
  return int(std::clamp<qint64>(depth, 1, 100000));
}

// Bytes suffice for UTF-8, whose multi-byte characters never contain ASCII quotes or brackets.
// With limit 1, [[1]] fails at the second bracket, while ["[["] passes because the inner ones are
// in a string.
bool nestsWithin(const QByteArray& text, int limit) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (const char c : text) {
    if (inString) {
      // A backslash covers exactly one following byte: \" does not end the string, but in \\" the
      // second backslash is used up and the quote does.
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      continue;
    }
    switch (c) {
      case '"':
        inString = true;
        break;
      case '[':
      case '{':
        if (++depth > limit) return false;
        break;
      case ']':
      case '}':
        --depth;
        break;
      default:
        break;
    }
  }
  return true;
}

QJsonDocument document(const QByteArray& text, QJsonParseError* error) {
  if (!nestsWithin(text, maxDepth())) {
    // Filled in by hand since Qt's parser never ran; offset 0 is not where the nesting became too
    // deep.
    if (error) *error = QJsonParseError{0, QJsonParseError::DeepNesting};
    return {};
  }
  QJsonParseError err{};
  QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  if (error) *error = err;
  return doc;
}

std::optional<QJsonValue> parse(const QByteArray& text, QString* error) {
  if (!nestsWithin(text, maxDepth())) {
    if (error) *error = QJsonParseError{0, QJsonParseError::DeepNesting}.errorString();
    return std::nullopt;
  }
  // QJsonDocument only takes objects and arrays; wrap to accept scalars too.
  QJsonParseError err{};
  QByteArray wrapped;
  wrapped.reserve(text.size() + 2);
  wrapped.append('[').append(text).append(']');
  const QJsonDocument doc = QJsonDocument::fromJson(wrapped, &err);
  // The size test catches what wrapping would let through: "1,2" becomes [1,2] with two values,
  // and empty text becomes [] with none.
  if (err.error != QJsonParseError::NoError || !doc.isArray() || doc.array().size() != 1) {
    if (error) *error = err.error != QJsonParseError::NoError ? err.errorString()
                                                               : QStringLiteral("not one value");
    return std::nullopt;
  }
  return doc.array().at(0);
}

QJsonObject parseObject(const QByteArray& text, bool* ok) {
  return parseObject(text, ok, maxDepth());
}

QJsonObject parseObject(const QByteArray& text, bool* ok, int depth) {
  if (!nestsWithin(text, depth)) {
    if (ok) *ok = false;
    return {};
  }
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(text, &err);
  const bool good = err.error == QJsonParseError::NoError && doc.isObject();
  if (ok) *ok = good;
  return good ? doc.object() : QJsonObject();
}

namespace {
QByteArray write(const QJsonValue& v, QJsonDocument::JsonFormat format) {
  if (v.isObject()) return QJsonDocument(v.toObject()).toJson(format).trimmed();
  if (v.isArray()) return QJsonDocument(v.toArray()).toJson(format).trimmed();
  // The brackets are cut off again: true is written as [true], six bytes, and mid(1, 4) leaves
  // true.
  QByteArray s = QJsonDocument(QJsonArray{v}).toJson(QJsonDocument::Compact);
  return s.mid(1, s.size() - 2);
}
}  // namespace

QByteArray compact(const QJsonValue& value) { return write(value, QJsonDocument::Compact); }
QByteArray pretty(const QJsonValue& value) { return write(value, QJsonDocument::Indented); }

QJsonValue fromVariant(const QVariant& v) { return QJsonValue::fromVariant(v); }

QVariant toVariant(const QJsonValue& v) {
  if (v.isDouble()) {
    const double d = v.toDouble();
    const qint64 i = v.toInteger();
    if (static_cast<double>(i) == d) return QVariant::fromValue(i);
    return d;
  }
  if (v.isObject()) {
    QVariantMap m;
    const QJsonObject o = v.toObject();
    for (auto it = o.begin(); it != o.end(); ++it) m.insert(it.key(), toVariant(it.value()));
    return m;
  }
  if (v.isArray()) {
    QVariantList l;
    for (const QJsonValue& item : v.toArray()) l << toVariant(item);
    return l;
  }
  return v.toVariant();
}

namespace {
// 2^63: the first double beyond qint64 (every double below it and at least -2^63 fits).
constexpr double kTwo63 = 9223372036854775808.0;
}  // namespace

std::optional<qint64> exactInteger(double d) {
  // The range is tested in negated form so that NaN, which fails every comparison, is refused.
  // -2^63 is allowed but 2^63 is not, as the largest qint64 is one less.
  if (!(d >= -kTwo63 && d < kTwo63) || std::trunc(d) != d) return std::nullopt;
  return static_cast<qint64>(d);
}

std::optional<qint64> exactInteger(const QJsonValue& v) {
  if (v.isDouble()) {
    // Qt keeps some whole numbers as 64-bit integers: answer those as stored.
    const std::optional<qint64> whole = exactInteger(v.toDouble());
    if (!whole) return std::nullopt;
    return v.toInteger(*whole);
  }
  if (v.isString()) {
    bool ok = false;
    // Fails on "1.5", on empty text and on numbers past 64 bits, which then fall through to
    // nullopt.
    const qint64 n = v.toString().trimmed().toLongLong(&ok);
    if (ok) return n;
  }
  return std::nullopt;
}

qint64 integerPart(double d) {
  // NaN goes first, because it would pass both range tests below and reach the undefined cast.
  // 1e19 answers the largest qint64, and -2.7 answers -2.
  if (std::isnan(d)) return 0;
  if (d >= kTwo63) return std::numeric_limits<qint64>::max();
  if (d < -kTwo63) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(d);  // in range: truncates towards zero
}

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
  return paths::writePrivateFile(path, bytes);
}

bool archive(const QString& path, const QJsonValue& value) {
  return writeFileAtomically(path, compact(value));
}

std::optional<QJsonValue> unarchive(const QString& path) {
  QFile f(path);
  // A file that cannot be opened and one that does not parse both answer nullopt, so callers
  // cannot tell them apart.
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  return parse(f.readAll());
}

}  // namespace platform::core::json
