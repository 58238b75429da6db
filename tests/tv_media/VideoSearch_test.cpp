// The video search as a user meets it, against the web-services fake and the TV fake:
// the hot words (six of nine, their order of appearance, widths and rows), suggestions
// for what is typed now, the return key, and the road from the home's search row to a
// push of the found page; screenshots at both phone sizes.

#include <gtest/gtest.h>

#include <QTest>

#include "ContentServicesFake.h"
#include "HMPageRegistry.h"
#include "HMRoqHomeSearchView.h"
#include "HMRoqHomeVC.h"
#include "HMRoqMediaDetailVC.h"
#include "HMRoqPages.h"
#include "HMRoqSearchHandler.h"
#include "LocalMediaFixture.h"
#include "WebServicesFake.h"
#include "ZEVSearchViewController.h"
#include "ZEVWebView.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;
using namespace localmedia;

namespace {

const QString kSuggest = "/Framework/tvos/index.php";  // "//" read as "/"
// Only the first six are expected on screen, so 七, 八 and 九 must not show. "a" at index 0 tries the
// smallest button width, the sixteen characters at index 1 the largest. Tests below pick words by
// index ("ab" is 2, "三个字" is 3), so a change of order breaks them.
const QStringList kNine = {
    "a", "长的名字长的名字长的名字长的名字", "ab", "三个字", "abcdefgh", "第六个", "七", "八",
    "九"};

class VideoSearchTest : public LocalMediaTest {
 protected:
  void SetUp() override {
    LocalMediaTest::SetUp();
    web.useForAllServers();
    hc::fakes::serveCatalogue(web,
                              platform::core::Settings::shared().string("keys.contentServiceId"));
    hc::fakes::serveVideoSearch(web, kNine);
    hc::fakes::serveVideoPages(web, "content.example.com");
  }
  // Opens the search page and returns once its hot words are in and faded up. There are two waits
  // because a recorded request does not mean that its answer has reached the view.
  ZEVSearchViewController* openSearch(const QString& profile = "375x667") {
    auto* vc = open(new ZEVSearchViewController, profile);
    // The count covers what the fake has recorded so far: a second call within one test needs
    // clearRequests first, or the earlier opening's request satisfies it. The lambda runs only on
    // failure and lists the paths that were asked for.
    EXPECT_TRUE(web.waitForCount("/s/getHotSearchList", 1)) << [&] {
      std::string out;
      for (const auto& r : web.requests()) out += r.path.toStdString() + " ";
      return out;
    }();
    waitUntil([&] { return !vc->searchView()->m_searchHotSource().isEmpty(); });
    drv::advance(500);  // the words' appearance
    return vc;
  }
  // The detail page is looked for on top of a navigation controller presented over `nav`, not
  // pushed on `nav` itself. With nothing presented, or another page on top, the casts give null,
  // which the tests read as "no detail page".
  HMRoqMediaDetailVC* presentedDetail() const {
    auto* stack = qobject_cast<platform::ui::NavigationController*>(nav->presentedViewController());
    return stack ? qobject_cast<HMRoqMediaDetailVC*>(stack->topViewController()) : nullptr;
  }
  WebServicesFake web;
};

}  // namespace

