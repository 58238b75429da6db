/*
 * Registers a factory for the warranty card list under its class name and has PropertyCell
 * register its nib.
 */
#include "HMWarrantyPages.h"

#include "HMPageRegistry.h"
#include "PropertyViewController.h"
#include "VSPropertyCells.h"

namespace HMWarrantyPages {

void registerPages() {
  HMPageRegistry::sharedInstance().registerPage(QStringLiteral("PropertyViewController"),
                                                [] { return new PropertyViewController; });
  PropertyCell::registerNib();
}

}  // namespace HMWarrantyPages
