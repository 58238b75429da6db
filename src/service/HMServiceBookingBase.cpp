/*
 * Builds a pushed page around one web view: viewDidLoad makes the right key, the load bar and the
 * web view, hands the view its origins and script bridge, and then starts the single load.
 * Subclasses supply the texts, the key's action and the origins through virtual functions, and
 * call makeBridge() before viewDidLoad runs, because the bridge is handed over only there. The
 * load bar moves between the navigation bar and the page's own view as the page appears and
 * disappears. The booking pages add back handling inside the web view, the signed query and the
 * payment asked for by the page.
 */
#include "HMServiceBookingBase.h"

#include <QJsonArray>
#include <QPainter>
#include <QVBoxLayout>

#include "ACLanguageUtil.h"
#include "HMAppData.h"
#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMPayOrder.h"
#include "HMPointsUI.h"
#include "HMServiceBridge.h"
#include "HMUserData.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"
#include "platform/web/ScriptBridge.h"

using namespace platform::ui;

// --- the load bar ------------------------------------------------------------------

HMLoadProgressBar::HMLoadProgressBar(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("progressView"));
  // The load bar lies on top of the navigation bar's lower edge, so presses there have to fall
  // through to the bar.
  setAttribute(Qt::WA_TransparentForMouseEvents);
}

void HMLoadProgressBar::setProgress(double fraction) {
  // Clamping keeps the fill inside the widget: 1.2 is kept as 1.0 and -0.1 as 0, which paintEvent
  // draws as nothing.
  progress_ = qBound(0.0, fraction, 1.0);
  update();
}

void HMLoadProgressBar::paintEvent(QPaintEvent*) {
  if (progress_ <= 0) return;
  QPainter p(this);
  // The fill starts at the left edge: progress 0.25 on a widget 320 points wide gives a strip of
  // 80 points.
  p.fillRect(QRectF(0, 0, width() * progress_, height()), QColor(179, 179, 179));
}

// --- the base ------------------------------------------------------------------------

HMServiceBookingBase::HMServiceBookingBase(const QUrl& request, QObject* parent)
    : HMMoreSecondBase(parent), request_(request) {}

HMServiceBookingBase::~HMServiceBookingBase() {
  // bridge_ is freed right after this body, while the web view may live on until its parent
  // deletes it. It therefore lets go of the delegate and the bridge first, or it would call into
  // freed objects.
  if (webView_) {
    webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
    webView_->setScriptBridge(nullptr);
  }
  // While the page shows, the load bar is a child of the navigation bar and would stay behind
  // there. The guarded pointer is null if a parent has already deleted the widget, and deleting
  // null does nothing.
  delete progressView_.data();
}

QString HMServiceBookingBase::navTitle() const {
  return labNavTitle() ? labNavTitle()->text() : QString();
}

platform::web::WebView* HMServiceBookingBase::makePageWebView(
    QWidget* root, platform::web::WebViewDelegate* delegate) {
  auto* web = new platform::web::WebView(root);
  web->setObjectName(QStringLiteral("webView"));
  setBackgroundColor(web, Qt::white);
  web->setPageBackgroundColor(Qt::white);
  // The web view covers the whole root, including the strip under the navigation bar; the top
  // inset makes the page begin below that bar.
  web->setContentInset(EdgeInsets{double(NavigationBar::kHeight), 0, 0, 0});
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(web);
  web->setDelegate(delegate);
  return web;
}

platform::web::PageOrigins HMServiceBookingBase::originsOf(const QStringList& roles) {
  QStringList origins;
  for (const QString& role : roles) {
    // The configured address is brought into the allow list's own serialised form, so that a path
    // or another spelling in the setting does not end up in the list.
    origins << platform::web::OriginAllowList::serialise(QUrl(HMHttpService::serverAddress(role)));
  }
  return platform::web::PageOrigins::listed(origins);
}

platform::web::PageOrigins HMServiceBookingBase::pageOrigins() const {
  return platform::web::PageOrigins::bridge();
}

