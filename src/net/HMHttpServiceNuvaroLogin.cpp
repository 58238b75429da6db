/*
 * Logs in with two requests in a row: the encrypted password is posted to obtain an access token,
 * and that token then fetches the account's information. readAnswer decides from the status, the
 * text and the request name what an answer means, and the analysis method acts on it by sending
 * the second request or reporting to the delegate. A successful token answer is not reported by
 * itself, so flag 0 comes only with the information answer.
 */
#include "HMHttpServiceNuvaroLogin.h"

#include "HMCrypto.h"
#include "platform/core/Log.h"

namespace {
// The request name is what tells the two answers apart in readAnswer, so sending and reading must
// use the same constants.
const QString kHttpServiceNuvaroLoginToken = "NuvaroToken";
const QString kHttpServiceNuvaroLoginInfo = "NuvaroInfo";
}  // namespace

void HMHttpServiceNuvaroLogin::loginNuvaroWithUsername_password(const QString& account,
                                                                const QString& password) {
  // The cipher text goes into the form as it is: the form writer escapes every value
  // once, so "+", "/" and "=" travel as %2B, %2F and %3D.
  const QString cipher = HMText::encryptAES(password, key("tvBrandClientSecret")).value_or("");
  const QString body =
      httpBodyWithParameters(QJsonObject{{"mobile_email", account}, {"password", cipher}});
  const QString url =
      groupedBaseUrl(serverAddress("tvBrandPassport") + "/zevapi/user/login/mobile-email");
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      body, "POST", url, kHttpServiceNuvaroLoginToken);
}

void HMHttpServiceNuvaroLogin::getInfoWithAccessToken(const QString& token) {
  // The token is placed in the query by hand, so it is escaped here; a raw "&" would end the value
  // early and a raw "+" could be read as a space.
  const QString url = serverAddress("tvBrandPassport") +
                      "/api/user/info?access_token=" + encodeToPercentEscapeString(token);
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", url, kHttpServiceNuvaroLoginInfo);
}

void HMHttpServiceNuvaroLogin::report(int flag, const QJsonObject& info) {
  // The flag and the object are captured by value because the call may run later on the delegate's
  // thread, after this method has returned.
  delegate_.callOnItsThread([flag, info](HMHttpServiceNuvaroLoginDelegate& d) {
    d.resultOfLoginNuvaro_withResultInfo(flag, info);
  });
}

HMLoginAnswer HMHttpServiceNuvaroLogin::readAnswer(qint64 statusCode, const QString& responseString,
                                                   const QString& requestName) {
  HMLoginAnswer reading;
  reading.answer = HMHttpAnswer::parse(responseString).value_or(QJsonObject());
  // The status is tested before the name, so any answer other than 200 is a refusal for both
  // requests, even if its body holds a token.
  if (statusCode != 200) {
    reading.step = HMLoginAnswer::Step::Report;
    reading.flag = 1;
  } else if (requestName == kHttpServiceNuvaroLoginToken) {
    const QJsonValue token = reading.answer.value("access_token");
    reading.step = HMLoginAnswer::Step::Report;
    reading.flag = 1;
    // The reading starts as a refusal and changes only for usable text: {"access_token": "abc"}
    // leads to FetchProfile, while a number, "" or a missing entry stays at flag 1.
    if (token.isString() && !token.toString().isEmpty()) {
      reading.step = HMLoginAnswer::Step::FetchProfile;
      reading.fields.accessToken = token.toString();
    }
  } else if (requestName == kHttpServiceNuvaroLoginInfo) {
    reading.step = HMLoginAnswer::Step::Report;
    reading.flag = 0;
  }
  return reading;
}

void HMHttpServiceNuvaroLogin::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const HMLoginAnswer reading = readAnswer(statusCode, responseString, requestName);
  switch (reading.step) {
    case HMLoginAnswer::Step::Ignore:
    case HMLoginAnswer::Step::ApplyProfile:
      return;
    case HMLoginAnswer::Step::Report:
      if (statusCode == 200 && requestName == kHttpServiceNuvaroLoginToken) {
        // No token to ask the information with: the passport refused.
        platform::core::Log::warn("net", "TV-brand login: no access token came back");
      }
      report(reading.flag, reading.answer);
      return;
    case HMLoginAnswer::Step::FetchProfile:
      // The delegate hears nothing yet; the second answer comes back through this same method
      // under the information request's name.
      getInfoWithAccessToken(reading.fields.accessToken);
      return;
  }
}

void HMHttpServiceNuvaroLogin::responseError(const platform::net::HttpError& error) {
  report(2, HMHttpAnswer::errorDic(error));
}
