// The order list, the order detail and the service ratings, against the web-services
// fake (orders, ratings and fixture pages on 127.0.0.1).

#include <gtest/gtest.h>

#include <algorithm>
#include <array>

#include "../platform/ui/UiTestSupport.h"
#include "HMCommentsCell.h"
#include "HMCommentsDetailVC.h"
#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMOrderCell.h"
#include "HMOrderCommentsVC.h"
#include "HMOrderDetailVC.h"
#include "HMOrderManagerVC.h"
#include "HMUserData.h"
#include "HMWXPaymentManager.h"
#include "ScheduledAnswers.h"
#include "ServiceTestSupport.h"
#include "WebServicesFake.h"
#include "WebTestSupport.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TextInput.h"
#include "platform/ui/Window.h"
#include "ui/QuickTaps.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using platform::ui::NavigationController;
using platform::ui::ViewController;
namespace drv = platform::ui::testing;

namespace {

// Drives the order and rating pages the way a user does and checks what they show, what they send
// and in which order. A test registers answers on the fake by path, pushes a page through
// OrderPagesStage, moves the test clock with advance(), and waits with waitUntil() for the page to
// reach a state. Answers stay in force until the same path is registered again, so they must be in
// place before the page asks. The list merges three sources with different record and answer
// shapes into one HMOrderRecord variant, which idOf() reduces to an id for comparing.
const QString kNewOrders = "/v1/orderinfo/list";
const QString kOrderPagesInstall = "/azwx_v5/order/getOrders.do";
const QString kOrderPagesClean = "/1.0/user/orderlist.json";
const QString kOrderPagesToRate = "/cgi-bin/ahorderinfo/list.cgi";
const QString kRate = "/cgi-bin/ahorderinfo/evaluation.cgi";

// The appointment is the time the list sorts by, and an empty one makes a record without a time.
// The product number 2 is what the row test later reads as "2个家电".
QJsonObject installOrder(const QString& id, const QString& appointment, int status = 0) {
  return {{"orderResult", id},
          {"appointment", appointment},
          {"productNumber", 2},
          {"orderStatus", status},
          {"customerPhone", "13800000000"}};
}
// The two numbers end up in different places: order_no, such as "C7", is the id the lists are
// compared by, while the plain id 7 turns up in the detail page's path.
QJsonObject cleanOrder(qint64 id, const QString& created) {
  return {{"id", id},
          {"order_no", QString("C%1").arg(id)},
          {"create_time", created},
          {"order_detail_short_text", "空调清洗"},
          {"order_status_name_for_customer", "待上门"}};
}
// The time is given in seconds since 1970, unlike the text times of the other two sources; the
// list has to turn it into text before it can sort all three together.
QJsonObject newOrder(const QString& id, int type, qint64 tick) {
  return {{"orderid", id},
          {"bizid", "b" + id},
          {"order_type", type},
          {"order_summary", "summary " + id},
          {"order_status", "已发货"},
          {"order_tick", tick}};
}
FakeAnswer installAnswer(const QJsonArray& orders) {
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", orders}});
}
// Cleaning orders lie one level deeper than those of the other two sources, under "order_list"
// inside "data".
FakeAnswer cleanAnswer(const QJsonArray& orders) {
  return FakeAnswer::json(QJsonObject{{"data", QJsonObject{{"order_list", orders}}}});
}
FakeAnswer newAnswer(const QJsonArray& orders) {
  return FakeAnswer::json(QJsonObject{{"code", 0}, {"data", orders}});
}

// The order id of each kind of record, for comparing lists.
QString idOf(const HMOrderRecord& r) {
  if (const auto* m = std::get_if<HMInstallOrderModel>(&r)) return m->orderID;
  if (const auto* m = std::get_if<HMCleanOrderModel>(&r)) return m->orderID;
  if (const auto* m = std::get_if<HMIntegralOrderModel>(&r)) return m->orderID;
  // Reached when none of the three kinds above matched. std::get throws if the variant holds
  // something else, so a new kind of record needs its own branch here.
  return std::get<HMNewOrder>(r).orderID;
}
QStringList ids(const QList<HMOrderRecord>& list) {
  QStringList out;
  for (const auto& r : list) out << idOf(r);
  return out;
}

using servicetest::alertTexts;
using servicetest::closeAlerts;
QStringList toasts() { return platform::ui::ToastTestApi::visibleTexts(); }

// Sets up what each page test needs: a window with a navigation controller, the fake in place of
// the servers, and a logged-in user. The user data is shared by the whole process, so it is
// written again for each stage. The members are destroyed in reverse order, so the fake goes
// before the window and its pages.
struct OrderPagesStage {
  explicit OrderPagesStage(const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    // Comes before any page exists, so that a page's first request already goes to the fake.
    fake.useForAllServers();
    // The web pages are served from the fake's address, which has to be allowed before their
    // script calls reach the app.
    hc::test::allowBridgeOrigins({fake.baseUrl()});
    HMUserData& user = HMUserData::sharedInstance();
    // These values come back in the detail tests as the uid and token parameters of the page
    // addresses.
    user.setSh_UserID("u1");
    user.setSh_AccessToken("token-u1");
    user.setShUserState(HMUserData::kStateLoggedIn);
    nav = new NavigationController(new ViewController);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  template <typename Page>
  Page* push(Page* page) {
    nav->pushViewController(page, false);
    // The clock is moved past the push duration, so the page is in its final place before a test
    // taps or measures it.
    drv::advance(NavigationController::kPushDurationMs + 50);
    return page;
  }
  ViewController* top() const { return nav->topViewController(); }
  // For changes of page that the app starts itself, after a tap or an accepted rating; push()
  // already waits for its own.
  void settle() {
    drv::advance(NavigationController::kPushDurationMs + 50);
    drv::processEvents();
  }
  void shoot(const QString& name) {
    // A second of test time lets running animations end, so the picture shows the settled page.
    drv::advance(1000);
    drv::processEvents();
    drv::screenshot(name, window.get());
  }

  std::unique_ptr<platform::ui::Window> window;
  WebServicesFake fake;
  // A QPointer, so it turns null if the controller is deleted together with the view tree.
  QPointer<NavigationController> nav;
};

// --- the list -------------------------------------------------------------------------

struct OrderList : ::testing::Test {
  // Registered for the whole fixture, so a rating request always gets an accepting answer unless a
  // test replaces it.
  void SetUp() override { s.fake.on(kRate, FakeAnswer::json(QJsonObject{{"code", 0}})); }
  // Pushes the list and waits until its first refresh has ended.
  HMOrderManagerVC* open() {
    auto* page = s.push(new HMOrderManagerVC);
    settled(page);
    return page;
  }
  // Needs all three conditions: the header has to exist, its spinner has to have ended, and no
  // source may still owe an answer. Returns false when the wait runs out, which callers that
  // depend on it assert.
  bool settled(HMOrderManagerVC* page) {
    return hc::test::waitUntil([&] {
      return page->header() && !page->header()->isRefreshing() &&
             page->pendingRefreshAnswers() == 0;
    });
  }
  OrderPagesStage s;
};

// The delays are in tens of milliseconds, so {10, 20, 30} answers after 100, 200 and 300 ms. The
// three rounds let a different mix of sources come first, and each must end in the same four-row
// list.
TEST_F(OrderList, AnyAnswerOrderGivesOneListNewestFirst) {
  // 1462320000 is 2016-05-04 00:00:00 UTC, between the two others on any time zone's day.
  const qint64 tick = 1462320000;
  // The text is made with the app's own conversion, so the comparison below uses the same form
  // that the list sorts by.
  const QString mid = HMIRSharedFunction::timeStampStringFromTimeSince1970(tick);
  const QList<std::array<qint64, 3>> delays = {{10, 20, 30}, {30, 20, 10}, {20, 30, 10}};
  for (const auto& d : delays) {
    // Packs the delays into one number for the failure message; the first round reads 1230.
    SCOPED_TRACE(d[0] * 100 + d[1] * 10 + d[2]);
    s.fake.on(kNewOrders, newAnswer({newOrder("N1", 6, tick)}).after(d[0] * 10));
    s.fake.on(kOrderPagesInstall,
              installAnswer({installOrder("I1", "2016-05-04 09:00:00"), installOrder("I0", "")})
                  .after(d[1] * 10));
    s.fake.on(kOrderPagesClean,
              cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}).after(d[2] * 10));
    // The request log grows over the rounds, so each round waits for three requests more than
    // there were before it.
    const qsizetype before = s.fake.requests().size();
    auto* page = s.push(new HMOrderManagerVC);
    // The three requests are out; their answers come in the order of their delays.
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.fake.requests().size() >= before + 3; }));
    // Four steps of 100 ms pass the longest delay of 300 ms. Small steps let the answers come due
    // one after another instead of all in one jump.
    for (int step = 0; step < 4; ++step) drv::advance(100);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return page->dataArray().size() == 4 && page->pendingRefreshAnswers() == 0; }));
    EXPECT_FALSE(page->header()->isRefreshing());
    // Checks the premise of the expected order: the order centre's time text has to sort below the
    // 09:00 of I1. If it did not, the order check would fail for a reason that is not the list's.
    ASSERT_LT(mid, QString("2016-05-04 09:00:00"));
    // Installation 05-04 09:00 over the order centre's 05-04 over cleaning 05-03; the
    // record without a time comes last.
    EXPECT_EQ(ids(page->sortedArray()), (QStringList{"I1", "N1", "C7", "I0"}));
    EXPECT_EQ(page->currentPage(), 1);
    // Pages are counted from 0 in the request, while currentPage() counts the pages loaded, so it
    // is 1 once page 0 has come.
    EXPECT_EQ(s.fake.last(kNewOrders)->query("start"), "0");
    EXPECT_EQ(s.fake.last(kNewOrders)->query("length"), "10");
    // Leaves the page, so the next round starts from a new one with no rows.
    s.nav->popToRootViewControllerAnimated(false);
    drv::processEvents();
  }
}

