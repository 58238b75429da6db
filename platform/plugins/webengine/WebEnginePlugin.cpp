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
#include <QWebEngineView>
#include <QtPlugin>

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

// The engine's page, handing navigation decisions and script dialogs to its host.
class EnginePage : public QWebEnginePage {
 public:
  EnginePage(QWebEngineProfile* profile, WebPageHost& host, QObject* parent)
      : QWebEnginePage(profile, parent), host_(host) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return host_.pageNavigation(url, navigationTypeOf(type), isMainFrame);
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
  WebPageHost& host_;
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
                     [&host](const QWebEngineLoadingInfo& info) {
                       host.pageLoading(statusOf(info.status()), info.url(), info.errorCode(),
                                        domainOf(info.errorDomain()), info.errorString());
                     });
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

  void load(const QUrl& url) override { page_->load(url); }
  void setHtml(const QString& html, const QUrl& baseUrl) override { page_->setHtml(html, baseUrl); }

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

  void setUnknownSchemesAllowed(bool on) override {
    page_->settings()->setUnknownUrlSchemePolicy(
        on ? QWebEngineSettings::AllowAllUnknownUrlSchemes
           : QWebEngineSettings::DisallowUnknownUrlSchemes);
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
  std::unique_ptr<WebProfileBackend> createProfile(const WebProfileOptions& options,
                                                   WebProfileHost& host) override {
    return std::make_unique<Profile>(options, host);
  }
};

}  // namespace hc_webengine

#include "WebEnginePlugin.moc"
