#include "HMWXPaymentManager.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

HMWXPaymentManager& HMWXPaymentManager::sharedManager() {
  return platform::core::AppContext::current().service<HMWXPaymentManager>();
}

void HMWXPaymentManager::onResp(const platform::kits::WeChatResponse& response) {
  last_ = response;
  platform::core::Log::info(QStringLiteral("wxpay"), QStringLiteral("WeChat answered %1 with %2")
                                                         .arg(response.kind)
                                                         .arg(response.errCode));
}
