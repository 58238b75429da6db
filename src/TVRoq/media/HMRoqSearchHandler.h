#pragma once
// The two requests of the video search: the hot search words (GET "//s/getHotSearchList"
// on the catalogue host) and the title suggestions for a typed text (GET
// "//Framework/tvos/index.php?_r=aggregation/search/getFirstchars&firstchars=…&len=10&start=0"
// on the aggregation host, every value encoded). Completions run once, on the main
// thread. No state.

#include <QJsonValue>
#include <QStringList>
#include <functional>
#include <optional>

#include "HMRoqMediaHandler.h"

class HMRoqSearchHandler {
 public:
  HMRoqSearchHandler() = delete;
  // success; on success the list (none when the answer has none); on failure the error.
  using ListCompletion = std::function<void(bool success, const std::optional<QStringList>& list,
                                            const HMRoqMediaHandler::Error& error)>;

  static platform::net::SessionClient manager() { return HMRoqMediaHandler::manager(); }
  static void hm_roqGetHotSearchListWithCompletionHandler(ListCompletion completion);
  static void hm_roqGetKeyWordSearchRecomend_withCompletionHandler(const QString& text,
                                                                   ListCompletion completion);
  // "videoName" of each object of "data" when "result" reads as 1 and "data" is a list.
  static std::optional<QStringList> hotSearchResultsWithDic(const QJsonValue& answer);
  // "title" of each object of "result" when "result" is a list.
  static std::optional<QStringList> keyWordRecomendResultsWithDic(const QJsonValue& answer);
};
