// The community list against the web-services fake: the cache first, the newest page,
// newer and older pages in order, rows with and without a picture, the counts' format,
// refusals and network failures, and the counts the article page writes.

#include "HMMomentsVC.h"

#include <gtest/gtest.h>

#include "ACLanguageUtil.h"
#include "CommunityTestSupport.h"
#include "HMDetailVC.h"
#include "HMMomentsCells.h"
#include "ScheduledAnswers.h"
#include "WebServicesFake.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Overlay.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

using ListScreen = hc::test::PushedWebPage<HMMomentsVC>;
// Both the queued answers and the request counts go by this path, so a picture request such as
// /pic/2.png never changes a count that a test checks.
const QString kMomentsFeed = "/NewZoduzAvor/Public/Open/";

// Three kinds of picture field can be built. The default, or "", sends an empty address,
// QJsonValue::Undefined leaves img_url out, and anything else is sent as the address. The list
// treats the first two differently, so keep them apart. The id goes out as a string, the counts as
// numbers.
QJsonObject momentArticle(int aid, const QString& title, const QJsonValue& img = QString(),
                          int good = 3, int read = 12) {
  QJsonObject a{{"aid", QString::number(aid)},
                {"title", title},
                {"abstract", "About " + title + ", and how to keep it working for years."},
                {"datetime", "2026-12-01 10:00"},
                {"article_url", "http://127.0.0.1:9/article/" + QString::number(aid)},
                {"good", good},
                {"read", read},
                {"share", 1}};
  if (!img.isUndefined()) a.insert("img_url", img);
  return a;
}

// A feed answer has two levels: ret 200 outside, and code 0 inside next to the articles. A refusal
// keeps ret 200 and changes only the inner code, as the paging test does.
FakeAnswer momentFeed(const QJsonArray& articles) {
  return FakeAnswer::json(
      QJsonObject{{"ret", 200}, {"data", QJsonObject{{"code", 0}, {"data", articles}}}});
}

// Titles come out in the order of the rows, so one comparison checks both which articles are there
// and where they stand.
QStringList momentTitles(const HMMomentsVC* page) {
  QStringList out;
  for (const auto& m : page->arrayData()) out << m->title();
  return out;
}

// The feed request number `n` (from 0): its "aid" and "action".
QString momentAsked(const WebServicesFake& server, int n) {
  // A request that was not made gives an empty string, so the comparison in the test fails with a
  // readable message instead of reading past the end of the list.
  const auto list = server.requests(kMomentsFeed);
  if (n >= list.size()) return {};
  return list[n].query("aid") + " " + list[n].query("action");
}

}  // namespace

TEST(HMMomentsVC, RowsPicturesAndCounts) {
  WebServicesFake server;
  // This comes before any screen is built, because opening a screen can already send the first
  // load. The server is also declared before the screen, so it is destroyed after it and outlives
  // the page's requests.
  server.useForAllServers();
  // The picture itself answers 404, yet row 2 is still expected to use the picture cell: the
  // address in the article decides the kind of cell, not whether the picture arrives.
  server.on("/pic/2.png", FakeAnswer::text(QByteArray(), 404));
  const FakeAnswer feed =
      momentFeed({momentArticle(4, "No picture", "", 9999, 10000),
                  momentArticle(3, "Missing picture", QJsonValue::Undefined, 12345, 0),
                  momentArticle(2, "With picture", server.baseUrl() + "/pic/2.png"),
                  momentArticle(1, "Old one", "")});
  server.queue(kMomentsFeed, feed);
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    ListScreen s(new HMMomentsVC, profile);
    drv::advance(1000);
    EXPECT_EQ(s.page->labNavTitle()->text(),
              ACLanguageUtil::sharedInstance().localizedStringForKey("MORE_HOME_ALLIANCE_CIRCLE"));
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 4; }));
    TableView* table = s.page->tableView();
    // The expected texts sit on both sides of the switch to "w": 9999 stays as it is, 10000
    // becomes 1.0w, and 12345 / 10000 = 1.2345 becomes 1.2w. Zero is shown as "0". Row 0 has an
    // empty address and gets the plain cell; row 1 has no address field and gets the picture cell.
    const struct {
      int row;
      bool picture;
      const char* good;
      const char* read;
    } rows[] = {{0, false, "9999", "1.0w"}, {1, true, "1.2w", "0"}, {2, true, "3", "12"}};
    for (const auto& r : rows) {
      SCOPED_TRACE(r.row);
      auto* cell = qobject_cast<HMMomentsCellBase*>(table->cellForRowAtIndexPath({0, r.row}));
      ASSERT_TRUE(cell);
      EXPECT_EQ(qobject_cast<HMMomentsElectricalCell*>(cell) != nullptr, r.picture);
      EXPECT_EQ(cell->labelGood()->text(), r.good);
      EXPECT_EQ(cell->labelReader()->text(), r.read);
      // Both kinds of cell must have the same height, at both screen widths.
      EXPECT_EQ(table->rectForRowAtIndexPath({0, r.row}).height(), 126);
    }
    // The row without an address shows the placeholder.
    auto* missing = qobject_cast<HMMomentsElectricalCell*>(table->cellForRowAtIndexPath({0, 1}));
    EXPECT_EQ(missing->imageShow()->image().name(), "moments_list_default_image");
    // The list reaches the window's bottom: no room is left for the hidden tab bar.
    EXPECT_EQ(table->mapTo(s.window.get(), QPoint(0, table->height())).y(), s.window->height());
    drv::advance(1000);
    drv::screenshot("moments_list_" + profile, s.window.get());
    // The next pass opens a new screen, which makes a first load of its own and needs its own
    // answer.
    server.queue(kMomentsFeed, feed);
  }
}