// Follows one page through a label that comes and goes: shown by the first empty answer, hidden by
// rows, shown again by an empty refresh, hidden by a pull-up. The rows survive the empty refresh.
TEST_F(OrderList, EmptyAnswersShowTheLabelOverTheOldRows) {
  // The order centre answers first, empty: the label shows until the others bring rows.
  s.fake.on(kNewOrders, newAnswer({}));
  s.fake.on(kOrderPagesInstall,
            installAnswer({installOrder("I1", "2016-05-04 09:00:00")}).after(500));
  s.fake.on(kOrderPagesClean, cleanAnswer({}).after(500));
  auto* page = s.push(new HMOrderManagerVC);
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->noDataLabel() != nullptr; }));
  EXPECT_TRUE(page->noDataLabel()->isVisible());
  EXPECT_EQ(page->noDataLabel()->text(), "还没有订单");
  ASSERT_TRUE(s.fake.waitForCount(kOrderPagesInstall, 1) &&
              s.fake.waitForCount(kOrderPagesClean, 1));
  // 600 ms passes the 500 ms delay of the two slower answers.
  drv::advance(600);
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return page->dataArray().size() == 1 && page->pendingRefreshAnswers() == 0; }));
  EXPECT_FALSE(page->noDataLabel()->isVisible());
  ASSERT_TRUE(settled(page));

  // All three empty: the label over the rows that were there.
  s.fake.on(kOrderPagesInstall, installAnswer({}));
  s.fake.on(kOrderPagesClean, cleanAnswer({}));
  page->header()->beginRefreshing();
  drv::advance(300);  // the header's call comes once its inset has settled
  ASSERT_TRUE(hc::test::waitUntil([&] {
    // The count of 2 ties the wait to this refresh. Without it the idle state left by the first
    // one would satisfy the condition at once.
    return s.fake.count(kOrderPagesClean) == 2 && page->pendingRefreshAnswers() == 0 &&
           !page->header()->isRefreshing();
  }));
  EXPECT_TRUE(page->noDataLabel()->isVisible());
  EXPECT_EQ(ids(page->sortedArray()), QStringList{"I1"});
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 1);

  // Pull-up: page 1 of 10; an empty page still advances and hides the label.
  page->footer()->beginRefreshing();
  drv::advance(300);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !page->footer()->isRefreshing(); }));
  EXPECT_EQ(s.fake.last(kNewOrders)->query("start"), "1");
  EXPECT_EQ(s.fake.last(kNewOrders)->query("length"), "10");
  EXPECT_EQ(page->currentPage(), 2);
  EXPECT_FALSE(page->noDataLabel()->isVisible());
  EXPECT_EQ(ids(page->sortedArray()), QStringList{"I1"});

  // A pull-up page joins the list and is sorted into it.
  s.fake.on(kNewOrders, newAnswer({newOrder("N9", 1, 1462500000)}));
  page->footer()->beginRefreshing();
  drv::advance(300);
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 2; }));
  EXPECT_EQ(ids(page->sortedArray()), (QStringList{"N9", "I1"}));
  EXPECT_EQ(page->currentPage(), 3);
}

TEST_F(OrderList, FailuresEndTheirControlsAndLateAnswersOfAReplacedRefreshAreDropped) {
  // Every request of a refresh fails: the header still ends (it spun for good).
  for (const QString& path : {kNewOrders, kOrderPagesInstall, kOrderPagesClean}) {
    s.fake.on(path, FakeAnswer::json(QJsonObject{}, 500));
  }
  auto* page = open();
  EXPECT_TRUE(page->dataArray().isEmpty());
  // A page counts when its answer succeeds, so after a failed first refresh the count is still 0.
  EXPECT_EQ(page->currentPage(), 0);

  // A failed pull-up ends its footer and keeps the page.
  page->footer()->beginRefreshing();
  drv::advance(300);
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return s.fake.count(kNewOrders) == 2 && !page->footer()->isRefreshing(); }));
  EXPECT_EQ(page->currentPage(), 0);

  // A refresh whose answers are slow, then a new one: the old answers join nothing.
  s.fake.on(kNewOrders, newAnswer({newOrder("N1", 2, 1462320000)}).after(2000));
  s.fake.on(kOrderPagesInstall,
            installAnswer({installOrder("I1", "2016-05-04 09:00:00")}).after(2000));
  s.fake.on(kOrderPagesClean, cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}).after(2000));
  page->header()->beginRefreshing();
  drv::advance(300);
  // The slow requests must have reached the fake before the answers are replaced below, or they
  // would get the fast ones. The counts include the failed round: two each, and three for the
  // order centre because of the pull-up.
  ASSERT_TRUE(s.fake.waitForCount(kOrderPagesClean, 2) &&
              s.fake.waitForCount(kOrderPagesInstall, 2) && s.fake.waitForCount(kNewOrders, 3));
  s.fake.on(kNewOrders, newAnswer({newOrder("N1", 2, 1462320000)}));
  s.fake.on(kOrderPagesInstall, installAnswer({installOrder("I1", "2016-05-04 09:00:00")}));
  s.fake.on(kOrderPagesClean, cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}));
  // Called directly because the header is still spinning from the slow refresh; this starts the
  // new refresh that replaces it.
  page->refreshHeader();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return page->dataArray().size() == 3 && page->pendingRefreshAnswers() == 0; }));
  // The first refresh's answers come now, and are dropped.
  drv::advance(2100);
  // Waits until the old answers have really arrived and been refused. Checking the list earlier
  // would prove nothing about them.
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->droppedAnswers() == 3; }));
  EXPECT_EQ(ids(page->sortedArray()), (QStringList{"I1", "N1", "C7"}));
  EXPECT_EQ(page->currentPage(), 1);
}

