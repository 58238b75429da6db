/*
 * Finds plugin libraries by name, loads each on first request and keeps its root object in a map
 * shared by the callers. instance() answers from the map or goes through locate() and
 * QPluginLoader, holding the mutex throughout, so two threads asking for one plugin cause a single
 * load. install() puts another root object in the map.
 */
#include "platform/core/Plugins.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPluginLoader>

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace platform::core {

Plugins& Plugins::shared() { return AppContext::current().service<Plugins>(); }

QStringList Plugins::searchPath() {
  QStringList dirs;
  if (QCoreApplication::instance()) {
    const QString app = QCoreApplication::applicationDirPath();
    dirs << app << app + QStringLiteral("/plugins");
  }
#ifdef HC_PLUGIN_BUILD_DIR
  dirs << QStringLiteral(HC_PLUGIN_BUILD_DIR);
#endif
  dirs.removeDuplicates();
  return dirs;
}

QString Plugins::locate(const QString& name) {
  const QString file = name + QStringLiteral(".so");
  for (const QString& dir : searchPath()) {
    const QFileInfo info(QDir(dir).filePath(file));
    if (info.isFile()) return info.absoluteFilePath();
  }
  return {};
}

QObject* Plugins::install(const QString& name, QObject* root) {
  QObject* old = instance(name);
  // Locked only now, since instance() takes the same non-recursive mutex.
  std::lock_guard lock(mutex_);
  loaded_.insert(name, root);
  return old;
}

QObject* Plugins::instance(const QString& name) {
  std::lock_guard lock(mutex_);
  const auto it = loaded_.constFind(name);
  // Tests for the entry, not for a non-null value: a plugin that failed is kept as null, so later
  // calls neither search nor log again.
  if (it != loaded_.cend()) return it.value();
  QObject* root = nullptr;
  const QString file = locate(name);
  if (file.isEmpty()) {
    Log::error(QStringLiteral("plugins"),
               QStringLiteral("no plugin %1 in %2").arg(name, searchPath().join(QLatin1Char(':'))));
  } else {
    // Never unloaded: the loader's library stays mapped, and so does its root object.
    QPluginLoader loader(file);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    root = loader.instance();
    if (root) {
      Log::info(QStringLiteral("plugins"), QStringLiteral("loaded %1").arg(file));
    } else {
      Log::error(QStringLiteral("plugins"),
                 QStringLiteral("cannot load %1: %2").arg(file, loader.errorString()));
    }
  }
  loaded_.insert(name, root);
  return root;
}

}  // namespace platform::core
