#pragma once
// The WeChat Pay manager: pays one order through WeChat Pay and hears WeChat's answers
// to the URLs WeChat opens the app with. It builds and signs the unified order, posts it
// as XML to "servers.wechatPay" + "/pay/unifiedorder", signs the pay request with the
// prepay id and hands it to the WeChat app; the pay response's code reaches the
// payment's completion.
//
// The merchant key (and the merchant-info token and AES key) live in the keychain only
// (storeSecrets); without a merchant key a payment ends -1, unsent. One payment is
// pending at a time: a new payment takes over the kept completion and order id, and the
// completion is called once, then let go. A service of the application context; main
// thread.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <functional>
#include <optional>

#include "HMWXPaymentUtil.h"
#include "platform/kits/WeChatApi.h"

class HMWXPaymentManager : public platform::kits::WeChatApiDelegate {
 public:
  // (code: 0 paid, -1 error, -2 cancelled, others as WeChat answers; the order's id).
  using PayResultBlock = std::function<void(int code, const QString& orderId)>;
  // A test's stand-in for the whole WeChat round trip: answers through `done`.
  using Payer = std::function<void(const QJsonObject& info, const QString& notifyURL,
                                   std::function<void(int code)> done)>;
  using PrepayBlock = std::function<void(bool ok, const std::optional<QString>& prepayId)>;
  using PaymentInfoBlock = std::function<void(bool ok, const QJsonValue& info)>;
  using Params = HMWXPaymentUtil::Params;

  // Keychain accounts of the payment secrets (under the app's keychain service).
  static const QString kMerchantKeyAccount;
  static const QString kMerchantInfoTokenAccount;
  static const QString kMerchantInfoAesKeyAccount;

  static HMWXPaymentManager& sharedManager();

  // Pays the order of `info` ("orderId", "orderNo", "totalPayment" in yuan); WeChat Pay
  // tells `notifyURL` the outcome. The block gets the pay response's code and the kept
  // order id, or -1 and "orderId" when no prepay id was had (also without "orderNo", a
  // notify URL or a merchant key: then nothing is sent).
  void payOrderByInfo_notifyURL_withBlock(const QJsonObject& info, const QString& notifyURL,
                                          PayResultBlock block);
  // The signed unified order; none without "orderNo", a notify URL or a merchant key.
  std::optional<Params> getPackageInfo_withNotifyURL(const QJsonObject& info,
                                                     const QString& notifyURL) const;
  // Posts the unified order; the block gets (true, "prepay_id") when the answer is signed
  // and "result_code" and "return_code" are "SUCCESS", else (false, none).
  void getWechatPaymentPrepayIDWithParamDic_block(const Params& params, PrepayBlock block);
  // The "prepay_id" of a unified order's answer: a status in 200–299, an XML body that
  // reads (no entry twice, no prefixed names), "result_code" and "return_code" both
  // "SUCCESS", a "sign" equal to the answer's own signature under `merchantKey` (signed
  // as the order is) and a non-empty id.
  static std::optional<QString> prepayIdOfAnswer(int status, const QByteArray& body,
                                                 const QString& merchantKey);
  // GETs the merchant information (servers.payInfo); the block hears failures only.
  void getPaymentInfoWithBlock(PaymentInfoBlock block);

  void onResp(const platform::kits::WeChatResponse& response) override;
  void onReq(const platform::kits::WeChatRequest& request) override;

  // Stores the payment secrets of a JSON object {"merchantKey", "merchantInfoToken",
  // "merchantInfoAesKey"} (each optional, text) in the keychain; false when the text is
  // no such object. Values are never logged.
  static bool storeSecrets(const QByteArray& json);

  // The pending payment.
  const PayResultBlock& paymentBlock() const { return paymentBlock_; }
  const QString& currentOrderID() const { return currentOrderID_; }
  const std::optional<platform::kits::WeChatResponse>& lastResponse() const { return last_; }

  // Declared and kept, never read: the settings are what payments use.
  const QString& appID() const { return appID_; }
  void setAppID(const QString& v) { appID_ = v; }
  const QString& mchID() const { return mchID_; }
  void setMchID(const QString& v) { mchID_ = v; }
  const QString& partnerID() const { return partnerID_; }
  void setPartnerID(const QString& v) { partnerID_ = v; }
  const QString& notifyURL() const { return notifyURL_; }
  void setNotifyURL(const QString& v) { notifyURL_ = v; }

  void setPayer(Payer payer) { payer_ = std::move(payer); }

 private:
  static QString secret(const QString& account);
  void finish(quint64 payment, int code);
  void endUnsent(quint64 payment, const PayResultBlock& block, const QString& orderId);

  std::optional<platform::kits::WeChatResponse> last_;
  Payer payer_;
  PayResultBlock paymentBlock_;
  QString currentOrderID_;
  quint64 payment_ = 0;
  QString appID_, mchID_, partnerID_, notifyURL_;
};
