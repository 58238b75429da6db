/*
 * Encrypts text with DES and carries the cipher bytes as Base64, and does the reverse. Text goes
 * through UTF-8, desCbc and Base64 on the way out; on the way back the Base64 is checked and
 * decoded, desCbc decrypts, and the bytes must be valid UTF-8. A failing step gives nullopt, which
 * the callers pass on. The operations share one OpenSSL context made on first use, and the
 * initialisation vector is read from the settings for each operation.
 */
#include "DesEncrypt.h"

#include <openssl/evp.h>
#include <openssl/provider.h>

#include <QStringDecoder>
#include <memory>
#include <mutex>

#include "BaseSixtyFour.h"
#include "HMCrypto.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace {

struct LegacyContext {
  OSSL_LIB_CTX* ctx = nullptr;
  EVP_CIPHER* des = nullptr;
  LegacyContext() {
    ctx = OSSL_LIB_CTX_new();
    if (!ctx) return;
    OSSL_PROVIDER* legacy = OSSL_PROVIDER_load(ctx, "legacy");
    // Loading a provider explicitly stops OpenSSL from adding the default one to this context by
    // itself, so both are loaded by name.
    OSSL_PROVIDER* deflt = OSSL_PROVIDER_load(ctx, "default");
    // des stays null if either provider is missing; isAvailable and desCbc test just this pointer.
    if (legacy && deflt) des = EVP_CIPHER_fetch(ctx, "DES-CBC", nullptr);
    if (!des) {
      platform::core::Log::warn(QStringLiteral("DES"),
                                QStringLiteral("the OpenSSL legacy provider is not available"));
    }
  }
};

LegacyContext& legacy() {
  // Initialisation of a local static runs once even with several threads, so the providers are
  // loaded, and a failure logged, a single time.
  static LegacyContext* c = new LegacyContext();  // kept for the life of the process
  return *c;
}

QByteArray eightBytes(const QByteArray& in) {
  // DES takes a key and a vector of exactly 8 bytes. Longer input is cut and shorter input filled
  // with zero bytes: "abc" becomes its 3 bytes and 5 zeros.
  QByteArray k = in.left(8);
  k.append(QByteArray(8 - k.size(), '\0'));
  return k;
}

QString fixedKeyText() {
  return platform::core::Settings::shared().string(QStringLiteral("crypto.desKeyText"));
}

QByteArray fixedIV() {
  // The setting holds hex text, two digits per byte, so 16 digits fill the vector.
  return eightBytes(QByteArray::fromHex(
      platform::core::Settings::shared().string(QStringLiteral("crypto.desIV")).toLatin1()));
}

std::optional<QByteArray> desCbc(const QByteArray& input, const QString& keyText, bool encrypt) {
  EVP_CIPHER* des = legacy().des;
  if (!des) return std::nullopt;
  // The cut is made in UTF-8 bytes, not characters: of a key in three-byte Chinese characters, two
  // characters and two bytes of the third count.
  const QByteArray key = eightBytes(keyText.toUtf8());
  const QByteArray iv = fixedIV();
  std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> ctx(EVP_CIPHER_CTX_new(),
                                                                      EVP_CIPHER_CTX_free);
  if (!ctx) return std::nullopt;
  if (EVP_CipherInit_ex2(ctx.get(), des, reinterpret_cast<const unsigned char*>(key.constData()),
                         reinterpret_cast<const unsigned char*>(iv.constData()), encrypt ? 1 : 0,
                         nullptr) != 1) {
    return std::nullopt;
  }
  // Padding adds 1 to 8 bytes, so 16 spare bytes are enough: 5 bytes of input give 8 and 8 bytes
  // give 16.
  QByteArray out(input.size() + 16, Qt::Uninitialized);
  int n1 = 0, n2 = 0;
  // Update writes whole blocks and Final puts the last one behind them, hence the offset n1. When
  // decrypting, Final also checks the padding, so input that is not a multiple of 8 bytes fails
  // there, as a wrong key mostly does.
  if (EVP_CipherUpdate(ctx.get(), reinterpret_cast<unsigned char*>(out.data()), &n1,
                       reinterpret_cast<const unsigned char*>(input.constData()),
                       static_cast<int>(input.size())) != 1 ||
      EVP_CipherFinal_ex(ctx.get(), reinterpret_cast<unsigned char*>(out.data()) + n1, &n2) != 1) {
    return std::nullopt;
  }
  out.truncate(n1 + n2);
  return out;
}

