/*
 * Reads one filter dimension from JSON, handing each filter object on to
 * ZEVMediaSubCategoryFilterModel and keeping the reply's order.
 */
#include "ZEVMediaSubCategoryModel.h"

#include <QJsonArray>

#include "ZEVCatalogueText.h"

ZEVMediaSubCategoryModel ZEVMediaSubCategoryModel::initWithDictionary(
    const QJsonObject& dictionary) {
  ZEVMediaSubCategoryModel m;
  m.type_ = catalogueText(dictionary, QLatin1String("subcategoryType"));
  m.name_ = catalogueText(dictionary, QLatin1String("subcategoryName"));
  const QJsonArray filters = dictionary.value(QLatin1String("subcategoryFilters")).toArray();
  for (const QJsonValue& f : filters) {
    // Without this test a stray element would become a filter value with nothing read from the
    // reply.
    if (f.isObject())
      m.filters_.append(ZEVMediaSubCategoryFilterModel::initWithDictionary(f.toObject()));
  }
  return m;
}
