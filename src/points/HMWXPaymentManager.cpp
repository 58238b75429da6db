/*
 * Takes an order through WeChat Pay in two steps: a signed unified order is posted as XML to get a
 * prepay id, then a second signed request goes to the WeChat app. A payment that is sent sits in
 * preparing_ during the first step and in atPayApp_ during the second, and leaves its slot before
 * its completion runs. The prepay and payer callbacks compare the payment's id with the slot, so a
 * late answer cannot end another payment. The merchant key signs both requests and also checks the
 * sign on the unified order's answer.
 */
#include "HMWXPaymentManager.h"

#include <QCoreApplication>
#include <QJsonDocument>

#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Keychain.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/core/XmlDictionary.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SessionClient.h"

using platform::core::Log;
using platform::core::Settings;
using platform::kits::WeChatApi;

const QString HMWXPaymentManager::kMerchantKeyAccount = QStringLiteral("wechatPay.merchantKey");
const QString HMWXPaymentManager::kMerchantInfoTokenAccount =
    QStringLiteral("wechatPay.merchantInfoToken");
const QString HMWXPaymentManager::kMerchantInfoAesKeyAccount =
    QStringLiteral("wechatPay.merchantInfoAesKey");

namespace {

const QString kCategory = QStringLiteral("wxpay");
constexpr qint64 kWXPaymentManagerTimeoutMs = 10000;
constexpr qint64 kMaxAnswerBytes = 64 * 1024;

QString setting(const char* path) { return Settings::shared().string(QLatin1String(path)); }

// "orderId" or "orderNo" as text (a whole number is taken as its digits).
std::optional<QString> textOf(const QJsonValue& v) {
  if (v.isString()) return v.toString();
  // The isDouble() test limits this branch to JSON numbers: 1001 becomes "1001", while a missing,
  // null or boolean value gives none.
  if (const auto n = platform::core::json::exactInteger(v); n && v.isDouble()) {
    return QString::number(*n);
  }
  return std::nullopt;
}

// A missing "orderId" becomes an empty text and does not stop the payment; the completion then
// gets that empty id.
QString orderIdOf(const QJsonObject& info) {
  return textOf(info.value(QStringLiteral("orderId"))).value_or(QString());
}

// The manager still in the context, if any (answers may outlive it).
HMWXPaymentManager* liveManager() {
  if (!platform::core::AppContext::exists()) return nullptr;
  return platform::core::AppContext::current().existing<HMWXPaymentManager>();
}

QString appName() {
  const QString name = QCoreApplication::applicationName();
  return name.isEmpty() ? QStringLiteral("HomeCompanion") : name;
}

}  // namespace

HMWXPaymentManager& HMWXPaymentManager::sharedManager() {
  return platform::core::AppContext::current().service<HMWXPaymentManager>();
}

QString HMWXPaymentManager::secret(const QString& account) {
  return platform::core::Keychain::shared().secretText(HMIRSharedFunction::keychainService(),
                                                       account);
}

bool HMWXPaymentManager::storeSecrets(const QByteArray& json) {
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject o = doc.object();
  const QList<QPair<QString, QString>> fields = {
      {QStringLiteral("merchantKey"), kMerchantKeyAccount},
      {QStringLiteral("merchantInfoToken"), kMerchantInfoTokenAccount},
      {QStringLiteral("merchantInfoAesKey"), kMerchantInfoAesKeyAccount}};
  // The types of all three fields are checked before the first write, so a number under
  // "merchantInfoAesKey" rejects the object with the keychain untouched.
  for (const auto& [field, account] : fields) {
    if (o.contains(field) && !o.value(field).isString()) return false;
  }
  auto& keychain = platform::core::Keychain::shared();
  for (const auto& [field, account] : fields) {
    // An absent field keeps its stored secret, and an object with none of the three still returns
    // true.
    if (!o.contains(field)) continue;
    if (!keychain.setSecretText(HMIRSharedFunction::keychainService(), account,
                                o.value(field).toString())) {
      return false;
    }
  }
  return true;
}

