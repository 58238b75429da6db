/*
 * Drives the points service against a fake web server and checks both ends of an exchange: the
 * request as the fake recorded it, and the delegate call that the answer led to. A probe delegate
 * turns its callbacks into uniform Call records, so tests can compare name, flag and numbers
 * whatever arguments a callback had. The fixture points the servers at the fake and stores a known
 * user before a test sends anything. A test then scripts an answer for a path, sends, waits, and
 * only after that reads the records. Some callbacks arrive off the main thread, so the probe
 * appends and copies its list under a mutex.
 */
#include "HMHttpServiceIntegral.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "PointsPaths.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using namespace pointspaths;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

// One delegate call: its name, the flag, the numbers and the object it carried.
struct Call {
  QString name;
  // Stays -1 for a callback that has no flag, such as the other-device one, so it can't be
  // mistaken for a real result of 0, 1 or 2.
  int flag = -1;
  QList<qint64> numbers;
  // JSON null when the callback carried no object or array, which is what the failure test looks
  // for.
  QJsonValue value;
  bool onMain = false;
};

struct IntegralProbe : HMHttpServiceIntegralDelegate {
  std::mutex mutex;
  std::vector<Call> calls;
  // Must run inside the callback itself, because the thread check describes whichever thread is
  // executing at that moment.
  void add(Call c) {
    c.onMain = platform::core::isMainThread();
    std::lock_guard lock(mutex);
    calls.push_back(std::move(c));
  }
  // Returns a copy made under the lock, so a test can walk through it while a late callback is
  // still appending to the original.
  std::vector<Call> all() {
    std::lock_guard lock(mutex);
    return calls;
  }
  // An absent optional becomes JSON null while an empty array stays an array, so "no data" and
  // "empty data" compare as different.
  static QJsonValue of(const std::optional<QJsonArray>& a) {
    return a ? QJsonValue(*a) : QJsonValue();
  }
  static QJsonValue of(const std::optional<QJsonObject>& o) {
    return o ? QJsonValue(*o) : QJsonValue();
  }

  void resultOfReportUserBehavior_newIntegral_resultArray(
      int flag, std::optional<qint64> n, const std::optional<QJsonArray>& a) override {
    // An absent total gives an empty list and not a 0, so a failed report is expected as {} where
    // a failed total is {0}.
    add({"report", flag, n ? QList<qint64>{*n} : QList<qint64>{}, of(a)});
  }
  void resultOfRequestIntegral_resultValue(int flag, qint64 v) override {
    add({"integral", flag, {v}, {}});
  }
  void resultOfRequestIntegralDetailInfo_resultArray(int flag,
                                                     const std::optional<QJsonArray>& a) override {
    add({"detail", flag, {}, of(a)});
  }
  void resultOfRequestSignUp_newIntegral_totalDays_countDays(int flag, qint64 n, qint64 t,
                                                             qint64 c) override {
    add({"signUp", flag, {n, t, c}, {}});
  }
  void resultOfRequestSignUpDetailInfo_signedUpToday_totalDays_countDays(int flag, bool today,
                                                                         qint64 t,
                                                                         qint64 c) override {
    // The bool joins the numbers as 1 or 0, so a failed answer compares as {0, 0, 0}.
    add({"signUpDetail", flag, {today ? 1 : 0, t, c}, {}});
  }
  void resultOfRequestSignUpRank_resultDic(int flag, const std::optional<QJsonObject>& o) override {
    add({"rank", flag, {}, of(o)});
  }
  void appDidLoginedOnOtherDevices() override { add({"otherDevice"}); }
  void resultOfRequestLuckDraw_data(int flag, const std::optional<QJsonObject>& o) override {
    add({"luckDraw", flag, {}, of(o)});
  }
  void resultOfRequestLuckDrawisShow_data(int flag, const std::optional<QJsonObject>& o) override {
    add({"isShow", flag, {}, of(o)});
  }
};