// Two pages of the order centre and a record of each other source shown; then a refresh
// in which one source fails, its answer first or last. That source keeps the rows it
// showed (the order centre its page count too); the others show what they brought.
TEST_F(OrderList, ASourceThatFailsOnARefreshKeepsItsRowsAndItsPageCount) {
  // Names the source that fails, the delay of its failure, and the ids and page count expected
  // afterwards. Running each source both first and last shows that the result does not depend on
  // which answer closes the refresh.
  struct Case {
    const char* what;
    QString failing;
    qint64 failMs;
    QStringList shown;
    qint64 page;
  };
  const qint64 first = 500, last = 1000;
  // Before the refresh the list holds N0, N1, I1 and C7. If the order centre fails, N0 and N1 stay
  // with page count 2; if it answers, N5 replaces both and the count goes back to 1. The ids are
  // in text order, as the shown ones are sorted before comparing.
  const std::vector<Case> cases = {
      {"the order centre fails first", kNewOrders, first, {"C8", "I2", "N0", "N1"}, 2},
      {"the order centre fails last", kNewOrders, last, {"C8", "I2", "N0", "N1"}, 2},
      {"installation fails first", kOrderPagesInstall, first, {"C8", "I1", "N5"}, 1},
      {"installation fails last", kOrderPagesInstall, last, {"C8", "I1", "N5"}, 1},
      {"cleaning fails first", kOrderPagesClean, first, {"C7", "I2", "N5"}, 1},
      {"cleaning fails last", kOrderPagesClean, last, {"C7", "I2", "N5"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The answer depends on the page asked for, so start 0 gives N0 and start 1 gives N1, one
    // minute older. A fixed answer would bring the same order twice.
    s.fake.on(kNewOrders, [](const hc::fakes::RecordedRequest& r) {
      const QString id = QString("N%1").arg(r.query("start"));
      return newAnswer({newOrder(id, 1, 1462320000 - r.query("start").toInt() * 60)});
    });
    s.fake.on(kOrderPagesInstall, installAnswer({installOrder("I1", "2016-05-04 09:00:00")}));
    s.fake.on(kOrderPagesClean, cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}));
    auto* page = open();
    page->footer()->beginRefreshing();
    drv::advance(300);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return page->dataArray().size() == 4 && !page->footer()->isRefreshing(); }));
    ASSERT_EQ(page->currentPage(), 2);

    // The two sources that succeed get the other delay, so the failure comes either before both or
    // after both.
    const qint64 otherMs = c.failMs == first ? last : first;
    auto answer = [&](const QString& path, const FakeAnswer& brought) {
      return (path == c.failing ? FakeAnswer::json(QJsonObject{}, 500) : brought)
          .after(path == c.failing ? c.failMs : otherMs);
    };
    s.fake.on(kNewOrders, answer(kNewOrders, newAnswer({newOrder("N5", 1, 1462500000)})));
    s.fake.on(
        kOrderPagesInstall,
        answer(kOrderPagesInstall, installAnswer({installOrder("I2", "2016-05-05 09:00:00")})));
    s.fake.on(kOrderPagesClean,
              answer(kOrderPagesClean, cleanAnswer({cleanOrder(8, "2016-05-05 10:00:00")})));
    // Counts grow from case to case, so the waits below look for one request more than now.
    const int asked[] = {s.fake.count(kNewOrders), s.fake.count(kOrderPagesInstall),
                         s.fake.count(kOrderPagesClean)};
    page->header()->beginRefreshing();
    drv::advance(300);  // the header's call comes once its inset has settled
    ASSERT_TRUE(s.fake.waitForCount(kNewOrders, asked[0] + 1) &&
                s.fake.waitForCount(kOrderPagesInstall, asked[1] + 1) &&
                s.fake.waitForCount(kOrderPagesClean, asked[2] + 1));
    // 1200 ms in steps passes the longer delay of 1000 ms, with the early answers handled before
    // the late ones.
    for (int step = 0; step < 12; ++step) drv::advance(100);
    ASSERT_TRUE(settled(page));
    // The order of rows is tested elsewhere; sorting by id here compares contents alone.
    QStringList shown = ids(page->dataArray());
    shown.sort();
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.shown.size());
    EXPECT_EQ(page->currentPage(), c.page);
    s.nav->popToRootViewControllerAnimated(false);
    drv::processEvents();
  }
}

// Two pages shown, then a pull-down and a pull-up at once: whatever order the refresh's
// three answers and the pull-up's come in, the list ends with the first two pages of the
// order centre and the other two sources, each order once, and the next pull-up would ask
// page 2. The pull-up asks page 1, once the refresh has shown page 0.
TEST_F(OrderList, APullUpDuringARefreshLosesAndRepeatsNothingInAnyOrder) {
  // The order centre's page p: ten orders, newer pages older.
  const auto centrePage = [](int p) {
    QJsonArray orders;
    for (int i = 0; i < 10; ++i) {
      orders.append(newOrder(QString("N%1").arg(p * 10 + i), 6, 1462320000 - (p * 10 + i) * 60));
    }
    return orders;
  };
  // The delays of one round and how many times the order centre has been asked in it. The count is
  // what tells the refresh from the pull-up, as both go to the same path.
  struct Round {
    std::array<qint64, 4> delays{};  // order centre, installation, cleaning, pull-up
    int centreAsks = 0;
  };
  // Shared with the delay callbacks, which stay registered for the whole test. Assigning a new
  // Round changes what they return without registering them again.
  auto round = std::make_shared<Round>();
  hc::test::ScheduledAnswers answers(s.fake);
  answers.on(
      kNewOrders,
      [centrePage](const hc::fakes::RecordedRequest& r) {
        return newAnswer(centrePage(r.query("start").toInt()));
      },
      [round](const hc::fakes::RecordedRequest&, int) {
        // The old value of the count is tested: the first request of a round takes slot 0, the
        // refresh's, and later ones take slot 3, the pull-up's.
        return round->delays[round->centreAsks++ == 0 ? 0 : 3];
      });
  answers.on(
      kOrderPagesInstall,
      [](const hc::fakes::RecordedRequest&) {
        return installAnswer({installOrder("I1", "2016-05-04 09:00:00")});
      },
      [round](const hc::fakes::RecordedRequest&, int) { return round->delays[1]; });
  answers.on(
      kOrderPagesClean,
      [](const hc::fakes::RecordedRequest&) {
        return cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")});
      },
      [round](const hc::fakes::RecordedRequest&, int) { return round->delays[2]; });

  // Two pages of ten and one record from each other source make the 22 rows expected below.
  QStringList expected{"I1", "C7"};
  for (int i = 0; i < 20; ++i) expected << QString("N%1").arg(i);
  expected.sort();
  // std::next_permutation stops after the last arrangement in ascending order, so starting from a
  // sorted array gives all 24. The do-while runs the sorted one too.
  std::array<qint64, 4> order{500, 1000, 1500, 2000};
  do {
    SCOPED_TRACE(QString("centre %1, install %2, clean %3, pull-up %4")
                     .arg(order[0])
                     .arg(order[1])
                     .arg(order[2])
                     .arg(order[3])
                     .toStdString());
    *round = Round{};
    auto* page = s.push(new HMOrderManagerVC);
    ASSERT_TRUE(answers.runAll(500));
    page->footer()->beginRefreshing();
    // The control makes its call once its animation has run, so the clock has to pass that before
    // any request exists to be answered.
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(page->dataArray().size(), 22);
    ASSERT_EQ(page->currentPage(), 2);

    *round = Round{order, 0};
    // Remembers how many order centre requests the two starting pages took, so that just the later
    // ones are compared.
    const qsizetype before = s.fake.requests(kNewOrders).size();
    // Both controls start with no clock step between them, so the pull-up begins while the refresh
    // is still waiting for its answers.
    page->header()->beginRefreshing();
    page->footer()->beginRefreshing();
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));

    QStringList shown = ids(page->dataArray());
    shown.sort();
    EXPECT_EQ(shown, expected);
    EXPECT_EQ(page->currentPage(), 2);
    QStringList starts;
    for (const auto& r : s.fake.requests(kNewOrders).mid(before)) starts << r.query("start");
    // Two pages were loaded before, yet the pull-up asks 1 and not 2, because the refresh has
    // started the count over. Exactly two requests also means that neither was repeated.
    EXPECT_EQ(starts, (QStringList{"0", "1"}));
    EXPECT_FALSE(page->header()->isRefreshing());
    EXPECT_FALSE(page->footer()->isRefreshing());
    s.nav->popToRootViewControllerAnimated(false);
    drv::processEvents();
  } while (std::next_permutation(order.begin(), order.end()));
}

