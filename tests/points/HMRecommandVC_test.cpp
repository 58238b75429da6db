// Invite friends: the code line, progress and prize key, the friends' pages (which page an
// answer lands on, after a load-more and after coming back), the footer, failures, the
// prize and share keys and the unrequested behaviour report; and the sales invitation
// code page.

#include "HMRecommandVC.h"

#include <gtest/gtest.h>

#include "ActivityServicesFake.h"
#include "CreditWebViewController.h"
#include "HMAppData.h"
#include "HMIntegralMallUrl.h"
#include "HMLuckDraw.h"
#include "HMRecommendCell.h"
#include "HMSalesInvite.h"
#include "PointsTestSupport.h"
#include "ScheduledAnswers.h"
#include "platform/kits/Analytics.h"
#include "platform/net/HttpClient.h"
#include "ui/QuickTaps.h"

using namespace pointstest;
using hc::fakes::ActivityServicesFake;
using hc::fakes::FakeAnswer;
using platform::ui::Toast;

namespace {

// Every page of friends is asked at this one path and told apart by the "page" query item, so the
// tests check that item as well as the number of requests.
const QString kFriends = ActivityServicesFake::kFriendsPath;
const QString kSales = "/v1/scpgv";

// Each name carries its friend's number, so a list read back shows at once whether a friend is
// missing, repeated or out of order. A count of 0 gives an empty array, which is not the same
// answer as one without "friends".
QJsonArray friends(int first, int count) {
  QJsonArray list;
  for (int i = first; i < first + count; ++i) {
    list.append(QJsonObject{{"uid", QString::number(i)},
                            {"avatar", ""},
                            {"nick_name", QString("friend %1").arg(i)},
                            {"reg_time", "2026-01-02"}});
  }
  return list;
}

// An answer with `count` friends from `first`, and "page" when given.
QJsonObject answer(int first, int count, std::optional<int> page, int cnt = 3, int target = 5) {
  // The counters are independent of the list: `cnt` and `target` feed the "3/5" label and the
  // prize key, while `count` only sets how many friends this page carries.
  QJsonObject a{{"code", 0},
                {"friends_cnt", cnt},
                {"target_invite_num", target},
                {"friends", friends(first, count)},
                {"target_show_text", "再邀请2位好友即可领奖"}};
  // Left out when not given, so that a test can see where the page puts an answer that does not
  // name its page.
  if (page) a["page"] = *page;
  return a;
}

int recommandEventCount(const QString& id, const QString& type) {
  int n = 0;
  // Counts over everything recorded so far, and only events whose "type" matches as well, so the
  // same event id sent with another type is not included.
  for (const auto& e : platform::kits::Analytics::shared().events()) {
    if (e.id == id && e.attributes.value("type").toString() == type) ++n;
  }
  return n;
}

// No answer is set up here. A test chooses the one for kFriends before calling open(), because the
// page asks for page 0 as soon as it appears.
struct InviteStage : Stage {
  using Stage::Stage;
  HMRecommandVC* open() {
    auto* page = new HMRecommandVC;
    push(page);
    return page;
  }
};

}  // namespace

