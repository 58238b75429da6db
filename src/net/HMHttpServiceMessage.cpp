/*
 * Makes two signed POST requests to the passport server, one to have a code sent and one to check
 * a typed code. Answers and transport errors meet in report, which moves to the main queue and
 * picks the callback by request name. The acceptance rule is the one HMHttpServiceLogin uses, so
 * flag 0 needs status 200 and a "code" of 0.
 */
#include "HMHttpServiceMessage.h"

#include "HMHttpServiceLogin.h"
#include "HMIRSharedFunction.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kSendCaptcha = "SendCaptcha";
const QString kCaptchaLegal = "CaptchaLegal";
}  // namespace

void HMHttpServiceMessage::sendCaptchaToPhone_withBid(const QString& mobile, qint64 bid) {
  // Neither this table nor the one for checking a code holds a user id or token, so both requests
  // can be built before anyone is signed in.
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"vuid", HMIRSharedFunction::getUUIDString()}};
  const QString url = HMHttpServiceLogin::signedPassportUrl("/v1/captcha/mobile/send", table);
  const QString body = httpBodyJSONWithParameters(QJsonObject{{"mobile", mobile}, {"bid", bid}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kSendCaptcha);
}

void HMHttpServiceMessage::checkTheCaptchaLegal_ofThePhone_withBid(const QString& captcha,
                                                                   const QString& mobile,
                                                                   qint64 bid) {
  // Signature and query both take the time from this table; reading the clock twice could sign one
  // second and send the next.
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  const QString url = serverAddress("passport") + "/v1/captcha/mobile/validate?" +
                      queryInOrder({{"appkey", table.value("appkey").toString()},
                                    {"time", HMHttpAnswer::text(table.value("time"))},
                                    {"sign", sign}});
  const QString body = httpBodyJSONWithParameters(
      QJsonObject{{"mobile", mobile}, {"bid", bid}, {"captcha", captcha}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kCaptchaLegal);
}

void HMHttpServiceMessage::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  // Unknown names must stop here, because report treats every name other than "SendCaptcha" as the
  // result of a check.
  if (requestName != kSendCaptcha && requestName != kCaptchaLegal) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // Status 200 with {"code":0} gives 0. {"code":5} or an object without "code" gives 1 and is
  // passed on whole; text that does not parse gives 1 with {}.
  const int flag = HMHttpServiceLogin::isAccepted(statusCode, answer) ? 0 : 1;
  report(requestName, flag, answer.value_or(QJsonObject()));
}

void HMHttpServiceMessage::responseError_requestName(const platform::net::HttpError& error,
                                                     const QString& requestName) {
  if (requestName != kSendCaptcha && requestName != kCaptchaLegal) return;
  report(requestName, 2, HMHttpAnswer::errorDic(error));
}

void HMHttpServiceMessage::report(const QString& requestName, int flag, const QJsonObject& dic) {
  // Held by the block so that the object still exists when the main queue gets to it; this alone
  // would not keep it alive.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, dic, requestName] {
    delegate_.with([&](HMHttpServiceMessageDelegate& d) {
      if (requestName == kSendCaptcha) {
        d.resultOfSendCaptcha_resultInfo(flag, dic);
      } else {
        d.resultOfCheckCaptcha_resultInfo(flag, dic);
      }
    });
  });
}
