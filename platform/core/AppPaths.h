#pragma once
// The app home and the bundle's resources.
//
// App home: $HC_HOME, else the user's data folder; below it Documents/,
// Library/Caches/, Library/Preferences/ and tmp/, created on first use. What the app keeps
// there (chat history, the remote list, the user's records) is the user's alone: the home
// is readable by its user only (an existing home is tightened), every folder made here is
// 0700, and files written through writePrivateFile / makePrivateFile are 0600. The app
// also starts with a umask of 077 (src/main.cpp), for the files others write for it.
// Resources: $HC_RESOURCES, else resources/ beside the executable, else the source tree.

#include <QByteArray>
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

// Makes sure the folder exists (and its parents): each folder made is readable by the
// user alone (0700); with `privateToUser` an existing one is tightened to 0700 too.
// Answers the path.
QString ensureDir(const QString& path, bool privateToUser = false);

// Makes sure the file exists (an empty one when it did not, its folder made as ensureDir
// makes it) and is readable and writable by the user alone: an existing file is tightened
// to 0600. For files others open and write, such as a database (its journal and WAL files
// take the database file's mode). False when the file cannot be made or tightened.
bool makePrivateFile(const QString& path);

// Writes `bytes` to `path` atomically (a temporary file renamed into place), readable and
// writable by the user alone, its folder made as ensureDir makes it. False, and any old
// file untouched, when writing fails.
bool writePrivateFile(const QString& path, const QByteArray& bytes);

}  // namespace platform::core::paths
