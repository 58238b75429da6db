/*
 * Three layers of list, map and widget operations, and a table that can exchange two of them by
 * name. The safe helpers stand alone; the plain operations check their arguments and log what they
 * refuse; the guards filter silently and then call the plain operations. The table stores plain
 * operations and guards as callables under class names, and a lookup climbs from a class to its
 * superclasses. Guards reach the plain operations by direct C++ calls, not through the table, so
 * an exchange cannot make a guard call itself.
 */
#include "HMSafeCollections.h"

#include <QWidget>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace {

void refused(const QString& what) {
  platform::core::Log::warn(QStringLiteral("collections"), QStringLiteral("refused: %1").arg(what));
}

// An index as the platform's 32-bit index guards read it.
qint64 index32(qint64 index) { return static_cast<qint32>(static_cast<quint32>(index)); }

// An invalid QVariant also answers true to isNull, so validity has to be tested as well to tell
// the placeholder from no object.
bool isPlaceholder(const QVariant& v) { return v.isValid() && v.isNull(); }

quint64 clampIndex(qint64 index, qsizetype count) {
  // With a count of 3, indexes 0 to 3 stay as they are and 7 becomes 3. So does -1, which turns
  // into 2^64 - 1 as unsigned.
  const quint64 u = static_cast<quint64>(index);
  return u > static_cast<quint64>(count) ? static_cast<quint64>(count) : u;
}

}  // namespace