TEST(HMMomentsVC, PagesInOrderAndARefusedPullUpEndsPaging) {
  WebServicesFake server;
  server.useForAllServers();
  server.queue(kMomentsFeed, momentFeed({momentArticle(10, "A"), momentArticle(9, "Z")}));
  ListScreen s(new HMMomentsVC);
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 2; }));
  // The first load asks with article 0, which stands for no known article.
  EXPECT_EQ(momentAsked(server, 0), "0 new");
  EXPECT_FALSE(s.page->isBeginRefresh());

  // Newer articles go on top in their order.
  server.queue(kMomentsFeed, momentFeed({momentArticle(12, "C"), momentArticle(11, "B")}));
  // A later pull-down asks with the id of the top row, here 10, and the answer is put above that
  // row.
  s.page->refreshHeader()->beginRefreshing();
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 4; }));
  EXPECT_EQ(momentAsked(server, 1), "10 new");
  EXPECT_EQ(momentTitles(s.page), QStringList({"C", "B", "A", "Z"}));

  // Older ones below; a refusal ends paging for good.
  server.queue(kMomentsFeed, momentFeed({momentArticle(8, "Y")}));
  // The footer is started directly rather than by scrolling, so the request goes out even though a
  // first page this short hides the control. It asks with the id of the bottom row, 9, and after
  // "Y" is added the next one asks with 8.
  s.page->refreshFooter()->beginRefreshing();
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 5; }));
  EXPECT_EQ(momentAsked(server, 2), "9 old");
  // The refusal is a well-formed answer with inner code 1, so it must lead to NoMoreData and not
  // to the Idle state that follows a failure.
  server.queue(kMomentsFeed,
               FakeAnswer::json(
                   QJsonObject{{"ret", 200}, {"data", QJsonObject{{"code", 1}, {"msg", "end"}}}}));
  s.page->refreshFooter()->beginRefreshing();
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return s.page->refreshFooter()->state() == RefreshState::NoMoreData; }));
  EXPECT_EQ(momentAsked(server, 3), "8 old");
  // Once the state is NoMoreData, starting the footer again must send nothing. The count stays at
  // the four requests already made: 0 new, 10 new, 9 old and 8 old.
  s.page->refreshFooter()->beginRefreshing();
  drv::advance(1000);
  drv::advance(1000);
  EXPECT_EQ(server.count(kMomentsFeed), 4);
  EXPECT_EQ(momentTitles(s.page), QStringList({"C", "B", "A", "Z", "Y"}));
}

// Articles `from` down to `from - count + 1`, newest first.
QJsonArray momentPage(int from, int count) {
  QJsonArray out;
  // Ids are not stopped at 1: momentPage(10, 20) runs from 10 down to -9. The test of the answer
  // orders relies on this, so that a page near the end is still a full twenty.
  for (int aid = from; aid > from - count; --aid) {
    out.append(momentArticle(aid, "Article " + QString::number(aid), ""));
  }
  return out;
}

