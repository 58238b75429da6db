/*
 * Posts a new password for a mobile number to the passport server and turns the outcome into a
 * flag for the delegate. The app key, time and signature travel in the query, while the number,
 * captcha and password go in the JSON body. An answer comes back through the analysis method and a
 * transport failure through responseError; both end in report, which passes the result to the
 * delegate.
 */
#include "HMHttpServiceRetrievePassword.h"

#include "HMHttpServiceLogin.h"
#include "HMIRSharedFunction.h"

namespace {
const QString kRetrivePassword = "RetrivePassword";
}

void HMHttpServiceRetrievePassword::retrievePasswordWithMobile_captcha_newPassword(
    const QString& mobile, const QString& captcha, const QString& password) {
  // One table feeds both the signature and the query, so the time that is signed is the time that
  // is sent. Reading the clock again for the query could cross a second and break the match.
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  const QString url = serverAddress("passport") + "/v1/user/password-reset/mobile?" +
                      queryInOrder({{"appkey", table.value("appkey").toString()},
                                    {"time", HMHttpAnswer::text(table.value("time"))},
                                    {"sign", sign}});
  const QString body = httpBodyJSONWithParameters(
      QJsonObject{{"mobile", mobile}, {"captcha", captcha}, {"password", password}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kRetrivePassword);
}

void HMHttpServiceRetrievePassword::report(int flag, const QJsonObject& resultInfo) {
  delegate_.callOnItsThread([flag, resultInfo](HMHttpServiceRetrievePasswordDelegate& d) {
    d.resultOfRetrievepassword_resultInfo(flag, resultInfo);
  });
}

void HMHttpServiceRetrievePassword::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // Refusal is tested before the request name, so a refused answer reports 1 under whatever name
  // it came, while an accepted one under another name reports nothing. The dereference below needs
  // isAccepted to turn down an absent answer.
  if (!HMHttpServiceLogin::isAccepted(statusCode, answer)) {
    report(1, answer.value_or(QJsonObject()));
  } else if (requestName == kRetrivePassword) {
    report(0, *answer);
  }
}

void HMHttpServiceRetrievePassword::responseError(const platform::net::HttpError&) {
  report(2, QJsonObject());
}
