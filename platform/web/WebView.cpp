#include "platform/web/WebView.h"

#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineView>

#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebProfile.h"

namespace platform::web {

namespace {

const QString kCategory = QStringLiteral("web");
const QString kBridgeScriptName = QStringLiteral("hc_script_bridge");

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

}  // namespace

net::HttpError webErrorFromEngine(int code, bool networkDomain) {
  using Kind = net::HttpError::Kind;
  if (!networkDomain) return net::HttpError::make(code == -3 ? Kind::Cancelled : Kind::Other);
  switch (code) {
    case -3:  // aborted
      return net::HttpError::make(Kind::Cancelled);
    case -7:    // timed out
    case -118:  // connection timed out
      return net::HttpError::make(Kind::TimedOut);
    case -105:  // name not resolved
    case -137:  // name resolution failed
      return net::HttpError::make(Kind::HostNotFound);
    case -15:   // socket not connected
    case -102:  // connection refused
    case -104:  // connection failed
    case -108:  // address invalid
    case -109:  // address unreachable
    case -111:  // tunnel connection failed
    case -130:  // proxy connection failed
      return net::HttpError::make(Kind::CannotConnect);
    case -21:   // network changed
    case -100:  // connection closed
    case -101:  // connection reset
    case -106:  // internet disconnected
    case -324:  // empty response
      return net::HttpError::make(Kind::ConnectionLost);
    case -300:  // invalid URL
    case -301:  // disallowed scheme
    case -302:  // unknown scheme
    case -312:  // unsafe port
      return net::HttpError::make(Kind::BadURL);
    default:
      break;
  }
  if (code == -107 || code == -113 || (code <= -200 && code > -300)) {
    return net::HttpError::make(Kind::SecureConnection);
  }
  return net::HttpError::make(Kind::Other);
}

// The engine's page, answering navigation decisions and script dialogs for its view.
class WebView::Page : public QWebEnginePage {
 public:
  Page(QWebEngineProfile* profile, WebView* view, QObject* parent)
      : QWebEnginePage(profile, parent), view_(view) {}

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override {
    return view_->decideNavigation(url, navigationTypeOf(type), isMainFrame);
  }

  bool javaScriptPrompt(const QUrl& origin, const QString& message, const QString& text,
                        QString* result) override {
    if (message == QLatin1String(ScriptBridge::kPromptMarker)) {
      const std::optional<QString> answer = view_->answerBridgePrompt(origin, text);
      if (!answer) return false;
      *result = *answer;
      return true;
    }
    core::Log::info(kCategory, QStringLiteral("a page asked for text; not shown"));
    return false;
  }

  // The page's text is logged on one line: a line break in it would forge lines.
  void javaScriptAlert(const QUrl&, const QString& message) override {
    core::Log::info(kCategory, QStringLiteral("page alert: %1").arg(core::Log::oneLine(message)));
  }

  bool javaScriptConfirm(const QUrl&, const QString& message) override {
    core::Log::info(
        kCategory,
        QStringLiteral("page confirmation, declined: %1").arg(core::Log::oneLine(message)));
    return false;
  }

  void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message,
                                int line, const QString& source) override {
    emit view_->consoleMessage(int(level), message, line, source);
  }

 private:
  WebView* view_;
};

WebView::WebView(QWidget* parent) : QWidget(parent) {
  QWebEngineProfile* profile = WebProfile::shared().engineProfile();
  if (!profile) return;  // no engine in this process: every load fails
  page_ = new Page(profile, this, this);
  // An address of a scheme the engine does not know goes nowhere: never to the desktop's
  // opener, which would hand it to whatever program claims the scheme.
  page_->settings()->setUnknownUrlSchemePolicy(QWebEngineSettings::DisallowUnknownUrlSchemes);
  // The engine's view joins on the next turn of the event loop. The first one in a window
  // re-creates the window's native window, and a web view is usually made by a tap:
  // re-created during the tap's delivery, the window would be gone while the tap is
  // still being delivered to it. The page loads meanwhile.
  QMetaObject::invokeMethod(this, &WebView::attachEngineView, Qt::QueuedConnection);

  connect(page_, &QWebEnginePage::loadingChanged, this, &WebView::loadingChanged);
  connect(page_, &QWebEnginePage::loadProgress, this, [this](int p) {
    progress_ = p;
    emit loadProgress(p);
  });
  connect(page_, &QWebEnginePage::titleChanged, this, &WebView::titleChanged);
  connect(page_, &QWebEnginePage::urlChanged, this, &WebView::urlChanged);
  connect(page_, &QWebEnginePage::scrollPositionChanged, this, &WebView::scrollOffsetChanged);
  connect(page_, &QWebEnginePage::contentsSizeChanged, this, &WebView::contentSizeChanged);
  layoutEngineView();
}

