#pragma once
// The client of the wallet service ("servers.wallet"): the cash balance, its income and
// expense detail, the bound Alipay account, the SMS code that guards a withdrawal, and
// the withdrawal itself; and one request to the SMS template service ("servers.sms")
// that nothing calls.
//
// Every wallet request carries "appkey", "time", "uid", "ak" (the detail also
// "page_index" and "page_size", as integers) and "sign" over them with "keys.mallSuffix"
// in its URL query; POST bodies are JSON objects of their own fields only. 10 s
// time-out. Each completion runs once, on the main thread, with a success flag and a
// result (see the operations). A reply without an integer "code" counts as refused.
// Amounts are whole fen. No state; call from any thread.

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <variant>

#include "platform/net/SessionClient.h"

// One entry of the income and expense detail.
struct HMWalletDetailModel {
  qint64 money = 0;  // fen: above 0 income, 0 or less an expense
  QString detail;
  QString time;  // as the server writes it

  // The entry of a reply element; none unless "money" (whole fen), "detail" and "time"
  // (texts) are all there.
  static std::optional<HMWalletDetailModel> fromJson(const QJsonObject& item);
  bool operator==(const HMWalletDetailModel&) const = default;
};

// A detail page: whether more pages follow, then the entries in reply order.
struct HMWalletDetailList {
  bool hasMore = false;
  QList<HMWalletDetailModel> items;
  bool operator==(const HMWalletDetailList&) const = default;
};

// The bound account: holder's name and Alipay account; both empty when none is bound.
struct HMWalletBinding {
  QString name;
  QString account;
  bool operator==(const HMWalletBinding&) const = default;
};

// The cash request's answer: the server's "msg" as domain and its "code".
struct HMWalletCashError {
  QString domain;
  qint64 code = 0;
  bool operator==(const HMWalletCashError&) const = default;
};

// Nothing, the balance in fen, a detail page, the binding, the cash answer, or the
// transport failure.
using HMWalletResult = std::variant<std::monostate, qint64, HMWalletDetailList, HMWalletBinding,
                                    HMWalletCashError, platform::net::HttpError>;
using HMWalletBlock = std::function<void(bool success, const HMWalletResult& result)>;

class HMWalletHandler {
 public:
  // A new request manager for one request: JSON bodies, JSON replies, 10 s time-out.
  static platform::net::SessionClient manager();
  // GET "/wallet/v1/get/total-money": (YES, balance) for "code" 0, else (NO, nothing).
  static void hm_checkBalanceWithBlock(HMWalletBlock block);
  // GET "/wallet/v1/get/money-detail": (YES, page) for "code" 0, else (YES, nothing).
  static void hm_getWalletDetailWithPageIndex_pageSize_block(qint64 pageIndex, qint64 pageSize,
                                                             HMWalletBlock block);
  // GET "/wallet/v1/alipay/get": (YES, binding) for "code" 0, else (YES, nothing).
  static void hm_checkBindedAliPayAccountWithBlock(HMWalletBlock block);
  // POST "/wallet/v1/alipay/relation" {"uid", "alipay_uname", "alipay_number"}:
  // ("code" is 0, nothing).
  static void hm_bindAliPayAccountWithName_account_block(const QString& name,
                                                         const QString& account,
                                                         HMWalletBlock block);
  // POST "/wallet/v1/push/codes" {"number"}: ("code" is 0, nothing).
  static void hm_sendCaptchaToMobile_withBlock(const QString& mobile, HMWalletBlock block);
  // POST "/wallet/v1/alipay/get-cash" {"uid", "tel_number", "tel_code"}: ("code" is 0,
  // the cash answer), the cash answer also on success.
  static void hm_getCashWithCaptcha_block(const QString& captcha, HMWalletBlock block);
  // POST "/sms/send-by-tpl" to the SMS template service with the template id and the
  // fixed number of the settings; the reply is not read.
  static void hm_sendcaptchaToMobie(const QString& unused);

  // Reply readers: the result for "code" 0, else none.
  static std::optional<qint64> hm_balanceFromResponseDictionary(const QJsonObject& reply);
  static std::optional<HMWalletDetailList> hm_walletDetailFromResponseDictionary(
      const QJsonObject& reply);
  static std::optional<HMWalletBinding> hm_bindedAliPayAccountFromDic(const QJsonObject& reply);
  // "code" 0 exactly (an integer); a missing or other code is a refusal.
  static bool isAccepted(const QJsonObject& reply);
};
