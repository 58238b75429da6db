/*
 * Keeps all secrets as entries of one map in a private file, with each read or change passed to
 * the FileStore for the current path. mutex_ guards only the table of stores; the FileStore does
 * its own locking for the contents.
 */
#include "platform/core/Keychain.h"

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/FileStore.h"
#include "platform/core/Settings.h"

#include <QMutex>

#include <map>
#include <memory>

namespace platform::core {

namespace {

// The separator keeps pairs apart that would otherwise join alike, such as "ab" with "c" and "a"
// with "bc".
QString keyOf(const QString& service, const QString& account) {
  return service + QChar(0x1f) + account;
}

}  // namespace

Keychain& Keychain::shared() { return AppContext::current().keychain(); }

Keychain::Keychain() = default;
Keychain::~Keychain() = default;

FileStore& Keychain::store() const {
  const QString file = filePath();
  QMutexLocker lock(&mutex_);
  auto& slot = stores_[file];
  // Held by pointer and not removed before the keychain goes, so the returned reference outlives
  // the lock.
  if (!slot) slot = std::make_unique<FileStore>(file, true, storeLimits(Settings::shared()));
  return *slot;
}

QString Keychain::filePath() const {
  return paths::ensureDir(paths::library() + QStringLiteral("/Keychain"), true) +
         QStringLiteral("/keychain.dat");
}

QByteArray Keychain::secret(const QString& service, const QString& account) const {
  const QVariantMap m = store().read();
  auto it = m.find(keyOf(service, account));
  return it == m.end() ? QByteArray() : it.value().toByteArray();
}

bool Keychain::setSecret(const QString& service, const QString& account, const QByteArray& value) {
  return store().update(
      [&](QVariantMap& m) { m.insert(keyOf(service, account), value); });
}

bool Keychain::removeSecret(const QString& service, const QString& account) {
  // Removing an absent entry still rewrites the file and succeeds.
  return store().update([&](QVariantMap& m) { m.remove(keyOf(service, account)); });
}

}  // namespace platform::core
