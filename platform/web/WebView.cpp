#include "platform/web/WebView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>
#include <QRandomGenerator>
#include <QTouchEvent>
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
const QString kFrameScriptName = QStringLiteral("hc_frame_report");

// Runs in the app's own world of the main frame from the document's creation: reports,
// on the console under the view's secret mark, the areas of the frames the main frame
// cannot read (in the viewport, CSS pixels) and whether one has the focus, each time
// they change: at once, on every change of the document, a scroll, a resize, a frame's
// load, a focus move, and on every drawn frame besides (animations, late layout).
// The page's scripts see neither this world's variables nor its console, and a frame
// of another origin reaches nothing of the main frame's.
const char* const kFrameScript = R"JS(
(function () {
  var mark = '%1', last = null, pending = false;
  function collect(doc, dx, dy, depth, out) {
    var list = doc.querySelectorAll('iframe,frame,object,embed');
    for (var i = 0; i < list.length; i++) {
      var f = list[i], r = f.getBoundingClientRect(), inner = null;
      if (r.width <= 0 || r.height <= 0) continue;
      try { inner = f.contentDocument; } catch (e) { inner = null; }
      var tag = f.tagName;
      if (inner && depth < 8 && (tag === 'IFRAME' || tag === 'FRAME')) {
        collect(inner, dx + r.left + f.clientLeft, dy + r.top + f.clientTop, depth + 1, out);
      } else {
        out.push([dx + r.left, dy + r.top, r.width, r.height]);
      }
    }
  }
  function focusOutside(doc, depth) {
    var a = doc.activeElement;
    if (!a) return false;
    var tag = a.tagName;
    if (tag !== 'IFRAME' && tag !== 'FRAME' && tag !== 'OBJECT' && tag !== 'EMBED') return false;
    var inner = null;
    try { inner = a.contentDocument; } catch (e) { inner = null; }
    return !(inner && depth < 8 && (tag === 'IFRAME' || tag === 'FRAME')) ||
           focusOutside(inner, depth + 1);
  }
  function report() {
    pending = false;
    var areas = [], focus = false;
    try { collect(document, 0, 0, 0, areas); focus = focusOutside(document, 0); } catch (e) {}
    var text = JSON.stringify({a: areas, f: focus});
    if (text === last) return;
    last = text;
    console.log(mark + text);
  }
  function soon() {
    if (pending) return;
    pending = true;
    Promise.resolve().then(report);
  }
  report();
  new MutationObserver(soon).observe(document, {childList: true, subtree: true,
                                                attributes: true, characterData: false});
  ['scroll', 'resize', 'load', 'focus', 'blur', 'focusin', 'focusout', 'transitionend',
   'animationend'].forEach(function (type) { window.addEventListener(type, soon, true); });
  if (window.ResizeObserver) {
    var sizes = new ResizeObserver(soon);
    var watch = function () { if (document.documentElement) sizes.observe(document.documentElement); };
    watch();
    document.addEventListener('DOMContentLoaded', watch);
  }
  function frame() { report(); requestAnimationFrame(frame); }
  requestAnimationFrame(frame);
})();
)JS";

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
  frameReportMark_ = QStringLiteral("hc-frames-%1-%2:")
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))
                         .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'));
  page_->setDocumentScript(kFrameScriptName, QString::fromLatin1(kFrameScript).arg(frameReportMark_),
                           true);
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

void WebView::setUnknownSchemesReachDelegate(bool on) {
  if (page_) page_->setUnknownSchemesAllowed(on);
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
  if (takeFrameReport(message)) return;
  emit consoleMessage(level, message, line, source);
}

bool WebView::takeFrameReport(const QString& message) {
  if (frameReportMark_.isEmpty() || !message.startsWith(frameReportMark_)) return false;
  const QJsonObject report =
      QJsonDocument::fromJson(message.mid(frameReportMark_.size()).toUtf8()).object();
  frameAreas_.clear();
  for (const QJsonValue& v : report.value(QStringLiteral("a")).toArray()) {
    const QJsonArray r = v.toArray();
    if (r.size() != 4) continue;
    frameAreas_ << QRectF(r[0].toDouble(), r[1].toDouble(), r[2].toDouble(), r[3].toDouble());
  }
  focusInFrame_ = report.value(QStringLiteral("f")).toBool();
  return true;
}

QRectF WebView::engineRect() const { return ui::inset(QRectF(rect()), inset_); }