TEST(HMRecommandVC, CodeLineProgressAndThePrizeKey) {
  logIn();
  struct Code {
    QString code;
    QString shown;
  };
  // A null code and an empty one are different inputs: null shows the placeholder text, while an
  // empty string is shown as it is. Storing the code therefore has to preserve the difference.
  for (const Code& c : {Code{QString(), "未生成"}, Code{"", ""}, Code{"K7Q2", "K7Q2"}}) {
    SCOPED_TRACE(c.shown.toStdString());
    HMUserData::sharedInstance().setSh_InviteCode(c.code);
    InviteStage s;
    // The request never gets its answer, so the label is checked as it stands from the stored code
    // alone.
    s.fake.on(kFriends, FakeAnswer::stalled());
    HMRecommandVC* page = s.open();
    EXPECT_EQ(page->codeLabel()->text(), c.shown);
  }

  // Before any answer the prize key is enabled and does nothing.
  InviteStage s;
  s.fake.on(kFriends, FakeAnswer::stalled());
  HMRecommandVC* page = s.open();
  EXPECT_EQ(page->labNavTitle()->text(), L("MORE_RECOMMEND"));
  EXPECT_TRUE(page->giftBtn()->isEnabled());
  ASSERT_TRUE(drv::tap(page->giftBtn()));
  s.settle();
  EXPECT_EQ(s.top(), page);
  // The event belongs to opening the mall, so a tap that opens nothing must not be logged.
  EXPECT_EQ(recommandEventCount("id_integral_mall_clicked", "邀请码领奖"), 0);
  EXPECT_TRUE(page->labelTipNoInvite()->isVisible());

  struct Progress {
    int friends, target;
    bool enabled;
  };
  // The key is enabled from friends ≥ target: 3 of 5 is off, 5 of 5 on, and 6 of 5 stays on with
  // the label showing "6/5" uncapped.
  for (const Progress& p : {Progress{3, 5, false}, Progress{5, 5, true}, Progress{6, 5, true}}) {
    SCOPED_TRACE(p.friends);
    // Handing the answer to the callback directly avoids a request for each case; flag 0 is the
    // one under which an answer is read by its "code".
    page->resultOfRequest_parameters(0, answer(1, 0, 0, p.friends, p.target));
    EXPECT_EQ(page->numberLabel()->text(), QString("%1/%2").arg(p.friends).arg(p.target));
    EXPECT_EQ(page->giftBtn()->isEnabled(), p.enabled);
  }
}

TEST(HMRecommandVC, FriendsListEmptyAndWithAFooterPastTenScreenshots) {
  logIn();
  HMUserData::sharedInstance().setSh_InviteCode("K7Q2");
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    {
      // The inner block ends this stage and its window before the next one with the same profile
      // is made.
      InviteStage s(profile);
      s.fake.on(kFriends, FakeAnswer::json(answer(1, 0, 0, 0, 5)));
      HMRecommandVC* page = s.open();
      ASSERT_TRUE(hc::test::waitUntil([&] { return page->numberLabel()->text() == "0/5"; }));
      drv::processEvents();
      EXPECT_TRUE(page->labelTipNoInvite()->isVisible());
      EXPECT_EQ(page->contentLabel()->text(), "再邀请2位好友即可领奖");
      drv::screenshot(QString("points_invite_empty_%1").arg(profile), s.window.get());
    }
    InviteStage s(profile);
    ActivityServicesFake::serveInvitations(s.fake);
    HMRecommandVC* page = s.open();
    // Eleven friends is one more than ten, the smallest list that gets a footer; the last part of
    // the test checks that exactly ten gets none.
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->arrayData().size() == 11; }));
    drv::advance(100);
    drv::processEvents();
    EXPECT_FALSE(page->labelTipNoInvite()->isVisible());
    EXPECT_TRUE(page->loadMoreFooter());
    auto* cell = qobject_cast<HMRecommendCell*>(
        page->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->nameLabel()->text(), "好友1");
    EXPECT_EQ(page->tableView()->rectForRowAtIndexPath({0, 0}).height(), 64);
    drv::screenshot(QString("points_invite_friends_%1").arg(profile), s.window.get());
  }

  // Exactly ten friends: no footer.
  InviteStage s;
  s.fake.on(kFriends, FakeAnswer::json(answer(1, 10, 0)));
  HMRecommandVC* page = s.open();
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->arrayData().size() == 10; }));
  EXPECT_FALSE(page->loadMoreFooter());
}

