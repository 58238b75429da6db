/*
 * Runs a login as a chain of two requests: a login step by password, SMS code or stored token,
 * then a profile GET made with the token that step returned. readAnswer turns an answer into a
 * step and apply acts on it, which keeps deciding apart from side effects. The profile address is
 * built from the shared user record, so the login fields must be stored before the profile is
 * asked for. The session number kept when a login is sent is checked again before its answer is
 * stored or reported.
 */
#include "HMHttpServiceLogin.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {
const QString kLoginByPassword = "LoginByZoduzAvor";
const QString kLoginByCaptcha = "LoginByCaptcha";
const QString kAutoLogin = "AutoLogin";
const QString kHttpServiceLoginInfo = "LoginInfo";

// Parameters of the login steps. Only auto-login passes withUser, as it identifies the user by the
// stored uid and token; the other two name the user in the body.
QJsonObject commonTable(bool withUser) {
  QJsonObject t{{"appkey", HMHttpService::appKey()},
                {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                {"vuid", HMIRSharedFunction::getUUIDString()}};
  if (withUser) {
    HMUserData& user = HMUserData::sharedInstance();
    t.insert("uid", user.sh_UserID());
    t.insert("ak", user.sh_AccessToken());
  }
  return t;
}
}  // namespace

QString HMHttpServiceLogin::signedPassportUrl(const QString& path, const QJsonObject& table) {
  return signedUrl(serverAddress("passport") + path, table, key("passportSuffix"));
}

QString HMHttpServiceLogin::profileUrl() {
  HMUserData& user = HMUserData::sharedInstance();
  // The time is read once into the table, so the signature covers the same value that the query
  // sends below.
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  return serverAddress("passport") + "/v1/user/profile/get?" +
         queryInOrder({{"appkey", table.value("appkey").toString()},
                       {"ak", table.value("ak").toString()},
                       {"uid", table.value("uid").toString()},
                       {"time", HMHttpAnswer::text(table.value("time"))},
                       {"sign", sign}});
}

void HMHttpServiceLogin::loginZoduzAvorWithUsername_password(const QString& mobile,
                                                             const QString& password) {
  // Kept before the request goes out, so that even a very quick answer finds the session it
  // belongs to.
  sending();
  const QString url = signedPassportUrl("/v1/account/login/mobile", commonTable(false));
  const QString body =
      httpBodyJSONWithParameters(QJsonObject{{"mobile", mobile}, {"password", password}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kLoginByPassword);
  HMUserData& user = HMUserData::sharedInstance();
  user.setShUserState(1);
  user.setSh_Username(mobile);
  user.setSh_Password(password);
}

void HMHttpServiceLogin::loginZoduzAvorWithMobile_captcha(const QString& mobile,
                                                          const QString& captcha) {
  sending();
  const QString url = signedPassportUrl("/v1/account/reglogin/mobile", commonTable(false));
  const QString body =
      httpBodyJSONWithParameters(QJsonObject{{"mobile", mobile}, {"bid", 2}, {"captcha", captcha}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kLoginByCaptcha);
  HMUserData& user = HMUserData::sharedInstance();
  user.setShUserState(1);
  user.setSh_Username(mobile);
}

// One value per object, replaced by the next login. getUserInfoByAccessToken does not call this,
// so a profile answer is judged by the session of the login before it.
void HMHttpServiceLogin::sending() { session_ = HMUserData::sharedInstance().sessionGeneration(); }

void HMHttpServiceLogin::autoLogin() {
  sending();
  HMUserData::sharedInstance().setShUserState(1);
  const QString url = signedPassportUrl("/v1/account/autologin", commonTable(true));
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kAutoLogin);
}

// profileUrl reads the user id and token from the record at this moment, so within a login
// storeLoginFields has to run first.
void HMHttpServiceLogin::getUserInfoByAccessToken() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", profileUrl(), kHttpServiceLoginInfo);
}

void HMHttpServiceLogin::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  // Holds this object until the delegate was told.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, resultDic] {
    // Checked here as well as in apply, since the session can end while this block waits in the
    // main queue.
    if (!HMUserData::sharedInstance().isSessionGeneration(session_)) return;
    delegate_.with(
        [&](HMHttpServiceLoginDelegate& d) { d.resultOfLogin_resultDic(flag, resultDic); });
  });
}

// Looks at the JSON type before taking a value: a token sent as a number leaves accessToken empty
// and the result is nullopt, while a user_id of 12345 is accepted and becomes "12345". The hx
// fields are not part of the test, so their absence does not refuse a login.
std::optional<HMLoginFields> HMLoginFields::fromAnswer(const QJsonObject& answer) {
  const QJsonValue token = answer.value("access_token");
  const QJsonValue uid = answer.value("user_id");
  HMLoginFields fields;
  if (token.isString()) fields.accessToken = token.toString();
  if (uid.isString()) {
    fields.userId = uid.toString();
  } else if (const auto n = uid.isDouble() ? platform::core::json::exactInteger(uid)
                                           : std::nullopt) {
    fields.userId = QString::number(*n);
  }
  if (fields.accessToken.isEmpty() || fields.userId.isEmpty()) return std::nullopt;
  fields.hxAccount = HMHttpAnswer::text(answer.value("hx_account"));
  fields.hxPasswd = HMHttpAnswer::text(answer.value("hx_passwd"));
  return fields;
}

