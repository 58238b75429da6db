#include "HMMallPages.h"

#include "HMActivityAddressVC.h"
#include "HMAddressManagerVC.h"
#include "HMAnswerFields.h"
#include "HMBuyAccessoryVC.h"
#include "HMMallVC.h"
#include "HMPageRegistry.h"
#include "HMStoreInfoVC.h"
#include "HMStoreMessageVC.h"
#include "HMStoreVC.h"

namespace HMMallPages {

void registerPages() {
  auto& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMMallVC"), [] { return new HMMallVC; },
                        {{QStringLiteral("titleName"),
                          HMPageRegistry::displayTextProperty(&HMMallVC::setTitleName)}});
  registry.registerPage(QStringLiteral("HMBuyAccessoryVC"), [] { return new HMBuyAccessoryVC; });
  registry.registerPage(QStringLiteral("HMAddressManagerVC"),
                        [] { return new HMAddressManagerVC; });
  // Action 7: the prize delivery address of "orderId" (an empty id is refused when
  // submitting), reporting to the asking page through its callback.
  registry.registerCallbackActionPage(
      HMActivityAddressVC::kAction,
      [](const QJsonObject& args, HMPageRegistry::ScriptCallback callback) {
        return HMActivityAddressVC::initWithOrderID_jsCallBack(
            HMAnswerFields::text(args, "orderId"), std::move(callback));
      });
  // The service tab's stores tile.
  registry.registerPage(QStringLiteral("HMStoreVC"), [] { return new HMStoreVC; });
  // Store pages that only server data opens, by name.
  registry.registerPage(QStringLiteral("HMStoreInfoVC"), [] { return new HMStoreInfoVC; });
  registry.registerPage(QStringLiteral("HMStoreMessageVC"), [] { return new HMStoreMessageVC; });
}

}  // namespace HMMallPages
