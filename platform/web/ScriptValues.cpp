/*
 * Turns JSON values into numbers, text and truth values by the rules of the page's script.
 * toNumber, toText and toBoolean each switch on the JSON type, so null, undefined and other
 * unnamed types fall to the default. Text on its way to a number is trimmed, then tried as a radix
 * literal, an infinity and a decimal, in that order. Numbers on their way to text go through
 * numberText.
 */
#include "platform/web/ScriptValues.h"

#include <QRegularExpression>
#include <cmath>
#include <limits>

namespace platform::web::script {

namespace {

// The script's white space and line terminators.
bool isScriptBlank(QChar c) { return c == QChar(0xFEFF) || (c != QChar(0x85) && c.isSpace()); }

QString trimmed(const QString& text) {
  qsizetype from = 0, to = text.size();
  while (from < to && isScriptBlank(text.at(from))) ++from;
  while (to > from && isScriptBlank(text.at(to - 1))) --to;
  // All-blank text ends with from equal to to and gives an empty string, which textToNumber reads
  // as 0.
  return text.mid(from, to - from);
}

// Digits of a radix literal ("1f" of "0x1f"); none for no digits or a stray character.
std::optional<double> radixDigits(QStringView digits, int radix) {
  if (digits.isEmpty()) return std::nullopt;
  double value = 0;
  for (QChar c : digits) {
    const char16_t u = c.toLower().unicode();
    // A character that is neither digit nor letter gets the radix itself, so the check below
    // refuses it along with digits too large for the base, such as the 2 in "0b12".
    const int d = u >= u'0' && u <= u'9'   ? u - u'0'
                  : u >= u'a' && u <= u'z' ? 10 + (u - u'a')
                                           : radix;
    if (d >= radix) return std::nullopt;
    // For "1f" in base 16: 0 * 16 + 1 = 1, then 1 * 16 + 15 = 31.
    value = value * radix + d;
  }
  return value;
}

std::optional<double> textToNumber(const QString& raw) {
  const QString text = trimmed(raw);
  if (text.isEmpty()) return 0.0;
  // A bare "0x" or a signed "-0x1f" skips this branch and is then refused by the decimal pattern.
  if (text.size() > 2 && text.at(0) == QLatin1Char('0')) {
    const QChar kind = text.at(1).toLower();
    const int radix = kind == QLatin1Char('x')   ? 16
                      : kind == QLatin1Char('o') ? 8
                      : kind == QLatin1Char('b') ? 2
                                                 : 0;
    if (radix) return radixDigits(QStringView(text).mid(2), radix);
  }
  const double inf = std::numeric_limits<double>::infinity();
  if (text == QLatin1String("Infinity") || text == QLatin1String("+Infinity")) return inf;
  if (text == QLatin1String("-Infinity")) return -inf;
  static const QRegularExpression decimal(
      QStringLiteral("^[+-]?([0-9]+\\.?[0-9]*|\\.[0-9]+)([eE][+-]?[0-9]+)?$"));
  if (!decimal.match(text).hasMatch()) return std::nullopt;
  // Text of that form always reads; beyond the double range it reads as an infinity, as
  // in the script.
  return text.toDouble();
}

}  // namespace

std::optional<double> toNumber(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Double:
      return value.toDouble();
    case QJsonValue::Bool:
      return value.toBool() ? 1.0 : 0.0;
    case QJsonValue::String:
      return textToNumber(value.toString());
    default:
      return std::nullopt;
  }
}

QString numberText(double number) {
  if (std::isnan(number)) return QStringLiteral("NaN");
  if (number == 0) return QStringLiteral("0");  // -0 too
  if (std::isinf(number))
    return number > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
  // From here on the number is positive and finite, which the digit handling below relies on.
  if (number < 0) return QLatin1Char('-') + numberText(-number);
  // The shortest digits that read back as the number, and where the point goes: the
  // number is 0.digits × 10^n.
  const QString e = QString::number(number, 'e', QLocale::FloatingPointShortest);
  const qsizetype mark = e.indexOf(QLatin1Char('e'));
  QString digits = e.left(mark);
  digits.remove(QLatin1Char('.'));
  // 1500 prints as "1.5e+03", giving digits "15", k = 2 and n = 4, so two zeros are appended. 12.5
  // has n = 2 and splits into "12" and "5"; 0.00015 has n = -3 and gets three zeros after "0.".
  const int n = e.mid(mark + 1).toInt() + 1;
  const int k = int(digits.size());
  if (k <= n && n <= 21) return digits + QString(n - k, QLatin1Char('0'));
  if (0 < n && n <= 21) return digits.left(n) + QLatin1Char('.') + digits.mid(n);
  if (-6 < n && n <= 0) return QStringLiteral("0.") + QString(-n, QLatin1Char('0')) + digits;
  // Rebuilt from n because Qt pads the exponent to two digits: 1e-7 arrives as "1e-07" with n = -6
  // and leaves as "1e-7".
  const QString exponent =
      (n - 1 < 0 ? QStringLiteral("e-") : QStringLiteral("e+")) + QString::number(std::abs(n - 1));
  if (k == 1) return digits + exponent;
  return digits.left(1) + QLatin1Char('.') + digits.mid(1) + exponent;
}

std::optional<QString> toText(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::String:
      return value.toString();
    case QJsonValue::Double:
      return numberText(value.toDouble());
    case QJsonValue::Bool:
      return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    default:
      return std::nullopt;
  }
}

bool toBoolean(const QJsonValue& value) {
  switch (value.type()) {
    case QJsonValue::Bool:
      return value.toBool();
    case QJsonValue::Double:
      // NaN compares unequal to 0, so without its own test it would count as true.
      return value.toDouble() != 0 && !std::isnan(value.toDouble());
    case QJsonValue::String:
      // Only emptiness counts, so the texts "0" and "false" are true.
      return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
      return true;
    default:
      return false;
  }
}

}  // namespace platform::web::script
