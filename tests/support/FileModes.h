#pragma once
// File modes in tests (header only: the whole-app journeys use it too). The app keeps the
// user's records readable by the user alone: folders 0700, files 0600.

#include <sys/stat.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace hc::test {

// The permission bits of a file or folder, not following a final link (-1 when there is
// nothing there).
inline int permissionsOf(const QString& path) {
  struct stat st {};
  if (::lstat(QFile::encodeName(path).constData(), &st) != 0) return -1;
  return int(st.st_mode & 07777);
}

// What under `root` (itself included) others could reach: each folder that is not 0700
// and each other entry that is not 0600, as "<path below root> <octal mode>".
inline QStringList notPrivate(const QString& root) {
  QStringList out;
  auto check = [&](const QString& path) {
    const bool folder = QFileInfo(path).isDir() && !QFileInfo(path).isSymLink();
    const int mode = permissionsOf(path);
    if (mode != (folder ? 0700 : 0600)) {
      out << QDir(root).relativeFilePath(path) + QLatin1Char(' ') + QString::number(mode, 8);
    }
  };
  check(root);
  QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                  QDirIterator::Subdirectories);
  while (it.hasNext()) check(it.next());
  return out;
}

// A umask of 022 for the object's life, as a user's usual one: what others must not read
// is then private only when the code makes it so.
class UsualUmask {
 public:
  UsualUmask() : previous_(::umask(022)) {}
  ~UsualUmask() { ::umask(previous_); }
  UsualUmask(const UsualUmask&) = delete;
  UsualUmask& operator=(const UsualUmask&) = delete;

 private:
  mode_t previous_;
};

}  // namespace hc::test
