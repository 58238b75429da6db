#include "HMWebAdVC.h"

#include "HMAddressLabel.h"

HMWebAdVC::HMWebAdVC(QObject* parent) : HMMoreThirdBase(parent) {}

void HMWebAdVC::setWeb_url(const QString& url) {
  web_url_ = url;
  if (address_) address_->setText(url);
}

void HMWebAdVC::setWeb_title(const QString& title) {
  web_title_ = title;
  setNavTitle(title);
}

void HMWebAdVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(web_title_);
  address_ = HMAddressLabel::add(view(), QStringLiteral("webAdAddress"), web_url_);
}
