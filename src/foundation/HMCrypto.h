#pragma once
// Digests, AES and Base64 on text (HMText) and bytes (HMData). A text's bytes are its
// whole UTF-8 sequence; hex is two digits per byte. Keys are always the caller's.
// Failures answer nullopt. No state; any thread.

#include <QByteArray>
#include <QString>
#include <optional>

namespace HMText {

// AES-128-ECB, PKCS#7; the key is the key text's UTF-8 bytes, zero-filled to 16
// (longer keys use the first 16). Answers one-line standard Base64.
std::optional<QString> encryptAES(const QString& text, const QString& key);
// The reverse; nullopt on a cipher failure or bytes that are not UTF-8.
std::optional<QString> decryptAES(const QString& base64, const QString& key);
QString encryptMD5(const QString& text);  // lower-case hex, bytes up to the first zero
QString md5(const QString& text);         // upper-case hex, bytes up to the first zero
std::optional<QString> stringFromMD5(const QString& text);  // lower-case; nullopt for ""
QString SHA1Sum(const QString& text);
QString SHA256Sum(const QString& text);
// Base64 with CRLF after every 64 characters; nullopt for "".
std::optional<QString> base64EncodedString(const QString& text);
// base64EncodedString with "=" → ".", "+" → "*", "/" → "-"; nullopt for "".
std::optional<QString> base64replaceString(const QString& text);
// Decodes like HMData::dataFromBase64String; nullopt when the bytes are not UTF-8.
std::optional<QString> stringWithBase64String(const QString& base64);
QString base64StringFromData_length(const QByteArray& data, qsizetype length);  // one line
QString createGUID();
// The first 8 characters, or the text padded to 8 with "0".
QString vs_DesKeyEncode(const QString& key);

}  // namespace HMText

namespace HMData {

// AES-128-ECB with the key spelt as exactly 32 hexadecimal digits ("0f1e…", either
// case); any other key text is refused (logged, nullopt, nothing enciphered). With
// padding NO the input must be a multiple of 16 bytes.
std::optional<QByteArray> encryptAES_padding(const QByteArray& data, const QString& hexKey,
                                             bool padding);
std::optional<QByteArray> decryptAES_padding(const QByteArray& data, const QString& hexKey,
                                             bool padding);
QString MD5Sum(const QByteArray& data);
QString SHA1Sum(const QByteArray& data);
QString SHA256Sum(const QByteArray& data);
// Standard Base64 with CR LF after every 64 characters (none after the last line).
QString base64EncodedString(const QByteArray& data);
// Skips characters outside the alphabet ("=" too); a final 2 or 3 characters give 1 or 2
// bytes.
QByteArray dataFromBase64String(const QString& text);
// True when the data has no bytes (the TPCategory addition on data blocks).
inline bool isEmpty(const QByteArray& data) { return data.isEmpty(); }

}  // namespace HMData
