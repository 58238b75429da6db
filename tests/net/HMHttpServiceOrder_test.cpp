/*
 * Sends the order requests to a fake web server and checks both ends: the request the server
 * recorded and the result the caller was given. Install and clean orders answer through a
 * delegate, which the probe turns into a list of hits; new orders, orders to rate and ratings
 * answer through a block passed with the call. A test sets the fake's answer for a path first,
 * then sends the request, waits for the hit or the block, and reads back the last recorded
 * request. The user ID, token and probe come from the fixture, so the expected queries and
 * signatures depend on its values.
 */
#include "HMHttpServiceOrder.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <mutex>

#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::Pairs;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kInstall = "/azwx_v5/order/getOrders.do";
const QString kClean = "/1.0/user/orderlist.json";
const QString kNewOrders = "/v1/orderinfo/list";
const QString kToRate = "/cgi-bin/ahorderinfo/list.cgi";
const QString kRate = "/cgi-bin/ahorderinfo/evaluation.cgi";

// Delegate that keeps what it is told. The mutex lets the test poll all() while a callback is
// adding a hit, whatever thread that callback runs on.
struct OrderProbe : HMHttpServiceOrderDelegate {
  struct Hit {
    int which = 0;  // 1 install, 2 clean
    // Starts at -1 because the tests expect 0 or 1, so a flag that was not filled in cannot pass
    // for a result.
    qint64 flag = -1;
    QJsonObject dic;
  };
  std::mutex mutex;
  std::vector<Hit> hits;
  void resultOfRequestInstallOrder_resultDic(qint64 flag, const QJsonObject& dic) override {
    std::lock_guard lock(mutex);
    hits.push_back({1, flag, dic});
  }
  void resultOfRequestCleanOrder_resultDic(qint64 flag, const QJsonObject& dic) override {
    std::lock_guard lock(mutex);
    hits.push_back({2, flag, dic});
  }
  // Hands out a copy made under the lock, so callers may read it freely but must call again to see
  // later hits.
  std::vector<Hit> all() {
    std::lock_guard lock(mutex);
    return hits;
  }
};

class Orders : public ::testing::Test {
 protected:
  void SetUp() override {
    // The order requests take no address from the test, so this redirection has to be in place
    // before the first of them is sent.
    fake.useForAllServers();
    // Mixed case and a space make changes of case and missing escapes visible in the install
    // query.
    HMUserData::sharedInstance().setSh_UserID("AbC 12");
    // A bare plus in a query can be read as a space, so this token shows whether the value was
    // escaped; the new-orders test expects it back unchanged.
    HMUserData::sharedInstance().setSh_AccessToken("tok+1");
    orders->setDelegate(std::static_pointer_cast<HMHttpServiceOrderDelegate>(probe));
  }
  static QString setting(const QString& path) {
    return platform::core::Settings::shared().string(path);
  }
  // The count covers the whole test, as hits are not removed here. Callers therefore pass a
  // running total rather than 1 each time.
  bool waitHits(std::size_t n) {
    return hc::test::waitUntil([&] { return probe->all().size() >= n; });
  }
  // A set forgets order and repeats, so comparisons made with it say which keys were sent and
  // nothing about their sequence.
  static QSet<QString> keySet(const RecordedRequest& r) {
    const QStringList keys = r.queryKeys();
    return QSet<QString>(keys.begin(), keys.end());
  }

  // Members are destroyed in reverse order, so the fixture lets go of orders first, then of the
  // probe, and the fake server goes last.
  WebServicesFake fake;
  std::shared_ptr<OrderProbe> probe = std::make_shared<OrderProbe>();
  std::shared_ptr<HMHttpServiceOrder> orders = std::make_shared<HMHttpServiceOrder>();
};

}  // namespace

// Flag 0 needs a good status, a JSON body and a code that is 0 or absent; the other cases give 1.
// A refusal still hands over the parsed answer, even with status 500, while a body that is not
// JSON gives an empty object.
TEST_F(Orders, InstallOrdersAskByUserIdAndJudgeStatusAndCode) {
  const QJsonObject list{{"code", 0}, {"data", QJsonArray{QJsonObject{{"customerName", "Li"}}}}};
  struct Case {
    const char* what;
    FakeAnswer answer;
    qint64 flag;
    QJsonObject dic;
  };
  const std::vector<Case> cases = {
      {"accepted", FakeAnswer::json(list), 0, list},
      {"code 3", FakeAnswer::json(QJsonObject{{"code", 3}, {"msg", "m"}}), 1,
       QJsonObject{{"code", 3}, {"msg", "m"}}},
      {"no code", FakeAnswer::json(QJsonObject{{"data", QJsonArray()}}), 0,
       QJsonObject{{"data", QJsonArray()}}},
      {"status 500", FakeAnswer::json(list, 500), 1, list},
      {"not JSON", FakeAnswer::text("busy", 200), 1, QJsonObject()},
  };
  // Runs on across the cases: the first waits for 1 hit, the fifth for 5. That makes back() the
  // hit of the current case and not a leftover.
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kInstall, c.answer);
    orders->requestInstallServiceOrders();
    ASSERT_TRUE(waitHits(++n));
    const auto hit = probe->all().back();
    EXPECT_EQ(hit.which, 1);
    EXPECT_EQ(hit.flag, c.flag);
    EXPECT_EQ(hit.dic, c.dic);
  }
  // The call has no arguments, so looking at the fifth request is enough. Its query reads as AbC,
  // then %20 for the space, then 12.
  const RecordedRequest r = *fake.last(kInstall);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.rawQuery, "uid=AbC%2012");
  EXPECT_TRUE(r.body.isEmpty());
}

