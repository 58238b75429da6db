// The browser engine plugin: WebEngineFactory on Qt WebEngine. Loaded by the first web
// profile (platform/web/WebProfile.cpp); links Qt alone (platform/web/WebBackend.h).

#include <QCoreApplication>
#include <QMoveEvent>
#include <QResizeEvent>
#include <QPointer>
#include <QWebEngineCookieStore>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QtPlugin>
#include <algorithm>
#include <optional>

#include "platform/web/WebBackend.h"

namespace hc_webengine {

using namespace platform::web;

NavigationType navigationTypeOf(QWebEnginePage::NavigationType type) {
  switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked:
      return NavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted:
      return NavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward:
      return NavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload:
      return NavigationType::Reload;
    default:
      return NavigationType::Other;
  }
}

NavigationType requestTypeOf(QWebEngineUrlRequestInfo::NavigationType type) {
  switch (type) {
    case QWebEngineUrlRequestInfo::NavigationTypeLink:
      return NavigationType::LinkClicked;
    case QWebEngineUrlRequestInfo::NavigationTypeFormSubmitted:
      return NavigationType::FormSubmitted;
    case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
      return NavigationType::BackForward;
    case QWebEngineUrlRequestInfo::NavigationTypeReload:
      return NavigationType::Reload;
    default:
      return NavigationType::Other;
  }
}

WebPageHost::ErrorDomain domainOf(QWebEngineLoadingInfo::ErrorDomain domain) {
  switch (domain) {
    case QWebEngineLoadingInfo::NoErrorDomain:
      return WebPageHost::ErrorDomain::None;
    case QWebEngineLoadingInfo::ConnectionErrorDomain:
      return WebPageHost::ErrorDomain::Connection;
    case QWebEngineLoadingInfo::HttpErrorDomain:
      return WebPageHost::ErrorDomain::Http;
    case QWebEngineLoadingInfo::HttpStatusCodeDomain:
      return WebPageHost::ErrorDomain::HttpStatus;
    default:
      return WebPageHost::ErrorDomain::Other;
  }
}

WebPageHost::LoadStatus statusOf(QWebEngineLoadingInfo::LoadStatus status) {
  switch (status) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      return WebPageHost::LoadStatus::Started;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      return WebPageHost::LoadStatus::Succeeded;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
      return WebPageHost::LoadStatus::Stopped;
    case QWebEngineLoadingInfo::LoadFailedStatus:
      break;
  }
  return WebPageHost::LoadStatus::Failed;
}

// The schemes of the app's own commands that its pages navigate to (the ad page's "xapp:",
// the points mall's "objc://duiba/login", telephone links), and the one refusals go to.
// Registered with the engine before its first profile (registerOwnSchemes), a navigation
// to one reaches the page's request interceptor with its starter, as a web address's does;
// the engine asks no server for them: every request of these schemes ends aborted
// (AbortingHandler), so what the app does with one is decided before, as a navigation.
const char* const kOwnSchemes[] = {"xapp", "objc", "tel"};
const char kRefusedScheme[] = "hc-refused";

// Registers the schemes; only before the engine has started (its first profile), once.
void registerOwnSchemes() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  QList<QByteArray> names;
  for (const char* name : kOwnSchemes) names << name;
  names << kRefusedScheme;
  for (const QByteArray& name : std::as_const(names)) {
    // Path syntax, no flags: a local scheme's navigations from web pages would be refused
    // as loads of local resources before anyone heard of them.
    QWebEngineUrlScheme scheme(name);
    scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
    QWebEngineUrlScheme::registerScheme(scheme);
  }
}

// Answers every request of the app's own schemes as aborted: nothing is shown, the page's
// document stays where it was, and no error page takes its place.
class AbortingHandler : public QWebEngineUrlSchemeHandler {
 public:
  void requestStarted(QWebEngineUrlRequestJob* job) override {
    job->fail(QWebEngineUrlRequestJob::RequestAborted);
  }
};

