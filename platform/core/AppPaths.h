#pragma once
// The app home and the bundle's resources.
//
// App home: $HC_HOME, else the user's data folder; below it Documents/,
// Library/Caches/, Library/Preferences/ and tmp/, created on first use.
// Resources: $HC_RESOURCES, else resources/ beside the executable, else the source tree.

#include <QString>

namespace platform::core::paths {

QString home();
QString documents();
QString library();
QString caches();
QString preferences();
QString tmp();

QString resourcesDir();
// Absolute path of a bundle resource ("lang/en.lproj/Localizable.json"); the path is
// answered even when the file does not exist.
QString resource(const QString& relative);

// Makes sure the folder exists (and its parents); answers the path.
QString ensureDir(const QString& path, bool privateToUser = false);

}  // namespace platform::core::paths
