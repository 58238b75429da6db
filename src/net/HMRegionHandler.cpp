/*
 * Asks the region server which code belongs to a coordinate and reduces the JSON answer to its
 * "data" value, using a fresh client per request.
 */
#include "HMRegionHandler.h"

#include "HMHttpService.h"

platform::net::SessionClient HMRegionHandler::manager() {
  platform::net::SessionClient client;
  client.setRequestWriter(platform::net::RequestWriter::Json);
  client.setResponseReader(platform::net::ResponseReader::Json);
  return client;
}

void HMRegionHandler::hm_reverseRegionCodeWithLocation_block(double latitude, double longitude,
                                                             ReverseBlock block) {
  const QJsonObject params{
      {"appkey", HMHttpService::appKey()}, {"lat", latitude}, {"lng", longitude}};
  manager().get(QUrl(HMHttpService::serverAddress("regionLocation") + "/v1/location"), params,
                [block](const platform::net::SessionResult& r) {
                  if (!block) return;
                  if (!r.ok()) {
                    block(false, HMHttpAnswer::errorDic(*r.error));
                    return;
                  }
                  // True means that the client accepted the answer, not that a region was found:
                  // an answer with a non-zero "code" arrives here as true with null, so callers
                  // must test the value too.
                  block(true, regionCodeResultWithDic(r.json.toObject()));
                });
}

QJsonValue HMRegionHandler::regionCodeResultWithDic(const QJsonObject& dic) {
  const auto code = HMHttpAnswer::code(dic);
  if (!code || *code != 0 || !dic.contains("data")) return QJsonValue();
  return dic.value("data");
}
