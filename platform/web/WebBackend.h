#pragma once
// The browser engine behind WebView and WebProfile. The engine (and the Qt Quick and
// QML it brings) lives in the plugin "hc_webengine" (platform/plugins/webengine), loaded
// with the first web profile, so nothing of it is mapped before a web page is wanted.
// These interfaces are all the two sides share: plain C++ and Qt types, no code of either
// side, so the plugin links Qt alone.
//
// A WebProfile asks the plugin's WebEngineFactory for its profile; a WebView asks the
// profile for a page, which makes the engine's view widget inside the WebView and
// reports to the WebView through WebPageHost.

#include <QColor>
#include <QNetworkCookie>
#include <QObject>
#include <QPointF>
#include <QRect>
#include <QSizeF>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace platform::web {

enum class NavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Other };

// A navigation a frame is about to make, as the engine tells it.
struct PageNavigation {
  QUrl url;
  NavigationType type = NavigationType::Other;
  bool isMainFrame = true;
  // A step the answer to an earlier step led to (a server's redirect).
  bool isRedirect = false;
  // Who started a main-frame navigation, told before its request goes out (or, for the
  // app's own load, as it starts). Not told (Untold) for a server's redirect, a frame's own
  // navigation, a move back, forward or a reload, a move within the document, nor an
  // address of a scheme that is neither a web address nor one of the app's own (the
  // engine names no starter for those).
  enum class Starter { Untold, App, Document };
  Starter starter = Starter::Untold;
  // For a document's: the origin of the document that started it (a frame's own where a
  // frame did); empty for a document of opaque origin (a sandboxed one), which is no
  // origin's.
  QUrl initiator;
};

// What a page reports to the view that shows it. Main thread.
class WebPageHost {
 public:
  enum class LoadStatus { Started, Succeeded, Stopped, Failed };
  // Where a failed load's error code comes from.
  enum class ErrorDomain { None, Connection, Http, HttpStatus, Other };

  virtual ~WebPageHost() = default;
  // Whether a frame may make the navigation. A main-frame navigation a document started,
  // to a web address or an address of the app's own schemes, is asked once its starter is
  // known, before its request goes out; refused, it ends with the page's document as it
  // was, nothing else stopped and no load reported.
  virtual bool pageNavigation(const PageNavigation& navigation) = 0;
  // A script prompt; the text the page's prompt returns, or none (null in the page).
  virtual std::optional<QString> pagePrompt(const QUrl& origin, const QString& message,
                                            const QString& defaultText) = 0;
  virtual void pageAlert(const QString& message) = 0;
  // Whether a confirmation is accepted.
  virtual bool pageConfirm(const QString& message) = 0;
  virtual void pageConsoleMessage(int level, const QString& message, int line,
                                  const QString& source) = 0;
  virtual void pageLoading(LoadStatus status, const QUrl& url, int errorCode, ErrorDomain domain,
                           const QString& errorString) = 0;
  virtual void pageProgress(int percent) = 0;
  virtual void pageTitle(const QString& title) = 0;
  virtual void pageUrl(const QUrl& url) = 0;
  virtual void pageScrollOffset(const QPointF& offset) = 0;
  virtual void pageContentSize(const QSizeF& size) = 0;
};

// One page and its view widget. Main thread. Destroying it drops every report and
// script answer still on its way.
class WebPageBackend {
 public:
  enum class Action { Stop, Reload, Back, Forward };

  virtual ~WebPageBackend() = default;
  // Makes the engine's view widget inside the host widget (once).
  virtual void attachView() = 0;
  virtual void setViewGeometry(const QRect& rect) = 0;
  virtual void load(const QUrl& url) = 0;
  virtual void setHtml(const QString& html, const QUrl& baseUrl) = 0;
  virtual void trigger(Action action) = 0;
  // Whether Back or Forward can go anywhere.
  virtual bool canTrigger(Action action) const = 0;
  virtual QUrl url() const = 0;
  virtual QString title() const = 0;
  // `isolated`: a world of its own rather than the page's main world.
  virtual void runScript(const QString& script, bool isolated,
                         std::function<void(const QVariant&)> done) = 0;
  virtual QPointF scrollOffset() const = 0;
  virtual QSizeF contentSize() const = 0;
  virtual void setBackgroundColor(const QColor& color) = 0;
  virtual QString userAgent() const = 0;
  // Injects `source` into the main frame at document creation under `name` (replacing
  // one of that name); empty source removes it. `isolated`: in a world of its own (the
  // one runScript's isolated scripts share) rather than the page's main world.
  // `everyFrame`: into every frame's document, of whatever origin, not the main frame's
  // alone.
  virtual void setDocumentScript(const QString& name, const QString& source,
                                 bool isolated = false, bool everyFrame = false) = 0;
  // The scale pages are shown at (1 as laid out; the engine takes 0.25 to 5), kept
  // across navigations.
  virtual void setZoomFactor(double factor) = 0;
  // Whether a page that does not fit shows scroll bars (on by default); it scrolls either
  // way.
  virtual void setScrollBarsShown(bool on) = 0;
};

struct WebProfileOptions;

// What a profile reports: its cookie store's changes, and the storage an earlier renewal
// left once the engine holds nothing of it. Main thread.
class WebProfileHost {
 public:
  virtual ~WebProfileHost() = default;
  virtual void profileCookieAdded(const QNetworkCookie& cookie) = 0;
  virtual void profileCookieRemoved(const QNetworkCookie& cookie) = 0;
  // The storage of `options` is no longer used: renewStorage replaced it and the last page
  // made with it has gone (at once when none was left). Not reported for the storage in
  // force, nor while the profile itself goes.
  virtual void profileStorageReleased(const WebProfileOptions& options) = 0;
};

// Storage, user agent and cookies shared by its pages; pages must go before it.
class WebProfileBackend {
 public:
  virtual ~WebProfileBackend() = default;
  virtual QString userAgent() const = 0;
  virtual void setUserAgent(const QString& agent) = 0;
  virtual void setCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
  virtual void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) = 0;
  virtual void deleteAllCookies() = 0;
  // Empties the cache of web answers.
  virtual void clearHttpCache() = 0;
  // Pages made from now on keep their cookies, storage and cache in a new place
  // (`options`: its storage name and folders differ from every earlier one's); pages open
  // now keep the old until they go, then the host hears profileStorageReleased. The cookie
  // store reported from then on is the new one.
  virtual void renewStorage(const WebProfileOptions& options) = 0;
  // A page shown inside `hostWidget`, reporting to `host` (both outlive the page).
  virtual std::unique_ptr<WebPageBackend> createPage(WebPageHost& host, QWidget* hostWidget) = 0;
};

struct WebProfileOptions {
  // Empty: kept in memory only, nothing written.
  QString storageName;
  QString storagePath;
  QString cachePath;
};

// The plugin's root object.
class WebEngineFactory {
 public:
  virtual ~WebEngineFactory() = default;
  virtual std::unique_ptr<WebProfileBackend> createProfile(const WebProfileOptions& options,
                                                           WebProfileHost& host) = 0;
};

}  // namespace platform::web

#define HC_WEB_ENGINE_FACTORY_IID "home.companion.platform.WebEngineFactory/1"
Q_DECLARE_INTERFACE(platform::web::WebEngineFactory, HC_WEB_ENGINE_FACTORY_IID)
