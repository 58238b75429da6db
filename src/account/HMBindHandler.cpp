#include "HMBindHandler.h"

#include <QPointer>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

HMBindHandler& HMBindHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMBindHandler>();
}

HMBindHandler::HMBindHandler() = default;

HMHttpServiceBind& HMBindHandler::httpService() {
  if (!httpService_) {
    httpService_ = std::make_shared<HMHttpServiceBind>();
    httpService_->setDelegate(static_cast<HMHttpServiceBindDelegate*>(this));
  }
  return *httpService_;
}

void HMBindHandler::setHttpService(std::shared_ptr<HMHttpServiceBind> service) {
  httpService_ = std::move(service);
}

void HMBindHandler::queryBindedThirdAccounts() { httpService().queryBindedThirdAccounts(); }

void HMBindHandler::resultOfQueryBindedThirdAccounts_resultInfo(int flag,
                                                                const QJsonObject& resultInfo) {
  if (flag != 0 || !resultInfo.value("accounts").isArray()) return;
  const QJsonArray accounts = resultInfo.value("accounts").toArray();
  QPointer<HMBindHandler> self(this);
  platform::core::dispatchMain([self, accounts] {
    if (self) self->handleThirdAccountsWithArray(accounts);
  });
}

void HMBindHandler::handleThirdAccountsWithArray(const QJsonArray& accounts) {
  bindModel_.refillWithAccounts(accounts);
  emit bindModelChanged();
}
