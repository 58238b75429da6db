/*
 * Turns one catalogue reply object into a category, reading all three fields as text through the
 * shared catalogueText helper.
 */
#include "ZEVMediaCategoryModel.h"

#include "ZEVCatalogueText.h"

ZEVMediaCategoryModel ZEVMediaCategoryModel::initWithDictionary(const QJsonObject& dictionary) {
  ZEVMediaCategoryModel m;
  m.categoryId_ = catalogueText(dictionary, QLatin1String("categoryId"));
  m.categoryName_ = catalogueText(dictionary, QLatin1String("categoryName"));
  m.categoryThumb_ = catalogueText(dictionary, QLatin1String("categoryThumb"));
  return m;
}
