#include "platform/core/FileStore.h"

#include "platform/core/Log.h"

#include <QDataStream>
#include <QFile>
#include <QFileInfo>
#include <QDir>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::core {

namespace {

QByteArray identityOf(const QString& path) {
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0) return QByteArray();
  return QByteArray::number(qulonglong(st.st_ino)) + ':' + QByteArray::number(qlonglong(st.st_size)) +
         ':' + QByteArray::number(qlonglong(st.st_mtim.tv_sec)) + '.' +
         QByteArray::number(qlonglong(st.st_mtim.tv_nsec));
}

QVariantMap decode(const QByteArray& bytes) {
  QVariantMap map;
  if (bytes.isEmpty()) return map;
  QDataStream in(bytes);
  in.setVersion(QDataStream::Qt_6_4);
  quint32 magic = 0;
  in >> magic;
  if (magic != 0x48435331) return map;  // "HCS1"
  in >> map;
  if (in.status() != QDataStream::Ok) return QVariantMap();
  return map;
}

QByteArray encode(const QVariantMap& map) {
  QByteArray bytes;
  QDataStream out(&bytes, QIODevice::WriteOnly);
  out.setVersion(QDataStream::Qt_6_4);
  out << quint32(0x48435331) << map;
  return bytes;
}

// An exclusive lock across processes, on a file beside the store.
class ProcessLock {
 public:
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

FileStore::FileStore(QString path, bool privateToUser)
    : path_(std::move(path)), private_(privateToUser) {}

QVariantMap FileStore::loadIfChanged() const {
  const QByteArray id = identityOf(path_);
  if (id != identity_) {
    QFile f(path_);
    cache_ = f.open(QIODevice::ReadOnly) ? decode(f.readAll()) : QVariantMap();
    identity_ = id;
  }
  return cache_;
}

QVariantMap FileStore::read() const {
  std::lock_guard lock(mutex_);
  return loadIfChanged();
}

bool FileStore::update(const std::function<void(QVariantMap&)>& change) {
  std::lock_guard lock(mutex_);
  QDir().mkpath(QFileInfo(path_).absolutePath());
  ProcessLock plock(path_, private_);
  QVariantMap map = loadIfChanged();
  change(map);

  const QByteArray bytes = encode(map);
  const QByteArray tmpName = QFile::encodeName(path_ + QStringLiteral(".tmp"));
  const int fd = ::open(tmpName.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC,
                        private_ ? 0600 : 0644);
  if (fd < 0) {
    Log::error(QStringLiteral("store"), QStringLiteral("cannot write %1").arg(path_));
    return false;
  }
  if (private_) ::fchmod(fd, 0600);
  qint64 written = 0;
  while (written < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
    if (n <= 0) break;
    written += n;
  }
  bool ok = written == bytes.size();
  if (::close(fd) != 0) ok = false;
  if (!ok || ::rename(tmpName.constData(), QFile::encodeName(path_).constData()) != 0) {
    ::unlink(tmpName.constData());
    Log::error(QStringLiteral("store"), QStringLiteral("cannot replace %1").arg(path_));
    return false;
  }
  cache_ = map;
  identity_ = identityOf(path_);
  return true;
}

}  // namespace platform::core
