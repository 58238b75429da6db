/*
 * Fetches the accessory offers and gives the delegate one flag with an optional object, from the
 * analysis method when there is a status and from responseError when the transport failed.
 */
#include "HMHttpServiceBuyAccessory.h"

namespace {
const QString kBuyAccessory = "BuyAccessory";
}  // namespace

void HMHttpServiceBuyAccessory::requestBuyAccessory(const QJsonValue&) {
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", serverAddress("productWeb") + "/appconf/purchase/irmall.js", kBuyAccessory);
}

void HMHttpServiceBuyAccessory::report(int flag, const std::optional<QJsonObject>& dic) {
  delegate_.with(
      [&](HMHttpServiceBuyAccessoryDelegate& d) { d.resultOfMoments_parameters(flag, dic); });
}

void HMHttpServiceBuyAccessory::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  if (requestName != kBuyAccessory) return;
  // The status is tested before the text is parsed, so a 404 with a valid JSON body still gives
  // flag 2 and no object.
  if (statusCode != 200) {
    report(2, std::nullopt);
    return;
  }
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  report(answer ? 0 : 1, answer);
}

void HMHttpServiceBuyAccessory::responseError(const platform::net::HttpError& error) {
  report(2, HMHttpAnswer::errorDic(error));
}
