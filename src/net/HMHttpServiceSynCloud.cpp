/*
 * Uploads the list of remotes for the logged-in user and feeds an accepted answer back into the
 * same kind of provider that supplied the list. requestSynchronize signs the query, checks the
 * login and posts the body; the analysis method sorts the answer by status and code. Every result
 * passes through resultOfSynchronize_parameters, which calls the delegate on the main queue. The
 * provider can be exchanged at any time and is guarded by a mutex, which covers the pointer but
 * not the calls made on it.
 */
#include "HMHttpServiceSynCloud.h"

#include "HMCrypto.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

namespace {

const QString kSynCloud = "SynCloud";
constexpr qint64 kLoggedInElsewhere = 403001;

// Stands in for the infrared engine's remote-list provider until it is set.
class SynCloudStandIn : public HMSynCloudProvider {
 public:
  QJsonArray synchronizeData() override { return {}; }
  void reloadWithAnswer(const QJsonObject&) override {}
};

}  // namespace

// Both pointers are filled here and never become null afterwards, so the other methods use them
// without a check.
HMHttpServiceSynCloud::HMHttpServiceSynCloud()
    : delegate_(std::make_shared<Delegate>()), provider_(std::make_shared<SynCloudStandIn>()) {}

HMHttpServiceSynCloud& HMHttpServiceSynCloud::sharedInstance() {
  return *platform::core::AppContext::current()
              .service<HMSharedRequest<HMHttpServiceSynCloud>>()
              .object;
}

void HMHttpServiceSynCloud::setRemoteListProvider(std::shared_ptr<HMSynCloudProvider> provider) {
  std::lock_guard lock(providerMutex_);
  provider_ = provider ? std::move(provider) : std::make_shared<SynCloudStandIn>();
}

std::shared_ptr<HMSynCloudProvider> HMHttpServiceSynCloud::remoteListProvider() const {
  // Returns a copy of the shared_ptr, so a caller's provider stays alive even if
  // setRemoteListProvider replaces it meanwhile. The lock is released before the caller uses it,
  // so a provider may call back into this class without a deadlock.
  std::lock_guard lock(providerMutex_);
  return provider_;
}

qint64 HMHttpServiceSynCloud::getCurrentTime() {
  return HMIRSharedFunction::getCurrentTimeSince1970();
}

QString HMHttpServiceSynCloud::getCurrentSign_service_time(const QString& appKey,
                                                           const QString& service, qint64 time) {
  // Names and values are joined without separators, followed by the suffix: key "a", service "b"
  // and time 10 give "appkeyaservicebtime10" plus the suffix. The values must equal those in the
  // query.
  return HMText::encryptMD5("appkey" + appKey + "service" + service + "time" +
                            QString::number(time) + key("cloudSyncSuffix"));
}

void HMHttpServiceSynCloud::requestSynchronize() {
  // Read once and used for both signature and query, so the two cannot differ by a second.
  const qint64 time = getCurrentTime();
  const QString service = key("remoteListService");
  const QString sign = getCurrentSign_service_time(appKey(), service, time);
  const QString url = serverAddress("cloudSync") + "/v1/sync?" +
                      queryInOrder({{"appkey", appKey()},
                                    {"service", service},
                                    {"time", QString::number(time)},
                                    {"sign", sign}});
  HMUserData& user = HMUserData::sharedInstance();
  const QString userId = user.sh_UserID();
  const QString token = user.sh_AccessToken();
  // A missing id or token ends here, before the provider is asked for its list and before anything
  // is sent.
  if (userId.isEmpty() || token.isEmpty()) {
    resultOfSynchronize_parameters(2, QJsonObject());
    return;
  }
  // synchronizeData runs on the calling thread, and its contract asks for the main thread, so
  // requestSynchronize must be called there.
  const QJsonObject body{{"user_id", userId},
                         {"access_token", token},
                         {"data", remoteListProvider()->synchronizeData()}};
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(body), "POST", url, kSynCloud);
}

void HMHttpServiceSynCloud::resultOfSynchronize_parameters(qint64 flag,
                                                           const QJsonObject& parameters) {
  // The lambda owns the delegate holder through this copy and does not touch this, so it needs no
  // hold on the service itself. The delegate is looked up only when the lambda runs.
  auto delegate = delegate_;
  platform::core::dispatchMain([delegate, flag, parameters] {
    delegate->with([&](HMHttpServiceSynCloudDelegate& d) {
      d.resultOfSynchronize_parameters(flag, parameters);
    });
  });
}

void HMHttpServiceSynCloud::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kSynCloud) return;
  // An unreadable body becomes an empty object, and an answer without a code reads as -1. Neither
  // can pass as the 0 that means accepted, so both end as flag 2.
  const QJsonObject answer = HMHttpAnswer::parse(responseString).value_or(QJsonObject());
  const qint64 code = HMHttpAnswer::code(answer).value_or(-1);
  if (statusCode == 200 && code == 0) {
    // The provider is taken now, so one set later does not get this answer. The reload is queued
    // ahead of the result; on a main queue that runs in order, the delegate finds the list already
    // reloaded.
    std::shared_ptr<HMSynCloudProvider> provider = remoteListProvider();
    platform::core::dispatchMain([provider, answer] { provider->reloadWithAnswer(answer); });
    resultOfSynchronize_parameters(0, QJsonObject());
  } else if (statusCode == 200 && code == kLoggedInElsewhere) {
    resultOfSynchronize_parameters(1, answer);
  } else {
    resultOfSynchronize_parameters(2, QJsonObject());
  }
}

void HMHttpServiceSynCloud::responseError(const platform::net::HttpError& error) {
  resultOfSynchronize_parameters(2, HMHttpAnswer::errorDic(error));
}
