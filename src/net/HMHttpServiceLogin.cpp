#include "HMHttpServiceLogin.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kLoginByPassword = "LoginByZoduzAvor";
const QString kLoginByCaptcha = "LoginByCaptcha";
const QString kAutoLogin = "AutoLogin";
const QString kLoginInfo = "LoginInfo";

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
  const QString url = signedPassportUrl("/v1/account/reglogin/mobile", commonTable(false));
  const QString body =
      httpBodyJSONWithParameters(QJsonObject{{"mobile", mobile}, {"bid", 2}, {"captcha", captcha}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kLoginByCaptcha);
  HMUserData& user = HMUserData::sharedInstance();
  user.setShUserState(1);
  user.setSh_Username(mobile);
}

void HMHttpServiceLogin::autoLogin() {
  HMUserData::sharedInstance().setShUserState(1);
  const QString url = signedPassportUrl("/v1/account/autologin", commonTable(true));
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kAutoLogin);
}

void HMHttpServiceLogin::getUserInfoByAccessToken() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", profileUrl(), kLoginInfo);
}

void HMHttpServiceLogin::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  // Holds this object until the delegate was told.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, resultDic] {
    delegate_.with(
        [&](HMHttpServiceLoginDelegate& d) { d.resultOfLogin_resultDic(flag, resultDic); });
  });
}

bool HMHttpServiceLogin::isAccepted(qint64 statusCode, const std::optional<QJsonObject>& answer) {
  if (statusCode != 200 || !answer) return false;
  const auto code = HMHttpAnswer::code(*answer);
  return code && *code == 0;
}

void HMHttpServiceLogin::storeLoginFields(const QJsonObject& answer) {
  HMUserData& user = HMUserData::sharedInstance();
  user.setSh_AccessToken(HMHttpAnswer::text(answer.value("access_token")));
  user.setSh_UserID(HMHttpAnswer::text(answer.value("user_id")));
  user.setSh_hx_account(HMHttpAnswer::text(answer.value("hx_account")));
  user.setSh_hx_passwd(HMHttpAnswer::text(answer.value("hx_passwd")));
}

void HMHttpServiceLogin::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  const QJsonObject dic = answer.value_or(QJsonObject());
  const bool loginStep = requestName == kLoginByPassword || requestName == kLoginByCaptcha ||
                         requestName == kAutoLogin;
  if (!loginStep && requestName != kLoginInfo) return;
  if (!isAccepted(statusCode, answer)) {
    resultOfLogin_resultDic(1, dic);
    return;
  }
  if (loginStep) {
    storeLoginFields(dic);
    getUserInfoByAccessToken();
    return;
  }
  HMUserData::sharedInstance().setSHPropertyWithDictionary(dic);
  resultOfLogin_resultDic(0, dic);
}

void HMHttpServiceLogin::responseError(const platform::net::HttpError& error) {
  resultOfLogin_resultDic(2, HMHttpAnswer::errorDic(error));
}