std::optional<HMWXPaymentManager::Params> HMWXPaymentManager::getPackageInfo_withNotifyURL(
    const QJsonObject& info, const QString& notifyURL) const {
  const std::optional<QString> orderNo = textOf(info.value(QStringLiteral("orderNo")));
  const QString key = secret(kMerchantKeyAccount);
  if (!orderNo || notifyURL.isEmpty() || key.isEmpty()) return std::nullopt;
  Params params{
      {QStringLiteral("appid"), setting("pay.appId")},
      {QStringLiteral("mch_id"), setting("pay.merchantId")},
      {QStringLiteral("device_info"), QStringLiteral("APP-001")},
      {QStringLiteral("trade_type"), QStringLiteral("APP")},
      {QStringLiteral("body"), QStringLiteral("家电清洗")},
      {QStringLiteral("notify_url"), notifyURL},
      {QStringLiteral("nonce_str"), HMWXPaymentUtil::generateNonceStr()},
      {QStringLiteral("spbill_create_ip"), HMWXPaymentUtil::getIPAddress(true)},
      {QStringLiteral("total_fee"),
       HMWXPaymentUtil::totalFeeOf(info.value(QStringLiteral("totalPayment")))},
      {QStringLiteral("out_trade_no"), *orderNo},
  };
  // The sign is worked out over the ten entries above and inserted afterwards, so it is not part
  // of what it signs. An entry added after this point would go out unsigned.
  params.insert(QStringLiteral("sign"),
                HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(params, key));
  return params;
}

void HMWXPaymentManager::payOrderByInfo_notifyURL_withBlock(const QJsonObject& info,
                                                            const QString& notifyURL,
                                                            PayResultBlock block) {
  // The counter is raised first, so ids start at 1. Callbacks compare this id and not the order
  // id, which keeps two tries at the same order apart.
  Payment payment{++payment_, orderIdOf(info), std::move(block)};
  Log::info(kCategory,
            QStringLiteral("payment of order %1 asked").arg(Log::oneLine(payment.orderId)));
  // Runs before the new payment is checked, so a waiting one ends even when the new one turns out
  // to be unsendable.
  supersedePreparing();
  if (payer_) {
    // The stand-in takes the WeChat app's part at once.
    const quint64 id = payment.id;
    // The payment must hold the slot before payer_ runs: finish() ignores an id it does not find
    // there, and payer_ may answer during the call. The id is copied first because payment is
    // moved away here.
    handToPayApp(std::move(payment));
    payer_(info, notifyURL, [this, id](int code) { finish(id, code); });
    return;
  }
  // Payments use their own app id; onResp() registers the sharing and login id again after the pay
  // response.
  WeChatApi::shared().registerApp_withDescription(setting("pay.appId"), appName());
  const std::optional<Params> package = getPackageInfo_withNotifyURL(info, notifyURL);
  if (!package) {
    Log::warn(kCategory, secret(kMerchantKeyAccount).isEmpty()
                             ? QStringLiteral("no merchant key: the payment is not sent")
                             : QStringLiteral("a payment without its order number or notify "
                                              "address is not sent"));
    // Goes through the main queue so that the completion does not run inside this call.
    endLater(std::move(payment), -1);
    return;
  }
  const quint64 id = payment.id;
  // preparing_ must be filled before the order is posted, since the answer looks for its id there.
  // If payment 2 starts while payment 1 waits, the slot holds 2 and the answer for 1 returns
  // without touching it.
  preparing_ = std::move(payment);
  getWechatPaymentPrepayIDWithParamDic_block(
      *package, [id, info, notifyURL](bool ok, const std::optional<QString>& prepayId) {
        HMWXPaymentManager* self = liveManager();
        // A payment superseded meanwhile has ended: its prepay id opens nothing.
        if (!self || !self->preparing_ || self->preparing_->id != id) return;
        Payment p = std::move(*self->preparing_);
        // Moving from an optional leaves it engaged, so reset() is what frees the slot. It comes
        // before the completion, which may start another payment that would otherwise supersede
        // this one again.
        self->preparing_.reset();
        // The second set gives the pay request its own nonce.
        const std::optional<Params> second =
            ok ? self->getPackageInfo_withNotifyURL(info, notifyURL) : std::nullopt;
        if (!ok || !prepayId || !second) {
          if (p.block) p.block(-1, p.orderId);
          return;
        }
        platform::kits::WeChatPayReq request;
        request.partnerId = setting("pay.merchantId");
        request.prepayId = *prepayId;
        request.package = QStringLiteral("Sign=WXPay");
        request.nonceStr = second->value(QStringLiteral("nonce_str"));
        request.timeStamp = quint32(HMIRSharedFunction::getCurrentTimeSince1970());
        // The app's request is signed under its own field names, without the underscores of the
        // unified order. Each value must be the one the request carries: changing the nonce or the
        // timestamp in one place only would break the sign.
        const Params signedSet{{QStringLiteral("appid"), setting("pay.appId")},
                               {QStringLiteral("noncestr"), request.nonceStr},
                               {QStringLiteral("package"), request.package},
                               {QStringLiteral("partnerid"), request.partnerId},
                               {QStringLiteral("prepayid"), request.prepayId},
                               {QStringLiteral("timestamp"), QString::number(request.timeStamp)}};
        request.sign = HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(
            signedSet, secret(kMerchantKeyAccount));
        // Fills atPayApp_ before the request goes out, so that onResp() finds the payment however
        // soon the response comes.
        self->handToPayApp(std::move(p));
        WeChatApi::shared().sendReq(request);
      });
}