TEST(HMRecommandVC, EachAnswerLandsOnThePageItWasAskedForOrTheOneItNames) {
  logIn();
  InviteStage s;
  // The standing answer stalls, so only a request for which an answer was queued completes. A
  // request the test did not expect would stay open and show up in the counts.
  s.fake.on(kFriends, FakeAnswer::stalled());
  HMRecommandVC* page = s.open();
  // The total of requests expected at the fake, starting with the one made by the page's first
  // appearance. It has to be raised for every further request, since waitForCount works on the
  // total.
  int asked = 1;
  // The footer's block runs only after its sliding animation, so the clock is moved past it for
  // the request to be sent.
  auto loadMore = [&] {
    page->loadMoreFooter()->beginRefreshing();
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
  };
  // Covering the page and uncovering it makes it appear again, which asks for page 0.
  auto comeBack = [&] {
    auto* other = new ViewController;
    s.push(other);
    s.nav->popViewControllerAnimated(false);
    s.settle();
  };
  struct Step {
    const char* what;
    std::function<void()> act;  // none: the page's first appearance
    int askedPage;
    std::optional<int> answerPage;
    int first, count;
    int list;         // friends on the list afterwards
    int currentPage;  // current_page afterwards
  };
  // Page 0 brings friends 1 to 11, page 1 adds 12 to 14 and page 2 adds 15 and 16, so the list
  // grows 11, 14, 16. The return replaces it with page 0, back to 11, and the next load-more asks
  // for page 1 and not 3. Where an answer names no page, it lands on the one that was asked for.
  const QList<Step> steps = {
      {"first page", {}, 0, 0, 1, 11, 11, 0},
      {"more, page 1", loadMore, 1, 1, 12, 3, 14, 1},
      {"more, no page", loadMore, 2, std::nullopt, 15, 2, 16, 2},
      {"back, page 0", comeBack, 0, 0, 1, 11, 11, 0},
      {"more, page 1 again", loadMore, 1, 1, 12, 3, 14, 1},
      {"back, no page", comeBack, 0, std::nullopt, 1, 11, 11, 0},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    // The first request (stalled) must be at the fake before the answer for the next one
    // is queued: a page 0 asked again replaces it, and its answer would be dropped.
    if (!step.act) {
      ASSERT_TRUE(s.fake.waitForCount(kFriends, asked));
    }
    s.fake.queue(kFriends, FakeAnswer::json(answer(step.first, step.count, step.answerPage)));
    if (step.act) {
      s.fake.on(kFriends, FakeAnswer::stalled());
      step.act();
      ++asked;
    }
    ASSERT_TRUE(s.fake.waitForCount(kFriends, asked));
    // Checks the page that was asked for separately from where the answer ends up, as a wrong
    // request could be hidden by an answer that names its own page.
    EXPECT_EQ(s.fake.last(kFriends)->query("page"), QString::number(step.askedPage));
    if (!step.act) {
      // The first request went out before the answer was queued: ask again for it.
      page->requestInvitedFriendsWithPage(0);
      ASSERT_TRUE(s.fake.waitForCount(kFriends, ++asked));
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->arrayData().size() == step.list; }));
    drv::advance(100);
    EXPECT_EQ(page->current_page(), step.currentPage);
    EXPECT_EQ(page->arrayData().first().nic_name(), "friend 1");
    // The last name follows from the step's own page: 12 + 3 - 1 gives "friend 14". Together with
    // the size it shows that the page was appended at the end, or replaced the list.
    EXPECT_EQ(page->arrayData().last().nic_name(),
              QString("friend %1").arg(step.first + step.count - 1));
    EXPECT_FALSE(page->loadMoreFooter()->isRefreshing());
  }
}

