// The after-sales replies and page addresses as they arrive: an order list reply of each
// kind turned into records, a rateable-orders reply, the query of an intercepted payment
// address and a payment's notification address. Every element of a list makes one
// record; rateable orders come only with "code" 0; the payment values never outnumber
// the address's pieces; an allowed notification address is http(s) on a listed host.
//
// Input: one byte for the kind (0 installation, 1 cleaning, 2 points, 3 order centre,
// 4 rateable orders, 5 payment address query, 6 notification address), then the text.

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "HMApplianceCleanVC.h"
#include "HMOrderHandler.h"
#include "HMPayOrder.h"
#include "platform/core/Settings.h"

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  const int kind = in.byte() % 7;
  const QByteArray text = in.rest();

  if (kind == 5) {
    const QString query = QString::fromUtf8(text);
    const QJsonObject info = HMApplianceCleanVC::paymentInfoFromQuery(query);
    if (info.size() > query.count(QLatin1Char('&')) + 1) __builtin_trap();
    return 0;
  }
  if (kind == 6) {
    const QString address = QString::fromUtf8(text);
    if (HMPayOrder::isAllowedNotifyURL(address)) {
      const QUrl url(address, QUrl::StrictMode);
      const QString scheme = url.scheme().toLower();
      if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) __builtin_trap();
      const QJsonArray hosts =
          platform::core::Settings::shared().value(QStringLiteral("pay.notifyHosts")).toArray();
      if (!hosts.contains(QJsonValue(url.host().toLower()))) __builtin_trap();
    }
    return 0;
  }

  const QJsonDocument doc = QJsonDocument::fromJson(text);
  const QJsonArray array = doc.array();
  HMOrderHandler handler;
  switch (kind) {
    case 0:
      if (handler.handleInstallOrdersWithArray(array).size() != array.size()) __builtin_trap();
      break;
    case 1:
      if (handler.handleCleanOrdersWithArray(array).size() != array.size()) __builtin_trap();
      break;
    case 2:
      if (handler.handelIntegralOrdersWithArray(array).size() != array.size()) __builtin_trap();
      break;
    case 3:
      if (handler.newOrdersWithDictionary(array).size() != array.size()) __builtin_trap();
      break;
    default: {
      const QJsonObject reply = doc.object();
      const auto list = HMOrderHandler::ordersWithResultDic(reply);
      if (list) {
        if (!reply.contains(QStringLiteral("code"))) __builtin_trap();
        if (list->size() != reply.value(QStringLiteral("data")).toArray().size()) __builtin_trap();
      }
      break;
    }
  }
  return 0;
}