HMWXPaymentManager::PayResultBlock HMWXPaymentManager::paymentBlock() const {
  // When both slots are filled, preparing_ holds the newer payment: it was filled after the other
  // had been handed over.
  if (preparing_) return preparing_->block;
  return atPayApp_ ? atPayApp_->block : PayResultBlock();
}

QString HMWXPaymentManager::currentOrderID() const {
  if (preparing_) return preparing_->orderId;
  return atPayApp_ ? atPayApp_->orderId : QString();
}

void HMWXPaymentManager::endLater(Payment payment, int code) {
  platform::core::dispatchMain([payment = std::move(payment), code] {
    if (payment.block) payment.block(code, payment.orderId);
  });
}

void HMWXPaymentManager::supersedePreparing() {
  if (!preparing_) return;
  Log::info(kCategory, QStringLiteral("payment of order %1 superseded before it was sent")
                           .arg(Log::oneLine(preparing_->orderId)));
  Payment p = std::move(*preparing_);
  preparing_.reset();
  endLater(std::move(p), -1);
}

void HMWXPaymentManager::handToPayApp(Payment payment) {
  // If payment 1 is with the WeChat app when payment 2 is handed over, payment 1 gets -1 on a
  // later turn and the next response is reported for payment 2.
  if (atPayApp_) {
    Log::info(kCategory, QStringLiteral("payment of order %1 ends unanswered: another is sent")
                             .arg(Log::oneLine(atPayApp_->orderId)));
    Payment old = std::move(*atPayApp_);
    atPayApp_.reset();
    endLater(std::move(old), -1);
  }
  atPayApp_ = std::move(payment);
}

void HMWXPaymentManager::getWechatPaymentPrepayIDWithParamDic_block(const Params& params,
                                                                    PrepayBlock block) {
  platform::core::xmldict::Entries entries;
  for (auto it = params.begin(); it != params.end(); ++it) entries.append({it.key(), it.value()});
  const std::optional<QByteArray> body = platform::core::xmldict::write(entries);
  if (!body) {
    Log::warn(kCategory, QStringLiteral("the unified order cannot be written as XML"));
    // The failure is queued on the main queue, where network answers arrive too, so the block does
    // not run inside this call.
    platform::core::dispatchMain([block] {
      if (block) block(false, std::nullopt);
    });
    return;
  }
  platform::net::HttpRequest request;
  request.method = "POST";
  request.url = QUrl(setting("servers.wechatPay") + QStringLiteral("/pay/unifiedorder"));
  request.setHeader("Content-Type", "text/xml; charset=utf-8");
  request.setHeader("SOAPAction", request.url.toString(QUrl::FullyEncoded).toUtf8());
  request.body = *body;
  request.timeoutMs = kWXPaymentManagerTimeoutMs;
  request.maxBytes = kMaxAnswerBytes;
  platform::net::HttpClient::shared().send(
      std::move(request), platform::core::mainQueue(),
      [block](const platform::net::HttpResponse& r) {
        if (!block) return;
        // The key is read again when the answer arrives; if it is gone by then, prepayIdOfAnswer()
        // refuses the answer.
        const std::optional<QString> prepayId =
            r.failed() ? std::nullopt
                       : prepayIdOfAnswer(r.status, r.body, secret(kMerchantKeyAccount));
        if (!prepayId)
          Log::warn(kCategory, QStringLiteral("no prepay id (status %1)").arg(r.status));
        block(prepayId.has_value(), prepayId);
      });
}

