/*
 * Checks the lottery, invited-friends and sales-invitation requests against a fake web server:
 * what goes out, and what the delegates hear back. One probe implements all three delegate
 * interfaces and stores every callback as a record, and the fixture points the servers at the fake
 * and owns that probe. A test sets an answer for a path, starts the request, waits for a number of
 * records and then looks at them and at the last request the fake recorded. Records pile up, so a
 * test either clears them or raises the count before it waits again.
 */
#include <gtest/gtest.h>

#include <QJsonArray>

#include "HMHttpServiceIntegral.h"
#include "HMHttpServiceLottery.h"
#include "HMHttpServiceSalesInvitedCode.h"
#include "HMHttpUserInvitedCode.h"
#include "HMRecommendHandler.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kShow = "/v1/springfestival/show";
const QString kFillInto = "/v1/springfestival/fillinto";
const QString kFriends = "/v1/user/invitation-code/friends-query";
const QString kSales = "/v1/scpgv";

// One delegate callback. The flag starts at -1, which no test expects, and an absent dic is kept
// apart from an empty object because several answers differ only in that.
struct LotteryInvitationHeard {
  QString name;
  int flag = -1;
  std::optional<QJsonObject> dic;
  bool onMain = false;
};

// Hears every request class of the lottery and the invitations.
struct LotteryInvitationProbe : HMHttpServiceLotteryDelegate,
                                HMHttpUserInvitedCodeDelegate,
                                HMHttpServiceSalesInvitedCodeDelegate {
  // Guards heard: lottery callbacks arrive off the main thread while the test polls from its own.
  std::mutex mutex;
  std::vector<LotteryInvitationHeard> heard;
  // The thread is noted here, inside the callback, because by the time the test reads the record
  // the caller's thread can no longer be told.
  void add(const QString& name, int flag, const std::optional<QJsonObject>& dic) {
    std::lock_guard lock(mutex);
    heard.push_back({name, flag, dic, platform::core::isMainThread()});
  }
  // Returns a copy, so a test can sort and read its records while a late callback still appends to
  // heard.
  std::vector<LotteryInvitationHeard> all() {
    std::lock_guard lock(mutex);
    return heard;
  }
  void resultOfRequestLotteryInfo_resultDic(int f, const std::optional<QJsonObject>& d) override {
    add("info", f, d);
  }
  void resultOfBindAddressToActivityOrder_resultDic(int f,
                                                    const std::optional<QJsonObject>& d) override {
    add("bind", f, d);
  }
  // Both invitation roles share this name; the test tells them apart by request.
  void resultOfRequest_parameters(int f, const std::optional<QJsonObject>& d) override {
    add("invitation", f, d);
  }
};

// An address with each field used here filled in. Tests look for its mobile number under
// "phonenum" and its detail under "addr" in the sent body.
HMAddressInfo prizeAddress() {
  HMAddressInfo a;
  a.setUserName("Han Meimei");
  a.setUserMobile("13900000000");
  a.setProvience("GD");
  a.setCity("GZ");
  a.setCounty("TH");
  a.setTown("SP");
  a.setDetail("No. 2");
  a.setRegionID("440106");
  return a;
}

class Lottery : public ::testing::Test {
 protected:
  // The user id and token are set before any request starts, since the signed queries checked
  // below carry "uid" and "ak".
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("u-5");
    HMUserData::sharedInstance().setSh_AccessToken("ak-5");
  }
  // Waits for at least n records, settles, then reads again, so a surplus callback makes the
  // result longer than n. A timeout is not reported here: the list comes back short, and the
  // caller's check of its size must stop the test before it indexes.
  std::vector<LotteryInvitationHeard> waitHeard(std::size_t n) {
    hc::test::waitUntil([&] { return probe->all().size() >= n; });
    nettest::settle();
    return probe->all();
  }
  // Signature suffixes come from the same settings store as the program's, so the tests hold no
  // copy of them.
  static QString setting(const QString& path) {
    return platform::core::Settings::shared().string(path);
  }

  WebServicesFake fake;
  // Owned by the fixture so that it lives as long as the test; a delegate that loses its last
  // owner is no longer called, as the last test checks.
  std::shared_ptr<LotteryInvitationProbe> probe = std::make_shared<LotteryInvitationProbe>();
};

}  // namespace

