/*
 * Fills a detail object from one JSON reply by copying the raw value under each key, so a number
 * stays a number and a missing key stays undefined for the reader to handle. The nested episode
 * array is the one part turned into objects of its own.
 */
#include "ZEVMediaDetailMode.h"

#include <QJsonArray>

ZEVMediaDetailMode ZEVMediaDetailMode::initWithDictionary(const QJsonObject& d) {
  ZEVMediaDetailMode m;
  m.videoId_ = d.value(QLatin1String("videoId"));
  m.videoName_ = d.value(QLatin1String("videoName"));
  m.posterUrl_ = d.value(QLatin1String("posterUrl"));
  m.categoryId_ = d.value(QLatin1String("categoryId"));
  m.categoryName_ = d.value(QLatin1String("categoryName"));
  m.actors_ = d.value(QLatin1String("actors"));
  m.area_ = d.value(QLatin1String("area"));
  m.year_ = d.value(QLatin1String("year"));
  m.directors_ = d.value(QLatin1String("directors"));
  m.mediaDescription_ = d.value(QLatin1String("description"));
  m.score_ = d.value(QLatin1String("score"));
  m.totalEpisodes_ = d.value(QLatin1String("totalEpisodes"));
  m.currentEpisode_ = d.value(QLatin1String("currentEpisode"));
  // A missing or non-array value converts to an empty array, so the loop then adds nothing.
  for (const QJsonValue& e : d.value(QLatin1String("episodeUrlList")).toArray()) {
    m.episodeUrlList_.append(ZEVMediaEpisodeMode::initWithDictionary(e.toObject()));
  }
  return m;
}