TEST_F(OrderList, RowsShowTheirKindAndOpenTheDetailAndTheRatings) {
  s.fake.on(kNewOrders, newAnswer({newOrder("N6", 6, 1462320000), newOrder("N9", 9, 1462000000)}));
  s.fake.on(kOrderPagesInstall, installAnswer({installOrder("I7", "2016-05-04 09:00:00", 7),
                                               installOrder("I2", "2016-05-01 09:00:00", 2)}));
  s.fake.on(kOrderPagesClean, cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}));
  auto* page = open();
  ASSERT_EQ(page->dataArray().size(), 5);

  // One cell takes all records in turn, so a text or icon left over from the previous record would
  // show up as a mismatch.
  HMOrderCell cell;
  // Installation status 2 has a text while 7 and -1 give an empty one. Order type 9 has neither a
  // type name nor an icon, but its summary and status still show.
  const struct {
    HMOrderRecord record;
    QString type, icon, description, status;
  } rows[] = {
      {HMInstallOrderModel::fromJson(installOrder("I7", "t", 7)), "安装维修", "order_install",
       "2个家电", ""},
      {HMInstallOrderModel::fromJson(installOrder("I2", "t", 2)), "安装维修", "order_install",
       "2个家电", "上门"},
      {HMInstallOrderModel::fromJson(installOrder("I2", "t", -1)), "安装维修", "order_install",
       "2个家电", ""},
      {HMCleanOrderModel::fromJson(cleanOrder(7, "t")), "家电清洗", "order_clean", "空调清洗",
       "待上门"},
      {HMNewOrder::fromJson(newOrder("N6", 6, 0)), "德澜移动商城", "order_saidan", "summary N6",
       "已发货"},
      {HMNewOrder::fromJson(newOrder("N5", 5, 0)), "家电维修", "order_maintence", "summary N5",
       "已发货"},
      {HMNewOrder::fromJson(newOrder("N9", 9, 0)), "", "", "summary N9", "已发货"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(idOf(r.record).toStdString());
    cell.configureCellWithModel(r.record);
    EXPECT_EQ(cell.lbOrderType()->text(), r.type);
    EXPECT_EQ(cell.iconName(), r.icon);
    EXPECT_EQ(cell.lbDescription()->text(), r.description);
    EXPECT_EQ(cell.lbOrderStatus()->text(), r.status);
  }
  // The goods' name and thumbnail of the order centre win over its summary and type icon.
  HMNewOrder goods = HMNewOrder::fromJson(newOrder("N1", 1, 0));
  goods.otherInfo = {{"goods_name", "发射器"}, {"goods_thumbnail", s.fake.baseUrl() + "/t.png"}};
  cell.configureCellWithModel(goods);
  EXPECT_EQ(cell.lbDescription()->text(), "发射器");
  EXPECT_EQ(cell.iconImage()->imageURL().toString(), s.fake.baseUrl() + "/t.png");
  // The icon name is cleared when a thumbnail is used; the previous record's icon must not be
  // reported any more.
  EXPECT_EQ(cell.iconName(), "");

  // A tap opens the row's detail; the bar's key opens the ratings.
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 1});
  s.settle();
  auto* detail = qobject_cast<HMOrderDetailVC*>(s.top());
  ASSERT_TRUE(detail);
  EXPECT_EQ(idOf(detail->orderModel()), "N6");
  s.nav->popViewControllerAnimated(false);
  drv::processEvents();
  ASSERT_TRUE(drv::tap(page->commentButton()));
  s.settle();
  EXPECT_TRUE(qobject_cast<HMOrderCommentsVC*>(s.top()));
}

TEST_F(OrderList, OfflineShowsTheToastAndStillLoads) {
  // Has to come before the page is pushed, as the toast is looked for directly after that.
  platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::NotReachable);
  s.fake.on(kOrderPagesInstall, installAnswer({installOrder("I1", "2016-05-04 09:00:00")}));
  auto* page = s.push(new HMOrderManagerVC);
  // Either language is accepted, because the test does not set one.
  EXPECT_TRUE(toasts().contains("网络不可用，请检查网络") ||
              toasts().contains("No network connection"))
      << toasts().join('|').toStdString();
  EXPECT_TRUE(s.fake.waitForCount(kOrderPagesInstall, 1));
  (void)page;
}

// The sort runs from large to small. Ignoring case, "X-2" comes before "x-1" by its digit, whereas
// a plain comparison would put the lower-case x first. Empty times go last, and b and f keep the
// order they came in.
TEST(OrderListSort, TimeTextsCompareAsTextIgnoringCase) {
  QList<HMOrderRecord> list;
  for (const auto& [id, time] : {std::pair{"a", "2016-05-03"},
                                 {"b", ""},
                                 {"c", "x-1"},
                                 {"d", "X-2"},
                                 {"e", "2016-05-04"},
                                 {"f", ""}}) {
    HMCleanOrderModel m;
    m.orderID = id;
    m.createTime = time;
    list << m;
  }
  EXPECT_EQ(ids(HMOrderManagerVC::sortedArray(list)), (QStringList{"d", "c", "e", "a", "b", "f"}));
}

// --- the detail -----------------------------------------------------------------------

struct OrderDetail : ::testing::Test {
  // The three detail paths get the same fixture page; its "next" value is filled with the fake's
  // address. The number 1234 matches the clean order that the first test opens.
  void SetUp() override {
    for (const QString& path :
         {QString(HMOrderDetailVC::kInstallPath), QString(HMOrderDetailVC::kNewOrderPath),
          QString("/app/order/detail/1234")}) {
      s.fake.on(path,
                FakeAnswer::text(hc::test::webFixture("booking.html", {{"title", "Order"},
                                                                       {"next", s.fake.baseUrl()}}),
                                 200, "text/html; charset=utf-8"));
    }
  }
  // An ended load at the right path is not enough: the fixture's script must also have created
  // window.calls, which the payment test reads. JavaScript reports "object" as the type of an
  // array.
  bool loaded(platform::web::WebView* web, const QString& path) {
    return hc::test::waitUntil([&] {
      if (!web || web->url().path() != path || web->isLoading()) return false;
      const auto ready = hc::test::evaluate(*web, "typeof window.calls");
      return ready && ready->toString() == "object";
    });
  }
  // Read as JSON text, so the whole log compares in one go, for example [["pay",1]] after a paid
  // order.
  QString calls(platform::web::WebView* web) {
    return hc::test::evaluate(*web, "JSON.stringify(window.calls)").value_or(QVariant()).toString();
  }
  OrderPagesStage s;
};