// Both requests run at once, then the two guards of the address request are tried: an empty order
// id and a missing town.
TEST_F(Lottery, LotteryRecordAndPrizeAddressAreSignedAndKeepAnAnswerWithoutCode) {
  auto lottery = std::make_shared<HMHttpServiceLottery>();
  lottery->setDelegate(std::static_pointer_cast<HMHttpServiceLotteryDelegate>(probe));
  fake.on(kShow, FakeAnswer::json(QJsonObject{{"bizid", "B-1"}, {"name", "TV"}}));
  fake.on(kFillInto, FakeAnswer::json(QJsonObject{{"code", 6}}));
  lottery->requestLotteryInfo();
  lottery->bindAddress_toActivityOrder(prizeAddress(), "B-1");
  auto heard = waitHeard(2);
  ASSERT_EQ(heard.size(), 2u);
  // The two answers may arrive in either order; sorting by name puts "bind" at 0 and "info" at 1.
  std::sort(heard.begin(), heard.end(), [](auto& a, auto& b) { return a.name < b.name; });
  EXPECT_EQ(heard[0].name, "bind");
  // Code 6 is a refusal, so the flag is 1, yet the answer is still handed over whole.
  EXPECT_EQ(heard[0].flag, 1);
  EXPECT_EQ(heard[0].dic, (QJsonObject{{"code", 6}}));
  EXPECT_EQ(heard[1].name, "info");
  EXPECT_EQ(heard[1].flag, 0);  // no "code" counts as 0 here
  EXPECT_EQ(heard[1].dic->value("bizid").toString(), "B-1");
  // Lottery results come on a background thread, unlike both invitation results below, so a
  // delegate that touches the interface has to switch threads itself.
  EXPECT_FALSE(heard[1].onMain);

  const RecordedRequest info = *fake.last(kShow);
  QStringList keys = info.queryKeys();
  // The signature must close the query. Taking it off leaves the other keys, which are compared as
  // a set because their order is not fixed here.
  EXPECT_EQ(keys.takeLast(), "sign");
  EXPECT_EQ(QSet<QString>(keys.begin(), keys.end()),
            (QSet<QString>{"appkey", "time", "ak", "uid"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(info, setting("keys.pointsSuffix")));

  const RecordedRequest bind = *fake.last(kFillInto);
  EXPECT_EQ(bind.method, "POST");
  EXPECT_EQ(bind.query("bizid"), "B-1");
  EXPECT_TRUE(WebServicesFake::signatureValid(bind, setting("keys.pointsSuffix")));
  const QJsonObject item = bind.json();
  EXPECT_EQ(item.value("action").toString(), "");
  EXPECT_EQ(item.value("index").toInt(), 0);
  EXPECT_EQ(item.value("phonenum").toString(), "13900000000");
  EXPECT_EQ(item.value("addr").toString(), "No. 2");

  // No order id: not sent, flag 1 without an answer. An address without a town goes as
  // it is (the prize page checks its fields).
  HMAddressInfo noTown = prizeAddress();
  noTown.setTown(QString());
  // Cleared without the mutex, so this has to happen while no request is under way; waitHeard has
  // settled just before.
  probe->heard.clear();
  lottery->bindAddress_toActivityOrder(prizeAddress(), "");
  heard = waitHeard(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].name, "bind");
  EXPECT_EQ(heard[0].flag, 1);
  EXPECT_FALSE(heard[0].dic.has_value());
  // Still the one request from the first part: the empty order id was answered locally.
  EXPECT_EQ(fake.count(kFillInto), 1);
  lottery->bindAddress_toActivityOrder(noTown, "B-1");
  // The records were not cleared after the local failure, so this answer is the second one.
  ASSERT_EQ(waitHeard(2).size(), 2u);
  EXPECT_EQ(fake.count(kFillInto), 2);
  // Compared as a QJsonValue, because a left-out key would read as undefined and fail, while
  // toString would turn it into the same empty text.
  EXPECT_EQ(fake.last(kFillInto)->json().value("town"), QJsonValue(""));
}

// A status-200 answer that does not read as an object (a portal's or a proxy's page)
// recorded nothing: both lottery requests hear a failure without an answer, so the prize
// page never reports an address as stored.
TEST_F(Lottery, AnUnreadableLotteryAnswerIsAFailureForBothRequests) {
  auto lottery = std::make_shared<HMHttpServiceLottery>();
  lottery->setDelegate(std::static_pointer_cast<HMHttpServiceLotteryDelegate>(probe));
  struct Case {
    const char* what;
    FakeAnswer answer;
  };
  // The list is valid JSON but not an object, and the cut-off text already contains code 0, so
  // neither valid syntax nor a readable beginning may count as success.
  const std::vector<Case> cases = {
      {"an HTML page", FakeAnswer::text("<html>portal</html>", 200, "text/html")},
      {"an empty body", FakeAnswer::text("")},
      {"a JSON list", FakeAnswer::json(QJsonArray{0})},
      {"cut-off JSON", FakeAnswer::text("{\"code\": 0", 200, "application/json")},
  };
  // One request object serves all the cases, so a failure must also leave it able to send again.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe->heard.clear();
    fake.on(kShow, c.answer);
    fake.on(kFillInto, c.answer);
    lottery->requestLotteryInfo();
    lottery->bindAddress_toActivityOrder(prizeAddress(), "B-1");
    auto heard = waitHeard(2);
    ASSERT_EQ(heard.size(), 2u);
    std::sort(heard.begin(), heard.end(), [](auto& a, auto& b) { return a.name < b.name; });
    EXPECT_EQ(heard[0].name, "bind");
    EXPECT_EQ(heard[1].name, "info");
    for (const auto& h : heard) {
      EXPECT_EQ(h.flag, 1) << h.name.toStdString();
      EXPECT_FALSE(h.dic.has_value()) << h.name.toStdString();
    }
  }
}