WebView::~WebView() {
  // The page goes before this view's members, so no late report reaches a half-gone view;
  // script answers the engine hands back while the page goes are dropped.
  destroying_ = true;
  if (!page_) return;
  page_->disconnect(this);
  delete engineView_;
  delete page_;
}

void WebView::attachEngineView() {
  if (engineView_ || destroying_) return;
  engineView_ = new QWebEngineView(this);
  engineView_->setPage(page_);
  engineView_->setContextMenuPolicy(Qt::NoContextMenu);
  layoutEngineView();
  engineView_->show();
}

QWebEnginePage* WebView::page() const { return page_; }

void WebView::loadRequest(const QUrl& url) {
  htmlBase_.reset();
  if (!page_) return failWithoutEngine();
  page_->load(url);
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl) {
  htmlBase_ = baseUrl;
  if (!page_) return failWithoutEngine();
  page_->setHtml(html, baseUrl);
}

void WebView::failWithoutEngine() {
  // Reported from the run loop, as a load's end would be.
  QPointer<WebView> self(this);
  core::dispatchMain([self] {
    if (!self) return;
    self->delegate_.with([&](WebViewDelegate& d) {
      d.webView_didFailLoadWithError(
          *self, net::HttpError::make(net::HttpError::Kind::Other,
                                      QStringLiteral("Web pages cannot be shown.")));
    });
  });
}

void WebView::stopLoading() {
  if (page_) page_->triggerAction(QWebEnginePage::Stop);
}
void WebView::reload() {
  if (page_) page_->triggerAction(QWebEnginePage::Reload);
}
void WebView::goBack() {
  if (page_) page_->triggerAction(QWebEnginePage::Back);
}
void WebView::goForward() {
  if (page_) page_->triggerAction(QWebEnginePage::Forward);
}
bool WebView::canGoBack() const {
  return page_ && page_->action(QWebEnginePage::Back)->isEnabled();
}
bool WebView::canGoForward() const {
  return page_ && page_->action(QWebEnginePage::Forward)->isEnabled();
}
QUrl WebView::url() const { return page_ ? page_->url() : QUrl(); }
QString WebView::title() const { return page_ ? page_->title() : QString(); }

void WebView::evaluateScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (!page_) return;
  if (!done) {
    page_->runJavaScript(script);
    return;
  }
  QPointer<WebView> self(this);
  page_->runJavaScript(script, QWebEngineScript::MainWorld,
                       [self, done = std::move(done)](const QVariant& result) {
                         if (self && !self->destroying_) done(result);
                       });
}

void WebView::evaluateScriptInIsolatedWorld(const QString& script,
                                            std::function<void(const QVariant&)> done) {
  if (!page_) return;
  QPointer<WebView> self(this);
  page_->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                       [self, done = std::move(done)](const QVariant& result) {
                         if (self && !self->destroying_ && done) done(result);
                       });
}

QPointF WebView::scrollOffset() const { return page_ ? page_->scrollPosition() : QPointF(); }

void WebView::setScrollOffset(const QPointF& offset) {
  if (page_)
    page_->runJavaScript(
        QStringLiteral("window.scrollTo(%1, %2);").arg(offset.x()).arg(offset.y()));
}

QSizeF WebView::contentSize() const { return page_ ? page_->contentsSize() : QSizeF(); }

void WebView::setContentInset(const ui::EdgeInsets& inset) {
  inset_ = inset;
  layoutEngineView();
}

void WebView::setPageBackgroundColor(const QColor& color) {
  if (page_) page_->setBackgroundColor(color);
}

QString WebView::userAgent() const { return page_ ? page_->profile()->httpUserAgent() : QString(); }

