#pragma once
// One video of a catalogue result page: what the video grid shows and the detail page
// opens.

#include <QJsonObject>
#include <QString>

class ZEVMediaModel {
 public:
  ZEVMediaModel() = default;
  // "categoryId", "posterUrl", "videoId", "videoName", "isfree" (free exactly when it
  // reads as the integer 0; missing or not a number counts as 0) and
  // "episodeEpisodeUrl".
  static ZEVMediaModel initWithDictionary(const QJsonObject& dictionary);

  const QString& m_mediaCategoryId() const { return categoryId_; }
  void setM_mediaCategoryId(const QString& v) { categoryId_ = v; }
  const QString& m_mediaThumbUrl() const { return thumbUrl_; }
  void setM_mediaThumbUrl(const QString& v) { thumbUrl_ = v; }
  bool m_mediaIsFree() const { return isFree_; }
  void setM_mediaIsFree(bool v) { isFree_ = v; }
  const QString& m_mediaId() const { return mediaId_; }
  void setM_mediaId(const QString& v) { mediaId_ = v; }
  const QString& m_mediaName() const { return mediaName_; }
  void setM_mediaName(const QString& v) { mediaName_ = v; }
  const QString& m_episodeEpisodeUrl() const { return episodeUrl_; }
  void setM_episodeEpisodeUrl(const QString& v) { episodeUrl_ = v; }

 private:
  QString categoryId_;
  QString thumbUrl_;
  bool isFree_ = false;
  QString mediaId_;
  QString mediaName_;
  QString episodeUrl_;
};
