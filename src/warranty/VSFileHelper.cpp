/*
 * Answers file questions, creates files and folders, marks files with backup attributes and keeps
 * a small dictionary in a property list under the documents folder. The cache has no copy in
 * memory: each change reads the whole file, alters the map and writes the whole map back. Changes
 * to it must therefore run one after the other, as a later write replaces everything an earlier
 * one stored. Reads of property lists pass through loadDictInfoPlistPath and its limits.
 */
#include "VSFileHelper.h"

#include <sys/xattr.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

#include "platform/core/AppPaths.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/PropertyList.h"
#include "platform/core/Settings.h"
#include "SmallCategories.h"

namespace plist = platform::core::plist;
using platform::core::Log;

namespace {

// Built anew for each read, so a changed setting counts from the next file on.
plist::Limits fileHelperLimits() { return plist::limits(platform::core::Settings::shared()); }

bool setAttribute(const QUrl& url, const char* name, const QByteArray& value) {
  const QString path = url.toLocalFile();
  // A URL that is not a local file gives an empty path and ends here, like a missing file: false,
  // without a log entry.
  if (path.isEmpty() || !QFileInfo::exists(path)) return false;
  const QByteArray native = QFile::encodeName(path);
  // Flag 0 lets setxattr create the attribute or replace it, so marking a file twice succeeds. On
  // Linux the names need the "user." prefix for ordinary programs to set them.
  if (::setxattr(native.constData(), name, value.constData(), size_t(value.size()), 0) == 0) {
    return true;
  }
  Log::warn(QStringLiteral("warranty"),
            QStringLiteral("Error excluding %1 from backup %2")
                .arg(QFileInfo(path).fileName(), QString::fromLocal8Bit(strerror(errno))));
  return false;
}

}  // namespace

// Leaves an existing cache untouched, because createFileAtPath_content does not open a file that
// is already there.
VSFileHelper::VSFileHelper() { createFileAtPath_content(getUserCacheFilePath()); }

bool VSFileHelper::fileExistsAtPath(const QString& path) const {
  if (path.isEmpty()) return false;
  const QString nibs = platform::core::paths::resource(QStringLiteral("nib/"));
  // Paths of the form pathForNib builds are not looked up on disk; UIView::hasViewXib answers for
  // them by bare name. Cutting the folder and the four characters of ".nib" turns "Card.nib" into
  // "Card", and a name with a further folder in it is refused.
  if (path.startsWith(nibs) && path.endsWith(QStringLiteral(".nib"))) {
    const QString name = path.mid(nibs.size()).chopped(4);
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && UIView::hasViewXib(name);
  }
  return QFileInfo::exists(path);
}

QString VSFileHelper::pathForNib(const QString& name) {
  return platform::core::paths::resource(QStringLiteral("nib/") + name + QStringLiteral(".nib"));
}

QString VSFileHelper::getDocumentPath() { return platform::core::paths::documents(); }

bool VSFileHelper::createDirectory_attribute(const QString& path,
                                             const QVariantMap& attributes) const {
  if (path.isEmpty() || !QDir().mkpath(path)) return false;
  // The mode goes to the last folder only; parents made by mkpath keep their default rights. A
  // folder that existed before gets the mode too, since mkpath also succeeds for it.
  const QVariant mode = attributes.value(QStringLiteral("NSFilePosixPermissions"));
  if (mode.isValid()) {
    // The bits follow the octal Unix layout: 0750 (488 as a plain integer) gives the owner
    // everything, the group reading and execution, and others nothing.
    const uint m = mode.toUInt();
    QFile::Permissions p;
    if (m & 0400) p |= QFile::ReadOwner | QFile::ReadUser;
    if (m & 0200) p |= QFile::WriteOwner | QFile::WriteUser;
    if (m & 0100) p |= QFile::ExeOwner | QFile::ExeUser;
    if (m & 0040) p |= QFile::ReadGroup;
    if (m & 0020) p |= QFile::WriteGroup;
    if (m & 0010) p |= QFile::ExeGroup;
    if (m & 0004) p |= QFile::ReadOther;
    if (m & 0002) p |= QFile::WriteOther;
    if (m & 0001) p |= QFile::ExeOther;
    return QFile::setPermissions(path, p);
  }
  return true;
}

