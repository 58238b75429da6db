/*
 * Drives HMStoreHandler against a fake web service and checks both directions: the requests that
 * went out and the flags and records handed back. Each test scripts an answer per path, calls the
 * handler, and waits until the callback has filled local variables captured by reference; only
 * then does it read the results and the recorded requests. Flag 0 stands for success, 1 for an
 * answer that was refused, and 2 for a transport failure. The handler is one shared instance, and
 * what it remembers between calls is part of what is checked.
 */
#include "HMStoreHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "HMStoreNearbyMsgModel.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kStoreHandlerDetail = "/v1/shopinfo/detail";
const QString kFollow = "/v1/shop-follow/follow";
const QString kIsFollow = "/v1/shop-follow/isfollow";
const QString kFollowed = "/v1/shop-follow/list";
const QString kNearby = "/v1/nearby/shop-list";
const QString kNewMessage = "/v1/nearby/is_new_message";
const QString kMessages = "/v1/nearby/shopmessage-list";

// The object comes in by value, so the caller's copy keeps its fields, and a "code" already in it
// is replaced. With no fields, ok({}) is the smallest answer that counts as accepted: {"code": 0}.
// An answer without "code" is treated as a refusal by the tests below.
QJsonObject ok(QJsonObject fields) {
  fields.insert("code", 0);
  return fields;
}

// The handler reference is taken while the fixture is being constructed, before SetUp stores the
// user. The requests are still expected to carry "u-9" and "ak-9", so the handler has to read the
// user when it sends, not when it is created.
class Stores : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("u-9");
    HMUserData::sharedInstance().setSh_AccessToken("ak-9");
  }
  static QString suffix() {
    return platform::core::Settings::shared().string("keys.shopPushSuffix");
  }
  static platform::core::Preferences& prefs() { return platform::core::Preferences::standard(); }

  WebServicesFake fake;
  HMStoreHandler& handler = HMStoreHandler::sharedInstance();
};

}  // namespace

