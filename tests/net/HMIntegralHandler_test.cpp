// The points handler against the web-services fake: what reports carry, how replies
// change the points model, the toasts of rewarded actions, the history of both kinds,
// sign-in and ranking completions, the lottery state, and forgetting the user at logout.

#include "HMIntegralHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <algorithm>

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "PointsPaths.h"
#include "PointsServicesFake.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using namespace pointspaths;
using hc::fakes::PointsServicesFake;
using hc::fakes::WebServicesFake;

namespace {

struct Toast {
  QString text;
  qint64 delta;
  bool operator==(const Toast&) const = default;
};

// Counts history notices (on the main thread) and keeps the last draw record.
struct Listener : HMIntegralHandlerDelegate, HMIntegralHandlerLuckDelegate {
  int finished = 0;
  std::optional<CLLuckDraw> draw;
  void integralDetailsDataUpdateFinished() override {
    EXPECT_TRUE(platform::core::isMainThread());
    ++finished;
  }
  void responesLuckDraw(const CLLuckDraw& d) override {
    EXPECT_TRUE(platform::core::isMainThread());
    draw = d;
  }
};

class PointsHandler : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    user().setSh_UserID("u-7");
    user().setSh_AccessToken("tok");
    user().setShUserState(HMUserData::kStateLoggedIn);
    handler().setToastPresenter([this](const QString& text, qint64 delta) {
      EXPECT_TRUE(platform::core::isMainThread());
      toasts.append({text, delta});
    });
    handler().setDelegate(std::static_pointer_cast<HMIntegralHandlerDelegate>(listener));
    handler().setLuckDelegate(std::static_pointer_cast<HMIntegralHandlerLuckDelegate>(listener));
  }
  static HMUserData& user() { return HMUserData::sharedInstance(); }
  static HMIntegralHandler& handler() { return HMIntegralHandler::sharedInstance(); }
  static HMIntegralModel& model() { return handler().integralModel(); }
  static HMLuckDraw& luck() { return HMLuckDraw::sharedInstance(); }
  static platform::kits::Analytics& analytics() { return platform::kits::Analytics::shared(); }
  static QStringList details(qint64 kind) {
    QStringList out;
    for (const auto& d : model().integralDetails(kind)) out << QString::number(d.detailID);
    return out;
  }
  // Sends a report of `ids` and waits until its answer was applied.
  QJsonArray report(const QList<qint64>& ids) {
    const int before = fake.count(kReport);
    handler().reportUserBehaviorWithID(ids);
    EXPECT_TRUE(fake.waitForCount(kReport, before + 1));
    EXPECT_TRUE(nettest::settle());
    return fake.last(kReport)->json().value("action").toArray();
  }

  WebServicesFake fake;
  QList<Toast> toasts;
  std::shared_ptr<Listener> listener = std::make_shared<Listener>();
};

}  // namespace

TEST_F(PointsHandler, ReportsHoldOneRecordPerIdWithTheUpgradeAndPrizeFields) {
  fake.on(kReport, FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 1}}));
  const QString shortVersion = HMIRSharedFunction::getCurrentVersion();
  const QJsonObject upgraded{
      {"action_id", 17}, {"to_ver", shortVersion}, {"to_vc", 28}, {"plat", 2}};
  QJsonObject upgradedFrom = upgraded;
  upgradedFrom.insert("from_ver", "27");
  const QJsonObject prize{
      {"action_id", 19}, {"vc", HMIRSharedFunction::getCurrentLanguage()}, {"award_id", "A-7"}};
  struct Case {
    const char* what;
    QString lastVersion;  // null: none stored
    QString awardId;      // null: none stored
    QList<qint64> ids;
    QJsonArray sent;
  };
  const std::vector<Case> cases = {
      {"upgrade with a last version", "27", {}, {17}, {upgradedFrom}},
      {"upgrade without one", {}, {}, {17}, {upgraded}},
      {"prize without an award id", {}, {}, {19}, {}},
      {"prize with an emptied award id", {}, "", {19}, {}},
      {"prize with an award id", {}, "A-7", {19}, {prize}},
      {"several, the prize left out",
       {},
       {},
       {1, 19, 9},
       {QJsonObject{{"action_id", 1}}, QJsonObject{{"action_id", 9}}}},
  };
  auto& prefs = platform::core::Preferences::standard();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.lastVersion.isNull()) {
      prefs.removeObjectForKey("USERDEFAULT_APP_STR_LAST_VERSION");
    } else {
      prefs.setString("USERDEFAULT_APP_STR_LAST_VERSION", c.lastVersion);
    }
    luck().setAward_id(c.awardId);
    EXPECT_EQ(report(c.ids), c.sent);
  }

  // A worker thread may report too (the presence timer did).
  platform::core::dispatchGlobal(platform::core::QueuePriority::Background, [] {
    HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({2});
  });
  ASSERT_TRUE(fake.waitForCount(kReport, int(cases.size()) + 1));
  EXPECT_EQ(fake.last(kReport)->json().value("action").toArray(),
            (QJsonArray{QJsonObject{{"action_id", 2}}}));
  EXPECT_TRUE(
      WebServicesFake::signatureValid(*fake.last(kReport), HMHttpService::key("pointsSuffix")));
}

