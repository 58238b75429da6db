#include "HMIntegralHandler.h"

#include <QPointer>

#include "HMAnswerFields.h"
#include "HMAppData.h"
#include "HMIRSharedFunction.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"

namespace {

void logEvent(const QString& id, const QVariantMap& attributes = QVariantMap()) {
  platform::kits::Analytics::shared().event(id, attributes);
}

// Ids whose credited points show no toast: using and staying in the app, the upgrade.
bool isQuietAction(qint64 id) { return id == 1 || id == 2 || id == 17 || id == 18; }

constexpr qint64 kLotteryPrize = 19;
constexpr qint64 kAppUpgraded = 17;

}  // namespace

// One history request of one kind: its answer (and a take-over notice) goes to the
// handler with the kind it was asked for, so pages of two kinds never share a list.
struct HMIntegralDetailReceiver : HMHttpServiceIntegralDelegate {
  HMIntegralDetailReceiver(HMIntegralHandler* h, qint64 k) : handler(h), kind(k) {}
  void resultOfRequestIntegralDetailInfo_resultArray(
      int flag, const std::optional<QJsonArray>& items) override {
    forward(
        [flag, items, k = kind](HMIntegralHandler& h) { h.applyIntegralDetails(k, flag, items); });
  }
  void appDidLoginedOnOtherDevices() override {
    forward([](HMIntegralHandler& h) { h.appDidLoginedOnOtherDevices(); });
  }
  void forward(std::function<void(HMIntegralHandler&)> apply) {
    platform::core::runOnMain([h = handler, apply = std::move(apply)] {
      if (h) apply(*h);
    });
  }
  QPointer<HMIntegralHandler> handler;
  qint64 kind;
};

HMIntegralHandler& HMIntegralHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMIntegralHandler>();
}

// The model is a child, so it moves to the main thread with the handler.
HMIntegralHandler::HMIntegralHandler()
    : httpService_(std::make_shared<HMHttpServiceIntegral>()), integralModel_(this) {
  httpService_->setDelegate(static_cast<HMHttpServiceIntegralDelegate*>(this));
  connect(&HMUserData::sharedInstance(), &HMUserData::shUserStateChanged, this,
          &HMIntegralHandler::loginStateChanged);
}

HMIntegralHandler::~HMIntegralHandler() = default;

void HMIntegralHandler::setToastPresenter(ToastPresenter presenter) {
  onMain(
      [presenter = std::move(presenter)](HMIntegralHandler& h) { h.toastPresenter_ = presenter; });
}

void HMIntegralHandler::onMain(std::function<void(HMIntegralHandler&)> apply) {
  QPointer<HMIntegralHandler> self(this);
  platform::core::runOnMain([self, apply = std::move(apply)] {
    if (self) apply(*self);
  });
}

void HMIntegralHandler::loginStateChanged(int state) {
  if (state == HMUserData::kStateLoggedOut) integralModel_.clear();
}

// ---- requests ---------------------------------------------------------------------

QJsonArray HMIntegralHandler::actionsForIDs(const QList<qint64>& ids) {
  QJsonArray actions;
  for (qint64 id : ids) {
    QJsonObject action{{"action_id", id}};
    if (id == kAppUpgraded) {
      const HMAppData& app = HMAppData::sharedInstance();
      if (!app.strLastVersion().isEmpty()) action.insert("from_ver", app.strLastVersion());
      if (!app.strAppShortVersion().isEmpty()) action.insert("to_ver", app.strAppShortVersion());
      action.insert("to_vc", 28);
      action.insert("plat", 2);
    } else if (id == kLotteryPrize) {
      const QString awardId = HMLuckDraw::sharedInstance().award_id();
      if (awardId.isEmpty()) continue;  // no prize to claim
      action.insert("vc", HMIRSharedFunction::getCurrentLanguage());
      action.insert("award_id", awardId);
    }
    actions.append(action);
  }
  return actions;
}

void HMIntegralHandler::reportUserBehaviorWithID(const QList<qint64>& ids) {
  httpService_->reportUserBehaviorWithParams(actionsForIDs(ids));
}

void HMIntegralHandler::requestUserIntegral() { httpService_->requestUserIntegral(); }

void HMIntegralHandler::refreshUserIntegralIfLoggedIn() {
  if (HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn) {
    requestUserIntegral();
  }
}

void HMIntegralHandler::requestUserIntegralDetailInfoWithType(qint64 kind) {
  requestUserIntegralDetailInfoBeforeDetailID_WithType(0, kind);
}