class Points : public ::testing::Test {
 protected:
  // The space and the plus in the token need escaping in a query. A bare plus is commonly decoded
  // as a space, and the token would then no longer compare equal.
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("u-7");
    HMUserData::sharedInstance().setSh_AccessToken("tok en+1");
    service->setDelegate(std::static_pointer_cast<HMHttpServiceIntegralDelegate>(probe));
  }
  // Needed by the fake's signature check. It comes from the settings, so the tests keep no second
  // copy that could drift.
  static QString suffix() { return platform::core::Settings::shared().string("keys.pointsSuffix"); }
  // Gives up quietly if fewer than n calls arrive, so callers must check the size themselves. The
  // copy is taken after settling, so a surplus call that has come in by then breaks an exact size
  // check too.
  std::vector<Call> waitCalls(std::size_t n) {
    hc::test::waitUntil([&] { return probe->all().size() >= n; });
    nettest::settle();
    return probe->all();
  }

  // Members are destroyed in reverse order: the fixture lets go of the service first, then of the
  // probe, and the fake goes last.
  WebServicesFake fake;
  std::shared_ptr<IntegralProbe> probe = std::make_shared<IntegralProbe>();
  std::shared_ptr<HMHttpServiceIntegral> service = std::make_shared<HMHttpServiceIntegral>();
};

}  // namespace

// Each case has its own path constant, so the loop can wait for one request per path without
// clearing the fake in between.
TEST_F(Points, CommonRequestsCarryTheSignedQueryInItsFixedOrder) {
  struct Case {
    const char* what;
    std::function<void(HMHttpServiceIntegral&)> send;
    QString path;
    QByteArray method;
    // Compared as a list, so the order of the keys counts as well as their presence.
    QStringList keys;
  };
  const QStringList common{"appkey", "ak", "uid", "time", "sign"};
  const std::vector<Case> cases = {
      {"total", [](auto& s) { s.requestUserIntegral(); }, kNumber, "GET", common},
      {"history from the newest",
       [](auto& s) { s.requestUserIntegralDetailInfoBeforeDetailID_WithType(0, 2); }, kDetail,
       "GET", QStringList{"appkey", "ak", "uid", "time", "kind", "detail_id", "sign"}},
      {"report",
       [](auto& s) {
         s.reportUserBehaviorWithParams(QJsonArray{QJsonObject{{"action_id", 9}}});
       },
       kReport, "POST", common},
      {"sign-in state", [](auto& s) { s.requestSignUpDetailInfo(); }, kSignInStatus, "GET", common},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.send(*service);
    ASSERT_TRUE(fake.waitForCount(c.path, 1));
    const RecordedRequest r = *fake.last(c.path);
    EXPECT_EQ(r.method, c.method);
    EXPECT_EQ(r.queryKeys(), c.keys);
    EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
    EXPECT_EQ(r.query("ak"), "tok en+1");
    EXPECT_EQ(r.query("uid"), "u-7");
    // Compared with the test clock, not the system time, so the service has to take its time from
    // that clock.
    EXPECT_EQ(r.query("time").toLongLong(), hc::test::clock().nowSeconds());
  }
  // A detail ID of 0 is sent as "0" and not left out, and the type argument 2 travels as "kind".
  EXPECT_EQ(fake.last(kDetail)->query("detail_id"), "0");
  EXPECT_EQ(fake.last(kDetail)->query("kind"), "2");
  // The caller passes a bare array; the service wraps it in an object under "action" before
  // sending.
  EXPECT_EQ(fake.last(kReport)->json(),
            (QJsonObject{{"action", QJsonArray{QJsonObject{{"action_id", 9}}}}}));
}

// With no user stored, the ak and uid keys stay in the query with empty values and are still
// covered by the signature. This replaces the user that SetUp stored.
TEST_F(Points, LoggedOutUserSendsAndSignsEmptyTokenAndUserId) {
  HMUserData::sharedInstance().setSh_UserID(QString());
  HMUserData::sharedInstance().setSh_AccessToken(QString());
  service->requestUserIntegral();
  ASSERT_TRUE(fake.waitForCount(kNumber, 1));
  const RecordedRequest r = *fake.last(kNumber);
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  EXPECT_EQ(r.query("ak"), "");
  EXPECT_EQ(r.query("uid"), "");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
}