TEST_F(Stores, StoreAnswersBecomeRecordsOnTheMainThread) {
  const QJsonObject shop{{"shop_code", "S1"},           {"shop_name", "Shop One"},
                         {"address", "1 Road"},         {"distance", 1500.7},
                         {"avatar", "http://a/1"},      {"pics", QJsonArray{"p1", "p2"}},
                         {"follow_time", "2016-01-02"}, {"im_account", "im-1"}};
  // The second shop has a number as its code and no other field. It covers the conversion to text
  // and the defaults for absent fields in one record.
  fake.on(kFollowed,
          FakeAnswer::json(ok({{"shops", QJsonArray{shop, QJsonObject{{"shop_code", 7}}}}})));
  fake.on(kNearby, FakeAnswer::json(ok({{"shops", QJsonArray{shop}}})));
  // The longitude arrives as a string and the latitude as a number. Both must end up as plain
  // numbers in the record, 113.93 and 22.53.
  fake.on(kStoreHandlerDetail,
          FakeAnswer::json(ok({{"shop_info", QJsonObject{{"shop_code", "S1"},
                                                         {"shop_name", "Shop One"},
                                                         {"province", "GD"},
                                                         {"city", "SZ"},
                                                         {"district", "NS"},
                                                         {"address", "1 Road"},
                                                         {"extr_addr_desc", "2F"},
                                                         {"contact_name", "Li"},
                                                         {"contact_tel", "0755"},
                                                         {"im_account", "im-1"},
                                                         {"avatar", "http://a/1"},
                                                         {"pics", QJsonArray{"p1"}},
                                                         {"lng", "113.93"},
                                                         {"lat", 22.53}}}})));
  QList<HMStoreAttentionObj> followed;
  QList<HMStoreObj> nearby;
  // Optional, so that "not answered yet" can be told from a record that has arrived.
  std::optional<HMStoreDetailObj> detail;
  int onMain = 0;
  // Adds one only when the callback runs on the main thread. With three requests the total must be
  // 3, so a single callback on another thread leaves it short.
  auto main = [&] { onMain += platform::core::isMainThread() ? 1 : 0; };
  handler.requestStoreListAttentionWithBlock([&](int flag, const auto& list) {
    EXPECT_EQ(flag, 0);
    main();
    followed = list;
  });
  // The latitude comes first in the call, although "lng" precedes "lat" in the query. Swapped
  // arguments would show up in the query checks at the end of this test.
  handler.requestStoreNearbyWithLocation_pageIndex_block(22.5, 113.25, 3,
                                                         [&](int flag, const auto& list) {
                                                           EXPECT_EQ(flag, 0);
                                                           main();
                                                           nearby = list;
                                                         });
  handler.requestStoreDetailWithShopCode_block("S1", [&](int flag, const HMStoreDetailObj& d) {
    EXPECT_EQ(flag, 0);
    main();
    detail = d;
  });
  // All three answers are awaited together because the requests overlap. Stopping here on a
  // timeout also protects the later dereference of detail and keeps callbacks from being judged
  // half done.
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return !followed.isEmpty() && !nearby.isEmpty() && detail; }));
  EXPECT_EQ(onMain, 3);

  // The size has to be asserted, not just expected, since the next lines index into the list.
  ASSERT_EQ(followed.size(), 2);
  EXPECT_EQ(followed[0], HMStoreAttentionObj("S1", "Shop One", "2016-01-02", "im-1", "http://a/1",
                                             {"p1", "p2"}));
  EXPECT_EQ(followed[1].shop_code(), "7");  // the text of what came
  EXPECT_TRUE(followed[1].shop_name().isNull());
  EXPECT_TRUE(followed[1].pics().isEmpty());
  ASSERT_EQ(nearby.size(), 1);
  // The distance is cut to a whole number, not rounded: 1500.7 becomes 1500, not 1501.
  EXPECT_EQ(nearby[0], HMStoreObj("S1", "Shop One", "1 Road", 1500, "http://a/1", {"p1", "p2"}));
  EXPECT_EQ(*detail, HMStoreDetailObj("S1", "Shop One", "GD", "SZ", "NS", "1 Road", "2F", "Li",
                                      "0755", "im-1", "http://a/1", {"p1"}, 113.93, 22.53));

  // Signed GETs in their fixed order; the nearby page is always 20 long.
  struct Expect {
    QString path;
    QStringList keys;
  };
  // The keys are compared as an ordered list, so a moved parameter fails just as a missing one
  // does. The detail request differs from the other two in carrying neither "uid" nor "ak".
  for (const Expect& e :
       {Expect{kFollowed, {"appkey", "uid", "ak", "time", "sign"}},
        Expect{kNearby,
               {"appkey", "uid", "ak", "lng", "lat", "page_index", "page_size", "time", "sign"}},
        Expect{kStoreHandlerDetail, {"appkey", "shop_code", "time", "sign"}}}) {
    const RecordedRequest r = *fake.last(e.path);
    EXPECT_EQ(r.method, "GET") << e.path.toStdString();
    EXPECT_EQ(r.queryKeys(), e.keys) << e.path.toStdString();
    EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix())) << e.path.toStdString();
  }
  const RecordedRequest n = *fake.last(kNearby);
  EXPECT_EQ(n.query("lng"), "113.25");
  EXPECT_EQ(n.query("lat"), "22.5");
  EXPECT_EQ(n.query("page_index"), "3");
  EXPECT_EQ(n.query("page_size"), "20");
  EXPECT_EQ(n.query("uid"), "u-9");
  EXPECT_EQ(n.query("ak"), "ak-9");
}

