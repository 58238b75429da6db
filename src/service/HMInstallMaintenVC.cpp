#include "HMInstallMaintenVC.h"

#include <QJsonArray>
#include <utility>

#include "ACLanguageUtil.h"
#include "HMHttpService.h"
#include "HMIntegralHandler.h"
#include "HMProgressQueryVC.h"
#include "HMUserData.h"
#include "platform/core/Json.h"
#include "platform/ui/Navigation.h"
#include "platform/web/PageCommands.h"

namespace {
const QString kSuccessPath = QStringLiteral("/azwx_v5/order/showOrderSuccessPage.do");
}

HMInstallMaintenVC::HMInstallMaintenVC() : HMServiceBookingBase(orderPageUrl()) {
  setObjectName(QStringLiteral("HMInstallMaintenVC"));
}

QUrl HMInstallMaintenVC::orderPageUrl() {
  return QUrl(HMHttpService::serverAddress(QStringLiteral("installWeb")) +
              QStringLiteral("/azwx_v5/order/showOrderPage.do?uid=") +
              QUrl::toPercentEncoding(HMUserData::sharedInstance().sh_UserID()));
}

bool HMInstallMaintenVC::isSuccessPage(const QUrl& url) {
  return isPageOf(url, QStringLiteral("installWeb"), kSuccessPath) &&
         url.path().size() == kSuccessPath.size();
}

QString HMInstallMaintenVC::fillScript(const QString& mobile) {
  // The number goes in as a script string literal (JSON), whatever it holds.
  const QByteArray literal = platform::core::json::compact(QJsonArray{mobile});
  return QStringLiteral("$(\"#phone\").val(%1); $(\"#fname\").val(\"\");")
      .arg(QString::fromUtf8(literal.mid(1, literal.size() - 2)));
}

QString HMInstallMaintenVC::rightKeyText() const {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("SEV_PROGRESS_QUERY"));
}

bool HMInstallMaintenVC::loadOnce() {
  showActivity();
  if (HMServiceBookingBase::loadOnce()) return true;
  hideActivity();
  return false;
}

platform::web::PageOrigins HMInstallMaintenVC::pageOrigins() const {
  return originsOf({QStringLiteral("installWeb")});
}

void HMInstallMaintenVC::onQueryBtnClicked() {
  if (platform::ui::NavigationController* nav = navigationController()) {
    nav->pushViewController(new HMProgressQueryVC, true);
  }
}

void HMInstallMaintenVC::onBackBtnClicked() { popOneLevel(); }

bool HMInstallMaintenVC::webView_shouldStartLoadWithRequest_navigationType(
    platform::web::WebView& view, const platform::web::NavigationRequest& request,
    platform::web::NavigationType) {
  // A booking is the success page the page itself goes to after the user's own press (the
  // form's submit key), commonly through its server's redirect: reported as that navigation
  // is decided, whether or not its page ever loads (the user may leave first, or lose the
  // connection), one report per press, so a script going there again books nothing
  // (platform/web/PageCommands.h).
  if (request.isMainFrame && isSuccessPage(request.url) &&
      platform::web::pageMay({view, request}, platform::web::PageAct::AfterPress,
                             u"booking success page")) {
    HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({kBooked});
  }
  return true;
}

void HMInstallMaintenVC::webViewDidFinishLoad(platform::web::WebView& view) {
  hideActivity();
  const QString mobile = HMUserData::sharedInstance().sh_Mobile();
  if (!mobile.isEmpty()) view.evaluateScript(fillScript(mobile));
}
