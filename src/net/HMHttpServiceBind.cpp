/*
 * Sends the account-binding calls to the passport server and reports their outcome to the
 * delegate. For each request paramDic collects the key, token, user id and time, sign computes the
 * signature over that table, and urlWithParamDic writes both into the query, so one table must
 * serve for signing and sending. The request name returns with the answer or the transport error,
 * and report uses it to choose the callback.
 */
#include "HMHttpServiceBind.h"

#include "HMHttpServiceLogin.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"

namespace {
const QString kQueryBindedAccounts = "QueryBindedAccounts";
const QString kBindMobile = "BindMobile";
const QString kBindThirdAccount = "BindThirdAccount";
const QString kUnbindThirdAccount = "UnbindThirdAccount";
}  // namespace

QJsonObject HMHttpServiceBind::paramDic() {
  HMUserData& user = HMUserData::sharedInstance();
  return QJsonObject{{"appkey", appKey()},
                     {"ak", user.sh_AccessToken()},
                     {"uid", user.sh_UserID()},
                     {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
}

// The table is made and dropped here, so the caller does not learn which "time" was signed. To
// build a URL, sign the table that is being sent.
QString HMHttpServiceBind::sign() { return sign(paramDic()); }

QString HMHttpServiceBind::sign(const QJsonObject& table) {
  return signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
}

// The query names its fields one by one: an entry added to paramDic is not sent until it is added
// here too. The text helper is used because QJsonValue::toString gives an empty string for a
// number.
QString HMHttpServiceBind::urlWithParamDic(const QString& path, const QJsonObject& table) {
  return serverAddress("passport") + path + '?' +
         queryInOrder({{"appkey", HMHttpAnswer::text(table.value("appkey"))},
                       {"ak", HMHttpAnswer::text(table.value("ak"))},
                       {"uid", HMHttpAnswer::text(table.value("uid"))},
                       {"time", HMHttpAnswer::text(table.value("time"))},
                       {"sign", sign(table)}});
}

void HMHttpServiceBind::post(const QString& path, const QJsonObject& body,
                             const QString& requestName) {
  // The table is taken at the moment of sending, so a later call picks up a changed token or user
  // and its own time.
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(body), "POST", urlWithParamDic(path, paramDic()), requestName);
}

void HMHttpServiceBind::queryBindedThirdAccounts() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", urlWithParamDic("/v1/user/bind-account/query", paramDic()),
      kQueryBindedAccounts);
}

void HMHttpServiceBind::bindMobileWithMobile_captcha_password(const QString& mobile,
                                                              const QString& captcha,
                                                              const QString& password) {
  post("/v1/account/bind/mobile",
       QJsonObject{{"mobile", mobile}, {"captcha", captcha}, {"password", password}}, kBindMobile);
}

void HMHttpServiceBind::bindThirdAccountWithType_openID_nickname(const QString& type,
                                                                 const QString& openID,
                                                                 const QString& nickname) {
  post("/v1/account/bind/third_account",
       QJsonObject{{"ext_from", type}, {"ext_id", openID}, {"nick_name", nickname}},
       kBindThirdAccount);
}

void HMHttpServiceBind::unbindThirdAccountWithType_openID(const QString& type,
                                                          const QString& openID) {
  // Null and empty differ: with type "wechat" and a null openID the body is {"ext_from":"wechat"},
  // while an empty openID adds "ext_id" with an empty text.
  QJsonObject body;
  if (!type.isNull()) body.insert("ext_from", type);
  if (!openID.isNull()) body.insert("ext_id", openID);
  post("/v1/account/unbind/third_account", body, kUnbindThirdAccount);
}

void HMHttpServiceBind::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // Acceptance is decided by the login service's rule, so a change there changes the flags here.
  // It sees the unparsed case as nullopt; the delegate gets {} and cannot tell it from an empty
  // object.
  const int flag = HMHttpServiceLogin::isAccepted(statusCode, answer) ? 0 : 1;
  report(requestName, flag, answer.value_or(QJsonObject()));
}

void HMHttpServiceBind::responseError_requestName(const platform::net::HttpError& error,
                                                  const QString& requestName) {
  // Skips the analysis, as there is no answer to judge; flag 2 lets the delegate tell a lost
  // connection from a refusal.
  report(requestName, 2, HMHttpAnswer::errorDic(error));
}

void HMHttpServiceBind::report(const QString& requestName, int flag, const QJsonObject& dic) {
  // Name, flag and object are captured by value because the call may run on the delegate's thread
  // after this method has returned.
  delegate_.callOnItsThread([requestName, flag, dic](HMHttpServiceBindDelegate& d) {
    if (requestName == kQueryBindedAccounts) {
      d.resultOfQueryBindedThirdAccounts_resultInfo(flag, dic);
    } else if (requestName == kBindMobile) {
      d.resultOfBindMobile_resultInfo(flag, dic);
    } else if (requestName == kBindThirdAccount) {
      d.resultOfBindThirdAccount_resultInfo(flag, dic);
    } else if (requestName == kUnbindThirdAccount) {
      d.resultOfUnbindThirdAccount_resultInfo(flag, dic);
    }
  });
}