TEST_F(PointsHandler, ReportRepliesSetTheTotalAndToastTheRewardedActions) {
  const QString claimed = QString::fromUtf8(HMIntegralHandler::kLotteryAlreadyClaimed);
  auto item = [](qint64 id, qint64 incr) {
    return QJsonObject{{"action_id", id}, {"credit_incr", incr}};
  };
  auto accepted = [](QJsonArray data, qint64 credit = 200) {
    return FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", credit}, {"data", data}});
  };
  struct Case {
    const char* what;
    FakeAnswer answer;
    qint64 total;
    QList<Toast> toasts;
    bool awarded;
    QString event;  // the lottery event logged, if any
  };
  const std::vector<Case> cases = {
      {"staying in the app earns quietly", accepted({item(2, 5)}), 200, {}, false, {}},
      {"voice earns a toast", accepted({item(9, 5)}), 200, {{"使用语音遥控", 5}}, false, {}},
      {"nothing earned, nothing shown", accepted({item(9, 0)}), 200, {}, false, {}},
      {"an id the table lacks shows no text",
       accepted({item(4, 3)}),
       200,
       {{QString(), 3}},
       false,
       {}},
      {"two rewards, two toasts",
       accepted({item(9, 5), item(13, 2)}),
       200,
       {{"使用语音遥控", 5}, {"分享成功", 2}},
       false,
       {}},
      {"prize already claimed",
       accepted({item(19, 0)}),
       200,
       {{claimed, 0}},
       true,
       "id_lottory_exchange_gift_failed"},
      {"prize credited",
       accepted({item(19, 5)}),
       200,
       {{"领取抽奖奖品", 5}},
       true,
       "id_lottory_exchange_gift_success"},
      {"no credit keeps the total", FakeAnswer::json(QJsonObject{{"code", 0}}), 77, {}, false, {}},
      {"status 500 is a failure",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 9}, {"data", QJsonArray{item(9, 5)}}},
                        500),
       77,
       {},
       false,
       {}},
      {"not JSON is a failure", FakeAnswer::text("oops"), 77, {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    model().setCurrentIntegral(77);
    luck().setIsAwared(false);
    toasts.clear();
    analytics().clear();
    fake.on(kReport, c.answer);
    report({9});
    EXPECT_EQ(model().currentIntegral(), c.total);
    EXPECT_EQ(toasts, c.toasts);
    EXPECT_EQ(luck().isAwared(), c.awarded);
    if (c.event.isEmpty()) continue;
    const auto events = analytics().events();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].id, c.event);
    if (c.awarded && c.toasts.first().delta == 0) {
      EXPECT_EQ(events[0].attributes.value("actionDesc").toString(), claimed);
    } else {
      EXPECT_EQ(events[0].attributes.value("integral").toString(), "5");
    }
  }
}

TEST_F(PointsHandler, TheTotalIsKeptOnFailureAndATakeOverIsAnnouncedOnlyWhileLoggedIn) {
  QList<qint64> announced;
  QObject listening;
  QObject::connect(&model(), &HMIntegralModel::currentIntegralChanged, &listening, [&](qint64 v) {
    EXPECT_TRUE(platform::core::isMainThread());
    announced << v;
  });
  int notices = 0;
  auto observation = platform::core::NotificationCenter::defaultCenter().observe(
      HMIntegralHandler::kLoginOnOtherDevices, [&](const auto&) {
        EXPECT_TRUE(platform::core::isMainThread());
        ++notices;
      });
  struct Case {
    const char* what;
    FakeAnswer answer;
    int state;
    qint64 total;
    int notices;
  };
  const std::vector<Case> cases = {
      {"accepted", FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 120}}), 2, 120, 0},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 7}}), 2, 120, 0},
      {"not JSON", FakeAnswer::text("<html/>"), 2, 120, 0},
      {"lost", FakeAnswer::dropped(), 2, 120, 0},
      {"taken over while logged in",
       FakeAnswer::json(QJsonObject{{"code", 403001}, {"credit", 0}}, 500), 2, 120, 1},
      {"taken over while logging in", FakeAnswer::json(QJsonObject{{"code", 403001}}), 1, 120, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    user().setShUserState(c.state);
    fake.on(kNumber, c.answer);
    handler().requestUserIntegral();
    ASSERT_TRUE(fake.waitForCount(kNumber, 1));
    ASSERT_TRUE(nettest::settle());
    fake.clearRequests();
    EXPECT_EQ(model().currentIntegral(), c.total);
    EXPECT_EQ(notices, c.notices);
  }
  // Only the accepted answer wrote (and announced) a total.
  EXPECT_EQ(announced, QList<qint64>{120});
  // Logged out: no notice either.
  user().setShUserState(HMUserData::kStateLoggedOut);
  handler().requestUserIntegral();
  ASSERT_TRUE(fake.waitForCount(kNumber, 1));
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(notices, 1);
}

