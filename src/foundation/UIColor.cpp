/*
 * Builds QColor values from hexadecimal numbers and texts. Two text paths exist: colorFromHexRGB
 * scans a number of any length and takes its low 24 bits, while the others insist on exactly six
 * characters and read them pair by pair through fromPairs. Both rest on scanHex, which has no
 * failure result, so the length checks decide which fallback colour a bad text gets.
 */
#include "UIColor.h"

#include <limits>

#include "platform/core/Clock.h"

namespace {

// Reads one hexadecimal number from the start of `text`: leading blanks skipped, an
// optional "0x"/"0X", then digits up to the first other character. Nothing readable
// gives 0; a value past 32 bits gives all bits set.
std::uint32_t scanHex(QStringView text) {
  qsizetype i = 0;
  while (i < text.size() && text[i].isSpace()) ++i;
  if (i + 1 < text.size() && text[i] == QLatin1Char('0') &&
      (text[i + 1] == QLatin1Char('x') || text[i + 1] == QLatin1Char('X'))) {
    i += 2;
  }
  std::uint64_t value = 0;
  bool overflow = false;
  for (; i < text.size(); ++i) {
    const char16_t c = text[i].unicode();
    int digit = -1;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    if (digit < 0) break;
    // Adding stops once the value has passed 32 bits, so the 64-bit value cannot wrap however many
    // digits follow.
    if (!overflow) value = value * 16 + std::uint64_t(digit);
    if (value > std::numeric_limits<std::uint32_t>::max()) overflow = true;
  }
  return overflow ? std::numeric_limits<std::uint32_t>::max() : std::uint32_t(value);
}

QColor fromPairs(QStringView six, double alpha) {
  // Each pair is scanned by itself and ends at its first non-hex character: "1G" reads as 1, "G1"
  // as 0.
  const auto pair = [&](int at) { return int(scanHex(six.mid(at, 2)) & 0xff); };
  QColor c;
  c.setRgbF(pair(0) / 255.0f, pair(2) / 255.0f, pair(4) / 255.0f, float(alpha));
  return c;
}

}  // namespace

namespace UIColor {

QColor clearColor() { return QColor(0, 0, 0, 0); }

QColor colorWithHex(std::uint32_t hex) { return colorWithHex_alpha(hex, 1.0); }

QColor colorWithHex_alpha(std::uint32_t hex, double a) {
  QColor c;
  // 0xFF8000 gives 255, 128 and 0, so red 1.0, green about 0.502 and blue 0.
  c.setRgbF(((hex >> 16) & 0xff) / 255.0f, ((hex >> 8) & 0xff) / 255.0f, (hex & 0xff) / 255.0f,
            float(a));
  return c;
}

QColor randomColor() {
  auto& random = platform::core::Random::shared();
  // Separate statements fix the order of the draws; as arguments of one call their order would be
  // unspecified.
  const float r = float(random.next() % 255) / 255.0f;
  const float g = float(random.next() % 255) / 255.0f;
  const float b = float(random.next() % 255) / 255.0f;
  QColor c;
  c.setRgbF(r, g, b, 1.0f);
  return c;
}

QColor colorFromHexRGB(const QString& text) {
  return colorWithHex(text.isNull() ? 0u : scanHex(text));
}

QColor hexStringToColor(const QString& text) {
  QString s = text.trimmed().toUpper();
  if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
  if (s.size() != 6) return QColor(0, 0, 0);
  return fromPairs(s, 1.0);
}

QColor colorWithHexString(const QString& text) { return colorWithHexString_alpha(text, 1.0); }

QColor colorWithHexString_alpha(const QString& text, double a) {
  QString s = text.trimmed().toUpper();
  if (s.size() < 6) return clearColor();
  // The prefixes go in this order, once each: "0x#FF8000" is accepted, but "#0xFF8000" still has
  // eight characters after both steps and gives the clear colour. Upper-casing beforehand lets
  // "0x" match too.
  if (s.startsWith(QLatin1String("0X"))) s.remove(0, 2);
  if (s.startsWith(QLatin1Char('#'))) s.remove(0, 1);
  if (s.size() != 6) return clearColor();
  return fromPairs(s, a);
}

// An HSV or an invalid colour answers -1 here, without conversion; alpha has no such check.
double red(const QColor& c) { return c.spec() == QColor::Rgb ? c.redF() : -1.0; }
double green(const QColor& c) { return c.spec() == QColor::Rgb ? c.greenF() : -1.0; }
double blue(const QColor& c) { return c.spec() == QColor::Rgb ? c.blueF() : -1.0; }
double alpha(const QColor& c) { return c.alphaF(); }

}  // namespace UIColor
