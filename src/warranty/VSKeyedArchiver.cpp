/*
 * Turns records into typed maps and back, with the store format doing the step between map and
 * bytes under the limits taken from the shared settings. Encoding and decoding mirror each other:
 * both walk the class's own fields, ask the record for the key of each field, and call themselves
 * for the records inside a list. Decoding checks the type of each stored value it uses and gives
 * up on the whole record at the first mismatch, so a caller gets no half-filled record. A key or
 * type changed on one side must be changed on the other.
 */
#include "VSKeyedArchiver.h"

#include "VSBaseNeedSaveDataModel.h"
#include "platform/core/FileStore.h"
#include "platform/core/Settings.h"
#include "platform/core/StoreFormat.h"

namespace {

const QString kClassKey = QStringLiteral("$class");

platform::core::StoreLimits keyedArchiverLimits() {
  return platform::core::storeLimits(platform::core::Settings::shared());
}

}  // namespace

QVariantMap VSKeyedArchiver::encodeWithCoder(const VSBaseModel& record) {
  QVariantMap map;
  map.insert(kClassKey, record.modelClass().name());
  const auto* saveable = dynamic_cast<const VSBaseNeedSaveDataModel*>(&record);
  if (!saveable) return map;  // a plain data record archives nothing of its own
  for (const VSField& f : record.modelClass().ownFields()) {
    // A field without a value leaves no key in the map, and decoding skips a missing key, so
    // "unset" survives the round trip.
    if (!record.hasValue(f.name)) continue;
    const QString key = saveable->vs_codeKeyFromPropertyName(f.name);
    switch (f.kind) {
      case VSFieldKind::Text:
        map.insert(key, record.textValue(f.name));
        break;
      case VSFieldKind::Integer:
        // The explicit 64-bit type matters: decoding accepts LongLong only and would refuse a
        // plain int.
        map.insert(key, QVariant::fromValue<qint64>(record.integerValue(f.name)));
        break;
      case VSFieldKind::List: {
        QVariantList list;
        for (const VSModelPtr& m : record.listValue(f.name)) list << encodeWithCoder(*m);
        map.insert(key, list);
        break;
      }
    }
  }
  return map;
}

VSModelPtr VSKeyedArchiver::decodeWithCoder(const QVariantMap& map, const VSModelClass& cls,
                                            QString* error) {
  const auto refuse = [error](const QString& why) -> VSModelPtr {
    if (error) *error = why;
    return nullptr;
  };
  const QVariant name = map.value(kClassKey);
  // The type is checked before the text, since toString() would also convert a number. The name
  // must match exactly, so an archived subclass is refused where its base class is asked for.
  if (name.typeId() != QMetaType::QString || name.toString() != cls.name()) {
    return refuse(QStringLiteral("not a %1").arg(cls.name()));
  }
  VSModelPtr record = cls.create();
  if (!record) return refuse(QStringLiteral("%1 cannot be made").arg(cls.name()));
  const auto* saveable = dynamic_cast<const VSBaseNeedSaveDataModel*>(record.get());
  if (!saveable) return record;  // a plain data record reads back empty
  for (const VSField& f : cls.ownFields()) {
    const QString key = saveable->vs_codeKeyFromPropertyName(f.name);
    const auto it = map.constFind(key);
    if (it == map.constEnd()) continue;
    const QVariant& v = *it;
    switch (f.kind) {
      case VSFieldKind::Text:
        if (v.typeId() != QMetaType::QString)
          return refuse(QStringLiteral("%1 is not text").arg(key));
        // A stored empty text may come back null; it is set as non-null empty text so that it
        // stays apart from no text at all.
        record->setTextValue(f.name, v.toString().isNull() ? QStringLiteral("") : v.toString());
        break;
      case VSFieldKind::Integer:
        if (v.typeId() != QMetaType::LongLong) {
          return refuse(QStringLiteral("%1 is not an integer").arg(key));
        }
        record->setIntegerValue(f.name, v.toLongLong());
        break;
      case VSFieldKind::List: {
        if (v.typeId() != QMetaType::QVariantList) {
          return refuse(QStringLiteral("%1 is not a list").arg(key));
        }
        VSModelList list;
        const QVariantList items = v.toList();
        list.reserve(items.size());
        for (const QVariant& item : items) {
          if (item.typeId() != QMetaType::QVariantMap) {
            return refuse(QStringLiteral("an entry of %1 is not a record").arg(key));
          }
          // Entries are decoded as the class the field declares, not as whatever class the map
          // names. A failing entry has already filled in the reason, so it is passed up unchanged
          // and the whole outer record is dropped.
          VSModelPtr m = decodeWithCoder(item.toMap(), *f.element(), error);
          if (!m) return nullptr;
          list << m;
        }
        record->setListValue(f.name, list);
        break;
      }
    }
  }
  return record;
}

std::optional<QByteArray> VSKeyedArchiver::archivedDataWithRootObject(const VSBaseModel& root) {
  return platform::core::storeformat::encode(encodeWithCoder(root), keyedArchiverLimits());
}

VSModelPtr VSKeyedArchiver::unarchiveObjectWithData(const QByteArray& data, const VSModelClass& cls,
                                                    QString* error) {
  const std::optional<QVariantMap> map =
      platform::core::storeformat::decode(data, keyedArchiverLimits(), error);
  if (!map) return nullptr;
  return decodeWithCoder(*map, cls, error);
}
