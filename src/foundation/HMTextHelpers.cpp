/*
 * Checks, escapes, trims, transliterates and measures text. The validators hand a pattern to
 * wholeMatch, and the URL functions are thin variations on percentDecode and percentEncode that
 * differ in which characters they spare and how they treat "%" and "+". Decoders answer nullopt
 * for malformed input instead of a partial text. State kept between calls is limited to a
 * per-thread cache of compiled patterns and one transliterator shared under a mutex.
 */
#include "HMTextHelpers.h"

#include <unicode/translit.h>
#include <unicode/unistr.h>

#include <QFontMetricsF>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTextBoundaryFinder>
#include <QUrl>
#include <cmath>
#include <memory>
#include <mutex>

#include "platform/core/Json.h"

namespace {

// Null text never matches, while empty text is still put to the pattern. anchoredPattern wraps the
// whole pattern in a group, so top-level alternatives are each anchored at both ends. With Unicode
// properties on, \d and \w accept digits and letters of other scripts, whereas [0-9] stays ASCII.
bool wholeMatch(const QString& pattern, const QString& text) {
  if (text.isNull()) return false;
  // One cache per thread avoids a lock; it stays small because the callers pass literal patterns.
  thread_local QHash<QString, QRegularExpression> cache;
  auto it = cache.find(pattern);
  if (it == cache.end()) {
    it = cache.insert(pattern, QRegularExpression(QRegularExpression::anchoredPattern(pattern),
                                                  QRegularExpression::UseUnicodePropertiesOption));
  }
  return it->match(text).hasMatch();
}

// Works on UTF-8 bytes because one character may span several escapes: "%E4%B8%AD" becomes three
// bytes and then "中". "+" is left alone.
std::optional<QString> percentDecode(const QString& text) {
  const QByteArray in = text.toUtf8();
  QByteArray out;
  out.reserve(in.size());
  for (qsizetype i = 0; i < in.size(); ++i) {
    if (in[i] != '%') {
      out.append(in[i]);
      continue;
    }
    // Both hex digits must lie inside the input: "%4" has size 2, so 0 + 2 >= 2 rejects it, while
    // "%41" passes.
    if (i + 2 >= in.size() || !isxdigit(static_cast<unsigned char>(in[i + 1])) ||
        !isxdigit(static_cast<unsigned char>(in[i + 2]))) {
      return std::nullopt;
    }
    out.append(static_cast<char>(QByteArray(in.constData() + i + 1, 2).toInt(nullptr, 16)));
    i += 2;
  }
  // Stateless makes a sequence cut off at the end an error, so "%E4%B8" gives nullopt.
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = dec(out);
  if (dec.hasError()) return std::nullopt;
  return s;
}

// Letters, digits and "-", ".", "_", "~" are never escaped; `keep` adds to them. The result is
// pure ASCII, so fromLatin1 loses nothing.
QString percentEncode(const QString& text, const QByteArray& keep) {
  return QString::fromLatin1(QUrl::toPercentEncoding(text, keep));
}

}  // namespace

