#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QRandomGenerator>
#include <QPixmap>
#include <algorithm>
#include <cmath>

#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebProfile.h"

namespace platform::web {

namespace {

const QString kWebViewCategory = QStringLiteral("web");
const QString kBridgeScriptName = QStringLiteral("hc_script_bridge");
const QString kPressScriptName = QStringLiteral("hc_press_report");

// Runs in the app's own world of every frame's document from its creation: reports, on
// the console under the view's secret mark, each press the user made that reached this
// document (a trusted pointerdown or keydown: the page's scripts can make neither), and
// whether the document is the page's: the main frame's, or a frame whose frames up to the
// main one are all of the main frame's origin. It listens on the window in the capture
// phase, before any of the page's listeners can stop the press. A press inside a frame of
// another origin never reaches the main frame's document, wherever the frame is drawn (in
// a shadow root, zoomed, moved, transformed). The page's scripts see neither this world's
// variables nor its console, and cannot read another origin's frames.
const char* const kPressScript = R"JS(
(function () {
  var mark = '%1';
  function pages() {
    try {
      for (var w = window; w !== w.top; w = w.parent) {
        if (w.parent.origin !== window.origin) return false;
      }
      return true;
    } catch (e) {
      return false;
    }
  }
  function listen(type, kind) {
    window.addEventListener(type, function (e) {
      if (e.isTrusted) console.log(mark + (pages() ? 'page ' : 'frame ') + kind);
    }, true);
  }
  listen('pointerdown', 'pointer');
  listen('keydown', 'key');
})();
)JS";

// How long a press waits for the report of the document it reached (a busy page hears of
// it late), at most as long as it could count. A press that reaches none (the view's
// margin, a scroll bar) gets none.
constexpr qint64 kPressReportWaitMs = WebView::kUserPressMs;
// Presses waiting for their reports, at most.
constexpr int kPressesWaiting = 16;

}  // namespace

PageOrigins PageOrigins::bridge() { return PageOrigins(); }

PageOrigins PageOrigins::listed(const QStringList& origins) {
  PageOrigins out;
  out.kind_ = Kind::Listed;
  out.listed_ = OriginAllowList(origins).origins();
  return out;
}

PageOrigins PageOrigins::any() {
  PageOrigins out;
  out.kind_ = Kind::Any;
  return out;
}

PageOrigins PageOrigins::learned() {
  PageOrigins out;
  out.kind_ = Kind::Learned;
  return out;
}

void PageOrigins::learn(const QUrl& url) {
  const QString origin = OriginAllowList::serialise(url);
  if (kind_ == Kind::Learned && !origin.isEmpty() && !listed_.contains(origin)) {
    listed_ << origin;
  }
}

bool PageOrigins::allows(const QUrl& url) const {
  switch (kind_) {
    case Kind::Bridge:
      return OriginAllowList::fromSettings().allows(url);
    case Kind::Listed:
    case Kind::Learned: {
      const QString origin = OriginAllowList::serialise(url);
      return !origin.isEmpty() && listed_.contains(origin);
    }
    case Kind::Any:
      break;
  }
  return !OriginAllowList::serialise(url).isEmpty();
}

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

WebView::WebView(QWidget* parent) : QWidget(parent) {
  WebProfileBackend* profile = WebProfile::shared().backend();
  if (!profile) return;  // no engine in this process: every load fails
  page_ = profile->createPage(*this, this);
  pressReportMark_ = QStringLiteral("hc-press-%1-%2:")
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
  page_->setDocumentScript(kPressScriptName, QString::fromLatin1(kPressScript).arg(pressReportMark_),
                           true, true);
  // The engine's view joins on the next turn of the event loop. The first one in a window
  // re-creates the window's native window, and a web view is usually made by a tap:
  // re-created during the tap's delivery, the window would be gone while the tap is
  // still being delivered to it. The page loads meanwhile.
  QMetaObject::invokeMethod(this, &WebView::attachEngineView, Qt::QueuedConnection);
  layoutEngineView();
  if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
}

WebView::~WebView() {
  // The page goes before this view's members, so no late report reaches a half-gone view;
  // script answers the engine hands back while the page goes are dropped.
  destroying_ = true;
  if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
  page_.reset();
}

void WebView::attachEngineView() {
  if (!page_ || destroying_) return;
  page_->attachView();
  layoutEngineView();
  // What lies behind may have been given its background after the colour was set.
  applyPageBackground();
}

