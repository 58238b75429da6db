/*
 * Builds signed requests to the points server and turns the answers into delegate callbacks. The
 * request name ties the two halves together: a request method passes one of the constants to send,
 * and it comes back with the answer or the error, where the callback is chosen by it. The sign-in
 * stands apart, since it runs through a session client and judges its answer in its own lambda.
 * The lottery address is only built, not requested. Parameters are put in a table first, and the
 * signature is made from that table.
 */
#include "HMHttpServiceIntegral.h"

#include "HMAnswerFields.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/net/SessionClient.h"

namespace {
// These names select the callback in both the answer handler and reportFailure. Neither has a
// fallback branch, so a new name needs a branch in each or its result is dropped silently.
const QString kReport = "REPORT_USER_BEHAVIOR";
const QString kIntegral = "REQUEST_USER_INTEGRAL";
const QString kHttpServiceIntegralDetail = "REQUEST_USER_INTEGRAL_DETAIL";
const QString kSignUpDetail = "REQUEST_SIGN_UP_DETAIL";
const QString kRank = "REQUEST_SIGN_UP_RANK";
const QString kLuckDraw = "REQUEST_LUCK_DRAW";
const QString kLuckDrawIsShow = "REQUEST_LUCK_DRAW_ISSHOW";

QString pointsAddress(const QString& path) { return HMHttpService::serverAddress("points") + path; }
QString pointsSuffix() { return HMHttpService::key("pointsSuffix"); }
QString httpServiceIntegralTextOf(const QJsonObject& t, const QString& k) {
  return HMHttpAnswer::text(t.value(k));
}
}  // namespace

// Reads the account and the clock at the call, so a table that is kept and reused would carry an
// old time and perhaps an old user.
QJsonObject HMHttpServiceIntegral::urlParamDic() {
  HMUserData& user = HMUserData::sharedInstance();
  const QString ak = user.sh_AccessToken();
  const QString uid = user.sh_UserID();
  return QJsonObject{{"appkey", appKey()},
                     {"ak", ak.isNull() ? QString("") : ak},
                     {"uid", uid.isNull() ? QString("") : uid},
                     {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
}

// Signs the whole table but sends only the entries listed here, so a key added to the table must
// be added to the list too, or the signature covers something the server never receives. The list
// also fixes the order, which a QJsonObject cannot carry because it keeps its keys sorted.
QString HMHttpServiceIntegral::commonUrl(const QString& path, const QJsonObject& table) {
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, pointsSuffix());
  QList<QPair<QString, QString>> items{{"appkey", httpServiceIntegralTextOf(table, "appkey")},
                                       {"ak", httpServiceIntegralTextOf(table, "ak")},
                                       {"uid", httpServiceIntegralTextOf(table, "uid")},
                                       {"time", httpServiceIntegralTextOf(table, "time")}};
  // Only "kind" is tested, and "detail_id" is then read as well, so a caller must insert both. The
  // history query runs appkey, ak, uid, time, kind, detail_id, sign.
  if (table.contains("kind")) {
    items.append({"kind", httpServiceIntegralTextOf(table, "kind")});
    items.append({"detail_id", httpServiceIntegralTextOf(table, "detail_id")});
  }
  // Added last and kept out of the table, as a signature cannot cover itself.
  items.append({"sign", sign});
  return pointsAddress(path) + '?' + queryInOrder(items);
}

void HMHttpServiceIntegral::send(const QString& body, const QString& method, const QString& url,
                                 const QString& name) {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(body, method, url,
                                                                            name);
}

void HMHttpServiceIntegral::requestUserIntegral() {
  send(QString(), "GET", commonUrl("/v1/point/number", urlParamDic()), kIntegral);
}

void HMHttpServiceIntegral::requestUserIntegralDetailInfoBeforeDetailID_WithType(qint64 detailID,
                                                                                 qint64 kind) {
  QJsonObject table = urlParamDic();
  // Inserted before commonUrl is called, so that these two entries are signed along with the
  // common ones.
  table.insert("kind", kind);
  table.insert("detail_id", detailID);
  send(QString(), "GET", commonUrl("/v1/point/detail", table), kHttpServiceIntegralDetail);
}

// The query holds just the common entries; the actions travel in the body.
void HMHttpServiceIntegral::reportUserBehaviorWithParams(const QJsonArray& params) {
  send(httpBodyJSONWithParameters(QJsonObject{{"action", params}}), "POST",
       commonUrl("/v1/point/actionrpt", urlParamDic()), kReport);
}

// Has no request name and does not pass through the shared answer handler, so changes to the code
// handling there do not affect it.
void HMHttpServiceIntegral::requestSignUp() {
  using namespace platform::net;
  SessionClient client;
  client.setRequestWriter(RequestWriter::Json);
  client.setResponseReader(ResponseReader::Json);
  client.setTimeoutMs(10000);
  // Holds this object until its delegate was told.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  client.get(QUrl(commonUrl("/v1/action/signin", urlParamDic())), QJsonObject(),
             [this, keep](const SessionResult& r) {
               // toObject gives an empty object for JSON of another type, which is why the tests
               // below also ask isObject.
               const QJsonObject answer = r.json.toObject();
               const auto code = HMHttpAnswer::code(answer);
               const bool ok = r.ok() && r.json.isObject() && code && *code == 0;
               // A refusal that the page can show differently from an error: it needs a successful
               // transfer and a JSON object, just as success does.
               const bool signedAlready =
                   r.ok() && r.json.isObject() && code && *code == kAlreadySignedIn;
               using namespace HMAnswerFields;
               // The numbers are read on success only. {"code": 0, "credit": 5, "accum_days": 12,
               // "cont_days": 3} reports (0, 5, 12, 3), while {"code": 20001, "credit": 5} reports
               // (2, 0, 0, 0).
               const qint64 credit = ok ? integerOr0(answer, "credit") : 0;
               const qint64 accum = ok ? integerOr0(answer, "accum_days") : 0;
               const qint64 cont = ok ? integerOr0(answer, "cont_days") : 0;
               delegate_.callOnItsThread([=](HMHttpServiceIntegralDelegate& d) {
                 d.resultOfRequestSignUp_newIntegral_totalDays_countDays(ok              ? 0
                                                                         : signedAlready ? 2
                                                                                         : 1,
                                                                         credit, accum, cont);
               });
             });
}