TEST_F(Lottery, InvitedFriendsResultsReachTheDelegateOnMain) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    int flag;
    bool withDic;
  };
  const QJsonObject page{{"code", 0}, {"friends_cnt", 1}, {"page", 0}, {"friends", QJsonArray{}}};
  // Flag 0 is an accepted page, 1 a refusal or an error status, 2 a lost connection. A status-200
  // answer that is not JSON gives 0 without a dictionary, where the lottery and sales requests
  // give 1, so here the flag alone does not prove there is a page.
  const std::vector<Case> cases = {
      {"page", FakeAnswer::json(page), 0, true},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 3}, {"msg", "no"}}), 1, true},
      {"status 500", FakeAnswer::json(page, 500), 1, false},
      {"200 not JSON", FakeAnswer::text("ok"), 0, false},
      {"dropped", FakeAnswer::dropped(), 2, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    probe->heard.clear();
    fake.on(kFriends, c.answer);
    auto request = std::make_shared<HMHttpUserInvitedCode>();
    request->setDelegate(std::static_pointer_cast<HMHttpUserInvitedCodeDelegate>(probe));
    request->requestInvitedFriendsWithPage(0);
    const auto heard = waitHeard(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].flag, c.flag);
    EXPECT_EQ(heard[0].dic.has_value(), c.withDic);
    EXPECT_TRUE(heard[0].onMain);
    // The unreadable answer also has flag 0 but no dictionary, so both are tested before
    // dereferencing.
    if (c.flag == 0 && c.withDic) {
      EXPECT_EQ(*heard[0].dic, page);
    }
    // No answer came from the server, so this dictionary is made on the client and must carry an
    // error text.
    if (c.flag == 2) {
      EXPECT_FALSE(heard[0].dic->value("error").toString().isEmpty());
    }
  }
  const RecordedRequest r = *fake.last(kFriends);
  // Compared as a list: here the order of the keys is fixed, not just their presence.
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "ak", "uid", "page", "time", "sign"}));
  EXPECT_EQ(r.query("page"), "0");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, setting("keys.passportSuffix")));
}

