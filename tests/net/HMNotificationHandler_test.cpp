/*
 * Tests the two jobs of HMNotificationHandler: red flags and the detach of the push token. Flags
 * are fetched as records, compared with the last handled record kept in the preferences under the
 * key of their type, and then raise a tab's dot and post a notification. The detach goes out when
 * a session ends and is repeated after failures, with delays the tests shorten through the
 * settings. The handler, the user data and the preferences are shared instances, so tests and
 * cases set up or clear the state they depend on.
 */
#include "HMNotificationHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <functional>

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kRedPoint = "/v3/redpoint/query";
const QString kOrders = HMNotificationFormRedFlagsOfOrders;
const QString kMoments = HMNotificationFormRedFlagsOfMoments;

// All six keys in one place, for the tests that must cover the whole set: clearing the stored
// records and observing the notifications. The order here does not follow the type numbers.
const QStringList kAllKeys = {HMNotificationFormRedFlagsOfMoments,
                              HMNotificationFormRedFlagsOfOrders,
                              HMNotificationFormRedFlagsOfStoreMessages,
                              HMNotificationFormRedFlagsOfCleanServiceActivity,
                              HMNotificationFormRedFlagsOfInstallServiceActivity,
                              HMNotificationFormRedFlagsOfMaintainServiceActivity};

// Records the notifications of the six keys in order.
struct Posted {
  // The observers capture this object and are registered with its owner member, so it has to stay
  // where it was built. Create it just before the call under test, since it records whatever is
  // posted from then on.
  Posted() {
    for (const QString& key : kAllKeys) {
      platform::core::NotificationCenter::defaultCenter().addObserver(
          &owner, key, [this](const platform::core::Notification& n) { names << n.name; });
    }
  }
  QObject owner;
  QStringList names;
};

// Result of one fetch, shared with the callback so that it outlives the function that started the
// request. The called flag is what separates a refusal, which brings no callback, from an answer
// with an empty list.
struct Fetch {
  bool called = false;
  bool onMain = false;
  std::optional<platform::net::HttpError> error;
  QList<HMNotificationModel> flags;
};

// Runs until no request is out and what their answers started has run.
bool settleDetach() {
  // The order matters: an answer can start background work, and that can queue something for the
  // main thread. Waiting the other way round could return with the last steps still to come.
  if (!hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; })) {
    return false;
  }
  platform::core::waitForBackgroundWork();
  hc::test::processEvents();
  return true;
}

// User A's session ends, and the detach of the push token from A is sent and answered.
bool detachAfterTheSessionOfA(WebServicesFake& fake, const QString& path) {
  auto& user = HMUserData::sharedInstance();
  user.setSh_UserID("uid-A");
  user.setSh_AccessToken("tok-A");
  user.setShUserState(HMUserData::kStateLoggedIn);
  user.endSession();
  // The session is already over at this point, so the leaving user's id and token are handed over
  // as arguments.
  HMNotificationHandler::sharedInstance().detachDeviceTokenOfEndedSession("uid-A", "tok-A");
  return fake.waitForCount(path, 1) && settleDetach();
}

}  // namespace

