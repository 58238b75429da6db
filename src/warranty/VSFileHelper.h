#pragma once
// The warranty module's file service: property lists of the application package (the
// reply format "HttpFormatConfig"), file questions, backup exclusion, and a small user
// cache dictionary in Documents/userPlist.plist. Property lists go through the bounded
// reader and writer of platform/core/PropertyList.h. Made once; making it creates the
// empty user cache file when there is none.

#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <optional>

#include "VSSingleInstance.h"

class VSFileHelper : public VSSingleInstance<VSFileHelper> {
 public:
  static VSFileHelper& shareIntance() { return shareInstance(); }

  bool fileExistsAtPath(const QString& path) const;
  static QString getDocumentPath();
  // Creates the folder with missing parents; "NSFilePosixPermissions" in `attributes`
  // (an integer) sets its mode.
  bool createDirectory_attribute(const QString& path, const QVariantMap& attributes) const;
  // True when something exists at the path already; else creates the file with the
  // content (empty without one) and answers whether that worked.
  bool createFileAtPath_content(const QString& path,
                                const std::optional<QByteArray>& content = std::nullopt) const;
  // Marks an existing file as excluded from backups (system version 5.0 and below: no).
  static bool setSkipBackupAttribute(const QString& path);
  static bool addSkipBackupAttributeToItemAtURL_iOS5_1(const QUrl& url);
  static bool addSkipBackupAttributeToItemAtURL(const QUrl& url);
  // The file's size in KiB; 0 when it cannot be examined.
  static float fileSizeWithPath(const QString& path);

  // The dictionary of the package's property list `name` ("plist" is the type unless the
  // name holds "plist" already); none when it is missing, unreadable or not a dictionary.
  std::optional<QVariantMap> loadDictInfoPlistName(const QString& name) const;
  std::optional<QVariantMap> loadDictInfoPlistPath(const QString& path) const;

  QString getUserCacheFilePath() const;
  // Sets the value under the key and writes the cache back atomically; no value: nothing.
  void setObjectToUserCache_forKey(const QVariant& value, const QString& key) const;
  void saveDataToUserCache(const QVariantMap& dictionary) const;
  QVariant getObjectFromUserCacheForKey(const QString& key) const;
  void removeObjectFromUserCacheForKey(const QString& key) const;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSFileHelper();
  QVariantMap readUserCache() const;
};