// An answer of status 200 that is not JSON is a failure the list shows as it shows a
// network failure: the control that was loading stops and a toast says why.
TEST(HMMomentsVC, AnAnswerThatIsNotJsonStopsTheLoadAndSaysWhy) {
  const FakeAnswer garbage = FakeAnswer::text("<html>busy</html>", 200, "text/html");
  for (const bool pullUp : {false, true}) {
    SCOPED_TRACE(pullUp ? "pull-up" : "first load");
    WebServicesFake server;
    server.useForAllServers();
    // The pull-up case first needs a good full page, 40 down to 21, so that there are rows the
    // failed answer could damage.
    if (pullUp) server.queue(kMomentsFeed, momentFeed(momentPage(40, 20)));
    server.queue(kMomentsFeed, garbage);
    ListScreen s(new HMMomentsVC);
    drv::advance(1000);
    // This points to the control whose load is going to fail: the header for the first load, the
    // footer once the pull-up case has its rows.
    RefreshComponent* loading = s.page->refreshHeader();
    if (pullUp) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 20; }));
      loading = s.page->refreshFooter();
      loading->beginRefreshing();
      drv::advance(1000);
    }
    // Waiting for the request comes first, because a control is also Idle before its load starts
    // and the next check would then pass without proving anything.
    ASSERT_TRUE(
        hc::test::waitUntil([&] { return server.count(kMomentsFeed) == (pullUp ? 2 : 1); }));
    EXPECT_TRUE(hc::test::waitUntil([&] { return loading->state() == RefreshState::Idle; }))
        << "still loading";
    EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
        "The data couldn't be read because it isn't in the correct format."))
        << ToastTestApi::visibleTexts().join(", ").toStdString();
    // A failed answer leaves the rows alone: twenty stay after the pull-up, and none appear after
    // the first load.
    EXPECT_EQ(s.page->arrayData().size(), pullUp ? 20 : 0);
  }
}

// "Load more" stands under the list only while there may be more: a page shorter than
// a request's twenty is the end.
TEST(HMMomentsVC, LoadMoreGoesAfterTheLastArticle) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    WebServicesFake server;
    server.useForAllServers();
    // Articles 26 down to 7 make exactly twenty, a full page, so more may follow and the footer
    // must stay visible.
    server.queue(kMomentsFeed, momentFeed(momentPage(26, 20)));
    ListScreen s(new HMMomentsVC, profile);
    drv::advance(1000);
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 20; }));
    EXPECT_FALSE(s.page->refreshFooter()->isHidden());
    server.queue(kMomentsFeed, momentFeed(momentPage(6, 6)));
    TableView* table = s.page->tableView();
    // Content height less table height is the lowest resting offset. Going 44 beyond it pulls the
    // list past its end, which starts the footer as a user's scroll would.
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->height() + 44));
    drv::advance(1000);
    ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 26; }));
    drv::advance(1000);
    EXPECT_TRUE(s.page->refreshFooter()->isHidden()) << "load more after the last article";
    // The same scroll that loaded the second page is repeated now that the footer is hidden, and
    // it must not send a third request.
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->height() + 44));
    drv::advance(1000);
    EXPECT_EQ(server.count(kMomentsFeed), 2) << "asked again past the end";
    drv::screenshot("moments_list_end_" + profile, s.window.get());
  }
  // A first page short of twenty is the whole list.
  WebServicesFake server;
  server.useForAllServers();
  server.queue(kMomentsFeed, momentFeed(momentPage(3, 3)));
  ListScreen s(new HMMomentsVC);
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 3; }));
  EXPECT_TRUE(s.page->refreshFooter()->isHidden());
}

