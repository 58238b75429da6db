#pragma once
// The points handler as the rest of the app reaches it: behaviour reports by id, the
// points total and today's sign-in state, and the notice that the account was logged in
// on another device. It owns the one points request object and is its delegate; every
// result is applied on the main thread.
//
// This is the small handler the request layer needs now; the points pages later bring
// the history, the ranking, the sign-in completion, the lottery state and the points
// toasts. Until then a report of id 19 (prize claimed) is left out, as no prize id is
// known.

#include <QList>
#include <QObject>
#include <memory>

#include "HMHttpServiceIntegral.h"
#include "HMIntegralModel.h"

class HMIntegralHandler : public QObject, public HMHttpServiceIntegralDelegate {
  Q_OBJECT

 public:
  static constexpr const char* kLoginOnOtherDevices = "NOTIFICATION_LOGIN_ON_OTHER_DEVICES";

  static HMIntegralHandler& sharedInstance();
  HMIntegralHandler();
  ~HMIntegralHandler() override;

  HMHttpServiceIntegral& httpService() { return *httpService_; }
  HMIntegralModel& integralModel() { return integralModel_; }

  // One report with an action record per id ("action_id"; id 17 also "from_ver",
  // "to_ver", "to_vc" 28, "plat" 2). Callable from any thread.
  void reportUserBehaviorWithID(const QList<qint64>& ids);
  // The action records of a report.
  static QJsonArray actionsForIDs(const QList<qint64>& ids);
  void requestUserIntegral();
  void requestSignUpDetailInfo();
  // Asks whether the lottery is offered; the answer is not used.
  void requestLuckDrawisShow();
  // The daily sign-in. The block is kept (a later sign-in replaces it) and runs once on
  // the main thread after the model was updated: true when the service accepted, with the
  // new total, today marked signed and "id_signup_success" logged; false otherwise, with
  // today marked not signed.
  void requestSignUpWithBlock(std::function<void(bool signedUp)> block);

  void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, qint64 newIntegral, const std::optional<QJsonArray>& resultArray) override;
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
  // Runs `apply` on the main thread while this handler lives.
  void onMain(std::function<void(HMIntegralHandler&)> apply);

  std::shared_ptr<HMHttpServiceIntegral> httpService_;
  HMIntegralModel integralModel_;
  std::function<void(bool)> signUpBlock_;
};
