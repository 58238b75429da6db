#pragma once
// Safe collection helpers that callers choose by name. "No object" is an invalid
// QVariant (or QJsonValue::Undefined); the null placeholder is a null QVariant
// (QVariant::fromValue(nullptr)) or QJsonValue::Null. Indexes are compared as unsigned,
// so a negative index counts as very large.
//
// The crash guards (swizzle…) and the method table they can be installed in
// (HMMethodTable) are below. The guards are never installed by the app: collections and
// views everywhere behave as Qt defines them, and no code relies on a bad argument being
// dropped. Only calls made through the table see an exchange; the operations of Qt's own
// containers and widgets are compiled into their callers and cannot be exchanged at run
// time for the whole process.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QVariant>
#include <any>
#include <functional>
#include <optional>

class QWidget;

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

// --- The plain operations, as the guards call them. Where Qt's own would be undefined
// (an index out of range) and where the platform's would stop the app (no object, no
// key, a view added to itself), each refuses the call and logs it.
QVariant objectAtIndex(const QVariantList& list, qint64 index);
void removeObjectAtIndex(QVariantList& list, qint64 index);
void insertObject_atIndex(QVariantList& list, const QVariant& object, qint64 index);
void addObject(QVariantList& list, const QVariant& object);
void setObject_forKey(QVariantMap& map, const QVariant& object, const QString& key);
void removeObjectForKey(QVariantMap& map, const QString& key);
// Makes `subview` (a widget) a child of `view`, shown.
void addSubview(QWidget* view, QObject* subview);

// --- Crash guards (the VSSwizzle additions on views and lists, LCSwizzle on mutable
// lists and maps): each calls the plain operation when its argument passes and
// otherwise does nothing (a read answers no object); none logs. The index guards read
// the index as a signed 32-bit number, so 2^32 + 1 reads as 1.
QVariant swizzleObjectAtIndex(const QVariantList& list, qint64 index);
void swizzleRemoveObjectAtIndex(QVariantList& list, qint64 index);
// Passes when the object is present; the index is not examined (an index out of range
// reaches the plain insertion, which refuses it).
void swizzleInsertObject_atIndex(QVariantList& list, const QVariant& object, qint64 index);
void swizzleAddObject(QVariantList& list, const QVariant& object);
void swizzleSetObject_forKey(QVariantMap& map, const QVariant& object, const QString& key);
void swizzleRemoveObjectForKey(QVariantMap& map, const QString& key);
// Passes when `subview` is a widget other than `view`.
void swizzleAddSubView(QWidget* view, QObject* subview);

}  // namespace HMCollection

// Classes by their runtime names, each with a superclass and operations of its own;
// an operation is looked up on the class and then its superclasses. Made with the
// collection and view classes whose operations the guards stand for: "NSObject";
// "NSArray" (objectAtIndex, and the guard swizzleObjectAtIndex) with "__NSArrayI";
// "NSMutableArray" (removeObjectAtIndex, insertObject_atIndex, addObject and their
// guards) with "__NSArrayM"; "NSDictionary", "NSMutableDictionary" (setObject_forKey,
// removeObjectForKey and their guards) with "__NSDictionaryM"; "UIView" (addSubview and
// swizzleAddSubView). One table per application context; main thread.
class HMMethodTable {
 public:
  static HMMethodTable& sharedInstance();
  HMMethodTable();

  struct Error {
    QString domain;
    int code = 0;
    QString localizedDescription;
  };

  void addClass(const QString& name, const QString& superclass = QString());
  template <typename Signature>
  void addMethod(const QString& className, const QString& name, std::function<Signature> impl) {
    classes_[className].methods.insert(name, std::any(std::move(impl)));
  }
  // The operation as a call of `className` runs it (inherited ones included); empty
  // when there is none, or when it has another signature.
  template <typename Signature>
  std::function<Signature> method(const QString& className, const QString& name) const {
    const std::any* impl = lookup(className, name);
    if (!impl) return {};
    const auto* f = std::any_cast<std::function<Signature>>(impl);
    return f ? *f : std::function<Signature>();
  }

  // Exchanges the implementations of `original` and `alternate` on `className` itself:
  // both are first given to the class as its own entries (with what it inherits), so
  // its superclasses keep theirs. Fails, saying so in `error` when given, when either is
  // not found; the error's domain is "NSCocoaErrorDomain" and its code -1.
  bool swizzleMethod_withMethod_error(const QString& className, const QString& original,
                                      const QString& alternate, Error* error = nullptr);
  // Puts every guard in place of its operation: reading at an index on "__NSArrayI";
  // reading, removing and inserting at an index and appending on "__NSArrayM"; setting
  // and removing for a key on "__NSDictionaryM"; adding a subview on "UIView". A failed
  // exchange does not stop the next; the answer is true in any case.
  bool swizzleAll();

 private:
  struct Class {
    QString superclass;
    QHash<QString, std::any> methods;
  };
  const std::any* lookup(const QString& className, const QString& name) const;
  QHash<QString, Class> classes_;
};
