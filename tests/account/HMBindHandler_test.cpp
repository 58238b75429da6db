/*
 * Tests the bound-account model, the handler that refills it from the server and the service
 * object that sends bind and unbind requests. A query goes out through the shared HTTP client to
 * the fake server, and its answer is turned into two lists, split by is_third, on the main thread.
 * The bind calls instead report to a delegate away from the main thread. The handler and user data
 * are singletons, so their state carries over between steps. Tests queue answers before sending,
 * then wait or move the test clock before checking results.
 */
#include "HMBindHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <mutex>

#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kQuery = "/v1/user/bind-account/query";
const QString kBindMobile = "/v1/account/bind/mobile";
const QString kBindHandlerBind = "/v1/account/bind/third_account";
const QString kUnbind = "/v1/account/unbind/third_account";

// isThird is a raw QJsonValue so that callers can send a number, a bool, a string or null in that
// field.
QJsonObject account(const char* from, const char* id, const char* nick, const char* time,
                    const QJsonValue& isThird) {
  return QJsonObject{{"ext_from", from},
                     {"ext_id", id},
                     {"nick_name", nick},
                     {"bind_time", time},
                     {"is_third", isThird}};
}

// Keeps the list order, so comparing the result checks the order of the entries as well as which
// ones are there.
QStringList ids(const QList<HMBindAccountInfo>& list) {
  QStringList out;
  for (const auto& a : list) out << a.accountID();
  return out;
}

// Records which callbacks ran, with their flag and thread.
struct BindHandlerBindProbe : HMHttpServiceBindDelegate {
  struct Call {
    QString which;
    int flag;
    QJsonObject dic;
    bool onMain;
  };
  // Callbacks arrive on another thread while the test thread polls size(), so both go through this
  // lock.
  std::mutex mutex;
  std::vector<Call> calls;
  void add(const char* which, int flag, const QJsonObject& dic) {
    std::lock_guard lock(mutex);
    // The thread is checked inside the callback itself, because only there does the answer
    // describe the thread that delivered it.
    calls.push_back({which, flag, dic, platform::core::isMainThread()});
  }
  std::size_t size() {
    std::lock_guard lock(mutex);
    return calls.size();
  }
  void resultOfQueryBindedThirdAccounts_resultInfo(int f, const QJsonObject& d) override {
    add("query", f, d);
  }
  void resultOfBindMobile_resultInfo(int f, const QJsonObject& d) override { add("mobile", f, d); }
  void resultOfBindThirdAccount_resultInfo(int f, const QJsonObject& d) override {
    add("bind", f, d);
  }
  void resultOfUnbindThirdAccount_resultInfo(int f, const QJsonObject& d) override {
    add("unbind", f, d);
  }
};

class Binding : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    // These values come back in the ak and uid parameters of each signed request. The space in the
    // token makes the ak comparison cover URL encoding too.
    HMUserData::sharedInstance().setSh_UserID("uid-3");
    HMUserData::sharedInstance().setSh_AccessToken("ak 3");
  }
  static QString suffix() {
    return platform::core::Settings::shared().string("keys.passportSuffix");
  }
  // Runs until every request has been answered and its answer handled.
  static void settle() {
    // A failed ASSERT in this helper ends settle() only; the calling test carries on with its next
    // statement.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    // The order matters: once no request is in flight, background handlers may still be running,
    // and these may post work to the main thread, which processEvents() then runs.
    platform::core::waitForBackgroundWork();
    hc::test::processEvents();
  }
  WebServicesFake fake;
};

}  // namespace

