#include "HMMinePages.h"

#include "HMPageStandIn.h"
#include "HMProfilePageMaker.h"
#include "HMUserInfoVC.h"

namespace HMMinePages {

void registerPages() {
  HMProfilePageMaker::shared().make = [] { return new HMUserInfoVC; };
}

platform::ui::ViewController* makePage(const QString& className, const QString& titleKey) {
  return new HMPageStandIn(className, titleKey);
}

}  // namespace HMMinePages
