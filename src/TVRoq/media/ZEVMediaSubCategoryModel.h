#pragma once
// One filter dimension of a catalogue category: its type (the key of the chosen filter
// in the video-list request and the tag of its filter bar), its name and its values in
// reply order.

#include <QJsonObject>
#include <QList>
#include <QString>

#include "ZEVMediaSubCategoryFilterModel.h"

class ZEVMediaSubCategoryModel {
 public:
  ZEVMediaSubCategoryModel() = default;
  // "subcategoryType", "subcategoryName" and one filter value per object of
  // "subcategoryFilters" (elements that are not objects are skipped; a missing array
  // leaves the list empty).
  static ZEVMediaSubCategoryModel initWithDictionary(const QJsonObject& dictionary);

  const QString& m_mediaSubCategoryType() const { return type_; }
  void setM_mediaSubCategoryType(const QString& v) { type_ = v; }
  const QString& m_mediaSubCategoryName() const { return name_; }
  void setM_mediaSubCategoryName(const QString& v) { name_ = v; }
  const QList<ZEVMediaSubCategoryFilterModel>& m_mediaSubCategoryFitlers() const {
    return filters_;
  }
  void setM_mediaSubCategoryFitlers(const QList<ZEVMediaSubCategoryFilterModel>& v) {
    filters_ = v;
  }

 private:
  QString type_;
  QString name_;
  QList<ZEVMediaSubCategoryFilterModel> filters_;
};
