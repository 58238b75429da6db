#include "HMIntegralHandler.h"

#include <QPointer>
#include <atomic>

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

// One request of the user's points on a request object of its own: its answer reaches
// the handler on the main thread, and changes anything only while the user's session it
// was asked in still runs; the request's own completion hears of it either way.
//
// A request that brings a value only its newest request shows (the total, the sign-in
// state, a history kind's newest page) ends exactly once, after its answer: the task
// that carries the answer to the main thread ends it, whatever the session; a request
// never answered (a lost answer, a take-over without a result) ends when its receiver
// goes. The receiver may go on any thread, also before the answer's task has run on the
// main thread, so it ends nothing once an answer was passed on.
struct HMIntegralHandler::Receiver : HMHttpServiceIntegralDelegate {
  QPointer<HMIntegralHandler> handler;
  quint64 session = 0;
  Tickets tickets;
  std::atomic<bool> passedOn{false};
  // The sign-in's completion, kept by this request alone (a later sign-in has its own).
  SignUpBlock signupBlock;
  RankBlock rank;
  DetailBlock detail;
  qint64 detailID = 0;

  // `apply` runs while the session lasts; `ended` (a completion's failure) after it ended.
  void forward(std::function<void(HMIntegralHandler&)> apply, std::function<void()> ended = {}) {
    passedOn = true;
    platform::core::runOnMain([h = handler, s = session, t = tickets, apply = std::move(apply),
                               ended = std::move(ended)] {
      const bool live = h && HMUserData::sharedInstance().isSessionGeneration(s);
      if (live) apply(*h);
      if (h) h->endTickets(t, s);
      if (!live && ended) ended();
    });
  }
  ~Receiver() override {
    if (passedOn || (!tickets.total && !tickets.state && !tickets.detail)) return;
    platform::core::runOnMain([h = handler, t = tickets, s = session] {
      if (h) h->endTickets(t, s);
    });
  }
  void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, std::optional<qint64> newIntegral,
      const std::optional<QJsonArray>& items) override {
    forward([flag, newIntegral, items, t = tickets.total, s = session](HMIntegralHandler& h) {
      h.endTotal(t, flag == 0 ? newIntegral : std::nullopt, s);
      if (flag == 0 && items) h.applyRewards(*items);
    });
  }
  void resultOfRequestIntegral_resultValue(int flag, qint64 value) override {
    forward([flag, value, t = tickets.total, s = session](HMIntegralHandler& h) {
      // A failed request keeps the total the screens show.
      h.endTotal(t, flag == 0 ? std::optional<qint64>(value) : std::nullopt, s);
    });
  }
  void resultOfRequestIntegralDetailInfo_resultArray(
      int flag, const std::optional<QJsonArray>& items) override {
    forward(
        [k = tickets.kind, id = detailID, t = tickets.detail, s = session, flag, items,
         block = detail](HMIntegralHandler& h) {
          const bool applied = h.applyIntegralDetails(k, id, t, s, flag, items);
          if (block) block(flag == 0 && applied);
        },
        [block = detail] {
          if (block) block(false);
        });
  }
  void resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag, qint64 newIntegral,
                                                             qint64 totalDays,
                                                             qint64 countDays) override {
    forward(
        [flag, newIntegral, totalDays, countDays, block = signupBlock, t = tickets.total,
         s = session, st = tickets.state](HMIntegralHandler& h) {
          h.endTotal(t, flag == 0 ? std::optional<qint64>(newIntegral) : std::nullopt, s);
          h.applySignUp(flag, totalDays, countDays, block, st, s);
        },
        [block = signupBlock] {
          if (block) block(false);
        });
  }
  void resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(
      int flag, bool signedUpToday, qint64 totalDays, qint64 countDays) override {
    forward([flag, signedUpToday, totalDays, countDays, st = tickets.state,
             s = session](HMIntegralHandler& h) {
      if (flag != 0) return;  // ended without a state when the task is done
      h.endSignState(st, SignState{signedUpToday, std::pair{totalDays, countDays}}, s);
    });
  }
  void resultOfRequestSignUpRank_resultDic(int flag,
                                           const std::optional<QJsonObject>& resultDic) override {
    forward([flag, resultDic,
             block = rank](HMIntegralHandler& h) { h.applyRank(flag, resultDic, block); },
            [block = rank] {
              if (block) block(false, 0, std::nullopt);
            });
  }
  // A take-over answered for a session that has ended is not the next user's.
  void appDidLoginedOnOtherDevices() override {
    forward([](HMIntegralHandler& h) { h.appDidLoginedOnOtherDevices(); });
  }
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
      // Only the prize kept for the user logged in (or for nobody yet).
      const QString awardId = HMLuckDraw::sharedInstance().awardIdToClaim();
      if (awardId.isEmpty()) continue;  // no prize to claim
      action.insert("vc", HMIRSharedFunction::getCurrentLanguage());
      action.insert("award_id", awardId);
    }
    actions.append(action);
  }
  return actions;
}

