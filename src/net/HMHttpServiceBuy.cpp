/*
 * Fetches the purchase configuration and hands the purchase page's address to the delegate on the
 * main thread. The status code is not looked at: what counts is whether the text parses and holds
 * an address.
 */
#include "HMHttpServiceBuy.h"

#include "HMAnswerFields.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

namespace {
const QString kCelebrity = "Celebrity";
}  // namespace

HMHttpServiceBuy& HMHttpServiceBuy::sharedInstance() {
  return *platform::core::AppContext::current().service<HMSharedRequest<HMHttpServiceBuy>>().object;
}

void HMHttpServiceBuy::requestBuy() {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", serverAddress("productWeb") + "/appconf/purchase/apple.js", kCelebrity);
}

void HMHttpServiceBuy::analysisWithResponseCode_ResponseString_requestName(
    qint64, const QString& responseString, const QString& requestName) {
  if (requestName != kCelebrity) return;
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // A missing "default", or one that is not an object, becomes an empty object, so {"default":3}
  // ends in a lookup that finds no "url".
  const QString url =
      answer ? HMAnswerFields::text(answer->value("default").toObject(), "url") : QString();
  // Holds a shared owner until the main-thread task has used delegate_.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, url] {
    delegate_.with([&](HMHttpServiceBuyDelegate& d) { d.resultOfWebRequestBuy(url); });
  });
}