void WebView::loadRequest(const QUrl& url) {
  htmlBase_.reset();
  loadDuringDecision_ = deciding_ ? url : QUrl();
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
  loadDuringDecision_.clear();
  if (page_) page_->trigger(WebPageBackend::Action::Stop);
}
void WebView::reload() {
  if (page_) page_->trigger(WebPageBackend::Action::Reload);
}
void WebView::goBack() {
  if (page_) page_->trigger(WebPageBackend::Action::Back);
}
void WebView::goForward() {
  if (page_) page_->trigger(WebPageBackend::Action::Forward);
}
bool WebView::canGoBack() const { return page_ && page_->canTrigger(WebPageBackend::Action::Back); }
bool WebView::canGoForward() const {
  return page_ && page_->canTrigger(WebPageBackend::Action::Forward);
}
QUrl WebView::url() const { return page_ ? page_->url() : QUrl(); }
QString WebView::title() const { return page_ ? page_->title() : QString(); }

void WebView::evaluateScript(const QString& script, std::function<void(const QVariant&)> done) {
  if (!page_) return;
  if (!done) {
    page_->runScript(script, false, nullptr);
    return;
  }
  QPointer<WebView> self(this);
  page_->runScript(script, false, [self, done = std::move(done)](const QVariant& result) {
    if (self && !self->destroying_) done(result);
  });
}

bool WebView::evaluateScriptInOrigin(const QString& origin, const QString& script) {
  if (!page_ || origin.isEmpty() || OriginAllowList::serialise(url()) != origin) return false;
  page_->runScript(ScriptBridge::scriptForOrigin(origin, script), false, nullptr);
  return true;
}

void WebView::evaluateScriptInIsolatedWorld(const QString& script,
                                            std::function<void(const QVariant&)> done) {
  if (!page_) return;
  QPointer<WebView> self(this);
  page_->runScript(script, true, [self, done = std::move(done)](const QVariant& result) {
    if (self && !self->destroying_ && done) done(result);
  });
}

void WebView::setIsolatedDocumentScript(const QString& name, const QString& source) {
  // Named apart from the view's own scripts, which a caller can neither replace nor remove.
  if (page_ && !name.isEmpty())
    page_->setDocumentScript(QStringLiteral("app:") + name, source, true, false);
}

QPointF WebView::scrollOffset() const { return page_ ? page_->scrollOffset() : QPointF(); }

void WebView::setScrollOffset(const QPointF& offset) {
  if (page_)
    page_->runScript(QStringLiteral("window.scrollTo(%1, %2);").arg(offset.x()).arg(offset.y()),
                     false, nullptr);
}

QSizeF WebView::contentSize() const { return page_ ? page_->contentSize() : QSizeF(); }

void WebView::setContentInset(const ui::EdgeInsets& inset) {
  inset_ = inset;
  layoutEngineView();
}

void WebView::setPageBackgroundColor(const QColor& color) {
  pageBackground_ = color;
  applyPageBackground();
}

void WebView::applyPageBackground() {
  if (page_ && pageBackground_.isValid()) {
    page_->setBackgroundColor(opaquePageBackground(pageBackground_, this));
  }
}