bool HMServiceBookingBase::isPageOf(const QUrl& url, const QString& role, const QString& path) {
  const QUrl server(HMHttpService::serverAddress(role));
  // A role without a configured host matches no page. Without this test an empty server host could
  // equal the empty host of a page address.
  if (!server.isValid() || server.host().isEmpty() || !url.isValid()) return false;
  const auto port = [](const QUrl& u) {
    // A missing port counts as the scheme's default, 443 for https and 80 otherwise, so an https
    // address without a port matches one that names 443.
    return u.port(u.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 ? 443 : 80);
  };
  return url.scheme().compare(server.scheme(), Qt::CaseInsensitive) == 0 &&
         url.host().compare(server.host(), Qt::CaseInsensitive) == 0 && port(url) == port(server) &&
         url.path().startsWith(path, Qt::CaseInsensitive);
}

void HMServiceBookingBase::makeBridge() {
  // A second call keeps the first bridge, and with it the functions already added.
  if (bridge_) return;
  bridge_ = HMServiceBridge::makeBridge();
}

void HMServiceBookingBase::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  setNavTitle(loadingTitle());

  Button* key = addRightBarTextButton(rightKeyName(), rightKeyText());
  key->setTitleFont(font(QStringLiteral("Helvetica"), 15));
  // 60 points, wider where a language's text needs more.
  key->setFixedSize(qMax(kBarKeyWidth, key->sizeHint().width()), kBarKeyHeight);
  connect(key, &Control::touchUpInside, this, [this] { onRightKeyClicked(); });

  progressView_ = new HMLoadProgressBar(root);
  progressView_->hide();

  platform::web::WebView* web = makePageWebView(root, this);
  web->setPageOrigins(pageOrigins());
  if (bridge_) web->setScriptBridge(bridge_.get());
  connect(web, &platform::web::WebView::loadProgress, this,
          [this](int percent) { progressProxy(percent); });
  webView_ = web;

  // The load starts only after the origins, the bridge and the progress connection are in place,
  // so the page's first script already finds the native functions. The result is not needed here:
  // without a network the toast has been shown and the page stays white.
  loadOnce();
}

void HMServiceBookingBase::progressProxy(int percent) {
  // The web view reports percent and the load bar takes a fraction: 45 becomes 0.45.
  if (progressView_) progressView_->setProgress(percent / 100.0);
}

// Without a network nothing is queued for later; false tells the caller that no load began. The
// web view is used unchecked, so this may run only after viewDidLoad has set it.
bool HMServiceBookingBase::loadOnce() {
  if (!HMPointsUI::networkMayBeReachable()) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                1500, Toast::Position::Center, {}, view());
    return false;
  }
  webView_->loadRequest(request_);
  return true;
}

void HMServiceBookingBase::popOneLevel() {
  NavigationController* nav = navigationController();
  if (!nav) return;
  // Counted before the pop, while this page is still on the stack. With 2 controllers, the root
  // and this page, the pop ends at the root and the tab bar returns; with 3 it ends on another
  // pushed page and the tab bar stays hidden.
  const bool toRoot = nav->viewControllers().size() <= 2;
  nav->popViewControllerAnimated(true);
  if (toRoot) hideMainTabBar(false);
}

void HMServiceBookingBase::showActivity() { Toast::makeActivity(view()); }
void HMServiceBookingBase::hideActivity() { Toast::hideActivity(view()); }

void HMServiceBookingBase::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  NavigationController* nav = navigationController();
  if (!nav || !progressView_) return;
  NavigationBar* bar = nav->navigationBar();
  // setParent() hides a widget, so show() has to follow it. The geometry is in the navigation
  // bar's coordinates: a bar 44 points high puts the load bar at y = 42.
  progressView_->setParent(bar);
  progressView_->setGeometry(0, bar->height() - HMLoadProgressBar::kHeight, bar->width(),
                             HMLoadProgressBar::kHeight);
  progressView_->show();
  progressView_->raise();
}

