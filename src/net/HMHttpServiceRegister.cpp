/*
 * Checks invitation codes and registers accounts at the passport server. A registration is a
 * chain: its answer supplies the login fields, these are stored, and the profile is requested; the
 * delegate hears of success only when the profile arrives. Answers are parsed as they come in,
 * then handed to onMain, where the delegate is called and the login fields are stored. The request
 * name carried with each answer decides which step of the chain it belongs to.
 */
#include "HMHttpServiceRegister.h"

#include "HMHttpServiceLogin.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kInviteLegal = "InviteLegal";
const QString kRegisterInfo = "RegisterInfo";
const QString kHttpServiceRegisterLoginInfo = "LoginInfo";
const QString kPhoneNumAvailable = "PhoneNumAvailable";

// Turns a null text into an empty one and leaves other values unchanged, so a value the caller
// left out is still sent as an entry.
QString httpServiceRegisterOrEmpty(const QString& s) { return s.isNull() ? QString("") : s; }
}  // namespace

void HMHttpServiceRegister::checkTheInviteCodeLegal(const QString& code) {
  const QJsonObject table{{"appkey", appKey()},
                          {"invitation", httpServiceRegisterOrEmpty(code)},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  // The signature and the query below are both taken from this one table. Reading the clock again
  // for the query could send a time other than the signed one.
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  // The code is escaped like every other value, so a typed "&" or "=" stays inside it.
  const QString url = serverAddress("passport") + "/v1/user/invitation-code/validate?" +
                      queryInOrder({{"appkey", table.value("appkey").toString()},
                                    {"invitation", table.value("invitation").toString()},
                                    {"time", HMHttpAnswer::text(table.value("time"))},
                                    {"sign", sign}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kInviteLegal);
}

void HMHttpServiceRegister::registerWithPhoneNum_nickName_password_captcha_inviteNum(
    const QString& mobile, const QString& nickname, const QString& password, const QString& captcha,
    const QString& invite) {
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"vuid", HMIRSharedFunction::getUUIDString()}};
  // Only the three query entries are signed; the captcha, mobile number, name, password and
  // invitation go in the JSON body, outside this signature.
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  const QString url = serverAddress("passport") + "/v1/user/register/mobile?" +
                      queryInOrder({{"appkey", table.value("appkey").toString()},
                                    {"time", HMHttpAnswer::text(table.value("time"))},
                                    {"vuid", table.value("vuid").toString()},
                                    {"sign", sign}});
  const QString body =
      httpBodyJSONWithParameters(QJsonObject{{"captcha", httpServiceRegisterOrEmpty(captcha)},
                                             {"mobile", httpServiceRegisterOrEmpty(mobile)},
                                             {"nick_name", httpServiceRegisterOrEmpty(nickname)},
                                             {"password", httpServiceRegisterOrEmpty(password)},
                                             {"invitation", httpServiceRegisterOrEmpty(invite)}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kRegisterInfo);
  HMUserData& user = HMUserData::sharedInstance();
  // These are written as the request is handed over, without waiting for the answer. The token and
  // the user id follow later through storeLoginFields.
  user.setShUserState(1);
  user.setSh_Username(mobile);
  user.setSh_Password(password);
}

// The profile address takes no argument here and relies on login data already stored, which is why
// a registration calls this only after storeLoginFields.
void HMHttpServiceRegister::getUserInfoByAccessToken() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", HMHttpServiceLogin::profileUrl(), kHttpServiceRegisterLoginInfo);
}

// The answer comes back under a name that the analysis method does not list, so it is dropped
// there before any parsing.
void HMHttpServiceRegister::checkThePhoneNumAvailable(const QString& account) {
  const QString url =
      groupedBaseUrl(serverAddress("tvBrandPassport") + "/zevapi/user/can-register");
  const QString body =
      httpBodyWithParameters(QJsonObject{{"mobile_email", httpServiceRegisterOrEmpty(account)}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, "POST", url,
                                                                            kPhoneNumAvailable);
}

void HMHttpServiceRegister::onMain(std::function<void()> task) {
  // Holds this object until the task has run.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  // `keep` is not used in the body, but capturing it is the point: the tasks hold a raw `this`,
  // which could dangle if the last owner let go before the main thread got to them. The hold works
  // only for an object owned by a std::shared_ptr; otherwise lock() gives null.
  platform::core::dispatchMain([keep, task = std::move(task)] { task(); });
}

void HMHttpServiceRegister::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kInviteLegal && requestName != kRegisterInfo &&
      requestName != kHttpServiceRegisterLoginInfo) {
    return;
  }
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  const bool accepted = HMHttpServiceLogin::isAccepted(statusCode, answer);
  const QJsonObject dic = answer.value_or(QJsonObject());
  // The values are captured by copy because the reference parameters may no longer exist when the
  // task runs.
  onMain([this, accepted, dic, requestName] {
    if (requestName == kInviteLegal) {
      const int flag = accepted ? 0 : 1;
      delegate_.with(
          [&](HMHttpServiceRegisterDelegate& d) { d.resultOfCheckInvite_resultInfo(flag, dic); });
      return;
    }
    // A registration that comes back without the token or the user id stores nothing.
    const auto fields = HMLoginFields::fromAnswer(dic);
    // A registration needs all of this to continue: an accepted answer and both login fields. The
    // return keeps the delegate from being told before the profile has come.
    if (accepted && requestName == kRegisterInfo && fields) {
      HMHttpServiceLogin::storeLoginFields(*fields);
      getUserInfoByAccessToken();
      return;
    }
    // A registration answer that gets this far has failed, so it gives 1 even when it was accepted
    // but lacked the token. A profile answer gives 0 when accepted and 1 when not.
    const int flag = accepted && requestName != kRegisterInfo ? 0 : 1;
    delegate_.with(
        [&](HMHttpServiceRegisterDelegate& d) { d.resultOfRegister_resultInfo(flag, dic); });
  });
}

void HMHttpServiceRegister::responseError_requestName(const platform::net::HttpError& error,
                                                      const QString& requestName) {
  const QJsonObject dic = HMHttpAnswer::errorDic(error);
  // The name is reduced to a bool before the hop. A failed registration and a failed profile
  // request share one callback, because to the caller they are steps of the same registration.
  onMain([this, dic, invite = requestName == kInviteLegal] {
    delegate_.with([&](HMHttpServiceRegisterDelegate& d) {
      if (invite) {
        d.resultOfCheckInvite_resultInfo(2, dic);
      } else {
        d.resultOfRegister_resultInfo(2, dic);
      }
    });
  });
}
