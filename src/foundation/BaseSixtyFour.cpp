/*
 * Turns bytes into Base64 text and back, with the decoder checking length and alphabet itself
 * before it hands the text to HMData.
 */
#include "BaseSixtyFour.h"

#include "HMCrypto.h"

QString BaseSixtyFour::encode(const QByteArray& data) {
  return QString::fromLatin1(data.toBase64());
}

QString BaseSixtyFour::encode_length(const char* bytes, qsizetype length) {
  if (!bytes || length <= 0) return QStringLiteral("");
  return encode(QByteArray(bytes, length));
}

std::optional<QByteArray> BaseSixtyFour::decode(const QString& text) {
  const QByteArray in = text.toLatin1();
  return decode_length(in.constData(), in.size());
}

std::optional<QByteArray> BaseSixtyFour::decode_length(const char* bytes, qsizetype length) {
  // The length is tested with the padding still on: "TQ==" has 4 characters and passes, "TQ" is
  // refused.
  if (!bytes || length <= 0 || length % 4 != 0) return std::nullopt;
  QByteArray in(bytes, length);
  while (in.endsWith('=')) in.chop(1);
  // Only trailing "=" were removed, so one left between letters fails here.
  for (char c : in) {
    const bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                    c == '+' || c == '/';
    if (!ok) return std::nullopt;
  }
  return HMData::dataFromBase64String(QString::fromLatin1(in));
}