void HMServiceBookingBase::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  if (!progressView_) return;
  progressView_->hide();
  // The navigation bar is shared by the whole stack; taking the load bar back keeps it from
  // showing over the next page.
  progressView_->setParent(view());
}

void HMServiceBookingBase::webView_didFailLoadWithError(platform::web::WebView&,
                                                        const platform::net::HttpError&) {
  hideActivity();
  Toast::show(QString::fromUtf8(kLoadFailed), 1500, Toast::Position::Center, {}, view());
}

// --- the booking pages -----------------------------------------------------------------

QString HMServiceBookingPage::rightKeyText() const {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SEV_CLOSE"));
}

void HMServiceBookingPage::onBackBtnClicked() {
  if (webView() && webView()->canGoBack()) {
    webView()->goBack();
    return;
  }
  popOneLevel();
}

void HMServiceBookingPage::onBackToRootClicked() {
  NavigationController* nav = navigationController();
  if (!nav) return;
  nav->popToRootViewControllerAnimated(true);
  hideMainTabBar(false);
}

QString HMServiceBookingPage::signedQuery(const std::optional<Product>& product) {
  HMUserData& user = HMUserData::sharedInstance();
  // Without a current city "cityid" is still sent, as an empty string.
  const std::optional<HMRegionInfo> city = HMAppData::sharedInstance().currentCity();
  QJsonObject table{{"appkey", HMHttpService::appKey()},
                    {"cityid", city ? city->regionID : QString()},
                    {"uid", user.sh_UserID()},
                    {"ak", user.sh_AccessToken()},
                    {"vuid", HMIRSharedFunction::getUUIDString()},
                    {"time", HMIRSharedFunction::getCurrentTimeSince1970()}};
  if (product) {
    table.insert("source", QStringLiteral("vez"));
    table.insert("proId", product->proId);
    table.insert("eNo", product->eNo);
    table.insert("pDate", product->pDate);
    table.insert("mNo", product->mNo);
  }
  // The signature is made from the finished table, and the same table becomes the query. A new
  // field has to be inserted above this line, or it would be sent without being covered by the
  // signature.
  const QString sign = HMHttpService::signValueByEncodingKeyValueDic_withSuffix(
      table, HMHttpService::key(QStringLiteral("serviceWebSuffix")));
  return HMHttpService::urlParamSuffixByDic_sign(table, sign);
}

QUrl HMServiceBookingPage::pageUrl(const QString& path, const std::optional<Product>& product) {
  return QUrl(HMHttpService::serverAddress(QStringLiteral("serviceConfig")) + path +
                  QLatin1Char('?') + signedQuery(product),
              QUrl::TolerantMode);
}

void HMServiceBookingPage::payFromPage(qint64 type, const QString& text) {
  // The outcome can come after the page was closed; the guarded pointer then drops the answer
  // instead of calling a deleted page.
  QPointer<HMServiceBookingPage> self(this);
  const auto answer = [self](int paid) {
    if (self && self->jsContext()) {
      self->jsContext()->callPageFunction(QStringLiteral("callback_payOrder"), {paid});
    }
  };
  // A payment hands the order to the pay app and ends in an alert: only on the user's own
  // press in the page while it is on top, one per press and one at a time; a refusal
  // answers the page as not paid.
  auto payment = platform::web::pageMayPay(webView(), u"payOrder", [&] { answer(0); });
  if (!payment) return;
  // The callback also captures payment, so that object lives for as long as the pay routine keeps
  // the callback, and not just until this method returns.
  HMPayOrder::payOrder(type, text, [answer, payment](int paid) { answer(paid); });
}

void HMServiceBookingPage::webViewDidFinishLoad(platform::web::WebView& view) {
  if (!jsContext()) return;
  QPointer<HMServiceBookingPage> self(this);
  // The title arrives through a callback, possibly after this page is gone, hence the guard. An
  // empty document title is passed on as it is.
  view.evaluateScript(QStringLiteral("document.title"), [self](const QVariant& title) {
    if (self) self->setNavTitle(title.toString());
  });
}
