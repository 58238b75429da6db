#include "HMMinePages.h"

#include "HMMineLinkedPages.h"
#include "HMPageRegistry.h"
#include "HMPageStandIn.h"
#include "HMProfilePageMaker.h"
#include "HMUserInfoVC.h"

namespace HMMinePages {

void registerPages() {
  HMProfilePageMaker::shared().make = [] { return new HMUserInfoVC; };
  HMMineLinkedPages::registerLinkedPages();
}

platform::ui::ViewController* makePage(const QString& className, const QString& titleKey) {
  if (platform::ui::ViewController* page =
          HMPageRegistry::sharedInstance().pageWithClassName(className)) {
    return page;
  }
  return new HMPageStandIn(className, titleKey);
}

}  // namespace HMMinePages
