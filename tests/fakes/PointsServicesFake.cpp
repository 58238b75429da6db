/*
 * Answers the points requests of a WebServicesFake from ledgers kept in memory, one per user id.
 * The constructor seeds the sample user's ledger and registers the routes, each of which asks
 * `refusal` before its handler runs. Handlers that credit points reach a ledger through ledger(),
 * which creates it on first use, while reads take a copy that is empty for an unknown user. Points
 * and history entries are added together in add(), which draws ids from one counter shared by the
 * ledgers. state() and restore() carry ledgers and counter between runs.
 */
#include "PointsServicesFake.h"

#include <QDateTime>
#include <algorithm>

#include "platform/core/Clock.h"

namespace hc::fakes {

namespace {
// The day in the clock's own time zone. Both signIn() and restore() use it, so a stored sign-in
// day is compared with a day reckoned the same way.
QDate today() {
  return QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(),
                                        platform::core::clock().timeZone())
      .date();
}
// Entry times are written in UTC, whatever zone the clock has.
QString nowText() {
  return QDateTime::fromMSecsSinceEpoch(platform::core::clock().nowMs(), Qt::UTC)
      .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}
}  // namespace

PointsServicesFake::PointsServicesFake(WebServicesFake& fake, const QString& sampleUser)
    : sampleUser_(sampleUser) {
  // A history long enough for two pages of points gained and a few mall exchanges.
  Ledger& sample = ledgers_[sampleUser];
  // Twelve days put the sample user behind the rows with 300, 283 and 266 days and ahead of the
  // one with 11, which gives the rank kOwnRank. Changing this or the rows in ranking() moves that
  // rank.
  sample.accumDays = 12;
  sample.contDays = 2;
  const char* gained[] = {"签到",       "使用语音遥控", "分享成功",
                          "绑定手机号", "关注门店",     "提交意见反馈"};
  // Fourteen gains of 5 make 70 points, and the exchanges after i = 4 and i = 9 take 30 each, so
  // the seeded total is 10. With kPageSize 10 the gains fill one page and leave four entries for a
  // second.
  for (int i = 0; i < 14; ++i) {
    add(sample, 0, 9, 5, QString::fromUtf8(gained[i % 6]),
        QStringLiteral("2024-05-%1 09:30:00").arg(i + 1, 2, 10, QLatin1Char('0')));
    if (i % 5 == 4) {
      add(sample, 2, 0, -30, QStringLiteral("积分商城兑换：遥控器电池"),
          QStringLiteral("2024-05-%1 20:00:00").arg(i + 1, 2, 10, QLatin1Char('0')));
    }
  }
  // Every request of a user's points: refused as `refusal` says.
  const auto route = [this, &fake](const char* path, FakeHandler handler) {
    // The stored handler keeps `this`, so this object has to stay in place for as long as `fake`
    // may call its routes. `refusal` is read at each request and can be set after construction.
    fake.on(QString::fromLatin1(path), [this, handler](const RecordedRequest& r) {
      if (refusal) {
        if (const qint64 code = refusal(r); code != 0) {
          return FakeAnswer::json(QJsonObject{{"code", code}});
        }
      }
      return handler(r);
    });
  };
  route("/v1/point/number", [this](const RecordedRequest& r) {
    return FakeAnswer::json(
        QJsonObject{{"code", 0}, {"credit", ledgers_.value(r.query("uid")).total}});
  });
  route("/v1/point/detail", [this](const RecordedRequest& r) { return detail(r); });
  route("/v1/point/actionrpt", [this](const RecordedRequest& r) { return report(r); });
  route("/v1/action/signin", [this](const RecordedRequest& r) { return signIn(ledger(r)); });
  route("/v1/action/signinstatus", [this](const RecordedRequest& r) {
    // value() hands back a default ledger for an unknown user, so asking for the state answers
    // false and zeros and leaves nothing behind in ledgers_.
    const Ledger l = ledgers_.value(r.query("uid"));
    return FakeAnswer::json(QJsonObject{{"code", 0},
                                        {"sign_today", l.signedToday},
                                        {"accum_days", l.accumDays},
                                        {"cont_days", l.contDays}});
  });
  route("/v1/signin-rank/accum", [this](const RecordedRequest& r) { return ranking(r); });
}

