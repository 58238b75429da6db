// The mall: its category pages against the web-services fake (first page, paging, the
// stored goods of a page seen before, answers for another category, the end of a
// category, offline and failures), its title from the ad action, edge-swipe back by the
// system version, and the goods web page a row opens.

#include "HMMallVC.h"

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "HMGoodsTable.h"
#include "HMGoodsTableCell.h"
#include "HMMallHandler.h"
#include "HMPageRegistry.h"
#include "HMPlugInAdAction.h"
#include "HMStoreInfoVC.h"
#include "HMStoreMessageVC.h"
#include "HMWebAdVC.h"
#include "MallTestSupport.h"
#include "platform/core/DeviceInfo.h"

using namespace platform::ui;
using namespace malltest;

namespace {

QString mallText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

// Drives the mall through the same ad action the app uses. Call open() first: page(), the gestures
// and answered() all go through the `mall` pointer, which is null until then.
struct Mall {
  explicit Mall(const QString& profile = "375x667") : shell(profile) { shell.stackOverHome(); }

  // Opens the mall as the ad action does, and lets its first page ask for its goods.
  HMMallVC* open(const QJsonObject& extra = {}) {
    QJsonObject args{{"clzName", "HMMallVC"}};
    // insert() replaces a key that is already there, so an extra "clzName" opens a different page
    // class through the same path; StorePagesOpenByName relies on this.
    for (auto it = extra.begin(); it != extra.end(); ++it) args.insert(it.key(), it.value());
    HMPlugInAdAction(shell.top()).onAdActionWithId_args(6, args);
    drv::advance(NavigationController::kPushDurationMs + 300);
    // Null when the page on top is of another class, which is why most tests assert on the result.
    mall = qobject_cast<HMMallVC*>(shell.top());
    return mall;
  }
  // Unrelated to the free page(...) the tests call to build a goods answer; inside this struct the
  // member hides it.
  HMGoodsTable* page(int index) const {
    return qobject_cast<HMGoodsTable*>(mall->segmentView()->pageAtIndex(index));
  }
  // -1 marks a missing page, so a test expecting 0 rows cannot pass just because the page was
  // never made.
  int rows(int index) const {
    HMGoodsTable* p = page(index);
    return p ? p->goodsTable()->numberOfRowsInSection(0) : -1;
  }
  // Waits for `n` requests of the goods list in all, then for the page to settle.
  bool answered(int n) {
    // The request count has to come first: before the pull or swipe has sent anything the page may
    // look idle, and the second wait would end at once. The fake counts from the start of the
    // Mall, so a third request is answered(3) even if the first two were checked earlier.
    if (!services.fake.waitForCount(kGoods, n)) return false;
    return waitFor([&] { return !anyRefreshing(); });
  }
  // Looks at the selected page only. A page swiped away while its answer is still held does not
  // keep answered() waiting for the page now on show.
  bool anyRefreshing() const {
    for (int i = 0; i < 6; ++i) {
      HMGoodsTable* p = page(i);
      if (p && i == mall->segmentView()->selectedIndex() &&
          (p->refreshHeader()->isRefreshing() || p->refreshFooter()->isRefreshing())) {
        return true;
      }
    }
    return false;
  }
  void swipe(int direction) {
    // A swipe to the left (-1) starts 40 in from the right edge and shows the next category; one
    // to the right starts at x = 40 and shows the previous one.
    const int from = direction < 0 ? mall->segmentView()->width() - 40 : 40;
    drv::swipe(mall->segmentView()->pageScrollView(), QPoint(from, 300), direction, 0, 200);
    drv::advance(1000);
  }
  void pullUp(int index) {
    TableView* t = page(index)->goodsTable();
    // Scrolled to its end first, so the drag of 240 upwards (420 to 180) pulls past the last row
    // and reaches the refresh footer instead of just scrolling.
    t->setContentOffset(t->maximumOffset());
    drv::drag(t, QPoint(150, 420), QPoint(150, 180));
    drv::advance(400);
  }
  void pullDown(int index) {
    TableView* t = page(index)->goodsTable();
    // From the top, the drag of 260 downwards pulls out the refresh header.
    t->setContentOffset(t->minimumOffset());
    drv::drag(t, QPoint(150, 100), QPoint(150, 360));
    drv::advance(400);
  }
  // Reads the latest request unless `nth`, counted from 0, picks one. last() needs at least one
  // recorded request, so wait with answered() before asking.
  QString query(const char* key, int nth = -1) const {
    const QList<hc::fakes::RecordedRequest> all = services.fake.requests(kGoods);
    return nth < 0 ? all.last().query(key) : all.value(nth).query(key);
  }