TEST_F(OrderDetail, WebKindsLoadTheirEscapedAddresses) {
  HMCleanOrderModel clean;
  clean.orderNO = 1234;
  HMInstallOrderModel install;
  // Unescaped, the & would end the value and make x a parameter of its own.
  install.orderID = "A1&x=1";
  // The # would start a fragment and cut off the rest of the address, and the space has to arrive
  // as a space.
  install.customer.customerPhone = "138 0000#";
  HMNewOrder centre;
  centre.orderID = "N&1";
  centre.bizid = "biz";
  centre.orderType = 6;

  const struct {
    QString name;
    HMOrderRecord record;
    QString path;
  } kinds[] = {{"install", install, HMOrderDetailVC::kInstallPath},
               {"clean", clean, "/app/order/detail/1234"},
               {"centre", centre, HMOrderDetailVC::kNewOrderPath}};
  for (const auto& k : kinds) {
    SCOPED_TRACE(k.name.toStdString());
    auto* page = s.push(HMOrderDetailVC::initWithModel(k.record));
    // The activity indicator is up as soon as the page has been pushed, and the wait further down
    // sees it go once the page has loaded.
    EXPECT_TRUE(platform::ui::Toast::activityFor(page->view()));
    ASSERT_TRUE(loaded(page->webView(), k.path));
    EXPECT_TRUE(
        hc::test::waitUntil([&] { return !platform::ui::Toast::activityFor(page->view()); }));
    // The page reaches the view's foot.
    EXPECT_EQ(page->webView()->mapTo(page->view(), QPoint(0, page->webView()->height())).y(),
              page->view()->height());
    s.nav->popViewControllerAnimated(false);
    drv::processEvents();
  }
  // The values as the pages got them: each one value, nothing added.
  auto r = *s.fake.last(HMOrderDetailVC::kInstallPath);
  // Exactly these two keys: had the & in the order id not been escaped, an x would appear among
  // them.
  EXPECT_EQ(r.queryKeys(), (QStringList{"phone", "orderid"}));
  EXPECT_EQ(r.query("phone"), "138 0000#");
  EXPECT_EQ(r.query("orderid"), "A1&x=1");
  EXPECT_TRUE(HMOrderDetailVC::cleanOrderUrl(clean)
                  .toString(QUrl::FullyEncoded)
                  .endsWith("/app/order/detail/1234?from=morvask&accesstoken=token-u1&uid=u1"));
  r = *s.fake.last(HMOrderDetailVC::kNewOrderPath);
  // The order centre's request carries a signature; it is recomputed here with the key suffix from
  // the settings.
  EXPECT_TRUE(WebServicesFake::signatureValid(
      r, platform::core::Settings::shared().string("keys.mallSuffix")));
  EXPECT_EQ(r.query("orderid"), "N&1");
  EXPECT_EQ(r.query("bizid"), "biz");
  EXPECT_EQ(r.query("order_type"), "6");
  EXPECT_EQ(r.query("ak"), "token-u1");
  EXPECT_EQ(r.query("uid"), "u1");

  // A class of none of the first three kinds is the order centre's; a failed load tells.
  s.fake.on(HMOrderDetailVC::kNewOrderPath, FakeAnswer::dropped());
  auto* failed = s.push(HMOrderDetailVC::initWithModel(HMNewOrder{}));
  EXPECT_TRUE(hc::test::waitUntil([&] { return toasts().contains("页面加载失败!"); }));
  EXPECT_FALSE(platform::ui::Toast::activityFor(failed->view()));
}

// Follows both ways a page can ask for a payment: the script call, which answers the page through
// its callback, and a navigation to the payment address, which ends in an alert alone. In both a
// press in the page has to come first. The test plays the payer and decides when and how each
// payment ends.
TEST_F(OrderDetail, PaysByScriptCallAndByInterceptedAddress) {
  HMNewOrder centre;
  centre.orderID = "N1";
  auto* page = s.push(HMOrderDetailVC::initWithModel(centre));
  auto* web = page->webView();
  ASSERT_TRUE(loaded(web, HMOrderDetailVC::kNewOrderPath));
  EXPECT_TRUE(hc::test::waitUntil([&] { return page->cb_payOrder(); }));

  int asked = 0;
  bool busyWhileAsked = false;
  // Holds the payer's answer callback, so the test can look at the waiting state first and then
  // finish the payment with a code of its choice.
  std::function<void(int)> pending;
  QStringList notified;
  // The payer sits in a shared manager and captures this test's locals by reference, so it is
  // taken out again in the last line, before they go away.
  HMWXPaymentManager::sharedManager().setPayer(
      [&](const QJsonObject&, const QString& url, std::function<void(int)> done) {
        ++asked;
        notified << url;
        // Read at the moment of asking, since the indicator is gone again once the payment has
        // ended.
        busyWhileAsked = platform::ui::Toast::activityFor(page->view()) != nullptr;
        pending = std::move(done);
      });
  // A payment waits for the user's press in the page (a blank part of it).
  const auto press = [&] {
    drv::processEvents();
    return hc::test::tapPage(*web, QPoint(web->width() / 2, web->height() - 40));
  };
  // The page's call alone pays nothing, and the page hears it did not pay.
  hc::test::evaluate(*web,
                     "NativeEnvironment.payOrder(0, "
                     "JSON.stringify({orderId:'9',orderNo:'N9',totalPayment:'1'}))");
  EXPECT_TRUE(hc::test::waitUntil([&] { return calls(web) != "[]"; }));
  EXPECT_EQ(calls(web), R"([["pay",0]])");
  EXPECT_EQ(asked, 0) << "a payment without the user's press";
  // Emptied between steps, because the waits take any log other than [] as the page's answer; an
  // old entry would end them at once.
  hc::test::evaluate(*web, "window.calls = []");
  // No text: 0, no alert, no indicator, no payment.
  ASSERT_TRUE(press());
  hc::test::evaluate(*web, "NativeEnvironment.payOrder(0, '')");
  EXPECT_TRUE(hc::test::waitUntil([&] { return calls(web) != "[]"; }));
  EXPECT_EQ(calls(web), R"([["pay",0]])");
  EXPECT_FALSE(platform::ui::Toast::activityFor(page->view()));
  EXPECT_EQ(asked, 0);
  EXPECT_EQ(alertTexts(), QStringList());

  // A payment: the indicator while WeChat Pay works, then 1 and the alert.
  ASSERT_TRUE(press());
  hc::test::evaluate(*web,
                     "window.calls = []; NativeEnvironment.payOrder(0, "
                     "JSON.stringify({orderId:'9',orderNo:'N9',totalPayment:'1'}))");
  ASSERT_TRUE(hc::test::waitUntil([&] { return asked == 1; }));
  EXPECT_TRUE(busyWhileAsked);
  // Code 0 means paid. The page hears 1 for it, and 0 for the other outcomes tested here.
  pending(0);
  EXPECT_FALSE(platform::ui::Toast::activityFor(page->view()));
  EXPECT_TRUE(hc::test::waitUntil([&] { return calls(web) != "[]"; }));
  EXPECT_EQ(calls(web), R"([["pay",1]])");
  EXPECT_EQ(alertTexts(), QStringList{"支付成功!"});
  closeAlerts();
  // A script call names no notification address, so the payer gets the fake's own /payback/order.
  EXPECT_EQ(notified.value(0), s.fake.baseUrl() + "/payback/order");
  // A code WeChat Pay gives besides 0, -1 and -2: not paid, and the page hears so.
  ASSERT_TRUE(press());
  hc::test::evaluate(*web,
                     "window.calls = []; NativeEnvironment.payOrder(0, "
                     "JSON.stringify({orderId:'9',orderNo:'N9',totalPayment:'1'}))");
  ASSERT_TRUE(hc::test::waitUntil([&] { return asked == 2; }));
  pending(-5);
  EXPECT_FALSE(platform::ui::Toast::activityFor(page->view()));
  EXPECT_TRUE(hc::test::waitUntil([&] { return calls(web) != "[]"; }));
  EXPECT_EQ(calls(web), R"([["pay",0]])");
  EXPECT_EQ(alertTexts(), QStringList{"支付失败!"});
  closeAlerts();

  // A payment address the page navigates to pays only after a press in the page since its
  // last payment began: the page's script alone, however often, pays nothing.
  asked = 0;
  // The notification address is percent-encoded, so a ? or & of its own stays inside the one
  // parameter.
  const auto intercepted = [&](const QString& notify) {
    return s.fake.baseUrl() + "/order/apppay?orderId=11&orderNo=N&totalPayment=2&notify_url=" +
           QUrl::toPercentEncoding(notify);
  };
  // Calls the page's navigation handler directly, twenty times over four seconds of test time, so
  // that neither repetition nor waiting replaces the press. Each load is refused as well, although
  // nothing is paid.
  for (int i = 0; i < 20; ++i) {
    const platform::web::NavigationRequest request{QUrl(intercepted(s.fake.baseUrl())), true,
                                                   true};
    EXPECT_FALSE(page->webView_shouldStartLoadWithRequest_navigationType(
        *web, request, platform::web::NavigationType::Other));
    drv::advance(200);
  }
  EXPECT_EQ(asked, 0) << "paid on the page's script alone";
  EXPECT_EQ(alertTexts(), QStringList());

  // An intercepted payment address: the indicator, then only the alert; no reload after a
  // failure, no callback. Its notification address is decoded as the booking pages decode it, and
  // one on a host that is not allowed is not told.
  const struct {
    // The address as the page gives it, and what the payer is expected to be told. An empty list
    // means that the payer is not asked at all.
    QString notify;
    QStringList heard;
  } cases[] = {{s.fake.baseUrl() + "/notify?a=1", {s.fake.baseUrl() + "/notify?a=1"}},
               {"http://evil.example.test/notify", {}}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.notify.toStdString());
    asked = 0;
    notified.clear();
    pending = nullptr;
    hc::test::evaluate(*web, "window.calls = []");
    // Taken before the payment, to show that a failed one does not load the order page again.
    const int loads = s.fake.count(HMOrderDetailVC::kNewOrderPath);
    ASSERT_TRUE(press());
    hc::test::evaluate(*web, "location.href = '" + intercepted(c.notify) + "'");
    // For the second case there is nothing to answer: the failure alert comes without the payer
    // having been asked.
    if (!c.heard.isEmpty()) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return asked == 1; }));
      EXPECT_TRUE(busyWhileAsked);
      pending(-2);
    }
    EXPECT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
    EXPECT_EQ(alertTexts(), QStringList{"支付失败!"});
    EXPECT_EQ(notified, c.heard);
    closeAlerts();
    // Leaves time for a reload or a callback to turn up, so that the checks for their absence mean
    // something.
    drv::advance(300);
    EXPECT_FALSE(platform::ui::Toast::activityFor(page->view()));
    EXPECT_EQ(calls(web), "[]");
    EXPECT_EQ(s.fake.count(HMOrderDetailVC::kNewOrderPath), loads);
    // The payment address is caught before it loads, so the fake never receives it as a request.
    EXPECT_EQ(s.fake.count("/order/apppay"), 0);
  }
  // Paid: the page shows the order as the server holds it now.
  asked = 0;
  const int loads = s.fake.count(HMOrderDetailVC::kNewOrderPath);
  ASSERT_TRUE(press());
  hc::test::evaluate(*web, "location.href = '" + intercepted(s.fake.baseUrl() + "/n") + "'");
  ASSERT_TRUE(hc::test::waitUntil([&] { return asked == 1; }));
  pending(0);
  EXPECT_TRUE(hc::test::waitUntil([&] { return !alertTexts().isEmpty(); }));
  EXPECT_EQ(alertTexts(), QStringList{"支付成功!"});
  // After a paid order the page is loaded exactly once more, which the count before the press
  // makes visible.
  EXPECT_TRUE(s.fake.waitForCount(HMOrderDetailVC::kNewOrderPath, loads + 1));
  closeAlerts();
  // Only the after-sales host's very payment path is a payment address.
  for (const auto& [url, pay] :
       {std::pair{s.fake.baseUrl() + "/order/apppay?x=1", true},
        {s.fake.baseUrl() + "/order/apppay", false},
        {s.fake.baseUrl() + "/order/apppayX?x=1", false},
        {"http://127.0.0.2:" + QString::number(s.fake.port()) + "/order/apppay?x=1", false},
        {s.fake.baseUrl() + "/p?u=" + s.fake.baseUrl() + "/order/apppay?x=1", false}}) {
    // The path alone is not enough, as the address without a query is refused. A longer path,
    // another host with the same port, and the payment address carried inside another page's query
    // are refused too.
    EXPECT_EQ(HMOrderDetailVC::isPaymentAddress(QUrl(url)), pay) << url.toStdString();
  }
  HMWXPaymentManager::sharedManager().setPayer({});
}