// Pages 0 and 1 shown (friends 1 to 14), then a load-more and a return to the page (which
// asks page 0 again) before either answers, in both orders and with the answers in both
// orders: the list is always friends 1 to n without a gap or a repeat. A load-more made
// while page 0 is out asks page 1 once page 0 has shown; one out when page 0 is asked
// again is dropped.
TEST(HMRecommandVC, AReturnAndALoadMoreLoseAndRepeatNoFriendInAnyOrder) {
  logIn();
  struct Case {
    const char* what;
    bool moreFirst;
    qint64 firstPageMs, moreMs;
    int list;
    qint64 currentPage;
    QStringList asked;
  };
  // With the load-more first, page 2 is already out when page 0 is asked, so its answer is dropped
  // whichever comes first: 11 friends, page 0. With the return first, the load-more waits for page
  // 0 and then asks page 1: 11 + 3 = 14. Its shorter delay in the last case can't make it
  // overtake, because it is not sent until page 0 has shown.
  const QList<Case> cases = {
      {"more, then back; page 0 answers sooner", true, 2000, 3000, 11, 0, {"2", "0"}},
      {"more, then back; the more answers sooner", true, 3000, 2000, 11, 0, {"2", "0"}},
      {"back, then more; page 0 answers sooner", false, 2000, 3000, 14, 1, {"0", "1"}},
      {"back, then more; the more's delay shorter", false, 3000, 2000, 14, 1, {"0", "1"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Read by reference each time a request is scheduled: zero while the first two pages are set
    // up, then the delays of the case. They are declared before the stage and the answers, so they
    // outlive both.
    qint64 firstPageMs = 0, moreMs = 0;
    InviteStage s;
    hc::test::ScheduledAnswers answers(s.fake);
    answers.on(
        kFriends,
        [](const hc::fakes::RecordedRequest& r) {
          const int page = r.query("page").toInt();
          // Indexed by the page asked for, so only pages 0 to 2 may be requested: friends 1 to 11,
          // 12 to 14 and 15 to 16. A case that loads further needs longer arrays.
          const int first[] = {1, 12, 15};
          const int count[] = {11, 3, 2};
          return FakeAnswer::json(answer(first[page], count[page], page));
        },
        [&](const hc::fakes::RecordedRequest& r, int) {
          return r.query("page") == "0" ? firstPageMs : moreMs;
        });
    HMRecommandVC* page = s.open();
    ASSERT_TRUE(answers.runAll(500));
    page->loadMoreFooter()->beginRefreshing();
    drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    ASSERT_TRUE(answers.runAll(500));
    ASSERT_EQ(page->arrayData().size(), 14);

    firstPageMs = c.firstPageMs;
    moreMs = c.moreMs;
    // The two requests of the setup are left out of the order checked at the end.
    const qsizetype before = s.fake.requests(kFriends).size();
    auto more = [&] {
      page->loadMoreFooter()->beginRefreshing();
      drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
    };
    auto comeBack = [&] {
      s.push(new ViewController);
      s.nav->popViewControllerAnimated(false);
      // Only queued events run and the clock stands still, so the answers to both requests are
      // still to come when the next action follows.
      drv::processEvents();
    };
    if (c.moreFirst) more();
    comeBack();
    if (!c.moreFirst) more();
    ASSERT_TRUE(answers.runAll(500));

    QStringList names, expected;
    for (const CLInvitedAccount& a : page->arrayData()) names << a.nic_name();
    for (int i = 1; i <= c.list; ++i) expected << QString("friend %1").arg(i);
    // Comparing all names in order catches a gap, a repeat or a swap that a mere size of 11 or 14
    // would let through.
    EXPECT_EQ(names, expected);
    EXPECT_EQ(page->current_page(), c.currentPage);
    QStringList asked;
    for (const auto& r : s.fake.requests(kFriends).mid(before)) asked << r.query("page");
    // The order matters as much as the pages: {"2", "0"} shows a load-more sent at once from page
    // 1, {"0", "1"} one that was held back until page 0 was in.
    EXPECT_EQ(asked, c.asked);
    EXPECT_FALSE(page->loadMoreFooter()->isRefreshing());
  }
}

// A pull-up made just after a return to the page, whose list answers within the footer's
// slide, is still asked once the list is in (that answer ended the footer before its
// block had run, and the user's pull-up was lost).
TEST(HMRecommandVC, APullUpWhileTheListAnswersWithinTheFootersSlideIsStillAsked) {
  logIn();
  InviteStage s;
  hc::test::ScheduledAnswers answers(s.fake);
  answers.on(
      kFriends,
      [](const hc::fakes::RecordedRequest& r) {
        const int page = r.query("page").toInt();
        return page == 0 ? FakeAnswer::json(answer(1, 11, 0)) : FakeAnswer::json(answer(12, 3, 1));
      },
      [](const hc::fakes::RecordedRequest&, int) { return 100; });
  HMRecommandVC* page = s.open();
  ASSERT_TRUE(answers.runAll(500));
  ASSERT_EQ(page->arrayData().size(), 11);
  const qsizetype before = s.fake.requests(kFriends).size();
  s.push(new ViewController);
  s.nav->popViewControllerAnimated(false);
  drv::processEvents();
  ASSERT_TRUE(answers.settle());  // page 0 is at the fake, answered 100 ms from now
  // The footer of the earlier list is still there while page 0 is out, and this is what lets the
  // user pull in that gap.
  ASSERT_TRUE(page->loadMoreFooter());
  page->loadMoreFooter()->beginRefreshing();
  drv::advance(100);
  ASSERT_TRUE(answers.settle());  // page 0 answered while the footer still slides
  // The slide now ends and the footer's block runs, after the list has been replaced. The request
  // for page 1 must come from here.
  drv::advance(platform::ui::RefreshComponent::kFastAnimationMs);
  ASSERT_TRUE(answers.runAll(500));
  QStringList asked;
  for (const auto& r : s.fake.requests(kFriends).mid(before)) asked << r.query("page");
  EXPECT_EQ(asked, (QStringList{"0", "1"}));
  // Page 0 replaced the list with 11 friends and the pull-up added 12 to 14.
  EXPECT_EQ(page->arrayData().size(), 14);
  EXPECT_FALSE(page->loadMoreFooter()->isRefreshing());
}

TEST(HMRecommandVC, RefusalsFailuresAndAnAnswerWithoutFriendsKeepTheList) {
  logIn();
  InviteStage s;
  s.fake.on(kFriends, FakeAnswer::json(answer(1, 4, 0, 4, 5)));
  HMRecommandVC* page = s.open();
  ASSERT_TRUE(hc::test::waitUntil([&] { return page->arrayData().size() == 4; }));
  // Lets the first load finish completely, so that the toasts read below come from the cases.
  drv::advance(2000);
  struct Case {
    const char* what;
    std::optional<FakeAnswer> answer;  // none: the result handed over directly
    int flag;
    std::optional<QJsonObject> dic;
    QString toast;  // null: any non-empty text
  };
  // The server's message is shown as it is, and a refusal without one or a bad status falls back
  // to a fixed text. Flag 2 reports a failure whose "error" entry is the text, if there is one.
  // The last case succeeds but has no "friends" at all: it gets a toast of its own and, like the
  // failures, leaves the four friends and "4/5" alone.
  const QList<Case> cases = {
      {"refused with a message",
       FakeAnswer::json(QJsonObject{{"code", 7}, {"msg", "稍后再试"}}),
       0,
       {},
       "稍后再试"},
      {"refused without one", FakeAnswer::json(QJsonObject{{"code", 7}}), 0, {}, "网络错误"},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), 0, {}, "网络错误"},
      {"transport failure", FakeAnswer::dropped(), 0, {}, QString()},
      {"failure with a description", std::nullopt, 2, QJsonObject{{"error", "超时"}}, "超时"},
      {"failure without one", std::nullopt, 2, QJsonObject{}, "网络错误"},
      {"failure without a dictionary", std::nullopt, 2, std::nullopt, "网络错误"},
      {"no friends",
       FakeAnswer::json(QJsonObject{{"code", 0}, {"friends_cnt", 4}, {"target_invite_num", 5}}),
       0,
       {},
       "列表为空"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (c.answer) {
      s.fake.on(kFriends, *c.answer);
      page->requestInvitedFriendsWithPage(0);
    } else {
      page->resultOfRequest_parameters(c.flag, c.dic);
    }
    ASSERT_TRUE(hc::test::waitUntil([&] { return !toasts().isEmpty(); }));
    // The text of a transport failure comes from the network layer, so only its presence is
    // checked.
    if (c.toast.isNull()) {
      EXPECT_FALSE(toasts().first().isEmpty());
    } else {
      EXPECT_EQ(toasts().first(), c.toast);
    }
    EXPECT_EQ(page->arrayData().size(), 4);
    EXPECT_EQ(page->numberLabel()->text(), "4/5");
    drv::advance(1500 + 300);
    // The wait at the top of the loop looks for any toast, so one left over from this case would
    // be taken for the next one's.
    ASSERT_TRUE(toasts().isEmpty());
  }
  // A flag that is neither 0 nor 2 is ignored: even with a message in the dictionary, nothing is
  // shown.
  page->resultOfRequest_parameters(9, QJsonObject{{"msg", "x"}});
  drv::processEvents();
  EXPECT_TRUE(toasts().isEmpty());
}

TEST(HMRecommandVC, PrizeOpensTheMallOnTheRedirectAddressAndShareOpensThePanel) {
  logIn();
  InviteStage s;
  // Five friends of five enable the prize key, although the list itself holds just two.
  QJsonObject a = answer(1, 2, 0, 5, 5);
  a["target_award_url"] = s.url("/mall/goods?id=1");
  s.fake.on(kFriends, FakeAnswer::json(a));
  HMRecommandVC* page = s.open();
  // The key does nothing until the prize address has arrived, so the taps have to wait for it.
  ASSERT_TRUE(hc::test::waitUntil([&] { return !page->gift_url().isEmpty(); }));
  // Quick taps open one mall page (they stacked one per tap).
  EXPECT_EQ(hc::test::pagesOfQuickTaps(s.nav, page->giftBtn(), 3), 1);
  auto* mall = qobject_cast<CreditWebViewController*>(s.top());
  ASSERT_TRUE(mall);
  // The login address carries the time in seconds and a signature over it. The expected one is
  // built anew here, so the two are equal only while the test clock stays within the second of the
  // tap.
  EXPECT_EQ(mall->request(),
            QUrl(HMIntegralMallUrl::loginUrlWithRedirect(s.url("/mall/goods?id=1"))));
  // The login lands on the prize page.
  EXPECT_TRUE(hc::test::waitUntil([&] { return mall->labNavTitle()->text() == "商品详情"; }))
      << mall->labNavTitle()->text().toStdString();
  const auto prize = s.fake.last("/mall/goods");
  // Asks the fake and not the page's title, to show that the login really led on to the prize
  // address with its query intact.
  ASSERT_TRUE(prize) << "the prize page was not asked";
  EXPECT_EQ(prize->query("id"), "1");
  // Three taps open one page and log one event.
  EXPECT_EQ(recommandEventCount("id_integral_mall_clicked", "邀请码领奖"), 1);
  s.nav->popViewControllerAnimated(false);
  s.settle();

  ASSERT_TRUE(drv::tap(page->shareBtn()));
  ASSERT_TRUE(page->pluginShare());
  EXPECT_TRUE(page->pluginShare()->shareView()->isVisible());
}

TEST(HMRecommandVC, TheUncalledReportSendsItsIdsWhenLoggedInOnly) {
  // A prize to claim, so the report keeps id 19 too.
  HMLuckDraw::sharedInstance().setAward_id("A1");
  for (int state : {HMUserData::kStateLoggedOut, HMUserData::kStateLoggedIn}) {
    SCOPED_TRACE(state);
    logIn(state);
    InviteStage s;
    s.fake.on(kFriends, FakeAnswer::stalled());
    HMRecommandVC* page = s.open();
    const int before = s.fake.count("/v1/point/actionrpt");
    page->yijianqiandao();
    // Nothing can be waited for when no request is due, so the queued events are run and the count
    // must not have moved.
    if (state != HMUserData::kStateLoggedIn) {
      drv::processEvents();
      EXPECT_EQ(s.fake.count("/v1/point/actionrpt"), before);
      continue;
    }
    ASSERT_TRUE(s.fake.waitForCount("/v1/point/actionrpt", before + 1));
    QList<int> ids;
    for (const QJsonValue& v : QJsonDocument::fromJson(s.fake.last("/v1/point/actionrpt")->body)
                                   .object()
                                   .value("action")
                                   .toArray()) {
      ids.append(v.toObject().value("action_id").toInt());
    }
    // The report carries ids 1 to 25 without 20 and 21, that is 23 of them. Comparing the lists
    // also fixes their ascending order and rules out repeats.
    QList<int> expected;
    for (int id = 1; id <= 25; ++id) {
      if (id != 20 && id != 21) expected.append(id);
    }
    EXPECT_EQ(ids, expected);
  }
}

TEST(HMSalesInvite, ReportsTheCodeAsTypedAndTakesTheAnswer) {
  struct Case {
    const char* what;
    const char* typed;
    FakeAnswer answer;
    QString toast;
    bool accepted;
  };
  // An empty field is sent like any other code and may be accepted. The 500 answer has code 0 in
  // its body and is still a refusal, so the status counts before the code.
  const QList<Case> cases = {
      {"empty field", "", FakeAnswer::json(QJsonObject{{"code", 0}}), "邀请码上报成功", true},
      {"refused with a message", " AB 12 ",
       FakeAnswer::json(QJsonObject{{"code", 3}, {"msg", "邀请码无效"}}), "邀请码无效", false},
      {"refused without one", "AB12", FakeAnswer::json(QJsonObject{{"code", 3}}), "邀请码上报失败",
       false},
      {"status 500", "AB12", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), "邀请码上报失败",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The flag lives in a shared object and would carry over from the accepted case, making a
    // refusal look as if it had stored something.
    HMAppData::sharedInstance().setBSalesInviteCode(false);
    Stage s;
    auto* home = s.top();
    auto* page = new HMSalesInvite;
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(), "营销邀请码");
    s.fake.on(kSales, c.answer);
    drv::type(page->inputText()->textField(), c.typed);
    ASSERT_TRUE(drv::tap(page->commitBtn()));
    EXPECT_TRUE(Toast::activityFor(page->view()));
    ASSERT_TRUE(hc::test::waitUntil([&] { return !toasts().isEmpty(); }));
    EXPECT_EQ(toasts().first(), c.toast);
    EXPECT_FALSE(Toast::activityFor(page->view()));
    EXPECT_EQ(HMAppData::sharedInstance().bSalesInviteCode(), c.accepted);
    // The code as typed, untrimmed, in the padded JSON body.
    const QJsonObject body = QJsonDocument::fromJson(s.fake.last(kSales)->body.trimmed()).object();
    // The trim above takes only the padding around the JSON; the spaces in " AB 12 " are inside
    // the string and have to arrive unchanged.
    EXPECT_EQ(body.value("invite_code").toString(), QString(c.typed));
    if (c.accepted) {
      // The page stays for 1500 ms so that the success toast can be read: still on top at 1400,
      // gone after another 100.
      drv::advance(1400);
      EXPECT_EQ(s.top(), page);
      drv::advance(100);
      s.settle();
      EXPECT_EQ(s.top(), home);
    } else {
      // 2000 ms is well past the moment at which an accepted code would have gone back. The page
      // and the typed text remain, so the user can correct the code and send it again.
      drv::advance(1500 + 500);
      s.settle();
      EXPECT_EQ(s.top(), page);
      EXPECT_EQ(page->inputText()->textField()->text(), QString(c.typed));
    }
  }
}

