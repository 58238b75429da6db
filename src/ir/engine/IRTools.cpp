/*
 * Turns code-set text into bytes, derives a key from a text, and expands compressed codes into
 * pulse bytes that can be cut down to one frame. rozovCode reads its input through byteAt and
 * bigEndian, which check each index, and writes each duration through addRozovBytes_hs, so the
 * one-byte and three-byte forms are decided in one place. usefulData relies on that form: it looks
 * for the 255 that opens a long duration to find where a frame repeats.
 */
#include "IRTools.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

#include "platform/core/Settings.h"

QString IRTools::data2string(const QByteArray& bytes) {
  return QString::fromLatin1(bytes.toHex());
}

std::optional<QByteArray> IRTools::string2data(const QString& hex) {
  QByteArray out;
  out.reserve(hex.size() / 2);
  for (qsizetype i = 0; i + 1 < hex.size(); i += 2) {
    bool ok = false;
    const uint v = hex.mid(i, 2).toUInt(&ok, 16);
    // toUInt alone would accept a sign, as in "+5", so both characters are tested as well.
    if (!ok || !isxdigit(hex[i].toLatin1()) || !isxdigit(hex[i + 1].toLatin1())) {
      return std::nullopt;
    }
    out.append(char(v));
  }
  return out;
}

std::optional<QByteArray> IRTools::calculateKey(const QString& text) {
  const auto constant = string2data(
      platform::core::Settings::shared().string(QStringLiteral("keys.cloudCode")));
  if (!constant) return std::nullopt;
  return calculateKey(text, *constant);
}

std::optional<QByteArray> IRTools::calculateKey(const QString& text, const QByteArray& constant) {
  if (text.isEmpty() || constant.size() != 16) return std::nullopt;
  // For a text starting with "A" (65) the start is 65 % 16 = 1, so characters 1 to 16 are used and
  // the text needs at least 17.
  const qsizetype start = text[0].unicode() % 16;
  if (text.size() < start + 16) return std::nullopt;
  const QString part = text.mid(start, 16);
  QByteArray key(16, '\0');
  for (int i = 0; i < 16; ++i) key[i] = char((part[i].unicode() & 0xFF) ^ quint8(constant[i]));
  return key;
}

void IRTools::addRozovBytes_hs(RozovBytes& list, qint64 micros) {
  // Fractions are dropped: 263 µs is 17.39 units and becomes 17. 4500 µs gives 297 units, written
  // as 255, 41, 1, since 297 = 256 + 41. Exactly 255 units also takes three bytes, because a lone
  // 255 would read as the opening of that form.
  const qint64 units = micros < 0 ? 0 : qint64(double(micros) / kUnitMicros);
  if (units < 255) {
    list.push_back(quint8(units));
  } else {
    // Three bytes hold 16 bits of units; longer durations keep their low 16 bits.
    list.push_back(255);
    list.push_back(quint8(units % 256));
    list.push_back(quint8((units / 256) % 256));
  }
}

namespace {

// Reads the two-digit hex byte at `i`; nullopt past the end or for other text.
std::optional<uint> byteAt(const QStringList& list, qsizetype i) {
  if (i < 0 || i >= list.size()) return std::nullopt;
  const QString& t = list[i];
  if (t.size() != 2 || !isxdigit(t[0].toLatin1()) || !isxdigit(t[1].toLatin1())) {
    return std::nullopt;
  }
  return t.toUInt(nullptr, 16);
}

std::optional<uint> bigEndian(const QStringList& list, qsizetype from, int count) {
  uint v = 0;
  for (int k = 0; k < count; ++k) {
    const auto b = byteAt(list, from + k);
    if (!b) return std::nullopt;
    v = (v << 8) | *b;
  }
  return v;
}

}  // namespace

