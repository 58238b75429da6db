#pragma once
// A dictionary kept in one file and shared by threads and processes: each read looks
// at the file again (cheaply, by its identity), each write is a locked
// read-modify-write that replaces the file atomically.
//
// The file is in the strict store format (StoreFormat.h). A file that does not read is
// moved aside — renamed to "<file>.unreadable-<UTC time>", kept for inspection — and
// logged, and the store starts empty.

#include <QString>
#include <QVariant>

#include "platform/core/StoreFormat.h"

#include <functional>
#include <mutex>

namespace platform::core {

class Settings;

// The limits of the stores' files: the settings "store.maxFileBytes", "store.maxDepth"
// and "store.maxValues", each defaulting to StoreLimits' own value.
StoreLimits storeLimits(const Settings& settings);

class FileStore {
 public:
  // `privateToUser` keeps the file and its lock at mode 0600 (an existing file or lock
  // readable by others is tightened when the store is made).
  FileStore(QString path, bool privateToUser, StoreLimits limits = {});

  QVariantMap read() const;
  // Applies `change` to the current contents under the lock and writes the result.
  // Answers false when the file could not be written, or the result holds a type the
  // store does not keep or passes its limits (the old file stays).
  bool update(const std::function<void(QVariantMap&)>& change);
  QString path() const { return path_; }

 private:
  // `processLocked`: the caller holds the lock across processes.
  QVariantMap loadIfChanged(bool processLocked) const;
  void moveAside(const QString& why) const;

  QString path_;
  bool private_;
  StoreLimits limits_;
  mutable std::mutex mutex_;
  mutable QVariantMap cache_;
  mutable QByteArray identity_;  // inode, size and modification time of the cached file
};

}  // namespace platform::core