// Orders are the one type with tab 2, the other five share tab 1. Types 1000 and 1007 lie just
// outside the range on either side and must give a null key and the index -1.
TEST(HMNotificationHandler, KeysAndTabsOfTheSixTypes) {
  const struct {
    qint64 type;
    QString key;
    int badge;
  } cases[] = {
      {1001, "HMNotificationFormRedFlagsOfMoments", 1},
      {1002, "HMNotificationFormRedFlagsOfOrders", 2},
      {1003, "HMNotificationFormRedFlagsOfStoreMessages", 1},
      {1004, "HMNotificationFormRedFlagsOfInstallServiceActivity", 1},
      {1005, "HMNotificationFormRedFlagsOfMaintainServiceActivity", 1},
      {1006, "HMNotificationFormRedFlagsOfCleanServiceActivity", 1},
      {1000, QString(), -1},
      {1007, QString(), -1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    EXPECT_EQ(HMNotificationHandler::notificationKeyForRedFlagsType(c.type), c.key);
    // A null and an empty QString compare equal, so null has to be checked separately. For the six
    // known types this also demands that the key is not null.
    EXPECT_EQ(HMNotificationHandler::notificationKeyForRedFlagsType(c.type).isNull(),
              c.key.isNull());
    EXPECT_EQ(HMNotificationHandler::badgeIndexForRedFlagsType(c.type), c.badge);
  }
}

TEST(HMNotificationHandler, StoredRecordsRoundTripAndClear) {
  HMNotificationHandler& handler = HMNotificationHandler::sharedInstance();
  const HMNotificationModel checked(1002, "2024-06-01 08:00:00", true);
  handler.saveLatestHandledRedFlags_forKey(checked, kOrders);
  EXPECT_EQ(handler.latesHandledRedFlagsForKey(kOrders), checked);
  EXPECT_EQ(HMNotificationModel::initWithCoder(checked.encodeWithCoder()), checked);

  // Nothing is stored for an empty key or without a record; they read as none.
  const QVariantMap before = platform::core::Preferences::standard().storedValues();
  handler.saveLatestHandledRedFlags_forKey(checked, "");
  handler.saveLatestHandledRedFlags_forKey(checked, QString());
  handler.saveLatestHandledRedFlags_forKey(std::nullopt, kMoments);
  EXPECT_EQ(platform::core::Preferences::standard().storedValues(), before);
  EXPECT_FALSE(handler.latesHandledRedFlagsForKey("").has_value());
  EXPECT_FALSE(handler.latesHandledRedFlagsForKey(kMoments).has_value());

  // An archive that does not read back counts as nothing stored.
  for (const QByteArray& bad :
       {QByteArray("garbage"), QByteArray("{\"pointType\":\"x\",\"modelChecked\":true}"),
        QByteArray("[1,2]"), QByteArray(5000, ' ')}) {
    // Written straight to the preferences under the flag's key, past the handler, which offers no
    // way to store a broken record. The samples are text that is no JSON, a type that is no
    // number, a list instead of an object, and 5000 blanks.
    platform::core::Preferences::standard().setObject(kMoments, bad);
    EXPECT_FALSE(handler.latesHandledRedFlagsForKey(kMoments).has_value());
  }

  for (const QString& key : kAllKeys) handler.saveLatestHandledRedFlags_forKey(checked, key);
  // A value outside the six keys has to survive, which shows that clearing goes key by key and
  // does not wipe the preferences.
  platform::core::Preferences::standard().setString("unrelated", "kept");
  handler.clearLocalRedFlagRecords();
  for (const QString& key : kAllKeys) {
    EXPECT_FALSE(platform::core::Preferences::standard().hasStoredValue(key)) << key.toStdString();
  }
  EXPECT_EQ(platform::core::Preferences::standard().stringForKey("unrelated"), "kept");
}

// A dot is raised when the fetched time is later than the stored one, or equal to it while the
// stored record is unchecked. Raising replaces the stored record by the fetched one as unchecked,
// and otherwise the stored record stays as it is.
TEST(HMNotificationHandler, RaisingFlagsComparesWithTheLastHandledRecord) {
  const QString t = "2024-06-01 08:00:00";
  struct Case {
    const char* what;
    std::optional<HMNotificationModel> stored;
    QString fetched;
    bool dot;
    std::optional<HMNotificationModel> storedAfter;
  };
  // Times of different length compare as well: "2024-06-02" counts as later than "2024-06-01
  // 08:00:00". In the last case a comparison by letter case would put the small t after the
  // capital T, take the fetched time for a newer one and raise a dot that was already dealt with.
  const std::vector<Case> cases = {
      {"none stored", std::nullopt, t, true, HMNotificationModel(1002, t, false)},
      {"older stored", HMNotificationModel(1002, "2024-05-31 23:59:59", true), t, true,
       HMNotificationModel(1002, t, false)},
      {"same and checked", HMNotificationModel(1002, t, true), t, false,
       HMNotificationModel(1002, t, true)},
      {"same and unchecked", HMNotificationModel(1002, t, false), t, true,
       HMNotificationModel(1002, t, false)},
      {"later and checked", HMNotificationModel(1002, "2024-06-02", true), t, false,
       HMNotificationModel(1002, "2024-06-02", true)},
      {"same but for case, checked", HMNotificationModel(1002, "2024-06-01T08", true),
       "2024-06-01t08", false, HMNotificationModel(1002, "2024-06-01T08", true)},
  };
  HMNotificationHandler& handler = HMNotificationHandler::sharedInstance();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The handler is shared, so the record left by the previous case has to go before this case
    // stores its own.
    handler.clearLocalRedFlagRecords();
    if (c.stored) handler.saveLatestHandledRedFlags_forKey(c.stored, kOrders);
    Posted posted;
    QList<int> dots;
    handler.handleRedFlagsWithArray_showBadge({HMNotificationModel(1002, c.fetched, false)},
                                              [&](int index) { dots << index; });
    // Index 2 is the orders tab. The dot and the notification come together or not at all, so both
    // lists are checked in either outcome.
    EXPECT_EQ(dots, c.dot ? QList<int>{2} : QList<int>{});
    EXPECT_EQ(posted.names, c.dot ? QStringList{kOrders} : QStringList{});
    EXPECT_EQ(handler.latesHandledRedFlagsForKey(kOrders), c.storedAfter);
  }

  // Unknown types are skipped; the others raise their tab's dot in order.
  handler.clearLocalRedFlagRecords();
  Posted posted;
  QList<int> dots;
  handler.handleRedFlagsWithArray_showBadge(
      {HMNotificationModel(1007, t, false), HMNotificationModel(1001, t, false),
       HMNotificationModel(1006, t, false)},
      [&](int index) { dots << index; });
  // Types 1001 and 1006 belong to the same tab, and the callback runs once for each record without
  // merging them, hence 1 twice.
  EXPECT_EQ(dots, (QList<int>{1, 1}));
  EXPECT_EQ(posted.names,
            (QStringList{kMoments, HMNotificationFormRedFlagsOfCleanServiceActivity}));
}