// One for the process: profiles, old ones a renewal left included, may use it to the end.
AbortingHandler& abortingHandler() {
  static auto* handler = new AbortingHandler;
  return *handler;
}

bool isRefusal(const QUrl& url) {
  return url.scheme().compare(QLatin1String(kRefusedScheme), Qt::CaseInsensitive) == 0;
}

// Whether the engine sends a main-frame navigation to `url` through the page's request
// interceptor, which names its starter: web addresses and the app's own schemes.
bool reachesInterceptor(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
  for (const char* own : kOwnSchemes) {
    if (scheme == QLatin1String(own)) return true;
  }
  return false;
}

// The engine's page, handing navigation decisions, script dialogs and load reports to its
// host.
//
// Who started a navigation of the main frame the engine tells only to the page's request
// interceptor (QWebEngineUrlRequestInfo::initiator), which it asks after
// acceptNavigationRequest, as the request goes out: the origin of the document that
// started it (a frame's own where a frame of the page did; none valid for a document of
// opaque origin, a sandboxed one, nor for the app's own loads, which the engine names
// typed and the app knows it asked for). So a main-frame navigation a document started,
// to a web address or an address of the app's own schemes (not a move back or forward, a
// reload, nor a move within the document) is let on by acceptNavigationRequest and decided
// by the host in the interceptor, with its starter; its start, held back until then, is
// reported only when it is allowed. A refused one is redirected there to the refusal
// scheme, whose handler aborts it: the page's document stays, no error page shows, and
// nothing else the page started is stopped (a page's next command included), and nothing
// of it is reported. One that ends before its request goes out (another took its place)
// was never decided and is never reported.
//
// The app's own loads, moves back and forward and reloads are decided in
// acceptNavigationRequest, as is a server's redirect (a redirect acceptNavigationRequest
// names while the main frame's request is out and nothing was shown since; it keeps what
// its chain's first step was). A document's script navigating while it loads, which the
// engine names a redirect too, is a navigation of that document, decided with its starter
// (the interceptor tells them apart: the server's keeps its first request's kind). A
// frame's own navigations and addresses of other schemes are decided in
// acceptNavigationRequest with no starter: the engine names none for them.
class EnginePage : public QWebEnginePage {
 public:
  EnginePage(QWebEngineProfile* profile, WebPageHost& host, QObject* parent)
      : QWebEnginePage(profile, parent), host_(host), interceptor_(*this) {
    setUrlRequestInterceptor(&interceptor_);
    connect(this, &QWebEnginePage::urlChanged, this, [this] {
      requestOut_ = false;
      serverRedirect_.reset();
    });
  }
  ~EnginePage() override { setUrlRequestInterceptor(nullptr); }

  // A load the host asked for (not a reload or a move in the history).
  void noteLoadAsked() { loadAsked_ = true; }

