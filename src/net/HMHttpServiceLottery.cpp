/*
 * Signs both requests with the points suffix key, using parameters from HMHttpServiceIntegral, and
 * reduces each answer to a flag of 0 or 1 before the request name selects the callback. An address
 * binding reports back from three places: the early exit for a blank order id, the answer, and the
 * transport error. The lottery record has only the answer path.
 */
#include "HMHttpServiceLottery.h"

#include "HMHttpServiceIntegral.h"
#include "HMIRSharedFunction.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

namespace {
const QString kHttpServiceLotteryInfo = "REQUEST_LOTTERY_INFO";
const QString kBind = "REQUEST_LOTTERY_BIND_ADDRESS";
}  // namespace

QJsonObject HMHttpServiceLottery::dictionaryWithAddressModel_actionType(
    const HMAddressInfo& address, const QString& actionType) {
  return address.wireItem(actionType, 0);
}

void HMHttpServiceLottery::requestLotteryInfo() {
  const QJsonObject common = HMHttpServiceIntegral::urlParamDic();
  // Only these four values go into the signed table, whatever else urlParamDic holds.
  const QJsonObject table{{"appkey", common.value("appkey")},
                          {"time", common.value("time")},
                          {"ak", common.value("ak")},
                          {"uid", common.value("uid")}};
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET",
      signedUrl(serverAddress("points") + "/v1/springfestival/show", table, key("pointsSuffix")),
      kHttpServiceLotteryInfo);
}

void HMHttpServiceLottery::bindAddress_toActivityOrder(const HMAddressInfo& address,
                                                       const QString& orderId) {
  // Trimming serves the test alone: an id of spaces counts as empty, while any other id is sent
  // exactly as given.
  if (orderId.trimmed().isEmpty()) {
    platform::core::Log::warn("net", "prize address not sent: no order");
    std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
    // Posted to a serial queue so that the failure arrives like an answer would, not from inside
    // the caller's own call. keep holds the object until the block has run.
    platform::core::makeSerialQueue("request " + kBind)->async([this, keep] {
      delegate_.with([](HMHttpServiceLotteryDelegate& d) {
        d.resultOfBindAddressToActivityOrder_resultDic(1, std::nullopt);
      });
    });
    return;
  }
  const QJsonObject item = dictionaryWithAddressModel_actionType(address, "");
  const QJsonObject common = HMHttpServiceIntegral::urlParamDic();
  // The order id travels in the signed query, the address in the JSON body.
  const QJsonObject table{{"appkey", common.value("appkey")},
                          {"ak", common.value("ak")},
                          {"uid", common.value("uid")},
                          {"bizid", orderId},
                          {"time", common.value("time")}};
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      httpBodyJSONWithParameters(item), "POST",
      signedUrl(serverAddress("points") + "/v1/springfestival/fillinto", table,
                key("pointsSuffix")),
      kBind);
}

void HMHttpServiceLottery::analysisWithResponseCode_ResponseString_requestName(
    qint64 statusCode, const QString& responseString, const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  // An answer object without "code" counts as 0. One that does not read (a portal's or a
  // proxy's page) recorded nothing: a failure, never a success.
  const qint64 code = answer ? HMHttpAnswer::code(*answer).value_or(0) : 0;
  // Status 200 with {} gives 0; status 500 with {"code":0} gives 1, and so does status 200 with an
  // HTML page, since the test for an answer comes before the assumed code of 0 can count.
  const int flag = answer && statusCode == 200 && code == 0 ? 0 : 1;
  delegate_.with([&](HMHttpServiceLotteryDelegate& d) {
    if (requestName == kHttpServiceLotteryInfo) {
      d.resultOfRequestLotteryInfo_resultDic(flag, answer);
    } else if (requestName == kBind) {
      d.resultOfBindAddressToActivityOrder_resultDic(flag, answer);
    }
  });
}

void HMHttpServiceLottery::responseError_requestName(const platform::net::HttpError&,
                                                     const QString& requestName) {
  // The error's details are not passed on: the delegate gets the same flag 1 without an answer as
  // for a blank order id.
  if (requestName != kBind) return;
  delegate_.with([](HMHttpServiceLotteryDelegate& d) {
    d.resultOfBindAddressToActivityOrder_resultDic(1, std::nullopt);
  });
}
