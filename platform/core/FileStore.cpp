/*
 * Serves a map from a cache checked against the file's stat data, and changes it by writing a
 * whole new file beside the old one and renaming it over. The mutex orders threads using one store
 * object; a flock on a separate ".lock" file orders processes and is taken after the mutex. Reads
 * normally skip the file lock, because the rename shows them either the old file or the new one.
 * Only a file that fails to decode makes a read take the lock and look again.
 */
#include "platform/core/FileStore.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QTimeZone>
#include <QDir>

#include <algorithm>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::core {

namespace {

// Inode 12, 300 bytes, modified at 5 s and 7 ns gives "12:300:5.7". Size and time back up the
// inode, whose number can be reused after a rename. Empty means that stat failed, which callers
// take as no file.
QByteArray identityOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArray();
  return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) +
         ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

// An exclusive lock across processes, on a file beside the store.
class ProcessLock {
 public:
  // The lock sits on its own file because update() replaces the store's inode: a lock on the store
  // itself would stay with the old file. LOCK_EX blocks until the other holder lets go.
  ProcessLock(const QString& path, bool priv) {
    fd_ = ::open(QFile::encodeName(path + QStringLiteral(".lock")).constData(),
                 O_RDWR | O_CREAT | O_CLOEXEC, priv ? 0600 : 0644);
    if (fd_ >= 0) ::flock(fd_, LOCK_EX);
  }
  ~ProcessLock() {
    if (fd_ >= 0) {
      ::flock(fd_, LOCK_UN);
      ::close(fd_);
    }
  }

 private:
  int fd_ = -1;
};

}  // namespace

StoreLimits storeLimits(const Settings& settings) {
  StoreLimits limits;
  limits.maxBytes = settings.integer(QStringLiteral("store.maxFileBytes"), limits.maxBytes);
  const qint64 depth = settings.integer(QStringLiteral("store.maxDepth"), limits.maxDepth);
  // Clamped while still 64 bits wide, so a huge setting cannot wrap in the cast: 0 becomes 1 and
  // 1000 becomes 256.
  limits.maxDepth = int(std::clamp<qint64>(depth, 1, 256));
  limits.maxValues = settings.integer(QStringLiteral("store.maxValues"), limits.maxValues);
  return limits;
}