// The signature is recomputed from a list of pairs written out by hand, so the test fails if an
// entry is signed but not listed, or the reverse.
TEST_F(Orders, CleanOrdersCarryTheUpperCaseSignatureOverTheLowerCasedText) {
  const QString partnerKey = setting("keys.cleanPartner");
  const QJsonObject answer{{"data", QJsonObject{{"order_list", QJsonArray()}}}};
  fake.on(kClean, FakeAnswer::json(answer));
  struct Case {
    qint64 type, pageIndex, pageSize;
    // A page size of 0 is left out of the signed text as well as the body, so the first case signs
    // three pairs and the second four.
    Pairs signedPairs;  // as the partner recomputes them
  };
  const std::vector<Case> cases = {
      {0, 0, 0, {{"userOpenId", "AbC 12"}, {"type", "0"}, {"pageIndex", "0"}}},
      {2, 3, 20, {{"userOpenId", "AbC 12"}, {"type", "2"}, {"pageIndex", "3"}, {"pageSize", "20"}}},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    orders->requestCleanServiceOrdersWithType_pageIndex_pageSize(c.type, c.pageIndex, c.pageSize);
    ASSERT_TRUE(waitHits(++n));
    const auto hit = probe->all().back();
    EXPECT_EQ(hit.which, 2);
    EXPECT_EQ(hit.flag, 0);
    EXPECT_EQ(hit.dic, answer);

    const RecordedRequest r = *fake.last(kClean);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.query("access_token"), setting("keys.cleanPartnerToken"));
    EXPECT_TRUE(r.header("Content-Type").startsWith("application/json"));
    const QJsonObject body = r.json();
    // The type travels as text and the page index as a number, although both enter the signature
    // as text.
    EXPECT_TRUE(body.value("type").isString());
    EXPECT_TRUE(body.value("pageIndex").isDouble());
    EXPECT_EQ(body.contains("pageSize"), c.pageSize != 0);
    // The body holds the signed entries plus the signature itself: 3 + 1 = 4 in the first case, 4
    // + 1 = 5 in the second.
    EXPECT_EQ(body.size(), c.signedPairs.size() + 1);
    const QString sign = body.value("sign").toString();
    EXPECT_EQ(sign, WebServicesFake::cleanSignatureOf(c.signedPairs, partnerKey));
    EXPECT_EQ(sign, sign.toUpper());
    EXPECT_EQ(sign.size(), 32);
  }

  // Failures of the client are (1, nothing).
  for (const FakeAnswer& a :
       {FakeAnswer::json(answer, 500), FakeAnswer::text("<html>", 200), FakeAnswer::dropped()}) {
    // n goes on from the two accepted cases, so these wait for hits 3, 4 and 5. Unlike install
    // orders, a status of 500 does not pass the parsed body on.
    fake.on(kClean, a);
    orders->requestCleanServiceOrdersWithType_pageIndex_pageSize(0, 0, 0);
    ASSERT_TRUE(waitHits(++n));
    EXPECT_EQ(probe->all().back().flag, 1);
    EXPECT_TRUE(probe->all().back().dic.isEmpty());
  }
}