namespace HMCollection {

QVariant safeObjectAtIndex(const QVariantList& list, qint64 index) {
  // One unsigned comparison covers both ends: -1 becomes 2^64 - 1 and fails like an index past the
  // end. An empty list fails for every index.
  if (static_cast<quint64>(index) >= static_cast<quint64>(list.size())) return QVariant();
  return list.at(static_cast<qsizetype>(index));
}

QJsonValue safeObjectAtIndex(const QJsonArray& list, qint64 index) {
  if (static_cast<quint64>(index) >= static_cast<quint64>(list.size())) {
    // Undefined rather than Null, so a caller can tell a missing element from a stored JSON null.
    return QJsonValue(QJsonValue::Undefined);
  }
  return list.at(static_cast<qsizetype>(index));
}

void safeAddObject(QVariantList& list, const QVariant& object) {
  // The null placeholder is valid and is therefore appended.
  if (object.isValid()) list.append(object);
}

void safeInserObject_atIndex(QVariantList& list, const QVariant& object, qint64 index) {
  if (!object.isValid() || isPlaceholder(object)) return;
  // The clamped index is at most the size, which is the highest position a list insertion accepts.
  list.insert(static_cast<qsizetype>(clampIndex(index, list.size())), object);
}

void safeInserObject_atIndex(QJsonArray& list, const QJsonValue& object, qint64 index) {
  if (object.isUndefined() || object.isNull()) return;
  list.insert(static_cast<qsizetype>(clampIndex(index, list.size())), object);
}

void safeSetObject_atIndexedSubscript(QVariantList& list, const QVariant& object, qint64 index) {
  if (!object.isValid()) return;
  const qsizetype i = static_cast<qsizetype>(clampIndex(index, list.size()));
  // The clamp can yield the size itself, where there is no element to assign to, so that case has
  // to append. With 2 elements, index 1 replaces the last and index 5 appends a third.
  if (i == list.size()) {
    list.append(object);
  } else {
    list[i] = object;
  }
}

void safeSetObject_forKey(QVariantMap& map, const QVariant& object, const QString& key) {
  // Only a null key is turned away; an empty key that is not null is stored like any other.
  if (!object.isValid() || key.isNull()) return;
  map.insert(key, object);
}

void safeSetObject_forKey(QJsonObject& map, const QJsonValue& object, const QString& key) {
  // QJsonObject::insert removes the key when given Undefined, so without this return a missing
  // object would delete the existing value. JSON null passes and is stored.
  if (object.isUndefined() || key.isNull()) return;
  map.insert(key, object);
}

std::optional<QVariantMap> safeDictionaryWithObject_forKey(const QVariant& object,
                                                           const QString& key) {
  if (!object.isValid() || key.isNull()) return std::nullopt;
  return QVariantMap{{key, object}};
}

// --- Plain operations

QVariant objectAtIndex(const QVariantList& list, qint64 index) {
  if (index < 0 || index >= list.size()) {
    refused(QStringLiteral("reading index %1 of %2 elements").arg(index).arg(list.size()));
    return QVariant();
  }
  return list.at(static_cast<qsizetype>(index));
}

void removeObjectAtIndex(QVariantList& list, qint64 index) {
  if (index < 0 || index >= list.size()) {
    refused(QStringLiteral("removing index %1 of %2 elements").arg(index).arg(list.size()));
    return;
  }
  list.removeAt(static_cast<qsizetype>(index));
}

void insertObject_atIndex(QVariantList& list, const QVariant& object, qint64 index) {
  if (!object.isValid()) {
    refused(QStringLiteral("inserting no object"));
    return;
  }
  // The size itself is allowed here, unlike in reading and removing, because inserting there
  // appends.
  if (index < 0 || index > list.size()) {
    refused(QStringLiteral("inserting at index %1 of %2 elements").arg(index).arg(list.size()));
    return;
  }
  list.insert(static_cast<qsizetype>(index), object);
}

void addObject(QVariantList& list, const QVariant& object) {
  if (!object.isValid()) {
    refused(QStringLiteral("appending no object"));
    return;
  }
  list.append(object);
}

void setObject_forKey(QVariantMap& map, const QVariant& object, const QString& key) {
  if (!object.isValid() || key.isNull()) {
    refused(QStringLiteral("setting a value without an object or a key"));
    return;
  }
  map.insert(key, object);
}

void removeObjectForKey(QVariantMap& map, const QString& key) {
  if (key.isNull()) {
    refused(QStringLiteral("removing the value of no key"));
    return;
  }
  map.remove(key);
}

void addSubview(QWidget* view, QObject* subview) {
  // The cast gives null both for a null pointer and for a QObject that is not a widget, so one
  // test below covers the two.
  auto* child = qobject_cast<QWidget*>(subview);
  // Refusing an ancestor of the view as its child keeps the widget tree free of loops.
  if (!view || !child || child == view || child->isAncestorOf(view)) {
    refused(QStringLiteral("adding a subview that cannot be one"));
    return;
  }
  child->setParent(view);
  // Changing the parent hides a widget, even one that was visible, so it has to be shown again.
  child->show();
}

// --- Guards

QVariant swizzleObjectAtIndex(const QVariantList& list, qint64 index) {
  // The narrowed index is used for the check and for the read, so both see the same number. For
  // example, 2^31 turns into -2^31 and is dropped.
  const qint64 i = index32(index);
  if (i < 0 || i >= list.size()) return QVariant();
  return objectAtIndex(list, i);
}

void swizzleRemoveObjectAtIndex(QVariantList& list, qint64 index) {
  const qint64 i = index32(index);
  if (i < 0 || i >= list.size()) return;
  removeObjectAtIndex(list, i);
}

void swizzleInsertObject_atIndex(QVariantList& list, const QVariant& object, qint64 index) {
  // The index goes on in its full 64 bits, not narrowed as in the reading and removing guards.
  if (!object.isValid()) return;
  insertObject_atIndex(list, object, index);
}

void swizzleAddObject(QVariantList& list, const QVariant& object) {
  if (!object.isValid()) return;
  addObject(list, object);
}

void swizzleSetObject_forKey(QVariantMap& map, const QVariant& object, const QString& key) {
  if (!object.isValid() || key.isNull()) return;
  setObject_forKey(map, object, key);
}

void swizzleRemoveObjectForKey(QVariantMap& map, const QString& key) {
  if (key.isNull()) return;
  removeObjectForKey(map, key);
}

void swizzleAddSubView(QWidget* view, QObject* subview) {
  auto* child = qobject_cast<QWidget*>(subview);
  // An ancestor of the view is not filtered here; it reaches addSubview, which refuses and logs
  // it.
  if (!view || !child || child == view) return;
  addSubview(view, child);
}

}  // namespace HMCollection