TEST_F(PointsHandler, HistoryPagesOfEachKindFillTheirOwnList) {
  PointsServicesFake points(fake, "u-7");
  const QList<QJsonObject> gained = points.history(0);
  const QList<QJsonObject> spent = points.history(2);
  ASSERT_GT(gained.size(), PointsServicesFake::kPageSize);
  ASSERT_FALSE(spent.isEmpty());
  auto ids = [](const QList<QJsonObject>& entries, int n) {
    QStringList out;
    for (int i = 0; i < n && i < entries.size(); ++i) {
      out << QString::number(entries[i].value("detail_id").toInteger());
    }
    return out;
  };
  auto waitFinished = [&](int n) {
    ASSERT_TRUE(hc::test::waitUntil([&] { return listener->finished >= n; }));
  };

  handler().requestUserIntegralDetailInfoWithType(0);
  waitFinished(1);
  EXPECT_EQ(details(0), ids(gained, PointsServicesFake::kPageSize));
  // Every field of an entry is read.
  const HMIntegralDetailModel& first = model().integralDetails(0).first();
  EXPECT_EQ(first.actionID, gained[0].value("action_id").toInteger());
  EXPECT_EQ(first.createTime, gained[0].value("obtain_time").toString());
  EXPECT_EQ(first.createReason, gained[0].value("msg").toString());
  EXPECT_EQ(first.deltaIntagral, 5);
  EXPECT_EQ(first.detailType, 0);

  // The exchange record between two pages of the points page.
  handler().requestUserIntegralDetailInfoWithType(2);
  waitFinished(2);
  EXPECT_EQ(details(2), ids(spent, spent.size()));
  EXPECT_LT(model().integralDetails(2).first().deltaIntagral, 0);
  handler().requestUserIntegralDetailInfoBeforeDetailID_WithType(
      model().integralDetails(0).last().detailID, 0);
  waitFinished(3);
  EXPECT_EQ(details(0), ids(gained, gained.size()));
  EXPECT_EQ(details(2), ids(spent, spent.size()));

  // A failed page keeps the list; its requester still hears of it.
  fake.on(kDetail, FakeAnswer::json(QJsonObject{{"code", 5}}));
  handler().requestUserIntegralDetailInfoBeforeDetailID_WithType(1, 0);
  waitFinished(4);
  EXPECT_EQ(details(0), ids(gained, gained.size()));

  // From the newest again: the list stays until the answer replaces it.
  fake.on(kDetail, FakeAnswer::json(QJsonObject{
                       {"code", 0},
                       {"data", QJsonArray{QJsonObject{{"detail_id", 500}},
                                           QJsonObject{{"msg", "partial"}}, "not an entry"}}}));
  handler().requestUserIntegralDetailInfoWithType(0);
  EXPECT_EQ(details(0), ids(gained, gained.size()));
  waitFinished(5);
  ASSERT_EQ(details(0), (QStringList{"500", "0"}));
  EXPECT_EQ(model().integralDetails(0)[1].createReason, "partial");
  EXPECT_TRUE(model().integralDetails(0)[1].createTime.isNull());
}

