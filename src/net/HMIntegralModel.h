#pragma once
// The user's points as the screens show them: the latest points total (kept in the
// preferences store, so it survives restarts and logouts) and today's sign-in state.
// Every write announces itself, also when the value does not change. Written on the
// main thread by the points handler.

#include <QObject>

class HMIntegralModel : public QObject {
  Q_OBJECT

 public:
  static constexpr const char* kIntegralKey = "USERDEFAULT_USER_INFO_LATEST_INTEGRAL";

  explicit HMIntegralModel(QObject* parent = nullptr) : QObject(parent) {}

  qint64 currentIntegral() const;
  void setCurrentIntegral(qint64 v);
  bool didSignedUp() const { return didSignedUp_; }
  void setDidSignedUp(bool v);
  qint64 totalDays() const { return totalDays_; }
  void setTotalDays(qint64 v) { totalDays_ = v; }
  qint64 contDays() const { return contDays_; }
  void setContDays(qint64 v) { contDays_ = v; }

 signals:
  void currentIntegralChanged(qint64 value);
  void didSignedUpChanged(bool value);

 private:
  bool didSignedUp_ = false;
  qint64 totalDays_ = 0;
  qint64 contDays_ = 0;
};
