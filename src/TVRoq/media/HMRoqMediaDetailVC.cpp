#include "HMRoqMediaDetailVC.h"

#include "HMNavigation.h"
#include "platform/ui/View.h"

HMRoqMediaDetailVC::HMRoqMediaDetailVC(const ZEVMediaModel& model, QObject* parent)
    : HMModalBaseVC(parent), model_(model) {}

void HMRoqMediaDetailVC::viewDidLoad() {
  HMModalBaseVC::viewDidLoad();
  platform::ui::setBackgroundColor(view(), Qt::white);
  if (hmNavigation()) hmNavigation()->setNavBarTitle(model_.m_mediaName());
}
