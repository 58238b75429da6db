// The sign-in ranking: the user's own card and count line, the rows as the points service
// sends them (anonymous names, the top three in large type, only the first red), short
// and empty rankings, and a failed request.

#include "HMSignInRankVC.h"

#include <gtest/gtest.h>

#include "HMIntegralHandler.h"
#include "PointsTestSupport.h"

using namespace pointstest;
using hc::fakes::FakeAnswer;

namespace {

const QString kRank = "/v1/signin-rank/accum";

// Entry i carries rank i and 100 - i sign-ins, so rows(3) gives 99, 98 and 97. Entry 2 has an
// empty nick name, the input for the anonymous name expected in the second row.
QJsonArray rows(int n) {
  QJsonArray top;
  for (int i = 1; i <= n; ++i) {
    top.append(QJsonObject{{"rank", i},
                           {"signin_accum", 100 - i},
                           {"nick_name", i == 2 ? "" : QString("user %1").arg(i)},
                           {"avatar", ""}});
  }
  return top;
}

// The cast gives null when there is no cell or it is of another type, so callers assert the result
// before using it.
HMSigninRankCell* signInRankRow(HMSignInRankVC* page, int index) {
  return qobject_cast<HMSigninRankCell*>(
      page->tableView()->cellForRowAtIndexPath(platform::ui::IndexPath{0, index}));
}

}  // namespace

TEST(HMSignInRankVC, ShowsTheOwnLineAndTheRows) {
  logIn();
  // The 12 in the count line comes from this shared model, while the 345 comes from the answer's
  // "rank". The total is set before a page exists to read it.
  HMIntegralHandler::sharedInstance().integralModel().signUpModel().setTotalDays(12);
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    Stage s(profile);
    s.fake.on(kRank,
              FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", 345}, {"rank_top", rows(10)}}));
    auto* page = new HMSignInRankVC;
    s.push(page);
    EXPECT_EQ(page->labNavTitle()->text(), L("MORE_SIGN_IN_RANK"));
    EXPECT_EQ(page->lbNickName()->text(), "Local user");
    // The answer comes asynchronously, and the cell checks below need its rows, so a timeout ends
    // the test here.
    ASSERT_TRUE(hc::test::waitUntil([&] { return page->dataArray().size() == 10; }));
    drv::processEvents();
    EXPECT_EQ(page->lbSigninCount()->text(), "累计签到12次,全国排第345名");
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), 10);
    struct Row {
      int index;
      const char* name;
      int points;
      bool red;
    };
    // Rows 2 and 3 stand on either side of the large-type limit: rank 3 still has 24 pixels, rank
    // 4 has 15.
    for (const Row& r : {Row{0, "user 1", 24, true}, Row{1, "匿名", 24, false},
                         Row{2, "user 3", 24, false}, Row{3, "user 4", 15, false}}) {
      SCOPED_TRACE(r.index);
      HMSigninRankCell* cell = signInRankRow(page, r.index);
      ASSERT_TRUE(cell);
      EXPECT_EQ(cell->lbNickName()->text(), r.name);
      EXPECT_EQ(cell->lbRank()->text(), QString::number(r.index + 1));
      EXPECT_EQ(cell->lbRank()->font().pixelSize(), r.points);
      EXPECT_EQ(cell->lbRank()->textColor() == QColor(182, 18, 26), r.red);
      // Index 0 is rank 1, so 100 - 0 - 1 = 99, matching what rows() put in that entry.
      EXPECT_EQ(cell->lbSigninCount()->text(), QString("累计签到%1次").arg(100 - r.index - 1));
    }
    drv::screenshot(QString("points_sign_in_rank_%1").arg(profile), s.window.get());
  }
}

TEST(HMSignInRankVC, ShortEmptyAndFailedRankings) {
  logIn();
  struct Case {
    const char* name;
    FakeAnswer answer;
    int rows;
    bool failed;
  };
  const QList<Case> cases = {
      {"three", FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", 2}, {"rank_top", rows(3)}}), 3,
       false},
      {"none", FakeAnswer::json(QJsonObject{{"code", 0}, {"rank", 0}, {"rank_top", QJsonArray()}}),
       0, false},
      {"refused", FakeAnswer::json(QJsonObject{{"code", 1}}), 0, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Stage s;
    s.fake.on(kRank, c.answer);
    auto* page = new HMSignInRankVC;
    s.push(page);
    // This shows only that the request reached the fake, not that the page has handled the answer,
    // hence the further wait in each branch.
    ASSERT_TRUE(s.fake.waitForCount(kRank, 1));
    if (c.failed) {
      ASSERT_TRUE(hc::test::waitUntil([&] { return toasts().contains("数据加载失败"); }));
      EXPECT_TRUE(page->lbSigninCount()->text().isEmpty());
      drv::advance(1000);  // shown for a second, then faded out
      drv::advance(300);
      EXPECT_FALSE(toasts().contains("数据加载失败"));
    } else {
      // Waiting for the row count would not do: in the "none" case it is 0 before the answer as
      // well as after. The count line is filled even for an empty ranking.
      ASSERT_TRUE(hc::test::waitUntil([&] { return !page->lbSigninCount()->text().isEmpty(); }));
      EXPECT_TRUE(toasts().isEmpty());
    }
    EXPECT_EQ(page->tableView()->numberOfRowsInSection(0), c.rows);
    EXPECT_EQ(page->dataArray().size(), c.rows);
  }
}
