#pragma once
// One red-dot flag: the type of the area (1001 to 1006), the server's time of its latest
// news (compared as text) and whether the user has opened the area since. Kept in the
// preferences store as a small JSON archive under the flag's key.
//
// The six keys are at once the names of the notifications posted when a flag is raised
// and the preference keys of the last handled record of each type.

#include <QByteArray>
#include <QString>
#include <optional>

inline const QString HMNotificationFormRedFlagsOfMoments = "HMNotificationFormRedFlagsOfMoments";
inline const QString HMNotificationFormRedFlagsOfOrders = "HMNotificationFormRedFlagsOfOrders";
inline const QString HMNotificationFormRedFlagsOfStoreMessages =
    "HMNotificationFormRedFlagsOfStoreMessages";
inline const QString HMNotificationFormRedFlagsOfCleanServiceActivity =
    "HMNotificationFormRedFlagsOfCleanServiceActivity";
inline const QString HMNotificationFormRedFlagsOfInstallServiceActivity =
    "HMNotificationFormRedFlagsOfInstallServiceActivity";
inline const QString HMNotificationFormRedFlagsOfMaintainServiceActivity =
    "HMNotificationFormRedFlagsOfMaintainServiceActivity";

class HMNotificationModel {
 public:
  HMNotificationModel() = default;
  HMNotificationModel(qint64 pointType, const QString& lastUpdateTime, bool modelChecked)
      : pointType_(pointType), lastUpdateTime_(lastUpdateTime), modelChecked_(modelChecked) {}

  qint64 pointType() const { return pointType_; }
  void setPointType(qint64 v) { pointType_ = v; }
  QString lastUpdateTime() const { return lastUpdateTime_; }
  void setLastUpdateTime(const QString& v) { lastUpdateTime_ = v; }
  bool modelChecked() const { return modelChecked_; }
  void setModelChecked(bool v) { modelChecked_ = v; }

  // The archive: {"pointType", "lastUpdateTime", "modelChecked"} as compact JSON.
  QByteArray encodeWithCoder() const;
  // None for bytes that do not read back as such a record (too long, not JSON, a field
  // of the wrong type).
  static std::optional<HMNotificationModel> initWithCoder(const QByteArray& archive);

  bool operator==(const HMNotificationModel&) const = default;

 private:
  qint64 pointType_ = 0;
  QString lastUpdateTime_;
  bool modelChecked_ = false;
};