std::optional<QString> utf8(const QByteArray& b) {
  QStringDecoder dec(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  // The decoder converts only when its result becomes a QString, so hasError must be asked after
  // this line.
  QString s = dec(b);
  if (dec.hasError()) return std::nullopt;
  return s;
}

}  // namespace

bool DesEncrypt::isAvailable() { return legacy().des != nullptr; }

QString DesEncrypt::md5(const QString& text) { return HMData::MD5Sum(text.toUtf8()).toUpper(); }

std::optional<QString> DesEncrypt::encryptUseDES_withKey(const QString& text, const QString& key) {
  const auto c = desCbc(text.toUtf8(), key, true);
  if (!c) return std::nullopt;
  return BaseSixtyFour::encode(*c);
}

std::optional<QString> DesEncrypt::decryptUseDES_andKey(const QString& base64, const QString& key) {
  if (base64.isEmpty()) return std::nullopt;
  const auto bytes = decodeBase64WithString(base64);
  if (!bytes) return std::nullopt;
  const auto plain = desCbc(*bytes, key, false);
  if (!plain) return std::nullopt;
  return utf8(*plain);
}

std::optional<QString> DesEncrypt::decryptUseDES(const QString& base64) {
  return decryptUseDES_andKey(base64, fixedKeyText());
}

std::optional<QString> DesEncrypt::encryptStr(const QString& text) {
  return doCipher_key_context(text, fixedKeyText(), kEncrypt);
}

std::optional<QString> DesEncrypt::decryptStr(const QString& text) {
  return doCipher_key_context(text, fixedKeyText(), kDecrypt);
}

std::optional<QString> DesEncrypt::doCipher_key_context(const QString& text, const QString& key,
                                                        Operation op) {
  if (op == kEncrypt) {
    const auto c = desCbc(text.toUtf8(), key, true);
    if (!c) return std::nullopt;
    // Even empty text is padded to one block of 8 bytes, so the nullopt for empty data does not
    // arise here.
    return encodeBase64WithData(*c);
  }
  const auto bytes = decodeBase64WithString(text);
  if (!bytes) return std::nullopt;
  const auto plain = desCbc(*bytes, key, false);
  if (!plain) return std::nullopt;
  return utf8(*plain);
}

std::optional<QString> DesEncrypt::encodeBase64WithString(const QString& text) {
  return encodeBase64WithData(text.toUtf8());
}

std::optional<QString> DesEncrypt::encodeBase64WithData(const QByteArray& data) {
  if (data.isEmpty()) return std::nullopt;
  return QString::fromLatin1(data.toBase64());
}

std::optional<QByteArray> DesEncrypt::decodeBase64WithString(const QString& text) {
  // Count alphabet characters; "=" may only close a group (after 2 or 3 of them) and
  // be followed by nothing but further "=" or characters outside the alphabet.
  int inGroup = 0;
  bool padding = false;
  for (QChar ch : text) {
    const char16_t c = ch.unicode();
    const bool alpha = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
                       c == '+' || c == '/';
    if (c == '=') {
      // "TQ==" and "TWE=" pass with 2 and 3 letters in the last group; "T=" and "TWFu=" are
      // refused, with 1 and 0.
      if (!padding && inGroup < 2) return std::nullopt;
      padding = true;
      continue;
    }
    if (!alpha) continue;
    if (padding) return std::nullopt;
    inGroup = (inGroup + 1) % 4;
  }
  // One letter carries 6 bits, less than a byte, so text cannot end there. A last group of 2 or 3
  // letters may go without its "=".
  if (!padding && inGroup == 1) return std::nullopt;
  return HMData::dataFromBase64String(text);
}
