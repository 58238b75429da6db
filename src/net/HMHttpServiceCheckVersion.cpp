/*
 * Asks the store's lookup service about one app id and passes the first result to the delegate on
 * the main thread. A status other than 200 or text that does not parse ends without a callback, so
 * nothing should wait for one.
 */
#include "HMHttpServiceCheckVersion.h"

#include <QJsonArray>

#include "HMIRSharedFunction.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kCheckVersion = "CHECK_VERSION";
}

void HMHttpServiceCheckVersion::requestAppInfoWithAppID(const QString& appID) {
  const QString path =
      HMIRSharedFunction::getCurrentLanguage() == "zh-Hans" ? "/cn/lookup" : "/lookup";
  const QString url = serverAddress("storeLookup") + path + '?' + queryInOrder({{"id", appID}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(), "POST", url,
                                                                            kCheckVersion);
}

void HMHttpServiceCheckVersion::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kCheckVersion || statusCode != 200) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  if (!answer) return;
  // A missing or non-array "results" becomes an empty array, and at(0) on that gives an undefined
  // value, not an object. So {"results":[]} still calls the delegate, with none.
  const QJsonValue first = answer->value("results").toArray().at(0);
  std::optional<QJsonObject> result;
  if (first.isObject()) result = first.toObject();
  // Keeps a shared owner alive until the queued task has run.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, result] {
    delegate_.with([&](HMHttpServiceCheckVersionDelegate& d) { d.resultOfCheckVersion(result); });
  });
}
