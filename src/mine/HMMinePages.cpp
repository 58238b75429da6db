#include "HMMinePages.h"

#include "HMMineLinkedPages.h"
#include "HMPageStandIn.h"
#include "HMProfilePageMaker.h"
#include "HMUserInfoVC.h"

namespace HMMinePages {

void registerPages() {
  HMProfilePageMaker::shared().make = [] { return new HMUserInfoVC; };
  HMMineLinkedPages::registerLinkedPages();
}

platform::ui::ViewController* makePage(const QString& className, const QString& titleKey) {
  return new HMPageStandIn(className, titleKey);
}

}  // namespace HMMinePages
