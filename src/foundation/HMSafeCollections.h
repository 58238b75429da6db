#pragma once
// Safe collection helpers that callers choose by name. "No object" is an invalid
// QVariant (or QJsonValue::Undefined); the null placeholder is a null QVariant
// (QVariant::fromValue(nullptr)) or QJsonValue::Null. Indexes are compared as unsigned,
// so a negative index counts as very large.

#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <optional>

namespace HMCollection {

// The element, or an invalid QVariant when the index is out of range.
QVariant safeObjectAtIndex(const QVariantList& list, qint64 index);
QJsonValue safeObjectAtIndex(const QJsonArray& list, qint64 index);  // Undefined when out of range
// Appends unless the object is invalid.
void safeAddObject(QVariantList& list, const QVariant& object);
// Nothing for no object or the null placeholder; an index past the end appends.
void safeInserObject_atIndex(QVariantList& list, const QVariant& object, qint64 index);
void safeInserObject_atIndex(QJsonArray& list, const QJsonValue& object, qint64 index);
// Nothing for no object (the placeholder is stored); an index at or past the end
// appends, a smaller one replaces.
void safeSetObject_atIndexedSubscript(QVariantList& list, const QVariant& object, qint64 index);
// Sets only when the object is valid and the key is not null.
void safeSetObject_forKey(QVariantMap& map, const QVariant& object, const QString& key);
void safeSetObject_forKey(QJsonObject& map, const QJsonValue& object, const QString& key);
// A one-entry map, or nullopt when the object or the key is missing.
std::optional<QVariantMap> safeDictionaryWithObject_forKey(const QVariant& object,
                                                           const QString& key);

}  // namespace HMCollection