// The cached list shows articles 45 to 26; the server's newest are 50 to 31. A pull-up
// made while the first load is out waits for it and asks for what is older than its last
// row; one already out when the first load goes (the page opened offline) is dropped,
// and the next asks after the new last row. In every order of the answers the list ends
// as a run of articles without a gap or a repeat.
TEST(HMMomentsVC, TheFirstLoadAndAPullUpLoseAndRepeatNoArticleInAnyOrder) {
  using platform::net::Reachability;
  struct Case {
    const char* what;
    bool pullUpFirst;  // offline at the start: the pull-up goes before the first load
    qint64 firstLoadMs, pullUpMs;
    // With the pull-up second, the first load brings 50 to 31 and the pull-up then brings 30 to
    // 11, so the last is 11. With the pull-up first, its page of 25 to 6 is dropped and the list
    // ends at 31.
    int last;  // the oldest article shown at the end
    QStringList asked;
  };
  const QList<Case> cases = {
      {"pull-up during the first load, the load answers sooner",
       false,
       500,
       1000,
       11,
       {"0 new", "31 old"}},
      {"pull-up during the first load, its delay shorter",
       false,
       1000,
       500,
       11,
       {"0 new", "31 old"}},
      {"first load during a pull-up, the load answers sooner",
       true,
       500,
       1000,
       31,
       {"26 old", "0 new"}},
      {"first load during a pull-up, the pull-up answers sooner",
       true,
       1000,
       500,
       31,
       {"26 old", "0 new"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WebServicesFake server;
    server.useForAllServers();
    // Answers are worked out from each request rather than queued, because a fixed queue would
    // hand out pages by order of arrival and hide a request made with the wrong id.
    hc::test::ScheduledAnswers answers(server);
    answers.on(
        kMomentsFeed,
        [](const hc::fakes::RecordedRequest& r) {
          // An "old" request means strictly older than the given id, so the page starts at aid -
          // 1: 31 gives 30 down to 11.
          const int aid = r.query("aid").toInt();
          return momentFeed(r.query("action") == "new" ? momentPage(50, 20)
                                                       : momentPage(aid - 1, 20));
        },
        [&c](const hc::fakes::RecordedRequest& r, int) {
          return r.query("action") == "new" ? c.firstLoadMs : c.pullUpMs;
        });
    // The cache must be written before the screen is built, since its rows are expected as soon as
    // it opens. It shares 45 to 31 with the server's newest page, so adding that page to the
    // cached rows instead of replacing them would show fifteen articles twice.
    ASSERT_TRUE(HMMomentHandler::storeDataToFile(momentPage(45, 20)));
    // Opening offline holds back the first load, which lets the pull-up go out ahead of it. The
    // network returns straight after the screen is built.
    if (c.pullUpFirst) Reachability::shared().simulate(Reachability::Status::NotReachable);
    ListScreen s(new HMMomentsVC);
    Reachability::shared().simulate(Reachability::Status::ViaWiFi);
    ASSERT_EQ(s.page->arrayData().size(), 20);
    if (c.pullUpFirst) {
      s.page->refreshFooter()->beginRefreshing();
      // This gives the pull-up time to send its request before the header starts; the expected
      // order, "26 old" and then "0 new", depends on it.
      drv::advance(RefreshComponent::kFastAnimationMs);
      s.page->refreshHeader()->beginRefreshing();
    } else {
      s.page->refreshFooter()->beginRefreshing();
    }
    drv::advance(RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));

    QStringList asked;
    for (int n = 0; n < server.count(kMomentsFeed); ++n) asked << momentAsked(server, n);
    EXPECT_EQ(asked, c.asked);
    // Comparing with a full run from 50 down finds a gap, a repeat and a wrong order in one check.
    QList<qint64> shown, expected;
    for (const auto& m : s.page->arrayData()) shown << m->aidValue();
    for (qint64 aid = 50; aid >= c.last; --aid) expected << aid;
    EXPECT_EQ(shown, expected);
    EXPECT_FALSE(s.page->refreshHeader()->isRefreshing());
    // The footer must stop as well when its answer was dropped, or it could not be started again
    // below.
    EXPECT_FALSE(s.page->refreshFooter()->isRefreshing());

    // The next pull-up goes on from the last row.
    s.page->refreshFooter()->beginRefreshing();
    drv::advance(RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));
    EXPECT_EQ(momentAsked(server, server.count(kMomentsFeed) - 1), QString("%1 old").arg(c.last));
    // A further full page ends twenty lower: 31 gives 11, and 11 gives -9.
    EXPECT_EQ(s.page->arrayData().last()->aidValue(), c.last - 20);
    ToastTestApi::runOut();
  }
}

TEST(HMMomentsVC, TheCacheShowsFirstAndTheFirstPageReplacesIt) {
  WebServicesFake server;
  server.useForAllServers();
  // Both lists have the same ids and differ only in their titles, so only the titles can show
  // which one is on screen.
  QJsonArray cached, fresh;
  for (int aid = 20; aid >= 1; --aid) {
    cached.append(momentArticle(aid, "cached " + QString::number(aid), ""));
    fresh.append(momentArticle(aid, "fresh " + QString::number(aid), ""));
  }
  ASSERT_TRUE(HMMomentHandler::storeDataToFile(cached));
  FakeAnswer late = momentFeed(fresh);
  // The delay leaves a time in which the request is out but unanswered. The check after 400 ms
  // falls inside it and must still find the cached rows.
  late.delayMs = 500;
  server.queue(kMomentsFeed, late);
  ListScreen s(new HMMomentsVC);
  ASSERT_EQ(s.page->arrayData().size(), 20);
  EXPECT_EQ(s.page->arrayData().first()->title(), "cached 20");
  drv::advance(400);
  ASSERT_TRUE(hc::test::waitUntil([&] { return server.count(kMomentsFeed) == 1; }));
  EXPECT_EQ(s.page->arrayData().first()->title(), "cached 20");
  drv::advance(1000);
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return s.page->arrayData().first()->title() == "fresh 20"; }));
  // Twenty rows, not forty, show that the first page took the place of the cached rows and was not
  // put on top of them.
  EXPECT_EQ(s.page->arrayData().size(), 20);
  EXPECT_EQ(s.page->arrayData().last()->title(), "fresh 1");
}

