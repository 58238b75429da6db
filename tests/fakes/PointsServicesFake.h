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
// - GET "/v1/signin-rank/accum": {"code": 0, "rank": the asker's, "rank_top": the first
//   kRankListed rows}, ranked by sign-in days among nine other users of the service (three
//   far ahead, six behind the sample user) and every user of the fake that signed in (the
//   asker always), each named by `nameOf`; equal days share a rank. The sample user ranks
//   kOwnRank.
// Each user (the query's "uid") has a ledger of its own: the sample user named at
// construction starts with the seeded total, history and sign-in days, any other user
// with none; a read makes no ledger. Requests are not checked for signatures, nor for
// tokens unless `refusal` is set. state() and restore() carry
// every ledger and the next entry id (the local stand-in's --state file); a sign-in read
// back counts for today only on the day it was made.

#include <QDate>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <functional>

#include "WebServicesFake.h"

namespace hc::fakes {

class PointsServicesFake {
 public:
  static constexpr int kPageSize = 10;
  static constexpr qint64 kSignInCredit = 5;
  static constexpr qint64 kOwnRank = 4;
  static constexpr qsizetype kRankListed = 10;

  // Routes the points endpoints of `fake` here (replacing earlier routes of those paths);
  // `sampleUser` starts with a seeded total and history.
  PointsServicesFake(WebServicesFake& fake, const QString& sampleUser);

  // When set, a request it gives a code other than 0 is answered {"code": that code} and
  // neither reads nor writes a ledger (the local stand-in: 403001 for a token a later login
  // replaced, 403002 for one that is not the user's).
  std::function<qint64(const RecordedRequest&)> refusal;
  // A user's name in the ranking (the local stand-in: the account's nickname); without
  // it "用户<uid>".
  std::function<QString(const QString& uid)> nameOf;

  // Points an action earns: 1 and 2 (using and staying in the app) 1, 17 (upgrade) 10,
  // 19 (lottery prize) 20, every other id 5.
  static qint64 creditFor(qint64 actionId);
  // A user's total (the sample user's without one).
  qint64 total() const { return total(sampleUser_); }
  qint64 total(const QString& uid) const;
  // Credits points gained outside the reports (a prize of a server page), with a history
  // entry of kind 0 at the clock's now.
  void award(qint64 credit, const QString& reason) { award(sampleUser_, credit, reason); }
  void award(const QString& uid, qint64 credit, const QString& reason);
  // Entries of one kind, newest first.
  QList<QJsonObject> history(qint64 kind) const { return history(sampleUser_, kind); }
  QList<QJsonObject> history(const QString& uid, qint64 kind) const;

  // Every ledger as JSON, and the same taken back (replacing the ledgers held).
  QJsonObject state() const;
  void restore(const QJsonObject& state);

 private:
  struct Ledger {
    qint64 total = 0;
    QList<QJsonObject> entries;  // oldest first
    bool signedToday = false;
    QDate signedOn;  // the day of the last sign-in
    qint64 accumDays = 0;
    qint64 contDays = 0;
  };
  Ledger& ledger(const RecordedRequest& r) { return ledgers_[r.query("uid")]; }
  FakeAnswer detail(const RecordedRequest& r);
  FakeAnswer report(const RecordedRequest& r);
  FakeAnswer signIn(Ledger& ledger);
  FakeAnswer ranking(const RecordedRequest& r);
  void add(Ledger& ledger, qint64 kind, qint64 actionId, qint64 credit, const QString& reason,
           const QString& time);

  QString sampleUser_;
  QHash<QString, Ledger> ledgers_;  // by user id
  qint64 nextDetailId_ = 1;
};

}  // namespace hc::fakes
