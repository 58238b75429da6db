#include "platform/web/WebProfile.h"

#include <QDir>
#include <QPointer>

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
  for (const QString& base : {core::paths::library(), core::paths::caches()}) {
    const QDir dir(base);
    const QStringList folders =
        dir.entryList({kFirstFolder + QLatin1Char('*')}, QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString& name : folders) {
      if (name != keep) QDir(dir.filePath(name)).removeRecursively();
    }
  }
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
    core::Preferences::standard().setString(kStorageFolderKey, folder);
    options.storageName = QStringLiteral("HomeCompanion-") + id;
    options.storagePath = paths::ensureDir(paths::library() + QLatin1Char('/') + folder, true);
    options.cachePath = paths::ensureDir(paths::caches() + QLatin1Char('/') + folder, true);
  }
  // The old folders stay while the engine may hold them; the next start removes them.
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
