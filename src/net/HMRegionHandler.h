#pragma once
// Turns a map coordinate into a region code through the region server's location
// service ("servers.regionLocation", HTTPS in the shipped settings). Class-level
// operations only; completions run on the main thread.

#include <QJsonObject>
#include <QJsonValue>
#include <functional>

#include "platform/net/SessionClient.h"

class HMRegionHandler {
 public:
  // (true, the answer's "data" when "code" is 0, else null) on an answer the client
  // accepts; (false, {"error": description}) on a failure of the client.
  using ReverseBlock = std::function<void(bool ok, const QJsonValue& result)>;

  // A new client with a JSON request writer and a JSON answer reader.
  static platform::net::SessionClient manager();
  // GET /v1/location with "appkey", "lat", "lng"; unsigned. Without a block nothing is
  // reported.
  static void hm_reverseRegionCodeWithLocation_block(double latitude, double longitude,
                                                     ReverseBlock block);
  // The answer's "data" when "code" reads as 0 and "data" is present; else null.
  static QJsonValue regionCodeResultWithDic(const QJsonObject& dic);
};
