/*
 * Turns a notification record into compact JSON and back, checking size, syntax and each field's
 * type on reading, so a bad archive gives no value instead of a half-filled record.
 */
#include "HMNotificationModel.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <cmath>

namespace {
// A record is a few dozen bytes; anything much longer is not one of ours.
constexpr qsizetype kMaxArchiveBytes = 4096;
}  // namespace

QByteArray HMNotificationModel::encodeWithCoder() const {
  // A null time is written as JSON null and read back as a null text, which keeps it distinct from
  // an empty one.
  const QJsonObject o{{"pointType", pointType_},
                      {"lastUpdateTime", lastUpdateTime_.isNull() ? QJsonValue(QJsonValue::Null)
                                                                  : QJsonValue(lastUpdateTime_)},
                      {"modelChecked", modelChecked_}};
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<HMNotificationModel> HMNotificationModel::initWithCoder(const QByteArray& archive) {
  if (archive.isEmpty() || archive.size() > kMaxArchiveBytes) return std::nullopt;
  QJsonParseError e;
  const QJsonDocument doc = QJsonDocument::fromJson(archive, &e);
  if (e.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonObject o = doc.object();
  const QJsonValue type = o.value("pointType");
  const QJsonValue time = o.value("lastUpdateTime");
  const QJsonValue checked = o.value("modelChecked");
  // JSON numbers arrive as doubles: 3 passes, 2.5 does not. Up to 1e15 a double holds whole
  // numbers exactly, so the cast below loses nothing.
  if (!type.isDouble() || std::trunc(type.toDouble()) != type.toDouble() ||
      std::abs(type.toDouble()) > 1e15) {
    return std::nullopt;
  }
  // A missing key is undefined, not null, and is refused.
  if (!time.isString() && !time.isNull()) return std::nullopt;
  if (!checked.isBool()) return std::nullopt;
  return HMNotificationModel(static_cast<qint64>(type.toDouble()),
                             time.isString() ? time.toString() : QString(), checked.toBool());
}
