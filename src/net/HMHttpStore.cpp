/*
 * Asks the shop server about stores and nearby messages and sorts the answers by request name. The
 * request methods differ only in path, pairs and name; one sender signs the pairs and issues the
 * GET. The analysis step judges status and code together, then calls the delegate directly for the
 * two nearby-message requests and queues the other results on the main thread. Network failures
 * take the queued way too.
 */
#include "HMHttpStore.h"

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"

namespace {
// Five of these texts also reach the delegate as "type", so changing one changes what listeners
// must compare with.
const QString kHttpStoreDetail = "REQUEST_NAME_DETAIL";
const QString kHttpStoreAttention = "REQUEST_NAME_ATTENTION";
const QString kHttpStoreIsAttention = "REQUEST_NAME_IS_ATTENTION";
const QString kHttpStoreAttentionList = "REQUEST_NAME_ALREAD_ATTENTION";
const QString kHttpStoreNearby = "REQUEST_NAME_NEARBY";
const QString kNearbyMessage = "REQUEST_NAME_NEARBY_MESSAGE";
const QString kNearbyMessageList = "REQUEST_NAME_NEARBY_MESSAGE_LIST";

// Turns a null text into an empty one, so the pair keeps a string value in the signed table and
// the query.
QString httpStoreOrEmpty(const QString& v) { return v.isNull() ? QString("") : v; }
QString uid() { return httpStoreOrEmpty(HMUserData::sharedInstance().sh_UserID()); }
QString ak() { return httpStoreOrEmpty(HMUserData::sharedInstance().sh_AccessToken()); }
qint64 now() { return HMIRSharedFunction::getCurrentTimeSince1970(); }
}  // namespace

void HMHttpStore::sendSigned(const QString& path, const QList<QPair<QString, QJsonValue>>& items,
                             const QString& requestName) {
  // The same pairs are kept twice: the table holds the JSON values for the signature, the list
  // holds their text in the caller's order. Keys must be unique, because a repeated key would
  // replace its value in the table but appear twice in the query.
  QJsonObject table;
  QList<QPair<QString, QString>> query;
  for (const auto& [k, v] : items) {
    table.insert(k, v);
    query.append({k, HMHttpAnswer::text(v)});
  }
  // The signature is computed before it joins the query, so it does not cover itself.
  query.append({"sign", signValueByEncodingKeyValueDic_withSuffix(table, key("shopPushSuffix"))});
  httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", serverAddress("shop") + path + '?' + queryInOrder(query), requestName);
}

void HMHttpStore::requestStoreDetailWithShopCode(const QString& shopCode) {
  sendSigned("/v1/shopinfo/detail",
             {{"appkey", appKey()}, {"shop_code", httpStoreOrEmpty(shopCode)}, {"time", now()}},
             kHttpStoreDetail);
}

void HMHttpStore::requestStoreAttentionWithShopCode_follow(const QString& shopCode, bool follow) {
  sendSigned("/v1/shop-follow/follow",
             {{"appkey", appKey()},
              {"uid", uid()},
              {"ak", ak()},
              {"shop_code", httpStoreOrEmpty(shopCode)},
              {"action", follow ? "follow" : "cancel"},
              {"time", now()}},
             kHttpStoreAttention);
}

void HMHttpStore::searchIsAlreadAttentionStoreWithShopCode(const QString& shopCode) {
  sendSigned("/v1/shop-follow/isfollow",
             {{"appkey", appKey()},
              {"uid", uid()},
              {"ak", ak()},
              {"shop_code", httpStoreOrEmpty(shopCode)},
              {"time", now()}},
             kHttpStoreIsAttention);
}

void HMHttpStore::requestStoreListAttention() {
  sendSigned("/v1/shop-follow/list",
             {{"appkey", appKey()}, {"uid", uid()}, {"ak", ak()}, {"time", now()}},
             kHttpStoreAttentionList);
}

