/*
 * Finds the text for a key in the JSON table of a language folder and remembers the chosen
 * language. ACLanguageUtil reads the stored identifier from the preferences at each lookup, turns
 * it into a folder of the main bundle and passes that to lookup, which takes the parsed table from
 * a cache shared by the process. HMLocalizeHelper uses the same lookup but holds a bundle of its
 * own, so a switch in one class does not move the other.
 */
#include "ACLanguageUtil.h"

#include "platform/core/AppContext.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QJsonObject>
#include <map>

#include "platform/core/AppPaths.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"

using platform::core::Preferences;

namespace {

const QString kLanguageKey = QStringLiteral("ACLanguageUtilLanguageIdentifier");
const char kSupported[] = "en, zh-Hans, zh-Hant";

QStringList supportedLanguages() {
  QStringList out;
  for (const QString& piece : QString::fromLatin1(kSupported).split(QLatin1Char(','))) {
    out << piece.trimmed();
  }
  return out;
}

// Parsed tables by path, re-read when the file changes.
struct CachedTable {
  QDateTime modified;
  // No real file has size -1, so an entry that was never filled cannot match one.
  qint64 size = -1;
  QJsonObject table;
};
std::mutex g_tableMutex;
std::map<QString, CachedTable>& tableCache() {
  static std::map<QString, CachedTable> cache;
  return cache;
}

QJsonObject loadTable(const QString& path) {
  const QFileInfo info(path);
  // The lock is held while the file is read and parsed too, so threads that ask for the same new
  // table at once parse it only once.
  std::lock_guard lock(g_tableMutex);
  auto& cache = tableCache();
  if (!info.exists()) {
    // Forgetting a vanished file means it is parsed anew if it returns, even with the same date
    // and size.
    cache.erase(path);
    return {};
  }
  auto it = cache.find(path);
  if (it != cache.end() && it->second.modified == info.lastModified() &&
      it->second.size == info.size()) {
    return it->second.table;
  }
  QFile f(path);
  QJsonObject table;
  if (f.open(QIODevice::ReadOnly)) {
    bool ok = false;
    table = platform::core::json::parseObject(f.readAll(), &ok);
    if (!ok)
      platform::core::Log::warn(QStringLiteral("Language"), QStringLiteral("bad table ") + path);
  }
  // A table that failed to parse is stored as well, so its warning comes once per change of the
  // file and not at each lookup.
  cache[path] = CachedTable{info.lastModified(), info.size(), table};
  return table;
}

bool isLanguageFolder(const QString& bundle) { return bundle.endsWith(QLatin1String(".lproj")); }

QString languageFolder(const QString& bundle, const QString& identifier) {
  // The identifier becomes one path component, so an empty one, or one with "/" or "..", gets no
  // folder. With bundle "lang", "en" gives "lang/en.lproj" if that directory exists.
  if (identifier.isEmpty() || identifier.contains(QLatin1Char('/')) ||
      identifier.contains(QLatin1String(".."))) {
    return QString();
  }
  const QString dir = bundle + QLatin1Char('/') + identifier + QStringLiteral(".lproj");
  return QFileInfo(dir).isDir() ? dir : QString();
}

}  // namespace

ACLanguageUtil& ACLanguageUtil::sharedInstance() { return platform::core::AppContext::current().service<ACLanguageUtil>(); }

ACLanguageUtil::ACLanguageUtil() {
  const QString stored = Preferences::standard().stringForKey(kLanguageKey);
  // A stored choice ends the search; the device's languages matter only until something has been
  // stored.
  if (!stored.isEmpty()) {
    currentLanguage_ = stored;
    return;
  }
  QStringList preferred;
  const QVariant apple = Preferences::standard().objectForKey(QStringLiteral("AppleLanguages"));
  if (apple.isValid()) preferred = apple.toStringList();
  if (preferred.isEmpty()) preferred = platform::core::DeviceInfo::shared().preferredLanguages();
  const QString first = preferred.value(0);
  QString candidate = first;
  // Region endings are cut off to reach a supported identifier: "zh-Hans-CN" becomes "zh-Hans" and
  // "en-GB" becomes "en". A tag such as "fr-FR" stays whole, fails the support test and ends as
  // "en".
  if (first.startsWith(QLatin1String("zh-Hans"))) {
    candidate = QStringLiteral("zh-Hans");
  } else if (first.startsWith(QLatin1String("en"))) {
    candidate = QStringLiteral("en");
  }
  setLanguage(doSupportTheNewLanguage(candidate) ? candidate : QStringLiteral("en"));
}

