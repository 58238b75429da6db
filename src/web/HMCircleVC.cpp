#include "HMCircleVC.h"

#include "ACLanguageUtil.h"
#include "HMAddressLabel.h"

HMCircleVC::HMCircleVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMCircleVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(
      ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("CIRCLE_TITLE")));
  address_ = HMAddressLabel::add(view(), QStringLiteral("circleAddress"), web_url_);
}

void HMCircleVC::onBackBtnClicked() {
  if (!delegate_.with([](HMNotifyDetailDelegate& d) { d.showMainVCNotifyDetail(); })) {
    HMMoreSecondBase::onBackBtnClicked();
  }
}