// --- The method table

namespace {

using Read = QVariant(const QVariantList&, qint64);
using RemoveAt = void(QVariantList&, qint64);
using InsertAt = void(QVariantList&, const QVariant&, qint64);
using Append = void(QVariantList&, const QVariant&);
using SetForKey = void(QVariantMap&, const QVariant&, const QString&);
using RemoveForKey = void(QVariantMap&, const QString&);
using AddSubview = void(QWidget*, QObject*);

// The exchanges swizzleAll makes, in its order: class, operation, guard.
const struct {
  // Both operation names of a row must be found on the class or above it, or that row's exchange
  // fails. The two array classes inherit the same reading operation but need a row each, since an
  // exchange changes one class only.
  const char* className;
  const char* original;
  const char* alternate;
} kGuards[] = {
    {"__NSArrayI", "objectAtIndex", "swizzleObjectAtIndex"},
    {"__NSArrayM", "objectAtIndex", "swizzleObjectAtIndex"},
    {"__NSArrayM", "removeObjectAtIndex", "swizzleRemoveObjectAtIndex"},
    {"__NSArrayM", "insertObject_atIndex", "swizzleInsertObject_atIndex"},
    {"__NSArrayM", "addObject", "swizzleAddObject"},
    {"__NSDictionaryM", "setObject_forKey", "swizzleSetObject_forKey"},
    {"__NSDictionaryM", "removeObjectForKey", "swizzleRemoveObjectForKey"},
    {"UIView", "addSubview", "swizzleAddSubView"},
};

}  // namespace

HMMethodTable& HMMethodTable::sharedInstance() {
  return platform::core::AppContext::current().service<HMMethodTable>();
}

HMMethodTable::HMMethodTable() {
  using namespace HMCollection;
  // A class stores just the name of its superclass, resolved at lookup, so the order of these
  // calls does not matter.
  addClass(QStringLiteral("NSObject"));
  addClass(QStringLiteral("NSArray"), QStringLiteral("NSObject"));
  addClass(QStringLiteral("__NSArrayI"), QStringLiteral("NSArray"));
  addClass(QStringLiteral("NSMutableArray"), QStringLiteral("NSArray"));
  addClass(QStringLiteral("__NSArrayM"), QStringLiteral("NSMutableArray"));
  addClass(QStringLiteral("NSDictionary"), QStringLiteral("NSObject"));
  addClass(QStringLiteral("NSMutableDictionary"), QStringLiteral("NSDictionary"));
  addClass(QStringLiteral("__NSDictionaryM"), QStringLiteral("NSMutableDictionary"));
  addClass(QStringLiteral("UIView"), QStringLiteral("NSObject"));

  const QString array = QStringLiteral("NSArray"), mutableArray = QStringLiteral("NSMutableArray");
  const QString dictionary = QStringLiteral("NSMutableDictionary"), view = QStringLiteral("UIView");
  // Operations sit on the general classes, and the "__" classes start with none of their own,
  // finding everything by inheritance. The signature is spelled out because it fixes the type held
  // in the std::any: method() returns an empty function unless it is asked for exactly the same
  // one.
  addMethod<Read>(array, QStringLiteral("objectAtIndex"), objectAtIndex);
  addMethod<Read>(array, QStringLiteral("swizzleObjectAtIndex"), swizzleObjectAtIndex);
  addMethod<RemoveAt>(mutableArray, QStringLiteral("removeObjectAtIndex"), removeObjectAtIndex);
  addMethod<RemoveAt>(mutableArray, QStringLiteral("swizzleRemoveObjectAtIndex"),
                      swizzleRemoveObjectAtIndex);
  addMethod<InsertAt>(mutableArray, QStringLiteral("insertObject_atIndex"), insertObject_atIndex);
  addMethod<InsertAt>(mutableArray, QStringLiteral("swizzleInsertObject_atIndex"),
                      swizzleInsertObject_atIndex);
  addMethod<Append>(mutableArray, QStringLiteral("addObject"), addObject);
  addMethod<Append>(mutableArray, QStringLiteral("swizzleAddObject"), swizzleAddObject);
  addMethod<SetForKey>(dictionary, QStringLiteral("setObject_forKey"), setObject_forKey);
  addMethod<SetForKey>(dictionary, QStringLiteral("swizzleSetObject_forKey"),
                       swizzleSetObject_forKey);
  addMethod<RemoveForKey>(dictionary, QStringLiteral("removeObjectForKey"), removeObjectForKey);
  addMethod<RemoveForKey>(dictionary, QStringLiteral("swizzleRemoveObjectForKey"),
                          swizzleRemoveObjectForKey);
  addMethod<AddSubview>(view, QStringLiteral("addSubview"), addSubview);
  addMethod<AddSubview>(view, QStringLiteral("swizzleAddSubView"), swizzleAddSubView);
}

