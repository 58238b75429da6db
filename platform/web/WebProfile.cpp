#include "platform/web/WebProfile.h"

#include <QWebEngineCookieStore>
#include <QWebEngineProfile>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Settings.h"

namespace platform::web {

namespace {

bool sameCookie(const QNetworkCookie& a, const QNetworkCookie& b) { return a.hasSameIdentifier(b); }

}  // namespace

WebProfile& WebProfile::shared() { return core::AppContext::current().service<WebProfile>(); }

WebProfile::WebProfile() {
  namespace paths = core::paths;
  if (core::Settings::shared().boolean(QStringLiteral("web.persistentStorage"), true)) {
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
}

WebProfile::~WebProfile() = default;

QString WebProfile::userAgent() const { return profile_->httpUserAgent(); }

void WebProfile::setUserAgent(const QString& userAgent) { profile_->setHttpUserAgent(userAgent); }

void WebProfile::setCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  profile_->cookieStore()->setCookie(cookie, origin);
}

void WebProfile::deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) {
  profile_->cookieStore()->deleteCookie(cookie, origin);
}

void WebProfile::deleteAllCookies() { profile_->cookieStore()->deleteAllCookies(); }

}  // namespace platform::web
