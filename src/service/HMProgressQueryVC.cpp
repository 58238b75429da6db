/*
 * Shows one web page inside a native screen, with a busy indicator that lasts as long as the load.
 * viewDidLoad builds the web view with this object as its delegate, and stops there when the
 * network seems unreachable. Otherwise it starts the indicator and the load, and whichever
 * delegate callback answers takes the indicator down.
 */
#include "HMProgressQueryVC.h"

#include "ACLanguageUtil.h"
#include "HMHttpService.h"
#include "HMPointsUI.h"
#include "HMServiceBookingBase.h"
#include "HMUserData.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMProgressQueryVC::HMProgressQueryVC() { setObjectName(QStringLiteral("HMProgressQueryVC")); }

HMProgressQueryVC::~HMProgressQueryVC() {
  // The pointer is null if the view never loaded or the web view went first; otherwise clearing
  // the delegate keeps later callbacks from reaching a destroyed object.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QUrl HMProgressQueryVC::queryUrl() {
  HMUserData& user = HMUserData::sharedInstance();
  QString address = HMHttpService::serverAddress(QStringLiteral("installWeb")) +
                    QStringLiteral("/azwx_v5/order/queryOrderPage.do");
  const QString mobile = user.sh_Mobile();
  if (user.shUserState() == HMUserData::kStateLoggedIn && !mobile.isEmpty()) {
    // Encoded so that a "+" arrives as "%2B" and cannot be read as a space.
    address += QStringLiteral("?phone=") + QString::fromUtf8(QUrl::toPercentEncoding(mobile));
  }
  return QUrl(address);
}

void HMProgressQueryVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, Qt::white);
  setNavTitle(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SEV_PROGRESS_QUERY")));
  platform::web::WebView* web = HMServiceBookingBase::makePageWebView(root, this);
  webView_ = web;

  if (!HMPointsUI::networkMayBeReachable()) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                1500, Toast::Position::Center, {}, root);
    // Leaves before the indicator starts, since without a load no callback would hide it.
    return;
  }
  Toast::makeActivity(root);
  web->loadRequest(queryUrl());
}

void HMProgressQueryVC::webViewDidFinishLoad(platform::web::WebView&) {
  Toast::hideActivity(view());
}

void HMProgressQueryVC::webView_didFailLoadWithError(platform::web::WebView&,
                                                     const platform::net::HttpError&) {
  Toast::hideActivity(view());
  Toast::show(QString::fromUtf8(HMServiceBookingBase::kLoadFailed), 1500, Toast::Position::Center,
              {}, view());
}