TEST_F(Stores, FollowedIsIsFriendNotZeroAndFollowSendsItsAction) {
  struct Case {
    QJsonObject answer;
    bool followed;
  };
  // Any number other than zero means followed, so 2 counts as much as 1. The string "3" is read as
  // a number too, and an accepted answer without the field means not followed.
  const std::vector<Case> cases = {{ok({{"is_friend", 2}}), true},
                                   {ok({{"is_friend", 1}}), true},
                                   {ok({{"is_friend", 0}}), false},
                                   {ok({{"is_friend", "3"}}), true},
                                   {ok({}), false}};
  for (const Case& c : cases) {
    fake.on(kIsFollow, FakeAnswer::json(c.answer));
    // Declared anew in each round; a value left from the round before would end the wait at once
    // and be compared with the wrong case.
    std::optional<bool> followed;
    handler.searchIsAlreadAttentionStoreWithShopCode_block("S1", [&](int flag, bool f) {
      EXPECT_EQ(flag, 0);
      followed = f;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return followed.has_value(); }));
    EXPECT_EQ(*followed, c.followed) << QJsonDocument(c.answer).toJson().constData();
  }
  EXPECT_EQ(fake.last(kIsFollow)->queryKeys(),
            (QStringList{"appkey", "uid", "ak", "shop_code", "time", "sign"}));

  fake.on(kFollow, FakeAnswer::json(ok({})));
  // Counts successes only. If either request reported another flag, the sum would stay below 2 and
  // the wait would fail.
  int done = 0;
  handler.requestStoreAttentionWithShopCode_follow_block("S1", true,
                                                         [&](int flag) { done += flag == 0; });
  handler.requestStoreAttentionWithShopCode_follow_block("S2", false,
                                                         [&](int flag) { done += flag == 0; });
  ASSERT_TRUE(hc::test::waitUntil([&] { return done == 2; }));
  QStringList actions;
  for (const RecordedRequest& r : fake.requests(kFollow)) {
    EXPECT_EQ(r.queryKeys(),
              (QStringList{"appkey", "uid", "ak", "shop_code", "action", "time", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));
    actions << r.query("shop_code") + ":" + r.query("action");
  }
  // The two requests are sent without waiting in between, so their order of arrival is not relied
  // on. Sorting makes the comparison depend on the pairs alone.
  actions.sort();
  EXPECT_EQ(actions, (QStringList{"S1:follow", "S2:cancel"}));
}

TEST_F(Stores, OverlappingRequestsOfOneKindEachReachTheirOwnCaller) {
  // The answer is built from the query, so each one names the request it belongs to. Holding
  // "first" back for 300 ms turns the order round: the later request is answered while the earlier
  // one is still open. A handler that kept a single callback slot would give an answer to the
  // wrong caller.
  fake.on(kStoreHandlerDetail, [](const RecordedRequest& r) {
    const QString code = r.query("shop_code");
    const FakeAnswer a = FakeAnswer::json(ok({{"shop_info", QJsonObject{{"shop_code", code}}}}));
    return code == "first" ? a.after(300) : a;
  });
  QString first, second;
  handler.requestStoreDetailWithShopCode_block(
      "first", [&](int, const HMStoreDetailObj& d) { first = d.shop_code(); });
  handler.requestStoreDetailWithShopCode_block(
      "second", [&](int, const HMStoreDetailObj& d) { second = d.shop_code(); });
  ASSERT_TRUE(hc::test::waitUntil([&] { return !second.isNull(); }));
  // Still null, which proves that the two requests really overlapped when the second was answered.
  EXPECT_TRUE(first.isNull());
  // Moving the clock before the first request has arrived would spend the 300 ms too early, and
  // its answer would remain held.
  ASSERT_TRUE(fake.waitForCount(kStoreHandlerDetail, 2));  // the hold starts on arrival
  hc::test::advance(300);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !first.isNull(); }));
  EXPECT_EQ(first, "first");
  EXPECT_EQ(second, "second");
}

