#include "platform/web/WebProfile.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <algorithm>
#include <functional>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebEngine.h"

namespace platform::web {

namespace {

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b) { return a.hasSameIdentifier(b); }

// The preference naming the storage folder in force (absent: the first, "WebKit").
const QString kStorageFolderKey = QStringLiteral("HC_WEB_STORAGE_FOLDER");
const QString kFirstFolder = QStringLiteral("WebKit");
// A folder being removed (renamed so; the storage prefix kept).
const QString kDiscardedPrefix = QStringLiteral("WebKit.discarded-");

// The storage folders under the library and caches folders whose names `keep` accepts,
// as paths.
QStringList storageFolders(const std::function<bool(const QString& name)>& keep) {
  QStringList out;
  for (const QString& base : {core::paths::library(), core::paths::caches()}) {
    const QDir dir(base);
    const QStringList folders =
        dir.entryList({kFirstFolder + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
      if (keep(name)) out << dir.filePath(name);
    }
  }
  return out;
}

bool persistentStorage() {
  return core::Settings::shared().boolean(QStringLiteral("web.persistentStorage"), true);
}

}  // namespace

QString WebProfile::storageFolder() {
  const QString stored = core::Preferences::standard().stringForKey(kStorageFolderKey);
  return stored.startsWith(kFirstFolder) && !stored.contains(QLatin1Char('/')) ? stored
                                                                               : kFirstFolder;
}

void WebProfile::removeStorageFolders(const QString& keep) {
  discardFolders(storageFolders([&](const QString& name) { return name != keep; }));
}

// Renamed in its own folder, a storage folder's name is free at once (a page or profile
// made next may take it) while its files, thousands in a cache, go on a worker. The new
// name keeps the storage prefix, so one a worker did not finish goes at the next start.
void WebProfile::discardFolders(const QStringList& paths) {
  QStringList renamed;
  for (const QString& path : paths) {
    const QFileInfo info(path);
    if (!info.isDir() || info.isSymLink()) continue;
    QDir parent = info.dir();
    QString target;
    for (int n = 1; target.isEmpty() || parent.exists(target); ++n) {
      target = kDiscardedPrefix + QString::number(n);
    }
    renamed << (parent.rename(info.fileName(), target) ? parent.filePath(target) : path);
  }
  if (renamed.isEmpty()) return;
  core::globalQueue(core::QueuePriority::Background)->async([renamed] {
    for (const QString& path : renamed) QDir(path).removeRecursively();
  });
}

WebProfile& WebProfile::shared() { return core::AppContext::current().service<WebProfile>(); }

WebProfile::WebProfile() {
  namespace paths = core::paths;
  const auto& settings = core::Settings::shared();
  // The first profile starts the engine: its sandbox is decided now.
  if (!prepareSandbox(settings.boolean(QStringLiteral("web.allowNoSandbox"), false))) return;
  auto* engine = core::Plugins::shared().as<WebEngineFactory>(QStringLiteral("hc_webengine"));
  if (!engine) {
    core::Log::error(QStringLiteral("web"),
                     QStringLiteral("the browser engine plugin is missing: no web pages"));
    return;
  }
  WebProfileOptions options;
  persistent_ = persistentStorage();
  if (persistent_) {
    // Storage of ended sessions goes now, before the engine holds any of it.
    const QString folder = storageFolder();
    removeStorageFolders(folder);
    held_.insert(folder);
    options.storageName = folder == kFirstFolder ? QStringLiteral("HomeCompanion")
                                                 : QStringLiteral("HomeCompanion-") +
                                                       folder.mid(kFirstFolder.size() + 1);
    options.storagePath = paths::ensureDir(paths::library() + QLatin1Char('/') + folder, true);
    options.cachePath = paths::ensureDir(paths::caches() + QLatin1Char('/') + folder, true);
  }
  // Without a storage name the profile is kept in memory only; nothing is written.
  profile_ = engine->createProfile(options, *this);

  platformUserAgent_ = profile_->userAgent();
  core::Preferences& prefs = core::Preferences::standard();
  preferences_ = &prefs;
  followRegisteredUserAgent(prefs.registeredDefault(QLatin1String(kUserAgentKey)));
  QPointer<WebProfile> self(this);
  defaultsObserver_ = prefs.addDefaultsObserver([self](const QVariantMap& registered) {
    const auto it = registered.constFind(QLatin1String(kUserAgentKey));
    if (it == registered.cend()) return;
    const QVariant value = it.value();
    core::runOnMain([self, value] {
      if (self) self->followRegisteredUserAgent(value);
    });
  });
}

WebProfile::~WebProfile() {
  if (preferences_) preferences_->removeDefaultsObserver(defaultsObserver_);
  profile_.reset();
}

void WebProfile::profileCookieAdded(const QNetworkCookie& c) {
  cookies_.removeIf([&](const QNetworkCookie& old) { return sameCookie(old, c); });
  cookies_ << c;
  emit cookieAdded(c);
}

void WebProfile::profileCookieRemoved(const QNetworkCookie& c) {
  cookies_.removeIf([&](const QNetworkCookie& old) { return sameCookie(old, c); });
  emit cookieRemoved(c);
}

void WebProfile::profileStorageReleased(const WebProfileOptions& options) {
  if (!persistent_ || options.storagePath.isEmpty()) return;
  // Never the storage in force (a renewal's folder names are new each time).
  const QString name = QFileInfo(options.storagePath).fileName();
  if (name == storageFolder()) return;
  held_.remove(name);
  // The engine goes on writing a profile's files (its history, favicons, cookies, the
  // GPU cache) for a while after the profile went: removed at once, the folder came back.
  if (removal_.isActive()) return;
  const qint64 delay = std::max<qint64>(
      0, core::Settings::shared().integer(QStringLiteral("web.storageRemovalDelayMs"), 5000));
  removal_.startOnce(delay, [this] { removeUnheldFolders(); });
}

void WebProfile::removeUnheldFolders() {
  // Folders being removed are a worker's already.
  discardFolders(storageFolders([this](const QString& name) {
    return !held_.contains(name) && !name.startsWith(kDiscardedPrefix);
  }));
}

void WebProfile::followRegisteredUserAgent(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return;
  const QString agent = value.toString();
  if (!agent.isEmpty()) setUserAgent(agent);
}

QString WebProfile::userAgent() const { return profile_ ? profile_->userAgent() : QString(); }

void WebProfile::setUserAgent(const QString& userAgent) {
  if (profile_) profile_->setUserAgent(userAgent);
}

void WebProfile::setCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  if (profile_) profile_->setCookie(cookie, origin);
}

