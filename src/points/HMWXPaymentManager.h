#pragma once
// The WeChat Pay manager: hears WeChat's answers to the URLs WeChat opens the app with.
// STAND-IN until the wallet is built: it keeps and logs the last answer. A service of
// the application context.

#include <optional>

#include "platform/kits/WeChatApi.h"

class HMWXPaymentManager : public platform::kits::WeChatApiDelegate {
 public:
  static HMWXPaymentManager& sharedManager();

  void onResp(const platform::kits::WeChatResponse& response) override;
  const std::optional<platform::kits::WeChatResponse>& lastResponse() const { return last_; }

 private:
  std::optional<platform::kits::WeChatResponse> last_;
};
