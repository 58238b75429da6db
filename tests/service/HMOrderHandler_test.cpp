/*
 * Drives the three order requests of HMOrderHandler against a scripted web-services fake and
 * checks what their completion blocks hear. The fixture routes the servers to the fake and sets a
 * fixed user id before a test runs. A test scripts an answer for a path, starts a request with a
 * recording block, waits until that block has been called, then compares the calls and, in places,
 * the parsed records or the request that went out. The handler and the user data are shared
 * instances, so they outlive a single test, while the fake belongs to the fixture.
 */
#include "HMOrderHandler.h"

#include <gtest/gtest.h>

#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

const QString kOrderHandlerInstall = "/azwx_v5/order/getOrders.do";
const QString kOrderHandlerClean = "/1.0/user/orderlist.json";
const QString kOrderHandlerToRate = "/cgi-bin/ahorderinfo/list.cgi";

// What one completion heard: (ok, number of records or -1 for none), in order.
template <typename T>
struct Heard {
  QList<QPair<bool, int>> calls;
  QList<T> last;
  HMOrderHandler::ListBlock<T> block() {
    // Captures this, so the Heard object must stay in place until the handler has called the
    // block; the tests wait for the call before it leaves scope. A null list is recorded as -1 to
    // keep it apart from an empty one, which is 0, and it leaves last untouched.
    return [this](bool ok, const QList<T>* list) {
      calls.append({ok, list ? int(list->size()) : -1});
      if (list) last = *list;
    };
  }
};

struct OrderHandler : ::testing::Test {
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("User42");
  }
  WebServicesFake fake;
};