TEST_F(Stores, NearbyMessageAreaCodeAndTimePersistOnlyOnSuccess) {
  // The defaults are values no expected outcome has, so a callback that never came cannot pass for
  // a result.
  struct Result {
    int flag = -1;
    bool hasNew = false;
    qint64 count = -1;
  };
  // Scripts one answer, sends one request and hands back what the callback got. It uses EXPECT
  // because the ASSERT macros return without a value and do not compile in a function that returns
  // one. After a timeout the default Result comes back and the caller's own checks fail as well.
  auto check = [&](const FakeAnswer& answer) {
    fake.on(kNewMessage, answer);
    std::optional<Result> result;
    handler.requestStoreNearbyMessageWithLocation_block(22.5, 113.25, [&](int f, bool n, qint64 c) {
      EXPECT_TRUE(platform::core::isMainThread());
      result = Result{f, n, c};
    });
    EXPECT_TRUE(hc::test::waitUntil([&] { return result.has_value(); }));
    return result.value_or(Result{});
  };

  // Nothing stored: "" and 0 go out.
  hc::test::clock().setNowMs(1500000000000);
  Result r =
      check(FakeAnswer::json(ok({{"isTrue", true}, {"msgNumber", 4}, {"areacode", "0755"}})));
  EXPECT_EQ(r.flag, 0);
  EXPECT_TRUE(r.hasNew);
  EXPECT_EQ(r.count, 4);
  RecordedRequest q = *fake.last(kNewMessage);
  EXPECT_EQ(q.queryKeys(), (QStringList{"appkey", "uid", "ak", "lng", "lat", "areacode", "oldtime",
                                        "time", "sign"}));
  // The request went out before its answer could be stored, so it shows the state before the first
  // success.
  EXPECT_EQ(q.query("areacode"), "");
  EXPECT_EQ(q.query("oldtime"), "0");
  EXPECT_TRUE(WebServicesFake::signatureValid(q, suffix()));
  EXPECT_EQ(handler.areaCode(), "0755");
  // The clock runs in milliseconds and the stored time is in seconds: 1500000000000 / 1000 =
  // 1500000000.
  EXPECT_EQ(handler.lastRequestTime(), 1500000000);

  // Failures report flag 1 and keep what the last success stored.
  hc::test::advance(60000);
  // Three ways to be refused: a code other than 0, no code at all, and code 0 under HTTP status
  // 500. Each brings the area code "0200", so a handler that stored it too early would be caught.
  // The clock has moved on by 60 seconds, so a time stored by mistake would differ as well.
  for (const FakeAnswer& failed :
       {FakeAnswer::json(QJsonObject{{"code", 5}, {"areacode", "0200"}}),
        FakeAnswer::json(QJsonObject{{"isTrue", true}, {"areacode", "0200"}}),
        FakeAnswer::json(ok({{"areacode", "0200"}}), 500)}) {
    r = check(failed);
    EXPECT_EQ(r.flag, 1);
    EXPECT_FALSE(r.hasNew);
    EXPECT_EQ(r.count, 0);
    q = *fake.last(kNewMessage);
    EXPECT_EQ(q.query("areacode"), "0755");
    EXPECT_EQ(q.query("oldtime"), "1500000000");
    EXPECT_EQ(handler.areaCode(), "0755");
    EXPECT_EQ(handler.lastRequestTime(), 1500000000);
  }

  // A transport failure reports flag 2 and keeps them too.
  fake.on(kNewMessage, FakeAnswer::dropped());
  // A list instead of the check helper, because the number of callbacks matters too. After settle
  // nothing is left in flight, so a second report would already be in the list.
  QList<int> flags;
  handler.requestStoreNearbyMessageWithLocation_block(1, 2,
                                                      [&](int f, bool, qint64) { flags << f; });
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(flags, QList<int>{2});
  EXPECT_EQ(handler.areaCode(), "0755");

  // The next success stores its own code (none removes it) and the time it was handled.
  r = check(FakeAnswer::json(ok({{"isTrue", "0"}, {"msgNumber", "0"}})));
  EXPECT_EQ(r.flag, 0);
  // The string "0" is read as false, just as the string count is read as 0.
  EXPECT_FALSE(r.hasNew);
  EXPECT_TRUE(handler.areaCode().isNull());
  // A null area code alone could also come from a stored empty value. This line requires the key
  // itself to be gone.
  EXPECT_FALSE(prefs().hasStoredValue(HMStoreHandler::kAreaCodeKey));
  // 1500000000 plus the 60 seconds the clock was advanced before the failures.
  EXPECT_EQ(handler.lastRequestTime(), 1500000060);
}

