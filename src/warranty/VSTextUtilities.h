#pragma once
// The warranty module's conveniences on texts, tables and JSON.

#include <QByteArray>
#include <QSizeF>
#include <QString>
#include <QStringConverter>
#include <QVariant>
#include <QVariantMap>
#include <optional>

namespace NSString {
// "a=1;b=2&c" → {a: "1", b: "2", c: ""}: pieces cut at "&" and ";" (runs of them cut
// once), names and values percent-decoded; a piece with two "=" adds nothing, a later
// name replaces an earlier one. Empty text: none.
std::optional<QVariantMap> dictionaryFromQuery(const QString& text);
std::optional<QVariantMap> dictionaryFromQuery_usingEncoding(const QString& text,
                                                             QStringConverter::Encoding encoding);
// The address with the table's entries as query parameters, keys and values
// percent-encoded: "?" is added when the address has none, "&" when it already carries
// a parameter. Values that are not texts (or numbers) are left out, their "&" kept.
// A null address gives a null text.
QString addUrlString_parmFromDict(const QString& address, const QVariantMap& table);
// Now as "yyyy/MM/dd  HH:mm:ss" in the device's time zone.
QString getDateString();
// "yyyyMMddHHmmss" → "yyyy/MM/dd HH:mm:ss"; a text under 12 characters gives none.
QString transformDateFormat(const QString& text);
// The text's bounding box in the system font of that size, laid out within 200 × 2000.
QSizeF caculateTextHeight_fontSize(const QString& text, double fontSize);
}  // namespace NSString

namespace WYMsgUtil {
// Pretty-printed JSON of a table or list; none for anything else.
std::optional<QByteArray> objectTOJsonData(const QVariant& object);
// The parsed JSON (any value); none when it does not parse.
std::optional<QVariant> jsonSerialization(const QByteArray& bytes);
}  // namespace WYMsgUtil

namespace NSMutableDictionary {
// Sets the entry only when both the object and the key are present.
void vsSetObject_forKey(QVariantMap& table, const QVariant& object, const QString& key);
}  // namespace NSMutableDictionary

namespace vs {
// A name and its code in one of the module's brand and type tables.
struct NameCode {
  const char* name;  // UTF-8
  const char* code;
};
// The code of `name` in `table`; the empty text for a name outside it.
template <std::size_t N>
QString codeOf(const NameCode (&table)[N], const QString& name) {
  for (const NameCode& c : table) {
    if (name == QString::fromUtf8(c.name)) return QString::fromLatin1(c.code);
  }
  return QString();
}
}  // namespace vs
