#include "CreditWebViewController.h"

#include "HMIntegralHandler.h"
#include "HMIntegralMallUrl.h"
#include "HMPointsUI.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/WebProfile.h"

using namespace platform::ui;
using HMPointsUI::L;
using platform::core::Notification;
using platform::core::NotificationCenter;

namespace {

const QString kUrlKey = QStringLiteral("url");
const QString kShareScript =
    QStringLiteral("document.getElementById('duiba-share-url').getAttribute('content');");

}  // namespace

CreditWebChain& CreditWebChain::shared() {
  return platform::core::AppContext::current().service<CreditWebChain>();
}

// --- making pages ----------------------------------------------------------------

CreditWebViewController::CreditWebViewController(const QUrl& request)
    : HMMoreSecondBase(nullptr), request_(request) {
  setObjectName(QStringLiteral("CreditWebViewController"));
}

CreditWebViewController* CreditWebViewController::init() {
  return initWithLoginState(HMUserData::sharedInstance().shUserState());
}

CreditWebViewController* CreditWebViewController::initWithLoginState(int loginState) {
  return initWithUrl(HMIntegralMallUrl::loginUrl(loginState));
}

CreditWebViewController* CreditWebViewController::newChain(const QString& url, bool presented) {
  CreditWebChain& chain = CreditWebChain::shared();
  chain.presented = presented;
  chain.navigationStack = nullptr;
  // The address as it stands: QUrl's tolerant parsing keeps what is already escaped.
  auto* page = new CreditWebViewController(QUrl(url));
  page->inPresentedChain_ = presented;
  return page;
}

CreditWebViewController* CreditWebViewController::initWithUrl(const QString& url) {
  return newChain(url, false);
}

CreditWebViewController* CreditWebViewController::initWithUrlByPresent(const QString& url) {
  CreditWebViewController* page = newChain(url, true);
  page->presentedPage_ = true;
  page->subscribeToPageCommands();
  return page;
}

CreditWebViewController* CreditWebViewController::initWithRequest(const QUrl& request) {
  return new CreditWebViewController(request);
}

CreditWebViewController::~CreditWebViewController() {
  // Subscriptions end with the page (they are owned by it). A chain whose stack holds no
  // mall page any more is over, so the next page opened starts a new one.
  if (webView_) webView_->setWebDelegate(nullptr);
  auto* chain = platform::core::AppContext::current().existing<CreditWebChain>();
  if (!chain || !sharedStack_ || chain->navigationStack != sharedStack_) return;
  for (ViewController* vc : sharedStack_->viewControllers()) {
    if (vc != this && qobject_cast<CreditWebViewController*>(vc)) return;
  }
  chain->navigationStack = nullptr;
}

// --- building --------------------------------------------------------------------

void CreditWebViewController::viewDidLoad() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  CreditWebChain& chain = CreditWebChain::shared();
  if (!inPresentedChain_) {
    // The first page of a chain makes its stack the chain's.
    if (!chain.navigationStack) chain.navigationStack = navigationController();
    sharedStack_ = navigationController();
  }
  subscribeToPageCommands();
  NotificationCenter::defaultCenter().addObserver(
      this, QLatin1String(CreditWebView::kAutoLoginVisit),
      [this](const Notification& n) { setRefreshCurrentUrl(n); });

  HMMoreSecondBase::viewDidLoad();

  if (presentedPage_) {
    Button* back = makeBarTextButton(QStringLiteral("btnDismiss"), QStringLiteral("返回"));
    connect(back, &Control::touchUpInside, this, [this] { dismiss(); });
    navigationItem()->setLeftBarButtonItem(new BarButtonItem(back, navigationItem()));
  }
  if (byActivity_) {
    if (NavigationController* nav = navigationController()) {
      NavigationBar* bar = nav->navigationBar();
      bar->setBarTintColor(HMPointsUI::themeRed());
      bar->setTintColor(Qt::transparent);
      bar->setTranslucent(true);
    }
    navigationItem()->setLeftBarButtonItem(nullptr);
    Button* cancel = addRightBarTextButton(QStringLiteral("btnCancel"), L("MORE_CANCEL"));
    cancel->setTitleFont(font(QStringLiteral("Helvetica"), 15));
    connect(cancel, &Control::touchUpInside, this, [this] { onCancelBtnClicked(); });
  }

  // The web view fills the page; pages start below the translucent bar.
  auto* web = new CreditWebView(view()->rect(), request_.toString(), view());
  web->setWebDelegate(this);
  // A link the view refuses (the login link, a page command) loads nothing: the
  // indicator its reported start set going stops.
  connect(web, &CreditWebView::mainFrameLoadRefused, this, [this] {
    if (activity_) activity_->stopAnimating();
  });
  HMPointsUI::fillPageWithWebView(view(), web);
  webView_ = web;

  labNavTitle()->setText(QStringLiteral("加载中"));

  if (HMPointsUI::networkMayBeReachable()) {
    auto* activity = new ActivityIndicatorView(ActivityIndicatorView::Style::Gray, view());
    activity->setObjectName(QStringLiteral("creditActivity"));
    activity->setGeometry(view()->width() / 2 - 5, view()->height() / 2 - 5, 10, 10);
    activity_ = activity;
  } else {
    Toast::show(L("TOAST_NETWORK_CANNOT_WORK"), 1500, Toast::Position::Center, {}, view());
  }
  // The page comes on screen next: its first load already sends the mall's agent.
  registerUserAgent(true);
  loadAddress(request_.toString(QUrl::FullyEncoded));
}

