#pragma once
// The client of the content service behind the online video catalogue: a category's
// filter conditions, a page of videos under chosen filters, a video's details, the web
// sites the catalogue browser refuses, the browser's ad-removal script, and (on the
// aggregation host) the parsing of a video page's address into a pushable resource.
//
// Every operation sends one GET and calls its completion at most once, on the main
// thread; a null completion is allowed. An answer counts only with a status of 200–299,
// a content type of "application/json", "text/json" or "text/javascript", and a body
// that is JSON; anything else fails with the HTTP client's error. Every value put into a
// query is percent-encoded (encodeString), the page address of the play-address request
// and the update time of the script request included, so that no value can add
// parameters of its own. Hosts: the settings "servers.catalogue" and
// "servers.aggregation"; the aggregation host's client id: "keys.contentServiceId".
// Callable from any thread; no state.

#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <functional>
#include <optional>

#include "ZEVMediaModel.h"
#include "ZEVMediaSubCategoryModel.h"
#include "platform/net/SessionClient.h"

class HMRoqMediaHandler {
 public:
  HMRoqMediaHandler() = delete;

  using SubCategoryList = QList<ZEVMediaSubCategoryModel>;
  using MediaList = QList<ZEVMediaModel>;
  using Error = std::optional<platform::net::HttpError>;
  // success; on success the list, none when the reply's "result" is not 1; on failure
  // the error.
  using SubCategoryCompletion = std::function<void(
      bool success, const std::optional<SubCategoryList>& list, const Error& error)>;
  using MediaListCompletion =
      std::function<void(bool success, const std::optional<MediaList>& list, const Error& error)>;
  // success; on success the parsed reply as it came; on failure the error.
  using ReplyCompletion =
      std::function<void(bool success, const QJsonValue& reply, const Error& error)>;
  // Chosen filters: sub-category type → filter name ("全部" for all values).
  using FilterDict = QMap<QString, QString>;
  using ParamList = QList<QPair<QString, QString>>;

  // Sends nothing and never calls the completion: the home's categories come from
  // elsewhere.
  static void hm_roqGetMediaCategoryListWithCompletionHandler(const ReplyCompletion& completion);
  // GET "/c/getFilterConditionsList?categoryId=…". An empty category id sends nothing
  // and fails at once.
  static void hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
      const QString& categoryId, SubCategoryCompletion completion);
  // GET "/c/getVideoListByFilterId?<filters>&categoryName=…&pageNum=…&pageSize=…"; a filter
  // whose value is "全部" goes with an empty value, and a filter named like one of the
  // last three is left out.
  static void hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
      const QString& categoryName, const FilterDict& filters, const QString& pageNumber,
      const QString& pageSize, MediaListCompletion completion);
  // GET "/v/getVideoDetail?videoId=…"; a success hands over the reply.
  static void hm_roqGetMediaDetailWithId_completion(const QString& videoId,
                                                    ReplyCompletion completion);
  // GET "/Framework/tvos/index.php?_r=aggregation/Api/GetParseUrl&_s=<client id>&htmlUrl=…"
  // on the aggregation host.
  static void hm_roqRequestPlayUrl_completion(const QString& pageAddress,
                                              ReplyCompletion completion);
  // GET "/v/getFilterUrlRecord".
  static void hm_roqRequestWebSiteBlackListWithcompletionHandler(ReplyCompletion completion);
  // GET "/tvrq/getDelAdvJS?lastUpdateTime=…" (empty without an update time).
  static void hm_roqRequestWebJSCodeWithUpdateTime_completionHandler(const QString& updateTime,
                                                                     ReplyCompletion completion);

  // A new client for one request: JSON reader, the three JSON content types.
  static platform::net::SessionClient manager();
  // The records of a list reply: none when "result" does not read as 1; else one record
  // per object of "data", in order (no "data", or one that is not an array: empty).
  static std::optional<SubCategoryList> subCategoryFiltersWithDic(const QJsonValue& reply);
  static std::optional<MediaList> mediaListWithDic(const QJsonValue& reply);
  // Every character but the ASCII letters, digits, "-", "." and "_" as %XX of its UTF-8
  // bytes (upper-case hex); a space is "%20".
  static QString encodeString(const QString& text);
  // `base` + "?" + "key=value" pairs joined by "&", each key and value encoded with
  // encodeString; `base` alone for no pairs.
  static QString encodeUrl_withParamDic(const QString& base, const ParamList& params);
};
