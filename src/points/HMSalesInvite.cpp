#include "HMSalesInvite.h"

HMSalesInvite::HMSalesInvite(QObject* parent)
    : platform::ui::ViewController(parent),
      request_(std::make_shared<HMHttpServiceSalesInvitedCode>()) {
  request_->setDelegate(static_cast<HMHttpServiceSalesInvitedCodeDelegate*>(this));
}

void HMSalesInvite::requestSalesInvitedCode(const QString& code) {
  request_->requestSalesInvitedCode(code);
}

void HMSalesInvite::resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {
  lastFlag_ = flag;
  lastResult_ = dic;
  emit salesInvitedCodeAnswered(flag);
}
