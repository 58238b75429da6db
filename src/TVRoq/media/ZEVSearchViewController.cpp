#include "ZEVSearchViewController.h"

void ZEVSearchViewController::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(QStringLiteral("搜索"));
}