std::shared_ptr<HMIntegralHandler::Receiver> HMIntegralHandler::newReceiver() {
  auto receiver = std::make_shared<Receiver>();
  receiver->handler = this;
  receiver->session = HMUserData::sharedInstance().sessionGeneration();
  return receiver;
}

void HMIntegralHandler::send(const std::shared_ptr<Receiver>& receiver,
                             const std::function<void(HMHttpServiceIntegral&)>& request) {
  // The request in flight holds its object, and the object its receiver, until answered.
  auto call = std::make_shared<HMRequestWithReceiver<HMHttpServiceIntegral, Receiver>>(receiver);
  request(*call);
}

void HMIntegralHandler::reportUserBehaviorWithID(const QList<qint64>& ids) {
  const QJsonArray actions = actionsForIDs(ids);
  auto receiver = newReceiver();
  receiver->tickets.total = totals_.begin();
  send(receiver, [actions](HMHttpServiceIntegral& s) { s.reportUserBehaviorWithParams(actions); });
}

bool HMIntegralHandler::reportUserBehaviorWithID_inSession(const QList<qint64>& ids,
                                                           quint64 session) {
  if (!HMUserData::sharedInstance().isSessionGeneration(session)) return false;
  reportUserBehaviorWithID(ids);
  return true;
}

void HMIntegralHandler::requestUserIntegral() {
  auto receiver = newReceiver();
  receiver->tickets.total = totals_.begin();
  send(receiver, [](HMHttpServiceIntegral& s) { s.requestUserIntegral(); });
}

namespace {
// A value released for a session that has ended is not the user's on show. Answers a
// copy: the released record is often a temporary.
template <typename T>
std::optional<T> liveValue(
    const std::optional<typename platform::core::NewestAnswer<T>::Released>& released) {
  if (!released || !HMUserData::sharedInstance().isSessionGeneration(released->session)) {
    return std::nullopt;
  }
  return released->value;
}
}  // namespace

void HMIntegralHandler::endTotal(quint64 ticket, std::optional<qint64> total, quint64 session) {
  const std::optional<qint64> shown = liveValue<qint64>(totals_.end(ticket, total, session));
  if (shown) {
    integralModel_.setCurrentIntegral(*shown);
  }
}

void HMIntegralHandler::endTickets(const Tickets& tickets, quint64 session) {
  if (tickets.total) endTotal(tickets.total, std::nullopt, session);
  if (tickets.state) endSignState(tickets.state, std::nullopt, session);
  // A newest page held back for this request that now shows is told as an answer is.
  if (tickets.detail && endDetails(tickets.kind, tickets.detail, std::nullopt, session)) {
    delegate_.with([](HMIntegralHandlerDelegate& d) { d.integralDetailsDataUpdateFinished(); });
  }
}

std::optional<quint64> HMIntegralHandler::endDetails(qint64 kind, quint64 ticket,
                                                     const std::optional<QJsonArray>& page,
                                                     quint64 session) {
  const auto released = detailsOf(kind).end(ticket, page, session);
  const std::optional<QJsonArray> newest = liveValue<QJsonArray>(released);
  if (!newest) return std::nullopt;
  QList<HMIntegralDetailModel>& list = integralModel_.integralDetails(kind);
  list.clear();
  appendDetails(list, *newest);
  return released->ticket;
}