std::optional<QString> HMWXPaymentManager::prepayIdOfAnswer(int status, const QByteArray& body,
                                                            const QString& merchantKey) {
  if (status < 200 || status > 299 || merchantKey.isEmpty()) return std::nullopt;
  const auto answer = platform::core::xmldict::read(body);
  if (!answer || answer->value(QStringLiteral("result_code")) != QLatin1String("SUCCESS") ||
      answer->value(QStringLiteral("return_code")) != QLatin1String("SUCCESS")) {
    return std::nullopt;
  }
  // WeChat Pay signs its answer as the order is signed, with the merchant key only it and
  // this app hold: an answer without that sign is not WeChat Pay's.
  const QString sign = answer->value(QStringLiteral("sign"));
  // The comparison is exact and case-sensitive. The set handed over still contains "sign" itself,
  // so a match depends on the signing function leaving that entry out.
  if (sign.isEmpty() ||
      sign != HMWXPaymentUtil::signValueByEncodingKeyValueDic_withSuffix(*answer, merchantKey)) {
    Log::warn(kCategory, QStringLiteral("a unified order's answer without a valid sign"));
    return std::nullopt;
  }
  // Read only after the sign has matched, so an id from an unsigned answer never reaches the pay
  // request.
  const QString prepayId = answer->value(QStringLiteral("prepay_id"));
  if (prepayId.isEmpty()) return std::nullopt;
  return prepayId;
}

void HMWXPaymentManager::getPaymentInfoWithBlock(PaymentInfoBlock block) {
  const QString token = secret(kMerchantInfoTokenAccount);
  // Without a token no request is made, and the failure is queued rather than reported inside this
  // call.
  if (token.isEmpty()) {
    platform::core::dispatchMain([block] {
      if (block) block(false, QJsonValue());
    });
    return;
  }
  const QUrl url(setting("servers.payInfo") +
                 QStringLiteral("/1.0/weixin/qmvr/mchinfo.json?access_token=") +
                 HMHttpService::encodeToPercentEscapeString(token));
  platform::net::SessionClient client;
  client.setTimeoutMs(kWXPaymentManagerTimeoutMs);
  client.get(url, QJsonObject(), [block](const platform::net::SessionResult& r) {
    if (!r.ok()) {
      if (block) block(false, QJsonValue());
      return;
    }
    const QJsonObject answer = r.json.toObject();
    const auto code = platform::core::json::exactInteger(answer.value(QStringLiteral("code")));
    // A missing or non-integer "code" counts as a failure just like a non-zero one.
    if (!code || *code != 0) {
      if (block) block(false, QJsonValue());
      return;
    }
    const QString content =
        answer.value(QStringLiteral("data")).toObject().value(QStringLiteral("content")).toString();
    const QString binary = HMWXPaymentUtil::getBinaryByhex(content);
    Log::debug(kCategory, QStringLiteral("转化后的二进制为:%1").arg(binary));
    // What the merchant information is for is not known; it is decoded and let go.
    HMWXPaymentUtil::decodeAES_key(binary, secret(kMerchantInfoAesKeyAccount));
  });
}

void HMWXPaymentManager::onResp(const platform::kits::WeChatResponse& response) {
  // Kept for every response, also those that are not about payments.
  last_ = response;
  if (!response.isPayResponse()) return;
  // Sharing and login go on under their own app id.
  WeChatApi::shared().registerApp_withDescription(setting("keys.wechatAppId"),
                                                  QStringLiteral("Wechat"));
  if (!atPayApp_) {
    Log::info(kCategory, QStringLiteral("a pay response while the WeChat app holds no payment"));
    return;
  }
  // The slot is emptied before the completion runs, so the completion may start the next payment
  // and a repeated response finds nothing to report. The code passes unchanged: a cancelled
  // payment's -2 reaches the block as -2.
  Payment p = std::move(*atPayApp_);
  atPayApp_.reset();
  if (p.block) p.block(response.errCode, p.orderId);
}

void HMWXPaymentManager::onReq(const platform::kits::WeChatRequest&) {}

void HMWXPaymentManager::finish(quint64 id, int code) {
  // A second answer for the same payment, or one that comes after another payment took the slot,
  // ends here without effect.
  if (!atPayApp_ || atPayApp_->id != id) return;
  Payment p = std::move(*atPayApp_);
  atPayApp_.reset();
  if (p.block) p.block(code, p.orderId);
}
