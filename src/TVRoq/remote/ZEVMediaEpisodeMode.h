#pragma once
// One episode of a catalogue title, as the detail reply lists it under "episodeUrlList".
// Values are kept as the reply gave them (a missing key reads as an undefined value).

#include <QJsonObject>
#include <QJsonValue>

class ZEVMediaEpisodeMode {
 public:
  ZEVMediaEpisodeMode() = default;
  // "episodeIndex", "episodeEpisodeUrl" and, as the title, "videoName".
  static ZEVMediaEpisodeMode initWithDictionary(const QJsonObject& dictionary);

  const QJsonValue& episodeIndex() const { return episodeIndex_; }
  void setEpisodeIndex(const QJsonValue& v) { episodeIndex_ = v; }
  const QJsonValue& episodeEpisodeUrl() const { return episodeEpisodeUrl_; }
  void setEpisodeEpisodeUrl(const QJsonValue& v) { episodeEpisodeUrl_ = v; }
  const QJsonValue& episodeTitle() const { return episodeTitle_; }
  void setEpisodeTitle(const QJsonValue& v) { episodeTitle_ = v; }

 private:
  QJsonValue episodeIndex_{QJsonValue::Undefined};
  QJsonValue episodeEpisodeUrl_{QJsonValue::Undefined};
  QJsonValue episodeTitle_{QJsonValue::Undefined};
};