void WebView::setScriptBridge(ScriptBridge* bridge) {
  if (bridge_ == bridge) return;
  if (bridge_) bridge_->setPageScriptRunner(nullptr);
  bridge_ = bridge;
  if (bridge) {
    QPointer<WebView> self(this);
    bridge->setPageScriptRunner([self](const QString& script) {
      if (self) self->evaluateScript(script);
    });
  }
  installBridgeScript(bridge != nullptr);
}

ScriptBridge* WebView::scriptBridge() const { return bridge_; }

void WebView::installBridgeScript(bool on) {
  if (!page_) return;
  QWebEngineScriptCollection& scripts = page_->scripts();
  for (const QWebEngineScript& s : scripts.find(kBridgeScriptName)) scripts.remove(s);
  if (!on) return;
  QWebEngineScript script;
  script.setName(kBridgeScriptName);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  script.setRunsOnSubFrames(false);
  script.setSourceCode(ScriptBridge::injectedScript());
  scripts.insert(script);
}

std::optional<QString> WebView::answerBridgePrompt(const QUrl& origin, const QString& request) {
  if (!bridge_) return std::nullopt;
  return bridge_->answerPrompt(origin, request);
}

bool WebView::decideNavigation(const QUrl& url, NavigationType type, bool isMainFrame) {
  NavigationRequest request{url, isMainFrame};
  // HTML given to loadHTMLString arrives as a data address; the delegate sees its base.
  if (isMainFrame && htmlBase_ && url.scheme() == QLatin1String("data")) {
    request.url = htmlBase_->isEmpty() ? QUrl(QStringLiteral("about:blank")) : *htmlBase_;
    htmlBase_.reset();
  }
  bool allowed = true;
  delegate_.with([&](WebViewDelegate& d) {
    allowed = d.webView_shouldStartLoadWithRequest_navigationType(*this, request, type);
  });
  if (isMainFrame) refusedUrl_ = allowed ? QUrl() : url;
  return allowed;
}

void WebView::loadingChanged(const QWebEngineLoadingInfo& info) {
  const bool refused = !refusedUrl_.isEmpty() && info.url() == refusedUrl_;
  switch (info.status()) {
    case QWebEngineLoadingInfo::LoadStartedStatus:
      if (refused) return;
      loading_ = true;
      delegate_.with([&](WebViewDelegate& d) { d.webViewDidStartLoad(*this); });
      return;
    case QWebEngineLoadingInfo::LoadSucceededStatus:
      loading_ = false;
      delegate_.with([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*this); });
      return;
    case QWebEngineLoadingInfo::LoadStoppedStatus:
    case QWebEngineLoadingInfo::LoadFailedStatus:
      break;
  }
  if (refused) {
    refusedUrl_.clear();
    return;
  }
  loading_ = false;
  if (info.errorDomain() == QWebEngineLoadingInfo::HttpStatusCodeDomain) {
    delegate_.with([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*this); });
    return;
  }
  const net::HttpError error =
      info.status() == QWebEngineLoadingInfo::LoadStoppedStatus
          ? net::HttpError::make(net::HttpError::Kind::Cancelled)
          : webErrorFromEngine(info.errorCode(),
                               info.errorDomain() == QWebEngineLoadingInfo::ConnectionErrorDomain ||
                                   info.errorDomain() == QWebEngineLoadingInfo::HttpErrorDomain);
  core::Log::info(kCategory, QStringLiteral("load of %1 failed: %2 (%3)")
                                 .arg(info.url().toDisplayString(), info.errorString())
                                 .arg(info.errorCode()));
  delegate_.with([&](WebViewDelegate& d) { d.webView_didFailLoadWithError(*this, error); });
}

void WebView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  layoutEngineView();
}

void WebView::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (auto* w = qobject_cast<ui::Window*>(window())) {
    connect(w, &ui::Window::statusBarTapped, this, &WebView::statusBarTapped, Qt::UniqueConnection);
  }
}

void WebView::statusBarTapped() {
  if (scrollsToTop_ && isVisible()) setScrollOffset(QPointF(scrollOffset().x(), 0));
}

void WebView::layoutEngineView() {
  if (engineView_) engineView_->setGeometry(ui::inset(QRectF(rect()), inset_).toRect());
}

}  // namespace platform::web