TEST_F(PointsHandler, RankingAndSignInCompleteThroughTheirOwnBlocks) {
  PointsServicesFake points(fake, "u-7");
  struct Ranked {
    bool ok;
    qint64 rank;
    std::optional<QList<HMSignupRankModel>> list;
  };
  QList<Ranked> ranked;
  auto rankBlock = [&](bool ok, qint64 rank, const std::optional<QList<HMSignupRankModel>>& list) {
    EXPECT_TRUE(platform::core::isMainThread());
    ranked.append({ok, rank, list});
  };
  auto rankOnce = [&](int n) {
    handler().requestTop10SigninRanksWithBlock(rankBlock);
    ASSERT_TRUE(fake.waitForCount(kRank, n));
    ASSERT_TRUE(nettest::settle());
  };

  rankOnce(1);
  ASSERT_EQ(ranked.size(), 1);
  EXPECT_TRUE(ranked[0].ok);
  EXPECT_EQ(ranked[0].rank, PointsServicesFake::kOwnRank);
  ASSERT_TRUE(ranked[0].list);
  ASSERT_EQ(ranked[0].list->size(), 10);
  EXPECT_EQ(ranked[0].list->at(1).rank, 2);
  EXPECT_EQ(ranked[0].list->at(1).totalDays, 283);
  EXPECT_EQ(ranked[0].list->at(1).userNickname, "小明");
  EXPECT_EQ(ranked[0].list->at(1).userAvatar, "");
  EXPECT_EQ(model().top10Ranks().size(), 10);

  // Without "rank" the user's rank reads 0; without "rank_top" the list stays and the
  // block is not called; a refusal and a stalled request end in a failure.
  fake.on(kRank, FakeAnswer::json(QJsonObject{{"code", 0}, {"rank_top", QJsonArray{}}}));
  rankOnce(2);
  ASSERT_EQ(ranked.size(), 2);
  EXPECT_EQ(ranked[1].rank, 0);
  EXPECT_TRUE(ranked[1].list && ranked[1].list->isEmpty());
  EXPECT_TRUE(model().top10Ranks().isEmpty());
  model().top10Ranks().append(HMSignupRankModel{1, 9, "", "kept"});
  fake.on(kRank, FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", 6}}));
  rankOnce(3);
  EXPECT_EQ(ranked.size(), 2);
  EXPECT_EQ(model().signUpModel().rank(), 6);
  EXPECT_EQ(model().top10Ranks().size(), 1);
  fake.on(kRank, FakeAnswer::json(QJsonObject{{"code", 1}}));
  rankOnce(4);
  ASSERT_EQ(ranked.size(), 3);
  EXPECT_FALSE(ranked[2].ok);
  EXPECT_EQ(ranked[2].rank, 0);
  EXPECT_FALSE(ranked[2].list);
  fake.on(kRank, FakeAnswer::stalled());
  handler().requestTop10SigninRanksWithBlock(rankBlock);
  ASSERT_TRUE(fake.waitForCount(kRank, 5));
  hc::test::advance(9999);
  hc::test::processEvents();
  EXPECT_EQ(ranked.size(), 3);
  hc::test::advance(1);
  ASSERT_TRUE(hc::test::waitUntil([&] { return ranked.size() == 4; }));
  EXPECT_FALSE(ranked[3].ok);
  EXPECT_EQ(model().top10Ranks().size(), 1);

  // Sign-in state, then the sign-in (the service refuses a second one).
  QList<std::pair<bool, bool>> signedChanges;
  QObject listening;
  QObject::connect(&model().signUpModel(), &HMSignUpModel::didSignedUpChanged, &listening,
                   [&](bool was, bool is) {
                     signedChanges.append({was, is});
                   });
  handler().requestSignUpDetailInfo();
  ASSERT_TRUE(fake.waitForCount(kSignInStatus, 1));
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(model().signUpModel().totalDays(), 12);
  EXPECT_EQ(model().signUpModel().contDays(), 2);
  QList<bool> signedUp;
  const qint64 before = points.total();
  for (int i = 1; i <= 2; ++i) {
    handler().requestSignUpWithBlock([&](bool ok) {
      EXPECT_TRUE(platform::core::isMainThread());
      signedUp << ok;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return signedUp.size() == i; }));
    if (i == 1) {
      EXPECT_TRUE(model().signUpModel().didSignedUp());
      EXPECT_EQ(model().signUpModel().totalDays(), 13);
      EXPECT_EQ(model().signUpModel().contDays(), 3);
      EXPECT_EQ(model().currentIntegral(), before + PointsServicesFake::kSignInCredit);
      EXPECT_EQ(analytics().count("id_signup_success"), 1);
    }
  }
  // The second is refused as done today already: the user stays signed in, and the
  // second press hears it is signed in.
  EXPECT_EQ(signedUp, (QList<bool>{true, true}));
  EXPECT_TRUE(model().signUpModel().didSignedUp());
  EXPECT_EQ(signedChanges,
            (QList<std::pair<bool, bool>>{{false, false}, {false, true}, {true, true}}));
  // Any other refusal clears it.
  fake.on(kSignIn, FakeAnswer::json(QJsonObject{{"code", 1}}));
  handler().requestSignUpWithBlock([&](bool ok) { signedUp << ok; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return signedUp.size() == 3; }));
  EXPECT_FALSE(signedUp.last());
  EXPECT_FALSE(model().signUpModel().didSignedUp());
}