// Code 403001 decides the outcome before the HTTP status does: one answer comes with 500, the
// other with 200. Exactly two calls, both named otherDevice, means that neither request reported
// an ordinary result as well.
TEST_F(Points, AccountTakenOverReachesOnlyItsOwnCallbackWhateverTheStatus) {
  fake.on(kNumber, FakeAnswer::json(QJsonObject{{"code", 403001}, {"credit", 5}}, 500));
  fake.on(kRank, FakeAnswer::json(QJsonObject{{"code", 403001}}, 200));
  service->requestUserIntegral();
  service->requestTop10SigninRanks();
  const auto calls = waitCalls(2);
  ASSERT_EQ(calls.size(), 2u);
  for (const Call& c : calls) EXPECT_EQ(c.name, "otherDevice");
}

// The credit is passed on only with success: the refused answer carries 120, yet the delegate gets
// 0. Numbers sent as text are accepted, so "0" and "35" give flag 0 and 35, but a missing code is
// a failure and not a zero.
TEST_F(Points, EveryAnswerEndsInOneResultSuccessOnlyForStatus200AndCodeZero) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    int flag;
    qint64 credit;
  };
  const std::vector<Case> cases = {
      {"accepted", FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 120}}), 0, 120},
      {"numeric text", FakeAnswer::json(QJsonObject{{"code", "0"}, {"credit", "35"}}), 0, 35},
      {"no code", FakeAnswer::json(QJsonObject{{"credit", 120}}), 1, 0},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 7}, {"credit", 120}}), 1, 0},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"credit", 120}}, 500), 1, 0},
      {"not JSON", FakeAnswer::text("<html>gateway</html>"), 1, 0},
      {"dropped", FakeAnswer::dropped(), 1, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Clears the list without its mutex, so callbacks of the previous case must be over. If
    // settling failed there, the assertion below has already ended the test.
    probe->calls.clear();
    fake.on(kNumber, c.answer);
    service->requestUserIntegral();
    ASSERT_TRUE(fake.waitForCount(kNumber, 1));
    ASSERT_TRUE(nettest::settle());
    // Without this, the next case's wait for one request would be met at once by the request of
    // this case.
    fake.clearRequests();
    const auto calls = probe->all();
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "integral");
    EXPECT_EQ(calls[0].flag, c.flag);
    EXPECT_EQ(calls[0].numbers, QList<qint64>{c.credit});
    EXPECT_FALSE(calls[0].onMain);  // on the request's queue: the handler moves itself
  }
}

// Flag 2 belongs to code 20001 alone; 20002 and the unusable answers give 1. The numbers are
// credit, accum_days and cont_days in that order, so the accepted answer gives {88, 12, 3}. A
// refusal gives zeros even though its answer carries a credit of 88.
TEST_F(Points, SignInGoesThroughTheJsonClientAndSucceedsOnlyForCodeZero) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    int flag;
    QList<qint64> numbers;
  };
  const std::vector<Case> cases = {
      {"signed in",
       FakeAnswer::json(
           QJsonObject{{"code", 0}, {"credit", 88}, {"accum_days", 12}, {"cont_days", 3}}),
       0,
       {88, 12, 3}},
      {"refused: signed in today already",
       FakeAnswer::json(QJsonObject{{"code", 20001}, {"credit", 88}, {"accum_days", 12}}),
       2,
       {0, 0, 0}},
      {"refused otherwise",
       FakeAnswer::json(QJsonObject{{"code", 20002}, {"credit", 88}, {"accum_days", 12}}),
       1,
       {0, 0, 0}},
      {"no code", FakeAnswer::json(QJsonObject{{"credit", 88}}), 1, {0, 0, 0}},
      {"not JSON", FakeAnswer::text("signed"), 1, {0, 0, 0}},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), 1, {0, 0, 0}},
      {"dropped", FakeAnswer::dropped(), 1, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe->calls.clear();
    // Clearing here, before sending, leaves the last case's request in the fake for the checks
    // after the loop.
    fake.clearRequests();
    fake.on(kSignIn, c.answer);
    service->requestSignUp();
    const auto calls = waitCalls(1);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, "signUp");
    EXPECT_EQ(calls[0].flag, c.flag);
    EXPECT_EQ(calls[0].numbers, c.numbers);
    // Unlike the total request, whose callback stays on the request's queue, this one reports on
    // main, for failures as well.
    EXPECT_TRUE(calls[0].onMain);
  }
  // The JSON client's GET: the common signed query and a JSON Accept header, no body.
  const RecordedRequest r = *fake.last(kSignIn);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
  EXPECT_TRUE(r.header("Accept").contains("application/json"));
  EXPECT_TRUE(r.body.isEmpty());
}