TEST(HMMomentsVC, OfflineToastThenAPullSendsTheFirstLoad) {
  using platform::net::Reachability;
  WebServicesFake server;
  server.useForAllServers();
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    Reachability::shared().simulate(Reachability::Status::NotReachable);
    ListScreen s(new HMMomentsVC, profile);
    EXPECT_TRUE(ToastTestApi::visibleTexts().contains(
        ACLanguageUtil::sharedInstance().localizedStringForKey("TOAST_NETWORK_CANNOT_WORK")));
    drv::screenshot("moments_list_empty_" + profile, s.window.get());
    drv::advance(2000);
    Reachability::shared().simulate(Reachability::Status::ViaWiFi);
    // No pull has been made yet, so regaining the network must not have sent anything by this
    // point.
    EXPECT_EQ(server.count(kMomentsFeed), 0);
    EXPECT_TRUE(s.page->arrayData().isEmpty());
  }
  // A later pull sends the first load; after it failed, a pull asks after article 0.
  Reachability::shared().simulate(Reachability::Status::NotReachable);
  ListScreen s(new HMMomentsVC);
  Reachability::shared().simulate(Reachability::Status::ViaWiFi);
  // The flag stays true while the first load has not been sent. It turns false once the load has
  // gone out, even though the answer here is a failure.
  EXPECT_TRUE(s.page->isBeginRefresh());
  server.queue(kMomentsFeed, FakeAnswer::text("down", 500));
  s.page->refreshHeader()->beginRefreshing();
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return server.count(kMomentsFeed) == 1; }));
  EXPECT_EQ(momentAsked(server, 0), "0 new");
  EXPECT_FALSE(s.page->isBeginRefresh());
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return s.page->refreshHeader()->state() == RefreshState::Idle; }));
  // After the failed load the list has no top row to ask from, so the pull uses article 0 again.
  // An empty page is a valid answer and leaves the list empty.
  server.queue(kMomentsFeed, momentFeed({}));
  s.page->refreshHeader()->beginRefreshing();
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return server.count(kMomentsFeed) == 2; }));
  EXPECT_EQ(momentAsked(server, 1), "0 new");
  EXPECT_TRUE(s.page->arrayData().isEmpty());
}

TEST(HMMomentsVC, BackFromTheArticleShowsTheNewLikeCount) {
  WebServicesFake server;
  server.useForAllServers();
  server.queue(kMomentsFeed, momentFeed({momentArticle(1, "Liked", "", 5)}));
  ListScreen s(new HMMomentsVC);
  drv::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.page->arrayData().size() == 1; }));
  ASSERT_TRUE(drv::tap(s.page->tableView()->cellForRowAtIndexPath({0, 0})));
  s.settle();
  auto* detail = qobject_cast<HMDetailVC*>(s.nav->topViewController());
  ASSERT_TRUE(detail);
  // The article page must hold the very object the list holds, not an equal copy; that is how a
  // count written there reaches the row.
  EXPECT_EQ(detail->moment(), s.page->arrayData().first());
  // This stands in for the web page reporting a like: the count goes from 5 to 6 while the list is
  // covered.
  detail->js_responesGood_count(true, 6);
  detail->onBackBtnClicked();
  s.settle();
  EXPECT_EQ(s.nav->topViewController(), s.page);
  // The count is still one request, so the new number on the row comes from the shared article and
  // not from a reload.
  EXPECT_EQ(server.count(kMomentsFeed), 1);
  auto* cell = qobject_cast<HMMomentsCellBase*>(s.page->tableView()->cellForRowAtIndexPath({0, 0}));
  EXPECT_EQ(cell->labelGood()->text(), "6");
}