// The history of a kind is one list with one generation: the newest page replaces it
// when no later newest page was asked for; an older page continues it while the entry it
// was asked after is still last. Whatever order the answers come in, no entry is lost
// between pages that show, none shows twice, and each request's completion hears of its
// own answer once.
TEST_F(PointsHandler, HistoryPagesKeepTheListWholeInEveryOrderOfAnswers) {
  // Pages of ten entries counting down: the newest from `newest`, an older one from the
  // entry below the one it was asked after.
  auto page = [](qint64 first) {
    QJsonArray items;
    for (qint64 id = first; id > first - 10; --id) items.append(QJsonObject{{"detail_id", id}});
    return QJsonObject{{"code", 0}, {"data", items}};
  };
  auto range = [](qint64 first, qint64 last) {
    QStringList out;
    for (qint64 id = first; id >= last; --id) out << QString::number(id);
    return out;
  };
  struct Ask {
    qint64 after;    // 0: the newest page; else the entry it is asked after
    qint64 newest;   // the newest entry the server holds when it answers this one
    qint64 delayMs;  // how long its answer takes
  };
  struct Case {
    const char* what;
    QList<Ask> asks;  // sent in this order, each reaching the server before the next
    QStringList shown;
  };
  const std::vector<Case> cases = {
      {"a refresh answers before a pull-up", {{0, 100, 100}, {91, 100, 200}}, range(100, 81)},
      {"a pull-up answers before a refresh", {{0, 100, 200}, {91, 100, 100}}, range(100, 91)},
      {"a pull-up sent first answers first", {{91, 100, 100}, {0, 100, 200}}, range(100, 91)},
      {"a pull-up sent first answers last", {{91, 100, 200}, {0, 100, 100}}, range(100, 81)},
      {"two refreshes cross: the later one stands", {{0, 105, 200}, {0, 106, 100}}, range(106, 97)},
      {"two refreshes in order", {{0, 105, 100}, {0, 106, 200}}, range(106, 97)},
      {"two pull-ups after the same entry", {{91, 100, 100}, {91, 100, 200}}, range(100, 81)},
      {"a refresh after news, then a pull-up after the old last entry",
       {{0, 103, 100}, {91, 103, 200}},
       range(103, 94)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.clearRequests();
    fake.on(kDetail, FakeAnswer::json(page(100)));
    int heard = 0;
    handler().requestUserIntegralDetailInfoWithType(0, [&](bool) { ++heard; });
    ASSERT_TRUE(hc::test::waitUntil([&] { return heard == 1; }));
    ASSERT_EQ(details(0), range(100, 91));

    int answered = 0;
    fake.on(kDetail, [&](const hc::fakes::RecordedRequest& r) {
      const Ask& ask = c.asks[answered++];
      const qint64 after = r.query("detail_id").toLongLong();
      EXPECT_EQ(after, ask.after);
      return FakeAnswer::json(page(after == 0 ? ask.newest : after - 1)).after(ask.delayMs);
    });
    QList<int> completions(c.asks.size(), 0);
    for (int i = 0; i < c.asks.size(); ++i) {
      handler().requestUserIntegralDetailInfoBeforeDetailID_WithType(
          c.asks[i].after, 0, [&completions, i](bool) { ++completions[i]; });
      ASSERT_TRUE(fake.waitForCount(kDetail, 2 + i));
    }
    // The answers come one by one, the shortest hold first.
    for (qint64 now = 0; now < 200;) {
      hc::test::advance(100);
      now += 100;
      for (int i = 0; i < c.asks.size(); ++i) {
        if (c.asks[i].delayMs != now) continue;
        ASSERT_TRUE(hc::test::waitUntil([&] { return completions[i] > 0; }));
      }
    }
    ASSERT_TRUE(nettest::settle());
    EXPECT_EQ(details(0), c.shown);
    EXPECT_EQ(completions, QList<int>(c.asks.size(), 1));
  }
}

// Whatever was asked for one user is not the next one's: every answer of the user's
// points that comes after the session ended changes nothing for the next user, and the
// completions still hear of their request (as failures), so no key stays held.
TEST_F(PointsHandler, AnswersAskedBeforeTheSessionEndedChangeNothingForTheNextUser) {
  PointsServicesFake points(fake, "u-7");
  int notices = 0;
  auto observation = platform::core::NotificationCenter::defaultCenter().observe(
      HMIntegralHandler::kLoginOnOtherDevices, [&](const auto&) { ++notices; });
  QList<bool> signIns;
  QList<bool> ranks;
  QList<bool> pages;
  struct Case {
    const char* what;
    QString path;
    FakeAnswer answer;
    std::function<void()> ask;
  };
  const std::vector<Case> cases = {
      {"points total", kNumber, FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 900}}),
       [] { handler().requestUserIntegral(); }},
      {"a report's new total", kReport,
       FakeAnswer::json(
           QJsonObject{{"code", 0},
                       {"credit", 900},
                       {"data", QJsonArray{QJsonObject{{"action_id", 9}, {"credit_incr", 5}}}}}),
       [] { handler().reportUserBehaviorWithID({9}); }},
      {"sign-in state", kSignInStatus,
       FakeAnswer::json(
           QJsonObject{{"code", 0}, {"sign_today", true}, {"accum_days", 40}, {"cont_days", 9}}),
       [] { handler().requestSignUpDetailInfo(); }},
      {"sign-in", kSignIn,
       FakeAnswer::json(
           QJsonObject{{"code", 0}, {"credit", 900}, {"accum_days", 40}, {"cont_days", 9}}),
       [&] { handler().requestSignUpWithBlock([&](bool ok) { signIns << ok; }); }},
      {"ranking", kRank,
       FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", 3}, {"rank_top", QJsonArray{}}}),
       [&] {
         handler().requestTop10SigninRanksWithBlock(
             [&](bool ok, qint64, const auto&) { ranks << ok; });
       }},
      {"history", kDetail,
       FakeAnswer::json(
           QJsonObject{{"code", 0}, {"data", QJsonArray{QJsonObject{{"detail_id", 5}}}}}),
       [&] { handler().requestUserIntegralDetailInfoWithType(0, [&](bool ok) { pages << ok; }); }},
      {"taken over elsewhere", kNumber, FakeAnswer::json(QJsonObject{{"code", 403001}}),
       [] { handler().requestUserIntegral(); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.clearRequests();
    toasts.clear();
    // User A asks; the answer is held until after B logged in.
    user().setSh_UserID("u-7");
    user().setSh_AccessToken("tok");
    user().setShUserState(HMUserData::kStateLoggedIn);
    fake.on(c.path, c.answer.after(100));
    c.ask();
    ASSERT_TRUE(fake.waitForCount(c.path, 1));
    user().endSession();
    user().setSh_UserID("u-8");
    user().setSh_AccessToken("tok-8");
    user().setShUserState(HMUserData::kStateLoggedIn);
    model().setCurrentIntegral(10);
    hc::test::advance(100);
    ASSERT_TRUE(nettest::settle());
    EXPECT_EQ(model().currentIntegral(), 10);
    EXPECT_FALSE(model().signUpModel().didSignedUp());
    EXPECT_EQ(model().signUpModel().totalDays(), 0);
    EXPECT_EQ(model().signUpModel().rank(), 0);
    EXPECT_TRUE(model().integralDetails(0).isEmpty());
    EXPECT_TRUE(toasts.isEmpty());
    EXPECT_EQ(notices, 0);
  }
  // Each completion heard of its request, as a failure.
  EXPECT_EQ(signIns, QList<bool>{false});
  EXPECT_EQ(ranks, QList<bool>{false});
  EXPECT_EQ(pages, QList<bool>{false});
}