// Both parsers get the same answers. They share the key "result", a number 1 for hot words and a
// list for suggestions, so an answer meant for one must give nullopt from the other.
TEST(HMRoqSearchHandler, AnswersGiveListsOnlyInTheirOwnForms) {
  struct Case {
    const char* what;
    QJsonObject answer;
    // nullopt means that the answer does not have the parser's form, which is not the same as a
    // list with nothing in it.
    std::optional<QStringList> hot, suggested;
  };
  // Three entries give two words: the bare 3 is no object and is skipped, while the number 7 as a
  // videoName is kept as the text "7".
  const QJsonArray named{QJsonObject{{"videoName", "甲"}, {"title", "t1"}}, 3,
                         QJsonObject{{"videoName", 7}, {"title", "t2"}}};
  const Case cases[] = {
      {"lists", {{"result", 1}, {"data", named}}, QStringList{"甲", "7"}, std::nullopt},
      {"result not 1", {{"result", 2}, {"data", named}}, std::nullopt, std::nullopt},
      {"data not a list",
       {{"result", 1}, {"data", QJsonObject{{"videoName", "x"}}}},
       std::nullopt,
       std::nullopt},
      {"suggestions", {{"result", named}}, std::nullopt, QStringList{"t1", "t2"}},
      {"result an object", {{"result", QJsonObject{{"title", "x"}}}}, std::nullopt, std::nullopt},
      {"no result", {}, std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(HMRoqSearchHandler::hotSearchResultsWithDic(c.answer), c.hot);
    EXPECT_EQ(HMRoqSearchHandler::keyWordRecomendResultsWithDic(c.answer), c.suggested);
  }
}

TEST_F(VideoSearchTest, NineHotWordsShowSixFromTheOutsideInWithinTheirWidths) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // Drops the first round's requests, so that the counts and the first suggestion request looked
    // up below belong to this round.
    web.clearRequests();
    ZEVSearchViewController* vc = openSearch(profile);
    ZEVSearchView* panel = vc->searchView();
    EXPECT_EQ(panel->m_searchHotSource(), kNine.mid(0, 6));
    // hotBtnArr holds the buttons in their order of appearance and the tag is the word's index:
    // last, first, next to last, second, and so on inwards. wordButtons, used below, goes by index
    // instead.
    QList<int> order;
    for (const auto& b : panel->hotBtnArr()) order << platform::ui::tag(b);
    EXPECT_EQ(order, (QList<int>{5, 0, 4, 1, 3, 2}));
    const auto buttons = panel->wordButtons();
    ASSERT_EQ(buttons.size(), 6);
    // A button is its text's width plus 20 points: the least is 55 + 20 = 75, the most 117 + 20 =
    // 137.
    EXPECT_EQ(buttons[0]->width(), 75);   // "a": under 55 points
    EXPECT_EQ(buttons[1]->width(), 137);  // wider than 117 points: cut in the middle
    const int screen = window->width();
    for (int i = 0; i < buttons.size(); ++i) {
      EXPECT_DOUBLE_EQ(platform::ui::alpha(buttons[i]), 1.0);
      EXPECT_EQ(buttons[i]->height(), 25);
      if (i == 0) {
        EXPECT_EQ(buttons[i]->pos(), QPoint(15, 45));
        continue;
      }
      const QRect prev = buttons[i - 1]->geometry();
      // The wrapping rule compares the text's width, without the 20 points of padding.
      const int w = buttons[i]->width() - 20;
      // QRect::right() is left + width - 1, so 1 is added to reach the true edge before the
      // 15-point gap. After the first button, at 15 and 75 wide, x is 89 + 1 + 15 = 105.
      const int x = prev.right() + 1 + 15;
      // Example at 320 wide: the second word starts at 105 and has 320 - 105 - 30 = 185 points,
      // enough for its 117. The third would start at 105 + 137 + 15 = 257 with 33 left, under the
      // 55-point minimum, so it wraps.
      if (screen - x - 30 >= w) {
        EXPECT_EQ(buttons[i]->pos(), QPoint(x, prev.y())) << i;
      } else {
        // A new row lies 40 points lower: the button's height of 25 and a gap of 15.
        EXPECT_EQ(buttons[i]->pos(), QPoint(15, prev.y() + 40)) << i;
      }
    }
    // At 320 wide the third word starts a row of its own.
    if (screen == 320) {
      EXPECT_EQ(buttons[2]->pos(), QPoint(15, 85));
    }
    EXPECT_TRUE(vc->searchView()->hotLabel()->isVisible());
    drv::screenshot("video_search_words_" + profile);

    // Suggestions for what is typed now; an answer for an older text is dropped.
    web.on(kSuggest, [](const RecordedRequest& r) {
      const FakeAnswer a = hc::fakes::suggestionsFor(r);
      // The answer for the first character is held back for a second, so that it arrives after the
      // one for the full text.
      return r.query("firstchars") == "猫" ? a.after(1000) : a;
    });
    drv::type(vc->searchField(), "猫咪");
    ASSERT_TRUE(web.waitForCount(kSuggest, 2));
    EXPECT_EQ(web.requests(kSuggest)[0].query("firstchars"), "猫");
    const RecordedRequest last = *web.last(kSuggest);
    EXPECT_EQ(last.query("firstchars"), "猫咪");
    EXPECT_EQ(last.query("_r"), "aggregation/search/getFirstchars");
    EXPECT_EQ(last.query("len"), "10");
    EXPECT_EQ(last.query("start"), "0");
    ASSERT_TRUE(waitUntil([&] { return vc->searchRecordView()->dataSource().size() == 2; }));
    // Lets the held answer for "猫" come in before the list is compared. Without this wait the
    // check would pass even if a late answer replaced the newer list.
    drv::advance(1000);
    settle();
    EXPECT_EQ(vc->searchRecordView()->dataSource(), (QStringList{"猫咪 1", "猫咪 2"}));
    drv::advance(300);
    EXPECT_TRUE(vc->searchRecordView()->isVisible());
    EXPECT_TRUE(vc->searchDeleBtn()->isVisible());
    drv::screenshot("video_search_suggestions_" + profile);

    // The clear button empties the field and fades the list out.
    ASSERT_TRUE(drv::tap(vc->searchDeleBtn()));
    drv::advance(300);
    EXPECT_EQ(vc->searchField()->text(), "");
    EXPECT_FALSE(vc->searchRecordView()->isVisible());
    nav->popViewControllerAnimated(false);
    drv::advance(400);
    window.reset();
  }
}