// Points orders are drawn natively, with steps and table rows in place of a web page. rowTexts()
// is checked for each of the three rows first, then the steps for three statuses.
TEST_F(OrderDetail, PointsOrdersShowTheirStepsAndRows) {
  HMIntegralOrderModel m;
  m.orderID = "P1";
  m.goodsName = "电视遥控器";
  m.serviceCost = 500;
  m.serviceTime = "2016-05-04";
  m.expressCompany = "顺丰";
  m.expressNo = "SF1";
  m.customer.customerName = "张三";
  m.customer.customerPhone = "13800000000";
  m.customer.customerDetailAddr = "科技园南路 1 号";
  EXPECT_EQ(HMOrderDetailVC::rowTexts(m, 0), (QStringList{"电视遥控器", "500积分"}));
  EXPECT_EQ(HMOrderDetailVC::rowTexts(m, 1),
            (QStringList{"姓名:  张三", "电话:  13800000000", "地址:  科技园南路 1 号"}));
  EXPECT_EQ(HMOrderDetailVC::rowTexts(m, 2),
            (QStringList{"快递单号:顺丰SF1", "订单编号:P1", "兑换时间:2016-05-04"}));
  const QColor red(182, 18, 26);
  // Pairs a status with the step it marks. For status 5 the index is -1, which no step has, so all
  // three must be unmarked.
  for (const auto& [status, marked] : {std::pair{1, 1}, {5, -1}, {0, 0}}) {
    SCOPED_TRACE(status);
    m.orderStatus = status;
    auto* page = s.push(HMOrderDetailVC::initWithModel(m));
    const auto labels = page->stepLabels();
    const auto images = page->stepImages();
    ASSERT_EQ(labels.size(), 3);
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(labels[i]->textColor() == red, i == marked) << i;
      EXPECT_EQ(images[i]->image().name(), i == marked ? "order_status_on" : "order_status_off");
    }
    EXPECT_EQ(labels[0]->text(), "准备物流");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
    s.nav->popViewControllerAnimated(false);
    drv::processEvents();
  }
}

// --- ratings --------------------------------------------------------------------------

QJsonObject toRate(const QString& id, const QString& serial, const QJsonValue& rated) {
  QJsonObject o{{"order_no", id},
                {"serial_number", serial},
                {"engineer_name", "李师傅"},
                {"service_type_name", "安装"},
                {"appointment", "2016-05-04 09:00"},
                {"category_type", "空调"}};
  // Leaving the key out is a case of its own: the row for R3 has to treat a missing value as
  // already rated.
  if (!rated.isUndefined()) o.insert("is_evaluation", rated);
  return o;
}

// The fixture for the rating pages. open() sets the mobile number before it creates the page,
// because the page fills its field from the user data.
struct Ratings : ::testing::Test {
  OrderPagesStage s;
  HMOrderCommentsVC* open(const QString& mobile) {
    HMUserData::sharedInstance().setSh_Mobile(mobile);
    return s.push(new HMOrderCommentsVC);
  }
  // The second argument is the total number of list requests expected since the start of the test,
  // not of this call. The indicator's end tells that the answer has been handled, so callers can
  // read the rows right after.
  void query(HMOrderCommentsVC* page, int requests) {
    ASSERT_TRUE(drv::tap(page->searchButton()));
    ASSERT_TRUE(s.fake.waitForCount(kOrderPagesToRate, requests));
    ASSERT_TRUE(
        hc::test::waitUntil([&] { return !platform::ui::Toast::activityFor(page->view()); }));
  }
};