TEST(HMBindAccountInfo, FillingFromAnAuthorisationLeavesTheRestAlone) {
  HMBindAccountInfo info = HMBindAccountInfo::fromBoundAccount(
      account("wechat", "old-id", "Old", "2024-01-01 10:00:00", 1));
  EXPECT_EQ(info.accountType(), "wechat");
  EXPECT_EQ(info.isThird(), 1);

  // The id arrives here as open_id, not ext_id, and lands in the same accountID. Keys absent from
  // the dictionary must not clear what was filled before.
  info.setProperyWithDictionary(QJsonObject{{"open_id", "tv-open"}, {"nick_name", "TV"}});
  EXPECT_EQ(info.accountID(), "tv-open");
  EXPECT_EQ(info.accountNickname(), "TV");
  EXPECT_EQ(info.accountType(), "wechat");
  EXPECT_EQ(info.bindTime(), "2024-01-01 10:00:00");
  EXPECT_EQ(info.isThird(), 1);

  // The first two values of the social user replace id and nickname; type, bind time and is_third
  // still hold what the first fill gave them.
  info.setProperyWithSSDKUser(platform::kits::SocialUser{"qq-uid", "QQ name", "http://i"});
  EXPECT_EQ(info.accountID(), "qq-uid");
  EXPECT_EQ(info.accountNickname(), "QQ name");
  EXPECT_EQ(info.accountType(), "wechat");
  EXPECT_EQ(info.bindTime(), "2024-01-01 10:00:00");
  EXPECT_EQ(info.isThird(), 1);

  // A blank entry has no is_third value at all, which differs from holding 0.
  const HMBindAccountInfo blank;
  EXPECT_TRUE(blank.accountType().isNull());
  EXPECT_FALSE(blank.isThird().has_value());
  const HMBindModel model;
  EXPECT_TRUE(model.zoduzavorAccounts().isEmpty());
  EXPECT_TRUE(model.thirdAccounts().isEmpty());
}

TEST(HMBindModel, EntriesGoToTheirListByIsThirdInAnswerOrder) {
  // Non-zero numbers count as third-party, including 2 and -1. Strings go by their numeric
  // content, so "0" is not third-party although it is not empty, and null falls on the other side
  // as well.
  const struct {
    QJsonValue isThird;
    bool third;
  } cases[] = {{0, false},     {1, true},   {2, true},    {-1, true},           {true, true},
               {false, false}, {"1", true}, {"0", false}, {QJsonValue(), false}};
  QJsonArray accounts;
  QStringList third, own;
  int i = 0;
  for (const auto& c : cases) {
    // The id is the row's index, so the expected lists are 1, 2, 3, 4, 6 for third-party and 0, 5,
    // 7, 8 for the rest.
    const QString id = QString::number(i++);
    accounts.append(account("x", id.toUtf8().constData(), "n", "t", c.isThird));
    (c.third ? third : own) << id;
  }
  HMBindModel model;
  model.thirdAccounts().append(HMBindAccountInfo());  // replaced, not kept
  model.refillWithAccounts(accounts);
  EXPECT_EQ(ids(model.thirdAccounts()), third);
  EXPECT_EQ(ids(model.zoduzavorAccounts()), own);
}