QPointF WebView::pagePoint(const QPointF& inView) const {
  return (inView - engineRect().topLeft()) / zoom_;
}

QList<QRectF> WebView::otherFrameAreas() const {
  QList<QRectF> out;
  const QPointF origin = engineRect().topLeft();
  for (const QRectF& r : frameAreas_) {
    out << QRectF(origin + r.topLeft() * zoom_, r.size() * zoom_);
  }
  return out;
}

bool WebView::pressInOtherFrame(const QWidget* target, const QEvent* e) const {
  QPointF at;
  switch (e->type()) {
    case QEvent::KeyPress:
      return focusInFrame_;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
      at = static_cast<const QMouseEvent*>(e)->position();
      break;
    case QEvent::TouchBegin: {
      const auto* touch = static_cast<const QTouchEvent*>(e);
      if (touch->points().isEmpty()) return false;
      at = touch->points().first().position();
      break;
    }
    default:
      return false;
  }
  const QPointF inView = target == this ? at : target->mapTo(this, at);
  for (const QRectF& r : otherFrameAreas()) {
    if (r.contains(inView)) return true;
  }
  return false;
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
  if (presses_ != pressesBeforeRedirectTaken_ && OriginAllowList::serialise(url) != pressOrigin_ &&
      !origins_.allows(url)) {
    pressesBeforeRedirectTaken_ = presses_;
  }
}
void WebView::pageScrollOffset(const QPointF& offset) { emit scrollOffsetChanged(offset); }
void WebView::pageContentSize(const QSizeF& size) { emit contentSizeChanged(size); }

void WebView::mainNavigationStarts(const PageNavigation& navigation) {
  // The engine tells who started a main-frame navigation to a web address (its initiator,
  // an empty one for the app's own load); it does not for the others, which are no one's.
  const QUrl shown = url();
  const QString shownOrigin = OriginAllowList::serialise(shown);
  navigationByDocument_ = navigation.initiator && !navigation.initiator->isEmpty() &&
                          !shownOrigin.isEmpty() &&
                          OriginAllowList::serialise(*navigation.initiator) == shownOrigin;
  const bool byOwnDocument = navigationByDocument_ && origins_.allows(shown);
  const bool byApp = navigation.initiator && navigation.initiator->isEmpty();
  navigationOwned_ = byOwnDocument || byApp;
  // Where the page's own document or the app goes is the page's, for origins it learns.
  if (navigationOwned_) origins_.learn(navigation.url);
  navigationByPage_ = byOwnDocument && origins_.allows(navigation.url);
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
    if (allowed && !withinDocument) pressesTaken_ = presses_;
    // A server's redirects in a navigation of the page's or the app's lead to its own too.
    if (allowed && navigation.isRedirect && navigationOwned_) origins_.learn(url);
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
  bool press = false;
  switch (e->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::TouchBegin:
    case QEvent::KeyPress:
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
  if (press && pressInOtherFrame(target, e)) {
    // The frame's press, not the page's: and the page's earlier press is over.
    pressesTaken_ = presses_;
    pressesBeforeRedirectTaken_ = presses_;
    return false;
  }
  if (press) {
    ++presses_;
    pressOrigin_ = OriginAllowList::serialise(url());
  } else if (presses_ == pressesTaken_) {
    return false;  // letting go of a press already taken
  }
  lastPressMs_ = core::clock().nowMs();
  return false;
}

bool WebView::takeUserPress(qint64 withinMs) {
  const qint64 since = core::clock().nowMs() - lastPressMs_;
  if (presses_ == pressesTaken_ || since < 0 || since > withinMs) return false;
  // One press does one thing: what it opens, it does not also pay.
  pressesTaken_ = presses_;
  pressesBeforeRedirectTaken_ = presses_;
  return true;
}

bool WebView::takePressBeforeRedirect(qint64 withinMs) {
  const qint64 since = core::clock().nowMs() - lastPressMs_;
  if (presses_ == pressesBeforeRedirectTaken_ || since < 0 || since > withinMs) return false;
  pressesBeforeRedirectTaken_ = presses_;
  pressesTaken_ = presses_;
  return true;
}

void WebView::beginPayment() {
  // The press that led to a payment does nothing more.
  pressesBeforeRedirectTaken_ = presses_;
  pressesTaken_ = presses_;
  ++paymentsRunning_;
  paymentBeganMs_ = core::clock().nowMs();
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
