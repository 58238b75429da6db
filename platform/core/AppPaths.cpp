/*
 * Works out where the app keeps its data and where its bundled resources lie, making the data
 * folders on the way. The folder getters build on home(), which reads the environment on each
 * call, so a changed HC_HOME holds from the next call on. Folders are made level by level and
 * modes are checked on an open descriptor, while whole-file writes go through a temporary file.
 */
#include "platform/core/AppPaths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cerrno>

namespace platform::core::paths {

namespace {

constexpr mode_t kPrivateFolder = 0700;
constexpr mode_t kPrivateFile = 0600;

bool isFolder(const QByteArray& name) {
  struct stat st {};
  return ::stat(name.constData(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Makes the missing folders of `path`, outermost first, each 0700 from the start.
void makeFolders(const QString& path) {
  QStringList missing;
  // Climbs from the path to the nearest folder that exists. With only /a there, /a/b/c gives the
  // list /a/b, /a/b/c, the order mkdir needs.
  for (QString p = QDir::cleanPath(QDir(path).absolutePath());
       !isFolder(QFile::encodeName(p)) && !p.isEmpty() && p != QLatin1String("/");
       p = QFileInfo(p).path()) {
    missing.prepend(p);
  }
  for (const QString& p : missing) {
    // EEXIST is accepted because another thread or process may make the folder after the check.
    // After any other error the deeper folders could not be made either.
    if (::mkdir(QFile::encodeName(p).constData(), kPrivateFolder) != 0 && errno != EEXIST) return;
  }
}

// Sets the mode's permission bits to `mode` unless they are so already.
bool tighten(int fd, mode_t mode) {
  struct stat st {};
  if (::fstat(fd, &st) != 0) return false;
  // The mask 07777 leaves out the file type bits that st_mode also carries. Unlike the mode given
  // to open or mkdir, fchmod's is not cut by the umask.
  return (st.st_mode & 07777) == mode || ::fchmod(fd, mode) == 0;
}

}  // namespace

QString ensureDir(const QString& path, bool privateToUser) {
  makeFolders(path);
  if (privateToUser) {
    // O_DIRECTORY makes the open fail on anything but a folder, so a plain file at this path never
    // gets mode 0700.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      tighten(fd, kPrivateFolder);
      ::close(fd);
    }
  }
  return path;
}

bool makePrivateFile(const QString& path) {
  makeFolders(QFileInfo(path).absolutePath());
  // Without O_TRUNC an existing file keeps its content. The mode given here counts only for a new
  // file, hence the tighten() that follows.
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CREAT | O_CLOEXEC, kPrivateFile);
  if (fd < 0) return false;
  const bool ok = tighten(fd, kPrivateFile);
  ::close(fd);
  return ok;
}

bool writePrivateFile(const QString& path, const QByteArray& bytes) {
  makeFolders(QFileInfo(path).absolutePath());
  QSaveFile f(path);
  if (!f.open(QIODevice::WriteOnly)) return false;
  // The temporary file takes an existing file's mode, or the umask's: made private before
  // anything is in it.
  if (!f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
      f.write(bytes) != bytes.size()) {
    f.cancelWriting();
    return false;
  }
  return f.commit();
}

QString home() {
  const QByteArray env = qgetenv("HC_HOME");
  QString h = !env.isEmpty()
                  ? QString::fromLocal8Bit(env)
                  : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/HomeCompanion");
  return ensureDir(QDir::cleanPath(h), true);
}

QString documents() { return ensureDir(home() + QStringLiteral("/Documents")); }
QString library() { return ensureDir(home() + QStringLiteral("/Library")); }
QString caches() { return ensureDir(home() + QStringLiteral("/Library/Caches")); }
QString preferences() { return ensureDir(home() + QStringLiteral("/Library/Preferences"), true); }
QString tmp() { return ensureDir(home() + QStringLiteral("/tmp")); }

QString resourcesDir() {
  const QByteArray env = qgetenv("HC_RESOURCES");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  // applicationDirPath() needs the application object, so before it exists the search goes
  // straight to the source tree.
  if (QCoreApplication::instance()) {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    if (QDir(beside).exists()) return beside;
  }
  return QStringLiteral(HC_SOURCE_RESOURCES_DIR);
}

QString resource(const QString& relative) { return resourcesDir() + QLatin1Char('/') + relative; }

}  // namespace platform::core::paths
