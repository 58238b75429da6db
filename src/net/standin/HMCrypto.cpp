// STAND-IN for the foundation's digest and cipher helpers (see README.md here).
#include "HMCrypto.h"

#include <QCryptographicHash>

#include <openssl/evp.h>

namespace {
// Runs the whole input through one AES-128 ECB pass and answers nullopt if a step fails. With
// padding off, the input length must be a multiple of 16, or the final step fails.
std::optional<QByteArray> aes128Ecb(const QByteArray& key16, const QByteArray& in, bool padding) {
  QByteArray key = key16.left(16);
  key.append(QByteArray(16 - key.size(), '\0'));
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Padding adds 1 to 16 bytes, so 16 spare bytes are enough: 20 bytes in give 32 out, and 16 in
  // also give 32.
  QByteArray out(in.size() + 16, '\0');
  int len = 0, total = 0;
  bool ok = EVP_EncryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                               reinterpret_cast<const unsigned char*>(key.constData()),
                               nullptr) == 1;
  ok = ok && EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0) == 1;
  ok = ok && EVP_EncryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                               reinterpret_cast<const unsigned char*>(in.constData()),
                               int(in.size())) == 1;
  total = len;
  ok = ok && EVP_EncryptFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total,
                                 &len) == 1;
  EVP_CIPHER_CTX_free(ctx);
  if (!ok) return std::nullopt;
  // Here len holds what the final step wrote, so the sum cuts off the unused spare bytes.
  out.resize(total + len);
  return out;
}
}  // namespace

namespace HMText {
std::optional<QString> encryptAES(const QString& text, const QString& key) {
  const auto c = aes128Ecb(key.toUtf8(), text.toUtf8(), true);
  if (!c) return std::nullopt;
  return QString::fromLatin1(c->toBase64());
}
QString encryptMD5(const QString& text) {
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}
}  // namespace HMText

namespace HMData {
// The key arrives as hex digits, 32 of them for 16 bytes, while encryptAES takes the key text's
// own UTF-8 bytes.
std::optional<QByteArray> encryptAES_padding(const QByteArray& data, const QString& hexKey,
                                             bool padding) {
  return aes128Ecb(QByteArray::fromHex(hexKey.toLatin1()), data, padding);
}
}  // namespace HMData