TEST_F(Lottery, SalesInvitationSendsThePaddedRecordAndHandsBackOnlyRefusals) {
  auto request = std::make_shared<HMHttpServiceSalesInvitedCode>();
  request->setDelegate(std::static_pointer_cast<HMHttpServiceSalesInvitedCodeDelegate>(probe));
  // The extra field gives the answer something to hand over, so the missing dictionary below shows
  // that an acceptance drops it.
  fake.on(kSales, FakeAnswer::json(QJsonObject{{"code", 0}, {"extra", 1}}));
  request->requestSalesInvitedCode("AB 12");
  auto heard = waitHeard(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].flag, 0);
  EXPECT_FALSE(heard[0].dic.has_value());
  EXPECT_TRUE(heard[0].onMain);

  const RecordedRequest r = *fake.last(kSales);
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.rawQuery, "statname=qmvractive");
  // The body is padded to a multiple of 16 bytes.
  EXPECT_EQ(r.body.size() % 16, 0);
  // The whole object is compared, so a key too many fails as well as a missing one. The code keeps
  // its inner space.
  QJsonObject expected = HMHttpServiceIntegral::deviceRecord();
  expected.insert("invite_code", "AB 12");
  expected.insert("plat", 2);
  EXPECT_EQ(r.json(), expected);

  probe->heard.clear();
  fake.on(kSales, FakeAnswer::json(QJsonObject{{"code", 5}, {"msg", "used"}}));
  request->requestSalesInvitedCode("AB 12");
  heard = waitHeard(1);
  ASSERT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].flag, 1);
  EXPECT_EQ(heard[0].dic->value("msg").toString(), "used");

  // A status-200 answer that does not read recorded nothing: a failure, not an acceptance.
  for (const FakeAnswer& unreadable : {FakeAnswer::text("<html>portal</html>", 200, "text/html"),
                                       FakeAnswer::text(""), FakeAnswer::json(QJsonArray{0})}) {
    probe->heard.clear();
    fake.on(kSales, unreadable);
    request->requestSalesInvitedCode("AB 12");
    heard = waitHeard(1);
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].flag, 1);
    EXPECT_FALSE(heard[0].dic.has_value());
  }
}

TEST_F(Lottery, AnInvitationWhoseDelegateWentAwayCallsNothing) {
  // The counter is shared and lives outside the delegate, so it can still be read after the
  // delegate is destroyed. One override serves both interfaces.
  struct Counting : HMHttpUserInvitedCodeDelegate, HMHttpServiceSalesInvitedCodeDelegate {
    explicit Counting(std::shared_ptr<std::atomic<int>> c) : calls(std::move(c)) {}
    void resultOfRequest_parameters(int, const std::optional<QJsonObject>&) override { ++*calls; }
    std::shared_ptr<std::atomic<int>> calls;
  };
  // Both answers are held back by 100, long enough for the delegate to go away first.
  fake.on(kFriends, FakeAnswer::json(QJsonObject{{"code", 0}}).after(100));
  fake.on(kSales, FakeAnswer::json(QJsonObject{{"code", 0}}).after(100));
  auto calls = std::make_shared<std::atomic<int>>(0);
  auto friends = std::make_shared<HMHttpUserInvitedCode>();
  auto sales = std::make_shared<HMHttpServiceSalesInvitedCode>();
  {
    // The test's only owner of the delegate. It ends with this block, while both requests are
    // still waiting for their answers.
    auto temporary = std::make_shared<Counting>(calls);
    friends->setDelegate(std::static_pointer_cast<HMHttpUserInvitedCodeDelegate>(temporary));
    sales->setDelegate(std::static_pointer_cast<HMHttpServiceSalesInvitedCodeDelegate>(temporary));
    friends->requestInvitedFriendsWithPage(1);
    sales->requestSalesInvitedCode("X");
  }
  // Both requests must have reached the fake before time is advanced, or their answers would not
  // be due yet and a count of 0 would prove nothing.
  ASSERT_TRUE(fake.waitForCount(kFriends, 1));
  ASSERT_TRUE(fake.waitForCount(kSales, 1));
  hc::test::advance(100);
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(calls->load(), 0);

  HMRecommendHandler kept;  // the empty invitation handler does nothing
  kept.requestInviteCode();
  kept.requestInvitedAccount();
}
