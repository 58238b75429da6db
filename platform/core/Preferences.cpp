/*
 * Reads and writes typed preferences in a FileStore, with an in-memory map of defaults behind it.
 * Values entering by setObjects() or registerDefaults() pass through normalise(), so both sides
 * take the same few types. A typed getter goes through objectForKey(), which reads the store first
 * and then the defaults, and converts what it finds. The defaults and their observers have a mutex
 * each, and observers are called with neither held.
 */
#include "platform/core/Preferences.h"

#include <QMutex>
#include <map>
#include <vector>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace platform::core {

namespace {

// Normalises to the store's types; answers an invalid variant for anything else.
QVariant normalise(const QVariant& v, bool* ok) {
  *ok = true;
  switch (v.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Double:
    case QMetaType::QString:
    case QMetaType::QByteArray:
      return v;
    case QMetaType::Float:
      return v.toDouble();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
      return QVariant::fromValue<qint64>(v.toLongLong());
    case QMetaType::ULongLong:
      return QVariant::fromValue<qint64>(static_cast<qint64>(v.toULongLong()));
    case QMetaType::QStringList: {
      QVariantList list;
      for (const QString& s : v.toStringList()) list << s;
      return list;
    }
    case QMetaType::QVariantList: {
      QVariantList out;
      for (const QVariant& item : v.toList()) {
        out << normalise(item, ok);
        // Checked after each item, because the nested call sets ok to true on entry and a later
        // good item would hide an earlier refusal. One refused item, an invalid one included,
        // refuses the whole list.
        if (!*ok) return QVariant();
      }
      return out;
    }
    case QMetaType::QVariantMap: {
      QVariantMap out;
      const QVariantMap in = v.toMap();
      for (auto it = in.begin(); it != in.end(); ++it) {
        out.insert(it.key(), normalise(it.value(), ok));
        if (!*ok) return QVariant();
      }
      return out;
    }
    case QMetaType::QVariantHash: {
      QVariantMap m;
      const QVariantHash h = v.toHash();
      for (auto it = h.begin(); it != h.end(); ++it) m.insert(it.key(), it.value());
      // Goes round again as a map so that the nested values are normalised too.
      return normalise(m, ok);
    }
    default:
      *ok = false;
      return QVariant();
  }
}

}  // namespace

Preferences& Preferences::standard() { return AppContext::current().preferences(); }

Preferences::Preferences(const QString& filePath, StoreLimits limits)
    : store_(std::make_unique<FileStore>(filePath, true, limits)) {}

QVariant Preferences::objectForKey(const QString& key) const {
  const QVariantMap stored = store_->read();
  auto it = stored.find(key);
  // A stored value hides the default even when its type does not suit the getter: with text
  // stored, arrayForKey() gives an empty list, not a registered one.
  if (it != stored.end()) return it.value();
  std::lock_guard lock(defaultsMutex_);
  return defaults_.value(key);
}

bool Preferences::setObject(const QString& key, const QVariant& value) {
  return setObjects(QVariantMap{{key, value}});
}

bool Preferences::setObjects(const QVariantMap& values) {
  // Each value as it is stored: invalid (removed) or normalised; refused ones left out.
  QVariantMap stored;
  bool allTaken = true;
  for (auto it = values.begin(); it != values.end(); ++it) {
    if (!it.value().isValid() || it.value().isNull()) {
      // An invalid variant marks the key for removal in the update below; normalise() would refuse
      // it.
      stored.insert(it.key(), QVariant());
      continue;
    }
    bool ok = false;
    const QVariant v = normalise(it.value(), &ok);
    if (!ok) {
      Log::error(QStringLiteral("prefs"),
                 QStringLiteral("refused a value of type %1 for %2")
                     .arg(QString::fromLatin1(it.value().typeName()), it.key()));
      allTaken = false;
      continue;
    }
    stored.insert(it.key(), v);
  }
  // Everything was refused, or nothing was given: the store is left alone, and the answer is false
  // in the first case and true in the second.
  if (stored.isEmpty()) return allTaken;
  const bool written = store_->update([&](QVariantMap& m) {
    for (auto it = stored.begin(); it != stored.end(); ++it) {
      if (it.value().isValid()) {
        m.insert(it.key(), it.value());
      } else {
        m.remove(it.key());
      }
    }
  });
  // False does not mean nothing was stored: with one good value and one refused, the good one is
  // written and the answer is still false.
  return written && allTaken;
}

