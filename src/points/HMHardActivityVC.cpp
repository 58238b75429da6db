#include "HMHardActivityVC.h"

#include "HMPointsUI.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::web::WebView;

HMHardActivityVC::HMHardActivityVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMHardActivityVC"));
}

HMHardActivityVC::~HMHardActivityVC() {
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QUrl HMHardActivityVC::activityURL() {
  return QUrl(platform::core::Settings::shared().string(QStringLiteral("servers.activityWeb")) +
              QStringLiteral("/zoduzavoradmin/activityschedule/hardwareactivity.php"));
}

QString HMHardActivityVC::pageTitle() const {
  return HMPointsUI::L(QStringLiteral("MORE_HARDWARE_ACTIVITY"));
}

void HMHardActivityVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(pageTitle());
  auto* web = new WebView(view());
  web->setObjectName(QStringLiteral("webView"));
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  HMPointsUI::fillPageWithWebView(view(), web);
  webView_ = web;
  web->loadRequest(activityURL());
}

bool HMHardActivityVC::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const platform::web::NavigationRequest&, platform::web::NavigationType) {
  return true;
}

void HMHardActivityVC::webViewDidStartLoad(WebView&) { Toast::makeActivity(view()); }

void HMHardActivityVC::webViewDidFinishLoad(WebView&) { Toast::hideActivity(view()); }

void HMHardActivityVC::webView_didFailLoadWithError(WebView&,
                                                    const platform::net::HttpError& error) {
  Toast::hideActivity(view());
  Toast::show(error.description, Toast::kDefaultDurationMs, Toast::Position::Center, {}, view());
}