  // The engine's load report, passed on unless its navigation waits for its decision or
  // was refused (its start is held back until its decision, its end is its refusal's).
  void loading(const QWebEngineLoadingInfo& info) {
    const bool started = info.status() == QWebEngineLoadingInfo::LoadStartedStatus;
    if (!started) {
      requestOut_ = false;
      serverRedirect_.reset();
    }
    // A refused navigation ends as its refusal's address: never told.
    if (isRefusal(info.url())) return;
    const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Waiting& w) { return w.navigation.url == info.url(); });
    if (at == waiting_.end()) {
      report(info);
      return;
    }
    if (started) {
      at->started = info;
      return;
    }
    // It ended before its request went out: never decided, never told.
    waiting_.erase(at);
  }

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    // A refusal's own step: its handler ends it.
    if (isRefusal(url)) return true;
    PageNavigation navigation;
    navigation.url = url;
    navigation.type = navigationTypeOf(type);
    navigation.isMainFrame = isMainFrame;
    navigation.isRedirect = type == NavigationTypeRedirect;
    if (!isMainFrame) return host_.pageNavigation(navigation);
    // A server's redirect comes while the main frame's request is out and nothing has
    // been shown since: decided here, where a refusal ends the navigation cleanly.
    const bool serverRedirect = navigation.isRedirect && requestOut_;
    if (type == NavigationTypeTyped && loadAsked_) {
      loadAsked_ = false;
      navigation.starter = PageNavigation::Starter::App;
    }
    const bool decidedHere = serverRedirect || type == NavigationTypeTyped ||
                             type == NavigationTypeBackForward || type == NavigationTypeReload ||
                             !reachesInterceptor(url) || withinDocument(url, type);
    if (!decidedHere) {
      // Decided as its request goes out (decideRequest), with its starter.
      if (waiting_.size() >= kMaxWaiting) waiting_.removeFirst();
      waiting_.append({navigation, std::nullopt});
      return true;
    }
    const bool allowed = host_.pageNavigation(navigation);
    if (allowed && serverRedirect) serverRedirect_ = url;
    return allowed;
  }
  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& text,
                        QString* result) override {
    const std::optional<QString> answer = host_.pagePrompt(origin, message, text);
    if (!answer) return false;
    *result = *answer;
    return true;
  }
  void javaScriptAlert(const QUrl&, const QString& message) override { host_.pageAlert(message); }
  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    return host_.pageConfirm(message);
  }
  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    host_.pageConsoleMessage(int(level), message, line, source);
  }

 private:
  // The page's own interceptor, asked on the main thread for each request of the page.
  class Interceptor : public QWebEngineUrlRequestInterceptor {
   public:
    explicit Interceptor(EnginePage& page) : page_(page) {}
    void interceptRequest(QWebEngineUrlRequestInfo& info) override {
      if (info.resourceType() == QWebEngineUrlRequestInfo::ResourceTypeMainFrame) {
        page_.decideRequest(info);
      }
    }

   private:
    EnginePage& page_;
  };

  struct Waiting {
    PageNavigation navigation;
    std::optional<QWebEngineLoadingInfo> started;
  };
  static constexpr qsizetype kMaxWaiting = 16;

  bool withinDocument(const QUrl& url, QWebEnginePage::NavigationType type) const {
    return type != NavigationTypeFormSubmitted && url.hasFragment() &&
           url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment);
  }

  // Decides a main-frame request as it goes out.
  void decideRequest(QWebEngineUrlRequestInfo& info) {
    const QUrl url = info.requestUrl();
    if (isRefusal(url)) return;
    // A server's redirect, decided as acceptNavigationRequest named it.
    if (serverRedirect_ && *serverRedirect_ == url) {
      serverRedirect_.reset();
      requestOut_ = true;
      return;
    }
    const auto at = std::find_if(waiting_.begin(), waiting_.end(),
                                 [&](const Waiting& w) { return w.navigation.url == url; });
    if (at == waiting_.end()) {
      switch (info.navigationType()) {
        case QWebEngineUrlRequestInfo::NavigationTypeTyped:
        case QWebEngineUrlRequestInfo::NavigationTypeBackForward:
        case QWebEngineUrlRequestInfo::NavigationTypeReload:
          // The app's own load, a move in the history or a reload: decided as accepted.
          requestOut_ = true;
          return;
        default:
          break;
      }
    }
    // A navigation a document started: decided now, with its starter. One that
    // acceptNavigationRequest did not hold back (another of the same address took its
    // place there) is decided all the same, from what the request says.
    Waiting waiting;
    if (at != waiting_.end()) {
      waiting = *at;
      waiting_.erase(at);
    } else {
      waiting.navigation.url = url;
      waiting.navigation.type = requestTypeOf(info.navigationType());
    }
    waiting.navigation.isRedirect = false;  // a document's script, not a server
    waiting.navigation.starter = PageNavigation::Starter::Document;
    // A document of opaque origin (sandboxed) has none: another origin, whoever it is.
    waiting.navigation.initiator = info.initiator().isValid() ? info.initiator() : QUrl();
    if (host_.pageNavigation(waiting.navigation)) {
      if (waiting.started) report(*waiting.started);
      requestOut_ = true;
      return;
    }
    // Refused: redirected to a scheme whose handler aborts it. The page's document stays
    // as it was, with no error page, and nothing else the page started is stopped.
    info.redirect(
        QUrl(QStringLiteral("%1:%2").arg(QLatin1String(kRefusedScheme)).arg(++refusals_)));
  }

  void report(const QWebEngineLoadingInfo& info) {
    host_.pageLoading(statusOf(info.status()), info.url(), info.errorCode(),
                      domainOf(info.errorDomain()), info.errorString());
  }

  WebPageHost& host_;
  Interceptor interceptor_;
  QList<Waiting> waiting_;
  quint64 refusals_ = 0;
  // The server's redirect acceptNavigationRequest allowed, until its request goes out.
  std::optional<QUrl> serverRedirect_;
  // Whether a main-frame request went out and no document was shown since.
  bool requestOut_ = false;
  // Whether the host asked for a load the engine has not started yet.
  bool loadAsked_ = false;
};

