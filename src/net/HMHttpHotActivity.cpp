/*
 * Asks for the current activities and passes the outcome to a delegate. The signed GET goes out
 * under a fixed name; its answer or transport failure comes back on the request's queue, and both
 * hooks end in report, which moves the delegate call to the main thread.
 */
#include "HMHttpHotActivity.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kHotActivity = "HotActivity";
}  // namespace

HMHttpHotActivity::HMHttpHotActivity() : delegate_(std::make_shared<Delegate>()) {}

HMHttpHotActivity& HMHttpHotActivity::sharedInstance() {
  return *platform::core::AppContext::current()
              .service<HMSharedRequest<HMHttpHotActivity>>()
              .object;
}

void HMHttpHotActivity::requestHotActivityData() {
  HMUserData& user = HMUserData::sharedInstance();
  const QJsonObject table{{"appkey", appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()},
                          {"vuid", HMIRSharedFunction::getUUIDString()}};
  const QString url =
      signedUrl(serverAddress("adOperation") + "/hotactivity/get", table, key("pointsSuffix"));
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "GET", url,
                                                                            kHotActivity);
}

void HMHttpHotActivity::report(qint64 flag, const QJsonValue& info) {
  // Copying the shared holder lets the queued block outlive this object. The holder is read when
  // the block runs, so a delegate replaced in the meantime gets the result.
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, flag, info] {
    delegate->with(
        [&](HMHttpHotActivityDelegate& d) { d.resultOfRequestHotActivity_resultInfo(flag, info); });
  });
}

void HMHttpHotActivity::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kHotActivity) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // With a status other than 200 the body's msg is not passed on, even if the body parses.
  if (statusCode != 200 || !answer) {
    report(1, QJsonValue());
    return;
  }
  // An absent or inexact code becomes -1 and takes the refusal branch. If msg is missing there,
  // the delegate gets an undefined value, not the null reported above.
  const qint64 code = HMHttpAnswer::code(*answer).value_or(-1);
  if (code == 0) {
    report(0, answer->value("data"));
  } else {
    report(1, answer->value("msg"));
  }
}

void HMHttpHotActivity::responseError_requestName(const platform::net::HttpError&,
                                                  const QString& requestName) {
  if (requestName == kHotActivity) report(1, QJsonValue());
}
