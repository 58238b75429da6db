/*
 * Computes digests, AES-128-ECB and Base64 over OpenSSL and Qt. Both AES pairs end in aes128ecb
 * and differ in how they read the key: HMText takes the key text's own bytes through textKey,
 * HMData reads hexadecimal digits through hexKey. The same key text therefore gives different
 * ciphers in the two namespaces, and data must be deciphered by the side that enciphered it.
 * Decoded text passes through strictUtf8, so bytes that are not UTF-8 end as nullopt instead of
 * replacement characters.
 */
#include "HMCrypto.h"

#include <openssl/evp.h>

#include <QCryptographicHash>
#include <QStringDecoder>
#include <QUuid>
#include <memory>

#include "platform/core/Log.h"

namespace {

// Runs init, update and final over the whole input in one go; the unique_ptr frees the context on
// every return. ECB uses no initialisation vector, hence the null passed for it.
std::optional<QByteArray> aes128ecb(const QByteArray& input, const unsigned char key[16],
                                    bool padding, bool encrypt) {
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex(ctx.get(), EVP_aes_128_ecb(), nullptr, key, nullptr, encrypt ? 1 : 0) !=
      1) {
    return std::nullopt;
  }
  // Has to follow the init call, which sets the cipher up; OpenSSL pads unless told otherwise.
  EVP_CIPHER_CTX_set_padding(ctx.get(), padding ? 1 : 0);
  // Leaves room for one extra block: with padding, 16 input bytes become 32 and 5 become 16. The
  // unused, uninitialised tail is cut off below.
  QByteArray out(input.size() + 16, Qt::Uninitialized);
  int n1 = 0, n2 = 0;
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                       reinterpret_cast<const unsigned char*>(input.constData()),
                       static_cast<int>(input.size())) != 1) {
    return std::nullopt;
  }
  // Fails when padding is off and the input is not a multiple of 16 bytes, or when deciphering
  // finds malformed padding, as a wrong key usually causes.
  if (EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) {
    return std::nullopt;
  }
  out.truncate(n1 + n2);
  return out;
}

// "abc" becomes 61 62 63 followed by thirteen zero bytes. The cut at 16 counts UTF-8 bytes, not
// characters, so it can fall inside a character.
void textKey(const QString& key, unsigned char out[16]) {
  const QByteArray k = key.toUtf8();
  std::fill(out, out + 16, 0);
  for (qsizetype i = 0; i < k.size() && i < 16; ++i) out[i] = static_cast<unsigned char>(k[i]);
}

int hexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// A key spelt as exactly 32 hexadecimal digits. Anything else (an empty or short
// setting above all) is refused: zero-filling it would encipher under a key of zeros.
bool hexKey(const QString& key, unsigned char out[16]) {
  std::fill(out, out + 16, 0);
  bool ok = key.size() == 32;
  // Stops at the first bad pair, since ok is part of the condition. The pair "0f" gives 0 * 16 +
  // 15 = 15.
  for (int i = 0; ok && i < 16; ++i) {
    const int hi = hexDigit(key[2 * i]), lo = hexDigit(key[2 * i + 1]);
    ok = hi >= 0 && lo >= 0;
    out[i] = static_cast<unsigned char>(ok ? hi * 16 + lo : 0);
  }
  if (!ok) {
    // Wipes the pairs read before the bad one, so no partial key is left in the caller's buffer.
    std::fill(out, out + 16, 0);
    platform::core::Log::error(QStringLiteral("crypto"),
                               QStringLiteral("refused an AES key that is not 32 hexadecimal "
                                              "digits (%1 characters given); nothing enciphered")
                                   .arg(key.size()));
  }
  return ok;
}

// Only encryptMD5, and md5 through it, cut here: "ab", a zero and "cd" hash as "ab". MD5Sum and
// stringFromMD5 hash every byte, so the results differ for such a text.
QByteArray upToZero(const QString& text) {
  QByteArray b = text.toUtf8();
  const qsizetype z = b.indexOf('\0');
  if (z >= 0) b.truncate(z);
  return b;
}

std::optional<QString> strictUtf8(const QByteArray& bytes) {
  // Stateless makes a sequence cut short at the end an error; otherwise the decoder would hold it
  // back for a next call.
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString s = dec(bytes);
  if (dec.hasError()) return std::nullopt;
  return s;
}

int alphabetValue(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

}  // namespace