// The total request, behaviour reports and sign-ins all bring a total. Two of them out
// at once, each answering after its own delay: the total shown is the one of the request
// sent last, whatever order the answers come in; an earlier request's total shows only
// when the later one brought none (failed, or a report that names no total), and an older
// total never shows after a newer one.
TEST_F(PointsHandler, OnlyTheTotalOfTheLatestRequestSentShowsWhicheverKindItIs) {
  struct Ask {
    QString path;
    FakeAnswer answer;
  };
  auto total = [](qint64 credit) {
    return Ask{kNumber, FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", credit}})};
  };
  auto report = [](qint64 credit) {
    return Ask{kReport, FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", credit}})};
  };
  auto signIn = [](qint64 credit) {
    return Ask{kSignIn, FakeAnswer::json(QJsonObject{
                            {"code", 0}, {"credit", credit}, {"accum_days", 3}, {"cont_days", 1}})};
  };
  const Ask refusedReport{kReport, FakeAnswer::json(QJsonObject{{"code", 7}})};
  const Ask reportWithoutTotal{kReport, FakeAnswer::json(QJsonObject{{"code", 0}})};
  const Ask lostReport{kReport, FakeAnswer::dropped()};
  struct Case {
    const char* what;
    Ask first, second;
    qint64 firstMs, secondMs;
    QList<qint64> shown;  // every total written, in order
  };
  const std::vector<Case> cases = {
      {"a report answers before the slow total", total(100), report(120), 500, 0, {120}},
      {"a sign-in answers before the slow total", total(100), signIn(120), 500, 0, {120}},
      {"the total answers before the slow report", total(100), report(120), 0, 500, {120}},
      {"a slow report, then the total", report(120), total(100), 500, 0, {100}},
      {"a slow sign-in, then the total", signIn(120), total(100), 500, 0, {100}},
      {"a report refused while the total is out", total(100), refusedReport, 500, 0, {100}},
      {"a report refused after the total came", total(100), refusedReport, 0, 500, {100}},
      {"a report without a total", total(100), reportWithoutTotal, 0, 500, {100}},
      {"a lost report", total(100), lostReport, 0, 500, {100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.clearRequests();
    model().setCurrentIntegral(77);
    QList<qint64> shown;
    QObject listening;
    QObject::connect(&model(), &HMIntegralModel::currentIntegralChanged, &listening,
                     [&](qint64 v) { shown << v; });
    fake.on(c.first.path, c.first.answer.after(c.firstMs));
    fake.on(c.second.path, c.second.answer.after(c.secondMs));
    for (const Ask* ask : {&c.first, &c.second}) {
      if (ask->path == kNumber) handler().requestUserIntegral();
      if (ask->path == kReport) handler().reportUserBehaviorWithID({1});
      if (ask->path == kSignIn) handler().requestSignUpWithBlock({});
    }
    ASSERT_TRUE(fake.waitForCount(c.first.path, 1) && fake.waitForCount(c.second.path, 1));
    // The quick answer is handled first, then the slow one comes.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() <= 1; }));
    hc::test::processEvents();
    hc::test::advance(500);
    ASSERT_TRUE(nettest::settle());
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(model().currentIntegral(), c.shown.last());
  }
}

// The sign-in state (signed today, the days) shows the answer of the latest request sent
// that brings it, a sign-in or the state's own request: a slow older answer never
// overwrites a newer one. The press that asked hears its own answer either way.
TEST_F(PointsHandler, OnlyTheSignInStateOfTheLatestRequestSentStays) {
  const FakeAnswer notSigned = FakeAnswer::json(
      QJsonObject{{"code", 0}, {"sign_today", false}, {"accum_days", 2}, {"cont_days", 0}});
  const FakeAnswer signedIn = FakeAnswer::json(
      QJsonObject{{"code", 0}, {"credit", 120}, {"accum_days", 3}, {"cont_days", 1}});
  const struct {
    const char* what;
    bool stateFirst;       // the state's request is sent before the sign-in
    qint64 stateMs, signInMs;
    bool signedToday;
    qint64 totalDays;
  } cases[] = {
      {"a slow state asked before the sign-in", true, 500, 0, true, 3},
      {"the state answers first, then the sign-in", true, 0, 500, true, 3},
      {"a slow sign-in, then the state asked after it", false, 0, 500, false, 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.clearRequests();
    fake.on(kSignInStatus, notSigned.after(c.stateMs));
    fake.on(kSignIn, signedIn.after(c.signInMs));
    QList<bool> heard;
    auto signIn = [&] { handler().requestSignUpWithBlock([&](bool ok) { heard << ok; }); };
    if (c.stateFirst) handler().requestSignUpDetailInfo();
    signIn();
    if (!c.stateFirst) handler().requestSignUpDetailInfo();
    ASSERT_TRUE(fake.waitForCount(kSignInStatus, 1) && fake.waitForCount(kSignIn, 1));
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() <= 1; }));
    hc::test::processEvents();
    hc::test::advance(500);
    ASSERT_TRUE(nettest::settle());
    EXPECT_EQ(heard, QList<bool>{true});
    EXPECT_EQ(model().signUpModel().didSignedUp(), c.signedToday);
    EXPECT_EQ(model().signUpModel().totalDays(), c.totalDays);
  }
}

// Two sign-ins out at once (the mine tab's and the profile's): each hears its own answer,
// and the one the service refuses as done today leaves the user signed in.
TEST_F(PointsHandler, OverlappingSignInsEachHearTheirOwnAnswer) {
  PointsServicesFake points(fake, "u-7");
  fake.holdAnswers(100);
  QList<bool> first, second;
  handler().requestSignUpWithBlock([&](bool ok) { first << ok; });
  handler().requestSignUpWithBlock([&](bool ok) { second << ok; });
  ASSERT_TRUE(fake.waitForCount(kSignIn, 2));
  hc::test::advance(100);
  ASSERT_TRUE(hc::test::waitUntil([&] { return first.size() + second.size() == 2; }));
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(first.size(), 1);
  EXPECT_EQ(second.size(), 1);
  // One was the day's sign-in, the other refused as done already: both hear the day is
  // signed, and only the first counts as a sign-in.
  EXPECT_EQ(first + second, (QList<bool>{true, true}));
  EXPECT_TRUE(model().signUpModel().didSignedUp());
  EXPECT_EQ(analytics().count("id_signup_success"), 1);
}

TEST_F(PointsHandler, LoggingOutForgetsTheUsersPoints) {
  PointsServicesFake points(fake, "u-7");
  handler().requestUserIntegral();
  handler().requestSignUpWithBlock({});
  handler().requestUserIntegralDetailInfoWithType(0);
  handler().requestUserIntegralDetailInfoWithType(2);
  handler().requestTop10SigninRanksWithBlock({});
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return listener->finished == 2 && model().signUpModel().didSignedUp() &&
           !model().top10Ranks().isEmpty();
  }));
  ASSERT_TRUE(nettest::settle());
  EXPECT_GT(model().currentIntegral(), 0);

  // A failed automatic login keeps them; logging out does not.
  user().setShUserState(HMUserData::kStateAutoLoginFailed);
  EXPECT_TRUE(model().signUpModel().didSignedUp());
  user().setShUserState(HMUserData::kStateLoggedOut);
  EXPECT_FALSE(
      platform::core::Preferences::standard().hasStoredValue(HMIntegralModel::kIntegralKey));
  EXPECT_EQ(model().currentIntegral(), 0);
  EXPECT_FALSE(model().signUpModel().didSignedUp());
  EXPECT_EQ(model().signUpModel().totalDays(), 0);
  EXPECT_EQ(model().signUpModel().contDays(), 0);
  EXPECT_EQ(model().signUpModel().rank(), 0);
  EXPECT_TRUE(model().integralDetails(0).isEmpty());
  EXPECT_TRUE(model().integralDetails(2).isEmpty());
  EXPECT_TRUE(model().top10Ranks().isEmpty());
}

