/*
 * Keeps one saved record per class in the preferences store, with the class name as the key for
 * saving, clearing and loading. Saving another record of the same class therefore replaces the
 * first, and renaming a class loses sight of what was stored under the old name.
 */
#include "VSBaseNeedSaveDataModel.h"

#include "VSKeyedArchiver.h"
#include "VSUserDefaultManager.h"
#include "platform/core/Log.h"

VS_DEFINE_MODEL(VSBaseNeedSaveDataModel, VSBaseDataModel)

void VSBaseNeedSaveDataModel::vp_saveToLocal() {
  const std::optional<QByteArray> data = VSKeyedArchiver::archivedDataWithRootObject(*this);
  // When archiving fails, the copy saved earlier stays in the store.
  if (!data) return;
  VSUserDefaultManager::shareInstance().vs_setObject_forKey(*data, modelClass().name());
}

void VSBaseNeedSaveDataModel::vp_clear() {
  VSUserDefaultManager::shareInstance().vs_removeObjectForKey(modelClass().name());
}

VSModelPtr VSBaseNeedSaveDataModel::vp_loadLocal(const VSModelClass& cls) {
  const QVariant stored = VSUserDefaultManager::shareInstance().vs_objectForKey(cls.name());
  if (!stored.isValid()) return nullptr;
  // The type is checked first because toByteArray() would also convert other values, such as a
  // string, into bytes.
  if (stored.typeId() != QMetaType::QByteArray) {
    platform::core::Log::warn(QStringLiteral("warranty"),
                              QStringLiteral("the stored %1 is not an archive").arg(cls.name()));
    return nullptr;
  }
  QString error;
  VSModelPtr record = VSKeyedArchiver::unarchiveObjectWithData(stored.toByteArray(), cls, &error);
  if (!record) {
    platform::core::Log::warn(
        QStringLiteral("warranty"),
        QStringLiteral("the stored %1 does not read: %2").arg(cls.name(), error));
  }
  return record;
}
