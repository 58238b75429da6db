// What the payment and wallet services send back: a flat XML dictionary (the unified
// order's answer) read within limits the input chooses, the prepay id taken from an
// answer, and the wallet's JSON replies through their readers. Whatever reads must hold
// no more entries than the limit, write back and read again to the same map; a prepay id
// comes only with a 2xx status, from an answer that reads and carries its own sign under
// the merchant key, and is never empty; a detail page never holds more entries than
// "data".
//
// Input: one byte for the kind (0 XML with limits, 1 unified-order answer, 2 wallet
// reply), then for 0 two bytes of entry limit and two of size limit, for 1 one byte of
// status; then the body.

#include <QJsonArray>
#include <QJsonDocument>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMWXPaymentManager.h"
#include "HMWalletHandler.h"
#include "platform/core/XmlDictionary.h"

namespace xd = platform::core::xmldict;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int kind = in.byte() % 3;
  if (kind == 0) {
    xd::Limits limits;
    limits.maxEntries = in.word() % 512;
    limits.maxBytes = in.word();
    const QByteArray xml = in.rest();
    const auto read = xd::read(xml, limits);
    if (!read) return 0;
    if (read->size() > limits.maxEntries || xml.size() > limits.maxBytes) __builtin_trap();
    xd::Entries entries;
    for (auto it = read->begin(); it != read->end(); ++it) entries.append({it.key(), it.value()});
    const auto written = xd::write(entries);
    if (!written) __builtin_trap();  // whatever reads can be written
    const auto again = xd::read(*written, {written->size(), limits.maxEntries});
    // Carriage returns read back as line feeds.
    QMap<QString, QString> expected;
    for (auto it = read->begin(); it != read->end(); ++it) {
      QString v = it.value();
      v.replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
          .replace(QLatin1Char('\r'), QLatin1Char('\n'));
      expected.insert(it.key(), v);
    }
    if (!again || *again != expected) __builtin_trap();
    return 0;
  }
  if (kind == 1) {
    static const QString kMerchantKey = QStringLiteral("fuzzmerchantkey0123456789abcdef0");
    const int status = 150 + in.byte();
    const QByteArray body = in.rest();
    const auto prepay = HMWXPaymentManager::prepayIdOfAnswer(status, body, kMerchantKey);
    if (!prepay) return 0;
    const auto answer = xd::read(body);
    if (prepay->isEmpty() || status < 200 || status > 299 || !body.contains("SUCCESS") || !answer ||
        answer->value(QStringLiteral("sign")) !=
            HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(*answer, kMerchantKey)) {
      __builtin_trap();
    }
    return 0;
  }
  const QJsonObject reply = QJsonDocument::fromJson(in.rest()).object();
  HMWalletHandler::hm_balanceFromResponseDictionary(reply);
  HMWalletHandler::hm_bindedAliPayAccountFromDic(reply);
  if (const auto page = HMWalletHandler::hm_walletDetailFromResponseDictionary(reply)) {
    if (page->items.size() > reply.value(QStringLiteral("data")).toArray().size()) __builtin_trap();
  }
  return 0;
}