// Tells the engine where its view stands on the screen after a widget above it moved (a
// page sliding in, a stack laid out again). The engine hears only of moves of its own
// widget and places a page's pop-ups (a select's list) from where it last heard the view
// was: for a page that slid in from the right, a screen's width off.
class PlacementWatcher : public QObject {
 public:
  PlacementWatcher(QWidget* view) : view_(view) { watch(); }

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::ParentChange) watch();
    if (e->type() == QEvent::Move || e->type() == QEvent::ParentChange) tellSoon();
    return false;
  }

 private:
  // Every widget from the view up to its window, the view's own moves aside.
  void watch() {
    for (const QPointer<QWidget>& w : std::as_const(watched_)) {
      if (w) w->removeEventFilter(this);
    }
    watched_.clear();
    if (!view_) return;
    for (QWidget* w = view_->parentWidget(); w; w = w->parentWidget()) {
      w->installEventFilter(this);
      watched_ << w;
      if (w->isWindow()) break;
    }
  }

  // Once the moves of this turn are done, the engine's widgets hear that they moved and
  // were laid out (the same size): it is on those that they read their place again.
  void tellSoon() {
    if (pending_) return;
    pending_ = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
          pending_ = false;
          if (!view_) return;
          for (QWidget* w : view_->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            QMoveEvent moved(w->pos(), w->pos());
            QCoreApplication::sendEvent(w, &moved);
            QResizeEvent resized(w->size(), w->size());
            QCoreApplication::sendEvent(w, &resized);
          }
        },
        Qt::QueuedConnection);
  }

  QPointer<QWidget> view_;
  QList<QPointer<QWidget>> watched_;
  bool pending_ = false;
};

class Page : public WebPageBackend {
 public:
  // The page keeps its profile until it has gone (a renewed profile's old one lives on
  // while pages made with it do).
  Page(std::shared_ptr<QWebEngineProfile> profile, WebPageHost& host, QWidget* hostWidget)
      : profile_(std::move(profile)), hostWidget_(hostWidget) {
    page_ = new EnginePage(profile_.get(), host, nullptr);
    // An address of a scheme the engine does not know goes nowhere by default: never to
    // the desktop's opener, which would hand it to whatever program claims the scheme.
    page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    QObject::connect(page_, &QWebEnginePage::loadingChanged, relay_.get(),
                     [page = page_](const QWebEngineLoadingInfo& info) { page->loading(info); });
    QObject::connect(page_, &QWebEnginePage::loadProgress, relay_.get(),
                     [&host](int p) { host.pageProgress(p); });
    QObject::connect(page_, &QWebEnginePage::titleChanged, relay_.get(),
                     [&host](const QString& t) { host.pageTitle(t); });
    QObject::connect(page_, &QWebEnginePage::urlChanged, relay_.get(),
                     [&host](const QUrl& u) { host.pageUrl(u); });
    QObject::connect(page_, &QWebEnginePage::scrollPositionChanged, relay_.get(),
                     [&host](const QPointF& p) { host.pageScrollOffset(p); });
    QObject::connect(page_, &QWebEnginePage::contentsSizeChanged, relay_.get(),
                     [&host](const QSizeF& s) { host.pageContentSize(s); });
  }