void HMIntegralHandler::appendDetails(QList<HMIntegralDetailModel>& list,
                                      const QJsonArray& entries) {
  for (const QJsonValue& value : entries) {
    if (!value.isObject()) continue;
    HMIntegralDetailModel detail;
    detail.setPropertiesWithDictionary(value.toObject());
    list.append(detail);
  }
}

HMIntegralHandler::Details& HMIntegralHandler::detailsOf(qint64 kind) {
  std::lock_guard lock(detailMutex_);
  return details_[kind];  // a map's entries stay where they are
}

void HMIntegralHandler::refreshUserIntegralIfLoggedIn() {
  if (HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn) {
    requestUserIntegral();
  }
}

void HMIntegralHandler::requestUserIntegralDetailInfoWithType(qint64 kind, DetailBlock block) {
  requestUserIntegralDetailInfoBeforeDetailID_WithType(0, kind, std::move(block));
}

void HMIntegralHandler::requestUserIntegralDetailInfoBeforeDetailID_WithType(qint64 detailID,
                                                                             qint64 kind,
                                                                             DetailBlock block) {
  auto receiver = newReceiver();
  receiver->detail = std::move(block);
  receiver->detailID = detailID;
  receiver->tickets.kind = kind;
  if (detailID == 0) receiver->tickets.detail = detailsOf(kind).begin();
  send(receiver, [detailID, kind](HMHttpServiceIntegral& s) {
    s.requestUserIntegralDetailInfoBeforeDetailID_WithType(detailID, kind);
  });
}

void HMIntegralHandler::requestSignUpWithBlock(SignUpBlock block) {
  auto receiver = newReceiver();
  receiver->signupBlock = std::move(block);
  receiver->tickets.total = totals_.begin();
  receiver->tickets.state = signStates_.begin();
  send(receiver, [](HMHttpServiceIntegral& s) { s.requestSignUp(); });
}

void HMIntegralHandler::requestSignUpDetailInfo() {
  auto receiver = newReceiver();
  receiver->tickets.state = signStates_.begin();
  send(receiver, [](HMHttpServiceIntegral& s) { s.requestSignUpDetailInfo(); });
}

