/*
 * Registers two pages under their class names, with a maker for each, so callers can open them
 * without including the page headers.
 */
#include "HMMineLinkedPages.h"

#include "HMMoreHistoryLogVC.h"
#include "HMPageRegistry.h"
#include "NuvaroProtocolVC.h"

namespace HMMineLinkedPages {

void registerLinkedPages() {
  auto& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMMoreHistoryLogVC"),
                        [] { return new HMMoreHistoryLogVC; });
  registry.registerPage(QStringLiteral("NuvaroProtocolVC"), [] { return new NuvaroProtocolVC; });
}

}  // namespace HMMineLinkedPages
