#include "HMMallPages.h"

#include "HMBuyAccessoryVC.h"
#include "HMMallVC.h"
#include "HMPageRegistry.h"
#include "HMStoreVC.h"

namespace HMMallPages {

void registerPages() {
  auto& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(
      QStringLiteral("HMMallVC"), [] { return new HMMallVC; },
      {{QStringLiteral("titleName"), HMPageRegistry::textProperty(&HMMallVC::setTitleName)}});
  registry.registerPage(QStringLiteral("HMBuyAccessoryVC"), [] { return new HMBuyAccessoryVC; });
  // The service tab's stores tile.
  registry.registerPage(QStringLiteral("HMStoreVC"), [] { return new HMStoreVC; });
}

}  // namespace HMMallPages
