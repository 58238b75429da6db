/*
 * Shows one web page and acts as its web view's delegate. viewDidLoad builds the view and starts
 * the load; the delegate callbacks then put up a spinner on this page's view and take it down
 * again when the load finishes or fails.
 */
#include "HMIntegralRuleVC.h"

#include "HMPointsUI.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::web::WebView;

HMIntegralRuleVC::HMIntegralRuleVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMIntegralRuleVC"));
}

HMIntegralRuleVC::~HMIntegralRuleVC() {
  // The web view is a child of the page's view and may outlive this object, so it must stop
  // calling back here. The pointer is already null if the web view went first or was never
  // created.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QUrl HMIntegralRuleVC::rulesURL() {
  return QUrl(platform::core::Settings::shared().string(QStringLiteral("servers.productWeb")) +
              QStringLiteral("/appconf/credit/rule.html"));
}

void HMIntegralRuleVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

void HMIntegralRuleVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_INTEGRAL_RULES")));
  // The page fills the screen (the tab bar is hidden) and starts below the bar.
  auto* web = new WebView(view());
  web->setObjectName(QStringLiteral("webView"));
  // Set before loadRequest, so that the first load's start is reported and its spinner appears.
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  HMPointsUI::fillPageWithWebView(view(), web);
  webView_ = web;
  web->loadRequest(rulesURL());
}

bool HMIntegralRuleVC::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const platform::web::NavigationRequest&, platform::web::NavigationType) {
  return true;
}

// Finish and failure both have to undo this on the same view, or the spinner would stay over the
// page.
void HMIntegralRuleVC::webViewDidStartLoad(WebView&) { Toast::makeActivity(view()); }

void HMIntegralRuleVC::webViewDidFinishLoad(WebView&) { Toast::hideActivity(view()); }

void HMIntegralRuleVC::webView_didFailLoadWithError(WebView&,
                                                    const platform::net::HttpError& error) {
  // The spinner goes first, so that the message is not shown along with it.
  Toast::hideActivity(view());
  Toast::show(error.description, 3000, Toast::Position::Bottom, {}, view());
}