TEST_F(Binding, QueryRefillsTheListsOnMainAndFailuresKeepThem) {
  HMBindHandler& handler = HMBindHandler::sharedInstance();
  std::vector<bool> changedOnMain;
  // Direct: the slot runs on the thread that changed the lists.
  QObject::connect(
      &handler, &HMBindHandler::bindModelChanged, &handler,
      [&] { changedOnMain.push_back(platform::core::isMainThread()); }, Qt::DirectConnection);
  // The mobile entry stands between the two third-party ones, so the split has to close the gap
  // and still give w1 before q1.
  const QJsonArray three{account("wechat", "w1", "Wei", "2024-06-01 10:00:00", 1),
                         account("mobile", "13800000000", "Me", "2024-01-01 09:00:00", 0),
                         account("qq", "q1", "Kiu", "2024-06-01 11:00:00", 1)};
  fake.queue(kQuery, FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", three}}));
  handler.queryBindedThirdAccounts();
  ASSERT_TRUE(hc::test::waitUntil([&] { return changedOnMain.size() == 1; }));

  const RecordedRequest r = *fake.last(kQuery);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
  EXPECT_EQ(r.query("ak"), "ak 3");
  EXPECT_EQ(r.query("uid"), "uid-3");
  // Equality works because the request's time is compared with the test clock, in whole seconds.
  EXPECT_EQ(r.query("time").toLongLong(), hc::test::clock().nowSeconds());
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));

  // A reference to the handler's own model, so the checks further down see each later refill
  // without fetching it again.
  HMBindModel& model = handler.bindModel();
  EXPECT_EQ(ids(model.thirdAccounts()), (QStringList{"w1", "q1"}));
  EXPECT_EQ(ids(model.zoduzavorAccounts()), QStringList{"13800000000"});
  const HMBindAccountInfo& w = model.thirdAccounts()[0];
  EXPECT_EQ(w.accountType(), "wechat");
  EXPECT_EQ(w.accountNickname(), "Wei");
  EXPECT_EQ(w.bindTime(), "2024-06-01 10:00:00");
  EXPECT_EQ(w.isThird(), 1);

  // Refusals, answers without an "accounts" list and network failures keep the lists.
  for (const FakeAnswer& kept :
       {FakeAnswer::json(QJsonObject{{"code", 1}, {"accounts", QJsonArray{}}}),
        FakeAnswer::json(QJsonObject{{"code", 0}}),
        FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", "none"}}),
        FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}}, 500),
        FakeAnswer::text("<html/>"), FakeAnswer::stalled()}) {
    fake.queue(kQuery, kept);
    handler.queryBindedThirdAccounts();
    ASSERT_TRUE(fake.waitForCount(kQuery, fake.count(kQuery) + 1));
    // A stalled answer does not arrive by itself. Moving the clock on makes the request fail, and
    // without that settle() would wait for an in-flight count that stays at 1.
    if (kept.stall) hc::test::advance(10000);
    settle();
  }
  // Still the one signal from the first answer: an answer that is turned down must not announce a
  // change either.
  EXPECT_EQ(changedOnMain.size(), 1u);
  EXPECT_EQ(ids(model.thirdAccounts()), (QStringList{"w1", "q1"}));

  // A later answer replaces the lists entirely; an empty list empties both.
  fake.queue(kQuery,
             FakeAnswer::json(QJsonObject{
                 {"code", 0}, {"accounts", QJsonArray{account("weibo", "b1", "", "", 1)}}}));
  handler.queryBindedThirdAccounts();
  ASSERT_TRUE(hc::test::waitUntil([&] { return changedOnMain.size() == 2; }));
  EXPECT_EQ(ids(model.thirdAccounts()), QStringList{"b1"});
  EXPECT_TRUE(model.zoduzavorAccounts().isEmpty());
  // An empty list with code 0 is a valid answer and clears both lists, unlike the answer above
  // that had no list at all.
  fake.queue(kQuery, FakeAnswer::json(QJsonObject{{"code", 0}, {"accounts", QJsonArray{}}}));
  handler.queryBindedThirdAccounts();
  ASSERT_TRUE(hc::test::waitUntil([&] { return changedOnMain.size() == 3; }));
  EXPECT_TRUE(model.thirdAccounts().isEmpty());
  EXPECT_TRUE(model.zoduzavorAccounts().isEmpty());
  for (bool onMain : changedOnMain) EXPECT_TRUE(onMain);
}

TEST_F(Binding, BindAndUnbindSendTheirBodiesAndReportOnTheRequestQueue) {
  fake.on(kBindMobile, FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on(kBindHandlerBind, FakeAnswer::json(QJsonObject{{"code", 0}}));
  // Queued in the order of the unbind calls below: success, then a refusal with code 30001, then
  // no answer.
  fake.queue(kUnbind, FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.queue(kUnbind, FakeAnswer::json(QJsonObject{{"code", 30001}}));
  fake.queue(kUnbind, FakeAnswer::stalled());
  auto probe = std::make_shared<BindHandlerBindProbe>();
  auto bind = std::make_shared<HMHttpServiceBind>();
  bind->setDelegate(std::static_pointer_cast<HMHttpServiceBindDelegate>(probe));

  bind->bindMobileWithMobile_captcha_password("13900000000", "5555", "pw");
  bind->bindThirdAccountWithType_openID_nickname("wechat", "open-w", "Wei & co");
  // The two requests are out together and may finish in either order, so the test waits for the
  // count and not for a particular callback.
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->size() == 2; }));
  EXPECT_EQ(fake.last(kBindMobile)->json(),
            (QJsonObject{{"mobile", "13900000000"}, {"captcha", "5555"}, {"password", "pw"}}));
  EXPECT_EQ(fake.last(kBindHandlerBind)->json(),
            (QJsonObject{{"ext_from", "wechat"}, {"ext_id", "open-w"}, {"nick_name", "Wei & co"}}));

  // A null open id leaves ext_id out of the body instead of sending it empty.
  bind->unbindThirdAccountWithType_openID("qq", QString());
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->size() == 3; }));
  EXPECT_EQ(fake.last(kUnbind)->json(), (QJsonObject{{"ext_from", "qq"}}));
  bind->unbindThirdAccountWithType_openID("qq", "open-q");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->size() == 4; }));
  EXPECT_EQ(fake.last(kUnbind)->json(), (QJsonObject{{"ext_from", "qq"}, {"ext_id", "open-q"}}));
  // A network failure reaches the request's callback with 2 and the error text.
  bind->unbindThirdAccountWithType_openID(QString(), QString());
  ASSERT_TRUE(fake.waitForCount(kUnbind, 3));
  EXPECT_TRUE(fake.last(kUnbind)->json().isEmpty());
  hc::test::advance(10000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->size() == 5; }));
  // From here the mobile path loses its connection, which gives the second kind of network failure
  // without moving the clock.
  fake.on(kBindMobile, FakeAnswer::dropped());
  bind->bindMobileWithMobile_captcha_password("13900000000", "5555", "pw");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->size() == 6; }));
  settle();

  // The POST requests carry the same five query parameters and signature as the GET query; their
  // own fields travel in the JSON body.
  for (const QString& path : {kBindMobile, kBindHandlerBind, kUnbind}) {
    const RecordedRequest r = *fake.last(path);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "ak", "uid", "time", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
  }
  ASSERT_EQ(probe->calls.size(), 6u);
  const std::pair<QString, int> expected[] = {{"mobile", 0}, {"bind", 0},   {"unbind", 0},
                                              {"unbind", 1}, {"unbind", 2}, {"mobile", 2}};
  // Keys join name and flag, such as "unbind1". Counting them avoids relying on the order of the
  // first two calls.
  std::map<QString, int> seen;
  for (const auto& c : probe->calls) {
    EXPECT_FALSE(c.onMain) << c.which.toStdString();
    ++seen[c.which + QString::number(c.flag)];
  }
  for (const auto& [which, flag] : expected) EXPECT_GE(seen[which + QString::number(flag)], 1);
  // From the third call on, each callback was awaited before the next request, so positions are
  // fixed: 3 is the refused unbind, 4 the stalled one and 5 the dropped mobile bind.
  EXPECT_EQ(probe->calls[3].dic.value("code").toInt(), 30001);
  for (std::size_t i : {4u, 5u}) {
    EXPECT_EQ(probe->calls[i].flag, 2);
    EXPECT_TRUE(probe->calls[i].dic.value("error").isString());
  }
}

