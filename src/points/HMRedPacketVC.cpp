/*
 * Shows a web page with a script bridge and a loading bar that sits on the navigation bar.
 * viewDidLoad makes the web view, the bridge and the bar, then loads the address; progress signals
 * move the bar, and a finished load renews the bridge before the page's script is called. The bar
 * is lent to the navigation bar between viewWillAppear and viewWillDisappear, so its parent
 * changes and the destructor deletes it itself.
 */
#include "HMRedPacketVC.h"

#include <QJsonArray>
#include <QPainter>
#include <algorithm>

#include "HMIntegralHandler.h"
#include "HMPointsUI.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/ScriptBridge.h"

using namespace platform::ui;

namespace {
// The loading bar: grey up to the share loaded, on the navigation bar's foot.
class ProgressBar : public QWidget {
 public:
  explicit ProgressBar(QWidget* parent = nullptr) : QWidget(parent) {
    setObjectName(QStringLiteral("redPacketProgress"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void setProgress(double p) {
    progress_ = std::clamp(p, 0.0, 1.0);
    update();
  }
  double progress() const { return progress_; }

 protected:
  void paintEvent(QPaintEvent*) override {
    // Nothing is drawn at 0 or at 1, so the bar vanishes when loading is done without being
    // hidden.
    if (progress_ <= 0 || progress_ >= 1) return;
    QPainter p(this);
    const double c = 0.69921875 * 255;
    p.fillRect(QRectF(0, 0, width() * progress_, height()),
               QColor::fromRgbF(c / 255, c / 255, c / 255));
  }

 private:
  double progress_ = 0;
};
}  // namespace

HMRedPacketVC::HMRedPacketVC(const QString& url, QObject* parent)
    : HMMoreSecondBase(parent), url_(url) {
  setObjectName(QStringLiteral("HMRedPacketVC"));
}

HMRedPacketVC::~HMRedPacketVC() {
  // The bridge goes while the web view it was given still exists. The delegate is cleared next,
  // because the web view belongs to the root view and could otherwise call a page that is being
  // destroyed.
  pluginJSNative_.reset();
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
  // Off screen the bar has no parent that would delete it. If a navigation bar has already deleted
  // it, the pointer is null and the delete does nothing.
  delete progressView_.data();
}

void HMRedPacketVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  QWidget* root = view();
  setNavTitle(QStringLiteral("红包"));
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  progressView_ = new ProgressBar;

  auto* web = new platform::web::WebView(root);
  web->setObjectName(QStringLiteral("redPacketWebView"));
  web->setPageBackgroundColor(Qt::transparent);
  web->setScrollsToTop(true);
  // The page ends at the page's bottom (the tab bar is hidden here) and starts below the
  // translucent bar.
  HMPointsUI::fillPageWithWebView(root, web);
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  // The signal gives a percentage, the bar takes a share: 37 becomes 0.37.
  connect(web, &platform::web::WebView::loadProgress, this,
          [this](int percent) { webViewProgress_updateProgress(percent / 100.0); });
  webView_ = web;

  const std::optional<QUrl> address = HMPointsUI::webAddress(url_);
  // Made before the load starts, and also when there is no address.
  makeBridge();
  if (!address) {
    Toast::show(HMPointsUI::L(QStringLiteral("TOAST_REDPACKET_NONE")), 1000);
    return;
  }
  web->loadRequest(*address);
}

void HMRedPacketVC::makeBridge() {
  // The new bridge takes the web view before the old one goes.
  std::unique_ptr<HMPlugInJSNative> bridge(new HMPlugInJSNative(this, webView_, url_));
  pluginJSNative_ = std::move(bridge);
}

HMPlugInShare* HMRedPacketVC::pluginShare() {
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(this);
  return pluginShare_.get();
}

void HMRedPacketVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  NavigationController* nav = navigationController();
  if (!nav || !progressView_) return;
  QWidget* bar = nav->navigationBar();
  // setParent hides a widget, so show() must follow; raise() puts it above the bar's other
  // children. It covers the bottom 2 pixels.
  progressView_->setParent(bar);
  progressView_->setGeometry(0, bar->height() - 2, bar->width(), 2);
  progressView_->show();
  progressView_->raise();
}

void HMRedPacketVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  if (progressView_) {
    progressView_->hide();
    // The navigation bar is shared with other pages, so this page takes its loading bar off again.
    progressView_->setParent(nullptr);
  }
  // A packet opened into points changed the total: the pages below show the new one.
  HMIntegralHandler::sharedInstance().refreshUserIntegralIfLoggedIn();
}

void HMRedPacketVC::onBackBtnClicked() {
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  NavigationController* nav = navigationController();
  if (!nav) return;
  // Counted before the pop: with two pages on the stack the pop leaves only the root, and the tab
  // bar is then shown again.
  const bool toRoot = nav->viewControllers().size() <= 2;
  nav->popViewControllerAnimated(true);
  if (toRoot) hideMainTabBar(false);
}

void HMRedPacketVC::oc_callback_parameter(const QString& name, const QString& argument) {
  if (pluginJSNative_) pluginJSNative_->bridge()->callPageFunction(name, QJsonArray{argument});
}

void HMRedPacketVC::webViewProgress_updateProgress(double progress) {
  progress_ = progress;
  // The cast holds because viewDidLoad puts nothing but a ProgressBar into progressView_.
  if (auto* bar = static_cast<ProgressBar*>(progressView_.data())) bar->setProgress(progress);
}

void HMRedPacketVC::webViewDidFinishLoad(platform::web::WebView&) {
  // The new bridge must be in place first, since the call below goes through it.
  makeBridge();
  oc_callback_parameter(QStringLiteral("setDeviceType"), QStringLiteral("iOS"));
}
