#pragma once
// Parts of the platform that load on first use: heavy engines (the browser engine, the
// media codecs) live in plugins of their own, so the launch maps none of their libraries.
// Each plugin is a Qt plugin (a module library with Qt's plugin metadata) whose root
// object implements one of the platform's own interfaces; the platform module that owns
// the interface asks for it here the first time it needs it.
//
// Where plugins are looked for, in order: the folder of the executable, its `plugins`
// folder, then the build's plugin folder (tests and local runs of the build tree). A
// plugin that loads stays loaded for the life of the process (the engines cannot be
// unloaded). A service of the application context; any thread.

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <mutex>

namespace platform::core {

class Plugins {
 public:
  static Plugins& shared();

  // The root object of plugin `name` (the library's file name without "lib", the
  // suffix or a version), loaded on the first call; null when no folder holds it or it
  // does not load (logged once).
  QObject* instance(const QString& name);

  // Its root object as the interface T (declared with Q_DECLARE_INTERFACE).
  template <typename T>
  T* as(const QString& name) {
    return qobject_cast<T*>(instance(name));
  }

  // Stands `root` in for plugin `name` from now on (tests: an engine whose work they
  // hold); answers the root object it replaces, loading the plugin first if it was not.
  // The caller keeps `root` alive while it stands in, and puts the old one back.
  QObject* install(const QString& name, QObject* root);

  // The folders searched, in order.
  static QStringList searchPath();
  // The file of plugin `name` in the first folder that holds it; empty when none does.
  static QString locate(const QString& name);

 private:
  std::mutex mutex_;
  QHash<QString, QObject*> loaded_;  // null for a plugin that failed to load
};

}  // namespace platform::core
