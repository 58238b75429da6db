#pragma once
// A catalogue title in full, in the form of the content service's detail reply. Every
// value is kept as the reply gave it, without conversion (a missing key reads as an
// undefined value); the episode list is always a list.

#include <QJsonObject>
#include <QJsonValue>
#include <QList>

#include "ZEVMediaEpisodeMode.h"

class ZEVMediaDetailMode {
 public:
  ZEVMediaDetailMode() = default;
  // The keys of the fields below; "description" fills mediaDescription; one episode per
  // element of "episodeUrlList" (an element that is not an object gives an empty one).
  static ZEVMediaDetailMode initWithDictionary(const QJsonObject& dictionary);

#define ZEV_DETAIL_FIELD(getter, setter)                 \
  const QJsonValue& getter() const { return getter##_; } \
  void setter(const QJsonValue& v) { getter##_ = v; }
  ZEV_DETAIL_FIELD(videoId, setVideoId)
  ZEV_DETAIL_FIELD(videoName, setVideoName)
  ZEV_DETAIL_FIELD(posterUrl, setPosterUrl)
  ZEV_DETAIL_FIELD(categoryId, setCategoryId)
  ZEV_DETAIL_FIELD(categoryName, setCategoryName)
  ZEV_DETAIL_FIELD(actors, setActors)
  ZEV_DETAIL_FIELD(area, setArea)
  ZEV_DETAIL_FIELD(year, setYear)
  ZEV_DETAIL_FIELD(directors, setDirectors)
  ZEV_DETAIL_FIELD(mediaDescription, setMediaDescription)
  ZEV_DETAIL_FIELD(score, setScore)
  ZEV_DETAIL_FIELD(totalEpisodes, setTotalEpisodes)
  ZEV_DETAIL_FIELD(currentEpisode, setCurrentEpisode)
#undef ZEV_DETAIL_FIELD

  const QList<ZEVMediaEpisodeMode>& episodeUrlList() const { return episodeUrlList_; }
  void setEpisodeUrlList(const QList<ZEVMediaEpisodeMode>& v) { episodeUrlList_ = v; }

 private:
  QJsonValue videoId_{QJsonValue::Undefined};
  QJsonValue videoName_{QJsonValue::Undefined};
  QJsonValue posterUrl_{QJsonValue::Undefined};
  QJsonValue categoryId_{QJsonValue::Undefined};
  QJsonValue categoryName_{QJsonValue::Undefined};
  QJsonValue actors_{QJsonValue::Undefined};
  QJsonValue area_{QJsonValue::Undefined};
  QJsonValue year_{QJsonValue::Undefined};
  QJsonValue directors_{QJsonValue::Undefined};
  QJsonValue mediaDescription_{QJsonValue::Undefined};
  QJsonValue score_{QJsonValue::Undefined};
  QJsonValue totalEpisodes_{QJsonValue::Undefined};
  QJsonValue currentEpisode_{QJsonValue::Undefined};
  QList<ZEVMediaEpisodeMode> episodeUrlList_;
};