// Two refreshes of the bound accounts out at once (a binding's refresh over the login's):
// the newer answer stands whatever order they come in; and nothing asked before the
// user's session ended refills the lists after it.
TEST_F(Binding, AnOlderQueryNeverOverwritesANewerOneNorRefillsAfterTheSession) {
  HMBindHandler& handler = HMBindHandler::sharedInstance();
  auto answer = [](const char* id, qint64 ms) {
    return FakeAnswer::json(
               QJsonObject{{"code", 0},
                           {"accounts", QJsonArray{account("wechat", id, "W", "", 1)}}})
        .after(ms);
  };
  struct Case {
    const char* what;
    qint64 olderMs, newerMs;
  };
  for (const Case& c :
       {Case{"the older answers last", 200, 100}, Case{"the older answers first", 100, 200}}) {
    SCOPED_TRACE(c.what);
    // Resets the recorded requests so that the counts 1 and 2 awaited below belong to this case.
    fake.clearRequests();
    fake.queue(kQuery, answer("older", c.olderMs));
    fake.queue(kQuery, answer("newer", c.newerMs));
    handler.queryBindedThirdAccounts();
    // The first request must have reached the fake before the second is sent, or the queued
    // answers could go to the wrong query.
    ASSERT_TRUE(fake.waitForCount(kQuery, 1));
    handler.queryBindedThirdAccounts();
    ASSERT_TRUE(fake.waitForCount(kQuery, 2));
    // Releases just the answer due at 100. In the first case that is the newer one, and the older
    // one, due at 200, must then be ignored.
    hc::test::advance(100);
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 1; }));
    hc::test::processEvents();
    hc::test::advance(100);
    settle();
    EXPECT_EQ(ids(handler.bindModel().thirdAccounts()), QStringList{"newer"});
  }
  // Asked for the user whose session then ends: the lists stay empty.
  fake.clearRequests();
  fake.queue(kQuery, answer("gone", 100));
  handler.queryBindedThirdAccounts();
  ASSERT_TRUE(fake.waitForCount(kQuery, 1));
  HMUserData::sharedInstance().endSession();
  // Checked before any event is processed: ending the session clears the "newer" entry at once.
  EXPECT_TRUE(handler.bindModel().thirdAccounts().isEmpty());
  // Now the answer to the earlier query falls due, and it must not put "gone" into the cleared
  // lists.
  hc::test::advance(100);
  settle();
  EXPECT_TRUE(handler.bindModel().thirdAccounts().isEmpty());
}
