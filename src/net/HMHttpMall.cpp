/*
 * Fetches one page of goods and reports it together with the paging details found in the answer.
 * Nothing remembers what was asked for: page index and goods type in the result come from the
 * server's reply, so a listener has to match a page to its category by those values. Failures of
 * all kinds go through fail, which fills the remaining arguments with fixed placeholders.
 */
#include "HMHttpMall.h"

#include <QJsonArray>

#include "HMAnswerFields.h"
#include "HMHttpServiceIntegral.h"
#include "HMIRSharedFunction.h"
#include "platform/core/AppContext.h"

namespace {
const QString kMall = "Mall";
}  // namespace

HMHttpMall& HMHttpMall::sharedInstance() {
  return *platform::core::AppContext::current().service<HMSharedRequest<HMHttpMall>>().object;
}

void HMHttpMall::requestMallDataWithGoodsType_pageIndex_pageSize(quint64 goodsType,
                                                                 quint64 pageIndex,
                                                                 quint64 pageSize) {
  const QJsonObject common = HMHttpServiceIntegral::urlParamDic();
  // The table stores signed 64-bit numbers, hence the casts. A value above that range turns
  // negative; kNoGoodsType, for example, would become -1.
  const QJsonObject table{{"appkey", common.value("appkey")},
                          {"time", common.value("time")},
                          {"uid", common.value("uid")},
                          {"ak", common.value("ak")},
                          {"vuid", HMIRSharedFunction::getUUIDString()},
                          {"page_index", qint64(pageIndex)},
                          {"page_size", qint64(pageSize)},
                          {"goods_type", qint64(goodsType)}};
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET",
      signedUrl(serverAddress("mall") + "/mall/v1/goods/list", table, key("mallSuffix")), kMall);
}

void HMHttpMall::fail(const QJsonValue& message) {
  // The message is captured by value because the call may run on another thread after this method
  // has returned.
  delegate_.callOnItsThread([message](HMHttpMallDelegate& d) {
    d.resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(1, message, false, 0,
                                                                 kNoGoodsType);
  });
}

void HMHttpMall::analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                                     const QString& responseString,
                                                                     const QString& requestName) {
  if (requestName != kMall) return;
  // Any status other than 200 is handled like an unreadable body, so a msg in such an answer is
  // not reported.
  const std::optional<QJsonObject> answer =
      statusCode == 200 ? HMHttpAnswer::parse(responseString) : std::nullopt;
  if (!answer) {
    fail(QJsonValue());
    return;
  }
  const std::optional<qint64> code = HMHttpAnswer::code(*answer);
  if (!code || *code != 0) {
    fail(answer->value("msg"));
    return;
  }
  using namespace HMAnswerFields;
  const QJsonArray data = array(*answer, "data").value_or(QJsonArray());
  const std::optional<qint64> type = integer(*answer, "goods_type");
  // An absent type must not become 0, which could not be told from a 0 sent by the server.
  const quint64 goodsType = type ? quint64(*type) : kNoGoodsType;
  // The clamp comes before the cast: a page_index of -1 becomes 0, where the cast alone would give
  // 18446744073709551615.
  const quint64 pageIndex = quint64(std::max<qint64>(0, integerOr0(*answer, "page_index")));
  const bool hasMore = boolean(*answer, "has_more");
  delegate_.callOnItsThread([=](HMHttpMallDelegate& d) {
    d.resultOfRequestMall_resultInfo_hasMore_pageIndex_goodsType(0, data, hasMore, pageIndex,
                                                                 goodsType);
  });
}

void HMHttpMall::responseError(const platform::net::HttpError&) { fail(QJsonValue()); }
