/*
 * Hands the page registry a name and a factory that makes a new page per call.
 */
#include "HMIrHomePages.h"

#include "HMPageRegistry.h"
#include "HMTolvekVC.h"

void HMIrHomePages::registerPages() {
  HMPageRegistry::sharedInstance().registerPage(QStringLiteral("HMTolvekVC"),
                                                [] { return new HMTolvekVC; });
}
