#include "HMPointsPages.h"

#include "CreditWebViewController.h"
#include "HMIntegralMallUrl.h"
#include "HMIntegralMallVC.h"
#include "HMMyIntegralVC.h"
#include "HMPageRegistry.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "HMSignInRankVC.h"

namespace HMPointsPages {

void registerPages() {
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMMyIntegralVC"), [] { return new HMMyIntegralVC; });
  registry.registerPage(QStringLiteral("HMSignInRankVC"), [] { return new HMSignInRankVC; });
  registry.registerPage(QStringLiteral("HMIntegralMallVC"), [] { return new HMIntegralMallVC; });
  // With a "redirectUrl", the mall lands on that page after the login address.
  registry.registerActionPage(8, [](const QJsonObject& args) -> platform::ui::ViewController* {
    const QString redirect = args.value(QStringLiteral("redirectUrl")).toString();
    if (redirect.isEmpty()) return CreditWebViewController::init();
    return CreditWebViewController::initWithUrl(HMIntegralMallUrl::loginUrlWithRedirect(redirect));
  });
  // The red-packet page on the stored record's address.
  registry.registerActionPage(201, [](const QJsonObject&) -> platform::ui::ViewController* {
    return new HMRedPacketVC(HMRedPacketHandler::hm_redpacketUrl());
  });
}

}  // namespace HMPointsPages
