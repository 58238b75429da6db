/*
 * Tests the paged goods list of the mall, the accessory offers with their cache file, and the
 * purchase address, all against a fake web server. In the mall tests a request goes through the
 * shared pager, whose goods list keeps each tab's goods, last page index and has-more mark, and
 * the outcome reaches a recording page. Tests compare what that page heard with what the list
 * holds. The pager outlives each test and keeps its tabs, so a test first puts the tab it uses
 * into a known state, by a page 0 answer or a setter.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "HMBuyAccessoryHandler.h"
#include "HMFile.h"
#include "HMHttpServiceBuy.h"
#include "HMMallHandler.h"
#include "HMUserData.h"
#include "NetTestSupport.h"
#include "ScheduledAnswers.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Json.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kGoods = "/mall/v1/goods/list";
const QString kPurchase = "/appconf/purchase/apple.js";
const QString kAccessory = "/appconf/purchase/irmall.js";

// Builds both the answers and the expected lists, so comparisons cover whole objects: goods({1,
// 2}) holds goods 1 named "g1" and goods 2 named "g2".
QJsonArray goods(std::initializer_list<int> ids) {
  QJsonArray out;
  for (int id : ids)
    out.append(QJsonObject{{"goodsid", id}, {"goodsname", QString("g%1").arg(id)}});
  return out;
}

// An accepted answer for one page. The goods type matters as much as the code: with 0 or 7 the
// pager treats the answer as a failure, as tests below check.
FakeAnswer page(int goodsType, int pageIndex, bool hasMore, const QJsonArray& list) {
  return FakeAnswer::json(QJsonObject{{"code", 0},
                                      {"goods_type", goodsType},
                                      {"page_index", pageIndex},
                                      {"has_more", hasMore},
                                      {"data", list}});
}

// The mall page as the pager sees it: records each answer and where it ran.
class MallPage : public QObject, public HMMallHandleDelegate {
 public:
  // An absent data means a failure, while an empty array is a valid answer for a tab without
  // goods.
  struct Answer {
    bool result;
    std::optional<QJsonArray> data;
    quint64 tab;
    bool onMain;
  };
  void responesOfResult_withData_withTypeIndex(bool result, const std::optional<QJsonArray>& data,
                                               quint64 tab) override {
    answers.push_back({result, data, tab, platform::core::isMainThread()});
  }
  // Not locked, because the pager reports on the main thread, which the tests check through
  // onMain. It grows during a test, so its size tells whether the page heard anything new.
  std::vector<Answer> answers;
};

class Mall : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    // The page is a new object in every test, so the shared pager has to be pointed at it again.
    pager.setDelegate(static_cast<HMMallHandleDelegate*>(&mall));
  }
  // Asks for `request` and waits for the page to hear one more answer.
  MallPage::Answer ask(const std::function<void()>& request) {
    // Counted before the request starts, so an answer delivered during the call itself is still
    // seen as new.
    const std::size_t before = mall.answers.size();
    request();
    // A fatal ASSERT cannot be used in a function that returns a value, so after a timeout the
    // function goes on and returns the previous answer, or a default one if there is none.
    EXPECT_TRUE(hc::test::waitUntil([&] { return mall.answers.size() > before; }));
    return mall.answers.empty() ? MallPage::Answer{} : mall.answers.back();
  }

  WebServicesFake fake;
  MallPage mall;
  // The one pager of the process; goods and indexes left by one test are still there in the next.
  HMMallHandler& pager = HMMallHandler::sharedInstance();
};

// Collects each set of offers; the number of sets shows whether an answer reached the page at all.
class MallProbe : public HMBuyAccessoryHandlerDelegate {
 public:
  void responesData(const QList<CLBuyAccessory>& o) override {
    EXPECT_TRUE(platform::core::isMainThread());
    offers.push_back(o);
  }
  std::vector<QList<CLBuyAccessory>> offers;
};

}  // namespace

// Takes tab 1 through page 0, page 1 and page 0 again, then empties the hot tab to show that tabs
// do not touch each other.
TEST_F(Mall, PageZeroReplacesAndPageOneAppendsOnTheMainThread) {
  fake.queue(kGoods, page(1, 0, true, goods({1, 2})));
  MallPage::Answer a = ask([&] { pager.resquestNewDataWithIndex(1); });
  EXPECT_TRUE(a.result);
  EXPECT_TRUE(a.onMain);
  EXPECT_EQ(a.tab, 1u);
  EXPECT_EQ(a.data, goods({1, 2}));
  RecordedRequest r = *fake.last(kGoods);
  EXPECT_EQ(r.query("goods_type"), "1");
  EXPECT_EQ(r.query("page_index"), "0");
  EXPECT_EQ(r.query("page_size"), "6");
  QStringList keys = r.queryKeys();
  // The signature comes last; the other keys are sorted because their order is not fixed here.
  EXPECT_EQ(keys.takeLast(), "sign");
  keys.sort();
  EXPECT_EQ(keys, (QStringList{"ak", "appkey", "goods_type", "page_index", "page_size", "time",
                               "uid", "vuid"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(
      r, platform::core::Settings::shared().string("keys.mallSuffix")));

  fake.queue(kGoods, page(1, 1, false, goods({3})));
  a = ask([&] { pager.resquestMoreDataWithIndex(1); });
  EXPECT_EQ(fake.last(kGoods)->query("page_index"), "1");
  // The page gets the whole tab, not just the new goods: {1, 2} followed by {3}.
  EXPECT_EQ(a.data, goods({1, 2, 3}));
  EXPECT_EQ(pager.goodsList().tvArray(), goods({1, 2, 3}));
  EXPECT_EQ(pager.goodsList().tvIndex(), 1u);
  EXPECT_FALSE(pager.goodsList().tvHasMore());

  fake.queue(kGoods, page(1, 0, true, goods({9})));
  a = ask([&] { pager.resquestNewDataWithIndex(1); });
  EXPECT_EQ(fake.last(kGoods)->query("page_index"), "0");
  // Page 0 replaces all three goods by {9} and brings the index and the has-more mark back with
  // it, so paging starts over.
  EXPECT_EQ(a.data, goods({9}));
  EXPECT_EQ(pager.goodsList().tvIndex(), 0u);
  EXPECT_TRUE(pager.goodsList().tvHasMore());

  // The hot tab asks for goods type 6; an answer without "data" and "page_index"
  // empties it and reports an empty list for tab 0.
  pager.goodsList().setHotArray(goods({5}));
  fake.queue(kGoods, FakeAnswer::json(QJsonObject{{"code", 0}, {"goods_type", 6}}));
  a = ask([&] { pager.resquestNewDataWithIndex(0); });
  EXPECT_EQ(fake.last(kGoods)->query("goods_type"), "6");
  EXPECT_TRUE(a.result);
  EXPECT_EQ(a.tab, 0u);
  // An empty array, not an absent one: this is a success with nothing to show.
  EXPECT_EQ(a.data, QJsonArray());
  EXPECT_EQ(pager.goodsList().hotArray(), QJsonArray());
  // The other tabs kept their goods.
  EXPECT_EQ(pager.goodsList().tvArray(), goods({9}));
}

TEST_F(Mall, FailuresReachThePageWithoutGoodsAndLeaveTheTabs) {
  // Goods 1 must survive every failure. Several failing answers carry goods 7, so storing one of
  // them by mistake would show.
  pager.goodsList().setTvArray(goods({1}));
  const std::vector<std::pair<const char*, FakeAnswer>> failures = {
      {"goods type 0", page(0, 0, true, goods({7}))},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 2}, {"msg", "later"}})},
      {"no code", FakeAnswer::json(QJsonObject{{"goods_type", 1}, {"data", goods({7})}})},
      {"status 500",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"goods_type", 1}, {"data", goods({7})}}, 500)},
      {"not JSON", FakeAnswer::text("<html/>")},
      {"dropped", FakeAnswer::dropped()},
  };
  for (const auto& [what, answer] : failures) {
    SCOPED_TRACE(what);
    fake.on(kGoods, answer);
    const MallPage::Answer got = ask([&] { pager.resquestNewDataWithIndex(1); });
    EXPECT_FALSE(got.result);
    EXPECT_FALSE(got.data.has_value());
    // A failure names no tab, not even the one asked for, so a page cannot tell from it which tab
    // failed.
    EXPECT_EQ(got.tab, HMMallHandler::kNoTab);
    EXPECT_TRUE(got.onMain);
    EXPECT_EQ(pager.goodsList().tvArray(), goods({1}));
  }

  // A tab above 5 sends nothing.
  const std::size_t heard = mall.answers.size();
  // Forgets the requests of the loop above, so the count below covers only the call for tab 6.
  fake.clearRequests();
  pager.resquestNewDataWithIndex(6);
  // Nothing is expected to arrive, so there is no event to wait for; pending work is finished
  // first and the counts are read afterwards.
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(fake.count(kGoods), 0);
  EXPECT_EQ(mall.answers.size(), heard);
}

// Both answers have code 0 and goods, but one has no goods type and the other has 7, outside 1 to
// 6. The tab asked for is not used in its place.
TEST_F(Mall, AnAnswerNamingNoTabIsAFailureForThePage) {
  pager.goodsList().setTvArray(goods({1}));
  for (const FakeAnswer& a : {FakeAnswer::json(QJsonObject{{"code", 0}, {"data", goods({7})}}),
                              page(7, 0, true, goods({7}))}) {
    fake.on(kGoods, a);
    const MallPage::Answer got = ask([&] { pager.resquestNewDataWithIndex(1); });
    EXPECT_FALSE(got.result);
    EXPECT_FALSE(got.data.has_value());
    EXPECT_EQ(got.tab, HMMallHandler::kNoTab);
  }
  EXPECT_EQ(pager.goodsList().tvArray(), goods({1}));
}

// The index moves only when a page has been stored, so a failed page is asked for again and not
// skipped.
TEST_F(Mall, AFailedRequestForMoreAsksForTheSamePageAgain) {
  fake.queue(kGoods, page(1, 0, true, goods({1, 2})));
  ask([&] { pager.resquestNewDataWithIndex(1); });
  fake.queue(kGoods, FakeAnswer::json(QJsonObject{{"code", 5}}, 500));
  EXPECT_FALSE(ask([&] { pager.resquestMoreDataWithIndex(1); }).result);
  EXPECT_EQ(fake.last(kGoods)->query("page_index"), "1");
  // Page 1 was asked for but never arrived, so the index stays at 0 and the next request for more
  // computes page 1 again.
  EXPECT_EQ(pager.goodsList().tvIndex(), 0u);

  fake.queue(kGoods, page(1, 1, false, goods({3})));
  const MallPage::Answer a = ask([&] { pager.resquestMoreDataWithIndex(1); });
  EXPECT_EQ(fake.last(kGoods)->query("page_index"), "1");
  EXPECT_EQ(a.data, goods({1, 2, 3}));
  EXPECT_EQ(pager.goodsList().tvIndex(), 1u);

  // A refresh answered while a request for more is under way keeps its page 0 when the
  // request for more fails afterwards; the page hears nothing of that failure (it
  // belonged to the list the refresh replaced).
  fake.on(kGoods, [](const RecordedRequest& r) {
    // Page 0 answers at once; any other page fails with status 500, but only after 1000.
    return r.query("page_index") == "0" ? page(1, 0, true, goods({4}))
                                        : FakeAnswer::json(QJsonObject{}, 500).after(1000);
  });
  // The tab is at index 1, so this asks for page 2 and is still waiting when the refresh below
  // replaces the list.
  pager.resquestMoreDataWithIndex(1);
  ask([&] { pager.resquestNewDataWithIndex(1); });
  ASSERT_TRUE(fake.waitForCount(kGoods, 2));
  EXPECT_EQ(pager.goodsList().tvIndex(), 0u);
  const std::size_t heard = mall.answers.size();
  // Now the late failure arrives. It must neither reach the page nor move the index that the
  // refresh has set to 0.
  hc::test::advance(1000);
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(mall.answers.size(), heard);
  EXPECT_EQ(pager.goodsList().tvIndex(), 0u);
  EXPECT_EQ(pager.goodsList().tvArray(), goods({4}));
}

// A tab showing pages 0 and 1; then a pull-down (page 0) and a pull-up, in both orders,
// before either answers, with the answers in both orders. The tab's goods are always its
// pages from 0 without a gap or a repeat, and its index is the last page they hold: a
// page 0 that fails leaves the index of the pages still shown.
TEST_F(Mall, APageZeroAndAPageForMoreLoseAndRepeatNothingInAnyOrder) {
  // One order of events: which request goes first, whether page 0 fails, and how long each answer
  // takes. The last three fields are the goods and index expected at the end and the pages asked
  // for, in order.
  struct Case {
    const char* what;
    bool moreFirst;
    bool firstPageFails;
    qint64 firstPageMs, moreMs;
    QJsonArray shown;
    quint64 index;
    QStringList asked;
  };
  // Each case starts from pages 0 and 1. If more goes first, it asks for page 2, and the refresh
  // then leaves only {1, 2} at index 0, whichever answer is sooner. If page 0 goes first, more
  // continues from its outcome: page 1 after a success, giving {1, 2, 11, 12}, or page 2 after a
  // failure, giving all six goods at index 2.
  const QList<Case> cases = {
      {"more, then page 0; page 0 sooner", true, false, 1000, 2000, goods({1, 2}), 0, {"2", "0"}},
      {"more, then page 0; page 2 sooner", true, false, 2000, 1000, goods({1, 2}), 0, {"2", "0"}},
      {"page 0, then more; page 0 sooner",
       false,
       false,
       1000,
       2000,
       goods({1, 2, 11, 12}),
       1,
       {"0", "1"}},
      {"page 0, then more; page 1's delay shorter",
       false,
       false,
       2000,
       1000,
       goods({1, 2, 11, 12}),
       1,
       {"0", "1"}},
      {"page 0 fails, then more",
       false,
       true,
       1000,
       2000,
       goods({1, 2, 11, 12, 21, 22}),
       2,
       {"0", "2"}},
  };
  struct Schedule {
    qint64 firstPageMs = 0, moreMs = 0;
    bool firstPageFails = false;
  };
  // Shared with both callbacks below, so a case changes the answers and delays by assigning to it,
  // without registering them again.
  auto schedule = std::make_shared<Schedule>();
  hc::test::ScheduledAnswers answers(fake);
  answers.on(
      kGoods,
      [schedule](const RecordedRequest& r) {
        // The goods tell their page: page 0 holds 1 and 2, page 1 holds 11 and 12, page 2 holds 21
        // and 22, so a gap or a repeat shows in the list.
        const int p = r.query("page_index").toInt();
        if (p == 0 && schedule->firstPageFails) return FakeAnswer::json(QJsonObject{{"code", 2}});
        return page(1, p, true, goods({10 * p + 1, 10 * p + 2}));
      },
      [schedule](const RecordedRequest& r, int) {
        return r.query("page_index") == "0" ? schedule->firstPageMs : schedule->moreMs;
      });
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    *schedule = Schedule{};
    // Rebuilds pages 0 and 1 without delays or failures, whatever the previous case left in the
    // tab.
    pager.resquestNewDataWithIndex(1);
    ASSERT_TRUE(answers.runAll(500));
    pager.resquestMoreDataWithIndex(1);
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(pager.goodsList().tvArray(), goods({1, 2, 11, 12}));

    *schedule = Schedule{c.firstPageMs, c.moreMs, c.firstPageFails};
    // Marks where this case's own requests begin, after the two that rebuilt the tab.
    const qsizetype before = fake.requests(kGoods).size();
    if (c.moreFirst) pager.resquestMoreDataWithIndex(1);
    pager.resquestNewDataWithIndex(1);
    // The same two calls ask for page 1 or page 2 depending on whether page 0 succeeds, so the
    // request for more can only go out once page 0 has been answered.
    if (!c.moreFirst) pager.resquestMoreDataWithIndex(1);
    ASSERT_TRUE(answers.runAll(500));

    EXPECT_EQ(pager.goodsList().tvArray(), c.shown);
    // The last thing the page heard must match the stored tab, or the screen would differ from the
    // list that the next request builds on.
    EXPECT_EQ(mall.answers.back().data, c.shown);
    EXPECT_EQ(pager.goodsList().tvIndex(), c.index);
    QStringList asked;
    for (const auto& r : fake.requests(kGoods).mid(before)) asked << r.query("page_index");
    EXPECT_EQ(asked, c.asked);
  }
}

// Uses a list of its own, so nothing stored in the shared pager matters here.
TEST_F(Mall, GoodsListTabsAndTheirBounds) {
  HMMallGoodsList list;
  for (quint64 tab = 0; tab < 6; ++tab) {
    EXPECT_EQ(list.getArrayDataWithTypeIndex(tab), QJsonArray());
    EXPECT_EQ(list.getIndexWithTypeIndex(tab), 0u);
    // A new tab holds nothing but already reports that there is more.
    EXPECT_TRUE(list.getHasMoreWithTypeIndex(tab));
  }
  list.setNextIndexWithTypeIndex(4);
  list.setNextIndexWithTypeIndex(4);
  EXPECT_EQ(list.airIndex(), 2u);
  list.setZeroIndexWithTypeIndex(4);
  EXPECT_EQ(list.airIndex(), 0u);
  // Tabs beyond 5 are ignored when written. Read back, they give no array, index 0 and no more
  // pages; index 0 is also a valid tab's start, so it does not tell the two apart.
  list.setNextIndexWithTypeIndex(6);
  list.setZeroIndexWithTypeIndex(99);
  EXPECT_FALSE(list.getArrayDataWithTypeIndex(6).has_value());
  EXPECT_EQ(list.getIndexWithTypeIndex(6), 0u);
  EXPECT_FALSE(list.getHasMoreWithTypeIndex(6));
  // Tabs and goods types: hot is 6, the others their own number.
  for (quint64 tab = 0; tab < 6; ++tab) {
    // Tab to goods type and back must give the same tab, for example 0 to 6 to 0 and 3 to 3 to 3.
    EXPECT_EQ(HMMallHandler::tabOfGoodsType(*HMMallHandler::goodsTypeOfTab(tab)), tab);
  }
  EXPECT_EQ(HMMallHandler::goodsTypeOfTab(0), 6u);
  EXPECT_FALSE(HMMallHandler::tabOfGoodsType(0));
  EXPECT_FALSE(HMMallHandler::tabOfGoodsType(7));
}

TEST_F(Mall, AccessoryOffersAreCachedAndReadBackAndFailuresLeaveTheCache) {
  // The first offer has its mall_id as text and the second as a number; both must be read as
  // integers. The second also lacks most fields, which become empty strings.
  const QJsonArray ios{QJsonObject{{"thumbnail", "http://img/1"},
                                   {"channel", "Shop A"},
                                   {"active", "-10%"},
                                   {"price", "19.9"},
                                   {"url", "https://a.example/item"},
                                   {"mall_id", "2"}},
                       QJsonObject{{"channel", "Shop B"}, {"mall_id", 1}}};
  const QList<CLBuyAccessory> expected{
      CLBuyAccessory("http://img/1", "Shop A", "-10%", "19.9", "https://a.example/item", 2),
      CLBuyAccessory(QString(), "Shop B", QString(), QString(), QString(), 1)};

  auto probe = std::make_shared<MallProbe>();
  auto handler = HMBuyAccessoryHandler::init();
  handler->setDelegate(std::static_pointer_cast<HMBuyAccessoryHandlerDelegate>(probe));
  EXPECT_TRUE(handler->getStorageData().isEmpty());  // first run: no cache

  fake.on(kAccessory, FakeAnswer::json(QJsonObject{{"ios", ios}, {"android", QJsonArray{}}}));
  handler->requestData();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !probe->offers.empty(); }));
  // Settles before reading the file, so that a cache write still under way is finished.
  ASSERT_TRUE(nettest::settle());
  EXPECT_EQ(probe->offers.back(), expected);
  const auto cached = HMFile::sharedInstance().readCacheMessageDirectory_fileName(
      "buyaccessory", "buyaccessory.json");
  ASSERT_TRUE(cached.has_value());
  // Only the "ios" array is stored, without the object around it.
  EXPECT_EQ(cached->toUtf8(), platform::core::json::compact(ios));  // as it came: compact
  // A second handler finds the same offers, so they are read from the cache and not from the first
  // handler's memory.
  EXPECT_EQ(HMBuyAccessoryHandler::init()->getStorageData(), expected);

  // A 404 page, an unreadable answer, an answer without "ios" and a dropped connection
  // tell the page nothing and leave the cache.
  for (const FakeAnswer& a :
       {FakeAnswer::json(QJsonObject{{"ios", QJsonArray{}}}, 404),
        FakeAnswer::text("<html>404</html>", 404, "text/html"), FakeAnswer::text("var ios = [];"),
        FakeAnswer::json(QJsonObject{{"android", QJsonArray{}}}), FakeAnswer::dropped()}) {
    // Cleared each time, so the wait below is for this case's request and not an earlier one.
    fake.clearRequests();
    fake.on(kAccessory, a);
    handler->requestData();
    // The page hears nothing in these cases, so the test waits for the request itself and then
    // lets the answer be worked through.
    ASSERT_TRUE(fake.waitForCount(kAccessory, 1));
    ASSERT_TRUE(nettest::settle());
    // Still only the first set. The first 404 answer does contain an "ios" array, so the status
    // alone is enough to reject it.
    EXPECT_EQ(probe->offers.size(), 1u);
    EXPECT_EQ(handler->getStorageData(), expected);
  }

  // An unreadable cache file reads as no offers.
  ASSERT_TRUE(HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      "{broken", "buyaccessory", "buyaccessory.json"));
  // The same handler returned the offers a moment ago, so getStorageData follows the file on each
  // call.
  EXPECT_TRUE(handler->getStorageData().isEmpty());
}

TEST_F(Mall, PurchaseConfigurationHandsTheAddressToItsDelegateOnMain) {
  struct Listener : HMHttpServiceBuyDelegate {
    void resultOfWebRequestBuy(const QString& url) override {
      // Checked inside the callback, where the delivering thread is still known; it is also why
      // urls needs no lock.
      EXPECT_TRUE(platform::core::isMainThread());
      urls << url;
    }
    QStringList urls;
  };
  auto listener = std::make_shared<Listener>();
  HMHttpServiceBuy::sharedInstance().setDelegate(
      std::static_pointer_cast<HMHttpServiceBuyDelegate>(listener));
  // The address lies one level down, in "url" inside "default".
  fake.on(kPurchase,
          FakeAnswer::json(QJsonObject{{"default", QJsonObject{{"url", "https://buy"}}}}));
  HMHttpServiceBuy::sharedInstance().requestBuy();
  ASSERT_TRUE(hc::test::waitUntil([&] { return listener->urls.size() == 1; }));
  EXPECT_EQ(listener->urls[0], "https://buy");

  // Even an error page reaches the delegate, without an address.
  fake.on(kPurchase, FakeAnswer::text("<html>500</html>", 500, "text/html"));
  HMHttpServiceBuy::sharedInstance().requestBuy();
  ASSERT_TRUE(hc::test::waitUntil([&] { return listener->urls.size() == 2; }));
  // Null and not merely empty, so a delegate can tell that no address was received; it must expect
  // this value before opening anything.
  EXPECT_TRUE(listener->urls[1].isNull());
}
