#include "HMWXPaymentManager.h"

#include <QJsonValue>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

HMWXPaymentManager& HMWXPaymentManager::sharedManager() {
  return platform::core::AppContext::current().service<HMWXPaymentManager>();
}

void HMWXPaymentManager::onResp(const platform::kits::WeChatResponse& response) {
  last_ = response;
  platform::core::Log::info(
      QStringLiteral("wxpay"),
      QStringLiteral("WeChat answered %1 with %2").arg(response.kind).arg(response.errCode));
}

void HMWXPaymentManager::payOrderByInfo_notifyURL_withBlock(const QJsonObject& info,
                                                            const QString& notifyURL,
                                                            PayResultBlock block) {
  const quint64 payment = ++payment_;
  block_ = std::move(block);
  const QJsonValue id = info.value(QStringLiteral("orderId"));
  orderId_ = id.isDouble() ? QString::number(id.toInteger()) : id.toString();
  platform::core::Log::info(QStringLiteral("wxpay"),
                            QStringLiteral("payment of order %1 asked").arg(orderId_));
  if (payer_) {
    payer_(info, notifyURL, [this, payment](int code) { finish(payment, code); });
    return;
  }
  platform::core::dispatchMain([payment] {
    if (!platform::core::AppContext::exists()) return;
    sharedManager().finish(payment, -1);
  });
}

void HMWXPaymentManager::finish(quint64 payment, int code) {
  // Only the latest payment has a block.
  if (payment != payment_ || !block_) return;
  PayResultBlock block = std::move(block_);
  block_ = nullptr;
  block(code, orderId_);
}