namespace HMText {

bool isValidateMobileNumber(const QString& text) {
  // [^4\D] means a digit other than 4: 15312345678 passes and 15412345678 does not.
  return wholeMatch(QStringLiteral("^((13[0-9])|(15[^4\\D])|(18[0-9])|(17[0-9])|(147))\\d{8}$"),
                    text);
}

bool isValidateEmail(const QString& text) {
  return wholeMatch(QStringLiteral("[A-Z0-9a-z._%+-]+@[A-Za-z0-9.-]+\\.[A-Za-z]{2,4}"), text);
}

bool isPhone(const QString& text) {
  return wholeMatch(QStringLiteral("^[0-9]{11}$"), text.toLower());
}

bool isMobilePhoneNumber(const QString& text) {
  // Besides numbers with an optional three-digit prefix, as in "(010)" or "010-", a lone "?" and
  // 10000000000 are accepted.
  return wholeMatch(
      QStringLiteral("((\\(\\d{3}\\))|(\\d{3}\\-))?1(3|4|5|7|8)\\d{9}|(\\?){1,1}|(10000000000)$"),
      text.toLower());
}

bool isURLString(const QString& text) {
  // The hyphen after \w in the last class is a literal one (escaped for PCRE).
  return wholeMatch(QStringLiteral("^http(s)?://([\\w-]+.)+[\\w-]+(/[\\w\\-./?%&=]*)?$"),
                    text.toLower());
}

bool isEmail(const QString& text) {
  // Lower-cased first because the pattern lists only a-z. The domain may be dotted labels or a
  // bracketed address.
  return wholeMatch(
      QStringLiteral(
          "(?:[a-z0-9!#$%\\&'*+/=?\\^_`{|}~-]+(?:\\.[a-z0-9!#$%\\&'*+/=?\\^_`{|}~-]+)*|\"(?:["
          "\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21\\x23-\\x5b\\x5d-\\x7f]|\\\\[\\x01-"
          "\\x09\\x0b\\x0c\\x0e-\\x7f])*\")@"
          "(?:(?:[a-z0-9](?:[a-z0-9-]*[a-z0-9])?\\.)+[a-z0-9](?:[a-z0-9-]*[a-z0-9])?|\\[(?:(?:25[0-"
          "5"
          "]|2[0-4][0-9]|[01]?[0-9][0-9]?)\\.){3}(?:25[0-5]|2[0-4][0-9]|[01]?[0-9][0-9]?|[a-z0-9-]*"
          "[a-z0-9]:(?:[\\x01-\\x08\\x0b\\x0c\\x0e-\\x1f\\x21-\\x5a\\x53-\\x7f]|\\\\[\\x01-"
          "\\x09\\x0b\\x0c\\x0e-\\x7f])+)\\])"),
      text.toLower());
}

// Covers U+4E00 to U+9FA5 and needs at least one character, so Chinese punctuation or a digit
// makes it fail.
bool isChinese(const QString& text) { return wholeMatch(QStringLiteral("(^[一-龥]+$)"), text); }

QString encodeString(const QString& text) {
  QString s = text;
  // "%" has to go first: done last, it would turn the "%3B" made from ";" into "%253B".
  s.replace(QLatin1String("%"), QLatin1String("%25"));
  s.replace(QLatin1String(";"), QLatin1String("%3B"));
  s.replace(QLatin1String("["), QLatin1String("%5B"));
  s.replace(QLatin1String("]"), QLatin1String("%5D"));
  s.replace(QLatin1String(","), QLatin1String("%2C"));
  s.replace(QLatin1String("="), QLatin1String("%3D"));
  return s;
}

std::optional<QString> URIDecodedString(const QString& text) {
  return percentDecode(text.isNull() ? QStringLiteral("") : text);
}

// Turns "\x" escapes into "%" escapes and decodes those, so "5%\xE4\xB8\xAD" becomes "5%中". If
// decoding fails or yields nothing, the input comes back unchanged.
QString getANSI(const QString& text) {
  const QString pair = QStringLiteral("\\x");
  if (!text.contains(pair)) return text;
  const QString marker = QStringLiteral("\x01HCPCT\x01");
  QString s = text;
  const bool hasPercent = s.contains(QLatin1Char('%'));
  // A "%" already in the text would be read as the start of an escape, so a marker stands in for
  // it until decoding is done.
  if (hasPercent) s.replace(QLatin1String("%"), marker);
  s.replace(pair, QLatin1String("%"));
  const auto decoded = URIDecodedString(s);
  if (!decoded || decoded->isEmpty()) return text;
  QString out = *decoded;
  if (hasPercent) out.replace(marker, QLatin1String("%"));
  return out;
}

QString URLEncode(const QString& text) { return percentEncode(text, QByteArray()); }

QString URLEncodedParameterString(const QString& text) { return percentEncode(text, QByteArray()); }

QString URLEncodedString(const QString& text) {
  // "%" stays as it is; everything between is escaped.
  QStringList parts = text.split(QLatin1Char('%'));
  // Escaping only between the "%" signs keeps existing escapes from being escaped twice: "a b%20c"
  // becomes "a%20b%20c".
  for (QString& p : parts) p = percentEncode(p, QByteArrayLiteral("!$&'()*+,/:;=?@#[]"));
  return parts.join(QLatin1Char('%'));
}

std::optional<QString> URLDecodedString(const QString& text) { return percentDecode(text); }

// Spares the same reserved characters as URLEncodedString but does escape "%", so "50%" becomes
// "50%25".
QString utf8Encodeing(const QString& text) {
  return percentEncode(text, QByteArrayLiteral("!$&'()*+,/:;=?@#[]"));
}

QString stringByEscapingForURLQuery(const QString& text) {
  // Spaces are spared here only to become "+" next. A real "+" is already "%2B" by then, so the
  // two stay distinct: "a b+c" gives "a+b%2Bc".
  QString s = percentEncode(text, QByteArrayLiteral(" "));
  s.replace(QLatin1Char(' '), QLatin1Char('+'));
  return s;
}

std::optional<QString> stringByUnescapingFromURLQuery(const QString& text) {
  QString s = text;
  // Must precede decoding, or a "+" decoded from "%2B" would turn into a space as well.
  s.replace(QLatin1Char('+'), QLatin1Char(' '));
  return percentDecode(s);
}

QString escapeHTML(const QString& text) {
  QString out;
  out.reserve(text.size());
  // A single pass over the input, so the "&" of an entity just written is not escaped again.
  for (QChar c : text) {
    switch (c.unicode()) {
      case '<':
        out += QLatin1String("&lt;");
        break;
      case '>':
        out += QLatin1String("&gt;");
        break;
      case '&':
        out += QLatin1String("&amp;");
        break;
      case '"':
        out += QLatin1String("&quot;");
        break;
      default:
        out += c;
    }
  }
  return out;
}

// Decodes in one pass and never rescans its output: "&amp;lt;" becomes "&lt;", not "<". An "&"
// that starts no listed entity is copied as it is.
QString unescapeHTML(const QString& text) {
  static const struct {
    const char* entity;
    const char16_t* text;
  } kEntities[] = {{"&lt;", u"<"},  {"&gt;", u">"},  {"&quot;", u"\""},
                   {"&#39;", u"'"}, {"&amp;", u"&"}, {"&hellip;", u"…"}};
  QString out;
  qsizetype i = 0;
  while (i < text.size()) {
    const qsizetype amp = text.indexOf(QLatin1Char('&'), i);
    if (amp < 0) {
      out += text.mid(i);
      break;
    }
    out += text.mid(i, amp - i);
    bool matched = false;
    for (const auto& e : kEntities) {
      const QLatin1String entity(e.entity);
      if (QStringView(text).mid(amp).startsWith(entity)) {
        out += QString::fromUtf16(e.text);
        i = amp + entity.size();
        matched = true;
        break;
      }
    }
    if (!matched) {
      out += QLatin1Char('&');
      i = amp + 1;
    }
  }
  return out;
}

// Puts a space in place of each tag, so "<b>a</b>" becomes " a ". A "<" with no later ">" ends the
// scan and stays in the text.
QString stringByRemovingHTML(const QString& text) {
  QString html = text;
  qsizetype pos = 0;
  while (true) {
    const qsizetype open = html.indexOf(QLatin1Char('<'), pos);
    if (open < 0) break;
    const qsizetype close = html.indexOf(QLatin1Char('>'), open);
    if (close < 0) break;
    const QString tag = html.mid(open, close - open);
    // Replaces each occurrence of this exact tag at once; the space now at `open` is why the
    // search resumes one past it.
    html.replace(tag + QLatin1Char('>'), QStringLiteral(" "));
    pos = open + 1;
  }
  return html;
}

bool isRangeString(const QString& text, const QString& part) {
  return text.contains(part, Qt::CaseSensitive);
}
bool hasString(const QString& text, const QString& part) { return isRangeString(text, part); }
bool containsSubString(const QString& text, const QString& part) {
  // Every text contains the empty string according to QString, so an empty part is ruled out
  // first.
  return !part.isEmpty() && isRangeString(text, part);
}
qsizetype indexOf(const QString& text, const QString& part) { return text.indexOf(part); }
qsizetype lastIndexOf(const QString& text, const QString& part) { return text.lastIndexOf(part); }

QString Trim(const QString& text) { return text.trimmed(); }
bool isEmptyString(const QString& text) { return Trim(text).isEmpty(); }

// Accepts a sign and outer spaces, but fails on empty text and on values beyond 64 bits, such as
// 9223372036854775808.
bool isPureInt(const QString& text) {
  bool ok = false;
  Trim(text).toLongLong(&ok);
  return ok;
}

bool isPureFloat(const QString& text) {
  bool ok = false;
  Trim(text).toDouble(&ok);
  return ok;
}

// The two stars are fixed, so the result does not show how long the name was.
QString secretName(const QString& text) {
  if (text.isEmpty()) return QStringLiteral("");
  return text.left(1) + QStringLiteral("**");
}

QString strToShowText_defaultStr(const QString& text, const QString& fallback) {
  return text.isNull() ? fallback : text;
}
QString strToShowText(const QString& text) {
  return strToShowText_defaultStr(text, QStringLiteral(""));
}

QString leftCharacters(const QString& text, qsizetype maxCharacters) {
  if (maxCharacters <= 0) return {};
  // The first `maxCharacters` code points.
  qsizetype end = 0;
  for (qsizetype n = 0; n < maxCharacters && end < text.size(); ++n) {
    // An unpaired surrogate counts as one character and advances by one unit.
    const bool pair = text.at(end).isHighSurrogate() && end + 1 < text.size() &&
                      text.at(end + 1).isLowSurrogate();
    end += pair ? 2 : 1;
  }
  if (end >= text.size()) return text;
  // Back to the boundary of a user-perceived character. Whether `end` is one depends on
  // what comes before it and on the character after, so the finder needs no more.
  const qsizetype next = end + (text.at(end).isHighSurrogate() && end + 1 < text.size() ? 2 : 1);
  const QString head = text.left(next);
  QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, head);
  finder.setPosition(end);
  // For "ae" plus a combining accent and a limit of 2, `end` is 2, inside the accented letter; the
  // previous boundary is 1, so "a" is returned.
  if (!finder.isAtBoundary()) {
    const qsizetype previous = finder.toPreviousBoundary();
    // One character longer than the whole bound (a letter under hundreds of marks): cut
    // it between code points rather than show nothing.
    if (previous > 0) end = previous;
  }
  return text.left(end);
}