TEST_F(PointsHandler, ADrawIsKeptOnThisDeviceAndItsPrizeClaimedOnce) {
  EXPECT_FALSE(luck().isDrawed());
  EXPECT_FALSE(luck().isAwared());
  EXPECT_TRUE(luck().award_id().isNull());
  fake.on(kLuckDraw, FakeAnswer::json(QJsonObject{
                         {"code", 0}, {"wining", 1}, {"award_id", 907}, {"award_name", "电池"}}));
  handler().requestLuckDraw();
  ASSERT_TRUE(hc::test::waitUntil([&] { return listener->draw.has_value(); }));
  EXPECT_EQ(listener->draw->wining, 1);
  EXPECT_EQ(listener->draw->award_id, "907");
  EXPECT_EQ(listener->draw->award_name, "电池");
  EXPECT_TRUE(luck().isDrawed());
  EXPECT_EQ(analytics().count("id_lottory_luck_draw"), 1);
  // Kept in the preferences store, for the next run.
  auto& prefs = platform::core::Preferences::standard();
  EXPECT_EQ(prefs.stringForKey(HMLuckDraw::kAwardIdKey), "907");
  EXPECT_TRUE(prefs.boolForKey(HMLuckDraw::kIsDrawedKey));

  fake.on(kReport, FakeAnswer::json(QJsonObject{
                       {"code", 0},
                       {"credit", 20},
                       {"data", QJsonArray{QJsonObject{{"action_id", 19}, {"credit_incr", 20}}}}}));
  EXPECT_EQ(report({19}).first().toObject().value("award_id").toString(), "907");
  EXPECT_TRUE(luck().isAwared());

  luck().resetValues();
  EXPECT_EQ(luck().award_id(), "");
  EXPECT_FALSE(luck().isDrawed());
  EXPECT_FALSE(luck().isAwared());
  EXPECT_EQ(report({19}), QJsonArray());

  // A refused draw changes nothing.
  listener->draw.reset();
  fake.on(kLuckDraw, FakeAnswer::json(QJsonObject{{"code", 3}, {"award_id", "x"}}));
  handler().requestLuckDraw();
  ASSERT_TRUE(fake.waitForCount(kLuckDraw, 2));
  ASSERT_TRUE(nettest::settle());
  EXPECT_FALSE(listener->draw);
  EXPECT_FALSE(luck().isDrawed());
}

