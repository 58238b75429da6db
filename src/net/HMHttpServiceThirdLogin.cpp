/*
 * Logs in with an account identity from another service in two requests: the first brings the
 * login fields, the second the profile. readAnswer only decides the next step, and the analysis
 * method carries it out, moving to the main queue before it writes user data. The session number
 * taken when the login starts is checked again in each of those main-queue steps, so answers from
 * an ended session are dropped. An object holds one login type and one session number, so it
 * follows one login at a time.
 */
#include "HMHttpServiceThirdLogin.h"

#include "HMHttpServiceLogin.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kHttpServiceThirdLoginToken = "SHToken";
const QString kHttpServiceThirdLoginInfo = "SHInfo";
}  // namespace

QString HMHttpServiceThirdLogin::stringTypeWith(qint64 type) {
  switch (type) {
    case 1:
      return "nuvaro";
    case 2:
      return "wechat";
    case 3:
      return "qq";
    case 4:
      return "weibo";
    // The null string matters to the login body, which stops at the first null value: type 7 would
    // send an empty object.
    default:
      return QString();
  }
}

void HMHttpServiceThirdLogin::loginThirdAccountWithOpenId_type_nickname_avatar(
    const QString& openId, qint64 type, const QString& nickname, const QString& avatar) {
  HMUserData& user = HMUserData::sharedInstance();
  // The answers do not carry the account type, so it is stored here for the results reported
  // later.
  setLoginType(type);
  // Must be stored before the request goes out, because inItsSession compares this number with the
  // user's current session when the answer is handled.
  session_ = user.sessionGeneration();
  user.setShUserState(1);

  // The signature and the query both take the time from this table, so they agree.
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, key("passportSuffix"));
  const QString url = serverAddress("passport") + "/v1/account/login/third_account?" +
                      queryInOrder({{"appkey", table.value("appkey").toString()},
                                    {"time", HMHttpAnswer::text(table.value("time"))},
                                    {"sign", sign}});
  // The body takes the values in this order and stops at the first missing one.
  QJsonObject body;
  const QList<QPair<QString, QString>> values{{"ext_from", stringTypeWith(type)},
                                              {"ext_id", openId},
                                              {"nick_name", nickname},
                                              {"avatar", avatar}};
  // Only null stops the loop; an empty string is still sent. With a null nickname and a given
  // avatar, the body holds just "ext_from" and "ext_id", and the avatar is left out too.
  for (const auto& v : values) {
    if (v.second.isNull()) break;
    body.insert(v.first, v.second);
  }
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(body), "POST", url, kHttpServiceThirdLoginToken);
  user.setShUserState(1);
}

void HMHttpServiceThirdLogin::getUserInfoByAccessToken() {
  // The request name is what leads readAnswer to treat the answer as a profile. In the login flow
  // this runs only after the login fields have been stored.
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", HMHttpServiceLogin::profileUrl(), kHttpServiceThirdLoginInfo);
}

void HMHttpServiceThirdLogin::resultOfThirdAccount_type_resultDic(int flag, qint64 type,
                                                                  const QJsonObject& resultDic) {
  // Keeps the object alive for the lambda, which uses this; null when no shared_ptr owns the
  // object.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, type, resultDic] {
    // Checked when the lambda runs, not when it is queued, so a session that ends in between also
    // silences the result. This holds for failures as well as successes.
    if (!inItsSession()) return;
    delegate_.with([&](HMHttpServiceThirdLoginDelegate& d) {
      d.resultOfThirdAccount_type_resultDic(flag, type, resultDic);
    });
  });
}

HMLoginAnswer HMHttpServiceThirdLogin::readAnswer(qint64 statusCode,
                                                  const QString& responseString,
                                                  const QString& requestName) {
  HMLoginAnswer reading;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  reading.answer = answer.value_or(QJsonObject());
  // Starts from the failure result, and only a recognised, accepted answer changes it. An accepted
  // login whose fields cannot be read therefore keeps Report with flag 1.
  reading.step = HMLoginAnswer::Step::Report;
  reading.flag = 1;
  if (!HMHttpServiceLogin::isAccepted(statusCode, answer)) return reading;
  if (requestName == kHttpServiceThirdLoginToken) {
    if (const auto fields = HMLoginFields::fromAnswer(reading.answer)) {
      reading.step = HMLoginAnswer::Step::FetchProfile;
      reading.fields = *fields;
    }
  } else if (requestName == kHttpServiceThirdLoginInfo) {
    reading.step = HMLoginAnswer::Step::ApplyProfile;
    reading.flag = 0;
  } else {
    // An accepted answer to some other request is ignored, while a refused one has already
    // returned above as a failure.
    reading.step = HMLoginAnswer::Step::Ignore;
  }
  return reading;
}

void HMHttpServiceThirdLogin::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const HMLoginAnswer reading = readAnswer(statusCode, responseString, requestName);
  switch (reading.step) {
    case HMLoginAnswer::Step::Ignore:
      return;
    case HMLoginAnswer::Step::Report:
      resultOfThirdAccount_type_resultDic(reading.flag, loginType(), reading.answer);
      return;
    case HMLoginAnswer::Step::FetchProfile: {
      // The record is the screens': write it on main, then ask with the new token.
      std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
      // The fields are copied into the lambda because reading ends with this method. If the
      // session has ended by then, nothing is stored and no profile is requested, so the login
      // stops here without a result.
      platform::core::dispatchMain([this, keep, fields = reading.fields] {
        if (!inItsSession()) return;
        HMHttpServiceLogin::storeLoginFields(fields);
        getUserInfoByAccessToken();
      });
      return;
    }
    case HMLoginAnswer::Step::ApplyProfile: {
      const QJsonObject profile = reading.answer;
      // Queued before the result below, so on a main queue that runs in order the delegate finds
      // the profile already stored. Each of the two lambdas checks the session for itself.
      platform::core::dispatchMain([this, keep = weak_from_this().lock(), profile] {
        if (!inItsSession()) return;
        HMUserData::sharedInstance().setSHPropertyWithDictionary(profile);
      });
      resultOfThirdAccount_type_resultDic(0, loginType(), profile);
      return;
    }
  }
}

bool HMHttpServiceThirdLogin::inItsSession() const {
  return HMUserData::sharedInstance().isSessionGeneration(session_);
}

void HMHttpServiceThirdLogin::responseError(const platform::net::HttpError& error) {
  // Serves both requests: a transport failure while fetching the profile gives flag 2 as well,
  // although the login fields have been stored by then.
  resultOfThirdAccount_type_resultDic(2, loginType(), HMHttpAnswer::errorDic(error));
}
