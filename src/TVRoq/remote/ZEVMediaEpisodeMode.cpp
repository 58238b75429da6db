/*
 * Builds an episode value from one JSON object, copying three entries without checking or
 * converting their types.
 */
#include "ZEVMediaEpisodeMode.h"

ZEVMediaEpisodeMode ZEVMediaEpisodeMode::initWithDictionary(const QJsonObject& dictionary) {
  ZEVMediaEpisodeMode m;
  m.episodeIndex_ = dictionary.value(QLatin1String("episodeIndex"));
  m.episodeEpisodeUrl_ = dictionary.value(QLatin1String("episodeEpisodeUrl"));
  m.episodeTitle_ = dictionary.value(QLatin1String("videoName"));
  return m;
}
