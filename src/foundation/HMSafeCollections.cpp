#include "HMSafeCollections.h"

namespace {

bool isPlaceholder(const QVariant& v) { return v.isValid() && v.isNull(); }

quint64 clampIndex(qint64 index, qsizetype count) {
  const quint64 u = static_cast<quint64>(index);
  return u > static_cast<quint64>(count) ? static_cast<quint64>(count) : u;
}

}  // namespace

namespace HMCollection {

QVariant safeObjectAtIndex(const QVariantList& list, qint64 index) {
  if (static_cast<quint64>(index) >= static_cast<quint64>(list.size())) return QVariant();
  return list.at(static_cast<qsizetype>(index));
}

QJsonValue safeObjectAtIndex(const QJsonArray& list, qint64 index) {
  if (static_cast<quint64>(index) >= static_cast<quint64>(list.size())) {
    return QJsonValue(QJsonValue::Undefined);
  }
  return list.at(static_cast<qsizetype>(index));
}

void safeAddObject(QVariantList& list, const QVariant& object) {
  if (object.isValid()) list.append(object);
}

void safeInserObject_atIndex(QVariantList& list, const QVariant& object, qint64 index) {
  if (!object.isValid() || isPlaceholder(object)) return;
  list.insert(static_cast<qsizetype>(clampIndex(index, list.size())), object);
}

void safeInserObject_atIndex(QJsonArray& list, const QJsonValue& object, qint64 index) {
  if (object.isUndefined() || object.isNull()) return;
  list.insert(static_cast<qsizetype>(clampIndex(index, list.size())), object);
}

void safeSetObject_atIndexedSubscript(QVariantList& list, const QVariant& object, qint64 index) {
  if (!object.isValid()) return;
  const qsizetype i = static_cast<qsizetype>(clampIndex(index, list.size()));
  if (i == list.size()) {
    list.append(object);
  } else {
    list[i] = object;
  }
}

void safeSetObject_forKey(QVariantMap& map, const QVariant& object, const QString& key) {
  if (!object.isValid() || key.isNull()) return;
  map.insert(key, object);
}

void safeSetObject_forKey(QJsonObject& map, const QJsonValue& object, const QString& key) {
  if (object.isUndefined() || key.isNull()) return;
  map.insert(key, object);
}

std::optional<QVariantMap> safeDictionaryWithObject_forKey(const QVariant& object,
                                                           const QString& key) {
  if (!object.isValid() || key.isNull()) return std::nullopt;
  return QVariantMap{{key, object}};
}

}  // namespace HMCollection
