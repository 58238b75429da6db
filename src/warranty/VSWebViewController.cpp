/*
 * Shows a web page or a given HTML text under a title, with an optional bar for back, forward and
 * refresh. The parts are built on first use, and placeParts() lays them out whenever the size or
 * the bar changes. Navigations reported by the web view are filtered by mayLoad(); its start,
 * finish and failure events drive the spinner, the title and the buttons. Titles are read from the
 * page by script, so they arrive later through a callback.
 */
#include "VSWebViewController.h"

#include <QEvent>

#include "platform/core/Log.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Control.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"
#include "platform/web/WebProfile.h"

using namespace platform::ui;
using platform::web::NavigationRequest;
using platform::web::NavigationType;
using platform::web::WebView;

VSWebViewController::VSWebViewController(QObject* parent) : VSBaseViewController(parent) {}

VSWebViewController::~VSWebViewController() {
  // The web view is a child of the screen's view and may outlive this object, so it must stop
  // pointing here as its delegate. The cast gives the null pointer a definite type.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

VSWebViewController* VSWebViewController::initWithWebTitle_url(const QString& title,
                                                               const QUrl& url) {
  // Created without a parent, so the caller has to take ownership.
  auto* page = new VSWebViewController;
  page->setWebTitle(title);
  page->setWebUrl(url);
  page->setShowToolBar(true);
  return page;
}

VSWebViewController* VSWebViewController::initWithUrl(const QUrl& url) {
  return initWithWebTitle_url(kDefaultTitle, url);
}

bool VSWebViewController::mayLoad(const QUrl& url, bool mainFrame, bool ownHtml) {
  const QString scheme = url.scheme().toLower();
  if ((scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
      !url.host().isEmpty())
    return true;
  // The page's own HTML text loads as about:blank or data:; frames may show the same
  // and blob: parts of their page.
  const bool inner = scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
                     scheme == QLatin1String("blob");
  return inner && (!mainFrame || ownHtml);
}

// ---- parts, made on first use ----

WebView* VSWebViewController::webView() {
  if (!webView_) {
    webView_ = new WebView(view());
    webView_->setObjectName(QStringLiteral("vsWebView"));
  }
  return webView_;
}

QWidget* VSWebViewController::viewBottom() {
  if (!viewBottom_) {
    auto* bar = new View(view());
    bar->setObjectName(QStringLiteral("vsWebBar"));
    platform::ui::setBackgroundColor(bar, QColor(0, 0, 0, 178));
    viewBottom_ = bar;
  }
  return viewBottom_;
}

namespace {
Button* barButton(QWidget* parent, const char* name, const char* picture) {
  auto* b = new Button(parent);
  b->setObjectName(QString::fromLatin1(name));
  b->setImage(Image::named(QString::fromLatin1(picture)), StateNormal);
  platform::ui::setBackgroundColor(b, Qt::transparent);
  return b;
}
}  // namespace

Button* VSWebViewController::btnBack() {
  if (!btnBack_) {
    btnBack_ = barButton(view(), "vsWebBack", "icon_back");
    // Stays disabled until a load ends and updateButtons() has asked the web view for its history.
    btnBack_->setEnabled(false);
    connect(btnBack_, &Control::touchUpInside, this, &VSWebViewController::goBack);
  }
  return btnBack_;
}

Button* VSWebViewController::btnForward() {
  if (!btnForward_) {
    btnForward_ = barButton(view(), "vsWebForward", "icon_foward");
    btnForward_->setEnabled(false);
    connect(btnForward_, &Control::touchUpInside, this, &VSWebViewController::goForward);
  }
  return btnForward_;
}

Button* VSWebViewController::btnRefresh() {
  if (!btnRefresh_) {
    btnRefresh_ = barButton(view(), "vsWebRefresh", "icon_refresh");
    connect(btnRefresh_, &Control::touchUpInside, this, &VSWebViewController::refresh);
  }
  return btnRefresh_;
}

ActivityIndicatorView* VSWebViewController::loadingView() {
  if (!loadingView_) {
    loadingView_ = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, view());
    loadingView_->setObjectName(QStringLiteral("vsWebLoading"));
    loadingView_->setHidesWhenStopped(true);
    loadingView_->hide();
  }
  return loadingView_;
}

// ---- set-up ----

void VSWebViewController::viewDidLoad() {
  VSBaseViewController::viewDidLoad();
  webView()->show();
  refreshTitle();
  // Set before the loads below, so that their events already reach this screen.
  webView()->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  if (!webUrl_.isEmpty()) {
    // ownHtml is false here even if HTML text is also set, so an "about:" or "data:" address is
    // refused as the starting page.
    if (mayLoad(webUrl_, true, false)) {
      webView()->loadRequest(webUrl_);
    } else {
      platform::core::Log::warn(
          QStringLiteral("warranty"),
          QStringLiteral("refused to load a page of scheme \"%1\"").arg(webUrl_.scheme().left(32)));
    }
  }
  // Comes after the address, so with both set the HTML text is requested last.
  if (!webHtmlString_.isEmpty()) webView()->loadHTMLString(webHtmlString_, QUrl());
  placeParts();
}

void VSWebViewController::viewWillAppear(bool animated) {
  VSBaseViewController::viewWillAppear(animated);
  setShowToolBar(showToolBar_);
  placeParts();
}

void VSWebViewController::setShowToolBar(bool show) {
  showToolBar_ = show;
  // Before the view exists only the flag is stored; viewWillAppear() passes it in again to apply
  // it.
  if (!isViewLoaded()) return;
  for (QWidget* w : {viewBottom(), static_cast<QWidget*>(btnBack()),
                     static_cast<QWidget*>(btnForward()), static_cast<QWidget*>(btnRefresh())}) {
    w->setVisible(show);
    // Raised in list order, which puts the background bar below its buttons.
    if (show) w->raise();
  }
  placeParts();
}

bool VSWebViewController::eventFilter(QObject* watched, QEvent* e) {
  // Only lays out again; the event still goes on to the base class.
  if (isViewLoaded() && watched == view() && e->type() == QEvent::Resize) placeParts();
  return VSBaseViewController::eventFilter(watched, e);
}

void VSWebViewController::placeParts() {
  if (!isViewLoaded()) return;
  const int w = view()->width(), h = view()->height();
  const int top = vs_barInset(this), bottom = showToolBar_ ? h - kBarHeight : h;
  // The height is held at zero or more, since a very low view could otherwise put the bottom edge
  // above the top inset.
  webView()->setGeometry(0, top, w, std::max(0, bottom - top));
  if (showToolBar_) {
    viewBottom()->setGeometry(0, h - kBarHeight, w, kBarHeight);
    btnBack()->setGeometry(0, h - kBarHeight + 1, 52, 40);
    // Back covers x 0 to 52 and forward 40 to 92, so they overlap by 12. Raising forward below
    // gives it the shared strip.
    btnForward()->setGeometry(40, h - kBarHeight + 1, 52, 40);
    btnRefresh()->setGeometry(w - 52, h - kBarHeight + 1, 52, 40);
    btnForward()->raise();
  }
  // Centres a 20 by 20 square: a width of 320 puts it at x 150.
  loadingView()->setGeometry((w - 20) / 2, (h - 20) / 2, 20, 20);
  loadingView()->raise();
}

// ---- actions ----

void VSWebViewController::refresh() {
  webView()->reload();
  refreshTitle();
}

void VSWebViewController::goBack() {
  if (!webView()->canGoBack()) return;
  // This still reads the page being left; the new page's title follows when its load finishes.
  refreshTitle();
  webView()->goBack();
}

void VSWebViewController::goForward() {
  if (!webView()->canGoForward()) return;
  refreshTitle();
  webView()->goForward();
}

void VSWebViewController::showLoading() {
  loadingView()->show();
  loadingView()->raise();
  loadingView()->startAnimating();
}

void VSWebViewController::hideLoading() {
  // Tests the member instead of calling loadingView(), which would build a spinner just to hide
  // it.
  if (!loadingView_) return;
  loadingView_->stopAnimating();
  loadingView_->hide();
}

void VSWebViewController::clearCaches() { platform::web::WebProfile::shared().clearHttpCache(); }

void VSWebViewController::refreshTitle() {
  // The script's answer can come after the screen is gone, so the callback holds a guarded pointer
  // and checks it before touching any member.
  QPointer<VSWebViewController> self(this);
  auto show = [self](const QString& title) {
    if (!self) return;
    // A page with an empty title shows the title given to the screen.
    self->shownTitle_ = title.isEmpty() ? self->webTitle_ : title;
    self->vs_setTitleText(self->shownTitle_);
  };
  // Without an engine there is no page to ask, so the fallback is shown at once.
  if (!webView_ || !webView_->hasEngine()) {
    show(QString());
    return;
  }
  // Until the page answers, the title stays as it was (the fallback at first).
  if (shownTitle_.isEmpty()) show(QString());
  webView_->evaluateScript(QStringLiteral("document.title"),
                           [show](const QVariant& v) { show(v.toString()); });
}

void VSWebViewController::updateButtons() {
  if (!showToolBar_) return;
  btnBack()->setEnabled(webView()->canGoBack());
  btnForward()->setEnabled(webView()->canGoForward());
}

// ---- web view events ----

bool VSWebViewController::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const NavigationRequest& request, NavigationType) {
  // Non-empty HTML text lets the main frame use the inner schemes, which that text needs in order
  // to load.
  const bool allowed = mayLoad(request.url, request.isMainFrame, !webHtmlString_.isEmpty());
  if (!allowed) {
    // Logs just the scheme, cut to 32 characters, and not the whole address.
    platform::core::Log::warn(QStringLiteral("warranty"),
                              QStringLiteral("refused to load a page of scheme \"%1\"")
                                  .arg(request.url.scheme().left(32)));
    return false;
  }
  refreshTitle();
  return true;
}

void VSWebViewController::webViewDidStartLoad(WebView&) { showLoading(); }

// The document has loaded by now, so its title and the history can be read afresh.
void VSWebViewController::webViewDidFinishLoad(WebView&) {
  hideLoading();
  refreshTitle();
  updateButtons();
}

// Failure has to take the spinner down as well, or it would keep turning; the title is left as it
// was.
void VSWebViewController::webView_didFailLoadWithError(WebView&, const platform::net::HttpError&) {
  hideLoading();
  updateButtons();
}
