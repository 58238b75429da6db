#pragma once
// Conversions of the cloud code-set format: hex text, the cloud key, and the compact
// pulse bytes (one byte per duration in units of 15.125 µs; 255 and two bytes, low then
// high, for 255 units or more) made from a compressed code or trimmed to one frame.
//
// Every reader stays within its input: a short header or block, an unknown block tag, a
// text that is not hexadecimal, or a key text too short ends that conversion with no
// result (nullopt).

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

using RozovBytes = std::vector<quint8>;
using SignedBytes = std::vector<qint8>;

class IRTools {
 public:
  static constexpr double kUnitMicros = 15.125;
  // The duration closing every decoded compressed code.
  static constexpr qint64 kTrailerMicros = 263;

  static QString data2string(const QByteArray& bytes);
  // Two hexadecimal digits a byte from the start (half the text length, so an odd last
  // digit is left out); nullopt for a digit that is not hexadecimal.
  static std::optional<QByteArray> string2data(const QString& hex);
  // The 16-byte cloud key of `text`: 16 characters from the position the first
  // character's code modulo 16 gives, each combined by exclusive or with the constant of
  // the setting "keys.cloudCode" (32 hex digits). nullopt for an empty text, one too
  // short for those 16 characters, or a missing or malformed constant.
  static std::optional<QByteArray> calculateKey(const QString& text);
  static std::optional<QByteArray> calculateKey(const QString& text, const QByteArray& constant);
  // Appends one duration in the compact format.
  static void addRozovBytes_hs(RozovBytes& list, qint64 micros);
  // A compressed code (two-digit hex byte texts) to compact pulse bytes.
  static std::optional<RozovBytes> rozovCode(const QStringList& hexBytes);
  // The list, or its first frame(s) when it repeats one frame.
  static std::optional<SignedBytes> usefulData(const std::optional<SignedBytes>& list);
};