bool ACLanguageUtil::doSupportTheNewLanguage(const QString& identifier) {
  return supportedLanguages().contains(identifier);
}

void ACLanguageUtil::setLanguage(const QString& identifier) {
  if (!doSupportTheNewLanguage(identifier)) return;
  {
    // The lock guards only the field and is released before the preferences are written.
    std::lock_guard lock(mutex_);
    currentLanguage_ = identifier;
  }
  Preferences::standard().setString(kLanguageKey, identifier);
}

QString ACLanguageUtil::currentLanguage() const {
  std::lock_guard lock(mutex_);
  return currentLanguage_;
}

void ACLanguageUtil::setCurrentLanguage(const QString& v) {
  std::lock_guard lock(mutex_);
  // Only the field changes here. Lookups go by the stored identifier, so the texts keep their
  // language until setLanguage stores another.
  currentLanguage_ = v;
}

QString ACLanguageUtil::mainBundle() {
  return platform::core::paths::resource(QStringLiteral("lang"));
}

QString ACLanguageUtil::manualLanguageBundle(const QString& bundle) const {
  const QString dir = languageFolder(bundle, Preferences::standard().stringForKey(kLanguageKey));
  // Without a folder for the stored identifier the bundle itself is returned, and lookup then
  // answers from its English folder.
  return dir.isEmpty() ? bundle : dir;
}

QString ACLanguageUtil::lookup(const QString& bundle, const QString& table, const QString& key) {
  // The table name also becomes part of a path, so a name that could leave the folder gets the key
  // back before any file is touched.
  if (table.contains(QLatin1Char('/')) || table.contains(QLatin1String(".."))) return key;
  const QString folder = isLanguageFolder(bundle) ? bundle : bundle + QStringLiteral("/en.lproj");
  const QJsonValue v =
      loadTable(folder + QLatin1Char('/') + table + QStringLiteral(".json")).value(key);
  return v.isString() ? v.toString() : key;
}

QString ACLanguageUtil::localizedStringForKey(const QString& key) const {
  return localizedStringForKey_fromTable(key, QStringLiteral("Localizable"));
}

QString ACLanguageUtil::localizedStringForKey_fromTable(const QString& key,
                                                        const QString& table) const {
  return lookup(manualLanguageBundle(mainBundle()), table, key);
}

HMLocalizeHelper& HMLocalizeHelper::sharedLocalSystem() { return platform::core::AppContext::current().service<HMLocalizeHelper>(); }

HMLocalizeHelper::HMLocalizeHelper() : bundle_(ACLanguageUtil::mainBundle()) {}

void HMLocalizeHelper::setLanguage(const QString& identifier) {
  const QString main = ACLanguageUtil::mainBundle();
  // What counts here is whether the folder exists, not the list of supported identifiers.
  const QString dir = languageFolder(main, identifier);
  std::lock_guard lock(mutex_);
  if (dir.isEmpty()) {
    platform::core::Log::info(
        QStringLiteral("Language"),
        QStringLiteral("no folder for %1, using the main bundle").arg(identifier));
    bundle_ = main;
  } else {
    platform::core::Log::info(QStringLiteral("Language"), QStringLiteral("language folder ") + dir);
    bundle_ = dir;
  }
}

QString HMLocalizeHelper::localizedStringForKey(const QString& key) const {
  // bundle() copies the path under the lock and releases it, so the file work in lookup does not
  // hold up a switch of language.
  return ACLanguageUtil::lookup(bundle(), QStringLiteral("Localizable"), key);
}

QString HMLocalizeHelper::bundle() const {
  std::lock_guard lock(mutex_);
  return bundle_;
}
