#include "HMRecommandVC.h"

HMRecommandVC::HMRecommandVC(QObject* parent)
    : platform::ui::ViewController(parent), request_(std::make_shared<HMHttpUserInvitedCode>()) {
  request_->setDelegate(static_cast<HMHttpUserInvitedCodeDelegate*>(this));
}

void HMRecommandVC::requestInvitedFriendsWithPage(qint64 page) {
  request_->requestInvitedFriendsWithPage(page);
}

void HMRecommandVC::resultOfRequest_parameters(int flag, const std::optional<QJsonObject>& dic) {
  lastFlag_ = flag;
  lastResult_ = dic;
  emit invitedFriendsReceived(flag);
}
