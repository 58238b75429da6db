#pragma once
// The TV-assistant home's entries: fetched from the ad-operation service
// ("servers.adOperation", path "/filmvideo/program/list"), the last good list kept in
// Documents/roq_category/roq_category.json, and a default list shipped with the app
// (resource "bundle/tvroq_home.json"). Class-level operations only; main thread.
//
// The request carries "appkey", "time", "uid", "ak" and "vuid" signed with the points
// host suffix ("keys.pointsSuffix"), and the same five once more, unsigned, after the
// signed query: the service reads them there. The query holds the user's id and access
// token, so the address is never logged.

#include <QJsonValue>
#include <QList>
#include <QString>
#include <functional>
#include <optional>

#include "HMRoqHomeCategoryModel.h"
#include "platform/net/HttpClient.h"
#include "platform/net/SessionClient.h"

class HMRoqHomeHandler {
 public:
  HMRoqHomeHandler() = delete;
  using Completion =
      std::function<void(bool success, const std::optional<platform::net::HttpError>& error)>;

  // A new client: JSON reader, 10 s time-out.
  static platform::net::SessionClient manager();
  // Fetches the list; a JSON object with "code" 0 and an array "data" is cached and
  // reported as success; anything else fails (with the error for a transport failure)
  // and keeps the cache. The completion runs on the main thread.
  static void roqRequestListdataWithBlock(Completion completion);
  // The cached records, else (no cache, unreadable, or no record in it) the default's.
  static QList<HMRoqHomeCategoryModel> getCategoryDatas();
  static QList<HMRoqHomeCategoryModel> getLocalDatas();
  // The default resource's text; none when it is missing.
  static std::optional<QString> roqDataWithLocalFile();
  static bool storeRoqDataToFile(const QJsonValue& data);
  // The records of a JSON array text, in order; elements that make no record are left
  // out; a text that is not an array makes none.
  static QList<HMRoqHomeCategoryModel> recordsFromText(const QString& text);

  static constexpr const char* kCacheFolder = "roq_category";
  static constexpr const char* kCacheFile = "roq_category.json";
  static constexpr const char* kPath = "/filmvideo/program/list";
};