void HMHttpServiceIntegral::requestSignUpDetailInfo() {
  send(QString(), "GET", commonUrl("/v1/action/signinstatus", urlParamDic()), kSignUpDetail);
}

// One call of urlParamDic feeds all four entries. The address comes from signedUrl, so the query
// order is not set here as it is in commonUrl.
void HMHttpServiceIntegral::requestTop10SigninRanks() {
  const QJsonObject common = urlParamDic();
  const QJsonObject table{{"appkey", common.value("appkey")},
                          {"time", common.value("time")},
                          {"ak", common.value("ak")},
                          {"uid", common.value("uid")}};
  send(QString(), "GET", signedUrl(pointsAddress("/v1/signin-rank/accum"), table, pointsSuffix()),
       kRank);
}

// Carries no token or user id, so commonUrl does not fit and the query is put together here. Table
// and list must name the same keys.
void HMHttpServiceIntegral::requestLuckDraw() {
  const QJsonObject table{{"appkey", appKey()},
                          {"vc", HMIRSharedFunction::getCurrentVersion()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, pointsSuffix());
  const QString url = pointsAddress("/v1/luckdraw/installapp") + '?' +
                      queryInOrder({{"appkey", httpServiceIntegralTextOf(table, "appkey")},
                                    {"vc", httpServiceIntegralTextOf(table, "vc")},
                                    {"time", httpServiceIntegralTextOf(table, "time")},
                                    {"sign", sign}});
  send(QString(), "GET", url, kLuckDraw);
}

// The signature covers the app key and the time in the query; the device record goes in the body,
// padded to a multiple of 16.
void HMHttpServiceIntegral::requestLuckDrawIsShow() {
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, pointsSuffix());
  const QString url = pointsAddress("/v1/luckdraw/isshow") + '?' +
                      queryInOrder({{"appkey", httpServiceIntegralTextOf(table, "appkey")},
                                    {"time", httpServiceIntegralTextOf(table, "time")},
                                    {"sign", sign}});
  send(paddedToSixteen(httpBodyJSONWithParameters(deviceRecord())), "POST", url, kLuckDrawIsShow);
}