// A drawn prize is the user's who was logged in when the draw came (the next user's to
// log in when nobody was): a claim that failed stays theirs, another user on this device
// claims nothing of it, and the owner claims it on their next login.
TEST_F(PointsHandler, ADrawnPrizeIsClaimedOnlyForTheUserItWasDrawnFor) {
  struct Case {
    const char* what;
    QString drawnBy;  // empty: drawn logged out
    QString claimant, other;
  };
  const Case cases[] = {
      {"drawn by A", "u-7", "u-7", "u-8"},
      {"drawn logged out, then B logs in", "", "u-8", "u-9"},
  };
  auto logInAs = [](const QString& uid) {
    user().setSh_UserID(uid);
    user().setSh_AccessToken("tok-" + uid);
    user().setShUserState(HMUserData::kStateLoggedIn);
  };
  auto claimed = [](const QJsonArray& actions) {
    for (const QJsonValue& a : actions) {
      if (a.toObject().value("action_id").toInteger() == 19) {
        return a.toObject().value("award_id").toString();
      }
    }
    return QString();
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    luck().resetValues();
    user().endSession();
    if (!c.drawnBy.isEmpty()) logInAs(c.drawnBy);
    listener->draw.reset();
    fake.on(kLuckDraw, FakeAnswer::json(QJsonObject{{"code", 0}, {"wining", 1}, {"award_id", "P-77"}}));
    handler().requestLuckDraw();
    ASSERT_TRUE(hc::test::waitUntil([&] { return listener->draw.has_value(); }));

    // The claimant's claim fails.
    if (c.drawnBy.isEmpty()) logInAs(c.claimant);
    EXPECT_TRUE(luck().hasPrizeToClaim());
    fake.on(kReport, FakeAnswer::json(QJsonObject{{"code", 0}}, 503));
    EXPECT_EQ(claimed(report({19})), "P-77");
    EXPECT_FALSE(luck().isAwared());

    // Another user on this device: nothing to claim, and a claim names no prize.
    user().endSession();
    logInAs(c.other);
    EXPECT_FALSE(luck().hasPrizeToClaim());
    fake.on(kReport, FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 5}}));
    EXPECT_EQ(claimed(report({1, 19})), QString());

    // The claimant again: claimed for them.
    user().endSession();
    logInAs(c.claimant);
    EXPECT_TRUE(luck().hasPrizeToClaim());
    fake.on(kReport, FakeAnswer::json(QJsonObject{
                         {"code", 0},
                         {"credit", 20},
                         {"data", QJsonArray{QJsonObject{{"action_id", 19}, {"credit_incr", 20}}}}}));
    EXPECT_EQ(claimed(report({19})), "P-77");
    EXPECT_EQ(fake.last(kReport)->query("uid"), c.claimant);
    EXPECT_TRUE(luck().isAwared());
    EXPECT_FALSE(luck().hasPrizeToClaim());
  }
}

TEST_F(PointsHandler, EveryRewardedActionHasItsTextAndCategory) {
  const QSet<QString> categories{"INTEGRAL_TYPE_USE_APP", "INTEGRAL_TYPE_ACCOUNT",
                                 "INTEGRAL_TYPE_SHARE",   "INTEGRAL_TYPE_FEEDBACK",
                                 "INTEGRAL_TYPE_GUIDE",   "INTEGRAL_TYPE_ACTIVITY",
                                 "INTEGRAL_TYPE_SERVICE"};
  for (qint64 id : {1, 2, 5, 6, 7, 8, 9, 13, 14, 15, 17, 18, 19, 22, 23, 24, 25, 26, 27, 30, 31}) {
    SCOPED_TRACE(id);
    const auto entry = HMIntegralHandler::getActionDetailByID(id);
    ASSERT_TRUE(entry);
    EXPECT_FALSE(entry->value("action_desc").toString().isEmpty());
    EXPECT_TRUE(categories.contains(entry->value("action_type").toString()));
  }
  EXPECT_FALSE(HMIntegralHandler::getActionDetailByID(3));
  EXPECT_FALSE(HMIntegralHandler::getActionDetailByID(-1));
}
