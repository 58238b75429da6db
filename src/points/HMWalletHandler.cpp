/*
 * Sends the wallet requests and turns their JSON replies into a flag and a typed result. An
 * operation builds its signed address with walletUrl and passes it to send, along with a reader
 * for the reply. send uses a fresh client from manager, reports transport failures itself and
 * leaves parsed replies to the reader. The readers rest on isAccepted, so the rule for a
 * successful reply lives in one place. hm_sendcaptchaToMobie talks to a different server and
 * bypasses both walletUrl and send.
 */
#include "HMWalletHandler.h"

#include <QJsonArray>

#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

using platform::net::SessionResult;

namespace {

constexpr qint64 kWalletHandlerTimeoutMs = 10000;

using Reader = std::function<void(const QJsonObject& reply, const HMWalletBlock& block)>;

// The signed query of every wallet request, with the request's own extra parameters.
QString walletUrl(const QString& path, const QJsonObject& extra = QJsonObject()) {
  // The user's id and token are read when the address is built, so a request carries the session
  // of that moment.
  HMUserData& user = HMUserData::sharedInstance();
  QJsonObject table{{"appkey", HMHttpService::appKey()},
                    {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                    {"uid", user.sh_UserID()},
                    {"ak", user.sh_AccessToken()}};
  // The extra parameters must be in the table before signedUrl runs, since the signature is made
  // over the table. insert replaces an equal key, so an extra named "uid" would override the
  // user's own.
  for (auto it = extra.begin(); it != extra.end(); ++it) table.insert(it.key(), it.value());
  return HMHttpService::signedUrl(HMHttpService::serverAddress("wallet") + path, table,
                                  HMHttpService::key("mallSuffix"));
}

// Sends one request; a parsed reply goes to `read`, a failure to the block as (NO, error).
void send(const QByteArray& method, const QString& url, const QJsonObject& body,
          HMWalletBlock block, Reader read) {
  HMWalletHandler::manager().request(method, QUrl(url), body,
                                     [block, read](const SessionResult& r) {
                                       // An empty block is allowed and drops the answer here; the
                                       // readers can therefore call theirs without a test, which
                                       // would otherwise throw.
                                       if (!block) return;
                                       if (!r.ok()) {
                                         // The HttpError in the result is what tells a transport
                                         // failure from a refusal when the flag is false for both.
                                         block(false, *r.error);
                                         return;
                                       }
                                       // A reply that is not a JSON object becomes an empty one
                                       // here, has no "code" and so counts as refused.
                                       read(r.json.toObject(), block);
                                     });
}

// A reader that hands on what `parse` makes of the reply (YES, result), or (flag, nothing)
// when it makes nothing.
template <typename Parser>
Reader resultOf(Parser parse, bool flagWithoutResult) {
  // The test is for the presence of a result, not its value: a balance of 0 fen still gives (YES,
  // 0). Where flagWithoutResult is true, a refusal arrives as (YES, nothing), so the receiver must
  // look at the variant and not only at the flag. The captures are by value because the reader
  // runs after resultOf has returned.
  return [parse, flagWithoutResult](const QJsonObject& reply, const HMWalletBlock& block) {
    if (const auto result = parse(reply)) {
      block(true, *result);
    } else {
      block(flagWithoutResult, std::monostate());
    }
  };
}

void acceptedOnly(const QJsonObject& reply, const HMWalletBlock& block) {
  block(HMWalletHandler::isAccepted(reply), std::monostate());
}

}  // namespace

std::optional<HMWalletDetailModel> HMWalletDetailModel::fromJson(const QJsonObject& item) {
  const auto money = platform::core::json::exactInteger(item.value("money"));
  const QJsonValue detail = item.value("detail");
  const QJsonValue time = item.value("time");
  // isDouble admits a JSON number only, so an amount sent as the text "150" makes the whole entry
  // invalid.
  if (!money || !item.value("money").isDouble() || !detail.isString() || !time.isString()) {
    return std::nullopt;
  }
  return HMWalletDetailModel{*money, detail.toString(), time.toString()};
}

// Returned by value and configured anew on each call, so no request can change the settings of
// another.
platform::net::SessionClient HMWalletHandler::manager() {
  platform::net::SessionClient client;
  client.setRequestWriter(platform::net::RequestWriter::Json);
  client.setResponseReader(platform::net::ResponseReader::Json);
  client.setTimeoutMs(kWalletHandlerTimeoutMs);
  return client;
}

bool HMWalletHandler::isAccepted(const QJsonObject& reply) {
  const auto code = HMHttpAnswer::code(reply);
  return code && *code == 0;
}

std::optional<qint64> HMWalletHandler::hm_balanceFromResponseDictionary(const QJsonObject& reply) {
  if (!isAccepted(reply)) return std::nullopt;
  const QJsonValue money = reply.value("total_money");
  // An accepted reply without a numeric "total_money" ends like a refusal, as no result, instead
  // of passing for a balance of 0.
  if (!money.isDouble()) return std::nullopt;
  return platform::core::json::exactInteger(money);
}

std::optional<HMWalletDetailList> HMWalletHandler::hm_walletDetailFromResponseDictionary(
    const QJsonObject& reply) {
  if (!isAccepted(reply)) return std::nullopt;
  HMWalletDetailList list;
  const QJsonValue more = reply.value("has_more");
  // Both true and a non-zero number count as more pages. A missing field or a text reads as 0,
  // hence false.
  list.hasMore = more.isBool() ? more.toBool() : more.toDouble() != 0;
  // Missing "data" gives an empty page, which is still a result and so differs from a refusal.
  // Since entries can be left out, a page may hold fewer than were asked for while hasMore is
  // true; its length does not mark the end.
  for (const QJsonValue& element : reply.value("data").toArray()) {
    // An entry without its amount, description or time cannot be shown: it is left out.
    if (auto model = HMWalletDetailModel::fromJson(element.toObject())) list.items << *model;
  }
  return list;
}

std::optional<HMWalletBinding> HMWalletHandler::hm_bindedAliPayAccountFromDic(
    const QJsonObject& reply) {
  if (!isAccepted(reply)) return std::nullopt;
  const QJsonValue row = reply.value("has_row");
  const bool bound = row.isBool() ? row.toBool() : row.toDouble() != 0;
  // No bound account is a valid answer and must stay distinct from a refusal, so it is a binding
  // with two empty texts and not nullopt.
  if (!bound) return HMWalletBinding{QStringLiteral(""), QStringLiteral("")};
  return HMWalletBinding{HMHttpAnswer::text(reply.value("alipay_name")),
                         HMHttpAnswer::text(reply.value("alipay_number"))};
}

void HMWalletHandler::hm_checkBalanceWithBlock(HMWalletBlock block) {
  // The false makes a refused balance query arrive as (NO, nothing), unlike the detail and binding
  // queries below, which pass true.
  send("GET", walletUrl("/wallet/v1/get/total-money"), QJsonObject(), std::move(block),
       resultOf(&HMWalletHandler::hm_balanceFromResponseDictionary, false));
}

void HMWalletHandler::hm_getWalletDetailWithPageIndex_pageSize_block(qint64 pageIndex,
                                                                     qint64 pageSize,
                                                                     HMWalletBlock block) {
  const QString url = walletUrl("/wallet/v1/get/money-detail",
                                QJsonObject{{"page_index", pageIndex}, {"page_size", pageSize}});
  send("GET", url, QJsonObject(), std::move(block),
       resultOf(&HMWalletHandler::hm_walletDetailFromResponseDictionary, true));
}

void HMWalletHandler::hm_checkBindedAliPayAccountWithBlock(HMWalletBlock block) {
  send("GET", walletUrl("/wallet/v1/alipay/get"), QJsonObject(), std::move(block),
       resultOf(&HMWalletHandler::hm_bindedAliPayAccountFromDic, true));
}

void HMWalletHandler::hm_bindAliPayAccountWithName_account_block(const QString& name,
                                                                 const QString& account,
                                                                 HMWalletBlock block) {
  // The name is sent as "alipay_uname", while hm_bindedAliPayAccountFromDic reads it from
  // "alipay_name"; the keys differ between request and reply.
  const QJsonObject body{{"uid", HMUserData::sharedInstance().sh_UserID()},
                         {"alipay_uname", name},
                         {"alipay_number", account}};
  send("POST", walletUrl("/wallet/v1/alipay/relation"), body, std::move(block), acceptedOnly);
}

void HMWalletHandler::hm_sendCaptchaToMobile_withBlock(const QString& mobile, HMWalletBlock block) {
  send("POST", walletUrl("/wallet/v1/push/codes"), QJsonObject{{"number", mobile}},
       std::move(block), acceptedOnly);
}

void HMWalletHandler::hm_getCashWithCaptcha_block(const QString& captcha, HMWalletBlock block) {
  HMUserData& user = HMUserData::sharedInstance();
  // The number is the user's at the time of this call, not a parameter, so the code has to have
  // been sent to that same number.
  const QJsonObject body{
      {"uid", user.sh_UserID()}, {"tel_number", user.sh_Mobile()}, {"tel_code", captcha}};
  send("POST", walletUrl("/wallet/v1/alipay/get-cash"), body, std::move(block),
       [](const QJsonObject& reply, const HMWalletBlock& b) {
         // A refusal keeps the server's code, also when it is no integer (-1 then).
         const auto code = HMHttpAnswer::code(reply);
         // Despite its type this is also the result of a success, so the flag decides. A reply
         // with code 102 gives (NO, msg and 102), code 0 gives (YES, msg and 0), and a missing
         // code gives (NO, msg and -1).
         const HMWalletCashError answer{HMHttpAnswer::text(reply.value("msg")), code.value_or(-1)};
         b(isAccepted(reply), answer);
       });
}

void HMWalletHandler::hm_sendcaptchaToMobie(const QString&) {
  // Unlike the table in walletUrl this one holds no "uid" or "ak", and its "appkey" comes from a
  // different setting; the signing key is the same.
  const QJsonObject table{{"appkey", HMHttpService::key("smsTemplateAppKey")},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString url =
      HMHttpService::signedUrl(HMHttpService::serverAddress("sms") + "/sms/send-by-tpl", table,
                               HMHttpService::key("mallSuffix"));
  auto& settings = platform::core::Settings::shared();
  const QJsonObject body{{"tpl_id", settings.integer("wallet.smsTemplateId")},
                         {"mobile", QJsonArray{settings.string("wallet.smsTemplateMobile")}},
                         {"args", QJsonObject()}};
  manager().post(QUrl(url), body, [](const SessionResult&) {});
}
