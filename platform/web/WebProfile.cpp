#include "platform/web/WebProfile.h"

#include <QPointer>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Plugins.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/web/WebEngine.h"

namespace platform::web {

namespace {

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b) { return a.hasSameIdentifier(b); }

}  // namespace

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
  if (settings.boolean(QStringLiteral("web.persistentStorage"), true)) {
    options.storageName = QStringLiteral("HomeCompanion");
    options.storagePath = paths::ensureDir(paths::library() + QStringLiteral("/WebKit"), true);
    options.cachePath = paths::ensureDir(paths::caches() + QStringLiteral("/WebKit"), true);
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

}  // namespace platform::web
