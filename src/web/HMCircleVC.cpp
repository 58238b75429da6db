#include "HMCircleVC.h"

#include "ACLanguageUtil.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMCircleVC::HMCircleVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMCircleVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setNavTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("CIRCLE_TITLE")));
  QWidget* root = view();
  address_ = new Label(web_url_, root);
  address_->setObjectName(QStringLiteral("circleAddress"));
  address_->setGeometry(20, 120, root->width() - 40, 80);
  address_->setNumberOfLines(0);
  address_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  address_->setTextColor(rgb(58, 58, 58));
  address_->setTextAlignment(Qt::AlignCenter);
}

void HMCircleVC::onBackBtnClicked() {
  if (!delegate_.with([](HMNotifyDetailDelegate& d) { d.showMainVCNotifyDetail(); })) {
    HMMoreSecondBase::onBackBtnClicked();
  }
}