QColor WebView::opaquePageBackground(const QColor& requested, const QWidget* view) {
  if (requested.alpha() == 255) return requested;
  // The nearest view behind that fills its background: its colour, or its picture's
  // average colour; the window's colour when none does.
  QColor behind = view->palette().color(QPalette::Window);
  for (const QWidget* w = view->parentWidget(); w; w = w->parentWidget()) {
    if (!w->autoFillBackground()) continue;
    const QBrush brush = w->palette().brush(QPalette::Window);
    if (brush.style() == Qt::TexturePattern) {
      const QImage picture = brush.textureImage().isNull() ? brush.texture().toImage()
                                                           : brush.textureImage();
      if (!picture.isNull()) {
        behind = picture.scaled(1, 1, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                     .pixelColor(0, 0);
        break;
      }
    } else if (brush.color().alpha() > 0) {
      behind = brush.color();
      break;
    }
  }
  behind.setAlpha(255);
  const double a = requested.alphaF();
  return QColor::fromRgbF(float(requested.redF() * a + behind.redF() * (1 - a)),
                          float(requested.greenF() * a + behind.greenF() * (1 - a)),
                          float(requested.blueF() * a + behind.blueF() * (1 - a)));
}

QString WebView::userAgent() const { return page_ ? page_->userAgent() : QString(); }

void WebView::setZoomFactor(double factor) {
  zoom_ = std::clamp(std::isfinite(factor) ? factor : 1.0, 0.25, 5.0);
  if (page_) page_->setZoomFactor(zoom_);
}

void WebView::setShowsScrollBars(bool on) {
  if (page_) page_->setScrollBarsShown(on);
}

void WebView::setScriptBridge(ScriptBridge* bridge) {
  if (bridge_ == bridge) return;
  if (bridge_) bridge_->setPageScriptRunner(nullptr, nullptr);
  bridge_ = bridge;
  if (bridge) {
    QPointer<WebView> self(this);
    bridge->setPageScriptRunner(
        [self](const QString& script) {
          if (self) self->evaluateScript(script);
        },
        [self] { return self ? self->url() : QUrl(); });
  }
  installBridgeScript(bridge != nullptr);
}

ScriptBridge* WebView::scriptBridge() const { return bridge_; }

void WebView::installBridgeScript(bool on) {
  if (page_)
    page_->setDocumentScript(kBridgeScriptName, on ? ScriptBridge::injectedScript() : QString());
}

std::optional<QString> WebView::pagePrompt(const QUrl& origin, const QString& message,
                                           const QString& defaultText) {
  if (message == QLatin1String(ScriptBridge::kPromptMarker)) {
    if (!bridge_) return std::nullopt;
    return bridge_->answerPrompt(origin, defaultText);
  }
  core::Log::info(kWebViewCategory, QStringLiteral("a page asked for text; not shown"));
  return std::nullopt;
}

// The page's text is logged on one line: a line break in it would forge lines.
void WebView::pageAlert(const QString& message) {
  core::Log::info(kWebViewCategory,
                  QStringLiteral("page alert: %1").arg(core::Log::oneLine(message)));
}

bool WebView::pageConfirm(const QString& message) {
  core::Log::info(
      kWebViewCategory,
      QStringLiteral("page confirmation, declined: %1").arg(core::Log::oneLine(message)));
  return false;
}

void WebView::pageConsoleMessage(int level, const QString& message, int line,
                                 const QString& source) {
  if (takePressReport(message)) return;
  emit consoleMessage(level, message, line, source);
}

bool WebView::takePressReport(const QString& message) {
  if (pressReportMark_.isEmpty() || !message.startsWith(pressReportMark_)) return false;
  const QStringView report = QStringView(message).mid(pressReportMark_.size());
  const bool pages = report.startsWith(u"page ");
  const bool key = report.endsWith(u" key");
  // The report is the newest press of its kind still waiting: the engine drops a press
  // that comes before it shows a new document (a user then presses again), so an older
  // one may never hear of its document, and a report comes a moment after its press,
  // before the user could press again. A press judged the page's counts only while it is
  // the last press the window delivered; any later one, wherever it went, ended it.
  dropStalePresses();
  const auto it = std::find_if(waiting_.rbegin(), waiting_.rend(),
                               [&](const WaitingPress& p) { return p.key == key; });
  if (it == waiting_.rend()) return true;  // no press of the window's: nothing
  const quint64 serial = it->serial;
  waiting_.removeIf([&](const WaitingPress& p) { return p.key == key && p.serial <= serial; });
  if (pages && serial == windowPresses_) pagePress_ = serial;
  emit pressJudged(pages);
  return true;
}

QPointF WebView::pagePoint(const QPointF& inView) const {
  return (inView - QPointF(inset_.left, inset_.top)) / zoom_;
}

void WebView::dropStalePresses() {
  const qint64 now = core::clock().elapsedMs();
  while (!waiting_.isEmpty() && now - waiting_.first().atMs > kPressReportWaitMs) {
    waiting_.removeFirst();
  }
}

void WebView::pageProgress(int percent) {
  progress_ = percent;
  emit loadProgress(percent);
}

void WebView::pageTitle(const QString& title) { emit titleChanged(title); }
void WebView::pageUrl(const QUrl& url) {
  documentShown(url);
  emit urlChanged(url);
}

void WebView::documentShown(const QUrl& url) {
  // A document of the press's origin or of another of the view's own keeps the press for
  // what the page's servers lead to (a hand-over between its own hosts); any other ends it.
  if (windowPresses_ != pressesBeforeRedirectTaken_ &&
      OriginAllowList::serialise(url) != pressOrigin_ && !origins_.allows(url)) {
    pressesBeforeRedirectTaken_ = windowPresses_;
  }
}
void WebView::pageScrollOffset(const QPointF& offset) { emit scrollOffsetChanged(offset); }
void WebView::pageContentSize(const QSizeF& size) { emit contentSizeChanged(size); }

void WebView::mainNavigationStarts(const PageNavigation& navigation) {
  // The engine tells who started a main-frame navigation: the app, or a document (its
  // origin; none for a document of opaque origin, which is nobody's here). It tells none
  // for the others, which are no one's.
  using Starter = PageNavigation::Starter;
  const QUrl shown = url();
  const QString shownOrigin = OriginAllowList::serialise(shown);
  const QString starterOrigin = navigation.starter == Starter::Document
                                    ? OriginAllowList::serialise(navigation.initiator)
                                    : QString();
  navigationByDocument_ = !starterOrigin.isEmpty() && starterOrigin == shownOrigin;
  const bool byOwnDocument = navigationByDocument_ && origins_.allows(shown);
  navigationByApp_ = navigation.starter == Starter::App;
  // Where the app's own load goes is the view's, for origins it learns; where a page
  // leads is not.
  if (navigationByApp_) origins_.learn(navigation.url);
  // An address of the app's own schemes has no origin: who started it decides alone.
  const bool ownScheme = OriginAllowList::serialise(navigation.url).isEmpty();
  navigationByPage_ = byOwnDocument && (ownScheme || origins_.allows(navigation.url));
}

bool WebView::pageNavigation(const PageNavigation& navigation) {
  const QUrl& url = navigation.url;
  const NavigationType type = navigation.type;
  const bool isMainFrame = navigation.isMainFrame;
  NavigationRequest request{url, isMainFrame};
  if (isMainFrame) {
    // A server's redirects are the server's to choose: a step keeps what its first was.
    if (!navigation.isRedirect) mainNavigationStarts(navigation);
    request.byPage = navigationByPage_;
    request.byDocument = navigationByDocument_;
  }
  // HTML given to loadHTMLString arrives as a data address; the delegate sees its base.
  if (isMainFrame && htmlBase_ && url.scheme() == QLatin1String("data")) {
    request.url = htmlBase_->isEmpty() ? QUrl(QStringLiteral("about:blank")) : *htmlBase_;
    htmlBase_.reset();
  }
  bool allowed = true;
  const bool outerDecision = !deciding_;
  deciding_ = deciding_ || isMainFrame;
  delegate_.with([&](WebViewDelegate& d) {
    allowed = d.webView_shouldStartLoadWithRequest_navigationType(*this, request, type);
  });
  if (outerDecision) deciding_ = false;
  if (isMainFrame) {
    refusedUrl_ = allowed ? QUrl() : url;
    // A new document ends the press: what the user pressed in one page opens nothing in
    // the next, nor in the same page loaded again (a reload, the same address, a form sent
    // to its own address, an address the history's pushState gave the page). Only a move
    // to a fragment stays in the document.
    const bool withinDocument =
        type != NavigationType::Reload && type != NavigationType::FormSubmitted &&
        url.hasFragment() &&
        url.adjusted(QUrl::RemoveFragment) == this->url().adjusted(QUrl::RemoveFragment);
    if (allowed && !withinDocument) pressesTaken_ = windowPresses_;
    // A server's redirects in a load of the app's lead to its own too.
    if (allowed && navigation.isRedirect && navigationByApp_) origins_.learn(url);
    // Another page taking over ends the wait for the load asked during a decision.
    if (allowed && url != loadDuringDecision_) loadDuringDecision_.clear();
    emit mainFrameNavigationDecided(url, allowed);
  }
  return allowed;
}

void WebView::pageLoading(LoadStatus status, const QUrl& url, int errorCode, ErrorDomain domain,
                          const QString& errorString) {
  const bool refused = !refusedUrl_.isEmpty() && url == refusedUrl_;
  switch (status) {
    case LoadStatus::Started:
      if (refused) return;
      loading_ = true;
      delegate_.with([&](WebViewDelegate& d) { d.webViewDidStartLoad(*this); });
      return;
    case LoadStatus::Succeeded:
      documentShown(url);
      if (url == loadDuringDecision_) loadDuringDecision_.clear();
      loading_ = false;
      delegate_.with([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*this); });
      return;
    case LoadStatus::Stopped:
    case LoadStatus::Failed:
      break;
  }
  if (refused) {
    refusedUrl_.clear();
    return;
  }
  if (!loadDuringDecision_.isEmpty() && url == loadDuringDecision_) {
    loadDuringDecision_.clear();
    const bool dropped = status == LoadStatus::Stopped ||
                         (status == LoadStatus::Failed && domain != ErrorDomain::HttpStatus &&
                          errorCode == -3);  // aborted
    if (dropped && page_) {
      core::Log::info(kWebViewCategory, QStringLiteral("load of %1 dropped while a refused "
                                                       "navigation ended; asked again")
                                            .arg(url.toDisplayString()));
      page_->load(url);
      return;
    }
  }
  loading_ = false;
  if (domain == ErrorDomain::HttpStatus) {
    delegate_.with([&](WebViewDelegate& d) { d.webViewDidFinishLoad(*this); });
    return;
  }
  const net::HttpError error =
      status == LoadStatus::Stopped
          ? net::HttpError::make(net::HttpError::Kind::Cancelled)
          : webErrorFromEngine(errorCode,
                               domain == ErrorDomain::Connection || domain == ErrorDomain::Http);
  core::Log::info(kWebViewCategory, QStringLiteral("load of %1 failed: %2 (%3)")
                                        .arg(url.toDisplayString(), errorString)
                                        .arg(errorCode));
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

bool WebView::eventFilter(QObject* watched, QEvent* e) {
  // A double click's second press comes as a press, then as a double click: the press
  // counts.
  bool press = false;
  bool key = false;
  switch (e->type()) {
    case QEvent::KeyPress:
      key = true;
      [[fallthrough]];
    case QEvent::MouseButtonPress:
    case QEvent::TouchBegin:
      press = true;
      break;
    case QEvent::MouseButtonRelease:
    case QEvent::TouchEnd:
    case QEvent::KeyRelease:
      break;
    default:
      return false;
  }
  // Only what the window system delivered (a test's input goes the same way), and only
  // to this view or inside it.
  if (!e->spontaneous() || !watched->isWidgetType()) return false;
  auto* target = static_cast<QWidget*>(watched);
  if (target != this && !isAncestorOf(target)) return false;
  lastPressMs_ = core::clock().elapsedMs();  // a press, or letting go of it
  if (!press) return false;
  // A key the engine's widget left is offered to its holders, as the same event.
  if (e == lastPressEvent_ && lastPressTarget_ && target != lastPressTarget_ &&
      target->isAncestorOf(lastPressTarget_)) {
    return false;
  }
  lastPressEvent_ = e;
  lastPressTarget_ = target;
  // Every press ends the one before; whether it is the page's, the document it reached
  // tells (takePressReport). What reaches the view's margin reaches no document.
  ++windowPresses_;
  pressOrigin_ = OriginAllowList::serialise(url());
  if (target != this) {
    dropStalePresses();
    waiting_.append({windowPresses_, key, lastPressMs_});
    while (waiting_.size() > kPressesWaiting) waiting_.removeFirst();
  }
  return false;
}

bool WebView::pressAvailable(quint64 takenUpTo, qint64 withinMs) const {
  const qint64 since = core::clock().elapsedMs() - lastPressMs_;
  return pagePress_ == windowPresses_ && pagePress_ > takenUpTo && since >= 0 &&
         since <= withinMs;
}

bool WebView::takeUserPress(qint64 withinMs) {
  if (!pressAvailable(pressesTaken_, withinMs)) return false;
  // One press does one thing: what it opens, it does not also pay.
  pressesTaken_ = windowPresses_;
  pressesBeforeRedirectTaken_ = windowPresses_;
  return true;
}

bool WebView::takePressBeforeRedirect(qint64 withinMs) {
  if (!pressAvailable(pressesBeforeRedirectTaken_, withinMs)) return false;
  pressesBeforeRedirectTaken_ = windowPresses_;
  pressesTaken_ = windowPresses_;
  return true;
}

void WebView::beginPayment() {
  // The press that led to a payment does nothing more.
  pressesBeforeRedirectTaken_ = windowPresses_;
  pressesTaken_ = windowPresses_;
  ++paymentsRunning_;
  paymentBeganMs_ = core::clock().elapsedMs();
}

void WebView::endPayment() {
  if (paymentsRunning_ > 0) --paymentsRunning_;
}

bool WebView::isOnTop() const {
  if (!isVisible() || width() <= 0 || height() <= 0) return false;
  for (const QWidget* w = this; w; w = w->parentWidget()) {
    const QVariant owner = w->property("hc_viewController");
    if (!owner.isValid()) continue;
    const auto* controller = qobject_cast<const ui::ViewController*>(owner.value<QObject*>());
    if (controller && !controller->isVisible()) return false;
    break;
  }
  QWidget* win = window();
  const QWidget* at = win->childAt(mapTo(win, rect().center()));
  return at && (at == this || isAncestorOf(at));
}

void WebView::statusBarTapped() {
  if (scrollsToTop_ && isVisible()) setScrollOffset(QPointF(scrollOffset().x(), 0));
}

void WebView::layoutEngineView() {
  if (page_) page_->setViewGeometry(ui::inset(QRectF(rect()), inset_).toRect());
}

}  // namespace platform::web
