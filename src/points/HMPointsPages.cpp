/*
 * Fills the shared page registry with eight class names, each paired with a function that builds
 * the page, so an opener needs only the name and not the page's header.
 */
#include "HMPointsPages.h"

#include "HMHardActivityVC.h"
#include "HMHotVC.h"
#include "HMIntegralMallVC.h"
#include "HMMyIntegralVC.h"
#include "HMPageRegistry.h"
#include "HMRecommandVC.h"
#include "HMSalesInvite.h"
#include "HMSignInRankVC.h"
#include "HMTolvekBuyVC.h"

namespace HMPointsPages {

void registerPages() {
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  // Nothing is built here: the page is constructed when its function is called, a new one for each
  // call. The string is the key openers use, so renaming a class must not change it unnoticed.
  registry.registerPage(QStringLiteral("HMMyIntegralVC"), [] { return new HMMyIntegralVC; });
  registry.registerPage(QStringLiteral("HMSignInRankVC"), [] { return new HMSignInRankVC; });
  registry.registerPage(QStringLiteral("HMIntegralMallVC"), [] { return new HMIntegralMallVC; });
  registry.registerPage(QStringLiteral("HMHotVC"), [] { return new HMHotVC; });
  registry.registerPage(QStringLiteral("HMHardActivityVC"), [] { return new HMHardActivityVC; });
  registry.registerPage(QStringLiteral("HMTolvekBuyVC"), [] { return new HMTolvekBuyVC; });
  registry.registerPage(QStringLiteral("HMRecommandVC"), [] { return new HMRecommandVC; });
  registry.registerPage(QStringLiteral("HMSalesInvite"), [] { return new HMSalesInvite; });
}

}  // namespace HMPointsPages
