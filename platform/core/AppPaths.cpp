#include "platform/core/AppPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace platform::core::paths {

QString ensureDir(const QString& path, bool privateToUser) {
  QDir().mkpath(path);
  if (privateToUser) {
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }
  return path;
}

QString home() {
  const QByteArray env = qgetenv("HC_HOME");
  QString h = !env.isEmpty()
                  ? QString::fromLocal8Bit(env)
                  : QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
                        QStringLiteral("/HomeCompanion");
  return ensureDir(QDir::cleanPath(h));
}

QString documents() { return ensureDir(home() + QStringLiteral("/Documents")); }
QString library() { return ensureDir(home() + QStringLiteral("/Library")); }
QString caches() { return ensureDir(home() + QStringLiteral("/Library/Caches")); }
QString preferences() { return ensureDir(home() + QStringLiteral("/Library/Preferences"), true); }
QString tmp() { return ensureDir(home() + QStringLiteral("/tmp")); }

QString resourcesDir() {
  const QByteArray env = qgetenv("HC_RESOURCES");
  if (!env.isEmpty()) return QString::fromLocal8Bit(env);
  if (QCoreApplication::instance()) {
    const QString beside = QCoreApplication::applicationDirPath() + QStringLiteral("/resources");
    if (QDir(beside).exists()) return beside;
  }
  return QStringLiteral(HC_SOURCE_RESOURCES_DIR);
}

QString resource(const QString& relative) { return resourcesDir() + QLatin1Char('/') + relative; }

}  // namespace platform::core::paths