std::optional<RozovBytes> IRTools::rozovCode(const QStringList& in) {
  const auto flags = byteAt(in, 5);
  const auto zeroMark = bigEndian(in, 7, 2), zeroSpace = bigEndian(in, 9, 2);
  const auto oneMark = bigEndian(in, 11, 2), oneSpace = bigEndian(in, 13, 2);
  if (!flags || !zeroMark || !zeroSpace || !oneMark || !oneSpace) return std::nullopt;
  // The low half of the flag byte picks the bit order, and a zero high half asks for a closing
  // mark after each C3 block.
  const bool msbFirst = (*flags & 0x0F) != 0;
  const bool closingMark = (*flags & 0xF0) == 0;
  const qint64 mark[2] = {qint64(*zeroMark & 0x7FFF), qint64(*oneMark & 0x7FFF)};
  const qint64 space[2] = {qint64(*zeroSpace), qint64(*oneSpace)};

  RozovBytes out;
  qsizetype p = 15;
  for (;;) {
    if (p >= in.size()) return std::nullopt;  // a block without its closing tag
    const QString tag = in[p].toUpper();
    if (tag == QLatin1String("00")) break;
    if (tag == QLatin1String("C1")) {
      const auto d = bigEndian(in, p + 1, 2);
      if (!d) return std::nullopt;
      addRozovBytes_hs(out, *d);
      p += 3;
    } else if (tag == QLatin1String("C2")) {
      const auto d = bigEndian(in, p + 1, 3);
      if (!d) return std::nullopt;
      addRozovBytes_hs(out, *d);
      p += 4;
    } else if (tag == QLatin1String("C3")) {
      const auto n = bigEndian(in, p + 1, 2);
      if (!n) return std::nullopt;
      // The bit count is rounded up to whole bytes: 12 bits take (12 + 7) / 8 = 2 bytes, so the
      // block moves p on by 5.
      const qsizetype bytes = (qsizetype(*n) + 7) / 8;
      if (p + 3 + bytes > in.size()) return std::nullopt;
      for (uint i = 0; i < *n; ++i) {
        const auto b = byteAt(in, p + 3 + i / 8);
        if (!b) return std::nullopt;
        const uint bit = msbFirst ? (*b >> (7 - i % 8)) & 1 : (*b >> (i % 8)) & 1;
        addRozovBytes_hs(out, mark[bit]);
        addRozovBytes_hs(out, space[bit]);
      }
      if (closingMark) addRozovBytes_hs(out, mark[0]);
      p += 3 + bytes;
    } else {
      return std::nullopt;  // a tag this format does not know
    }
  }
  addRozovBytes_hs(out, kTrailerMicros);
  return out;
}

std::optional<SignedBytes> IRTools::usefulData(const std::optional<SignedBytes>& list) {
  if (!list) return std::nullopt;
  const SignedBytes& in = *list;
  const qsizetype n = qsizetype(in.size());
  if (n <= 45) return in;
  // The bytes are stored signed, so 255 arrives as -1; the comparisons below need the unsigned
  // value.
  auto u = [&](qsizetype i) { return int(quint8(in[size_t(i)])); };

  qsizetype frameLength = 0, previous = -1;
  int frames = 0;
  // Starting at 20 keeps the 20 compared opening bytes inside the first frame, and stopping at n -
  // 25 keeps j + 3 + k within the list.
  for (qsizetype j = 20; j < n - 25; ++j) {
    if (u(j) != 255) continue;
    bool repeats = true;
    for (int k = 0; k < 20 && repeats; ++k) repeats = std::abs(u(k) - u(j + 3 + k)) <= 77;
    if (!repeats) continue;
    if (frames == 0) {
      frameLength = j;
    } else if (j - (previous + 3) != frameLength) {
      break;
    }
    previous = j;
    ++frames;
  }
  // Two matching gaps mean the opening was seen three times; fewer is not taken as repetition.
  if (frames < 2) return in;
  if (n <= 399) return SignedBytes(in.begin(), in.begin() + frameLength);
  if (n == 400) return in;
  // Lists over 400 bytes keep up to six frame lengths, at most 250 bytes: a length of 40 keeps
  // 240, a length of 60 keeps 250.
  const qsizetype keep = std::min<qsizetype>({6 * frameLength, 250, n});
  return SignedBytes(in.begin(), in.begin() + keep);
}
