/*
 * Drives a pull-down header and pull-up footers on a scroll view with drags, offsets set from code
 * and advanced time, and checks the state, the insets and how often the block ran. The block only
 * counts, so a refresh lasts until the test ends it. Releasing a pull sets state and inset at
 * once, while the block and the slides take time, so the tests advance the clock before they read
 * `runs` or a resting offset.
 */
#include "platform/ui/Refresh.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
struct ListFixture : ::testing::Test {
  std::unique_ptr<Window> window = hc::test::shownWindow("320x568");
  ScrollView* list = new ScrollView;
  int runs = 0;
  void SetUp() override {
    window->setRootWidget(list);
    drv::processEvents();
    // The width is known only once the window has laid the list out, hence the events processed
    // first. The content is taller than the window, so there is an end to scroll to.
    list->setContentSize(QSizeF(list->width(), 1000));
  }
};
}  // namespace

TEST_F(ListFixture, PullPastTheHeaderRefreshesOnceAndEndRestoresTheInset) {
  auto* header = new RefreshHeader([this] { ++runs; });
  header->attachTo(list);

  // A short pull springs back without refreshing.
  drv::drag(list, QPoint(100, 100), QPoint(100, 150));
  drv::advance(1000);
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(list->contentOffset().y(), 0);

  // Recording starts after the short pull, so its own changes of state are not in the list.
  QList<RefreshState> states;
  QObject::connect(header, &RefreshComponent::stateChanged, [&](RefreshState s) { states << s; });
  drv::drag(list, QPoint(100, 100), QPoint(100, 300));
  EXPECT_EQ(states, (QList<RefreshState>{RefreshState::Pulling, RefreshState::Refreshing}));
  EXPECT_EQ(list->contentInset().top, RefreshHeader::kHeight);
  drv::advance(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list->contentOffset().y(), -RefreshHeader::kHeight);
  EXPECT_EQ(header->geometry().top(), 0);  // fully in view

  // Pulling again while refreshing does not run the block again.
  drv::drag(list, QPoint(100, 100), QPoint(100, 300));
  drv::advance(1000);
  EXPECT_EQ(runs, 1);

  header->endRefreshing();
  drv::advance(1000);
  EXPECT_EQ(header->state(), RefreshState::Idle);
  EXPECT_EQ(list->contentInset().top, 0);
  EXPECT_EQ(list->contentOffset().y(), 0);
  EXPECT_EQ(runs, 1);
}

TEST_F(ListFixture, BeginRefreshingFromCodeShowsTheHeader) {
  auto* header = new RefreshHeader([this] { ++runs; });
  header->attachTo(list);
  header->beginRefreshing();
  drv::advance(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list->contentOffset().y(), -RefreshHeader::kHeight);
}

TEST_F(ListFixture, AutomaticFooterLoadsOnceAndStopsWithNoMoreData) {
  auto* footer = new RefreshFooter([this] { ++runs; });
  footer->attachTo(list);
  EXPECT_EQ(list->contentInset().bottom, RefreshFooter::kHeight);
  // Read after the footer is attached, so the bottom inset is already part of the range.
  const qreal bottom = list->maximumOffset().y();  // the footer fully in view

  list->setContentOffset(QPointF(0, bottom - 60));
  drv::advance(500);
  EXPECT_EQ(runs, 0);
  list->setContentOffset(QPointF(0, bottom));
  // Leaving the bottom by a point and coming back happens before the first load is ended, so it
  // must not add a run.
  list->setContentOffset(QPointF(0, bottom - 1));
  list->setContentOffset(QPointF(0, bottom));
  drv::advance(500);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(footer->state(), RefreshState::Refreshing);

  footer->endRefreshingWithNoMoreData();
  drv::drag(list, QPoint(100, 400), QPoint(100, 200));
  drv::advance(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(footer->state(), RefreshState::NoMoreData);
  EXPECT_EQ(footer->stateLabel()->text(), "No more data");

  footer->resetNoMoreData();
  list->setContentOffset(QPointF(0, 0));
  drv::drag(list, QPoint(100, 400), QPoint(100, 100));
  drv::advance(1000);
  EXPECT_EQ(runs, 2);
}

// A pull-up ends once its block has run and nothing it asked is loading; one whose block
// has not run yet (the inset still slides) goes on, runs its block and stays up.
TEST_F(ListFixture, AFooterEndsUnlessItsBlockIsStillToRunOrItsLoadIsOut) {
  const struct {
    const char* what;
    bool blockRan;
    bool loading;
    bool ends;
  } cases[] = {{"block ran, nothing loading", true, false, true},
               {"block ran, loading", true, true, false},
               {"block still to run", false, false, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    runs = 0;
    auto* footer = new RefreshFooter([this] { ++runs; });
    footer->attachTo(list);
    footer->beginRefreshing();
    // The block runs when the inset's slide ends; without this step the end is asked for while the
    // block is still due.
    if (c.blockRan) drv::advance(RefreshComponent::kFastAnimationMs);
    footer->endRefreshingUnlessLoading(c.loading);
    EXPECT_EQ(!footer->isRefreshing(), c.ends);
    // In the third case this is where the block runs, taking the count from 0 to 1; in the other
    // two it stays at 1.
    drv::advance(RefreshComponent::kFastAnimationMs);
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(!footer->isRefreshing(), c.ends);
    // The cases share one list, so each footer goes before the next is attached.
    delete footer;
  }
}

TEST_F(ListFixture, BackFooterRefreshesWhenPulledUpPastItsHeight) {
  auto* footer = new RefreshFooter([this] { ++runs; }, RefreshFooter::Kind::Back);
  footer->attachTo(list);
  // Starting from the end, the whole 200 points of the drag pull past it.
  list->setContentOffset(list->maximumOffset());
  drv::drag(list, QPoint(100, 400), QPoint(100, 200));
  drv::advance(1000);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(list->contentInset().bottom, RefreshFooter::kHeight);
  footer->endRefreshing();
  drv::advance(1000);
  EXPECT_EQ(list->contentInset().bottom, 0);
}
