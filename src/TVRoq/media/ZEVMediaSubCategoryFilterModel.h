#pragma once
// One value of a filter dimension of a catalogue category: its id and the name the
// catalogue view sends as the chosen filter.

#include <QJsonObject>
#include <QString>

class ZEVMediaSubCategoryFilterModel {
 public:
  ZEVMediaSubCategoryFilterModel() = default;
  // "filterId", "filterName".
  static ZEVMediaSubCategoryFilterModel initWithDictionary(const QJsonObject& dictionary);

  const QString& m_mediaSubCategoryFilterId() const { return filterId_; }
  void setM_mediaSubCategoryFilterId(const QString& v) { filterId_ = v; }
  const QString& m_mediaSubCategoryFilterName() const { return filterName_; }
  void setM_mediaSubCategoryFilterName(const QString& v) { filterName_ = v; }

 private:
  QString filterId_;
  QString filterName_;
};
