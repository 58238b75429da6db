// The list kits: search bar with its display controller, index strip, segmented
// control, and frame animation of image views.

#include <gtest/gtest.h>

#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/IndexStrip.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextInput.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// A list headed by a search bar; results are the names containing the text.
class Names : public QObject,
              public TableViewDataSource,
              public TableViewDelegate,
              public SearchDisplayDelegate,
              public IndexStripDataSource {
 public:
  QStringList names{"apple", "banana", "cherry", "date"};
  QStringList found;
  QStringList log;
  // The answer given to the search controller when its text changes; false leaves the rows the
  // results table already has.
  bool reload = true;
  SearchBar* bar = nullptr;
  // Null until ListKitsScreen fills it in; while it is null, every table that asks is served from
  // the full list.
  TableView* results = nullptr;

  // One data source serves both tables and tells them apart by address. The filter runs here, when
  // the results table asks for its count, so `found` is only as fresh as that table's last count.
  // The match is a case-sensitive substring: "an" leaves only banana, "a" leaves apple, banana and
  // date.
  int numberOfRowsInSection(TableView& t, int) override {
    if (&t != results) return int(names.size());
    found = names.filter(bar->text());
    return int(found.size());
  }
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) override {
    auto* c = t.dequeueReusableCellWithIdentifier("c");
    if (!c) c = new TableViewCell(TableViewCellStyle::Default, "c");
    // `value` gives an empty string for a row past the end, where indexing would assert.
    c->textLabel()->setText(&t == results ? found.value(p.row) : names.value(p.row));
    return c;
  }
  void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { log << "begin"; }
  void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { log << "end"; }
  bool shouldReloadTableForSearchString(SearchDisplayController&, const QString& t) override {
    // Logged before answering, so a refused reload shows up in the log too.
    log << "reload:" + t;
    return reload;
  }
  QStringList sectionIndexTitlesForIndexStrip(IndexStrip&) override { return titles; }
  QStringList titles = {"A", "B", "C", "D"};
  void sectionForSectionIndexTitle(IndexStrip&, const QString& t, int i) override {
    log << QString("pick:%1:%2").arg(t).arg(i);
  }
};

// A list with the bar as its header and a search controller over both. `search` is declared last
// so that it is destroyed first, while the bar, the table and `names` it was given still exist.
struct ListKitsScreen {
  ListKitsScreen() : window(hc::test::shownWindow()) {
    root = new QWidget;
    window->setRootWidget(root);
    table = new TableView(TableViewStyle::Plain, root);
    table->setGeometry(0, 64, 375, 603);
    bar = new SearchBar;
    bar->resize(375, SearchBar::kHeight);
    table->setTableHeaderView(bar);
    table->setDataSource(&names);
    table->show();
    search = std::make_unique<SearchDisplayController>(bar, table);
    search->setDelegate(&names);
    search->setSearchResultsDataSource(&names);
    names.bar = bar;
    // The results table comes from the controller, so this can only be set once the controller has
    // been made.
    names.results = search->searchResultsTableView();
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  QWidget* root;
  TableView* table;
  SearchBar* bar;
  Names names;
  std::unique_ptr<SearchDisplayController> search;
};

}  // namespace

TEST(SearchDisplayController, CoversTheListWhileEmptyShowsResultsForTextAndCancelRestores) {
  ListKitsScreen s;
  TableView* results = s.search->searchResultsTableView();
  // Typing nothing is enough to begin the search, and it asks for no reload: the log checked below
  // goes from "begin" straight to "reload:a".
  drv::type(s.bar->textField(), "");
  EXPECT_TRUE(s.search->isActive());
  EXPECT_TRUE(s.bar->showsCancelButton());
  EXPECT_TRUE(s.search->dimmingView()->isVisible());
  EXPECT_FALSE(results->isVisible());
  // The results start right under the bar and end where the list ends, at 64 + 603 = 667.
  EXPECT_EQ(results->geometry(), QRect(0, 64 + SearchBar::kHeight, 375, 603 - SearchBar::kHeight));

  drv::type(s.bar->textField(), "an");
  EXPECT_TRUE(results->isVisible());
  EXPECT_FALSE(s.search->dimmingView()->isVisible());
  EXPECT_EQ(results->numberOfRowsInSection(0), 1);  // banana
  EXPECT_EQ(results->cellForRowAtIndexPath({0, 0})->textLabel()->text(), "banana");

  // A delegate may keep the old results for a text.
  s.names.reload = false;
  // The text is now "a", which three names contain. The count stays at 1 because the table keeps
  // what it last loaded.
  QTest::keyClick(s.bar->textField(), Qt::Key_Backspace);
  EXPECT_EQ(results->numberOfRowsInSection(0), 1);

  drv::tap(s.bar->cancelButton());
  EXPECT_FALSE(s.search->isActive());
  EXPECT_FALSE(results->isVisible());
  EXPECT_TRUE(s.bar->text().isEmpty());
  EXPECT_FALSE(s.bar->showsCancelButton());
  // Each typed character asks once, and so does the backspace. Cancelling empties the bar without
  // asking again.
  EXPECT_EQ(s.names.log, QStringList({"begin", "reload:a", "reload:an", "reload:a", "end"}));

  // A tap on the cover ends the search too.
  drv::type(s.bar->textField(), "");
  drv::tap(s.search->dimmingView());
  EXPECT_FALSE(s.search->isActive());
}