// Uses the same path as requestLuckDraw but adds "vuid", in the signed table and in the query.
// Each call takes the time anew and signs again.
QString HMHttpServiceIntegral::getLotteryUrl() const {
  const QJsonObject table{{"appkey", appKey()},
                          {"vc", HMIRSharedFunction::getCurrentVersion()},
                          {"vuid", HMIRSharedFunction::getUUIDString()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  const QString sign = signValueByEncodingKeyValueDic_withSuffix(table, pointsSuffix());
  return pointsAddress("/v1/luckdraw/installapp") + '?' +
         queryInOrder({{"appkey", httpServiceIntegralTextOf(table, "appkey")},
                       {"vc", httpServiceIntegralTextOf(table, "vc")},
                       {"vuid", httpServiceIntegralTextOf(table, "vuid")},
                       {"time", httpServiceIntegralTextOf(table, "time")},
                       {"sign", sign}});
}

// The two-argument form of arg fills both places in one pass, so a percent sign in the system name
// is not taken for a placeholder. A name "iOS" with version "17.0" gives "iOS - 17.0".
QJsonObject HMHttpServiceIntegral::deviceRecord() {
  const auto& device = platform::core::DeviceInfo::shared();
  return QJsonObject{{"vuid", HMIRSharedFunction::getUUIDString()},
                     {"os", QString("%1 - %2").arg(device.systemName(), device.systemVersion())},
                     {"model", HMIRSharedFunction::getMachine()},
                     {"channel", "App Store"},
                     {"version_name", HMIRSharedFunction::getCurrentVersion()},
                     {"version_code", HMIRSharedFunction::kLayoutVersionCode}};
}

// A length of 35 leaves a rest of 3 and gets 13 spaces, making 48. A length of 32 and an empty
// text come back unchanged; without the test for 0 they would gain 16 needless spaces.
QString HMHttpServiceIntegral::paddedToSixteen(const QString& text) {
  const qsizetype rest = text.size() % 16;
  return rest == 0 ? text : text + QString(16 - rest, u' ');
}

// The order of the checks matters: unreadable answers go first, then the taken-over account, then
// any other refusal, and only a full success gets to the callbacks below.
void HMHttpServiceIntegral::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  if (!answer) {
    // Not JSON: a failure like any other refusal, so no caller waits for an answer.
    reportFailure(requestName);
    return;
  }
  // An answer without a usable "code" counts as -1 and so fails, even with status 200: {"credit":
  // 5} alone is no success.
  const qint64 code = HMHttpAnswer::code(*answer).value_or(-1);
  // Tested before the status, so the account message gets through whatever HTTP status came with
  // it. The request's own callback is not called in this case.
  if (code == kAccountTakenOver) {
    delegate_.callOnItsThread(
        [](HMHttpServiceIntegralDelegate& d) { d.appDidLoginedOnOtherDevices(); });
    return;
  }
  if (statusCode != 200 || code != 0) {
    reportFailure(requestName);
    return;
  }
  using namespace HMAnswerFields;
  const std::optional<QJsonArray> data = array(*answer, "data");
  // Copies the name, the answer and the data, because the callback may run on another thread after
  // this method has returned.
  delegate_.callOnItsThread([=](HMHttpServiceIntegralDelegate& d) {
    if (requestName == kReport) {
      // The credit stays optional here, so the delegate can tell a missing credit from 0. The
      // points total below reads a missing credit as 0.
      d.resultOfReportUserBehavior_newIntegral_resultArray(0, integer(*answer, "credit"), data);
    } else if (requestName == kIntegral) {
      d.resultOfRequestIntegral_resultValue(0, integerOr0(*answer, "credit"));
    } else if (requestName == kHttpServiceIntegralDetail) {
      d.resultOfRequestIntegralDetailInfo_resultArray(0, data);
    } else if (requestName == kSignUpDetail) {
      d.resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(
          0, boolean(*answer, "sign_today"), integerOr0(*answer, "accum_days"),
          integerOr0(*answer, "cont_days"));
    } else if (requestName == kRank) {
      // The ranking and both lucky-draw results receive the whole answer object, "code" included,
      // not just its "data".
      d.resultOfRequestSignUpRank_resultDic(0, answer);
    } else if (requestName == kLuckDraw) {
      d.resultOfRequestLuckDraw_data(0, answer);
    } else if (requestName == kLuckDrawIsShow) {
      d.resultOfRequestLuckDrawisShow_data(0, answer);
    }
  });
}

// Mirrors the success branches above, so that each named request has a failure result too. Flag 1
// comes with zeros, false or no value, which the delegate should not take for real totals.
void HMHttpServiceIntegral::reportFailure(const QString& requestName) {
  delegate_.callOnItsThread([requestName](HMHttpServiceIntegralDelegate& d) {
    if (requestName == kReport) {
      d.resultOfReportUserBehavior_newIntegral_resultArray(1, std::nullopt, std::nullopt);
    } else if (requestName == kIntegral) {
      d.resultOfRequestIntegral_resultValue(1, 0);
    } else if (requestName == kHttpServiceIntegralDetail) {
      d.resultOfRequestIntegralDetailInfo_resultArray(1, std::nullopt);
    } else if (requestName == kSignUpDetail) {
      d.resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(1, false, 0, 0);
    } else if (requestName == kRank) {
      d.resultOfRequestSignUpRank_resultDic(1, std::nullopt);
    } else if (requestName == kLuckDraw) {
      d.resultOfRequestLuckDraw_data(1, std::nullopt);
    } else if (requestName == kLuckDrawIsShow) {
      d.resultOfRequestLuckDrawisShow_data(1, std::nullopt);
    }
  });
}

// Left empty because without the request's name there is no way to choose a callback; the variant
// below does the reporting.
void HMHttpServiceIntegral::responseError(const platform::net::HttpError&) {}

void HMHttpServiceIntegral::responseError_requestName(const platform::net::HttpError&,
                                                      const QString& requestName) {
  // A transport failure or the 10 s time-out: reported as a failure of that request.
  reportFailure(requestName);
}
