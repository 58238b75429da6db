/*
 * Shows a web document inside a screen that has a title and a patterned background. viewDidLoad
 * builds the web view, makes this object its delegate and starts the load; the three delegate
 * callbacks then raise and lower the spinner. documentURL is virtual and is read in viewDidLoad,
 * not in a constructor, so a subclass's address is the one loaded.
 */
#include "HMUserAgreementVC.h"

#include <QVBoxLayout>

#include "ACLanguageUtil.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::web::WebView;

namespace {
QString L(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
}  // namespace

HMUserAgreementVC::HMUserAgreementVC(QObject* parent)
    : HMUserAgreementVC(QStringLiteral("MORE_USER_PROTOCOL"), parent) {}

HMUserAgreementVC::HMUserAgreementVC(const QString& titleKey, QObject* parent)
    : HMMoreThirdBase(parent), titleKey_(titleKey) {}

HMUserAgreementVC::~HMUserAgreementVC() {
  // The web view is a child of the page's view and is not deleted here, so its delegate is cleared
  // lest a late load callback reach a destroyed object. The QPointer is null if the web view has
  // already gone.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QUrl HMUserAgreementVC::agreementURL() {
  const QString host =
      platform::core::Settings::shared().value(QStringLiteral("servers.activityWeb")).toString();
  return QUrl(host + QStringLiteral("/zoduzavoradmin/activityschedule/useragreement.php?") +
              L(QStringLiteral("MORE_URL_PARAM")));
}

void HMUserAgreementVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(L(titleKey_));
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  auto* web = new WebView(view());
  web->setObjectName(QStringLiteral("webView"));
  web->setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  web->setPageBackgroundColor(Qt::transparent);
  // Page and widget are both made transparent, so the pattern set on the view shows through.
  setBackgroundColor(web, Qt::transparent);
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 64, 0, 0);
  layout->addWidget(web);
  webView_ = web;
  web->loadRequest(documentURL());
}

void HMUserAgreementVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}

void HMUserAgreementVC::webViewDidStartLoad(WebView&) { Toast::makeActivity(view()); }

void HMUserAgreementVC::webViewDidFinishLoad(WebView&) { Toast::hideActivity(view()); }

void HMUserAgreementVC::webView_didFailLoadWithError(WebView&,
                                                     const platform::net::HttpError& error) {
  Toast::hideActivity(view());
  Toast::show(error.description);
}
