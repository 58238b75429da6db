#pragma once
// One-line standard Base64 with "=" padding, and a strict decoder.

#include <QByteArray>
#include <QString>
#include <optional>

class BaseSixtyFour {
 public:
  BaseSixtyFour() = delete;
  static QString encode(const QByteArray& data);
  static QString encode_length(const char* bytes, qsizetype length);
  // nullopt for empty input, a length that is not a multiple of 4, or a character
  // outside the alphabet; trailing "=" are dropped.
  static std::optional<QByteArray> decode(const QString& text);
  static std::optional<QByteArray> decode_length(const char* bytes, qsizetype length);
};
