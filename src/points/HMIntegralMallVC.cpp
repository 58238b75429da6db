#include "HMIntegralMallVC.h"

#include "CreditWebView.h"
#include "CreditWebViewController.h"
#include "HMIntegralMallUrl.h"
#include "HMPointsUI.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"

using namespace platform::ui;

HMIntegralMallVC::HMIntegralMallVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMIntegralMallVC"));
}

QString HMIntegralMallVC::loginPlaceholderAddress() {
  return platform::core::Settings::shared().string(QStringLiteral("servers.mallLoginPlaceholder"));
}

void HMIntegralMallVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, QLatin1String(CreditWebView::kLoginClick),
      [this](const platform::core::Notification& n) { loginClicked(n); });
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_INTEGRAL_MALL")));
  const QString url = HMIntegralMallUrl::loginUrl();
  // After this page's own push has settled.
  QPointer<HMIntegralMallVC> self(this);
  platform::core::dispatchMain([self, url] {
    if (!self) return;
    if (NavigationController* nav = self->navigationController()) {
      nav->pushViewController(CreditWebViewController::initWithUrl(url), false);
    }
  });
}

void HMIntegralMallVC::loginClicked(const platform::core::Notification& n) {
  auto* web = qobject_cast<platform::web::WebView*>(
      n.userInfo.value(QStringLiteral("webView")).value<QObject*>());
  // A page follows its login link from script as readily as on a tap: the alert shows
  // only for the user's own press in that page while it is on top, one per press (the
  // alert then covers the page, so no second one stacks up).
  if (!platform::web::pageMay(web, platform::web::PageAct::Open, u"login link")) return;
  loginData_ = n.userInfo;
  loginWebView_ = web;
  auto* alert = new AlertView(QStringLiteral("请登陆"), QStringLiteral("登陆可以用积分换取礼品"),
                              QStringLiteral("取消"), {QStringLiteral("登陆")});
  alert->setAlertViewStyle(AlertView::Style::LoginAndPasswordInput);
  QPointer<HMIntegralMallVC> self(this);
  alert->onClickedButtonAtIndex = [self](int index) {
    if (self) self->loginAlertAnswered(index);
  };
  alert->show();
}

void HMIntegralMallVC::loginAlertAnswered(int index) {
  if (index != 1 || !loginWebView_) return;
  if (const std::optional<QUrl> url = HMPointsUI::webAddress(loginPlaceholderAddress())) {
    loginWebView_->loadRequest(*url);
  }
}