// The three ways into the detail page run on one search page, one after another, so each case
// starts with the field as the case before left it.
TEST_F(VideoSearchTest, ReturnHotWordAndSuggestionOpenTheDetailPageWithTheirText) {
  ZEVSearchViewController* vc = openSearch();
  // The return key does nothing while the field is empty.
  vc->searchField()->setFocus();
  QTest::keyClick(vc->searchField(), Qt::Key_Return);
  drv::advance(400);
  EXPECT_FALSE(presentedDetail());

  struct Case {
    const char* what;
    std::function<void()> act;
    QString text;
  };
  const Case cases[] = {
      {"return",
       [&] {
         // The ampersand separates parameters in an address, so this text shows that the detail
         // page is handed the raw words and not a piece of a query.
         drv::type(vc->searchField(), "a&b");
         QTest::keyClick(vc->searchField(), Qt::Key_Return);
       },
       "a&b"},
      {"hot word", [&] { drv::tap(vc->searchView()->wordButtons()[2]); }, "ab"},
      {"suggestion",
       [&] {
         // The field still holds "ab" from the hot word case; it is emptied so that the text asked
         // for is "x" alone.
         vc->searchField()->setText("");
         drv::type(vc->searchField(), "x");
         waitUntil([&] { return vc->searchRecordView()->dataSource().size() == 2; });
         drv::advance(300);
         // Calls the page's handler for a chosen suggestion directly instead of tapping a row.
         // Index 1 is the second suggestion, "x 2".
         vc->ZEVSearchRecordSelected(vc->searchRecordView()->dataSource()[1]);
       },
       "x 2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.act();
    drv::advance(400);
    HMRoqMediaDetailVC* detail = presentedDetail();
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->searchText(), std::optional<QString>(c.text));
    EXPECT_EQ(vc->searchField()->text(), c.text);
    detail->onNavBackClicked();
    drv::advance(400);
    // The detail page must be gone before the next case, or that case could pass on this one's
    // page.
    EXPECT_FALSE(presentedDetail());
  }
}

TEST_F(VideoSearchTest, FromTheHomesSearchRowToThePushOfTheFoundPage) {
  connectTv(3);
  hc::fakes::serveRoqHome(web, "points.example.test", QJsonArray{});
  // Points the video search at the fake, so the found page loads from it and the pushed address
  // starts with web.baseUrl().
  platform::core::Settings::shared().override("videoBrowser.videoSearchSite", web.baseUrl());
  // The page's own title and the parse answer's both become the pushed name, whichever
  // comes last: they agree here, so the name does not depend on which wins.
  web.on("/m/y/video", [&](const RecordedRequest&) {
    return FakeAnswer::text(
        "<html><head><title>Parsed</title></head><body>"
        "<video width='160' height='90'></video></body></html>",
        200, "text/html; charset=utf-8");
  });
  // The registry looks pages up by class name, so they are registered before the home page is
  // asked for.
  HMRoqPages::registerPages();
  auto* home = qobject_cast<HMRoqHomeVC*>(
      open(HMPageRegistry::sharedInstance().pageWithClassName("HMRoqHomeVC")));
  ASSERT_TRUE(home);
  drv::advance(400);
  // The table makes its rows again when the home's lists arrive (the old row is hidden
  // and goes later): the row to tap is the one on show.
  HMRoqHomeSearchView* row = nullptr;
  ASSERT_TRUE(waitUntil([&] {
    for (auto* r : home->view()->findChildren<HMRoqHomeSearchView*>()) {
      if (r->isVisible()) row = r;
    }
    return row != nullptr;
  }));
  ASSERT_TRUE(drv::tap(row->searchButton()));
  drv::advance(400);
  auto* vc = qobject_cast<ZEVSearchViewController*>(nav->topViewController());
  ASSERT_TRUE(vc);
  // The home opened this page, not openSearch, so the wait for the words is made here; index 3
  // below needs the six buttons in place.
  ASSERT_TRUE(waitUntil([&] { return vc->searchView()->wordButtons().size() == 6; }));
  drv::advance(500);
  ASSERT_TRUE(drv::tap(vc->searchView()->wordButtons()[3]));  // "三个字"
  drv::advance(400);
  HMRoqMediaDetailVC* detail = presentedDetail();
  ASSERT_TRUE(detail);
  ASSERT_TRUE(web.waitForCount("/m/y/video", 1));
  EXPECT_EQ(web.last("/m/y/video")->query("q"), "三个字");
  ASSERT_TRUE(waitUntil([&] { return detail->m_zevWeb()->m_isCanPush(); }));
  // The push button is tapped only after the page has slid in, with 300 ms to spare, so that the
  // tap meets it at rest.
  drv::advance(HMRoqMediaDetailVC::kSlideInMs + 300);
  ASSERT_TRUE(drv::tap(detail->pushBtn()));
  ASSERT_TRUE(waitUntil([&] { return plays(fake).size() == 1; }));
  // The word is percent-encoded as UTF-8, three bytes a character: 三 is E4 B8 89, 个 is E4 B8 AA, 字
  // is E5 AD 97. Both address fields of the push carry the page's address.
  const QString page = web.baseUrl() + "/m/y/video?q=%E4%B8%89%E4%B8%AA%E5%AD%97";
  EXPECT_EQ(plays(fake).back().value("preUrl").toString(), page);
  EXPECT_EQ(plays(fake).back().value("url").toString(), page);
  EXPECT_EQ(plays(fake).back().value("name").toString(), "Parsed");
}