// An answer without a "code" is refused, because the optional is empty and not 0. The lottery
// service differs: there a missing code counts as 0.
bool HMHttpServiceLogin::isAccepted(qint64 statusCode, const std::optional<QJsonObject>& answer) {
  if (statusCode != 200 || !answer) return false;
  const auto code = HMHttpAnswer::code(*answer);
  return code && *code == 0;
}

void HMHttpServiceLogin::storeLoginFields(const HMLoginFields& fields) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_AccessToken(fields.accessToken);
  user.setSh_UserID(fields.userId);
  user.setSh_hx_account(fields.hxAccount);
  user.setSh_hx_passwd(fields.hxPasswd);
}

// Starts from Ignore, assumes a refusal (Report, flag 1) once the request name is known, and moves
// on only when the answer proves more. Status 200 with {"code":0} shows the difference: for
// "LoginInfo" it gives ApplyProfile with flag 0, for "AutoLogin" it stays a refusal because there
// is no token.
HMLoginAnswer HMHttpServiceLogin::readAnswer(qint64 statusCode, const QString& responseString,
                                             const QString& requestName) {
  HMLoginAnswer reading;
  const bool loginStep = requestName == kLoginByPassword || requestName == kLoginByCaptcha ||
                         requestName == kAutoLogin;
  if (!loginStep && requestName != kHttpServiceLoginInfo) return reading;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  reading.answer = answer.value_or(QJsonObject());
  reading.step = HMLoginAnswer::Step::Report;
  reading.flag = 1;
  if (!isAccepted(statusCode, answer)) return reading;
  if (!loginStep) {
    reading.step = HMLoginAnswer::Step::ApplyProfile;
    reading.flag = 0;
    return reading;
  }
  if (const auto fields = HMLoginFields::fromAnswer(reading.answer)) {
    reading.step = HMLoginAnswer::Step::FetchProfile;
    reading.fields = *fields;
  }
  return reading;
}

void HMHttpServiceLogin::apply(const HMLoginAnswer& reading) {
  // Ignore skips the session check, so an answer with an unknown request name does not log a
  // dropped login.
  if (reading.step != HMLoginAnswer::Step::Ignore &&
      !HMUserData::sharedInstance().isSessionGeneration(session_)) {
    platform::core::Log::info("net", "login: answered after the user's session ended; dropped");
    return;
  }
  switch (reading.step) {
    case HMLoginAnswer::Step::Ignore:
      return;
    case HMLoginAnswer::Step::Report:
      if (reading.flag != 0 && reading.answer.contains("code") &&
          HMHttpAnswer::code(reading.answer) == 0) {
        platform::core::Log::warn("net", "login: accepted without an access token or user id");
      }
      resultOfLogin_resultDic(reading.flag, reading.answer);
      return;
    // Nothing is reported at this point: the delegate hears of the login when the profile request
    // is answered or fails.
    case HMLoginAnswer::Step::FetchProfile: {
      // The record is the screens': write it on main, then ask with the new token.
      std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
      // The fields are copied into the block because the reading may be gone when it runs. The
      // session is checked again since a logout can come between posting and running; without that
      // the old user's token would be written after it.
      platform::core::dispatchMain([this, keep, fields = reading.fields] {
        if (!HMUserData::sharedInstance().isSessionGeneration(session_)) return;
        storeLoginFields(fields);
        getUserInfoByAccessToken();
      });
      return;
    }
    case HMLoginAnswer::Step::ApplyProfile: {
      const QJsonObject profile = reading.answer;
      platform::core::dispatchMain([this, keep = weak_from_this().lock(), profile] {
        if (!HMUserData::sharedInstance().isSessionGeneration(session_)) return;
        HMUserData::sharedInstance().setSHPropertyWithDictionary(profile);
      });
      resultOfLogin_resultDic(0, profile);  // posted after it, so it sees the record filled
      return;
    }
  }
}

void HMHttpServiceLogin::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  apply(readAnswer(statusCode, responseString, requestName));
}

// Serves both requests of the chain. When only the profile request fails, the result is still flag
// 2, although the token and user id stored by the login step stay in the record.
void HMHttpServiceLogin::responseError(const platform::net::HttpError& error) {
  if (!HMUserData::sharedInstance().isSessionGeneration(session_)) return;
  resultOfLogin_resultDic(2, HMHttpAnswer::errorDic(error));
}
