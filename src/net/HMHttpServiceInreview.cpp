/*
 * Asks the upgrade server for its review answer and hands the "code" value to the delegate on the
 * main queue, unconverted, so the delegate has to cope with whatever JSON type it has.
 */
#include "HMHttpServiceInreview.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kInreview = "Inreview";
}

HMHttpServiceInreview& HMHttpServiceInreview::sharedInstance() {
  return *platform::core::AppContext::current()
              .service<HMSharedRequest<HMHttpServiceInreview>>()
              .object;
}

void HMHttpServiceInreview::requestReviewStatus() {
  const QString url =
      serverAddress("irUpgrade") + "/inreview?" +
      queryInOrder({{"appkey", appKey()},
                    {"vc", "28"},
                    {"rd", QString::number(platform::core::Random::shared().uniform(100))}});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(QString(""), "GET", url,
                                                                            kInreview);
}

void HMHttpServiceInreview::analysisWithResponseCode_ResponseString_requestName(
    qint64, const QString& responseString, const QString& requestName) {
  if (requestName != kInreview) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // Starting from null covers an unreadable answer and one without "code" alike; {"code": 1}
  // passes on 1.
  QJsonValue code(QJsonValue::Null);
  if (answer && answer->contains("code")) code = answer->value("code");
  // The block uses `this` for delegate_, so it carries a shared reference that keeps a
  // shared-owned object alive until it has run.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, code] {
    delegate_.with([&](HMHttpServiceInreviewDelegate& d) { d.resultOfWebRequestInReview(code); });
  });
}