void HMIntegralHandler::requestUserIntegralDetailInfoBeforeDetailID_WithType(qint64 detailID,
                                                                             qint64 kind) {
  if (detailID == 0) {
    onMain([kind](HMIntegralHandler& h) { h.integralModel_.integralDetails(kind).clear(); });
  }
  lastDetailKind_ = kind;
  auto receiver = std::make_shared<HMIntegralDetailReceiver>(this, kind);
  auto call =
      std::make_shared<HMRequestWithReceiver<HMHttpServiceIntegral, HMIntegralDetailReceiver>>(
          receiver);
  call->requestUserIntegralDetailInfoBeforeDetailID_WithType(detailID, kind);
}

void HMIntegralHandler::requestSignUpWithBlock(SignUpBlock block) {
  onMain([block = std::move(block)](HMIntegralHandler& h) { h.signupBlock_ = block; });
  httpService_->requestSignUp();
}

void HMIntegralHandler::requestSignUpDetailInfo() { httpService_->requestSignUpDetailInfo(); }

void HMIntegralHandler::requestTop10SigninRanksWithBlock(RankBlock block) {
  onMain([block = std::move(block)](HMIntegralHandler& h) { h.block_ = block; });
  httpService_->requestTop10SigninRanks();
}

void HMIntegralHandler::requestLuckDraw() { httpService_->requestLuckDraw(); }

void HMIntegralHandler::requestLuckDrawisShow() { httpService_->requestLuckDrawIsShow(); }

std::optional<QJsonObject> HMIntegralHandler::getActionDetailByID(qint64 actionID) {
  const auto file =
      HMIRSharedFunction::getTeamInfoWithJSONFileName(QStringLiteral("IntegralAction"));
  if (!file || !file->isObject()) return std::nullopt;
  const QJsonValue entry = file->toObject().value(QStringLiteral("action%1").arg(actionID));
  if (!entry.isObject()) return std::nullopt;
  return entry.toObject();
}

QString HMIntegralHandler::getLotteryUrl() const { return httpService_->getLotteryUrl(); }

// ---- results ----------------------------------------------------------------------

void HMIntegralHandler::resultOfReportUserBehavior_newIntegral_resultArray(
    int flag, qint64 newIntegral, const std::optional<QJsonArray>& resultArray) {
  if (flag != 0) return;
  onMain([newIntegral, resultArray](HMIntegralHandler& h) {
    h.integralModel_.setCurrentIntegral(newIntegral);
    if (resultArray) h.applyRewards(*resultArray);
  });
}

void HMIntegralHandler::applyRewards(const QJsonArray& items) {
  using namespace HMAnswerFields;
  for (const QJsonValue& value : items) {
    if (!value.isObject()) continue;
    const QJsonObject item = value.toObject();
    const qint64 id = integerOr0(item, "action_id");
    const qint64 increment = integerOr0(item, "credit_incr");
    if (increment > 0) {
      if (isQuietAction(id)) continue;
      const auto entry = getActionDetailByID(id);
      showToast(entry ? text(*entry, "action_desc") : QString(), increment);
    }
    if (id == kLotteryPrize) {
      HMLuckDraw::sharedInstance().setIsAwared(true);
      if (increment != 0) {
        logEvent("id_lottory_exchange_gift_success", {{"integral", QString::number(increment)}});
      } else {
        const QString claimed = QString::fromUtf8(kLotteryAlreadyClaimed);
        showToast(claimed, 0);
        logEvent("id_lottory_exchange_gift_failed", {{"actionDesc", claimed}});
      }
    }
  }
}

void HMIntegralHandler::showToast(const QString& actionText, qint64 deltaIntegral) {
  if (toastPresenter_) toastPresenter_(actionText, deltaIntegral);
}

void HMIntegralHandler::resultOfRequestIntegral_resultValue(int flag, qint64 value) {
  // A failed request keeps the total the screens show.
  if (flag != 0) return;
  onMain([value](HMIntegralHandler& h) { h.integralModel_.setCurrentIntegral(value); });
}

void HMIntegralHandler::resultOfRequestIntegralDetailInfo_resultArray(
    int flag, const std::optional<QJsonArray>& resultArray) {
  const qint64 kind = lastDetailKind_;
  onMain([=](HMIntegralHandler& h) { h.applyIntegralDetails(kind, flag, resultArray); });
}

