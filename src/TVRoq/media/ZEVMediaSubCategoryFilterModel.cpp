/*
 * Reads the id and name of one filter value from JSON through the shared catalogueText helper.
 */
#include "ZEVMediaSubCategoryFilterModel.h"

#include "ZEVCatalogueText.h"

ZEVMediaSubCategoryFilterModel ZEVMediaSubCategoryFilterModel::initWithDictionary(
    const QJsonObject& dictionary) {
  ZEVMediaSubCategoryFilterModel m;
  m.filterId_ = catalogueText(dictionary, QLatin1String("filterId"));
  m.filterName_ = catalogueText(dictionary, QLatin1String("filterName"));
  return m;
}