void CreditWebViewController::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  CreditWebChain& chain = CreditWebChain::shared();
  if (!chain.showing.contains(this)) chain.showing.append(this);
  registerUserAgent(true);
}

void CreditWebViewController::viewDidAppear(bool animated) {
  HMMoreSecondBase::viewDidAppear(animated);
  if (needRefreshUrl_) {
    const QString address = *needRefreshUrl_;
    needRefreshUrl_.reset();
    loadAddress(address);
  }
}

void CreditWebViewController::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  CreditWebChain::shared().showing.removeAll(this);
  // The platform's agent once no mall page shows any more. Decided on the main queue, so
  // a mall page that replaces this one keeps the mall's agent: the engine reloads a page
  // whose agent changes while it loads, and a page command arrives during a load.
  platform::core::dispatchMain([] {
    if (!platform::core::AppContext::exists()) return;
    auto* chain = platform::core::AppContext::current().existing<CreditWebChain>();
    if (!chain) return;
    chain->showing.removeAll(nullptr);
    if (chain->showing.isEmpty()) registerUserAgent(false);
  });
}

void CreditWebViewController::registerUserAgent(bool withDuiba) {
  CreditWebChain& chain = CreditWebChain::shared();
  if (!chain.platformUserAgent) {
    chain.platformUserAgent = platform::web::WebProfile::shared().platformUserAgent();
  }
  const QString agent = withDuiba ? QString::fromLatin1(kUserAgentFormat)
                                        .arg(*chain.platformUserAgent, QLatin1String(kDuibaVersion))
                                  : *chain.platformUserAgent;
  platform::core::Preferences::standard().registerDefaults(
      {{QLatin1String(platform::web::WebProfile::kUserAgentKey), agent}});
}

void CreditWebViewController::loadAddress(const QString& address) {
  if (!webView_) return;
  if (const std::optional<QUrl> url = HMPointsUI::webAddress(address)) webView_->loadRequest(*url);
}

void CreditWebViewController::refreshParentPage(const QUrl& request) {
  loadAddress(request.toString(QUrl::FullyEncoded));
}

// --- navigation ------------------------------------------------------------------

NavigationController* CreditWebViewController::getNavCon() const {
  if (inPresentedChain_) return navigationController();
  return sharedStack_;
}

void CreditWebViewController::dismiss() {
  if (NavigationController* nav = navigationController()) nav->dismissViewControllerAnimated(true);
}

void CreditWebViewController::onBackBtnClicked() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
  NotificationCenter::defaultCenter().removeObserver(this);
}

void CreditWebViewController::onCancelBtnClicked() {
  CreditWebChain::shared().navigationStack = nullptr;
  hideMainTabBar(false);
  unsubscribeFromPageCommands();
  dismissViewControllerAnimated(true);
}

void CreditWebViewController::subscribeToPageCommands() {
  using Handler = void (CreditWebViewController::*)(const Notification&);
  const QList<QPair<const char*, Handler>> commands = {
      {CreditWebView::kNewOpen, &CreditWebViewController::shouldNewOpen},
      {CreditWebView::kBackRefresh, &CreditWebViewController::shouldBackRefresh},
      {CreditWebView::kBack, &CreditWebViewController::shouldBack},
      {CreditWebView::kBackRoot, &CreditWebViewController::shouldBackRoot},
      {CreditWebView::kBackRootRefresh, &CreditWebViewController::shouldBackRootRefresh}};
  auto& center = NotificationCenter::defaultCenter();
  for (const auto& command : commands) {
    const auto handler = command.second;  // a copy: clang captures no structured binding
    center.removeObserver(this, QLatin1String(command.first));
    center.addObserver(this, QLatin1String(command.first),
                       [this, handler](const Notification& n) {
                         // Only what this page's own web view raised.
                         if (!webView_ || n.object.value<QObject*>() != webView_.data()) return;
                         (this->*handler)(n);
                       });
  }
}

void CreditWebViewController::unsubscribeFromPageCommands() {
  auto& center = NotificationCenter::defaultCenter();
  for (const QString& name : CreditWebView::pageCommands()) center.removeObserver(this, name);
}

CreditWebViewController* CreditWebViewController::lowestMallPage(NavigationController* nav) {
  if (!nav) return nullptr;
  for (ViewController* vc : nav->viewControllers()) {
    if (auto* page = qobject_cast<CreditWebViewController*>(vc)) return page;
  }
  return nullptr;
}

