#pragma once
// The browser profile every web view uses: its storage (cookies, local storage, cache)
// under the app home, the user agent and the cookie store. A service of the application
// context; main thread. Web views must be gone before it goes.
//
// The user agent follows the registered default of the preferences key "UserAgent"
// (Preferences::registerDefaults), as the phone platform's web views do: registering
// one there changes what every page sends from its next request on.
//
// Making it loads the browser engine's plugin (WebBackend.h, platform/core/Plugins.h)
// and starts the engine, after prepareSandbox decided the sandbox. Where the engine may
// not start (root without "web.allowNoSandbox") or its plugin is missing there is no
// engine profile: web views show nothing and report every load as failed, and the
// cookie and user-agent calls do nothing.

#include <QList>
#include <QNetworkCookie>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <cstdint>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/web/WebBackend.h"

namespace platform::core {
class Preferences;
}

namespace platform::web {

class WebProfile : public QObject, private WebProfileHost {
  Q_OBJECT
 public:
  static WebProfile& shared();
  // Storage in Library/WebKit, the cache in Library/Caches/WebKit; in memory only when
  // the setting "web.persistentStorage" is false (tests: the engine writes its files
  // after the profile has gone, when a test's home is already being removed).
  WebProfile();
  ~WebProfile() override;

  // Whether the engine runs in this process (none where it may not start).
  bool hasEngine() const { return profile_ != nullptr; }
  // The engine's profile, for web views; none where the engine may not start.
  WebProfileBackend* backend() const { return profile_.get(); }

  static constexpr const char* kUserAgentKey = "UserAgent";

  // The user agent every page sends and reads as navigator.userAgent.
  QString userAgent() const;
  void setUserAgent(const QString& userAgent);
  // The engine's own user agent, as it was before anything changed it.
  QString platformUserAgent() const { return platformUserAgent_; }

  // The cookies the store holds, as it reported them.
  QList<QNetworkCookie> cookies() const { return cookies_; }
  // Stores a cookie (for `origin`'s host when the cookie names no domain). The store
  // works asynchronously: cookieAdded tells when it is in.
  void setCookie(const QNetworkCookie& cookie, const QUrl& origin = QUrl());
  void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin = QUrl());
  void deleteAllCookies();
  // Empties the cache of web answers (nothing without the engine).
  void clearHttpCache();

  // The user's session ended: nothing pages kept for that user reaches the next one.
  // Every cookie goes and the cache of web answers is emptied; pages made from now on
  // keep their cookies, local and session storage, databases and cache in a new place
  // (in the app home when storage is persistent: Library/WebKit-<n>, named in the
  // preferences for the next start, which removes every other), pages still open keep
  // the old until they go, and the old folders are removed once the last of them has
  // gone and the engine has settled ("web.storageRemovalDelayMs" later: the engine writes
  // a profile's files for a while after it went). Without the engine in this process the
  // stored folders are removed instead. Folders are removed off the main thread: each is
  // first renamed out of the way (one step), then deleted by a worker, so no page or
  // start to come finds a part of it.
  void forgetUserData();
  // forgetUserData of the profile made, or the stored folders removed when none was
  // (the engine is not loaded for it).
  static void endUserSession();

 signals:
  void cookieAdded(const QNetworkCookie& cookie);
  void cookieRemoved(const QNetworkCookie& cookie);

 private:
  // The folder names of the storage in force (under Library and Library/Caches).
  static QString storageFolder();
  // Removes every storage folder but `keep` (none: all of them), off the main thread.
  static void removeStorageFolders(const QString& keep);
  // Removes every stored folder (nothing holds them: no engine profile in this process).
  static void removeStoredData();
  // Renames each folder of `paths` that exists out of the way at once, then deletes the
  // renamed folders on a worker.
  static void discardFolders(const QStringList& paths);
  // Removes every storage folder (of Library and Library/Caches) whose storage no engine
  // profile holds: those of ended sessions once released, and what the engine wrote into
  // them after they were released.
  void removeUnheldFolders();
  // Takes the registered default "UserAgent", when it is text.
  void followRegisteredUserAgent(const QVariant& value);
  void profileCookieAdded(const QNetworkCookie& cookie) override;
  void profileCookieRemoved(const QNetworkCookie& cookie) override;
  void profileStorageReleased(const WebProfileOptions& options) override;

  std::unique_ptr<WebProfileBackend> profile_;
  bool persistent_ = false;
  // The folder names of the storages the engine holds: the one in force, and renewed ones
  // while a page made with them lives.
  QSet<QString> held_;
  // The removal after a release, once the engine has settled.
  core::Timer removal_;
  int renewals_ = 0;
  QList<QNetworkCookie> cookies_;
  QString platformUserAgent_;
  // The store whose defaults it follows (the context's, which outlives its services).
  core::Preferences* preferences_ = nullptr;
  std::uint64_t defaultsObserver_ = 0;
};

}  // namespace platform::web
