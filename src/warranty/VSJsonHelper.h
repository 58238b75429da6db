#pragma once
// JSON reading and writing of the warranty module: replies are read member by member,
// with the empty text and null both meaning "nothing"; request texts are written as
// plain JSON. Any thread.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

class VSJsonHelper {
 public:
  // The value under `key` when `object` is an object; nothing (an undefined value) when
  // it is not, when the key is absent, or when the value is null or the empty text.
  static QJsonValue getElementForKey_fromDict(const QString& key, const QJsonValue& object);
  // The same, only when the value is of `type` (and not the empty text).
  static QJsonValue getElementForKey_fromDict_forClass(const QString& key, const QJsonValue& object,
                                                       QJsonValue::Type type);
  // A text value trimmed of `characters` at both ends (untouched for a null set); the
  // empty text and null give nothing; other values unchanged.
  static QJsonValue getElementForKey_fromDict_character(const QString& key,
                                                        const QJsonValue& object,
                                                        const QString& characters);

  // The JSON in the text (UTF-8, a bare value allowed); nothing for no text or when it
  // does not parse.
  static QJsonValue convertJSONToDict(const QString& text);
  static QJsonValue convertDataToObj(const QByteArray& bytes);
  // The JSON resource `name`.json of the application package; nothing when missing,
  // larger than the JSON limit ("warranty.maxJsonFileBytes") or unreadable.
  static QJsonValue connvertJSONFileToObj(const QString& name);
  static QJsonValue connvertJSONFilePathToObj(const QString& path);

  // The JSON text of an object or list: pretty-printed, or with `except` in one line.
  // Every character of every text stays as it is (a "+" of Base64 included). Null text
  // for anything else.
  static QString convertObjectToJSON_except(const QJsonValue& object, bool except);
  static QString convertObjectToJSON(const QJsonValue& object);

  // A scalar as text: texts as they are (the empty text not null), whole numbers without
  // a fraction, other numbers in their shortest form, true/false as "1"/"0"; null for
  // null and nothing; objects and lists as compact JSON.
  static QString textValue(const QJsonValue& value);
  // The integer value of a code or number: a number's integer part; a text's leading
  // integer (white space, a sign and digits; "01" is 1, "1a" is 1, "a" is 0); true 1;
  // anything else 0.
  static qint64 integerValue(const QJsonValue& value);
};
