/*
 * Drives the lottery handler against a fake web server, first for a successful lookup and a
 * refused address binding, then for a handler released while its answer is still pending.
 */
#include <gtest/gtest.h>

#include <QPointer>

#include "HMLotteryHandler.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

const QString kShow = "/v1/springfestival/show";
const QString kFillInto = "/v1/springfestival/fillinto";

class PointsPages : public ::testing::Test {
 protected:
  void SetUp() override { fake.useForAllServers(); }
  static void settle() {
    // Drains in the order an answer travels: open requests first, then background work, then
    // events queued for this thread.
    hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; });
    platform::core::waitForBackgroundWork();
    hc::test::processEvents();
  }
  WebServicesFake fake;
};

}  // namespace

TEST_F(PointsPages, LotteryHandlerHandsBothResultsToItsListenersOnMain) {
  fake.on(kShow, FakeAnswer::json(QJsonObject{{"code", 0}, {"bizid", "B-9"}}));
  auto handler = HMLotteryHandler::create();
  std::optional<QJsonObject> info;
  std::optional<int> bound;
  handler->setOnLotteryInfo([&](int flag, const std::optional<QJsonObject>& d) {
    EXPECT_TRUE(platform::core::isMainThread());
    EXPECT_EQ(flag, 0);
    // A missing payload still sets info, so the wait below ends on the call itself and the bizid
    // check reports the missing data.
    info = d.value_or(QJsonObject());
  });
  handler->setOnAddressBound([&](int flag, const std::optional<QJsonObject>&) {
    EXPECT_TRUE(platform::core::isMainThread());
    bound = flag;
  });
  handler->requestLotteryInfo();
  handler->bindAddress_toActivityOrder(HMAddressInfo(), "");  // no order: refused here
  ASSERT_TRUE(hc::test::waitUntil([&] { return info && bound; }));
  EXPECT_EQ(info->value("bizid").toString(), "B-9");
  EXPECT_EQ(*bound, 1);
  EXPECT_EQ(fake.count(kFillInto), 0);

  // A handler gone before its answer: nothing is called.
  fake.on(kShow, FakeAnswer::json(QJsonObject{{"code", 0}}).after(50));
  int late = 0;
  {
    auto shortLived = HMLotteryHandler::create();
    shortLived->setOnLotteryInfo([&](int, const auto&) { ++late; });
    shortLived->requestLotteryInfo();
  }
  // The first handler's request already counted as 1, so 2 means the short-lived one's request
  // arrived.
  ASSERT_TRUE(fake.waitForCount(kShow, 2));
  // Goes past the 50 ms delay; checked earlier, late would be 0 whether or not the callback was
  // dropped.
  hc::test::advance(50);
  settle();
  EXPECT_EQ(late, 0);
}
