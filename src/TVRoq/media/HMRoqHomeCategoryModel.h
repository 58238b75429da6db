#pragma once
// One entry of the TV-assistant home's list: what it opens (1 a catalogue category, 2 the
// phone's local media), its picture and the category's id and name.

#include <QJsonObject>
#include <QString>
#include <optional>

class HMRoqHomeCategoryModel {
 public:
  HMRoqHomeCategoryModel() = default;
  // All four keys are required: "media_type" (an exact integer), "pic_url",
  // "category_id" and "category_name" (texts; an id may come as a number). An object
  // missing one of them, or holding one of another type, makes no record.
  static std::optional<HMRoqHomeCategoryModel> fromJson(const QJsonObject& object);

  qint64 media_type() const { return mediaType_; }
  void setMedia_type(qint64 v) { mediaType_ = v; }
  const QString& pic_url() const { return picUrl_; }
  void setPic_url(const QString& v) { picUrl_ = v; }
  const QString& category_id() const { return categoryId_; }
  void setCategory_id(const QString& v) { categoryId_ = v; }
  const QString& category_name() const { return categoryName_; }
  void setCategory_name(const QString& v) { categoryName_ = v; }

 private:
  qint64 mediaType_ = 0;
  QString picUrl_;
  QString categoryId_;
  QString categoryName_;
};
