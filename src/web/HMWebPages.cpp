#include "HMWebPages.h"

#include "HMPageRegistry.h"
#include "HMWebAdVC.h"

namespace HMWebPages {

void registerPages() {
  HMPageRegistry::sharedInstance().registerPage(
      QStringLiteral("HMWebAdVC"), [] { return new HMWebAdVC; },
      {{QStringLiteral("web_url"), HMPageRegistry::textProperty(&HMWebAdVC::setWeb_url)},
       {QStringLiteral("web_title"), HMPageRegistry::textProperty(&HMWebAdVC::setWeb_title)}});
}

}  // namespace HMWebPages
