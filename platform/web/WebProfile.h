#pragma once
// The browser profile every web view uses: its storage (cookies, local storage, cache)
// under the app home, the user agent and the cookie store. A service of the application
// context; main thread. Web views must be gone before it goes.
//
// Making it starts the browser engine, after prepareSandbox decided the sandbox. Where
// the engine may not start (root without "web.allowNoSandbox") there is no engine
// profile: web views show nothing and report every load as failed, and the cookie and
// user-agent calls do nothing.

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

class QWebEngineProfile;

namespace platform::web {

class WebProfile : public QObject {
  Q_OBJECT
 public:
  static WebProfile& shared();
  // Storage in Library/WebKit, the cache in Library/Caches/WebKit; in memory only when
  // the setting "web.persistentStorage" is false (tests: the engine writes its files
  // after the profile has gone, when a test's home is already being removed).
  WebProfile();
  ~WebProfile() override;

  // None where the engine may not start.
  QWebEngineProfile* engineProfile() const { return profile_.get(); }

  // The user agent every page sends and reads as navigator.userAgent.
  QString userAgent() const;
  void setUserAgent(const QString& userAgent);

  // The cookies the store holds, as it reported them.
  QList<QNetworkCookie> cookies() const { return cookies_; }
  // Stores a cookie (for `origin`'s host when the cookie names no domain). The store
  // works asynchronously: cookieAdded tells when it is in.
  void setCookie(const QNetworkCookie& cookie, const QUrl& origin = QUrl());
  void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin = QUrl());
  void deleteAllCookies();

 signals:
  void cookieAdded(const QNetworkCookie& cookie);
  void cookieRemoved(const QNetworkCookie& cookie);

 private:
  std::unique_ptr<QWebEngineProfile> profile_;
  QList<QNetworkCookie> cookies_;
};

}  // namespace platform::web