  ~Page() override {
    // No report reaches the host while the page goes; the view goes before its page.
    relay_.reset();
    *alive_ = false;
    placement_.reset();
    delete view_;
    delete page_;
  }

  void attachView() override {
    if (view_ || !hostWidget_) return;
    view_ = new QWebEngineView(hostWidget_);
    view_->setPage(page_);
    view_->setContextMenuPolicy(Qt::NoContextMenu);
    view_->setGeometry(geometry_);
    view_->show();
    placement_ = std::make_unique<PlacementWatcher>(view_);
  }

  void setViewGeometry(const QRect& rect) override {
    geometry_ = rect;
    if (view_) view_->setGeometry(rect);
  }

  void load(const QUrl& url) override {
    page_->noteLoadAsked();
    page_->load(url);
  }
  void setHtml(const QString& html, const QUrl& baseUrl) override {
    page_->noteLoadAsked();
    page_->setHtml(html, baseUrl);
  }

  void trigger(Action action) override { page_->triggerAction(webAction(action)); }
  bool canTrigger(Action action) const override {
    return page_->action(webAction(action))->isEnabled();
  }

  QUrl url() const override { return page_->url(); }
  QString title() const override { return page_->title(); }

  void runScript(const QString& script, bool isolated,
                 std::function<void(const QVariant&)> done) override {
    const quint32 world =
        isolated ? QWebEngineScript::ApplicationWorld : QWebEngineScript::MainWorld;
    if (!done) {
      page_->runJavaScript(script, world);
      return;
    }
    // Answers the engine hands back while the page goes, or after, are dropped.
    page_->runJavaScript(script, world,
                         [alive = alive_, done = std::move(done)](const QVariant& r) {
                           if (*alive) done(r);
                         });
  }

  QPointF scrollOffset() const override { return page_->scrollPosition(); }
  QSizeF contentSize() const override { return page_->contentsSize(); }
  void setBackgroundColor(const QColor& color) override { page_->setBackgroundColor(color); }
  QString userAgent() const override { return page_->profile()->httpUserAgent(); }

  void setDocumentScript(const QString& name, const QString& source, bool isolated,
                         bool everyFrame) override {
    QWebEngineScriptCollection& scripts = page_->scripts();
    for (const QWebEngineScript& s : scripts.find(name)) scripts.remove(s);
    if (source.isEmpty()) return;
    QWebEngineScript script;
    script.setName(name);
    script.setInjectionPoint(QWebEngineScript::DocumentCreation);
    script.setWorldId(isolated ? QWebEngineScript::ApplicationWorld
                               : QWebEngineScript::MainWorld);
    script.setRunsOnSubFrames(everyFrame);
    script.setSourceCode(source);
    scripts.insert(script);
  }

  void setZoomFactor(double factor) override { page_->setZoomFactor(factor); }
  void setScrollBarsShown(bool on) override {
    page_->settings()->setAttribute(QWebEngineSettings::ShowScrollBars, on);
  }

 private:
  static QWebEnginePage::WebAction webAction(Action action) {
    switch (action) {
      case Action::Stop:
        return QWebEnginePage::Stop;
      case Action::Reload:
        return QWebEnginePage::Reload;
      case Action::Back:
        return QWebEnginePage::Back;
      case Action::Forward:
        break;
    }
    return QWebEnginePage::Forward;
  }

  std::shared_ptr<QWebEngineProfile> profile_;
  QPointer<QWidget> hostWidget_;
  EnginePage* page_ = nullptr;
  QWebEngineView* view_ = nullptr;
  QRect geometry_;
  std::unique_ptr<PlacementWatcher> placement_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
  // The context of the connections to the host: gone first, so the host hears nothing more.
  std::unique_ptr<QObject> relay_ = std::make_unique<QObject>();
};

class Profile : public WebProfileBackend {
 public:
  Profile(const WebProfileOptions& options, WebProfileHost& host) : host_(host) {
    profile_ = makeProfile(options);
  }

