/*
 * Drives a paged view with a title strip through swipes, title taps, drags and a directly set
 * offset, and compares selection, title colours and underline with what the pages heard. The host
 * is both root controller and data source, and the pages it makes write into its log, so asks,
 * reuse and appearances can be checked together. The window is 375 wide, so page n rests at offset
 * 375 * n. Events and the clock have to be run before a result is read.
 */
#include "platform/ui/PagedSegmentView.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// A page with a tall list; it records what it hears.
class Page : public ViewController, public SegmentPage {
 public:
  // Borrows the host's log without owning it, so the host must outlive each page that may still be
  // told it appears.
  explicit Page(QStringList* log) : log_(log) {}
  void segmentPageWillAppear(const QString& title, int index, bool first) override {
    *log_ << QString("%1 %2 %3").arg(title).arg(index).arg(first ? "first" : "again");
  }
  // Null until viewDidLoad has run.
  ScrollView* list = nullptr;

 protected:
  // The content is 2000 tall but no wider than the view, so the list can travel up and down while
  // a sideways drag has nothing to move in it. onLayout keeps it at the view's size when that
  // changes later.
  void viewDidLoad() override {
    list = new ScrollView(view());
    list->setObjectName("pageList");
    list->resize(view()->size());
    list->setContentSize(QSizeF(view()->width(), 2000));
    auto* root = qobject_cast<View*>(view());
    root->onLayout = [this] { list->resize(view()->size()); };
  }

 private:
  QStringList* log_;
};

struct Host : ViewController, PagedSegmentViewDataSource {
  int numberOfPagesInSegmentView(PagedSegmentView&) override { return pages; }
  // Adds one entry to both lists on each call, so offered[i] tells whether ask i came with a page
  // to reuse. Only a newly built page raises made.
  ViewController* segmentView_pageAtIndex(PagedSegmentView&, int index,
                                          ViewController* reusable) override {
    asked << index;
    offered << (reusable != nullptr);
    if (reusable) return reusable;
    ++made;
    return new Page(&log);
  }
  int pages = 4;
  int made = 0;
  QList<int> asked;
  QList<bool> offered;
  QStringList log;
};

struct SegmentFixture : ::testing::Test {
  std::unique_ptr<Window> window = hc::test::shownWindow("375x667");
  Host* host = new Host;
  PagedSegmentView* segment = nullptr;
  // The two title colours differ in red alone, 0 against 200, so a blend can be read from one
  // channel. Running the events at the end lets a test read the first page's ask and log entry at
  // once.
  void SetUp() override {
    host->view();
    SegmentStyle style;
    style.titleColor = QColor(0, 0, 0);
    style.selectedTitleColor = QColor(200, 0, 0);
    segment = new PagedSegmentView(host, {"One", "Two", "Three", "Four"}, style, host->view());
    segment->setDataSource(static_cast<PagedSegmentViewDataSource*>(host));
    segment->setGeometry(0, 64, 375, 603);
    window->setRootViewController(host);
    drv::processEvents();
  }
  // The second on the clock lets the page settle; selection and offset are read only after that.
  void swipeLeft() {
    drv::swipe(segment->pageScrollView(), QPoint(300, 300), -1, 0, 200);
    drv::advance(1000);
  }
  QColor titleColor(int i) const { return segment->titleButtonAtIndex(i)->titleColor(); }
};

}  // namespace