  // Declared before the shell so that the fake is built first and destroyed last, outliving the
  // pages that send requests to it.
  Services services;
  Shell shell;
  // Not owned: it is the page found on top of the shell's stack, and each open() sets it anew.
  HMMallVC* mall = nullptr;
};

}  // namespace

TEST(HMMallVC, FirstPageThenTheNextOneAndTheStoredHotGoodsAfterTheTvPage) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    Mall m(profile);
    hc::fakes::serveMall(m.services.fake);
    ASSERT_TRUE(m.open());
    EXPECT_EQ(m.mall->labNavTitle()->text(), mallText("SEV_MALL"));
    EXPECT_EQ(m.mall->titles(),
              (QStringList{mallText("MALL_HOT"), mallText("MALL_TV"), mallText("MALL_REFRIGERATOR"),
                           mallText("MALL_WASHING_MACHINE"), mallText("MALL_AIR_CONDITIONER"),
                           mallText("MALL_ORTHER")}));
    ASSERT_TRUE(m.answered(1));
    // The tab's index is not its category number: the hot goods at index 0 are type 6, while TV at
    // index 1 is type 1 and refrigerators at index 2 are type 2.
    EXPECT_EQ(m.query("goods_type"), "6");
    EXPECT_EQ(m.query("page_index"), "0");
    EXPECT_EQ(m.query("page_size"), "6");
    EXPECT_EQ(m.rows(0), 6);
    auto* cell =
        static_cast<HMGoodsTableCell*>(m.page(0)->goodsTable()->cellForRowAtIndexPath({0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->titleLabel()->text(), "热销爆款 1");
    EXPECT_EQ(cell->priceLabel()->text(), "1609.00元");
    EXPECT_EQ(cell->imageV()->geometry(), QRect(10, 10, 133, 100));
    drv::screenshot(QString("mall_hot_%1").arg(profile), m.shell.window.get());

    // Pulling up asks for page 1 and shows both pages.
    m.pullUp(0);
    ASSERT_TRUE(m.answered(2));
    EXPECT_EQ(m.query("page_index"), "1");
    // The second page brings three more goods, added to the first six rather than replacing them.
    EXPECT_EQ(m.rows(0), 9);

    // The TV page asks for its own goods the first time; back on the hot page the stored
    // goods show without a request.
    m.swipe(-1);
    EXPECT_EQ(m.mall->segmentView()->selectedIndex(), 1);
    ASSERT_TRUE(m.answered(3));
    EXPECT_EQ(m.query("goods_type"), "1");
    EXPECT_EQ(m.rows(1), 6);
    drv::screenshot(QString("mall_tv_%1").arg(profile), m.shell.window.get());
    m.swipe(1);
    drv::advance(1000);
    // Gives a request that should not happen time to reach the fake, so that the unchanged count
    // of 3 below means something.
    hc::test::processEvents();
    EXPECT_EQ(m.mall->segmentView()->selectedIndex(), 0);
    EXPECT_EQ(m.services.fake.count(kGoods), 3);
    EXPECT_EQ(m.rows(0), 9);
    EXPECT_FALSE(m.page(0)->refreshHeader()->isRefreshing());
  }
}

