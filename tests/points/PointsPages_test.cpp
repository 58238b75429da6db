#include <gtest/gtest.h>

#include <QPointer>

#include "HMLotteryHandler.h"
#include "HMRecommandVC.h"
#include "HMSalesInvite.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

const QString kShow = "/v1/springfestival/show";
const QString kFillInto = "/v1/springfestival/fillinto";
const QString kFriends = "/v1/user/invitation-code/friends-query";
const QString kSales = "/v1/scpgv";

class PointsPages : public ::testing::Test {
 protected:
  void SetUp() override { fake.useForAllServers(); }
  static void settle() {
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
    info = d.value_or(QJsonObject());
  });
  handler->setOnAddressBound([&](int flag, const std::optional<QJsonObject>&) {
    EXPECT_TRUE(platform::core::isMainThread());
    bound = flag;
  });
  handler->requestLotteryInfo();
  handler->bindAddress_toActivityOrder(HMAddressInfo(), "B-9");  // incomplete: refused here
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
  ASSERT_TRUE(fake.waitForCount(kShow, 2));
  hc::test::advance(50);
  settle();
  EXPECT_EQ(late, 0);
}

TEST_F(PointsPages, InvitationPagesKeepTheLastAnswerAndAGonePageHearsNothing) {
  fake.on(kFriends, FakeAnswer::json(QJsonObject{{"code", 0}, {"friends_cnt", 2}}));
  fake.on(kSales, FakeAnswer::json(QJsonObject{{"code", 8}, {"msg", "unknown code"}}));
  HMRecommandVC recommend;
  HMSalesInvite sales;
  recommend.requestInvitedFriendsWithPage(0);
  sales.requestSalesInvitedCode("ZZ");
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return recommend.lastFlag() >= 0 && sales.lastFlag() >= 0; }));
  EXPECT_EQ(recommend.lastFlag(), 0);
  EXPECT_EQ(recommend.lastResult()->value("friends_cnt").toInt(), 2);
  EXPECT_EQ(sales.lastFlag(), 1);
  EXPECT_EQ(sales.lastResult()->value("msg").toString(), "unknown code");

  // A page closed before the answer arrives is not called.
  fake.on(kFriends, FakeAnswer::json(QJsonObject{{"code", 0}}).after(50));
  auto* page = new HMRecommandVC;
  int heard = 0;
  QObject::connect(page, &HMRecommandVC::invitedFriendsReceived, [&] { ++heard; });
  page->requestInvitedFriendsWithPage(1);
  ASSERT_TRUE(fake.waitForCount(kFriends, 2));
  delete page;
  hc::test::advance(50);
  settle();
  EXPECT_EQ(heard, 0);
}
