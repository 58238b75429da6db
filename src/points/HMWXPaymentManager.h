#pragma once
// The WeChat Pay manager: pays an order through WeChat and hears WeChat's answers to the
// URLs WeChat opens the app with.
// STAND-IN until the wallet is built: it keeps and logs the last answer, and a payment
// goes to the payer a test (or the local stand-in) installs; without one it ends at once
// with -1 (no prepay id), on the main queue. One payment at a time: a new payment
// replaces the kept result block and order id. A service of the application context;
// main thread.

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

#include "platform/kits/WeChatApi.h"

class HMWXPaymentManager : public platform::kits::WeChatApiDelegate {
 public:
  // (code: 0 paid, -1 error, -2 cancelled, others as WeChat answers; the order's id).
  using PayResultBlock = std::function<void(int code, const QString& orderId)>;
  // Stands in for WeChat: answers the payment through `done` (any time later, or never).
  using Payer = std::function<void(const QJsonObject& info, const QString& notifyURL,
                                   std::function<void(int code)> done)>;

  static HMWXPaymentManager& sharedManager();

  void onResp(const platform::kits::WeChatResponse& response) override;
  const std::optional<platform::kits::WeChatResponse>& lastResponse() const { return last_; }

  // Pays the order of `info` ("orderId", "orderNo", "totalPayment"); WeChat Pay tells
  // `notifyURL` the outcome. The block gets the code and "orderId".
  void payOrderByInfo_notifyURL_withBlock(const QJsonObject& info, const QString& notifyURL,
                                          PayResultBlock block);
  void setPayer(Payer payer) { payer_ = std::move(payer); }

 private:
  void finish(quint64 payment, int code);

  std::optional<platform::kits::WeChatResponse> last_;
  Payer payer_;
  PayResultBlock block_;
  QString orderId_;
  quint64 payment_ = 0;
};
