#pragma once
// The app's folders, the infrared code database's place under Documents, downloaded
// incremental database files and the JSON cache files the request handlers keep.
// Callable from any thread; the operations take no locks (cache writes are atomic).

#include <QByteArray>
#include <QString>
#include <optional>

namespace platform::core {
class AppContext;
}

class HMFile {
 public:
  static HMFile& sharedInstance();

  QString getHomeDirectoryPath() const;
  QString getDocumentDirectoryPath() const;
  QString getCacheDirectoryPath() const;
  QString getLibraryDirectoryPath() const;

  // Documents/dbLocation/ir.db; creates dbLocation when missing.
  QString getLocalDatabaseFilePath() const;
  // Installs `sourcePath` as the local database. The copy goes to a temporary file
  // that replaces the old database only once complete: a missing source or a failed
  // copy answers false and keeps whatever database was there.
  bool copyDatabaseToDoucument(const QString& sourcePath) const;

  // A downloaded file at the top of Documents, named by the last component of `path`.
  // A name that is empty, "." or ".." or holds a separator reads as missing; so does a
  // file larger than `maxBytes` (when given, 0 or more).
  std::optional<QByteArray> readIcrementDBFileWithFilePath(const QString& path,
                                                           qint64 maxBytes = -1) const;
  void deleteFileWithFilePath(const QString& path) const;

  // Cache files at Documents/<directory>/<fileName>, UTF-8 text. The write replaces
  // the old file atomically (a failed write keeps the old one) and answers whether it
  // succeeded. Folder and file must each be one plain name (not "", "." or "..", no
  // separator); anything else is refused.
  bool writeCacheMessage_directory_fileName(const QString& message, const QString& directory,
                                            const QString& fileName) const;
  // Creates the folder when missing; no value when the file is missing or not UTF-8.
  std::optional<QString> readCacheMessageDirectory_fileName(const QString& directory,
                                                            const QString& fileName) const;
  // Deletes the file when present; the folder stays.
  void deleteCacheMessageDirectory_fileName(const QString& directory,
                                            const QString& fileName) const;

  // The last "/"-separated piece of `path` (the whole text when it holds no "/").
  static QString getFileName(const QString& path);
  // Whether `name` can stand for one entry inside a folder.
  static bool isPlainFileName(const QString& name);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  HMFile() = default;
};
