#pragma once
// A dictionary kept in one file and shared by threads and processes: each read looks
// at the file again (cheaply, by its identity), each write is a locked
// read-modify-write that replaces the file atomically.

#include <QString>
#include <QVariant>

#include <functional>
#include <mutex>

namespace platform::core {

class FileStore {
 public:
  // `privateToUser` keeps the file and its lock at mode 0600.
  FileStore(QString path, bool privateToUser);

  QVariantMap read() const;
  // Applies `change` to the current contents under the lock and writes the result.
  // Answers false when the file could not be written (the old file stays).
  bool update(const std::function<void(QVariantMap&)>& change);
  QString path() const { return path_; }

 private:
  QVariantMap loadIfChanged() const;

  QString path_;
  bool private_;
  mutable std::mutex mutex_;
  mutable QVariantMap cache_;
  mutable QByteArray identity_;  // inode, size and modification time of the cached file
};

}  // namespace platform::core
