#include "HMIntegralHandler.h"

#include <QPointer>

#include "HMAppData.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"

HMIntegralHandler& HMIntegralHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMIntegralHandler>();
}

// The model is a child, so it moves to the main thread with the handler.
HMIntegralHandler::HMIntegralHandler()
    : httpService_(std::make_shared<HMHttpServiceIntegral>()), integralModel_(this) {
  httpService_->setDelegate(static_cast<HMHttpServiceIntegralDelegate*>(this));
}

HMIntegralHandler::~HMIntegralHandler() = default;

QJsonArray HMIntegralHandler::actionsForIDs(const QList<qint64>& ids) {
  QJsonArray actions;
  for (qint64 id : ids) {
    if (id == 19) continue;  // needs the drawn prize's id
    QJsonObject action{{"action_id", id}};
    if (id == 17) {
      const HMAppData& app = HMAppData::sharedInstance();
      if (!app.strLastVersion().isEmpty()) action.insert("from_ver", app.strLastVersion());
      if (!app.strAppShortVersion().isEmpty()) action.insert("to_ver", app.strAppShortVersion());
      action.insert("to_vc", 28);
      action.insert("plat", 2);
    }
    actions.append(action);
  }
  return actions;
}

void HMIntegralHandler::reportUserBehaviorWithID(const QList<qint64>& ids) {
  httpService_->reportUserBehaviorWithParams(actionsForIDs(ids));
}

void HMIntegralHandler::requestUserIntegral() { httpService_->requestUserIntegral(); }

void HMIntegralHandler::requestSignUpDetailInfo() { httpService_->requestSignUpDetailInfo(); }

void HMIntegralHandler::requestLuckDrawisShow() { httpService_->requestLuckDrawIsShow(); }

void HMIntegralHandler::requestSignUpWithBlock(std::function<void(bool)> block) {
  signUpBlock_ = std::move(block);
  httpService_->requestSignUp();
}

void HMIntegralHandler::onMain(std::function<void(HMIntegralHandler&)> apply) {
  QPointer<HMIntegralHandler> self(this);
  platform::core::runOnMain([self, apply = std::move(apply)] {
    if (self) apply(*self);
  });
}

void HMIntegralHandler::resultOfReportUserBehavior_newIntegral_resultArray(
    int flag, qint64 newIntegral, const std::optional<QJsonArray>&) {
  if (flag != 0) return;
  onMain([newIntegral](HMIntegralHandler& h) { h.integralModel_.setCurrentIntegral(newIntegral); });
}

void HMIntegralHandler::resultOfRequestIntegral_resultValue(int flag, qint64 value) {
  if (flag != 0) return;
  onMain([value](HMIntegralHandler& h) { h.integralModel_.setCurrentIntegral(value); });
}

void HMIntegralHandler::resultOfRequestIntegralDetailInfo_resultArray(
    int, const std::optional<QJsonArray>&) {}

void HMIntegralHandler::resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag,
                                                                              qint64 newIntegral,
                                                                              qint64 totalDays,
                                                                              qint64 countDays) {
  onMain([=](HMIntegralHandler& h) {
    auto block = std::exchange(h.signUpBlock_, {});
    if (flag != 0) {
      h.integralModel_.setDidSignedUp(false);
      if (block) block(false);
      return;
    }
    h.integralModel_.setCurrentIntegral(newIntegral);
    h.integralModel_.setTotalDays(totalDays);
    h.integralModel_.setContDays(countDays);
    h.integralModel_.setDidSignedUp(true);
    platform::kits::Analytics::shared().event(QStringLiteral("id_signup_success"));
    if (block) block(true);
  });
}

void HMIntegralHandler::resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(
    int flag, bool signedUpToday, qint64 totalDays, qint64 countDays) {
  if (flag != 0) return;
  onMain([=](HMIntegralHandler& h) {
    h.integralModel_.setDidSignedUp(signedUpToday);
    h.integralModel_.setTotalDays(totalDays);
    h.integralModel_.setContDays(countDays);
  });
}

void HMIntegralHandler::resultOfRequestSignUpRank_resultDic(int,
                                                            const std::optional<QJsonObject>&) {}

void HMIntegralHandler::appDidLoginedOnOtherDevices() {
  onMain([](HMIntegralHandler&) {
    if (HMUserData::sharedInstance().shUserState() != HMUserData::kStateLoggedIn) return;
    platform::core::NotificationCenter::defaultCenter().post(kLoginOnOtherDevices);
  });
}

void HMIntegralHandler::resultOfRequestLuckDraw_data(int, const std::optional<QJsonObject>&) {}

void HMIntegralHandler::resultOfRequestLuckDrawisShow_data(int, const std::optional<QJsonObject>&) {
}
