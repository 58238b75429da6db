#pragma once
// Helpers of the WeChat Pay client, all class-level: the payment signature, nonces, the
// phone's IP addresses, the order amount in fen, and wrappers of MD5 and AES. No state;
// any thread (the IP addresses are read through the network facts).

#include <QJsonValue>
#include <QMap>
#include <QString>
#include <optional>

class HMWXPaymentUtil {
 public:
  using Params = QMap<QString, QString>;

  // Upper-case MD5 hex of signingText; none for a missing dictionary.
  static QString signValueByEncodingKeyValueDic_withSuffix(const std::optional<Params>& dic,
                                                           const QString& key);
  // "k=v&" for every entry in numeric string order of the keys, leaving out empty values
  // and the entries "sign" and "key", then "key=" and the key. Values as they stand.
  static QString signingText(const Params& dic, const QString& key);

  // 16 bytes of a secure random source as 32 lower-case hex digits.
  static QString generateNonceStr();
  // Like the nonce.
  static QString generateOutTradeNo();
  // "hcpaytr_" and the current time in whole seconds.
  static QString generateTraceId();

  // The first of "en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6" present
  // (IPv6 preferred: each interface's ipv6 first); "0.0.0.0" when none is.
  static QString getIPAddress(bool preferIPv4);
  // Every address of every interface that is up and not loopback, keyed
  // "<interface>/ipv4" or "<interface>/ipv6" (the last one of a kind wins), the Wi-Fi
  // interface named "en0"; none when there is none.
  static std::optional<QMap<QString, QString>> getIPAddresses();

  // "total_fee": the amount in yuan (a number, or decimal text such as "999999.99") as
  // whole fen, rounded half up at the third decimal place; "0" for a missing, negative
  // or unreadable amount or one above 10^13 yuan.
  static QString totalFeeOf(const QJsonValue& totalPayment);

  static QString md5(const QString& text);  // lower-case hex
  // AES-128-ECB with PKCS#7 under the key's first 16 bytes, Base64 (and back).
  static std::optional<QString> encodeAES_key(const QString& text, const QString& key);
  static std::optional<QString> decodeAES_key(const QString& text, const QString& key);
  // Each hex digit (0-9, a-f) as four binary digits; other characters are skipped.
  static QString getBinaryByhex(const QString& hex);
  // Always none.
  static std::optional<QString> sha1(const QString& text);
};