bool VSFileHelper::createFileAtPath_content(const QString& path,
                                            const std::optional<QByteArray>& content) const {
  if (path.isEmpty()) return false;
  if (QFileInfo::exists(path)) return true;
  QFile f(path);
  // NewOnly makes the opening fail if another process created the file after the check above, so
  // its content is not truncated.
  if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return false;
  const QByteArray bytes = content.value_or(QByteArray());
  return f.write(bytes) == bytes.size();
}

bool VSFileHelper::setSkipBackupAttribute(const QString& path) {
  const double version = platform::core::DeviceInfo::shared()
                             .systemVersion()
                             .section(QLatin1Char('.'), 0, 1)
                             .toDouble();
  const QUrl url = QUrl::fromLocalFile(path);
  if (version >= 5.1) return addSkipBackupAttributeToItemAtURL_iOS5_1(url);
  if (version > 5.0) return addSkipBackupAttributeToItemAtURL(url);
  return false;
}

bool VSFileHelper::addSkipBackupAttributeToItemAtURL_iOS5_1(const QUrl& url) {
  return setAttribute(url, "user.excludedFromBackup", QByteArray("1"));
}

bool VSFileHelper::addSkipBackupAttributeToItemAtURL(const QUrl& url) {
  // The value is a single byte holding the number 1, unlike the character "1" written by the other
  // attribute.
  return setAttribute(url, "user.com.apple.MobileBackup", QByteArray(1, char(1)));
}

float VSFileHelper::fileSizeWithPath(const QString& path) {
  const QFileInfo info(path);
  if (!info.exists()) return 0;
  // The division is done in floating point, so 1536 bytes give 1.5.
  return float(info.size()) / 1024.0f;
}

std::optional<QVariantMap> VSFileHelper::loadDictInfoPlistName(const QString& name) const {
  // The name has to be a plain file name, which keeps the path built below inside the bundle
  // folder.
  if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1String(".."))) {
    return std::nullopt;
  }
  const QString file =
      name.contains(QLatin1String("plist")) ? name : name + QStringLiteral(".plist");
  return loadDictInfoPlistPath(platform::core::paths::resource(QStringLiteral("bundle/") + file));
}

std::optional<QVariantMap> VSFileHelper::loadDictInfoPlistPath(const QString& path) const {
  const std::optional<QVariant> root = plist::readFile(path, fileHelperLimits());
  // A list whose root is an array or a single value counts as none, like one that could not be
  // read.
  if (!root || root->typeId() != QMetaType::QVariantMap) return std::nullopt;
  return root->toMap();
}

QString VSFileHelper::getUserCacheFilePath() const {
  return QDir(getDocumentPath()).filePath(QStringLiteral("userPlist.plist"));
}

QVariantMap VSFileHelper::readUserCache() const {
  // A cache that is missing or does not hold a dictionary reads as empty, so the next stored value
  // starts a new dictionary.
  return loadDictInfoPlistPath(getUserCacheFilePath()).value_or(QVariantMap());
}

void VSFileHelper::setObjectToUserCache_forKey(const QVariant& value, const QString& key) const {
  // An invalid or null value leaves the old entry in place; deleting one takes
  // removeObjectFromUserCacheForKey.
  if (!value.isValid() || value.isNull()) return;
  QVariantMap cache = readUserCache();
  cache.insert(key, value);
  saveDataToUserCache(cache);
}

void VSFileHelper::saveDataToUserCache(const QVariantMap& dictionary) const {
  // Callers get no result, so the log entry is the only sign that a change was not stored.
  if (!plist::writeFile(getUserCacheFilePath(), dictionary)) {
    Log::warn(QStringLiteral("warranty"), QStringLiteral("the user cache could not be written"));
  }
}

QVariant VSFileHelper::getObjectFromUserCacheForKey(const QString& key) const {
  // An unknown key gives an invalid QVariant.
  return readUserCache().value(key);
}

void VSFileHelper::removeObjectFromUserCacheForKey(const QString& key) const {
  QVariantMap cache = readUserCache();
  cache.remove(key);
  saveDataToUserCache(cache);
}
