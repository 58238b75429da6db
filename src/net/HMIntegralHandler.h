#pragma once
// The points service as every screen reaches it: behaviour reports by id (and the points
// toasts of the rewarded ones), the points total, the points history, the daily sign-in,
// its state and ranking, the lottery draw and whether the lottery is offered, the texts
// of the points actions, and the notice that the account was logged in on another
// device. It owns the points request object and is its delegate.
//
// Results reach the screens, always on the main thread, through the observed model
// (HMIntegralModel), through the completion each sign-in, ranking and history request
// carries (its own: two requests of one kind each hear their own answer), and through
// the history and lottery delegates. Its operations may be called from any thread.
//
// An answer belongs to the user it was asked for: every request of the user's points
// (total, history, reports, sign-in and its state, ranking) keeps the session it was
// asked in (HMUserData::sessionGeneration), and its answer changes nothing once that
// session ended (a completion still hears of it, as a failure).
//
// Three kinds of request bring a new total: the total itself, a behaviour report and the
// sign-in. Only the newest total is shown: the one of the latest request sent among them,
// whichever kind. A total whose request was followed by another is held back until every
// later one has ended without a total of its own (failed, refused, lost, or a report
// that names none); an older total never replaces a newer one. The sign-in state (brought
// by the sign-in and the state's request) and each kind's newest history page follow the
// same rule (platform::core::NewestAnswer). A request ends only after its answer was
// handled, whatever thread the answer and the request's end come from.
//
// The toasts are drawn by whatever the app installs with setToastPresenter at start-up
// (this module has no screens); without a presenter they are dropped.
//
// The user's data goes with the user: when the login state drops to 0 (logout, an
// account taken over elsewhere), the total, the sign-in state, the history and the
// ranking are cleared.

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <map>
#include <utility>

#include "HMHttpServiceIntegral.h"
#include "HMIntegralModel.h"
#include "HMLuckDraw.h"
#include "platform/core/NewestAnswer.h"
#include "platform/core/WeakDelegate.h"

class HMIntegralHandlerDelegate {
 public:
  virtual ~HMIntegralHandlerDelegate() = default;
  // A page of the points history was applied (or failed, the list kept).
  virtual void integralDetailsDataUpdateFinished() {}
};

class HMIntegralHandlerLuckDelegate {
 public:
  virtual ~HMIntegralHandlerLuckDelegate() = default;
  virtual void responesLuckDraw(const CLLuckDraw& luckDraw) {}
};