void HMIntegralHandler::applyIntegralDetails(qint64 kind, int flag,
                                             const std::optional<QJsonArray>& items) {
  // A failed page keeps what the list holds; the delegate still hears of it.
  if (flag == 0 && items) {
    QList<HMIntegralDetailModel>& list = integralModel_.integralDetails(kind);
    for (const QJsonValue& value : *items) {
      if (!value.isObject()) continue;
      HMIntegralDetailModel detail;
      detail.setPropertiesWithDictionary(value.toObject());
      list.append(detail);
    }
  }
  delegate_.with([](HMIntegralHandlerDelegate& d) { d.integralDetailsDataUpdateFinished(); });
}

void HMIntegralHandler::resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag,
                                                                              qint64 newIntegral,
                                                                              qint64 totalDays,
                                                                              qint64 countDays) {
  onMain([=](HMIntegralHandler& h) {
    HMSignUpModel& signUp = h.integralModel_.signUpModel();
    // A copy: the completion may start the next sign-in, which replaces the kept one.
    const SignUpBlock block = h.signupBlock_;
    if (flag != 0) {
      signUp.setDidSignedUp(false);
      if (block) block(false);
      return;
    }
    h.integralModel_.setCurrentIntegral(newIntegral);
    // The days first, so an observer of didSignedUp reads them.
    signUp.setTotalDays(totalDays);
    signUp.setContDays(countDays);
    signUp.setDidSignedUp(true);
    logEvent("id_signup_success");
    if (block) block(true);
  });
}

void HMIntegralHandler::resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(
    int flag, bool signedUpToday, qint64 totalDays, qint64 countDays) {
  if (flag != 0) return;
  onMain([=](HMIntegralHandler& h) {
    HMSignUpModel& signUp = h.integralModel_.signUpModel();
    signUp.setTotalDays(totalDays);
    signUp.setContDays(countDays);
    signUp.setDidSignedUp(signedUpToday);
  });
}

void HMIntegralHandler::resultOfRequestSignUpRank_resultDic(
    int flag, const std::optional<QJsonObject>& resultDic) {
  onMain([flag, resultDic](HMIntegralHandler& h) {
    if (flag != 0 || !resultDic) {
      const RankBlock block = h.block_;
      if (block) block(false, 0, std::nullopt);
      return;
    }
    h.handleSigninRankDataWithResultDic(*resultDic);
  });
}

void HMIntegralHandler::handleSigninRankDataWithResultDic(const QJsonObject& resultDic) {
  using namespace HMAnswerFields;
  HMSignUpModel& signUp = integralModel_.signUpModel();
  signUp.setRank(integer(resultDic, "rank").value_or(0));
  const std::optional<QJsonArray> top = array(resultDic, "rank_top");
  if (!top) return;
  QList<HMSignupRankModel>& ranks = integralModel_.top10Ranks();
  ranks.clear();
  for (const QJsonValue& value : *top) {
    if (!value.isObject()) continue;
    const QJsonObject item = value.toObject();
    ranks.append(HMSignupRankModel{integerOr0(item, "rank"), integerOr0(item, "signin_accum"),
                                   text(item, "avatar"), text(item, "nick_name")});
  }
  const RankBlock block = block_;
  if (block) block(true, signUp.rank(), ranks);
}

void HMIntegralHandler::appDidLoginedOnOtherDevices() {
  onMain([](HMIntegralHandler&) {
    if (HMUserData::sharedInstance().shUserState() != HMUserData::kStateLoggedIn) return;
    platform::core::NotificationCenter::defaultCenter().post(kLoginOnOtherDevices);
  });
}

void HMIntegralHandler::resultOfRequestLuckDraw_data(int flag,
                                                     const std::optional<QJsonObject>& data) {
  if (flag != 0 || !data) return;
  using namespace HMAnswerFields;
  const CLLuckDraw draw{integerOr0(*data, "wining"), text(*data, "award_id"),
                        text(*data, "award_name")};
  HMLuckDraw& state = HMLuckDraw::sharedInstance();
  state.setAward_id(draw.award_id);
  state.setIsDrawed(true);
  // Recorded before the listener hears of the draw, so it is there once the page shows it.
  logEvent("id_lottory_luck_draw", {{"award_name", draw.award_name}});
  onMain([draw](HMIntegralHandler& h) {
    h.luckDelegate_.with([&](HMIntegralHandlerLuckDelegate& d) { d.responesLuckDraw(draw); });
  });
}

void HMIntegralHandler::resultOfRequestLuckDrawisShow_data(int, const std::optional<QJsonObject>&) {
}