// This request identifies the device and not the user, so its query has no ak or uid. The body is
// readable JSON followed by filler, which a JSON parser accepts because trailing whitespace is
// allowed.
TEST_F(Points, VisibilityBodyIsTheDeviceRecordPaddedToSixteen) {
  fake.on(kIsShow, FakeAnswer::json(QJsonObject{{"code", 0}, {"show", true}}));
  service->requestLuckDrawIsShow();
  const auto calls = waitCalls(1);
  ASSERT_EQ(calls.size(), 1u);
  EXPECT_EQ(calls[0].name, "isShow");
  EXPECT_EQ(calls[0].flag, 0);

  const RecordedRequest r = *fake.last(kIsShow);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
  const QString body = QString::fromUtf8(r.body);
  EXPECT_EQ(body.size() % 16, 0);
  // Rebuilds the text with Qt's default indented writer. Equality after trimming means the body is
  // exactly that text with nothing but whitespace around it.
  EXPECT_EQ(body.trimmed(), QString::fromUtf8(QJsonDocument(r.json()).toJson()).trimmed());
  const QJsonObject record = r.json();
  EXPECT_EQ(record.value("vuid").toString(), HMIRSharedFunction::getUUIDString());
  EXPECT_EQ(record.value("os").toString(), "iOS - 9.3");
  EXPECT_EQ(record.value("channel").toString(), "App Store");
  EXPECT_EQ(record.value("version_code").toInt(), 28);
  // QJsonObject returns its keys sorted, so this list is alphabetical and says nothing about the
  // order in the body.
  EXPECT_EQ(record.keys(),
            (QStringList{"channel", "model", "os", "version_code", "version_name", "vuid"}));

  struct Pad {
    int length;
    int padded;
  };
  // A length of 50 grows by 14 to 64, and 1 grows to 16. Lengths that are already multiples of 16
  // gain nothing, so 64 and 96 stay as they are and an empty text stays empty.
  for (const Pad p : {Pad{50, 64}, Pad{64, 64}, Pad{96, 96}, Pad{1, 16}, Pad{0, 0}}) {
    const QString out = HMHttpServiceIntegral::paddedToSixteen(QString(p.length, u'x'));
    EXPECT_EQ(out.size(), p.padded) << p.length;
    EXPECT_EQ(out.trimmed().size(), p.length);
  }
}

