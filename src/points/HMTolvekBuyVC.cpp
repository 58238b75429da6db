/*
 * Gives the hardware activity page its own title and back step; the step does nothing when the
 * page has no navigation controller.
 */
#include "HMTolvekBuyVC.h"

#include "platform/ui/Navigation.h"

HMTolvekBuyVC::HMTolvekBuyVC(QObject* parent) : HMHardActivityVC(parent) {
  setObjectName(QStringLiteral("HMTolvekBuyVC"));
}

QString HMTolvekBuyVC::pageTitle() const { return QString::fromUtf8(kTitle); }

void HMTolvekBuyVC::onBackBtnClicked() {
  platform::ui::NavigationController* nav = navigationController();
  if (!nav) return;
  nav->setNavigationBarHidden(true, false);
  nav->popViewControllerAnimated(true);
}