void HMMethodTable::addClass(const QString& name, const QString& superclass) {
  // Adding a known name again changes its superclass and keeps its methods.
  classes_[name].superclass = superclass;
}

// Returns a pointer into the table's own hashes, so it must be used or copied before the table is
// changed.
const std::any* HMMethodTable::lookup(const QString& className, const QString& name) const {
  // The chain is walked at most as many steps as there are classes (a loop ends it).
  QString c = className;
  for (qsizetype steps = 0; !c.isEmpty() && steps <= classes_.size(); ++steps) {
    const auto it = classes_.constFind(c);
    // A superclass name that was never registered ends the search as not found.
    if (it == classes_.constEnd()) return nullptr;
    const auto m = it->methods.constFind(name);
    // The nearest entry wins, so a class's own operation hides an inherited one. This is what
    // makes an exchange on a subclass take effect.
    if (m != it->methods.constEnd()) return &*m;
    c = it->superclass;
  }
  return nullptr;
}

bool HMMethodTable::swizzleMethod_withMethod_error(const QString& className,
                                                   const QString& original,
                                                   const QString& alternate, Error* error) {
  static const QString self = QStringLiteral("NSObject(LCSwizzle)::swizzleMethod_withMethod_error");
  const auto fail = [&](const char* which, const QString& name) {
    if (error) {
      *error = Error{QStringLiteral("NSCocoaErrorDomain"), -1,
                     QStringLiteral("%1: %2 method %3 not found for class %4")
                         .arg(self, QLatin1String(which), name, className)};
    }
    return false;
  };
  // Both names are looked up before anything is written, so a failed exchange leaves the table as
  // it was.
  const std::any* originalImpl = lookup(className, original);
  if (!originalImpl) return fail("original", original);
  const std::any* alternateImpl = lookup(className, alternate);
  if (!alternateImpl) return fail("alternate", alternate);
  // The class's own entries: an inherited operation is copied down, so the exchange
  // leaves the superclass as it was.
  const std::any originalCopy = *originalImpl, alternateCopy = *alternateImpl;
  // The copies taken above matter from here on, since the looked-up pointers may not survive the
  // changes to the hashes. The class is known to exist, because an unregistered one fails the
  // lookup.
  Class& own = classes_[className];
  // An entry the class already owns is kept, so operations exchanged earlier are not overwritten
  // by inherited ones.
  if (!own.methods.contains(original)) own.methods.insert(original, originalCopy);
  if (!own.methods.contains(alternate)) own.methods.insert(alternate, alternateCopy);
  // Both keys exist by now, so neither subscript inserts and the two references stay valid
  // together. Afterwards "objectAtIndex" on "__NSArrayM" runs the guard and "swizzleObjectAtIndex"
  // the plain read, while "NSArray" still answers with its own pair.
  std::swap(own.methods[original], own.methods[alternate]);
  return true;
}

bool HMMethodTable::swizzleAll() {
  // Each exchange is a swap, so a second run on the same table puts the plain operations back
  // under their names. Call it once per table, or an even number of runs leaves no guard in place.
  for (const auto& g : kGuards) {
    swizzleMethod_withMethod_error(QLatin1String(g.className), QLatin1String(g.original),
                                   QLatin1String(g.alternate));
  }
  return true;
}