TEST_F(Orders, OrderCentreRequestsAreSignedAndAnswerTheirBlocks) {
  const QString suffix = setting("keys.mallSuffix");
  const QJsonObject list{{"code", 0}, {"data", QJsonArray{QJsonObject{{"orderid", "7"}}}}};
  fake.on(kNewOrders, FakeAnswer::json(list));
  fake.on(kToRate, FakeAnswer::json(list));

  // The blocks write to these locals by reference, so the test waits for each call before it reads
  // them or sends the next request.
  int calls = 0;
  std::optional<platform::net::HttpError> error;
  QJsonValue got;
  orders->requestNewOrdersAtPageIndex_pageSize_withBlock(
      2, 20, [&](const std::optional<platform::net::HttpError>& e, const QJsonValue& v) {
        ++calls;
        error = e;
        got = v;
        EXPECT_TRUE(platform::core::isMainThread());
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return calls == 1; }));
  EXPECT_FALSE(error);
  EXPECT_EQ(got.toObject(), list);
  RecordedRequest r = *fake.last(kNewOrders);
  EXPECT_EQ(r.method, "GET");
  // Two of the eight keys are the paging values; the other six also accompany the orders to rate
  // and the ratings further down.
  EXPECT_EQ(keySet(r),
            (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "start", "length", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix));
  EXPECT_EQ(r.query("start"), "2");
  EXPECT_EQ(r.query("length"), "20");
  EXPECT_EQ(r.query("ak"), "tok+1");
  EXPECT_EQ(r.query("vuid"), HMIRSharedFunction::getUUIDString());

  // The body is the same readable list as before, so the error and the missing value come from the
  // status alone.
  fake.on(kNewOrders, FakeAnswer::json(list, 503));
  orders->requestNewOrdersAtPageIndex_pageSize_withBlock(
      0, 0, [&](const std::optional<platform::net::HttpError>& e, const QJsonValue& v) {
        ++calls;
        error = e;
        got = v;
      });
  ASSERT_TRUE(hc::test::waitUntil([&] { return calls == 2; }));
  ASSERT_TRUE(error);
  EXPECT_EQ(error->code, -1011);
  EXPECT_TRUE(got.isNull() || got.isUndefined());

  std::vector<std::pair<bool, QJsonValue>> rated;
  // Serves both calls below. Results are appended, so index 0 belongs to the accepted answer and
  // index 1 to the dropped connection.
  auto block = [&](bool ok, const QJsonValue& v) { rated.emplace_back(ok, v); };
  orders->requestInstallOrdersNeedCommentsWithMobile_block("138 0000+1", block);
  ASSERT_TRUE(hc::test::waitUntil([&] { return rated.size() == 1; }));
  EXPECT_TRUE(rated[0].first);
  EXPECT_EQ(rated[0].second.toObject(), list);
  r = *fake.last(kToRate);
  EXPECT_EQ(keySet(r),
            (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "customer_phone", "sign"}));
  EXPECT_EQ(r.query("customer_phone"), "138 0000+1");
  EXPECT_TRUE(WebServicesFake::signatureValid(r, suffix));

  // This block has no error argument, so a lost connection shows as false with no value.
  fake.on(kToRate, FakeAnswer::dropped());
  orders->requestInstallOrdersNeedCommentsWithMobile_block("1", block);
  ASSERT_TRUE(hc::test::waitUntil([&] { return rated.size() == 2; }));
  EXPECT_FALSE(rated[1].first);
  EXPECT_TRUE(rated[1].second.isNull() || rated[1].second.isUndefined());
}

// A rating counts as accepted when the status is good, the body is JSON and the code is missing or
// reads as 0, even as the text "0". Text such as "E1" must not slip through as a zero.
TEST_F(Orders, ARatingRefusedWithANonZeroCodeIsAFailure) {
  const QJsonObject info{
      {"serial_number", "SN-1"}, {"satisfaction", "5"}, {"customer_phone", "13800000000"}};
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool ok;
  };
  const std::vector<Case> cases = {
      {"code 0", FakeAnswer::json(QJsonObject{{"code", 0}}), true},
      {"no code", FakeAnswer::json(QJsonObject{{"msg", "thanks"}}), true},
      {"code as text 0", FakeAnswer::json(QJsonObject{{"code", "0"}}), true},
      {"code 1002", FakeAnswer::json(QJsonObject{{"code", 1002}, {"msg", "rated"}}), false},
      {"code not a number", FakeAnswer::json(QJsonObject{{"code", "E1"}}), false},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), false},
      {"not JSON", FakeAnswer::text("<html>", 200, "text/html"), false},
      {"dropped", FakeAnswer::dropped(), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Removes the earlier cases' requests, so last() can return this case's alone. The dropped
    // case is recorded too, since the fake receives the request before it cuts the connection.
    fake.clearRequests();
    fake.on(kRate, c.answer);
    int calls = 0;
    // Starts as the opposite of the expected result, so the comparison can hold only if the block
    // has set it.
    bool ok = !c.ok;
    orders->requestCommentOrderWithInfo_block(info, [&](bool o, const QJsonValue&) {
      ++calls;
      ok = o;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return calls == 1; }));
    EXPECT_EQ(ok, c.ok);
    const RecordedRequest r = *fake.last(kRate);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.json(), info);
    // The rating's fields travel in the JSON body alone; the query keeps to the six common keys.
    EXPECT_EQ(keySet(r), (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(r, setting("keys.mallSuffix")));
  }
}