TEST_F(SegmentFixture, PagesAreAskedByIndexReusedAndToldWhenTheyAppear) {
  EXPECT_EQ(host->asked, QList<int>{0});
  EXPECT_EQ(host->log, QStringList{"One 0 first"});
  EXPECT_EQ(segment->selectedIndex(), 0);
  EXPECT_EQ(titleColor(0), QColor(200, 0, 0));
  EXPECT_EQ(titleColor(1), QColor(0, 0, 0));
  drv::screenshot("segment_view_first_375x667", window.get());

  swipeLeft();
  EXPECT_EQ(segment->selectedIndex(), 1);
  EXPECT_EQ(host->log.last(), "Two 1 first");
  EXPECT_EQ(segment->pageScrollView()->contentOffset().x(), 375);
  swipeLeft();
  swipeLeft();
  EXPECT_EQ(segment->selectedIndex(), 3);
  EXPECT_EQ(host->asked, (QList<int>{0, 1, 2, 3}));
  // Pages two away went back for reuse and were offered again.
  EXPECT_EQ(host->made, 3);
  // Four asks built three pages, so exactly one was a reuse, and this places it at the last ask,
  // index 3.
  EXPECT_EQ(host->offered.last(), true);
  EXPECT_FALSE(segment->pageAtIndex(0));
  EXPECT_FALSE(segment->pageAtIndex(1));
  EXPECT_TRUE(segment->pageAtIndex(2));

  // A title tap shows its page; an index shown before is not first any more.
  ASSERT_TRUE(drv::tap(segment->titleButtonAtIndex(0)));
  // No clock advance follows the tap, unlike a swipe, so the page must be in place once pending
  // events have run.
  drv::processEvents();
  EXPECT_EQ(segment->selectedIndex(), 0);
  // Page 0 had been given back by then, so "first" goes by index and not by how long a page is
  // held.
  EXPECT_EQ(host->log.last(), "One 0 again");
  EXPECT_EQ(segment->pageScrollView()->contentOffset().x(), 0);
  EXPECT_EQ(titleColor(0), QColor(200, 0, 0));
  EXPECT_EQ(titleColor(3), QColor(0, 0, 0));
}

TEST_F(SegmentFixture, TitlesBlendAndTheUnderlineSlidesWithTheSwipe) {
  const QRect first = segment->underline()->geometry();
  EXPECT_NEAR(first.center().x(), segment->titleButtonAtIndex(0)->geometry().center().x(), 1);
  EXPECT_EQ(first.top(), segment->titleStrip()->height() - 2);

  // Halfway between the first and second page.
  segment->pageScrollView()->setContentOffset(QPointF(187.5, 0));
  drv::processEvents();
  // 187.5 of 375 is half a page, so each red lies halfway between 0 and 200.
  EXPECT_EQ(titleColor(0), QColor(100, 0, 0));
  EXPECT_EQ(titleColor(1), QColor(100, 0, 0));
  const int a = segment->titleButtonAtIndex(0)->geometry().center().x();
  const int b = segment->titleButtonAtIndex(1)->geometry().center().x();
  EXPECT_NEAR(segment->underline()->geometry().center().x(), (a + b) / 2.0, 1.5);
  // Both pages are in view while the swipe runs; only the settled one is told.
  EXPECT_TRUE(segment->pageAtIndex(1));
  EXPECT_EQ(host->log, QStringList{"One 0 first"});
}

TEST_F(SegmentFixture, UpAndDownDragsScrollThePageNotThePages) {
  // The cast holds because the host makes no other kind of page.
  auto* page = static_cast<Page*>(segment->pageAtIndex(0));
  ASSERT_TRUE(page && page->list);
  drv::drag(page->list, QPoint(180, 400), QPoint(190, 200));
  drv::advance(1000);
  // The finger went 200 up and 10 sideways, so the list must take the drag.
  EXPECT_GT(page->list->contentOffset().y(), 100);
  EXPECT_EQ(segment->pageScrollView()->contentOffset().x(), 0);
  EXPECT_EQ(segment->selectedIndex(), 0);

  // A sideways drag over the list turns the page.
  drv::drag(page->list, QPoint(300, 300), QPoint(40, 310), 8, 120);
  drv::advance(1000);
  EXPECT_EQ(segment->selectedIndex(), 1);
  // The first page is only one away from the selected one, so it is still held and its list can be
  // read.
  EXPECT_EQ(page->list->contentOffset().x(), 0);
}