FakeAnswer PointsServicesFake::ranking(const RecordedRequest& r) {
  struct Row {
    QString uid;  // empty for the service's other users
    QString name;
    qint64 days;
  };
  // The service's other users: three far ahead, the rest behind the sample user.
  const struct {
    const char* name;
    qint64 days;
  } others[] = {{"晨跑的猫", 300}, {"小明", 283}, {"遥控达人", 266}, {"阿杰", 11}, {"Lily", 10},
                {"老王", 9},       {"向日葵", 8}, {"Tom", 7},       {"一只鱼", 6}};
  QList<Row> rows;
  for (const auto& o : others) rows.append({QString(), QString::fromUtf8(o.name), o.days});
  const QString asker = r.query("uid");
  const auto named = [this](const QString& uid) {
    return nameOf ? nameOf(uid) : QStringLiteral("用户") + uid;
  };
  for (auto it = ledgers_.cbegin(); it != ledgers_.cend(); ++it) {
    // A request without "uid" that goes through ledger() leaves a ledger under the empty key. It
    // is left out here because an empty uid marks the service's other users.
    if (it.key().isEmpty() || (it->accumDays <= 0 && it.key() != asker)) continue;
    rows.append({it.key(), named(it.key()), it->accumDays});
  }
  // The asker is ranked even before its first sign-in, without a ledger made for it.
  if (!asker.isEmpty() && !ledgers_.contains(asker)) rows.append({asker, named(asker), 0});
  // The stable sort keeps users with equal days in the order they were appended, so the service's
  // other users come before ledger users.
  std::stable_sort(rows.begin(), rows.end(),
                   [](const Row& a, const Row& b) { return a.days > b.days; });
  // A row's rank: one more than the rows with more days (equal days, equal rank).
  const auto rankOf = [&rows](const Row& row) {
    return 1 + std::count_if(rows.cbegin(), rows.cend(),
                             [&row](const Row& o) { return o.days > row.days; });
  };
  QJsonArray top;
  qint64 own = 0;
  // The loop runs through all rows, even past the listed ones, because the asker's own rank is
  // reported also when its row is too far down for "rank_top". Without a "uid" the rank stays 0.
  for (qsizetype i = 0; i < rows.size(); ++i) {
    const qint64 rank = rankOf(rows[i]);
    if (rows[i].uid == asker && !asker.isEmpty()) own = rank;
    if (i >= kRankListed) continue;
    top.append(QJsonObject{{"rank", rank},
                           {"signin_accum", rows[i].days},
                           {"nick_name", rows[i].name},
                           {"avatar", ""}});
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", own}, {"rank_top", top}});
}

qint64 PointsServicesFake::total(const QString& uid) const { return ledgers_.value(uid).total; }

void PointsServicesFake::award(const QString& uid, qint64 credit, const QString& reason) {
  add(ledgers_[uid], 0, 0, credit, reason, nowText());
}

qint64 PointsServicesFake::creditFor(qint64 actionId) {
  switch (actionId) {
    case 1:
    case 2:
      return 1;
    case 17:
      return 10;
    case 19:
      return 20;
    default:
      return 5;
  }
}

// Entry and total change together here, so a total stays the sum of its entries' credits; spending
// passes a negative credit. Ids grow across all ledgers, which detail() relies on for paging.
void PointsServicesFake::add(Ledger& ledger, qint64 kind, qint64 actionId, qint64 credit,
                             const QString& reason, const QString& time) {
  ledger.entries.append(QJsonObject{{"detail_id", nextDetailId_++},
                                    {"action_id", actionId},
                                    {"obtain_time", time},
                                    {"msg", reason},
                                    {"credit", credit},
                                    {"kind", kind}});
  ledger.total += credit;
}

QList<QJsonObject> PointsServicesFake::history(const QString& uid, qint64 kind) const {
  QList<QJsonObject> out;
  const QList<QJsonObject> entries = ledgers_.value(uid).entries;
  for (auto it = entries.crbegin(); it != entries.crend(); ++it) {
    if (it->value("kind").toInteger() == kind) out.append(*it);
  }
  return out;
}

// The cursor is the last id of the page before. For the seeded gains the first page holds ids 16
// down to 5, without 12 and 6, which are exchanges; "detail_id" 5 then gives 4, 3, 2 and 1. A
// missing or unreadable cursor reads as 0 and starts at the newest.
FakeAnswer PointsServicesFake::detail(const RecordedRequest& r) {
  const qint64 kind = r.query("kind").toLongLong();
  const qint64 before = r.query("detail_id").toLongLong();
  QJsonArray page;
  for (const QJsonObject& entry : history(r.query("uid"), kind)) {
    if (before != 0 && entry.value("detail_id").toInteger() >= before) continue;
    if (page.size() == kPageSize) break;
    page.append(entry);
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", page}});
}

// Each listed action is credited, repeated ids included. Actions 1 and 17 on a total of 10 earn 1
// and 10, and "credit" answers 21. An action without an id reads as 0 and earns the default 5.
FakeAnswer PointsServicesFake::report(const RecordedRequest& r) {
  Ledger& l = ledger(r);
  QJsonArray credited;
  for (const QJsonValue& v : r.json().value("action").toArray()) {
    const qint64 id = v.toObject().value("action_id").toInteger();
    const qint64 credit = creditFor(id);
    add(l, 0, id, credit, QStringLiteral("行为奖励 %1").arg(id), nowText());
    credited.append(QJsonObject{{"action_id", id}, {"credit_incr", credit}});
  }
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", l.total}, {"data", credited}});
}

FakeAnswer PointsServicesFake::signIn(Ledger& l) {
  if (l.signedToday) {
    return FakeAnswer::json(QJsonObject{{"code", 20001}, {"msg", "already signed in today"}});
  }
  l.signedToday = true;
  // The day is kept beside the flag so that restore() can tell a sign-in of today from an older
  // one.
  l.signedOn = today();
  ++l.accumDays;
  ++l.contDays;
  add(l, 0, 0, kSignInCredit, QStringLiteral("签到"), nowText());
  return FakeAnswer::json(QJsonObject{
      {"code", 0}, {"credit", l.total}, {"accum_days", l.accumDays}, {"cont_days", l.contDays}});
}

QJsonObject PointsServicesFake::state() const {
  QJsonObject ledgers;
  for (auto it = ledgers_.cbegin(); it != ledgers_.cend(); ++it) {
    const Ledger& l = *it;
    QJsonArray entries;
    for (const QJsonObject& e : l.entries) entries.append(e);
    ledgers.insert(it.key(), QJsonObject{{"total", l.total},
                                         {"entries", entries},
                                         {"signedToday", l.signedToday},
                                         {"signedOn", l.signedOn.toString(Qt::ISODate)},
                                         {"accumDays", l.accumDays},
                                         {"contDays", l.contDays}});
  }
  return QJsonObject{{"ledgers", ledgers}, {"nextDetailId", nextDetailId_}};
}

void PointsServicesFake::restore(const QJsonObject& state) {
  // The seeded ledger goes too, so a user missing from `state` starts again from nothing.
  ledgers_.clear();
  const QJsonObject ledgers = state.value("ledgers").toObject();
  for (auto it = ledgers.begin(); it != ledgers.end(); ++it) {
    const QJsonObject o = it->toObject();
    Ledger& l = ledgers_[it.key()];
    l.total = o.value("total").toInteger();
    for (const QJsonValue& e : o.value("entries").toArray()) l.entries.append(e.toObject());
    l.signedOn = QDate::fromString(o.value("signedOn").toString(), Qt::ISODate);
    // A sign-in of an earlier day leaves today's open.
    l.signedToday = o.value("signedToday").toBool() && l.signedOn == today();
    l.accumDays = o.value("accumDays").toInteger();
    l.contDays = o.value("contDays").toInteger();
  }
  // The counter never goes back, so a state without it, or with a lower one, cannot make new ids
  // repeat those already given. A fresh fake stands at 17 after seeding: a stored 40 raises it, a
  // stored 5 does not.
  nextDetailId_ = qMax(nextDetailId_, state.value("nextDetailId").toInteger());
}

}  // namespace hc::fakes