TEST(HMSalesInvite, ShowsTheInputRowAndTheSubmitKey) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    auto* page = new HMSalesInvite;
    s.push(page);
    drv::type(page->inputText()->textField(), "QX2026");
    // The row keeps 40 on either side: 295 wide on a 375 screen, 240 on 320. The key has a fixed
    // width and is centred by integer division, so (375 - 268) / 2 places it at x = 53.
    EXPECT_EQ(page->inputText()->geometry(), QRect(40, 110, s.window->width() - 80, 30));
    EXPECT_EQ(page->commitBtn()->geometry(), QRect((s.window->width() - 268) / 2, 190, 268, 44));
    EXPECT_TRUE(drv::find("邀请码:", page->view()));
    EXPECT_TRUE(drv::find("提交", page->view()));
    drv::screenshot(QString("points_sales_code_%1").arg(profile), s.window.get());
  }
}

TEST(HMSalesInvite, FailuresSetNothing) {
  HMAppData::sharedInstance().setBSalesInviteCode(false);
  Stage s;
  auto* page = new HMSalesInvite;
  s.push(page);
  s.fake.on(kSales, FakeAnswer::dropped());
  ASSERT_TRUE(drv::tap(page->commitBtn()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !toasts().isEmpty(); }));
  EXPECT_FALSE(toasts().first().isEmpty());
  // The failure's own text is not fixed here, but it must not be the one for success.
  EXPECT_NE(toasts().first(), "邀请码上报成功");
  drv::advance(2000);
  // The three dictionaries are one with a description, an empty one and none at all; the last two
  // share a fallback text. They are handed over directly with the failure flag 2, as the fake
  // can't choose these texts.
  for (const auto& [dic, text] :
       {std::pair{std::optional<QJsonObject>(QJsonObject{{"error", "连接超时"}}),
                  QString("连接超时")},
        std::pair{std::optional<QJsonObject>(QJsonObject{}), QString("邀请码上报出现错误")},
        std::pair{std::optional<QJsonObject>(), QString("邀请码上报出现错误")}}) {
    page->resultOfRequest_parameters(2, dic);
    ASSERT_FALSE(toasts().isEmpty());
    EXPECT_EQ(toasts().last(), text);
    // Removes this toast before the next case, since two of the cases expect the same text and an
    // old one would satisfy the check.
    drv::advance(2000);
  }
  EXPECT_FALSE(HMAppData::sharedInstance().bSalesInviteCode());
}

