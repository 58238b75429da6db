#pragma once
// The WeChat Pay manager: pays one order through WeChat Pay and hears WeChat's answers
// to the URLs WeChat opens the app with. It builds and signs the unified order, posts it
// as XML to "servers.wechatPay" + "/pay/unifiedorder", signs the pay request with the
// prepay id and hands it to the WeChat app; the pay response's code reaches the
// payment's completion.
//
// The merchant key (and the merchant-info token and AES key) live in the keychain only
// (storeSecrets); without a merchant key a payment ends -1, unsent. A service of the
// application context; main thread.
//
// Payments that cross: WeChat's pay response names no order, so it belongs to the one
// payment whose pay request the WeChat app holds, and reaches that payment's completion
// only, once. A payment still waiting for its prepay id when a new one starts is
// superseded: it never reaches the WeChat app and ends as not paid (-1). A payment the
// WeChat app holds keeps its claim on the next response until another payment's request
// is handed over; then it ends as not paid (-1), since a response can no longer be told
// apart. A response while the WeChat app holds no payment reports nothing. (One kept
// completion that each payment took over reported one order's payment as another's.)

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
  // tells `notifyURL` the outcome. The block gets the pay response's code and this
  // order's "orderId", or -1 and "orderId" when no prepay id was had (also without
  // "orderNo", a notify URL or a merchant key: then nothing is sent) or the payment was
  // superseded (see above). It is called once.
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

  // The latest payment not yet ended (waiting for its prepay id, else held by the WeChat
  // app): its completion and order id; none when no payment is pending.
  PayResultBlock paymentBlock() const;
  QString currentOrderID() const;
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
  struct Payment {
    quint64 id = 0;
    QString orderId;
    PayResultBlock block;
  };
  static QString secret(const QString& account);
  // Ends `payment` with `code` on a turn of the main queue of its own.
  static void endLater(Payment payment, int code);
  // A payment waiting for its prepay id ends unsent.
  void supersedePreparing();
  // `payment` is now the one the WeChat app holds; one held before it ends.
  void handToPayApp(Payment payment);
  // The payer's answer for payment `id`, while the WeChat app holds it.
  void finish(quint64 id, int code);

  std::optional<platform::kits::WeChatResponse> last_;
  Payer payer_;
  std::optional<Payment> preparing_;  // waiting for its prepay id
  std::optional<Payment> atPayApp_;   // its pay request handed to the WeChat app
  quint64 payment_ = 0;
  QString appID_, mchID_, partnerID_, notifyURL_;
};
