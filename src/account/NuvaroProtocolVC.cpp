/*
 * Shows a page whose title and single centred label carry the same localized string; the label is
 * built as the view loads, and the navigation bar is unhidden before each appearance.
 */
#include "NuvaroProtocolVC.h"

#include "HMAccountForm.h"
#include "platform/ui/Image.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/Navigation.h"

using namespace platform::ui;
using HMAccountForm::L;

NuvaroProtocolVC::NuvaroProtocolVC(QObject* parent) : HMMoreThirdBase(parent) {}

void NuvaroProtocolVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(L(QStringLiteral("MORE_TESSALY_PROTOCOL")));
  const int W = platform::core::DeviceInfo::shared().profile().size().width();
  text_ = new Label(view());
  text_->setObjectName(QStringLiteral("protocolText"));
  text_->setText(L(QStringLiteral("MORE_TESSALY_PROTOCOL")));
  text_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  text_->setTextColor(QColor(58, 58, 58));
  text_->setTextAlignment(Qt::AlignCenter);
  text_->setNumberOfLines(0);
  // The 40 taken off the width leaves 20 on each side: a 375 wide screen gives a 335 wide label.
  text_->setGeometry(20, 100, W - 40, 60);
}

void NuvaroProtocolVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  // Without a navigation controller there is no bar to unhide.
  if (NavigationController* nav = navigationController()) nav->setNavigationBarHidden(false, false);
}
