// The card carousel: which pages have views, how they fade and shrink with the scroll
// position, and paging by the page width under a finger.

#include "PagedFlowView.h"

#include <QDir>
#include <QFile>

#include "TvPadTestSupport.h"
#include "ZEVUnityClass.h"

using namespace tvpads;

namespace {

// Plays both roles the carousel needs. Tests change count or size here; a changed count takes
// effect at the next reloadData().
class Pages : public QObject, public PagedFlowViewDataSource, public PagedFlowViewDelegate {
 public:
  qint64 count = 5;
  QSizeF size{181, 200};
  // Pages reported through the delegate, in order, so a test can tell a finger's scroll from a
  // programmed one.
  QList<qint64> settled;
  qint64 numberOfPagesInFlowView(PagedFlowView*) override { return count; }
  QWidget* flowView_cellForPageAtIndex(PagedFlowView* f, qint64 index) override {
    QWidget* cell = f->dequeueReusableCell();
    if (!cell) cell = new QWidget(f);
    // A dequeued cell still carries the name and colour of its former page, so both are set on
    // every call, not just for new cells.
    cell->setObjectName(QString("page%1").arg(index));
    platform::ui::setBackgroundColor(cell, QColor::fromHsv(int(index * 60 % 360), 160, 220));
    return cell;
  }
  QSizeF sizeForPageInFlowView(PagedFlowView*) override { return size; }
  void didScrollToPage_inFlowView(qint64 page, PagedFlowView*) override { settled << page; }
};

// Set the shared index with setM_index() before building this: the first load scrolls to it, and
// the constructor returns only once that scroll has had time to end.
struct Carousel {
  explicit Carousel(Host& host, Pages& pages, double alpha = 0.3, double scale = 0.9) {
    flow = new PagedFlowView(QRect(0, 64, 320, 200), host.view());
    flow->setMinimumPageAlpha(alpha);
    flow->setMinimumPageScale(scale);
    flow->setDataSource(&pages);
    flow->setDelegate(&pages);
    flow->show();
    flow->reloadData();
    drv::processEvents();
    drv::advance(400);  // the scroll to the shared index
  }
  PagedFlowView* flow;
};

QString span(const PagedFlowView& f) {
  // An empty range has no last page, so it is tested before the subtraction. Location 2 with
  // length 3 gives "2-4".
  const auto r = f.visibleRange();
  return r.length == 0 ? QString("none")
                       : QString("%1-%2").arg(r.location).arg(r.location + r.length - 1);
}

}  // namespace

TEST(PagedFlowView, PagesNearTheVisibleAreaHaveViews) {
  Host host("320x568");
  Pages pages;
  state().setM_index(0);
  Carousel c(host, pages);
  struct Case {
    double offset;
    const char* span;
  } cases[] = {{0, "0-2"}, {181, "0-3"}, {362, "0-4"}, {724, "2-4"}};
  for (const Case& k : cases) {
    c.flow->setPagesAtContentOffset(QPointF(k.offset, 0));
    EXPECT_EQ(span(*c.flow), k.span) << k.offset;
    for (qint64 i = 0; i < 5; ++i) {
      const auto r = c.flow->visibleRange();
      const bool inside = quint64(i) >= r.location && quint64(i) < r.location + r.length;
      // Checked both ways: a page outside the range must have given up its cell.
      EXPECT_EQ(c.flow->cellAt(i) != nullptr, inside) << k.offset << " page " << i;
    }
  }
  // The middle page stands in the middle of the 320-point carousel.
  c.flow->scrollToPage(2);
  drv::advance(400);
  // Cells are placed in content coordinates; taking off the scroll offset gives the position
  // within the carousel.
  const QRect middle =
      c.flow->cellAt(2)->geometry().translated(-c.flow->scrollView()->contentOffset().toPoint());
  EXPECT_NEAR(middle.center().x(), 160, 1);
  drv::screenshot("tv_carousel_320x568", host.window.get());

  pages.count = 0;
  c.flow->reloadData();
  drv::processEvents();
  EXPECT_EQ(span(*c.flow), "none");
  EXPECT_EQ(c.flow->cellAt(0), nullptr);
}

