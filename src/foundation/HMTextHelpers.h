#pragma once
// Text helpers: validation patterns, percent and HTML escaping, Chinese-text tests,
// phone-number display, JSON parsing, transliteration and text measuring. No state;
// any thread (the measuring functions need a QGuiApplication).

#include <QFont>
#include <QJsonValue>
#include <QSizeF>
#include <QString>
#include <optional>

namespace HMText {

// Validation: the whole text must match.
// Eleven digits: 13x, 15x (x ≠ 4), 17x, 18x or 147, then eight digits.
bool isValidateMobileNumber(const QString& text);
bool isValidateEmail(const QString& text);
bool isPhone(const QString& text);
bool isMobilePhoneNumber(const QString& text);
bool isURLString(const QString& text);
bool isEmail(const QString& text);
bool isChinese(const QString& text);

// Escaping.
QString encodeString(const QString& text);  // % ; [ ] , = for the TV's text dialect
std::optional<QString> URIDecodedString(const QString& text);
QString getANSI(const QString& text);
QString URLEncode(const QString& text);
QString URLEncodedParameterString(const QString& text);
QString URLEncodedString(const QString& text);
std::optional<QString> URLDecodedString(const QString& text);
QString utf8Encodeing(const QString& text);
QString stringByEscapingForURLQuery(const QString& text);
std::optional<QString> stringByUnescapingFromURLQuery(const QString& text);
QString escapeHTML(const QString& text);
QString unescapeHTML(const QString& text);
QString stringByRemovingHTML(const QString& text);

// Other text operations.
bool isRangeString(const QString& text, const QString& part);
bool hasString(const QString& text, const QString& part);
bool containsSubString(const QString& text, const QString& part);
qsizetype indexOf(const QString& text, const QString& part);      // -1 when absent
qsizetype lastIndexOf(const QString& text, const QString& part);  // -1 when absent
QString Trim(const QString& text);
bool isEmptyString(const QString& text);
bool isPureInt(const QString& text);
bool isPureFloat(const QString& text);
QString secretName(const QString& text);  // "" for ""
QString strToShowText_defaultStr(const QString& text, const QString& fallback);
QString strToShowText(const QString& text);
QString formatePhone(const QString& text);
// The start of `text` of at most `maxCharacters` characters (a surrogate pair is one),
// ending where a character a reader sees ends: a pair, or a letter and its combining
// marks, is kept or dropped whole; `text` itself when it is no longer. Looks at no more of
// `text` than it keeps (and the character after), whatever the length of `text`.
QString leftCharacters(const QString& text, qsizetype maxCharacters);
bool unicodeDecideFirstCharIsChineseChar(const QString& text);
bool decideFirstCharIsChineseChar(const QString& text);
bool decideFirstCharIsEnglishChar(const QString& text);
// An empty object for a null or empty text; the parsed value (scalars allowed); nullopt
// when invalid.
std::optional<QJsonValue> convertJSONToDict(const QString& text);
// Mandarin to Latin letters, without diacritics, upper-cased.
QString getUppercaseString(const QString& text);

QSizeF textSize_withWidth(const QString& text, const QFont& font, qreal width);
qreal widthwithfont_height(const QString& text, const QFont& font, qreal height);
QSizeF heightWithFont_constrainedToSize(const QString& text, const QFont& font, const QSizeF& size);
QSizeF labelAutoCalculateRectWith_FontSize_MaxSize(const QString& text, qreal fontSize,
                                                   const QSizeF& maxSize);

}  // namespace HMText
