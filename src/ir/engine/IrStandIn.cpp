/*
 * Locates files under the Documents folder and replaces the local database there with a copy of a
 * given file. The copy takes its target from the same function that gives the database path, so
 * both agree on it.
 */
#include "IrStandIn.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "platform/core/AppPaths.h"

namespace IrStandIn {

QString getLocalDatabaseFilePath() {
  const QString dir = platform::core::paths::ensureDir(platform::core::paths::documents() +
                                                       QStringLiteral("/dbLocation"));
  return dir + QStringLiteral("/ir.db");
}

bool copyDatabaseToDoucument(const QString& source) {
  const QString target = getLocalDatabaseFilePath();
  QFile in(source);
  if (!QFileInfo(source).isFile() || !in.open(QIODevice::ReadOnly)) return false;
  QSaveFile out(target);
  if (!out.open(QIODevice::WriteOnly)) return false;
  char buf[64 * 1024];
  for (;;) {
    const qint64 n = in.read(buf, sizeof buf);
    if (n < 0) {
      out.cancelWriting();
      return false;
    }
    // A read of zero bytes is the end of the file, so an empty source also reaches the commit and
    // gives an empty database.
    if (n == 0) break;
    if (out.write(buf, n) != n) {
      out.cancelWriting();
      return false;
    }
  }
  return out.commit();
}

QString documentsFileForName(const QString& name) {
  // A null character is refused too, because a C file call would end the path there.
  if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
      name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
      name.contains(QChar(0))) {
    return {};
  }
  return platform::core::paths::documents() + QLatin1Char('/') + name;
}

}  // namespace IrStandIn