TEST_F(Points, RankingLuckDrawAndLotteryAddressSignTheirOwnTables) {
  const QJsonObject rank{{"code", 0}, {"rank", 4}, {"rank_top", QJsonArray{}}};
  fake.on(kRank, FakeAnswer::json(rank));
  fake.on(kLuckDraw, FakeAnswer::json(QJsonObject{{"code", 0}, {"wining", 1}, {"award_id", "a1"}}));
  service->requestTop10SigninRanks();
  service->requestLuckDraw();
  const auto calls = waitCalls(2);
  ASSERT_EQ(calls.size(), 2u);
  // Expectations are picked by name, so the two results may arrive in either order.
  for (const Call& c : calls) {
    EXPECT_EQ(c.flag, 0);
    if (c.name == "rank") {
      EXPECT_EQ(c.value.toObject(), rank);
    }
    if (c.name == "luckDraw") {
      EXPECT_EQ(c.value.toObject().value("award_id").toString(), "a1");
    }
  }

  const RecordedRequest r = *fake.last(kRank);
  // Only the final place of the signature is fixed for this request. It is taken off first, and
  // the remaining keys are compared as a set.
  QStringList keys = r.queryKeys();
  EXPECT_EQ(keys.takeLast(), "sign");
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
            (QSet<QString>{"appkey", "time", "ak", "uid"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));

  const RecordedRequest d = *fake.last(kLuckDraw);
  EXPECT_EQ(d.queryKeys(), (QStringList{"appkey", "vc", "time", "sign"}));
  EXPECT_EQ(d.query("vc"), HMIRSharedFunction::getCurrentVersion());
  EXPECT_TRUE(WebServicesFake::signatureValid(d, suffix()));

  // This call returns an address to open, so there is no recorded request to inspect. Its encoded
  // query is put into an empty RecordedRequest, which lets the same key and signature checks run
  // on it.
  const QUrl lottery(service->getLotteryUrl());
  EXPECT_EQ(lottery.path(), kLuckDraw);
  RecordedRequest l;
  l.rawQuery = lottery.query(QUrl::FullyEncoded).toUtf8();
  EXPECT_EQ(l.queryKeys(), (QStringList{"appkey", "vc", "vuid", "time", "sign"}));
  EXPECT_EQ(l.query("vuid"), HMIRSharedFunction::getUUIDString());
  EXPECT_TRUE(WebServicesFake::signatureValid(l, suffix()));
}

// Seven requests meet two bad answers each, and every run must end in one call under the request's
// own name. The expected numbers follow the callback's arguments: plain integers arrive as zeros,
// while callbacks without them leave the list empty.
TEST_F(Points, AnUnreadableOrLostAnswerFailsItsOwnRequest) {
  struct Case {
    const char* what;
    std::function<void(HMHttpServiceIntegral&)> send;
    QString path;
    QString result;
    QList<qint64> numbers;
  };
  const std::vector<Case> cases = {
      {"report",
       [](auto& s) { s.reportUserBehaviorWithParams(QJsonArray{}); },
       kReport,
       "report",
       {}},
      {"total", [](auto& s) { s.requestUserIntegral(); }, kNumber, "integral", {0}},
      {"history",
       [](auto& s) { s.requestUserIntegralDetailInfoBeforeDetailID_WithType(0, 0); },
       kDetail,
       "detail",
       {}},
      {"sign-in state",
       [](auto& s) { s.requestSignUpDetailInfo(); },
       kSignInStatus,
       "signUpDetail",
       {0, 0, 0}},
      {"ranking", [](auto& s) { s.requestTop10SigninRanks(); }, kRank, "rank", {}},
      {"draw", [](auto& s) { s.requestLuckDraw(); }, kLuckDraw, "luckDraw", {}},
      {"visibility", [](auto& s) { s.requestLuckDrawIsShow(); }, kIsShow, "isShow", {}},
  };
  // The first answer arrives but isn't JSON, the second never arrives; this service reports both
  // with flag 1.
  for (const FakeAnswer& answer : {FakeAnswer::text("busy"), FakeAnswer::dropped()}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      probe->calls.clear();
      fake.on(c.path, answer);
      c.send(*service);
      const auto calls = waitCalls(1);
      ASSERT_EQ(calls.size(), 1u);
      EXPECT_EQ(calls[0].name, c.result);
      EXPECT_EQ(calls[0].flag, 1);
      EXPECT_EQ(calls[0].numbers, c.numbers);
      // An empty array or object would fail here: the callback must receive no value at all.
      EXPECT_TRUE(calls[0].value.isNull());
    }
  }
}
