#include "HMPointsPages.h"

#include "CreditWebViewController.h"
#include "HMHardActivityVC.h"
#include "HMHotVC.h"
#include "HMIntegralMallUrl.h"
#include "HMIntegralMallVC.h"
#include "HMMyIntegralVC.h"
#include "HMPageRegistry.h"
#include "HMRecommandVC.h"
#include "HMSalesInvite.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "HMSignInRankVC.h"
#include "HMTolvekBuyVC.h"

namespace HMPointsPages {

void registerPages() {
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMMyIntegralVC"), [] { return new HMMyIntegralVC; });
  registry.registerPage(QStringLiteral("HMSignInRankVC"), [] { return new HMSignInRankVC; });
  registry.registerPage(QStringLiteral("HMIntegralMallVC"), [] { return new HMIntegralMallVC; });
  registry.registerPage(QStringLiteral("HMHotVC"), [] { return new HMHotVC; });
  registry.registerPage(QStringLiteral("HMHardActivityVC"), [] { return new HMHardActivityVC; });
  registry.registerPage(QStringLiteral("HMTolvekBuyVC"), [] { return new HMTolvekBuyVC; });
  registry.registerPage(QStringLiteral("HMRecommandVC"), [] { return new HMRecommandVC; });
  registry.registerPage(QStringLiteral("HMSalesInvite"), [] { return new HMSalesInvite; });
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
