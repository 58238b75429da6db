/*
 * Keeps the bound accounts in step with the server. A query leaves with its own number and the
 * current session generation, and a QueryReceiver carries both back with the answer. The receiver
 * moves the answer to the main thread, where applyQuery compares number and session with the
 * handler's state before the model is refilled and bindModelChanged is emitted.
 */
#include "HMBindHandler.h"

#include <QPointer>

#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"

// One query's answer, with the number and session it was asked with.
class HMBindHandler::QueryReceiver : public HMHttpServiceBindDelegate {
 public:
  QueryReceiver(HMBindHandler* handler, quint64 number, quint64 session)
      : handler_(handler), number_(number), session_(session) {}
  void resultOfQueryBindedThirdAccounts_resultInfo(int flag,
                                                   const QJsonObject& resultInfo) override {
    // An empty "accounts" array passes this test and so empties the lists; a failure or a missing
    // array leaves them alone.
    if (flag != 0 || !resultInfo.value("accounts").isArray()) return;
    const QJsonArray accounts = resultInfo.value("accounts").toArray();
    platform::core::dispatchMain(
        [handler = handler_, number = number_, session = session_, accounts] {
          // The handler may be destroyed between the dispatch and this call, so the QPointer is
          // tested here, on the main thread.
          if (handler) handler->applyQuery(number, session, accounts);
        });
  }

 private:
  QPointer<HMBindHandler> handler_;
  quint64 number_;
  quint64 session_;
};

HMBindHandler& HMBindHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMBindHandler>();
}

// The bound accounts are the user's: forgotten when the user's session ends.
HMBindHandler::HMBindHandler() {
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &HMBindHandler::forgetBoundAccounts);
}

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

void HMBindHandler::queryBindedThirdAccounts() {
  // Numbers start at 1, so the first answer is above the initial appliedQuery_ of 0.
  auto receiver = std::make_shared<QueryReceiver>(this, ++lastQuery_,
                                                  HMUserData::sharedInstance().sessionGeneration());
  auto call = std::make_shared<HMRequestWithReceiver<HMHttpServiceBind, QueryReceiver>>(receiver);
  call->queryBindedThirdAccounts();
}

void HMBindHandler::resultOfQueryBindedThirdAccounts_resultInfo(int flag,
                                                                const QJsonObject& resultInfo) {
  if (flag != 0 || !resultInfo.value("accounts").isArray()) return;
  const QJsonArray accounts = resultInfo.value("accounts").toArray();
  QPointer<HMBindHandler> self(this);
  platform::core::dispatchMain([self, accounts] {
    if (self) self->handleThirdAccountsWithArray(accounts);
  });
}

void HMBindHandler::applyQuery(quint64 number, quint64 session, const QJsonArray& accounts) {
  // With queries 1 and 2 out, if 2 answers first appliedQuery_ becomes 2 and the late answer 1 is
  // dropped (1 <= 2). If they answer in order, both are applied.
  if (number <= appliedQuery_ || !HMUserData::sharedInstance().isSessionGeneration(session)) {
    return;
  }
  appliedQuery_ = number;
  handleThirdAccountsWithArray(accounts);
}

void HMBindHandler::handleThirdAccountsWithArray(const QJsonArray& accounts) {
  bindModel_.refillWithAccounts(accounts);
  emit bindModelChanged();
}

void HMBindHandler::forgetBoundAccounts() {
  bindModel_ = HMBindModel();
  // Counts every query sent so far as applied: with lastQuery_ at 3, answers 1 to 3 are dropped
  // and query 4 is the next to pass.
  appliedQuery_ = lastQuery_;
  emit bindModelChanged();
}