TEST(PagedFlowView, NeighboursFadeAndShrinkWithTheirDistance) {
  Host host("320x568");
  Pages pages;
  // A 200-wide page makes offset 100 exactly half a page.
  pages.size = QSizeF(200, 200);
  state().setM_index(0);
  Carousel c(host, pages);
  struct Case {
    double offset;
    qint64 page;
    double alpha;
    double inset;  // share of the page width on each side
  } cases[] = {
      {0, 0, 1.0, 0},        {0, 1, 0.3, 0.05}, {100, 1, 0.65, 0.025},
      {100, 0, 0.65, 0.025}, {200, 1, 1.0, 0},  {0, 2, 0.3, 0.05},
  };
  // Distance is counted in pages and capped at 1: alpha = 1 - 0.7 * distance, inset = 0.05 *
  // distance. At offset 100, page 1 is half a page away: alpha 0.65, inset 0.025, width 190. Page
  // 2 at offset 0 is two pages away but stays at the minimum.
  for (const Case& k : cases) {
    c.flow->scrollView()->setContentOffset(QPointF(k.offset, 0));
    QWidget* cell = c.flow->cellAt(k.page);
    ASSERT_NE(cell, nullptr) << k.offset << " " << k.page;
    EXPECT_NEAR(platform::ui::alpha(cell), k.alpha, 0.01) << k.offset << " " << k.page;
    EXPECT_NEAR(cell->width(), 200 - 2 * 200 * k.inset, 1) << k.offset << " " << k.page;
  }
  // A bounce left of the first page leaves the cards as they were.
  c.flow->scrollView()->setContentOffset(QPointF(0, 0));
  const QRect before = c.flow->cellAt(1)->geometry();
  c.flow->scrollView()->setContentOffset(QPointF(-40, 0));
  EXPECT_EQ(c.flow->cellAt(1)->geometry(), before);
  EXPECT_NEAR(platform::ui::alpha(c.flow->cellAt(1)), 0.3, 0.01);
}

TEST(PagedFlowView, AFingerPagesByThePageWidthAndOnlyItsScrollsAreReported) {
  Host host;
  Pages pages;
  state().setM_index(1);
  Carousel c(host, pages);
  EXPECT_EQ(c.flow->currentPageIndex(), 1);
  EXPECT_EQ(c.flow->scrollView()->contentOffset().x(), 181);
  EXPECT_TRUE(pages.settled.isEmpty());  // scrolled by program: not reported
  // A slow drag left by 120 (more than half a page) settles on the next page.
  drv::drag(c.flow, QPoint(250, 100), QPoint(130, 100), 12, 1200);
  drv::advance(600);
  EXPECT_EQ(c.flow->scrollView()->contentOffset().x(), 362);
  EXPECT_EQ(pages.settled, QList<qint64>({2}));
  // A neighbour card beside the middle one also drags the carousel.
  drv::drag(c.flow, QPoint(20, 100), QPoint(160, 100), 12, 1200);
  drv::advance(600);
  EXPECT_EQ(pages.settled, QList<qint64>({2, 1}));
}

TEST(PagedFlowView, ScrollingToAPageDropsTheTurnedPictureFile) {
  Host host;
  Pages pages;
  state().setM_index(0);
  Carousel c(host, pages);
  const QString folder = ZEVUnityClass::getServerPath();
  QDir().mkpath(folder);
  const QString stale = QDir(folder).filePath("trans_img.png");
  // Page 2 exists; page 9 lies beyond the five, yet must still delete the file and become the
  // current index.
  for (quint64 page : {2u, 9u}) {
    QFile f(stale);
    // Without a file really written, the check that it is gone would pass for nothing.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    const QPointF offset = c.flow->scrollView()->contentOffset();
    c.flow->scrollToPage(page);
    drv::advance(400);
    EXPECT_FALSE(QFile::exists(stale)) << page;
    EXPECT_EQ(c.flow->currentPageIndex(), qint64(page));
    if (page >= 5) {
      EXPECT_EQ(c.flow->scrollView()->contentOffset(), offset);  // beyond: stays
    }
  }
  EXPECT_EQ(c.flow->getCurrentView(), nullptr);  // no slot for page 9
}