TEST(HMNotificationHandler, FetchHandsTheRecordsOrTheErrorOnMainAndNothingOnRefusal) {
  WebServicesFake fake;
  fake.useForAllServers();
  HMUserData::sharedInstance().setSh_UserID("u1");
  HMUserData::sharedInstance().setSh_AccessToken("ak1");
  HMNotificationHandler& handler = HMNotificationHandler::sharedInstance();
  // A record no answer holds: its disappearance shows that an answer was handled.
  const QList<HMNotificationModel> sentinel{HMNotificationModel(9999, "sentinel", true)};
  // Cannot simply wait for the callback, because a refused answer never calls it. It waits until
  // the handler's own list no longer equals the sentinel, which happens for accepted, refused and
  // failed answers alike.
  auto fetch = [&](const FakeAnswer& answer) {
    fake.on(kRedPoint, answer);
    handler.setRedFlags(sentinel);
    auto result = std::make_shared<Fetch>();
    // Taken before the call, since the fake counts requests over the whole test and this fetch
    // must see exactly its own.
    const int asked = fake.count(kRedPoint);
    handler.getRedFlagsOfAllServiceWithBlock(
        [result](const std::optional<platform::net::HttpError>& e,
                 const QList<HMNotificationModel>& flags) {
          result->called = true;
          result->onMain = platform::core::isMainThread();
          result->error = e;
          result->flags = flags;
        });
    EXPECT_TRUE(fake.waitForCount(kRedPoint, asked + 1));
    // A stalled answer ends by timeout alone, so time is moved on, and only after the request has
    // reached the server.
    if (answer.stall) hc::test::advance(60000);
    EXPECT_TRUE(hc::test::waitUntil([&] { return handler.redFlags() != sentinel; }));
    return result;
  };

  // The type may come as a number or as text, and "1002" must read as 1002. Type 1007 is kept in
  // the fetched list although it has no key, since unknown types are skipped later, when flags are
  // raised.
  const QJsonArray data{QJsonObject{{"point_type", 1003}, {"insert_time", "2024-06-01 09:00"}},
                        QJsonObject{{"point_type", "1002"}, {"insert_time", "2024-06-01 08:00"}},
                        QJsonObject{{"point_type", 1007}, {"insert_time", "x"}}};
  auto ok = fetch(FakeAnswer::json(QJsonObject{{"code", 0}, {"data", data}}));
  ASSERT_TRUE(ok->called);
  EXPECT_TRUE(ok->onMain);
  EXPECT_FALSE(ok->error.has_value());
  EXPECT_EQ(ok->flags,
            (QList<HMNotificationModel>{HMNotificationModel(1003, "2024-06-01 09:00", false),
                                        HMNotificationModel(1002, "2024-06-01 08:00", false),
                                        HMNotificationModel(1007, "x", false)}));
  EXPECT_EQ(handler.redFlags(), ok->flags);
  const RecordedRequest r = *fake.last(kRedPoint);
  EXPECT_EQ(r.method, "GET");
  // The keys are compared as a set, so a parameter too many fails the test as much as a missing
  // one, while their order in the query is left open.
  const QStringList keys = r.queryKeys();
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
            (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "sign"}));
  EXPECT_EQ(r.query("vuid"), HMIRSharedFunction::getUUIDString());
  EXPECT_TRUE(WebServicesFake::signatureValid(
      r, platform::core::Settings::shared().string("keys.shopPushSuffix")));

  auto empty = fetch(FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
  ASSERT_TRUE(empty->called);
  EXPECT_TRUE(empty->flags.isEmpty());

  // The refusal carries the full data on purpose: none of it may reach the caller, and the
  // handler's list is emptied although no callback runs.
  auto refused = fetch(FakeAnswer::json(QJsonObject{{"code", 1}, {"data", data}}));
  EXPECT_FALSE(refused->called);
  EXPECT_TRUE(handler.redFlags().isEmpty());

  // Three ways to fail: a bad status with code 0 in its body, a body that is no JSON, and no
  // answer at all. Unlike a refusal, each calls back with an error and an empty list.
  for (const FakeAnswer& failing : {FakeAnswer::json(QJsonObject{{"code", 0}}, 500),
                                    FakeAnswer::text("<html/>"), FakeAnswer::stalled()}) {
    auto failed = fetch(failing);
    ASSERT_TRUE(failed->called);
    EXPECT_TRUE(failed->onMain);
    EXPECT_TRUE(failed->error.has_value());
    EXPECT_TRUE(failed->flags.isEmpty());
    EXPECT_TRUE(handler.redFlags().isEmpty());
  }
}