TEST_F(Stores, NearbyMessageListBecomesRecords) {
  fake.on(kMessages,
          FakeAnswer::json(ok({{"data", QJsonArray{QJsonObject{{"shop_code", "S1"},
                                                               {"shop_name", "One"},
                                                               {"avatar", "http://a"},
                                                               {"summary", "Sale http://x"},
                                                               {"release_time", "10:00"},
                                                               {"thumbnail", QJsonArray{"t1"}}},
                                                   QJsonObject{{"shop_code", "S2"}}}}})));
  QList<HMStoreNearbyMsg> messages;
  // Marks "no answer yet". The wait watches the flag and not the list, since an empty list can be
  // a valid answer.
  int flag = -1;
  handler.requestStoreNearbyMessageListWithLocation_pageIndex_pageSize_block(
      22.5, 113.25, 2, 15, [&](int f, const QList<HMStoreNearbyMsg>& m) {
        flag = f;
        messages = m;
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return flag >= 0; }));
  EXPECT_EQ(flag, 0);
  ASSERT_EQ(messages.size(), 2);
  EXPECT_EQ(messages[0].shopCode(), "S1");
  EXPECT_EQ(messages[0].shopAvatar(), "http://a");
  EXPECT_EQ(messages[0].msgSummary(), "Sale http://x");
  EXPECT_EQ(messages[0].msgReleaseTime(), "10:00");
  EXPECT_EQ(messages[0].msgPicsUrl(), QStringList{"t1"});
  EXPECT_TRUE(messages[1].msgPicsUrl().isEmpty());  // no "thumbnail": no pictures
  const RecordedRequest r = *fake.last(kMessages);
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "uid", "ak", "lng", "lat", "page_index",
                                        "page_size", "time", "sign"}));
  EXPECT_EQ(r.query("page_size"), "15");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix()));

  // A refusal reports flag 1 with no messages.
  fake.on(kMessages,
          FakeAnswer::json(QJsonObject{{"code", 2}, {"data", QJsonArray{QJsonObject{}}}}));
  // Without this reset the 0 from the first request would satisfy the wait at once. The two
  // messages from before stay in the list on purpose: it can only be empty afterwards if the
  // callback delivered an empty list, even though the refused answer had an entry under "data".
  flag = -1;
  handler.requestStoreNearbyMessageListWithLocation_pageIndex_pageSize_block(
      0, 0, 0, 10, [&](int f, const QList<HMStoreNearbyMsg>& m) {
        flag = f;
        messages = m;
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return flag >= 0; }));
  EXPECT_EQ(flag, 1);
  EXPECT_TRUE(messages.isEmpty());

  HMStoreNearbyMsgModel holder;
  EXPECT_TRUE(holder.nearbyMsgs().isEmpty());
  // The append has to reach the list inside the holder. If the accessor returned a copy, the size
  // would still be 0.
  holder.nearbyMsgs().append(HMStoreNearbyMsg());
  EXPECT_EQ(holder.nearbyMsgs().size(), 1);
}

TEST_F(Stores, EveryStoreRequestAnswersARefusalWithOneAndATransportFailureWithTwo) {
  struct Case {
    FakeAnswer answer;
    int flag;
  };
  // Any answer that arrives but cannot be accepted gives 1, including text that is not JSON and
  // status 201 with code 0 and a "shop_info". Only the dropped connection gives 2.
  const std::vector<Case> cases = {{FakeAnswer::json(QJsonObject{{"code", 5}}), 1},
                                   {FakeAnswer::json(ok({}), 500), 1},
                                   {FakeAnswer::json(ok({{"shop_info", QJsonObject{}}}), 201), 1},
                                   {FakeAnswer::json(QJsonObject{{"shops", QJsonArray()}}), 1},
                                   {FakeAnswer::text("not json"), 1},
                                   {FakeAnswer::dropped(), 2}};
  for (const Case& c : cases) {
    for (const QString& path : {kStoreHandlerDetail, kFollow, kIsFollow, kFollowed, kNearby}) {
      fake.on(path, c.answer);
    }
    QList<int> flags;
    handler.requestStoreDetailWithShopCode_block("S1", [&](int f, const HMStoreDetailObj& d) {
      EXPECT_TRUE(d.shop_code().isEmpty());
      flags << f;
    });
    handler.requestStoreAttentionWithShopCode_follow_block("S1", true, [&](int f) { flags << f; });
    handler.searchIsAlreadAttentionStoreWithShopCode_block("S1", [&](int f, bool followed) {
      EXPECT_FALSE(followed);
      flags << f;
    });
    handler.requestStoreListAttentionWithBlock([&](int f, const auto& list) {
      EXPECT_TRUE(list.isEmpty());
      flags << f;
    });
    handler.requestStoreNearbyWithLocation_pageIndex_block(1, 2, 1, [&](int f, const auto& list) {
      EXPECT_TRUE(list.isEmpty());
      flags << f;
    });
    // The wait ends at the fifth report, and settle then gives a surplus sixth the chance to
    // appear. The order of the callbacks does not matter, as five equal flags are expected.
    ASSERT_TRUE(hc::test::waitUntil([&] { return flags.size() == 5; }));
    ASSERT_TRUE(nettest::settle());
    EXPECT_EQ(flags, QList<int>(5, c.flag));
  }
}