void Preferences::removeObjectForKey(const QString& key) {
  store_->update([&](QVariantMap& m) { m.remove(key); });
}

bool Preferences::hasStoredValue(const QString& key) const { return store_->read().contains(key); }

bool Preferences::boolForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  // QVariant's own rule counts nearly all text as true, "no" included. Here "YES" and "2" are
  // true, while "no", "0" and "1.5" are false, the last because it does not read as an integer and
  // gives 0.
  if (v.typeId() == QMetaType::QString) {
    const QString s = v.toString().trimmed().toLower();
    return s == QLatin1String("yes") || s == QLatin1String("true") || s.toLongLong() != 0;
  }
  return v.toBool();
}

qint64 Preferences::integerForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  // Texts and doubles give their integer part (defined over the whole range).
  if (v.typeId() == QMetaType::QString) {
    return json::integerPart(v.toString().trimmed().toDouble());
  }
  // QVariant would round a double, making 2.7 into 3; the integer part is 2.
  if (v.typeId() == QMetaType::Double) return json::integerPart(v.toDouble());
  return v.toLongLong();
}

double Preferences::doubleForKey(const QString& key) const { return objectForKey(key).toDouble(); }

QString Preferences::stringForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  switch (v.typeId()) {
    case QMetaType::QString:
      return v.toString();
    // Integers need only this case, since normalise() turns each accepted width into a 64-bit one.
    // Numbers and booleans become text, 42 as "42" and true as "true"; bytes, lists and
    // dictionaries give a null string.
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::Bool:
      return v.toString();
    default:
      return QString();
  }
}

QByteArray Preferences::dataForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  return v.typeId() == QMetaType::QByteArray ? v.toByteArray() : QByteArray();
}

QVariantList Preferences::arrayForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  return v.typeId() == QMetaType::QVariantList ? v.toList() : QVariantList();
}

QVariantMap Preferences::dictionaryForKey(const QString& key) const {
  const QVariant v = objectForKey(key);
  return v.typeId() == QMetaType::QVariantMap ? v.toMap() : QVariantMap();
}

void Preferences::registerDefaults(const QVariantMap& defaults) {
  QVariantMap registered;
  {
    std::lock_guard lock(defaultsMutex_);
    for (auto it = defaults.begin(); it != defaults.end(); ++it) {
      bool ok = false;
      const QVariant v = normalise(it.value(), &ok);
      // Skipped without a log line; an earlier default under the key stays.
      if (!ok) continue;
      defaults_.insert(it.key(), v);
      registered.insert(it.key(), v);
    }
  }
  if (registered.isEmpty()) return;
  // Called without a lock held, so an observer may read or register again.
  std::vector<DefaultsObserver> observers;
  {
    std::lock_guard lock(observersMutex_);
    // A copy, so an observer removed during this round is still called in it.
    for (const auto& [id, observer] : observers_) observers.push_back(observer);
  }
  for (const DefaultsObserver& observer : observers) observer(registered);
}

QVariant Preferences::registeredDefault(const QString& key) const {
  std::lock_guard lock(defaultsMutex_);
  return defaults_.value(key);
}

std::uint64_t Preferences::addDefaultsObserver(DefaultsObserver observer) {
  // An empty function would throw when called. Ids start at 1, so 0 can stand for no observer.
  if (!observer) return 0;
  std::lock_guard lock(observersMutex_);
  const std::uint64_t id = nextObserverId_++;
  observers_.emplace(id, std::move(observer));
  return id;
}

void Preferences::removeDefaultsObserver(std::uint64_t id) {
  std::lock_guard lock(observersMutex_);
  observers_.erase(id);
}

void Preferences::clearRegisteredDefaults() {
  std::lock_guard lock(defaultsMutex_);
  defaults_.clear();
}

QVariantMap Preferences::storedValues() const { return store_->read(); }

}  // namespace platform::core