void HMHttpStore::requestStoreNearbyWithLocation_pageIndex(double latitude, double longitude,
                                                           qint64 pageIndex) {
  // The query names lng before lat, the reverse of the parameters, so both doubles must stay with
  // their own key.
  sendSigned("/v1/nearby/shop-list",
             {{"appkey", appKey()},
              {"uid", uid()},
              {"ak", ak()},
              {"lng", longitude},
              {"lat", latitude},
              {"page_index", pageIndex},
              {"page_size", kNearbyPageSize},
              {"time", now()}},
             kHttpStoreNearby);
}

void HMHttpStore::requestStoreNearbyMessageWithLocation_areaCode_lastRequestTime(
    double latitude, double longitude, const QString& areaCode, qint64 lastRequestTime) {
  // The caller's last request time goes out unchanged as "oldtime", beside the current "time".
  sendSigned("/v1/nearby/is_new_message",
             {{"appkey", appKey()},
              {"uid", uid()},
              {"ak", ak()},
              {"lng", longitude},
              {"lat", latitude},
              {"areacode", httpStoreOrEmpty(areaCode)},
              {"oldtime", lastRequestTime},
              {"time", now()}},
             kNearbyMessage);
}

void HMHttpStore::requestStoreNearbyMessageListWithLocation_pageIndex_pageSize(double latitude,
                                                                               double longitude,
                                                                               qint64 pageIndex,
                                                                               qint64 pageSize) {
  sendSigned("/v1/nearby/shopmessage-list",
             {{"appkey", appKey()},
              {"uid", uid()},
              {"ak", ak()},
              {"lng", longitude},
              {"lat", latitude},
              {"page_index", pageIndex},
              {"page_size", pageSize},
              {"time", now()}},
             kNearbyMessageList);
}

void HMHttpStore::resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {
  if (!delegate_.isSet()) return;
  // The task uses this object's delegate, so it holds a strong reference until it has run. That
  // needs a service owned by a shared_ptr; otherwise the lock gives null and the owner must keep
  // the service alive.
  std::shared_ptr<HMHttpService> keep = weak_from_this().lock();
  platform::core::dispatchMain([this, keep, flag, dic] {
    delegate_.with([&](HMHttpStoreDelegate& d) { d.resultOfRequest_parameters(flag, dic); });
  });
}

void HMHttpStore::analysisWithResponseCode_ResponseString_requestName(qint64 statusCode,
                                                                      const QString& responseString,
                                                                      const QString& requestName) {
  const std::optional<QJsonObject> answer = HMHttpAnswer::parse(responseString);
  const std::optional<qint64> code = answer ? HMHttpAnswer::code(*answer) : std::nullopt;
  // A missing code is a refusal: status 200 with code 0 succeeds, while status 200 with code 5,
  // without a code or with a body that is not JSON does not.
  const bool ok = statusCode == 200 && code && *code == 0;
  if (requestName == kNearbyMessage || requestName == kNearbyMessageList) {
    const std::optional<QJsonObject> dic = ok ? answer : std::nullopt;
    delegate_.with([&](HMHttpStoreDelegate& d) {
      if (requestName == kNearbyMessage) {
        d.resultOfRequestNearbyMessage_resultDic(ok ? 0 : 1, dic);
      } else {
        d.resultOfRequestNearbyMessageList_resultDic(ok ? 0 : 1, dic);
      }
    });
    return;
  }
  if (ok) {
    // Success implies a parsed answer, so the dereference holds. The request name goes along
    // because five requests share this callback.
    resultOfRequest_parameters(0, QJsonObject{{"type", requestName}, {"data", *answer}});
  } else {
    resultOfRequest_parameters(1, std::nullopt);
  }
}

void HMHttpStore::responseError(const platform::net::HttpError& error) {
  // The failed request is not looked at, so the dictionary carries no "type" to tell which one it
  // was.
  resultOfRequest_parameters(2, HMHttpAnswer::errorDic(error));
}