void CreditWebViewController::shouldNewOpen(const Notification& n) {
  NavigationController* nav = getNavCon();
  const std::optional<QUrl> url = HMPointsUI::webAddress(n.userInfo.value(kUrlKey).toString());
  if (!nav || !url) return;
  CreditWebViewController* page = initWithRequest(*url);
  page->inPresentedChain_ = inPresentedChain_;
  if (ViewController* top = nav->topViewController()) {
    top->navigationItem()->setBackBarButtonItem(new BarButtonItem(QStringLiteral("返回"), nullptr));
  }
  nav->pushViewController(page, true);
}

void CreditWebViewController::shouldBackRefresh(const Notification& n) {
  NavigationController* nav = getNavCon();
  if (!nav) return;
  const QList<ViewController*> pages = nav->viewControllers();
  if (pages.size() > 1) {
    if (auto* below = qobject_cast<CreditWebViewController*>(pages[pages.size() - 2])) {
      below->setNeedRefreshUrl(n.userInfo.value(kUrlKey).toString());
    }
  }
  nav->popViewControllerAnimated(true);
}

void CreditWebViewController::shouldBack(const Notification&) {
  if (NavigationController* nav = getNavCon()) nav->popViewControllerAnimated(true);
}

void CreditWebViewController::shouldBackRoot(const Notification&) {
  HMIntegralHandler::sharedInstance().requestUserIntegral();
  NavigationController* nav = getNavCon();
  if (!nav) return;
  if (CreditWebViewController* root = lowestMallPage(nav)) {
    nav->popToViewController(root, true);
  } else {
    nav->popViewControllerAnimated(true);
  }
}

void CreditWebViewController::shouldBackRootRefresh(const Notification& n) {
  NavigationController* nav = getNavCon();
  if (!nav) return;
  if (CreditWebViewController* root = lowestMallPage(nav)) {
    root->setNeedRefreshUrl(n.userInfo.value(kUrlKey).toString());
    nav->popToViewController(root, true);
  } else {
    nav->popViewControllerAnimated(true);
  }
}

void CreditWebViewController::setRefreshCurrentUrl(const Notification& n) {
  if (!webView_) return;
  if (n.userInfo.value(QStringLiteral("webView")).value<QObject*>() == webView_.data()) return;
  needRefreshUrl_ = webView_->currentUrl();
}

// --- loading and sharing ---------------------------------------------------------

void CreditWebViewController::webViewDidStartLoad(platform::web::WebView&) {
  if (activity_) activity_->startAnimating();
}

void CreditWebViewController::webViewDidFinishLoad(platform::web::WebView& view) {
  QPointer<CreditWebViewController> self(this);
  view.evaluateScript(QStringLiteral("document.title"), [self](const QVariant& title) {
    if (self && self->labNavTitle()) self->labNavTitle()->setText(title.toString());
  });
  view.evaluateScript(kShareScript, [self](const QVariant& content) {
    if (self) self->applyShareData(content.toString());
  });
  if (activity_) activity_->stopAnimating();
}

void CreditWebViewController::webView_didFailLoadWithError(platform::web::WebView&,
                                                           const platform::net::HttpError&) {
  // Nothing is shown, but the indicator stops: no load is running any more.
  if (activity_) activity_->stopAnimating();
}

BarButtonItem* CreditWebViewController::shareButton() {
  if (!shareButton_) {
    // The page keeps it, so taking it off the bar does not end it.
    Button* button = makeBarTextButton(QStringLiteral("shareButton"), QStringLiteral("分享"));
    connect(button, &Control::touchUpInside, this, [this] { onShareClick(); });
    shareButton_ = new BarButtonItem(button, this);
  }
  return shareButton_;
}

void CreditWebViewController::applyShareData(const QString& content) {
  NavigationItem* item = navigationItem();
  if (content.isEmpty()) {
    if (shareButton_ && item->rightBarButtonItem() == shareButton_.data()) {
      item->setRightBarButtonItem(nullptr);
    }
    return;
  }
  const QStringList pieces = content.split(QLatin1Char('|'));
  if (pieces.size() != 4) return;
  shareUrl_ = pieces[0];
  shareThumbnail_ = pieces[1];
  shareTitle_ = pieces[2];
  shareSubtitle_ = pieces[3];
  BarButtonItem* button = shareButton();
  if (item->rightBarButtonItems().isEmpty()) item->setRightBarButtonItem(button);
}

void CreditWebViewController::onShareClick() {
  NotificationCenter::defaultCenter().post(QLatin1String(CreditWebView::kShareClick),
                                           QVariant::fromValue<QObject*>(this),
                                           {{QStringLiteral("shareUrl"), shareUrl_},
                                            {QStringLiteral("shareThumbnail"), shareThumbnail_},
                                            {QStringLiteral("shareTitle"), shareTitle_},
                                            {QStringLiteral("shareSubtitle"), shareSubtitle_}});
}
