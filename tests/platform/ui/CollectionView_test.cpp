/*
 * Checks exact item frames, cell reuse and selection in a collection view, then page turns in a
 * carousel. Grid is both data source and delegate of the collection view: it supplies the counts,
 * dequeues the cells and keeps the selected paths for the test to compare. The carousel test has
 * no data source; it moves the clock forward in steps and collects page numbers through a
 * callback.
 */
#include "platform/ui/CollectionView.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Carousel.h"
#include "platform/ui/Control.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
class Grid : public QObject, public CollectionViewDataSource, public CollectionViewDelegate {
 public:
  // Five items overflow one row of three, so section 0 also covers a partly filled row.
  QList<int> counts{5, 2};
  QList<IndexPath> selected;
  int numberOfSectionsInCollectionView(CollectionView&) override { return int(counts.size()); }
  int numberOfItemsInSection(CollectionView&, int s) override { return counts[s]; }
  CollectionViewCell* cellForItemAtIndexPath(CollectionView& cv, IndexPath p) override {
    return cv.dequeueReusableCellWithReuseIdentifier("item", p);
  }
  CollectionReusableView* viewForSupplementaryElementOfKind(CollectionView& cv, const QString& kind,
                                                            IndexPath p) override {
    return cv.dequeueReusableSupplementaryViewOfKind(kind, "header", p);
  }
  void didSelectItemAtIndexPath(CollectionView&, IndexPath p) override { selected << p; }
};
}  // namespace

TEST(CollectionView, FlowLayoutFillsRowsWithSpacingInsetsAndHeaders) {
  auto window = hc::test::shownWindow("320x568");
  auto layout = std::make_unique<CollectionViewFlowLayout>();
  layout->itemSize = QSizeF(90, 60);
  layout->minimumInteritemSpacing = 10;
  layout->minimumLineSpacing = 8;
  layout->sectionInset = {5, 10, 5, 10};
  layout->headerReferenceSize = QSizeF(0, 30);
  auto* cv = new CollectionView(std::move(layout));
  int made = 0;
  cv->registerCellClass("item", [&] {
    ++made;
    return new CollectionViewCell;
  });
  Grid grid;
  cv->setDataSource(&grid);
  cv->setDelegate(&grid);
  window->setRootWidget(cv);
  drv::processEvents();
  // The frames below are worked out from this width, so a different one stops the test here.
  ASSERT_EQ(cv->width(), 320);
  cv->reloadData();
  // Three 90-pt items fit in 300 points: rows of 3 and 2, then section 1.
  auto frame = [&](int s, int i) { return cv->cellForItemAtIndexPath({s, i})->geometry(); };
  EXPECT_EQ(frame(0, 0), QRect(10, 35, 90, 60));
  EXPECT_EQ(frame(0, 2), QRect(210, 35, 90, 60));
  // Second row: 35 + 60 high + 8 line spacing = 103.
  EXPECT_EQ(frame(0, 3), QRect(10, 103, 90, 60));
  // Section 0 ends at 103 + 60 + 5 bottom inset = 168; the header spans the full 320 although its
  // reference width is 0.
  EXPECT_EQ(cv->supplementaryViewForElementKind(kElementKindSectionHeader, {1, 0})->geometry(),
            QRect(0, 168, 320, 30));
  EXPECT_EQ(frame(1, 1), QRect(110, 203, 90, 60));
  // The last row starts at 168 + 30 + 5 = 203, and 203 + 60 + 5 = 268.
  EXPECT_EQ(cv->contentSize(), QSizeF(320, 268));
  EXPECT_EQ(made, 7);

  cv->reloadData();
  EXPECT_EQ(made, 7);  // cells come back from the reuse queue
  // The point lies in item 2 of section 0, which covers x 210 to 300 and y 35 to 95.
  ASSERT_TRUE(drv::tap(cv, QPoint(250, 60)));
  EXPECT_EQ(grid.selected, (QList<IndexPath>{{0, 2}}));
  EXPECT_TRUE(cv->cellForItemAtIndexPath({0, 2})->isSelected());
}

TEST(PagingCarousel, TurnsPagesOnTheClockAndFollowsSwipes) {
  auto window = hc::test::shownWindow("320x568");
  auto* carousel = new PagingCarousel(window.get());
  carousel->setGeometry(0, 100, 320, 150);
  carousel->show();
  auto* dots = new PageControl(window.get());
  carousel->setPageControl(dots);
  carousel->setPages({new QWidget, new QWidget, new QWidget});
  QList<int> pages;
  carousel->onPageChanged = [&](int p) { pages << p; };
  carousel->setAutoScrollIntervalMs(3000);
  // The interval starts the turn; the extra time lets its scroll animation finish.
  drv::advance(3000 + ScrollView::kScrollAnimationMs);
  EXPECT_EQ(carousel->currentPage(), 1);
  EXPECT_EQ(dots->currentPage(), 1);
  drv::swipe(carousel, QPoint(200, 75), -1, 0);
  drv::advance(ScrollView::kScrollAnimationMs);
  EXPECT_EQ(carousel->currentPage(), 2);
  drv::advance(3000);
  EXPECT_EQ(carousel->currentPage(), 0);  // after the last page, back to the first
  // One entry for each turn, whether the clock or the swipe caused it.
  EXPECT_EQ(pages, (QList<int>{1, 2, 0}));
}