// Groups by length alone: "4001234567" becomes "400-123-4567" and eleven characters split 4-3-4.
// The contents are not checked, and other lengths pass through.
QString formatePhone(const QString& text) {
  if (text.size() == 10) {
    return QStringLiteral("%1-%2-%3").arg(text.mid(0, 3), text.mid(3, 3), text.mid(6, 4));
  }
  if (text.size() == 11) {
    return QStringLiteral("%1-%2-%3").arg(text.mid(0, 4), text.mid(4, 3), text.mid(7, 4));
  }
  return text;
}

bool unicodeDecideFirstCharIsChineseChar(const QString& text) {
  return !text.isEmpty() && text[0].unicode() >= 0x4E00 && text[0].unicode() <= 0x9FFF;
}

bool decideFirstCharIsChineseChar(const QString& text) {
  if (text.isEmpty()) return false;
  const char16_t c = text[0].unicode();
  // Wider than the test above: any unit from U+0800 up that is not a surrogate counts, so kana and
  // "。" pass too.
  return c >= 0x0800 && !QChar::isSurrogate(c);
}

bool decideFirstCharIsEnglishChar(const QString& text) {
  return !text.isEmpty() && wholeMatch(QStringLiteral("^[A-Za-z]$"), text.left(1));
}

std::optional<QJsonValue> convertJSONToDict(const QString& text) {
  if (text.isEmpty()) return QJsonValue(QJsonObject());
  return platform::core::json::parse(text.toUtf8());
}

