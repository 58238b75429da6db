/*
 * Reads one video of a result page from JSON through the shared catalogueText and catalogueInteger
 * helpers.
 */
#include "ZEVMediaModel.h"

#include "ZEVCatalogueText.h"

ZEVMediaModel ZEVMediaModel::initWithDictionary(const QJsonObject& dictionary) {
  ZEVMediaModel m;
  m.categoryId_ = catalogueText(dictionary, QLatin1String("categoryId"));
  m.thumbUrl_ = catalogueText(dictionary, QLatin1String("posterUrl"));
  m.mediaId_ = catalogueText(dictionary, QLatin1String("videoId"));
  m.mediaName_ = catalogueText(dictionary, QLatin1String("videoName"));
  // A reply without this key gives a free video, while a default-constructed model is not free.
  m.isFree_ = catalogueInteger(dictionary.value(QLatin1String("isfree"))) == 0;
  m.episodeUrl_ = catalogueText(dictionary, QLatin1String("episodeEpisodeUrl"));
  return m;
}
