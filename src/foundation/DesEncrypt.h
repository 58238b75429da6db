#pragma once
// Single DES in CBC mode with PKCS#7 padding, through OpenSSL 3's legacy provider
// (loaded into a private library context). When that provider cannot be loaded every
// cipher operation answers nullopt and isAvailable() is false. The fixed key text and
// initialisation vector come from the settings ("crypto.desKeyText", "crypto.desIV").

#include <QByteArray>
#include <QString>
#include <optional>

class DesEncrypt {
 public:
  DesEncrypt() = delete;
  enum Operation { kEncrypt = 0, kDecrypt = 1 };

  static bool isAvailable();
  static QString md5(const QString& text);  // upper-case hex
  // Encrypts and answers BaseSixtyFour::encode of the cipher bytes.
  static std::optional<QString> encryptUseDES_withKey(const QString& text, const QString& key);
  static std::optional<QString> decryptUseDES(const QString& base64);
  static std::optional<QString> decryptUseDES_andKey(const QString& base64, const QString& key);
  static std::optional<QString> encryptStr(const QString& text);
  static std::optional<QString> decryptStr(const QString& text);
  static std::optional<QString> doCipher_key_context(const QString& text, const QString& key,
                                                     Operation op);
  static std::optional<QString> encodeBase64WithString(const QString& text);
  static std::optional<QString> encodeBase64WithData(const QByteArray& data);  // nullopt if empty
  // Skips characters outside the alphabet; nullopt when "=" stands where a group cannot end.
  static std::optional<QByteArray> decodeBase64WithString(const QString& text);
};