class HMIntegralHandler : public QObject, public HMHttpServiceIntegralDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kLoginOnOtherDevices = "NOTIFICATION_LOGIN_ON_OTHER_DEVICES";
  // The toast of a lottery prize that the account already claimed.
  static constexpr const char* kLotteryAlreadyClaimed = "该账户已经完成首次抽奖,不可重复领取积分!";

  using SignUpBlock = std::function<void(bool success)>;
  // A history request's end: whether its page came (false for a failure, and for a page
  // of a session that ended); the kind's list (integralModel) holds what applies.
  using DetailBlock = std::function<void(bool success)>;
  using RankBlock = std::function<void(bool success, qint64 rank,
                                       const std::optional<QList<HMSignupRankModel>>& ranks)>;
  // Shows one points toast: the action's text (null when it has none) and the points.
  using ToastPresenter = std::function<void(const QString& actionText, qint64 deltaIntegral)>;

  static HMIntegralHandler& sharedInstance();
  HMIntegralHandler();
  ~HMIntegralHandler() override;

  HMHttpServiceIntegral& httpService() { return *httpService_; }
  HMIntegralModel& integralModel() { return integralModel_; }

  // Told when a page of the history was applied (or failed); history pages hear of their
  // own requests through the completions instead.
  void setDelegate(HMIntegralHandlerDelegate* d) { delegate_.set(d); }  // a QObject
  void setDelegate(const std::shared_ptr<HMIntegralHandlerDelegate>& d) { delegate_.set(d); }
  // Told the lottery draw's result.
  // Told the lottery draw's result; nothing in the app sets it.
  HMIntegralHandlerLuckDelegate* luckDelegate() const { return luckDelegate_.get(); }
  void setLuckDelegate(HMIntegralHandlerLuckDelegate* d) { luckDelegate_.set(d); }  // a QObject
  void setLuckDelegate(const std::shared_ptr<HMIntegralHandlerLuckDelegate>& d) {
    luckDelegate_.set(d);
  }

  // Installed by the app at start-up; called on the main thread.
  void setToastPresenter(ToastPresenter presenter);

  // One report with an action record per id ("action_id"; id 17 also "from_ver" and
  // "to_ver" when known, "to_vc" 28, "plat" 2; id 19 also "vc" (the in-app language) and
  // "award_id", and left out without a stored prize id). Sent also when no record is
  // left. Does not look at the login state.
  void reportUserBehaviorWithID(const QList<qint64>& ids);
  // The report of what an answer confirmed, for the request sent in session `session`
  // (HMUserData::sessionGeneration when it was sent): made only while that session
  // lasts, so an answer that comes after the user left earns the next user nothing.
  // Answers whether it was made.
  bool reportUserBehaviorWithID_inSession(const QList<qint64>& ids, quint64 session);
  // The action records of a report.
  static QJsonArray actionsForIDs(const QList<qint64>& ids);
  void requestUserIntegral();
  // Asks for the total again while a user is logged in (after a page that may have
  // credited points goes).
  void refreshUserIntegralIfLoggedIn();
  // The newest page of a kind (detail id 0) or the page older than an entry. The list of
  // the kind (integralModel().integralDetails) is not emptied when the newest page is
  // asked for: that page replaces it when it comes, if no later newest page was asked
  // for meanwhile; an older page is appended only while the entry it was asked after is
  // still the list's last (a page that answers after the list moved on is dropped, so
  // no entry is lost or shown twice, whatever order the answers come in). `block` hears
  // of this request alone.
  void requestUserIntegralDetailInfoWithType(qint64 kind, DetailBlock block = {});
  void requestUserIntegralDetailInfoBeforeDetailID_WithType(qint64 detailID, qint64 kind,
                                                            DetailBlock block = {});
  // Sends today's sign-in; `block` hears of this sign-in alone. A refusal because today's
  // sign-in is done already (code 20001) leaves the user signed in today, and `block`
  // hears success: the day is signed.
  void requestSignUpWithBlock(SignUpBlock block);
  void requestSignUpDetailInfo();
  // Sends the ranking request; `block` hears of this request alone.
  void requestTop10SigninRanksWithBlock(RankBlock block);
  void requestLuckDraw();
  void requestLuckDrawisShow();
  // The "IntegralAction" resource's entry of this behaviour id, or none.
  static std::optional<QJsonObject> getActionDetailByID(qint64 actionID);
  // The signed address of the lottery draw page (not sent).
  QString getLotteryUrl() const;
  // Applies an accepted ranking answer: the user's rank ("rank", 0 when absent) and,
  // when the answer has "rank_top", the new ranking, then `block` with it.
  void handleSigninRankDataWithResultDic(const QJsonObject& resultDic, const RankBlock& block = {});

  // HMHttpServiceIntegralDelegate: each result is applied on the main thread. A report
  // without a new total ("credit") keeps the total.
  void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, std::optional<qint64> newIntegral,
      const std::optional<QJsonArray>& resultArray) override;
  void resultOfRequestIntegral_resultValue(int flag, qint64 value) override;
  void resultOfRequestIntegralDetailInfo_resultArray(
      int flag, const std::optional<QJsonArray>& resultArray) override;
  void resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag, qint64 newIntegral,
                                                             qint64 totalDays,
                                                             qint64 countDays) override;
  void resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(int flag,
                                                                         bool signedUpToday,
                                                                         qint64 totalDays,
                                                                         qint64 countDays) override;
  void resultOfRequestSignUpRank_resultDic(int flag,
                                           const std::optional<QJsonObject>& resultDic) override;
  // Posts NOTIFICATION_LOGIN_ON_OTHER_DEVICES on the main thread while logged in.
  void appDidLoginedOnOtherDevices() override;
  void resultOfRequestLuckDraw_data(int flag, const std::optional<QJsonObject>& data) override;
  void resultOfRequestLuckDrawisShow_data(int flag,
                                          const std::optional<QJsonObject>& data) override;

 private:
  struct Receiver;
  // A request of the user's points, made on a request object of its own whose receiver
  // keeps the session and the completion.
  std::shared_ptr<Receiver> newReceiver();
  static void send(const std::shared_ptr<Receiver>& receiver,
                   const std::function<void(HMHttpServiceIntegral&)>& request);
  // Runs `apply` on the main thread (at once when there) while this handler lives.
  void onMain(std::function<void(HMIntegralHandler&)> apply);
  // What a request brings of the values only its newest request shows: its number with
  // the total, the sign-in state and a history kind's newest page (0: it brings none).
  struct Tickets {
    quint64 total = 0;
    quint64 state = 0;
    quint64 detail = 0;
    qint64 kind = 0;
  };
  // The sign-in state one answer brings: the days too, unless it brings the flag alone.
  struct SignState {
    bool signedToday = false;
    std::optional<std::pair<qint64, qint64>> days;  // total, continuous
  };
  using Details = platform::core::NewestAnswer<QJsonArray>;
  // Any thread: the newest-page requests of one history kind.
  Details& detailsOf(qint64 kind);
  // On the main thread: whatever of `tickets` has not ended yet ends without a value.
  void endTickets(const Tickets& tickets, quint64 session);
  // On the main thread: the newest-page request `ticket` of `kind` ended with `page`;
  // the request whose page then replaced the list, if one did.
  std::optional<quint64> endDetails(qint64 kind, quint64 ticket,
                                    const std::optional<QJsonArray>& page, quint64 session);
  static void appendDetails(QList<HMIntegralDetailModel>& list, const QJsonArray& entries);
  // On the main thread: a history page of `kind` asked after `detailID` (0: the newest,
  // numbered `ticket`) in `session`; whether it was applied.
  bool applyIntegralDetails(qint64 kind, qint64 detailID, quint64 ticket, quint64 session,
                            int flag, const std::optional<QJsonArray>& items);
  // On the main thread: a sign-in's answer (the press that asked hears it at once); the
  // state it brings shows when it is the newest.
  void applySignUp(int flag, qint64 totalDays, qint64 countDays, const SignUpBlock& block,
                   quint64 stateTicket, quint64 session);
  // On the main thread: the request `ticket` that brings the sign-in state ended with
  // `state` (none: it brought none).
  void endSignState(quint64 ticket, std::optional<SignState> state, quint64 session);
  void applyRank(int flag, const std::optional<QJsonObject>& resultDic, const RankBlock& block);
  // On the main thread: the request `ticket` ended, with the total it brought (none when
  // it failed or named none), asked in `session`; shows the newest total due.
  void endTotal(quint64 ticket, std::optional<qint64> total, quint64 session);
  // On the main thread: the toasts and the prize claim of a report's credited actions.
  void applyRewards(const QJsonArray& items);
  void showToast(const QString& actionText, qint64 deltaIntegral);
  void loginStateChanged(int state);

  std::shared_ptr<HMHttpServiceIntegral> httpService_;
  HMIntegralModel integralModel_;
  platform::core::WeakDelegate<HMIntegralHandlerDelegate> delegate_;
  platform::core::WeakDelegate<HMIntegralHandlerLuckDelegate> luckDelegate_;
  ToastPresenter toastPresenter_;
  // The newest request wins for the total, the sign-in state and each history kind's
  // list.
  platform::core::NewestAnswer<qint64> totals_;
  platform::core::NewestAnswer<SignState> signStates_;
  std::mutex detailMutex_;
  std::map<qint64, Details> details_;
};