void HMIntegralHandler::requestTop10SigninRanksWithBlock(RankBlock block) {
  auto receiver = newReceiver();
  receiver->rank = std::move(block);
  send(receiver, [](HMHttpServiceIntegral& s) { s.requestTop10SigninRanks(); });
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
    int flag, std::optional<qint64> newIntegral, const std::optional<QJsonArray>& resultArray) {
  if (flag != 0) return;
  // An answer that reaches the handler without a request of its own counts as sent now.
  const quint64 ticket = totals_.begin();
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  onMain([newIntegral, resultArray, ticket, session](HMIntegralHandler& h) {
    // A reply that names no new total leaves the one shown: 0 would be a guess.
    h.endTotal(ticket, newIntegral, session);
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
  const quint64 ticket = totals_.begin();
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  onMain([value, ticket, session](HMIntegralHandler& h) { h.endTotal(ticket, value, session); });
}

void HMIntegralHandler::resultOfRequestIntegralDetailInfo_resultArray(
    int flag, const std::optional<QJsonArray>& resultArray) {
  // Answers of the handler's own request object carry no request: every history request
  // goes through a receiver of its own. Nothing to apply here.
  Q_UNUSED(flag);
  Q_UNUSED(resultArray);
}

bool HMIntegralHandler::applyIntegralDetails(qint64 kind, qint64 detailID, quint64 ticket,
                                             quint64 session, int flag,
                                             const std::optional<QJsonArray>& items) {
  QList<HMIntegralDetailModel>& list = integralModel_.integralDetails(kind);
  const bool page = flag == 0 && items;
  bool applied = false;
  if (detailID == 0) {
    // The newest page replaces the list once no later newest page can.
    applied = endDetails(kind, ticket, page ? items : std::nullopt, session) == ticket;
  } else if (!list.isEmpty() && list.last().detailID == detailID) {
    // An older page continues the list while the entry it was asked after is the last.
    if (page) appendDetails(list, *items);
    applied = true;
  }
  // A failed page keeps what the list holds; the delegate still hears of it.
  delegate_.with([](HMIntegralHandlerDelegate& d) { d.integralDetailsDataUpdateFinished(); });
  return applied;
}

void HMIntegralHandler::resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag,
                                                                              qint64 newIntegral,
                                                                              qint64 totalDays,
                                                                              qint64 countDays) {
  const quint64 ticket = totals_.begin();
  const quint64 state = signStates_.begin();
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  onMain([=](HMIntegralHandler& h) {
    h.endTotal(ticket, flag == 0 ? std::optional<qint64>(newIntegral) : std::nullopt, session);
    h.applySignUp(flag, totalDays, countDays, {}, state, session);
  });
}

// The total was given to endTotal before.
void HMIntegralHandler::applySignUp(int flag, qint64 totalDays, qint64 countDays,
                                    const SignUpBlock& block, quint64 stateTicket,
                                    quint64 session) {
  // The press that asked hears its own answer; the state shows only the newest one.
  if (flag == 2) {
    // Refused because today's sign-in is done: the user is signed in today, and the
    // press that asked hears so (not a failure to try again later).
    endSignState(stateTicket, SignState{true, std::nullopt}, session);
    if (block) block(true);
    return;
  }
  if (flag != 0) {
    endSignState(stateTicket, SignState{false, std::nullopt}, session);
    if (block) block(false);
    return;
  }
  endSignState(stateTicket, SignState{true, std::pair{totalDays, countDays}}, session);
  logEvent("id_signup_success");
  if (block) block(true);
}

void HMIntegralHandler::endSignState(quint64 ticket, std::optional<SignState> state,
                                     quint64 session) {
  const std::optional<SignState> shown =
      liveValue<SignState>(signStates_.end(ticket, state, session));
  if (!shown) return;
  HMSignUpModel& signUp = integralModel_.signUpModel();
  // The days first, so an observer of didSignedUp reads them.
  if (shown->days) {
    signUp.setTotalDays(shown->days->first);
    signUp.setContDays(shown->days->second);
  }
  signUp.setDidSignedUp(shown->signedToday);
}

void HMIntegralHandler::resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(
    int flag, bool signedUpToday, qint64 totalDays, qint64 countDays) {
  if (flag != 0) return;
  // An answer that reaches the handler without a request of its own counts as sent now.
  const quint64 state = signStates_.begin();
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  onMain([=](HMIntegralHandler& h) {
    h.endSignState(state, SignState{signedUpToday, std::pair{totalDays, countDays}}, session);
  });
}

void HMIntegralHandler::resultOfRequestSignUpRank_resultDic(
    int flag, const std::optional<QJsonObject>& resultDic) {
  onMain([flag, resultDic](HMIntegralHandler& h) { h.applyRank(flag, resultDic, {}); });
}

void HMIntegralHandler::applyRank(int flag, const std::optional<QJsonObject>& resultDic,
                                  const RankBlock& block) {
  if (flag != 0 || !resultDic) {
    if (block) block(false, 0, std::nullopt);
    return;
  }
  handleSigninRankDataWithResultDic(*resultDic, block);
}

void HMIntegralHandler::handleSigninRankDataWithResultDic(const QJsonObject& resultDic,
                                                          const RankBlock& block) {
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
  onMain([draw](HMIntegralHandler& h) {
    // Kept for the user logged in as it came, before the listener hears of the draw, so
    // it is there once the page shows it.
    HMLuckDraw::sharedInstance().recordDraw(draw.award_id);
    logEvent("id_lottory_luck_draw", {{"award_name", draw.award_name}});
    h.luckDelegate_.with([&](HMIntegralHandlerLuckDelegate& d) { d.responesLuckDraw(draw); });
  });
}

void HMIntegralHandler::resultOfRequestLuckDrawisShow_data(int, const std::optional<QJsonObject>&) {
}