// The push token's detach at a session's end failed once and was never asked again, so
// the last user's pushes kept coming to this device. A failed detach (an error status, a
// refusal) is asked again for the same user, waiting longer each time up to a bound,
// until one holds; a user logged in meanwhile ends it (the token is then that user's),
// even one gone again before the next attempt. A login that starts and then fails or is
// abandoned ends a session of nobody (as every login does when it starts) and the detach
// goes on: it was given up there, and the leaving user's pushes kept coming.
TEST(HMNotificationHandler, AFailedDetachIsAskedAgainUntilItHoldsOrAUserLogsIn) {
  const QString kQuit = "/v3/user/quit_login";
  auto& user = HMUserData::sharedInstance();
  const auto loginStarts = [&] {
    user.endSession();  // as every login does when it starts
    user.setShUserState(HMUserData::kStateLoggingIn);
  };
  // The action runs after the first attempt has failed and before the second is due. The flag says
  // whether a user was logged in during that time, which ends the retries.
  const struct {
    const char* what;
    std::function<void()> whileItWaits;
    bool userLoggedIn;
  } cases[] = {
      {"nothing happens", [] {}, false},
      {"a login starts and fails",
       [&] {
         loginStarts();
         user.setShUserState(HMUserData::kStateLoggedOut);
       },
       false},
      {"a login starts and is abandoned", [&] {
         loginStarts();
         user.endSession();
       },
       false},
      {"a login starts and is still out", loginStarts, false},
      {"a user is logged in",
       [&] {
         user.setSh_UserID("uid-B");
         user.setShUserState(HMUserData::kStateLoggedIn);
       },
       true},
      {"a user logs in and out again",
       [&] {
         // When the next attempt is due nobody is logged in any more, just as after an abandoned
         // login. Looking at the current state alone could not tell the two apart, so the login in
         // between has to count.
         loginStarts();
         user.setSh_UserID("uid-B");
         user.setShUserState(HMUserData::kStateLoggedIn);
         user.endSession();
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebServicesFake fake;
    fake.useForAllServers();
    auto& settings = platform::core::Settings::shared();
    // With these values the first wait is 5000 ms, and the second would double to 10000 ms but is
    // held at 8000 ms.
    settings.override("push.detachRetryMs", 5000);
    settings.override("push.detachRetryMaxMs", 8000);
    // A 503 first, then a refusal, then it holds.
    int asked = 0;
    // The first answer has code 0 in its body, so it must count as a failure by its status 503.
    // The second has status 200 and fails by its code 1, and the third holds.
    fake.on(kQuit, [&](const RecordedRequest&) {
      ++asked;
      if (asked == 1) return FakeAnswer::json(QJsonObject{{"code", 0}}, 503);
      return FakeAnswer::json(QJsonObject{{"code", asked == 2 ? 1 : 0}});
    });
    // A failing ASSERT_TRUE leaves just this lambda, not the test, so the checks after a call
    // still run with the failure on record.
    auto settle = [] { ASSERT_TRUE(settleDetach()); };
    // When this returns, the first attempt has been answered with 503 and handled, so the wait for
    // the second one has begun.
    ASSERT_TRUE(detachAfterTheSessionOfA(fake, kQuit));
    HMNotificationHandler& handler = HMNotificationHandler::sharedInstance();
    c.whileItWaits();

    if (!c.userLoggedIn) {
      // 5 s, then 8 s (the doubling held at the bound), then it holds.
      for (const qint64 wait : {5000, 8000}) {
        const int before = fake.count(kQuit);
        // Stops one millisecond short, at 4999 and then 7999, and lets a request sent too early be
        // counted. The one millisecond that follows has to trigger the attempt.
        hc::test::advance(wait - 1);
        settle();
        EXPECT_EQ(fake.count(kQuit), before) << "asked again before " << wait << " ms";
        hc::test::advance(1);
        ASSERT_TRUE(fake.waitForCount(kQuit, before + 1));
        settle();
      }
    }
    const int made = fake.count(kQuit);
    // Ten minutes would have room for 75 more attempts at the bound of 8 seconds, so an unchanged
    // count means that the retries are over.
    hc::test::advance(10 * 60 * 1000);
    settle();
    EXPECT_EQ(fake.count(kQuit), made);
    // After a login the failed first attempt remains the only one. Otherwise there are three: the
    // 503, the refusal and the one that holds.
    EXPECT_EQ(made, c.userLoggedIn ? 1 : 3);
    EXPECT_FALSE(handler.isDetachRetryPending());
    for (const RecordedRequest& r : fake.requests()) {
      if (r.path != kQuit) continue;
      // The attempts keep the id and token of the user who left, even in the cases where uid-B has
      // been logged in since.
      EXPECT_EQ(r.query("uid"), "uid-A");
      EXPECT_EQ(r.query("ak"), "tok-A");
      EXPECT_TRUE(WebServicesFake::signatureValid(
          r, platform::core::Settings::shared().string("keys.shopPushSuffix")));
    }
    // The user data outlives the case, so whatever login the case left behind is ended before the
    // next one starts.
    user.endSession();
  }
}

// After a login on another device replaced the token, the detach signed with the old one
// was answered 403001 and asked again every 5 minutes for as long as nobody logged in. A
// refusal no retry can change ends the detach; a refusal that may pass later is retried.
TEST(HMNotificationHandler, ADetachRefusedForGoodIsNotAskedAgain) {
  const QString kQuit = "/v3/user/quit_login";
  // Status 429 and status 400 come with the same body, so there the status decides whether to ask
  // again. Code 403001 is final both with status 200 and with status 403.
  const struct {
    const char* what;
    FakeAnswer answer;
    bool askedAgain;
  } cases[] = {
      {"status 429: asked too often", FakeAnswer::json(QJsonObject{{"code", 1}}, 429), true},
      {"403001: the token was replaced", FakeAnswer::json(QJsonObject{{"code", 403001}}), false},
      {"403001 with status 403", FakeAnswer::json(QJsonObject{{"code", 403001}}, 403), false},
      {"status 400", FakeAnswer::json(QJsonObject{{"code", 1}}, 400), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    WebServicesFake fake;
    fake.useForAllServers();
    platform::core::Settings::shared().override("push.detachRetryMs", 5000);
    fake.on(kQuit, c.answer);
    ASSERT_TRUE(detachAfterTheSessionOfA(fake, kQuit));
    // Checked before time moves on, because the decision to retry is already made when the answer
    // has been handled.
    EXPECT_EQ(HMNotificationHandler::sharedInstance().isDetachRetryPending(), c.askedAgain);
    hc::test::advance(5000);
    if (c.askedAgain) {
      // The wait of 5000 ms set above has just passed, so the second request is due now. The same
      // 429 answers it again.
      EXPECT_TRUE(fake.waitForCount(kQuit, 2));
    }
    ASSERT_TRUE(settleDetach());
    // Counted after things have settled, so that an unwanted second request would have arrived by
    // now. Each case has its own fake, and the count therefore starts from zero.
    EXPECT_EQ(fake.count(kQuit), c.askedAgain ? 2 : 1);
  }
}