// A code the server accepts after the page was left by back is still remembered (the
// remote tab stops offering the page), also when the user logged out meanwhile: the flag
// is the device's, reported by its id. A refusal remembers nothing.
TEST(HMSalesInvite, AnAcceptedReportIsStoredWhateverBecameOfThePageAndTheUser) {
  const struct {
    const char* what;
    bool sessionEnds;
    int code;
    bool stored;
  } cases[] = {{"same session", false, 0, true},
               {"logged out meanwhile", true, 0, true},
               {"refused after a logout", true, 1, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    HMAppData::sharedInstance().setBSalesInviteCode(false);
    Stage s;
    auto* home = s.top();
    // The pointer becomes null when the page is destroyed, which is how the test knows that the
    // page is really gone and not merely covered while the answer is out.
    QPointer<HMSalesInvite> page = new HMSalesInvite;
    s.push(page);
    drv::type(page->inputText()->textField(), "QX2026");
    s.fake.on(kSales, FakeAnswer::json(QJsonObject{{"code", c.code}}));
    // The hold applies to the request that follows. It is lifted only once that request has
    // reached the fake; earlier, the answer could arrive while the page is still there.
    s.fake.holdAnswers(2000);
    ASSERT_TRUE(drv::tap(page->commitBtn()));
    ASSERT_TRUE(s.fake.waitForCount(kSales, 1));
    s.fake.holdAnswers(0);
    ASSERT_TRUE(drv::tap("nav_left_return"));
    s.settle();
    ASSERT_TRUE(hc::test::waitUntil([&] { return !page; }));
    EXPECT_EQ(s.top(), home);
    // Ends the session between the request and its answer, so the late answer meets a user who is
    // no longer logged in.
    if (c.sessionEnds) HMUserData::sharedInstance().endSession();
    drv::advance(2000);
    // Waits for the transfer itself to finish, because with the page gone there is no toast or
    // label left to watch. The refused case needs this too, or its unchanged flag could just mean
    // that the answer had not come yet.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    drv::processEvents();
    EXPECT_EQ(HMAppData::sharedInstance().bSalesInviteCode(), c.stored);
    // The late answer must not navigate either: the page that would have been left is already
    // gone, and the first page stays on top.
    EXPECT_EQ(s.top(), home);
  }
}
