#pragma once
// The points service's endpoints with state, on a WebServicesFake, for the local stand-in
// and the tests that want a service that behaves: a points total, a history of both
// kinds (0 points gained, 2 points spent in the mall), behaviour reports that credit
// points, the daily sign-in and its state, and the sign-in ranking.
//
// - GET "/v1/point/number": {"code": 0, "credit": the total}.
// - GET "/v1/point/detail?kind=…&detail_id=…": the newest kPageSize entries of that kind
//   older than "detail_id" (all of them for 0), newest first, as {"code": 0, "data": […]}.
// - POST "/v1/point/actionrpt" {"action": [{"action_id": …}, …]}: each action earns
//   creditFor(id) points and a history entry of kind 0 when it earns any; the answer is
//   {"code": 0, "credit": the new total, "data": [{"action_id", "credit_incr"}, …]}.
// - GET "/v1/action/signin": the first sign-in of the run earns kSignInCredit points and
//   a day; a second one is refused with {"code": 20001, "msg": …}.
// - GET "/v1/action/signinstatus": {"code": 0, "sign_today", "accum_days", "cont_days"}.
// - GET "/v1/signin-rank/accum": {"code": 0, "rank": kOwnRank, "rank_top": ten rows}.
// Requests are not checked for signatures or tokens.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>

#include "WebServicesFake.h"

namespace hc::fakes {

class PointsServicesFake {
 public:
  static constexpr int kPageSize = 10;
  static constexpr qint64 kSignInCredit = 5;
  static constexpr qint64 kOwnRank = 4;

  // Routes the points endpoints of `fake` here (replacing earlier routes of those paths),
  // with a seeded total and history.
  explicit PointsServicesFake(WebServicesFake& fake);

  // Points an action earns: 1 and 2 (using and staying in the app) 1, 17 (upgrade) 10,
  // 19 (lottery prize) 20, every other id 5.
  static qint64 creditFor(qint64 actionId);
  qint64 total() const { return total_; }
  // Credits points gained outside the reports (a prize of a server page), with a history
  // entry of kind 0 at the clock's now.
  void award(qint64 credit, const QString& reason);
  // Entries of one kind, newest first.
  QList<QJsonObject> history(qint64 kind) const;

 private:
  FakeAnswer detail(const RecordedRequest& r) const;
  FakeAnswer report(const RecordedRequest& r);
  FakeAnswer signIn();
  void add(qint64 kind, qint64 actionId, qint64 credit, const QString& reason, const QString& time);

  qint64 total_ = 0;
  qint64 nextDetailId_ = 1;
  QList<QJsonObject> entries_;  // oldest first
  bool signedToday_ = false;
  qint64 accumDays_ = 12;
  qint64 contDays_ = 2;
};

}  // namespace hc::fakes
