#include "platform/web/WebProfile.h"

#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineProfile>
#include <QWebEngineSettings>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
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
  if (settings.boolean(QStringLiteral("web.persistentStorage"), true)) {
    profile_ = std::make_unique<QWebEngineProfile>(QStringLiteral("HomeCompanion"));
    profile_->setPersistentStoragePath(
        paths::ensureDir(paths::library() + QStringLiteral("/WebKit"), true));
    profile_->setCachePath(paths::ensureDir(paths::caches() + QStringLiteral("/WebKit"), true));
    profile_->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
  } else {
    // Kept in memory only; nothing is written.
    profile_ = std::make_unique<QWebEngineProfile>();
  }
  profile_->setSpellCheckEnabled(false);
  // No page of this profile hands an unknown scheme to the desktop.
  profile_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);

  QWebEngineCookieStore* store = profile_->cookieStore();
  connect(store, &QWebEngineCookieStore::cookieAdded, this, [this](const QNetworkCookie& c) {
    cookies_.removeIf([&](const QNetworkCookie& old) { return sameCookie(old, c); });
    cookies_ << c;
    emit cookieAdded(c);
  });
  connect(store, &QWebEngineCookieStore::cookieRemoved, this, [this](const QNetworkCookie& c) {
    cookies_.removeIf([&](const QNetworkCookie& old) { return sameCookie(old, c); });
    emit cookieRemoved(c);
  });
  store->loadAllCookies();

  platformUserAgent_ = profile_->httpUserAgent();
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
}

void WebProfile::followRegisteredUserAgent(const QVariant& value) {
  if (value.typeId() != QMetaType::QString) return;
  const QString agent = value.toString();
  if (!agent.isEmpty()) setUserAgent(agent);
}

QString WebProfile::userAgent() const { return profile_ ? profile_->httpUserAgent() : QString(); }

void WebProfile::setUserAgent(const QString& userAgent) {
  if (profile_) profile_->setHttpUserAgent(userAgent);
}

void WebProfile::setCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  if (profile_) profile_->cookieStore()->setCookie(cookie, origin);
}

void WebProfile::deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  if (profile_) profile_->cookieStore()->deleteCookie(cookie, origin);
}

void WebProfile::deleteAllCookies() {
  if (profile_) profile_->cookieStore()->deleteAllCookies();
}

}  // namespace platform::web
