#pragma once
// The preferences store: typed values (bool, 64-bit integer, double, text, bytes,
// list, dictionary) under text keys. Every read looks at the stored file; every write
// goes straight to disk. Storing no value removes the key. Registered defaults answer
// for absent keys. Safe from several threads and shared between processes. A file that
// does not read is kept aside and the store starts from the defaults (FileStore.h).
// It holds the user's id, name, mobile number and nickname: the file is the user's alone
// (mode 0600, in a 0700 folder), like the keychain's.

#include <QString>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "platform/core/FileStore.h"

namespace platform::core {

class Preferences {
 public:
  // The app's store, Library/Preferences/preferences.dat under the app home in force
  // (kept by the application context).
  static Preferences& standard();
  explicit Preferences(const QString& filePath, StoreLimits limits = {});

  // The stored value, else the registered default, else an invalid QVariant.
  QVariant objectForKey(const QString& key) const;
  // Stores a value; an invalid or null value removes the key. Values of other types
  // than those listed above are refused (logged) and nothing changes.
  bool setObject(const QString& key, const QVariant& value);
  void removeObjectForKey(const QString& key);
  // Stores several values in one write, as setObject would one by one. A value of a
  // refused type is left out (logged); false when any was.
  bool setObjects(const QVariantMap& values);
  bool hasStoredValue(const QString& key) const;

  bool boolForKey(const QString& key) const;
  qint64 integerForKey(const QString& key) const;
  double doubleForKey(const QString& key) const;
  QString stringForKey(const QString& key) const;  // null when absent or not text
  QByteArray dataForKey(const QString& key) const;
  QVariantList arrayForKey(const QString& key) const;
  QVariantMap dictionaryForKey(const QString& key) const;

  void setBool(const QString& key, bool v) { setObject(key, v); }
  void setInteger(const QString& key, qint64 v) { setObject(key, QVariant::fromValue(v)); }
  void setDouble(const QString& key, double v) { setObject(key, v); }
  void setString(const QString& key, const QString& v) { setObject(key, v); }

  void registerDefaults(const QVariantMap& defaults);
  // The registered default of `key` (what answers while nothing is stored), or invalid.
  QVariant registeredDefault(const QString& key) const;
  // Told of every registerDefaults call, on the calling thread and after the values are
  // in, with the values it registered. Answers an id for removeDefaultsObserver.
  using DefaultsObserver = std::function<void(const QVariantMap& registered)>;
  std::uint64_t addDefaultsObserver(DefaultsObserver observer);
  void removeDefaultsObserver(std::uint64_t id);
  // Everything stored, without the defaults.
  QVariantMap storedValues() const;
  // Writes are immediate; kept for callers that synchronise explicitly.
  bool synchronize() const { return true; }

  QString filePath() const { return store_->path(); }

 private:
  friend struct PreferencesTestApi;
  void clearRegisteredDefaults();

  std::unique_ptr<FileStore> store_;
  mutable std::mutex defaultsMutex_;
  QVariantMap defaults_;
  std::mutex observersMutex_;
  std::map<std::uint64_t, DefaultsObserver> observers_;
  std::uint64_t nextObserverId_ = 1;
};

}  // namespace platform::core