  // The storage in force is not released: it stays for the next start.
  ~Profile() override {
    *reporting_ = false;
    relay_.reset();
  }

  QString userAgent() const override { return profile_->httpUserAgent(); }
  void setUserAgent(const QString& agent) override { profile_->setHttpUserAgent(agent); }
  void setCookie(const QNetworkCookie& cookie, const QUrl& origin) override {
    profile_->cookieStore()->setCookie(cookie, origin);
  }
  void deleteCookie(const QNetworkCookie& cookie, const QUrl& origin) override {
    profile_->cookieStore()->deleteCookie(cookie, origin);
  }
  void deleteAllCookies() override { profile_->cookieStore()->deleteAllCookies(); }
  void clearHttpCache() override { profile_->clearHttpCache(); }

  void renewStorage(const WebProfileOptions& options) override {
    const QString agent = profile_->httpUserAgent();
    profile_->clearAllVisitedLinks();
    // The old store reports nothing more; the new one from now on.
    relay_ = std::make_unique<QObject>();
    profile_ = makeProfile(options);
    profile_->setHttpUserAgent(agent);
  }

  std::unique_ptr<WebPageBackend> createPage(WebPageHost& host, QWidget* hostWidget) override {
    return std::make_unique<Page>(profile_, host, hostWidget);
  }

 private:
  std::shared_ptr<QWebEngineProfile> makeProfile(const WebProfileOptions& options) {
    std::shared_ptr<QWebEngineProfile> profile;
    if (!options.storageName.isEmpty()) {
      // The engine lets go of the storage's files as the profile goes: after the last page
      // made with it, once a renewal replaced it.
      WebProfileHost* host = &host_;
      profile = std::shared_ptr<QWebEngineProfile>(
          new QWebEngineProfile(options.storageName),
          [host, reporting = reporting_, options](QWebEngineProfile* gone) {
            delete gone;
            if (*reporting) host->profileStorageReleased(options);
          });
      profile->setPersistentStoragePath(options.storagePath);
      profile->setCachePath(options.cachePath);
      profile->setPersistentCookiesPolicy(QWebEngineProfile::AllowPersistentCookies);
    } else {
      profile = std::make_shared<QWebEngineProfile>();
    }
    profile->setSpellCheckEnabled(false);
    for (const char* scheme : kOwnSchemes) {
      profile->installUrlSchemeHandler(scheme, &abortingHandler());
    }
    profile->installUrlSchemeHandler(kRefusedScheme, &abortingHandler());
    // No page of this profile hands an unknown scheme to the desktop.
    profile->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
    QWebEngineCookieStore* store = profile->cookieStore();
    WebProfileHost& host = host_;
    QObject::connect(store, &QWebEngineCookieStore::cookieAdded, relay_.get(),
                     [&host](const QNetworkCookie& c) { host.profileCookieAdded(c); });
    QObject::connect(store, &QWebEngineCookieStore::cookieRemoved, relay_.get(),
                     [&host](const QNetworkCookie& c) { host.profileCookieRemoved(c); });
    store->loadAllCookies();
    return profile;
  }

  WebProfileHost& host_;
  std::unique_ptr<QObject> relay_ = std::make_unique<QObject>();
  // Whether a released storage is reported (no longer while this profile goes).
  std::shared_ptr<bool> reporting_ = std::make_shared<bool>(true);
  std::shared_ptr<QWebEngineProfile> profile_;
};

class Factory : public QObject, public WebEngineFactory {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID HC_WEB_ENGINE_FACTORY_IID)
  Q_INTERFACES(platform::web::WebEngineFactory)

 public:
  // Loaded before the engine starts (with the first profile): the app's own schemes are
  // known to it from its start.
  Factory() { registerOwnSchemes(); }

  std::unique_ptr<WebProfileBackend> createProfile(const WebProfileOptions& options,
                                                   WebProfileHost& host) override {
    return std::make_unique<Profile>(options, host);
  }
};

}  // namespace hc_webengine

#include "WebEnginePlugin.moc"
