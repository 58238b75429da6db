#pragma once
// The user's points as the screens show them: the latest points total (kept in the
// preferences store, so it survives restarts), today's sign-in state, the points history
// fetched so far (one list per kind) and the sign-in ranking as last received.
//
// Observed properties announce every write, also when the value does not change: the
// points total (currentIntegralChanged) and the sign-in state's didSignedUp
// (HMSignUpModel::didSignedUpChanged, with the old and the new value). The points handler
// writes everything on the main thread.

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>
#include <optional>

// Today's sign-in state; every field starts empty (reads NO / 0).
class HMSignUpModel : public QObject {
  Q_OBJECT

 public:
  explicit HMSignUpModel(QObject* parent = nullptr) : QObject(parent) {}

  bool didSignedUp() const { return didSignedUp_; }
  void setDidSignedUp(bool v);
  qint64 totalDays() const { return totalDays_; }  // accumulated sign-in days
  void setTotalDays(qint64 v) { totalDays_ = v; }
  qint64 contDays() const { return contDays_; }  // consecutive sign-in days
  void setContDays(qint64 v) { contDays_ = v; }
  qint64 rank() const { return rank_; }  // the user's place in the sign-in ranking
  void setRank(qint64 v) { rank_ = v; }

  // Back to empty; didSignedUp announces the change.
  void clear();

 signals:
  void didSignedUpChanged(bool oldValue, bool newValue);

 private:
  bool didSignedUp_ = false;
  qint64 totalDays_ = 0;
  qint64 contDays_ = 0;
  qint64 rank_ = 0;
};

// One row of the sign-in ranking.
struct HMSignupRankModel {
  qint64 rank = 0;
  qint64 totalDays = 0;
  QString userAvatar;  // an image address
  QString userNickname;
};

// One entry of the points history.
struct HMIntegralDetailModel {
  qint64 detailID = 0;       // "detail_id"
  qint64 actionID = 0;       // "action_id"
  QString createTime;        // "obtain_time"
  QString createReason;      // "msg"
  qint64 deltaIntagral = 0;  // "credit": points gained, negative when spent
  qint64 detailType = 0;     // "kind"

  // Sets each property whose key the answer item holds; the others stay as they are.
  void setPropertiesWithDictionary(const QJsonObject& item);
};

class HMIntegralModel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kIntegralKey = "USERDEFAULT_USER_INFO_LATEST_INTEGRAL";

  explicit HMIntegralModel(QObject* parent = nullptr);

  // 0 when nothing is stored.
  qint64 currentIntegral() const;
  // Stores the total; nothing removes the stored value.
  void setCurrentIntegral(std::optional<qint64> v);

  HMSignUpModel& signUpModel() { return *signUpModel_; }
  const HMSignUpModel& signUpModel() const { return *signUpModel_; }

  // The history pages of one kind (0 points gained, 2 exchanges), in the order received.
  QList<HMIntegralDetailModel>& integralDetails(qint64 kind) { return integralDetails_[kind]; }
  QList<HMIntegralDetailModel> integralDetails(qint64 kind) const {
    return integralDetails_.value(kind);
  }
  QList<HMSignupRankModel>& top10Ranks() { return top10Ranks_; }
  const QList<HMSignupRankModel>& top10Ranks() const { return top10Ranks_; }

  // Forgets the user: no stored total, an empty sign-in state, no history, no ranking.
  void clear();

 signals:
  void currentIntegralChanged(qint64 value);

 private:
  HMSignUpModel* signUpModel_;  // a child
  QHash<qint64, QList<HMIntegralDetailModel>> integralDetails_;
  QList<HMSignupRankModel> top10Ranks_;
};