namespace HMText {

// An empty text still gives a result: padding fills one block of 16 bytes, which is 24 Base64
// characters.
std::optional<QString> encryptAES(const QString& text, const QString& key) {
  unsigned char k[16];
  textKey(key, k);
  const auto out = aes128ecb(text.toUtf8(), k, true, true);
  if (!out) return std::nullopt;
  return QString::fromLatin1(out->toBase64());
}

std::optional<QString> decryptAES(const QString& base64, const QString& key) {
  unsigned char k[16];
  textKey(key, k);
  const auto plain = aes128ecb(HMData::dataFromBase64String(base64), k, true, false);
  if (!plain) return std::nullopt;
  return strictUtf8(*plain);
}

QString encryptMD5(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(upToZero(text), QCryptographicHash::Md5).toHex());
}

QString md5(const QString& text) { return encryptMD5(text).toUpper(); }

std::optional<QString> stringFromMD5(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return HMData::MD5Sum(text.toUtf8());
}

QString SHA1Sum(const QString& text) { return HMData::SHA1Sum(text.toUtf8()); }
QString SHA256Sum(const QString& text) { return HMData::SHA256Sum(text.toUtf8()); }

std::optional<QString> base64EncodedString(const QString& text) {
  if (text.isEmpty()) return std::nullopt;
  return HMData::base64EncodedString(text.toUtf8());
}

// The line breaks of base64EncodedString stay in the result. The substituted marks must be turned
// back before decoding, as dataFromBase64String skips characters it does not know.
std::optional<QString> base64replaceString(const QString& text) {
  auto s = base64EncodedString(text);
  if (!s) return std::nullopt;
  s->replace(QLatin1Char('='), QLatin1Char('.'));
  s->replace(QLatin1Char('+'), QLatin1Char('*'));
  s->replace(QLatin1Char('/'), QLatin1Char('-'));
  return s;
}

std::optional<QString> stringWithBase64String(const QString& base64) {
  return strictUtf8(HMData::dataFromBase64String(base64));
}

QString base64StringFromData_length(const QByteArray& data, qsizetype) {
  return QString::fromLatin1(data.toBase64());
}

QString createGUID() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }

// "abc" becomes "abc00000", and a text of exactly 8 comes back unchanged. Lengths are in UTF-16
// units, not bytes.
QString vs_DesKeyEncode(const QString& key) {
  if (key.size() > 7) return key.left(8);
  return key + QString(8 - key.size(), QLatin1Char('0'));
}

}  // namespace HMText

namespace HMData {

std::optional<QByteArray> encryptAES_padding(const QByteArray& data, const QString& key,
                                             bool padding) {
  unsigned char k[16];
  if (!hexKey(key, k)) return std::nullopt;
  return aes128ecb(data, k, padding, true);
}

std::optional<QByteArray> decryptAES_padding(const QByteArray& data, const QString& key,
                                             bool padding) {
  unsigned char k[16];
  if (!hexKey(key, k)) return std::nullopt;
  return aes128ecb(data, k, padding, false);
}

QString MD5Sum(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex());
}
QString SHA1Sum(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
}
QString SHA256Sum(const QByteArray& data) {
  return QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
}

QString base64EncodedString(const QByteArray& data) {
  const QByteArray flat = data.toBase64();
  QByteArray out;
  // Two bytes of line break for each 64 characters is size / 32. 100 bytes encode to 136
  // characters, written as lines of 64, 64 and 8.
  out.reserve(flat.size() + flat.size() / 32);
  for (qsizetype i = 0; i < flat.size(); i += 64) {
    if (i > 0) out.append("\r\n");
    out.append(flat.mid(i, 64));
  }
  return QString::fromLatin1(out);
}

QByteArray dataFromBase64String(const QString& text) {
  // Characters beyond Latin-1 are dropped or become "?", which is outside the alphabet too, so
  // they are skipped like line breaks.
  const QByteArray in = text.toLatin1();
  QByteArray out;
  quint32 acc = 0;
  int n = 0;
  for (char c : in) {
    const int v = alphabetValue(c);
    if (v < 0) continue;
    acc = (acc << 6) | static_cast<quint32>(v);
    // Four characters of 6 bits fill 24 bits, which leave as three bytes, highest first.
    if (++n == 4) {
      out.append(static_cast<char>((acc >> 16) & 0xFF));
      out.append(static_cast<char>((acc >> 8) & 0xFF));
      out.append(static_cast<char>(acc & 0xFF));
      acc = 0;
      n = 0;
    }
  }
  // Two left-over characters hold 12 bits, of which the low 4 are filler; three hold 18, with 2 of
  // filler. "TWE=" leaves three and gives "Ma". A single left-over character has only 6 bits, too
  // few for a byte, and is dropped.
  if (n == 2) {
    out.append(static_cast<char>((acc >> 4) & 0xFF));
  } else if (n == 3) {
    out.append(static_cast<char>((acc >> 10) & 0xFF));
    out.append(static_cast<char>((acc >> 2) & 0xFF));
  }
  return out;
}

}  // namespace HMData