TEST(HMMallVC, AnAnswerForAnotherCategoryIsStoredAndShownWhenItsPageReturns) {
  Mall m;
  hc::fakes::serveMall(m.services.fake);
  ASSERT_TRUE(m.open());
  ASSERT_TRUE(m.answered(1));

  // The TV answer is held until the refrigerator page is on show.
  m.services.fake.queue(kGoods, page(1, 0, true, goods(1, 1, 4)).after(5000));
  m.swipe(-1);
  // Waits for the request only. answered(2) would also wait for the TV page to stop refreshing,
  // which its held answer prevents.
  ASSERT_TRUE(m.services.fake.waitForCount(kGoods, 2));
  m.swipe(-1);
  ASSERT_EQ(m.mall->segmentView()->selectedIndex(), 2);
  ASSERT_TRUE(m.answered(3));
  EXPECT_EQ(m.query("goods_type"), "2");
  ASSERT_EQ(m.rows(2), 6);
  const QJsonArray fridges = m.page(2)->arrayData();

  drv::advance(5000);
  auto& pager = HMMallHandler::sharedInstance();
  // The late answer must leave the visible page alone, so its arrival is watched in the shared
  // store; four goods tell it from the usual six.
  ASSERT_TRUE(waitFor([&] { return pager.goodsList().tvArray().size() == 4; }));
  EXPECT_EQ(m.page(2)->arrayData(), fridges);
  EXPECT_EQ(m.rows(2), 6);

  m.swipe(1);
  EXPECT_EQ(m.mall->segmentView()->selectedIndex(), 1);
  EXPECT_EQ(m.rows(1), 4);
  // Still the three requests for hot, TV and refrigerator: the four TV rows came from the store.
  EXPECT_EQ(m.services.fake.count(kGoods), 3);
}

TEST(HMMallVC, TheEndOfACategoryStopsPagingUntilAPullDown) {
  Mall m;
  m.services.fake.on(kGoods, page(6, 0, false, goods(6, 1, 6)));
  ASSERT_TRUE(m.open());
  ASSERT_TRUE(m.answered(1));
  m.pullUp(0);
  // No second request is expected, so there is no count to wait for; time passes instead before
  // the count is checked.
  drv::advance(1000);
  hc::test::processEvents();
  EXPECT_EQ(m.page(0)->refreshFooter()->state(), RefreshState::NoMoreData);
  EXPECT_EQ(m.services.fake.count(kGoods), 1);

  m.pullDown(0);
  ASSERT_TRUE(m.answered(2));
  EXPECT_EQ(m.query("page_index"), "0");
  // The fake repeats the same last-page answer, so the footer's return to Idle comes from the pull
  // down, not from more goods being available.
  EXPECT_EQ(m.page(0)->refreshFooter()->state(), RefreshState::Idle);
}

TEST(HMMallVC, OfflineFailedAndEmptyPages) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    Mall m(profile);
    // Offline: the toast, nothing sent, the refresh ended.
    setOffline(true);
    ASSERT_TRUE(m.open());
    drv::advance(300);
    EXPECT_EQ(toasts(), QStringList{mallText("TOAST_NETWORK_CANNOT_WORK")});
    EXPECT_EQ(m.services.fake.count(kGoods), 0);
    EXPECT_FALSE(m.page(0)->refreshHeader()->isRefreshing());
    // toasts() is compared as a whole list, so each stage clears it for the next.
    accounttest::clearToasts();
    setOffline(false);

    // A failure: the toast, the refresh ended, the list as it was.
    m.services.fake.on(kGoods, FakeAnswer::json(QJsonObject{{"code", 0}, {"data", QJsonArray{}}}));
    m.pullDown(0);
    ASSERT_TRUE(m.answered(1));
    EXPECT_EQ(toasts(), QStringList{"数据请求失败！"});
    EXPECT_EQ(m.rows(0), 0);
    accounttest::clearToasts();

    // A category without goods.
    m.services.fake.on(kGoods, page(1, 0, false, {}));
    m.swipe(-1);
    // The second request in all: the failed one counts, the offline attempt sent none.
    ASSERT_TRUE(m.answered(2));
    EXPECT_EQ(m.rows(1), 0);
    EXPECT_TRUE(toasts().isEmpty());
    drv::screenshot(QString("mall_empty_category_%1").arg(profile), m.shell.window.get());
  }
}

