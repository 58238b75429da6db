/*
 * Computes the pieces a WeChat Pay order needs: a signature, random strings, an IP address and an
 * amount in fen. A signature runs from signValueByEncodingKeyValueDic_withSuffix through
 * signingText, which settles the order and the omissions, to an MD5. Amounts pass as decimal text
 * through fenOfDecimal, so rounding works on digits and not on a binary fraction. getIPAddress
 * picks from the map that getIPAddresses builds, so the two must agree on the key format.
 */
#include "HMWXPaymentUtil.h"

#include <QLocale>
#include <QRandomGenerator>
#include <algorithm>
#include <cmath>

#include "HMCrypto.h"
#include "HMIRSharedFunction.h"
#include "HMNumericOrder.h"
#include "platform/net/NetworkFacts.h"

namespace {

// Thirteen nines times 100, plus at most 100 fen from the fraction, make 10^15, far below the
// qint64 limit of about 9.2 * 10^18, so the sum below cannot overflow.
constexpr qsizetype kMaxYuanDigits = 13;

// A decimal text "123", "123.4", "0.005" as fen, rounded half up; none otherwise.
std::optional<qint64> fenOfDecimal(const QString& text) {
  const qsizetype dot = text.indexOf(QLatin1Char('.'));
  const QString whole = dot < 0 ? text : text.left(dot);
  const QString fraction = dot < 0 ? QString() : text.mid(dot + 1);
  // Either side of the point may be empty, but not both: ".5" gives 50 and "5." gives 500, while
  // "." gives none. A sign or a second point fails the digit test below.
  if (whole.isEmpty() && fraction.isEmpty()) return std::nullopt;
  auto digitsOnly = [](const QString& s) {
    return std::all_of(s.begin(), s.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
  };
  if (!digitsOnly(whole) || !digitsOnly(fraction)) return std::nullopt;
  QString significant = whole;
  while (significant.size() > 1 && significant.front() == u'0') significant.remove(0, 1);
  if (significant.size() > kMaxYuanDigits) return std::nullopt;
  qint64 fen = significant.isEmpty() ? 0 : significant.toLongLong() * 100;
  // The padding guarantees three digits, so at(2) exists even without a fraction. "0.005" gives
  // "005", which is 0 fen plus 1 for the 5; "1.999" gives 100 + 99 + 1 = 200.
  const QString cents = (fraction + QStringLiteral("000")).left(3);
  fen += cents.left(2).toLongLong();
  if (cents.at(2) >= u'5') ++fen;
  return fen;
}

}  // namespace

QString HMWXPaymentUtil::signingText(const Params& dic, const QString& key) {
  QString text;
  for (const QString& k : HMNumericOrder::sorted(dic.keys())) {
    const QString& value = dic[k];
    if (value.isEmpty() || k == QLatin1String("sign") || k == QLatin1String("key")) continue;
    // The trailing "&" of the last entry also joins it to "key=". With a=1, an empty b, c=3 and
    // the key K the text is "a=1&c=3&key=K".
    text += k + QLatin1Char('=') + value + QLatin1Char('&');
  }
  return text + QStringLiteral("key=") + key;
}

QString HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(const std::optional<Params>& dic,
                                                                   const QString& key) {
  if (!dic) return QString();
  // Every byte is hashed: a value holding a zero must not cut the key off the text.
  return HMData::MD5Sum(signingText(*dic, key).toUtf8()).toUpper();
}

QString HMWXPaymentUtil::generateNonceStr() {
  // Four 32-bit words fill the 16 bytes exactly, so nothing uninitialized is left; the size and
  // the count must change together.
  QByteArray bytes(16, Qt::Uninitialized);
  QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(bytes.data()), 4);
  return QString::fromLatin1(bytes.toHex());
}

QString HMWXPaymentUtil::generateOutTradeNo() { return generateNonceStr(); }

QString HMWXPaymentUtil::generateTraceId() {
  return QStringLiteral("hcpaytr_%1").arg(HMIRSharedFunction::getCurrentTimeSince1970());
}

std::optional<QMap<QString, QString>> HMWXPaymentUtil::getIPAddresses() {
  const auto& facts = platform::net::NetworkFacts::shared();
  const QString wifi = facts.wifiInterface();
  QMap<QString, QString> out;
  for (const auto& a : facts.interfaceAddresses()) {
    // getIPAddress looks for Wi-Fi under "en0", so the platform's own name is replaced: an IPv4
    // address of a Wi-Fi interface "wlan0" is stored as "en0/ipv4".
    const QString name =
        !wifi.isEmpty() && a.interface == wifi ? QStringLiteral("en0") : a.interface;
    out.insert(name + QLatin1Char('/') + (a.ipv6 ? QStringLiteral("ipv6") : QStringLiteral("ipv4")),
               a.address);
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

QString HMWXPaymentUtil::getIPAddress(bool preferIPv4) {
  // The interface outranks the family: with preferIPv4, an IPv6 address on en0 is still taken
  // before an IPv4 one on pdp_ip0.
  const QStringList order =
      preferIPv4 ? QStringList{"en0/ipv4", "en0/ipv6", "pdp_ip0/ipv4", "pdp_ip0/ipv6"}
                 : QStringList{"en0/ipv6", "en0/ipv4", "pdp_ip0/ipv6", "pdp_ip0/ipv4"};
  const auto addresses = getIPAddresses();
  if (addresses) {
    for (const QString& key : order) {
      if (addresses->contains(key)) return addresses->value(key);
    }
  }
  return QStringLiteral("0.0.0.0");
}

QString HMWXPaymentUtil::totalFeeOf(const QJsonValue& totalPayment) {
  std::optional<qint64> fen;
  if (totalPayment.isString()) {
    fen = fenOfDecimal(totalPayment.toString().trimmed());
  } else if (totalPayment.isDouble()) {
    const double yuan = totalPayment.toDouble();
    // The shortest text that reads back as the same number: 0.01 is "0.01", not 0.0099….
    const QString text = QString::number(yuan, 'f', QLocale::FloatingPointShortest);
    // The number 1.005 is rounded from its digits to 101 fen, whereas 1.005 * 100 in binary falls
    // just below 100.5.
    if (std::isfinite(yuan) && yuan >= 0) fen = fenOfDecimal(text);
  }
  return QString::number(fen.value_or(0));
}

QString HMWXPaymentUtil::md5(const QString& text) { return HMText::encryptMD5(text); }

std::optional<QString> HMWXPaymentUtil::encodeAES_key(const QString& text, const QString& key) {
  return HMText::encryptAES(text, key);
}

std::optional<QString> HMWXPaymentUtil::decodeAES_key(const QString& text, const QString& key) {
  return HMText::decryptAES(text, key);
}

QString HMWXPaymentUtil::getBinaryByhex(const QString& hex) {
  static const char* const kNibbles[16] = {"0000", "0001", "0010", "0011", "0100", "0101",
                                           "0110", "0111", "1000", "1001", "1010", "1011",
                                           "1100", "1101", "1110", "1111"};
  QString out;
  out.reserve(hex.size() * 4);
  for (const QChar c : hex) {
    const char16_t u = c.unicode();
    int v = -1;
    if (u >= u'0' && u <= u'9') v = u - u'0';
    // For 'f' this is 102 - 97 + 10 = 15, hence "1111", so "1f" becomes "00011111".
    if (u >= u'a' && u <= u'f') v = u - u'a' + 10;
    if (v >= 0) out += QLatin1String(kNibbles[v]);
  }
  return out;
}

std::optional<QString> HMWXPaymentUtil::sha1(const QString&) { return std::nullopt; }