TEST_F(Ratings, TheFieldQueryAndFooter) {
  EXPECT_EQ(open("13800000000")->mobileField()->text(), "13800000000");
  // A stored number that is not a full mobile number is not offered; the field starts empty.
  EXPECT_EQ(open("1380000")->mobileField()->text(), "");
  auto* page = open("");
  EXPECT_EQ(page->mobileField()->text(), "");
  EXPECT_EQ(page->footerLabel()->text(), "该评价只针对德澜家电服务");

  // A bad number: a toast, no request.
  drv::type(page->mobileField(), "12345");
  ASSERT_TRUE(drv::tap(page->searchButton()));
  EXPECT_TRUE(toasts().contains("手机号码格式错误!"));
  EXPECT_EQ(s.fake.count(kOrderPagesToRate), 0);

  // No rows: "暂无订单信息" in place of the disclaimer; rows hide it; none shows it again.
  page->mobileField()->setText("13900000000");
  // A code other than 0 counts as no rows, the same as code 0 with an empty list at the end of
  // this test.
  s.fake.on(kOrderPagesToRate, FakeAnswer::json(QJsonObject{{"code", 3}}));
  query(page, 1);
  EXPECT_EQ(s.fake.last(kOrderPagesToRate)->query("customer_phone"), "13900000000");
  EXPECT_TRUE(page->footerLabel()->isVisible());
  EXPECT_EQ(page->footerLabel()->text(), "暂无订单信息");
  EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 0);
  s.fake.on(kOrderPagesToRate,
            FakeAnswer::json(
                QJsonObject{{"code", 0},
                            {"data", QJsonArray{toRate("R1", "S1", "否"), toRate("R2", "S2", "是"),
                                                toRate("R3", "S3", QJsonValue::Undefined)}}}));
  query(page, 2);
  EXPECT_FALSE(page->footerLabel()->isVisible());
  ASSERT_EQ(page->tableView()->numberOfRowsInSection(0), 3);
  EXPECT_EQ(page->sectionTitle(), "13900000000的德澜家电服务订单:");
  // Rows: the rate key for "否" only.
  for (const auto& [row, title, enabled] :
       {std::tuple{0, "评价", true}, {1, "已评价", false}, {2, "已评价", false}}) {
    auto* cell = qobject_cast<HMCommentsCell*>(page->tableView()->cellForRowAtIndexPath({0, row}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->btn_comment()->title(), title);
    EXPECT_EQ(cell->btn_comment()->isEnabled(), enabled);
  }
  // The header follows the field.
  page->mobileField()->setText("13700000000");
  EXPECT_EQ(page->sectionTitle(), "13700000000的德澜家电服务订单:");

  s.fake.on(kOrderPagesToRate, FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
  query(page, 3);
  EXPECT_TRUE(page->footerLabel()->isVisible());
  EXPECT_EQ(page->footerLabel()->text(), "暂无订单信息");
}

// Takes one order through a missing choice, a changed choice, a refusal and an acceptance, and
// then a second order that has no serial number.
TEST_F(Ratings, ChoosingAndSubmittingALevel) {
  auto* page = open("13800000000");
  s.fake.on(
      kOrderPagesToRate,
      FakeAnswer::json(QJsonObject{
          {"code", 0}, {"data", QJsonArray{toRate("R1", "S1", "否"), toRate("R2", "", "否")}}}));
  query(page, 1);
  auto rowCell = [&](int row) {
    return qobject_cast<HMCommentsCell*>(page->tableView()->cellForRowAtIndexPath({0, row}));
  };
  // Differs from the number that was queried, so the check below tells whether the rating screen
  // gets the field's text or the older number.
  page->mobileField()->setText("13700000000");  // the number the rating screen gets
  // Quick taps open one rating page (two stacked, and the second rated the order again).
  EXPECT_EQ(hc::test::pagesOfQuickTaps(s.nav, rowCell(0)->btn_comment(), 3), 1);
  auto* rating = qobject_cast<HMCommentsDetailVC*>(s.top());
  ASSERT_TRUE(rating);
  EXPECT_EQ(rating->mobile(), "13700000000");

  // No level yet.
  drv::tap(rating->submitButton());
  EXPECT_TRUE(toasts().contains("请选择评价"));
  EXPECT_EQ(s.fake.count(kRate), 0);
  platform::ui::ToastTestApi::runOut();  // the next message would wait its turn

  // Good, then bad: only bad is chosen.
  const auto buttons = rating->levelButtons();
  ASSERT_EQ(buttons.size(), 4);
  ASSERT_TRUE(drv::tap(buttons[0]));
  ASSERT_TRUE(drv::tap(buttons[2]));
  // Button i has tag 100 + i, and the value sent is the tag less 100: the third button is 102 and
  // goes out as "2", the fourth as "3".
  EXPECT_EQ(rating->currentComment(), 102);
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(buttons[i]->image().name(), HMCommentsDetailVC::imageNameForTag(100 + i, i == 2));
  }

  // A refusal ("code" not 0): the failure toast; the screen stays with its level.
  s.fake.on(kRate, FakeAnswer::json(QJsonObject{{"code", 7}}));
  drv::tap(rating->submitButton());
  ASSERT_TRUE(hc::test::waitUntil([&] { return toasts().contains("评价失败，请稍后重试!"); }));
  const QJsonObject sent = s.fake.last(kRate)->json();
  // Compares the whole object, so an extra field in the request would fail too.
  EXPECT_EQ(sent, (QJsonObject{{"serial_number", "S1"},
                               {"satisfaction", "2"},
                               {"customer_phone", "13700000000"}}));
  EXPECT_EQ(s.top(), rating);
  EXPECT_EQ(rating->currentComment(), 102);
  platform::ui::ToastTestApi::runOut();

  // Very bad, accepted: the toast, the row rated, the page gone.
  ASSERT_TRUE(drv::tap(buttons[3]));
  s.fake.on(kRate, FakeAnswer::json(QJsonObject{{"code", 0}}));
  drv::tap(rating->submitButton());
  ASSERT_TRUE(hc::test::waitUntil([&] { return toasts().contains("评价成功!"); }));
  EXPECT_EQ(s.fake.last(kRate)->json().value("satisfaction"), "3");
  s.settle();
  EXPECT_EQ(s.top(), page);
  // The rating page reports back to the list, which changes its record without asking the server
  // again; the reused row shows it at once.
  EXPECT_EQ(page->dataArray()[0].isComment, "是");
  EXPECT_EQ(rowCell(0)->btn_comment()->title(), "已评价");
  EXPECT_FALSE(rowCell(0)->btn_comment()->isEnabled());

  // A record without a serial number sends nothing and fails.
  ASSERT_TRUE(drv::tap(rowCell(1)->btn_comment()));
  s.settle();
  auto* bare = qobject_cast<HMCommentsDetailVC*>(s.top());
  ASSERT_TRUE(bare);
  ASSERT_TRUE(drv::tap(bare->levelButtons()[0]));
  const int sentBefore = s.fake.count(kRate);
  // Messages wait for each other, so the earlier success toast gets time to run out before the
  // failure message is due.
  drv::advance(3000);
  drv::tap(bare->submitButton());
  EXPECT_TRUE(toasts().contains("评价失败，请稍后重试!"));
  // Gives a request that should not exist the time to reach the fake before the count is compared.
  drv::advance(200);
  EXPECT_EQ(s.fake.count(kRate), sentBefore);
  EXPECT_EQ(HMCommentsDetailVC::satisfactionWithCurrentButtonTag(101), "1");
}

// An accepted rating marks its order rated after its screen was left by back before the
// answer, also when the list was asked again meanwhile and answers after the rating (that
// answer still says "否"). The key of a rated order stays off: no second rating.
TEST_F(Ratings, AnAcceptedRatingOutlivesItsScreenAndOlderListAnswers) {
  // The second case adds a list request that is sent before the rating is accepted and answered
  // after it, with the old state of the order.
  struct Case {
    const char* what;
    bool listAskedMeanwhile;
  };
  for (const Case& c : {Case{"back at once", false}, Case{"back, the list asked again", true}}) {
    SCOPED_TRACE(c.what);
    auto* page = open("13800000000");
    s.fake.on(kOrderPagesToRate,
              FakeAnswer::json(QJsonObject{
                  {"code", 0}, {"data", QJsonArray{toRate("R1", "S1", "否"), toRate("R2", "S2", "否")}}}));
    // The count runs on over both cases, so one more than now is expected instead of a fixed
    // number.
    query(page, s.fake.count(kOrderPagesToRate) + 1);
    // Looks the cell up again on each call, because the list may have been reloaded since and the
    // earlier key may no longer belong to that row.
    auto rowKey = [&](int row) {
      auto* cell =
          qobject_cast<HMCommentsCell*>(page->tableView()->cellForRowAtIndexPath({0, row}));
      return cell ? cell->btn_comment() : nullptr;
    };
    ASSERT_TRUE(drv::tap(rowKey(1)));
    s.settle();
    auto* rating = qobject_cast<HMCommentsDetailVC*>(s.top());
    ASSERT_TRUE(rating);
    ASSERT_TRUE(drv::tap(rating->levelButtons()[1]));
    const int rated = s.fake.count(kRate);
    // The two seconds leave room to go back, and if need be to ask the list again, before the
    // rating is answered.
    s.fake.on(kRate, [](const hc::fakes::RecordedRequest&) {
      return FakeAnswer::json(QJsonObject{{"code", 0}}).after(2000);
    });
    drv::tap(rating->submitButton());
    // The rating has to be on its way before the page is left; otherwise the test would show
    // nothing about an answer that outlives its screen.
    ASSERT_TRUE(s.fake.waitForCount(kRate, rated + 1));
    s.nav->popViewControllerAnimated(true);
    s.settle();
    ASSERT_EQ(s.top(), page);
    const int asked = s.fake.count(kOrderPagesToRate);
    if (c.listAskedMeanwhile) {
      // Asked before the rating is accepted, answered after it.
      s.fake.on(kOrderPagesToRate, [](const hc::fakes::RecordedRequest&) {
        return FakeAnswer::json(QJsonObject{
                                    {"code", 0},
                                    {"data", QJsonArray{toRate("R1", "S1", "否"),
                                                        toRate("R2", "S2", "否")}}})
            .after(3000);
      });
      ASSERT_TRUE(drv::tap(page->searchButton()));
      ASSERT_TRUE(s.fake.waitForCount(kOrderPagesToRate, asked + 1));
    }
    // Brings the rating's answer due at 2000 ms. The list's answer, delayed by 3000 ms, is still
    // out and arrives in the extra second below.
    hc::test::advance(2000);
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray()[1].isComment == "是"; }));
    if (c.listAskedMeanwhile) {
      hc::test::advance(1000);
      ASSERT_TRUE(hc::test::waitUntil(
          [&] { return !platform::ui::Toast::activityFor(page->view()); }));
      // The late list answer still says "否" for this order, but the accepted rating has to win
      // over it.
      EXPECT_EQ(page->dataArray()[1].isComment, "是");
    }
    s.settle();
    EXPECT_EQ(s.top(), page);
    // The other order stays open, so the mark goes to the rated order alone.
    EXPECT_EQ(page->dataArray()[0].isComment, "否");
    EXPECT_EQ(rowKey(1)->title(), "已评价");
    EXPECT_FALSE(rowKey(1)->isEnabled());
    // Taps the key although it is off: no page may open and no further rating may be sent.
    drv::tap(rowKey(1));
    s.settle();
    EXPECT_EQ(s.top(), page);
    EXPECT_EQ(s.fake.count(kRate), rated + 1);
    s.nav->popViewControllerAnimated(false);
    s.settle();
    platform::ui::ToastTestApi::runOut();
  }
}