// An object without order_list counts as success with no orders, while a null data is a failure
// without a list.
TEST_F(OrderHandler, AllCleanOrdersSendNoPageSizeAndSignThreePairs) {
  const struct {
    QJsonValue data;
    QPair<bool, int> expected;
  } cases[] = {
      {QJsonObject{}, {true, 0}},
      {QJsonValue(QJsonValue::Null), {false, -1}},
      {QJsonObject{{"order_list", QJsonArray{QJsonObject{{"id", 7}, {"order_no", "C7"}},
                                             QJsonObject{{"contact_name", "Li"}}}}},
       {true, 2}},
  };
  for (const auto& c : cases) {
    fake.on(kOrderHandlerClean, FakeAnswer::json(QJsonObject{{"data", c.data}}));
    Heard<HMCleanOrderModel> heard;
    HMOrderHandler::sharedInstance().requestAllCleanOrdersWithBlock(heard.block());
    ASSERT_TRUE(hc::test::waitUntil([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ(heard.calls, (QList<QPair<bool, int>>{c.expected}));
    const QJsonObject body = fake.last(kOrderHandlerClean)->json();
    EXPECT_FALSE(body.contains("pageSize"));
    EXPECT_EQ(body.value("type"), QJsonValue("0"));
    // The expected signature covers exactly these three pairs, so signing a further parameter or
    // dropping one makes this fail.
    EXPECT_EQ(body.value("sign").toString(),
              WebServicesFake::cleanSignatureOf(
                  {{"pageIndex", "0"}, {"type", "0"}, {"userOpenId", "User42"}},
                  platform::core::Settings::shared().string("keys.cleanPartner")));
    if (c.expected.second == 2) {
      // The names cross over: the JSON id 7 lands in orderNO, while order_no "C7" lands in
      // orderID. The second record has a contact name only, so its orderID stays empty.
      EXPECT_EQ(heard.last[0].orderNO, 7);
      EXPECT_EQ(heard.last[0].orderID, "C7");
      EXPECT_EQ(heard.last[1].customer.customerName, "Li");
      EXPECT_TRUE(heard.last[1].orderID.isEmpty());
    }
  }
}

// A missing code is accepted here, but a code other than 0, such as 3, fails even with a list
// present.
TEST_F(OrderHandler, InstallationListsAnswerEveryRequestOnce) {
  const struct {
    FakeAnswer answer;
    QPair<bool, int> expected;
  } cases[] = {
      {FakeAnswer::json(QJsonObject{{"data", QJsonArray{}}}), {true, 0}},
      {FakeAnswer::json(QJsonObject{{"code", 3}, {"data", QJsonArray{}}}), {false, -1}},
      {FakeAnswer::json(QJsonObject{{"data", QJsonValue::Null}}), {false, -1}},
      {FakeAnswer::text("<html>", 200), {false, -1}},
      // A transport failure is answered too (it used to leave the caller waiting).
      {FakeAnswer::dropped(), {false, -1}},
  };
  for (const auto& c : cases) {
    fake.on(kOrderHandlerInstall, c.answer);
    Heard<HMInstallOrderModel> heard;
    HMOrderHandler::sharedInstance().requestInstallServiceOrdersWithBlock(heard.block());
    ASSERT_TRUE(hc::test::waitUntil([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ(heard.calls, (QList<QPair<bool, int>>{c.expected}));
  }

  // Two requests before either answers: each block hears its own answer, once.
  fake.on(kOrderHandlerInstall,
          FakeAnswer::json(QJsonObject{{"data", QJsonArray{QJsonObject{{"orderResult", "A1"},
                                                                       {"orderStatus", 2},
                                                                       {"customerName", "Wang"},
                                                                       {"customerSex", 1}}}}}));
  Heard<HMInstallOrderModel> first, second;
  HMOrderHandler::sharedInstance().requestInstallServiceOrdersWithBlock(first.block());
  HMOrderHandler::sharedInstance().requestInstallServiceOrdersWithBlock(second.block());
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return !first.calls.isEmpty() && !second.calls.isEmpty(); }));
  // Leaves time for a surplus call, which would show as a second pair in either list.
  hc::test::advance(100);
  EXPECT_EQ(first.calls, (QList<QPair<bool, int>>{{true, 1}}));
  EXPECT_EQ(second.calls, (QList<QPair<bool, int>>{{true, 1}}));
  EXPECT_EQ(first.last[0].orderID, "A1");
  EXPECT_EQ(first.last[0].orderStatus, 2);
  EXPECT_EQ(first.last[0].customer.customerName, "Wang");
  EXPECT_EQ(first.last[0].customer.customerSex, 1);
  EXPECT_EQ(fake.last(kOrderHandlerInstall)->query("uid"), "User42");
}

// Here ok reports only that a reply was read: with code 1 or no code the block hears true with a
// null list. A caller must therefore test the list as well as ok. Status 500 gives false.
TEST_F(OrderHandler, RateableOrdersCountOnlyWithCodeZero) {
  const QJsonArray rows{QJsonObject{{"order_no", "R1"}, {"serial_number", "S1"}}};
  const struct {
    FakeAnswer answer;
    QPair<bool, int> expected;
  } cases[] = {
      {FakeAnswer::json(QJsonObject{{"code", 0}, {"data", rows}}), {true, 1}},
      {FakeAnswer::json(QJsonObject{{"code", 1}, {"data", rows}}), {true, -1}},
      {FakeAnswer::json(QJsonObject{{"data", rows}}), {true, -1}},
      {FakeAnswer::json(QJsonObject{}, 500), {false, -1}},
  };
  for (const auto& c : cases) {
    fake.on(kOrderHandlerToRate, c.answer);
    Heard<HMOrderCommentsModel> heard;
    HMOrderHandler::sharedInstance().requestInstallOrdersNeedCommentsWithMobile_block(
        "13800000000", heard.block());
    ASSERT_TRUE(hc::test::waitUntil([&] { return !heard.calls.isEmpty(); }));
    EXPECT_EQ(heard.calls, (QList<QPair<bool, int>>{c.expected}));
    // Only this row fills last; indexing it in the others would read past an empty list.
    if (c.expected.second == 1) {
      EXPECT_EQ(heard.last[0].orderSerialNo, "S1");
    }
  }
}

}  // namespace
