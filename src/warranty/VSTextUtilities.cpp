/*
 * Converts between texts, query strings, dates and JSON for the warranty module. The functions
 * keep no state of their own, and the query, JSON and date readers report unusable input as an
 * empty optional or a null text. Query reading splits first and decodes afterwards, while query
 * writing encodes each key and value before joining them.
 */
#include "VSTextUtilities.h"

#include <QDateTime>
#include <QFontMetricsF>
#include <QJsonDocument>
#include <QLocale>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QUrl>

#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/ui/Image.h"

namespace NSString {

namespace {
QString decode(const QString& part, QStringConverter::Encoding encoding) {
  // Escapes are turned into bytes first and the bytes into text after, because one character may
  // span several escapes: "%E4%BD%A0" is a single character in UTF-8. A "+" stays a plus.
  const QByteArray bytes = QByteArray::fromPercentEncoding(part.toUtf8());
  QStringDecoder decoder(encoding);
  return decoder.decode(bytes);
}
}  // namespace

std::optional<QVariantMap> dictionaryFromQuery(const QString& text) {
  return dictionaryFromQuery_usingEncoding(text, QStringConverter::Utf8);
}

std::optional<QVariantMap> dictionaryFromQuery_usingEncoding(const QString& text,
                                                             QStringConverter::Encoding encoding) {
  if (text.isEmpty()) return std::nullopt;
  static const QRegularExpression separators(QStringLiteral("[&;]+"));
  QVariantMap out;
  // Split before decoding, so an escaped "%26" or "%3D" inside a value does not cut it. A text of
  // separators alone gives an empty map, not none.
  for (const QString& piece : text.split(separators, Qt::SkipEmptyParts)) {
    const QStringList parts = piece.split(QLatin1Char('='));
    if (parts.size() == 1) {
      out.insert(decode(parts[0], encoding), QString(""));
    } else if (parts.size() == 2) {
      out.insert(decode(parts[0], encoding), decode(parts[1], encoding));
    }
  }
  return out;
}

QString addUrlString_parmFromDict(const QString& address, const QVariantMap& table) {
  if (address.isNull()) return {};
  QString out = address;
  // Tells a bare "?" from one already followed by a parameter: "p?" becomes "p?a=1", but "p?x=1"
  // becomes "p?x=1&a=1".
  static const QRegularExpression parameter(QStringLiteral("\\?\\w{1,}"));
  if (!out.contains(QLatin1Char('?'))) {
    out += QLatin1Char('?');
  } else if (parameter.match(out).hasMatch()) {
    out += QLatin1Char('&');
  }
  const auto encode = [](const QString& s) {
    return QString::fromLatin1(QUrl::toPercentEncoding(s));
  };
  // Counts the entries still to come, so "&" follows each one but the last. QVariantMap iterates
  // in key order, which fixes the order of the parameters.
  int left = int(table.size());
  for (auto it = table.cbegin(); it != table.cend(); ++it) {
    const QVariant& value = it.value();
    const int type = value.typeId();
    const bool text = type == QMetaType::QString || type == QMetaType::Int ||
                      type == QMetaType::LongLong || type == QMetaType::UInt ||
                      type == QMetaType::ULongLong || type == QMetaType::Double ||
                      type == QMetaType::Bool;
    if (text) out += encode(it.key()) + QLatin1Char('=') + encode(value.toString());
    if (--left > 0) out += QLatin1Char('&');
  }
  return out;
}

QString getDateString() {
  const QDateTime now = QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                                       platform::core::clock().timeZone());
  // The locale is fixed, so the text does not change with the device's language.
  return QLocale(QStringLiteral("zh_CN")).toString(now, QStringLiteral("yyyy/MM/dd  HH:mm:ss"));
}

QString transformDateFormat(const QString& text) {
  // Only the length is checked, not that the characters are digits. "20240102030405" gives
  // "2024/01/02 03:04:05"; everything from the 13th character on is taken as the seconds.
  if (text.size() < 12) return {};
  return text.left(4) + QLatin1Char('/') + text.mid(4, 2) + QLatin1Char('/') + text.mid(6, 2) +
         QLatin1Char(' ') + text.mid(8, 2) + QLatin1Char(':') + text.mid(10, 2) + QLatin1Char(':') +
         text.mid(12);
}

QSizeF caculateTextHeight_fontSize(const QString& text, double fontSize) {
  const QFontMetricsF fm(platform::ui::systemFont(fontSize));
  // Lines wrap at 200 only between words, so a single long word can make the box wider.
  return fm.boundingRect(QRectF(0, 0, 200, 2000), Qt::TextWordWrap, text).size();
}

}  // namespace NSString

namespace WYMsgUtil {

std::optional<QByteArray> objectTOJsonData(const QVariant& object) {
  const QJsonDocument doc = QJsonDocument::fromVariant(object);
  if (doc.isNull()) return std::nullopt;
  return doc.toJson(QJsonDocument::Indented);
}

std::optional<QVariant> jsonSerialization(const QByteArray& bytes) {
  QJsonParseError error;
  const QJsonDocument doc = platform::core::json::document(bytes, &error);
  if (error.error != QJsonParseError::NoError) return std::nullopt;
  return doc.toVariant();
}

}  // namespace WYMsgUtil

namespace NSMutableDictionary {

void vsSetObject_forKey(QVariantMap& table, const QVariant& object, const QString& key) {
  // A missing object leaves an existing entry as it was instead of removing it. An empty key that
  // is not null is accepted.
  if (object.isValid() && !object.isNull() && !key.isNull()) table.insert(key, object);
}

}  // namespace NSMutableDictionary