void WebProfile::deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  if (profile_) profile_->deleteCookie(cookie, origin);
}

void WebProfile::clearHttpCache() {
  if (profile_) profile_->clearHttpCache();
}

void WebProfile::deleteAllCookies() {
  if (profile_) profile_->deleteAllCookies();
}

void WebProfile::forgetUserData() {
  cookies_.clear();
  if (!profile_) return removeStoredData();
  profile_->deleteAllCookies();
  profile_->clearHttpCache();
  WebProfileOptions options;
  if (persistent_) {
    namespace paths = core::paths;
    const QString id = QStringLiteral("%1-%2").arg(core::clock().nowMs()).arg(++renewals_);
    const QString folder = kFirstFolder + QLatin1Char('-') + id;
    held_.insert(folder);
    core::Preferences::standard().setString(kStorageFolderKey, folder);
    options.storageName = QStringLiteral("HomeCompanion-") + id;
    options.storagePath = paths::ensureDir(paths::library() + QLatin1Char('/') + folder, true);
    options.cachePath = paths::ensureDir(paths::caches() + QLatin1Char('/') + folder, true);
  }
  // The old folders stay while a page holds them (profileStorageReleased; else the next
  // start removes them).
  profile_->renewStorage(options);
}

void WebProfile::endUserSession() {
  if (auto* profile = core::AppContext::current().existing<WebProfile>()) {
    profile->forgetUserData();
  } else {
    removeStoredData();
  }
}

void WebProfile::removeStoredData() {
  if (!persistentStorage()) return;
  core::Preferences::standard().removeObjectForKey(kStorageFolderKey);
  removeStorageFolders(QString());
}

}  // namespace platform::web