TEST(IndexStrip, PicksTheTitleUnderTheFingerWhenItLiftsAndLetsOtherTouchesThrough) {
  ListKitsScreen s;
  auto* strip = new IndexStrip(s.root);
  // The strip lies over the whole list, so its mask decides which touches it takes.
  strip->setGeometry(s.table->geometry());
  strip->setDataSource(&s.names);
  strip->show();
  drv::processEvents();
  const QPoint a = strip->titleCenter(0).toPoint(), c = strip->titleCenter(2).toPoint();
  QTest::mousePress(strip, Qt::LeftButton, {}, a);
  EXPECT_TRUE(s.names.log.isEmpty());  // nothing on touch-down
  QTest::mouseMove(strip, c);
  EXPECT_EQ(strip->highlightedIndex(), 2);
  // In Qt an empty region here means no mask is set, so nothing is clipped during the touch.
  EXPECT_TRUE(strip->mask().isEmpty());  // the bent titles may draw over the list
  QTest::mouseRelease(strip, Qt::LeftButton, {}, c);
  EXPECT_EQ(s.names.log, QStringList({"pick:C:2"}));

  // Outside the column the list underneath gets the touch.
  EXPECT_EQ(strip->mask(), QRegion(strip->columnRect()));
  const QPoint inList = strip->mapToGlobal(QPoint(100, 200));
  EXPECT_NE(QApplication::widgetAt(inList), strip);
  EXPECT_EQ(QApplication::widgetAt(strip->mapToGlobal(a)), strip);

  // The column follows a larger font and longer titles.
  const int narrow = strip->columnRect().width();
  const QFont font = strip->font;
  // A font change shows in the column at once, while new titles are followed by
  // refreshIndexItems() before the width is read.
  strip->font.setPixelSize(60);
  EXPECT_GT(strip->columnRect().width(), narrow);
  strip->font = font;
  EXPECT_EQ(strip->columnRect().width(), narrow);
  s.names.titles = {"A", "WWWWWW"};
  strip->refreshIndexItems();
  EXPECT_GT(strip->columnRect().width(), narrow);
}

TEST(SegmentedControl, ATapOnAnotherSegmentSelectsItAndReportsOnce) {
  auto w = hc::test::shownWindow();
  auto* seg = new SegmentedControl({"One", "Two"});
  w->setRootWidget(seg);
  seg->setGeometry(10, 100, 200, 40);
  seg->setSelectedSegmentIndex(0);
  int changes = 0;
  // Connected after the first selection, so only the touches below are counted.
  QObject::connect(seg, &Control::valueChanged, [&] { ++changes; });
  drv::tap(seg, seg->rectForSegment(0).center().toPoint());
  EXPECT_EQ(changes, 0);
  drv::tap(seg, seg->rectForSegment(1).center().toPoint());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  // Dragged off before lifting: nothing.
  drv::drag(seg, seg->rectForSegment(0).center().toPoint(), QPoint(100, 200));
  // The drag began on segment 0 and lifted at y 200, well below the 40-high control; had it
  // counted, the selection would have gone back to 0.
  EXPECT_EQ(seg->selectedSegmentIndex(), 1);
  EXPECT_EQ(changes, 1);
}

TEST(ImageView, FrameAnimationRunsOnTheClockAndEndsOnTheRestingImage) {
  ImageView v;
  const Image rest = Image::withColor(Qt::gray), a = Image::withColor(Qt::red),
              b = Image::withColor(Qt::blue);
  v.setImage(rest);
  v.setAnimationImages({a, b});
  // The duration covers one pass through all the images: 200 ms over two frames is 100 ms each.
  v.setAnimationDuration(200);
  v.setAnimationRepeatCount(0);  // until stopped
  v.startAnimating();
  QList<Image> seen;
  for (int i = 0; i < 6; ++i) {
    // Sampled before the clock moves, so the six looks fall at 0, 100, up to 500 ms, each at the
    // start of a frame.
    seen << v.displayedImage();
    drv::advance(100);
  }
  EXPECT_EQ(seen, QList<Image>({a, b, a, b, a, b}));
  EXPECT_TRUE(v.isAnimating());
  v.stopAnimating();
  EXPECT_EQ(v.displayedImage(), rest);

  v.setAnimationRepeatCount(2);
  v.startAnimating();
  // Two passes of 200 ms end at 400 ms, counted from this start and not the earlier one: still
  // running at 399, finished one millisecond later.
  drv::advance(399);
  EXPECT_TRUE(v.isAnimating());
  drv::advance(1);
  EXPECT_FALSE(v.isAnimating());
  EXPECT_EQ(v.displayedImage(), rest);
}