// The rating pages' keys that send: three quick taps send once; a refusal gives the key
// back, an accepted rating keeps it off (the screen closes; twice answered, it closed the
// page under it too).
TEST_F(Ratings, QuickTapsSendOnce) {
  // The path decides which page is tested, the list or a rating on top of it, and keyBack says
  // whether the key must work again afterwards.
  struct Case {
    const char* key;
    QString path;
    FakeAnswer answer;
    bool keyBack;
  };
  const Case cases[] = {
      {"query", kOrderPagesToRate, FakeAnswer::json(QJsonObject{{"code", 3}}), true},
      {"rating, refused", kRate, FakeAnswer::json(QJsonObject{{"code", 7}}), true},
      {"rating, accepted", kRate, FakeAnswer::json(QJsonObject{{"code", 0}}), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key);
    s.fake.on(c.path, c.answer);
    auto* list = open("13800000000");
    // The accepted rating closes its page, so the key may be deleted during the test; a QPointer
    // then turns null instead of dangling.
    QPointer<QWidget> key = list->searchButton();
    if (c.path == kRate) {
      // Built without the list's success handler, as just the sending and the closing are looked
      // at here.
      auto* rating = HMCommentsDetailVC::initWithModel_mobile_commentSuccessHandler(
          HMOrderCommentsModel::fromJson(toRate("R1", "S1", "否")), "13800000000", {});
      s.push(rating);
      ASSERT_TRUE(drv::tap(rating->levelButtons()[0]));
      key = rating->submitButton();
    }
    EXPECT_EQ(hc::test::requestsOfQuickTaps(s.fake, key, 3, {c.path}), 1);
    s.settle();
    if (c.keyBack) {
      ASSERT_TRUE(key);
      EXPECT_TRUE(key->isEnabled());
    } else {
      // Three answers handled would have closed more than the rating page; finding the list on top
      // shows that one was.
      EXPECT_EQ(s.top(), list);
    }
    platform::ui::ToastTestApi::runOut();
  }
}

// Every page at both sizes, on the fixture pages and sample answers.
TEST(OrderScreens, AtBothSizes) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // A new stage for each size gives each round its own window, fake and request counts.
    OrderPagesStage s(profile);
    s.fake.on(kNewOrders,
              newAnswer({newOrder("N6", 6, 1462320000), newOrder("N1", 1, 1462000000)}));
    s.fake.on(kOrderPagesInstall, installAnswer({installOrder("I1", "2016-05-04 09:00:00", 1)}));
    s.fake.on(kOrderPagesClean, cleanAnswer({cleanOrder(7, "2016-05-03 10:00:00")}));
    // The number 7 belongs to the clean order above, whose id becomes the last part of the path.
    for (const QString& path :
         {QString(HMOrderDetailVC::kInstallPath), QString(HMOrderDetailVC::kNewOrderPath),
          QString("/app/order/detail/7")}) {
      s.fake.on(path,
                FakeAnswer::text(hc::test::webFixture("booking.html", {{"title", "Order"},
                                                                       {"next", s.fake.baseUrl()}}),
                                 200, "text/html; charset=utf-8"));
    }
    auto* list = s.push(new HMOrderManagerVC);
    ASSERT_TRUE(hc::test::waitUntil(
        [&] { return list->dataArray().size() == 4 && list->pendingRefreshAnswers() == 0; }));
    s.shoot("orders_list_" + profile);

    // Each detail kind.
    for (int row = 0; row < 3; ++row) {
      auto* page = s.push(HMOrderDetailVC::initWithModel(list->sortedArray()[row]));
      ASSERT_TRUE(hc::test::waitUntil([&] {
        // A web view that has not started yet is not loading either, so the address must be set as
        // well before the page counts as loaded.
        return page->webView() && !page->webView()->isLoading() &&
               !page->webView()->url().isEmpty() && !platform::ui::Toast::activityFor(page->view());
      }));
      // A finished load does not mean that the page has been drawn, so the test waits for paint in
      // a part near the top before taking the picture.
      hc::test::waitUntilPainted(s.window.get(), QRect(20, 80, 100, 30));
      s.shoot(QString("order_detail_%1_%2").arg(idOf(page->orderModel()), profile));
      s.nav->popViewControllerAnimated(false);
      drv::processEvents();
    }
    // Built by hand, because none of the three list sources in this test brings a points order.
    HMIntegralOrderModel points;
    points.orderID = "P1";
    points.goodsName = "电视遥控器";
    points.serviceCost = 500;
    points.orderStatus = 1;
    points.serviceTime = "2016-05-04 10:00:00";
    points.customer.customerName = "张三";
    points.customer.customerPhone = "13800000000";
    points.customer.customerDetailAddr = "广东省深圳市南山区科技园南路 1 号 2 栋 301";
    s.push(HMOrderDetailVC::initWithModel(points));
    s.shoot("order_detail_points_" + profile);
    s.nav->popViewControllerAnimated(false);

    // The ratings: empty, with rows, and the rating page.
    HMUserData::sharedInstance().setSh_Mobile("13800000000");
    // Pictured before the query, so the first shot shows the page with its field filled in and no
    // rows.
    auto* ratings = s.push(new HMOrderCommentsVC);
    s.shoot("ratings_entry_empty_" + profile);
    s.fake.on(kOrderPagesToRate,
              FakeAnswer::json(QJsonObject{
                  {"code", 0},
                  {"data", QJsonArray{toRate("AZ1", "S1", "否"), toRate("AZ2", "S2", "是")}}}));
    ASSERT_TRUE(drv::tap(ratings->searchButton()));
    ASSERT_TRUE(hc::test::waitUntil([&] { return ratings->dataArray().size() == 2; }));
    s.shoot("ratings_entry_rows_" + profile);
    auto* cell = qobject_cast<HMCommentsCell*>(ratings->tableView()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell && drv::tap(cell->btn_comment()));
    s.settle();
    auto* rating = qobject_cast<HMCommentsDetailVC*>(s.top());
    ASSERT_TRUE(rating);
    // Chooses a level, so the picture shows one button in its chosen state.
    drv::tap(rating->levelButtons()[1]);
    s.shoot("ratings_detail_" + profile);
  }
}

}  // namespace
