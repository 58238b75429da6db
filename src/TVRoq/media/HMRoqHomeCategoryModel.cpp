/*
 * Reads the four values of a JSON object first and builds the record only when all are there, so
 * callers get a complete record or none.
 */
#include "HMRoqHomeCategoryModel.h"

#include "ZEVCatalogueText.h"
#include "platform/core/Json.h"

std::optional<HMRoqHomeCategoryModel> HMRoqHomeCategoryModel::fromJson(const QJsonObject& o) {
  const auto type = platform::core::json::exactInteger(o.value(QLatin1String("media_type")));
  const QString pic = catalogueText(o, QLatin1String("pic_url"));
  const QString id = catalogueText(o, QLatin1String("category_id"));
  const QString name = catalogueText(o, QLatin1String("category_name"));
  // The texts are tested for null, not emptiness, so a non-null empty text still passes.
  if (!type || pic.isNull() || id.isNull() || name.isNull()) return std::nullopt;
  HMRoqHomeCategoryModel m;
  m.mediaType_ = *type;
  m.picUrl_ = pic;
  m.categoryId_ = id;
  m.categoryName_ = name;
  return m;
}