TEST(HMMallVC, TheAdActionSetsTheTitleByName) {
  Mall m;
  ASSERT_TRUE(m.open({{"paraNames", QJsonArray{"titleName", "unknown"}},
                      {"paraValues", QJsonArray{"Spring sale", 3}}}));
  // Names and values pair up by position. "unknown" with 3 is passed over, since titleName is the
  // page's only registered property, as the last check shows.
  EXPECT_EQ(m.mall->titleName(), "Spring sale");
  EXPECT_EQ(m.mall->labNavTitle()->text(), "Spring sale");

  // Lists of different lengths set nothing.
  m.shell.nav->popToRootViewControllerAnimated(false);
  drv::processEvents();
  ASSERT_TRUE(m.open({{"paraNames", QJsonArray{"titleName"}}, {"paraValues", QJsonArray{}}}));
  // One name against no values leaves the title null, and the bar falls back to the mall's own
  // name.
  EXPECT_TRUE(m.mall->titleName().isNull());
  EXPECT_EQ(m.mall->labNavTitle()->text(), mallText("SEV_MALL"));
  EXPECT_EQ(HMPageRegistry::sharedInstance().propertyNames("HMMallVC"), QStringList{"titleName"});
}

// As text "10.0" sorts before "9.0", because '1' comes before '9', so version 10.0 gets the swipe
// just as 8.4 does, while 9.0 and 9.3 do not.
TEST(HMMallVC, EdgeSwipeBackBySystemVersionComparedAsText) {
  Services services;
  const struct {
    const char* version;
    bool swipe;
  } cases[] = {{"9.3", false}, {"9.0", false}, {"8.4", true}, {"10.0", true}};
  for (const auto& c : cases) {
    // Set before the page is built and its view loaded, so whichever step reads the version sees
    // this case's value.
    platform::core::DeviceInfo::shared().setSystemVersion(c.version);
    HMMallVC mall;
    mall.view();
    EXPECT_EQ(mall.isSwipeBack(), c.swipe) << c.version;
  }
}

TEST(HMMallVC, AGoodsRowOpensItsDetailPage) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Mall m(profile);
    m.services.fake.on(kGoods, page(6, 0, false, goods(6, 1, 3)));
    ASSERT_TRUE(m.open());
    ASSERT_TRUE(m.answered(1));
    ASSERT_TRUE(drv::tap(m.page(0)->goodsTable()->cellForRowAtIndexPath({0, 1})));
    drv::advance(NavigationController::kPushDurationMs);
    auto* web = qobject_cast<HMWebAdVC*>(m.shell.top());
    ASSERT_TRUE(web);
    // Row index 1 is the second of the three goods, whose link ends in 602.
    EXPECT_EQ(web->web_url(), "http://127.0.0.1:9/goods/602");
    EXPECT_TRUE(web->web_title().isNull());
    EXPECT_TRUE(web->webView());
    drv::screenshot(QString("mall_goods_web_page_%1").arg(profile), m.shell.window.get());

    // Its back returns to the mall.
    web->onBackBtnClicked();
    drv::advance(NavigationController::kPushDurationMs);
    // The same instance as before, not a newly opened mall.
    EXPECT_EQ(m.shell.top(), m.mall);
  }
}

// Pages no other screen opens: server data opens them through the action table by name.
TEST(HMMallPages, StorePagesOpenByName) {
  const struct {
    const char* name;
    std::function<bool(ViewController*)> is;
  } cases[] = {
      {"HMMallVC", [](ViewController* v) { return qobject_cast<HMMallVC*>(v) != nullptr; }},
      {"HMStoreInfoVC",
       [](ViewController* v) { return qobject_cast<HMStoreInfoVC*>(v) != nullptr; }},
      {"HMStoreMessageVC",
       [](ViewController* v) { return qobject_cast<HMStoreMessageVC*>(v) != nullptr; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Mall m;
    // The result is ignored because open() returns null for the two store pages; the check looks
    // at the top of the stack instead.
    m.open({{"clzName", c.name}});
    EXPECT_TRUE(c.is(m.shell.top()));
  }
}
