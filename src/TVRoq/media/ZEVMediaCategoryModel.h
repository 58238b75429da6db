#pragma once
// One category of the online video catalogue. Filled once from a reply object (or, by
// the TV-assistant home and the action table, with its id and name set) and then read.

#include <QJsonObject>
#include <QString>

class ZEVMediaCategoryModel {
 public:
  ZEVMediaCategoryModel() = default;
  // "categoryId", "categoryName", "categoryThumb".
  static ZEVMediaCategoryModel initWithDictionary(const QJsonObject& dictionary);

  const QString& m_mediaCategoryId() const { return categoryId_; }
  void setM_mediaCategoryId(const QString& v) { categoryId_ = v; }
  const QString& m_mediaCategoryName() const { return categoryName_; }
  void setM_mediaCategoryName(const QString& v) { categoryName_ = v; }
  const QString& m_mediaCategoryThumb() const { return categoryThumb_; }
  void setM_mediaCategoryThumb(const QString& v) { categoryThumb_ = v; }

 private:
  QString categoryId_;
  QString categoryName_;
  QString categoryThumb_;
};