QString getUppercaseString(const QString& text) {
  static std::mutex mutex;
  static std::unique_ptr<icu::Transliterator> t;
  static bool tried = false;
  // Held through the conversion as well as the set-up, because all callers share one
  // transliterator.
  std::lock_guard lock(mutex);
  if (!tried) {
    // Set before the attempt, so a failed creation is not repeated; later calls then just
    // upper-case the text.
    tried = true;
    UErrorCode status = U_ZERO_ERROR;
    // The first stage gives pinyin with tone marks and the second strips them: "中" goes through
    // "zhōng" to "zhong".
    t.reset(icu::Transliterator::createInstance("Han-Latin; Latin-ASCII", UTRANS_FORWARD, status));
    if (U_FAILURE(status)) t.reset();
  }
  if (!t) return text.toUpper();
  icu::UnicodeString s(reinterpret_cast<const UChar*>(text.utf16()),
                       static_cast<int32_t>(text.size()));
  t->transliterate(s);
  return QString(reinterpret_cast<const QChar*>(s.getBuffer()), s.length()).toUpper();
}

QSizeF textSize_withWidth(const QString& text, const QFont& font, qreal width) {
  const QFontMetricsF fm(font);
  // The height of 1e6 is effectively unbounded, so only the width makes lines wrap.
  return fm.boundingRect(QRectF(0, 0, width, 1e6), Qt::TextWordWrap, text).size();
}

qreal widthwithfont_height(const QString& text, const QFont& font, qreal height) {
  const QFontMetricsF fm(font);
  // Without TextWordWrap only line breaks in the text split it, and the widest line sets the
  // result.
  return fm.boundingRect(QRectF(0, 0, 1e6, height), 0, text).width();
}

QSizeF heightWithFont_constrainedToSize(const QString& text, const QFont& font,
                                        const QSizeF& size) {
  const QFontMetricsF fm(font);
  const QSizeF s = fm.boundingRect(QRectF(QPointF(0, 0), size), Qt::TextWordWrap, text).size();
  // The measured rectangle can exceed the one passed in, for instance when a word is too wide to
  // wrap, so both sides are capped.
  return QSizeF(std::min(s.width(), size.width()), std::min(s.height(), size.height()));
}

QSizeF labelAutoCalculateRectWith_FontSize_MaxSize(const QString& text, qreal fontSize,
                                                   const QSizeF& maxSize) {
  QFont font;
  font.setPointSizeF(fontSize);
  const QSizeF s = heightWithFont_constrainedToSize(text, font, maxSize);
  // Rounded up so that a label with whole-number sides still holds the text: 40.2 becomes 41.
  return QSizeF(std::ceil(s.width()), std::ceil(s.height()));
}

}  // namespace HMText