FileStore::FileStore(QString path, bool privateToUser, StoreLimits limits)
    : path_(std::move(path)), private_(privateToUser), limits_(limits) {
  if (!private_) return;
  // A file an earlier version wrote readable by others is tightened before it is read.
  for (const QString& file : {path_, path_ + QStringLiteral(".lock")}) {
    struct stat st {};
    const QByteArray name = QFile::encodeName(file);
    // lstat with the regular-file test leaves a symbolic link alone, as chmod would change its
    // target. The mask picks the group and other bits: 0644 gives 0044, so the file is tightened.
    if (::lstat(name.constData(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 0077) != 0) {
      ::chmod(name.constData(), 0600);
    }
  }
}

QVariantMap FileStore::loadIfChanged(bool processLocked) const {
  const QByteArray id = identityOf(path_);
  // Both are empty for a new store without a file, which answers the empty cache.
  if (id == identity_) return cache_;
  cache_.clear();
  // Taken before the file is opened: if it is replaced in between, the newer contents are cached
  // under the older identity, and the next call simply loads again.
  identity_ = id;
  if (id.isEmpty()) return cache_;  // no file yet

  QFile f(path_);
  if (!f.open(QIODevice::ReadOnly)) {
    Log::error(QStringLiteral("store"), QStringLiteral("cannot read %1").arg(path_));
    return cache_;
  }
  QString why;
  std::optional<QVariantMap> map;
  if (f.size() > limits_.maxBytes) {
    why = QStringLiteral("larger than the store allows");
  } else {
    // Read what the file holds (one byte more shows a file that grew meanwhile) rather
    // than reserving the largest size the store allows on every load.
    map = storeformat::decode(f.read(f.size() + 1), limits_, &why);
  }
  f.close();
  if (map) {
    cache_ = std::move(*map);
    return cache_;
  }
  if (!processLocked) {
    // Look again while no other process writes: only a file that still does not read
    // is moved aside.
    ProcessLock lock(path_, private_);
    // Without this the unchanged file would match its recorded identity, and the emptied cache
    // would be returned as its contents. Passing true ends the recursion after this one retry.
    identity_.clear();
    return loadIfChanged(true);
  }
  moveAside(why);
  // Normally empty now. If the rename failed it is the bad file's own, so the same file is not
  // decoded and logged again on every read.
  identity_ = identityOf(path_);
  return cache_;
}

void FileStore::moveAside(const QString& why) const {
  const qint64 nowMs =
      AppContext::exists() ? clock().nowMs() : QDateTime::currentMSecsSinceEpoch();
  const QString stamp = QDateTime::fromMSecsSinceEpoch(nowMs, QTimeZone::utc())
                            .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
  QString aside = path_ + QStringLiteral(".unreadable-") + stamp;
  // A second file set aside within the same second gets "-2", the next "-3", so earlier ones are
  // not overwritten.
  for (int n = 2; QFileInfo::exists(aside); ++n) {
    aside = path_ + QStringLiteral(".unreadable-") + stamp + QLatin1Char('-') + QString::number(n);
  }
  if (::rename(QFile::encodeName(path_).constData(), QFile::encodeName(aside).constData()) != 0) {
    Log::error(QStringLiteral("store"),
               QStringLiteral("%1 does not read (%2) and cannot be moved aside; starting empty")
                   .arg(path_, why));
    return;
  }
  Log::error(QStringLiteral("store"),
             QStringLiteral("%1 does not read (%2); kept as %3, starting empty")
                 .arg(path_, why, aside));
}

QVariantMap FileStore::read() const {
  std::lock_guard lock(mutex_);
  return loadIfChanged(false);
}

bool FileStore::update(const std::function<void(QVariantMap&)>& change) {
  std::lock_guard lock(mutex_);
  QDir().mkpath(QFileInfo(path_).absolutePath());
  ProcessLock plock(path_, private_);
  // True because plock is already held: taking flock again through another descriptor would block
  // on our own lock.
  QVariantMap map = loadIfChanged(true);
  change(map);

  QString why;
  // Encoded before anything is opened, so a refused change leaves the disk untouched. The cache is
  // untouched too, since the change was made to a copy.
  const std::optional<QByteArray> encoded = storeformat::encode(map, limits_, &why);
  if (!encoded) {
    Log::error(QStringLiteral("store"), QStringLiteral("refused a change to %1: %2").arg(path_, why));
    return false;
  }
  const QByteArray& bytes = *encoded;
  const QByteArray tmpName = QFile::encodeName(path_ + QStringLiteral(".tmp"));
  const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        private_ ? 0600 : 0644);
  if (fd < 0) {
    Log::error(QStringLiteral("store"), QStringLiteral("cannot write %1").arg(path_));
    return false;
  }
  // The mode given to open counts only when it creates the file; a leftover ".tmp" would keep its
  // old mode through the rename.
  if (private_) ::fchmod(fd, 0600);
  qint64 written = 0;
  // write may take fewer bytes than asked: after 10 of 25 the next round offers the remaining 15.
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n <= 0) break;
    written += n;
  }
  bool ok = written == bytes.size();
  // close can report a delayed write error, so it is checked before the rename replaces the good
  // file.
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(tmpName.constData(), QFile::encodeName(path_).constData()) != 0) {
    ::unlink(tmpName.constData());
    Log::error(QStringLiteral("store"), QStringLiteral("cannot replace %1").arg(path_));
    return false;
  }
  cache_ = map;
  // Read while the process lock is still held, so it belongs to the file just written and not to
  // another process's later one.
  identity_ = identityOf(path_);
  return true;
}

}  // namespace platform::core
