#include "HMServicePages.h"

#include "HMApplianceCleanVC.h"
#include "HMInstallMaintenVC.h"
#include "HMInstallServiceVC.h"
#include "HMMaintenceServiceVC.h"
#include "HMOrderManagerVC.h"
#include "HMPageRegistry.h"
#include "HMPayOrder.h"
#include "HMPlugInJSNative.h"

namespace HMServicePages {

void registerPages() {
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMMaintenceServiceVC"),
                        [] { return new HMMaintenceServiceVC; });
  registry.registerPage(QStringLiteral("HMInstallServiceVC"),
                        [] { return new HMInstallServiceVC; });
  registry.registerPage(QStringLiteral("HMApplianceCleanVC"),
                        [] { return new HMApplianceCleanVC; });
  registry.registerPage(QStringLiteral("HMInstallMaintenVC"),
                        [] { return new HMInstallMaintenVC; });
  // A warranty card's repair and installation buttons: the product id (brand and type
  // code), the machine code, the purchase date and the model.
  auto product = [](const QJsonObject& a, const char* key) {
    return a.value(QLatin1String(key)).toString();
  };
  registry.registerArgsPage(
      QStringLiteral("HMMaintenceServiceVC"), [product](const QJsonObject& a) {
        return HMMaintenceServiceVC::initWithProductID_eNo_pDate_mNo(
            product(a, "proId"), product(a, "eNo"), product(a, "pDate"), product(a, "mNo"));
      });
  registry.registerArgsPage(QStringLiteral("HMInstallServiceVC"), [product](const QJsonObject& a) {
    return HMInstallServiceVC::initWithProductID_eNo_pDate_mNo(
        product(a, "proId"), product(a, "eNo"), product(a, "pDate"), product(a, "mNo"));
  });
  // The mine tab's orders row opens the order list through the registry.
  registry.registerPage(QStringLiteral("HMOrderManagerVC"), [] { return new HMOrderManagerVC; });
  // The plug-in pages pay orders the booking pages' way.
  HMPlugInJSNativeServices::shared().payOrder = [](qint64 type, const QString& text,
                                                   std::function<void(int)> done) {
    HMPayOrder::payOrder(type, text, std::move(done));
  };
}

}  // namespace HMServicePages
