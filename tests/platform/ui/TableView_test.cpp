/*
 * Checks a table view against small models that answer its questions about sections, rows, heights
 * and titles. The table takes its content from the data source and delegate, so a test changes the
 * model first and then reloads or reports the rows that changed. Rectangles are in content
 * coordinates, which do not move with scrolling, while taps go to points in the visible area.
 * Cells exist for the rows in view and are reused, so a missing cell means a row out of view.
 */
#include "platform/ui/TableView.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QPixmap>
#include <QSet>
#include <QWheelEvent>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Image.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Two sections with their own header and row heights; only section 1 may be deleted
// from.
class TwoSections : public QObject, public TableViewDataSource, public TableViewDelegate {
 public:
  QList<QStringList> rows{{"a0", "a1", "a2"}, {"b0", "b1"}};
  QList<IndexPath> committed, selected;

  int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
  int numberOfRowsInSection(TableView&, int s) override { return int(rows[s].size()); }
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) override {
    auto* c = t.dequeueReusableCellWithIdentifier("cell");
    // Nothing to reuse yet: the new cell carries the same identifier, without which it could not
    // be found for reuse later.
    if (!c) c = new TableViewCell(TableViewCellStyle::Default, "cell");
    c->textLabel()->setText(rows[p.section][p.row]);
    return c;
  }
  qreal heightForHeaderInSection(TableView&, int s) override { return s == 0 ? 30 : 12; }
  qreal heightForRowAtIndexPath(TableView&, IndexPath p) override {
    return p.section == 0 ? 50 : 60;
  }
  bool canEditRowAtIndexPath(TableView&, IndexPath p) override { return p.section == 1; }
  QString titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) override {
    return QStringLiteral("删除");
  }
  void commitEditingStyle(TableView& t, CellEditingStyle style, IndexPath p) override {
    if (style != CellEditingStyle::Delete) return;
    committed << p;
    // The row leaves the model before the table is told, so that a count the table asks for while
    // deleting is already the new one.
    rows[p.section].removeAt(p.row);
    t.deleteRowsAtIndexPaths({p});
  }
  void didSelectRowAtIndexPath(TableView&, IndexPath p) override { selected << p; }
};

struct TableFixture : ::testing::Test {
  std::unique_ptr<Window> window = hc::test::shownWindow("320x568");
  TwoSections model;
  TableView* table = new TableView(TableViewStyle::Plain);
  void SetUp() override {
    table->setDataSource(&model);
    table->setDelegate(&model);
    window->setRootWidget(table);
    drv::processEvents();
    table->reloadData();
  }
  // Gives a marker instead of following a null cell, so a row out of view fails the comparison and
  // does not crash the test.
  QString textAt(IndexPath p) {
    auto* c = table->cellForRowAtIndexPath(p);
    return c ? c->textLabel()->text() : QStringLiteral("<none>");
  }
  // Turns content coordinates into the table's own. Row {0, 1} starts at 80 and is 50 high, so its
  // centre is at y 105 unscrolled and would be at 5 with an offset of 100.
  QPoint centreOf(IndexPath p) {
    return (table->rectForRowAtIndexPath(p).center() - table->contentOffset()).toPoint();
  }
};

}  // namespace

// Heights add up from the top: header 30 and three rows of 50 end at 180, header 12 ends at 192,
// two rows of 60 end at 312. Row {1, 1} thus starts at 252, and the points 185 and 200 fall into
// the second header and the first row below it.
TEST_F(TableFixture, LaysOutSectionsFromTheDataSourceAndDelegate) {
  EXPECT_EQ(table->numberOfSections(), 2);
  EXPECT_EQ(table->rectForHeaderInSection(0), QRectF(0, 0, table->width(), 30));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), QRectF(0, 30, table->width(), 50));
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 2}).top(), 130);
  EXPECT_EQ(table->rectForHeaderInSection(1), QRectF(0, 180, table->width(), 12));
  EXPECT_EQ(table->rectForRowAtIndexPath({1, 1}), QRectF(0, 252, table->width(), 60));
  EXPECT_EQ(table->contentSize().height(), 312);
  EXPECT_EQ(textAt({1, 1}), "b1");
  EXPECT_EQ(table->cellForRowAtIndexPath({1, 1})->geometry(), QRect(0, 252, table->width(), 60));
  EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(5, 185)), std::nullopt);  // a header
  EXPECT_EQ(table->indexPathForRowAtPoint(QPointF(5, 200)), (IndexPath{1, 0}));

  ASSERT_TRUE(drv::tap(table, centreOf({0, 1})));
  EXPECT_EQ(model.selected, (QList<IndexPath>{{0, 1}}));
  EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
  table->deselectRowAtIndexPath({0, 1}, true);
  // The row is deselected at once, even though an animation was asked for: no time passes before
  // this check.
  EXPECT_FALSE(table->cellForRowAtIndexPath({0, 1})->isSelected());
}

TEST_F(TableFixture, SwipeToDeleteReachesTheDataSourceOnlyWhereAllowed) {
  // Section 0 may not be edited: no delete button.
  drv::swipe(table, centreOf({0, 1}), -1, 0);
  EXPECT_EQ(table->rowShowingDeleteButton(), std::nullopt);
  EXPECT_EQ(drv::find("删除", table), nullptr);
  EXPECT_EQ(table->contentOffset(), QPointF(0, 0));  // a sideways swipe does not scroll

  // The swipe only uncovers the button; the model is asked to delete when the button is tapped,
  // and then drops b0, so b1 moves up to row 0.
  drv::swipe(table, centreOf({1, 0}), -1, 0);
  EXPECT_EQ(table->rowShowingDeleteButton(), (IndexPath{1, 0}));
  ASSERT_NE(drv::find("删除", table), nullptr);
  EXPECT_TRUE(model.committed.isEmpty());
  ASSERT_TRUE(drv::tap("删除", table));
  EXPECT_EQ(model.committed, (QList<IndexPath>{{1, 0}}));
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);
  EXPECT_EQ(textAt({1, 0}), "b1");
  EXPECT_EQ(model.selected, QList<IndexPath>{});  // the button tap selected no row
}

TEST_F(TableFixture, InsertedRowAppearsWhereTheBatchSaid) {
  model.rows[0].insert(1, "new");
  model.rows[1].removeAt(0);
  // Both changes go in as one batch and the model already holds the final rows: section 0 grows
  // from three to four, section 1 shrinks from two to one.
  table->beginUpdates();
  table->insertRowsAtIndexPaths({{0, 1}});
  table->deleteRowsAtIndexPaths({{1, 0}});
  table->endUpdates();
  EXPECT_EQ(textAt({0, 0}), "a0");
  EXPECT_EQ(textAt({0, 1}), "new");
  EXPECT_EQ(textAt({0, 2}), "a1");
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 1}).top(), 80);
  EXPECT_EQ(table->numberOfRowsInSection(1), 1);
  EXPECT_EQ(textAt({1, 0}), "b1");
}

TEST_F(TableFixture, OnlyVisibleRowsHaveCellsAndScrolledAwayCellsAreReused) {
  model.rows[0].clear();
  for (int i = 0; i < 40; ++i) model.rows[0] << QString("r%1").arg(i);
  table->reloadData();
  const int visible = int(table->visibleCells().size());
  // Rows cut off at both edges add to those that fit whole, hence the 2: for a height of 568 the
  // limit is 11 + 2 = 13.
  EXPECT_LE(visible, table->height() / 50 + 2);
  table->scrollToRowAtIndexPath({0, 30}, ScrollPosition::Top, false);
  EXPECT_EQ(table->contentOffset().y(), 30 + 30 * 50);
  EXPECT_EQ(textAt({0, 30}), "r30");
  EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), nullptr);
  // Counts hidden cells as well, so making new cells for the rows around row 30 instead of reusing
  // the old ones would exceed the limit.
  EXPECT_LE(table->contentView()->findChildren<TableViewCell*>().size(), visible + 1);
}

// A wheel turn scrolls the list within its bounds: down, up, and past either end no
// further (rows pass the turns they get on to the list).
TEST_F(TableFixture, TheWheelScrollsTheListWithinItsBounds) {
  model.rows[0].clear();
  for (int i = 0; i < 40; ++i) model.rows[0] << QString("r%1").arg(i);
  table->reloadData();
  auto turn = [&](int notches) {
    const QPointF at(10, 10);
    // Qt gives a turn towards the user a negative delta, 120 units a notch, so positive notches
    // scroll down.
    QWheelEvent e(at, table->mapToGlobal(at), QPoint(), QPoint(0, -120 * notches), Qt::NoButton,
                  Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(table, &e);
    drv::processEvents();
  };
  // A notch moves 40 points: three give 120, one back gives 80. Ten back would end at -320 and a
  // hundred forward at 4000, past the 2162 points of content, so there the bounds take over.
  turn(3);
  EXPECT_EQ(table->contentOffset().y(), 120);
  EXPECT_EQ(textAt({0, 3}), "r3");
  turn(-1);
  EXPECT_EQ(table->contentOffset().y(), 80);
  turn(-10);
  EXPECT_EQ(table->contentOffset().y(), table->minimumOffset().y());
  turn(100);
  EXPECT_EQ(table->contentOffset().y(), table->maximumOffset().y());
}

namespace {
// Letters A–Z, two rows each, with an index strip; rows of section 0 size themselves.
class Letters : public QObject, public TableViewDataSource {
 public:
  int numberOfSectionsInTableView(TableView&) override { return 26; }
  int numberOfRowsInSection(TableView&, int) override { return 2; }
  TableViewCell* cellForRowAtIndexPath(TableView& t, IndexPath p) override {
    // The result is used without a check, so this form has to hand out a cell even when none is
    // waiting for reuse.
    auto* c = t.dequeueReusableCellWithIdentifier("cell", p);
    c->textLabel()->setNumberOfLines(0);
    // Row 1 of section 0 gets "word " 40 times, 200 characters, too long for one line; the other
    // rows get their section's letter.
    c->textLabel()->setText(p.section == 0 && p.row == 1
                                ? QString(40, QChar('x')).replace("x", "word ")
                                : QString(QChar('A' + p.section)));
    return c;
  }
  QString titleForHeaderInSection(TableView&, int s) override { return QString(QChar('A' + s)); }
  QStringList sectionIndexTitlesForTableView(TableView&) override {
    QStringList out;
    for (int s = 0; s < 26; ++s) out << QString(QChar('A' + s));
    return out;
  }
};
}  // namespace

TEST(TableView, SectionIndexJumpsToSectionsAndRowsCanSizeThemselves) {
  auto window = hc::test::shownWindow("320x568");
  Letters letters;
  auto* table = new TableView;
  table->rowHeight = kAutomaticDimension;
  table->setDataSource(&letters);
  window->setRootWidget(table);
  drv::processEvents();
  table->reloadData();
  EXPECT_EQ(table->rectForHeaderInSection(0).height(), 22);  // plain, with a title
  EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}).height(), 44);
  EXPECT_GT(table->rectForRowAtIndexPath({0, 1}).height(), 44);  // wrapped text

  QWidget* strip = table->sectionIndexView();
  ASSERT_TRUE(strip->isVisible());
  EXPECT_EQ(strip->geometry().right(), table->width() - 1);
  // 26 titles of 16 points centred in the strip: "C" is the third.
  const int top = (strip->height() - 26 * 16) / 2;
  // The third title spans 32 to 48 points below the top of the first, and 40 is its middle; the
  // drag then ends in the sixth, which stands for section 5.
  ASSERT_TRUE(drv::tap(strip, QPoint(7, top + 2 * 16 + 8)));
  EXPECT_EQ(table->contentOffset().y(), table->rectForSection(2).top());
  drv::drag(strip, QPoint(7, top + 2 * 16 + 8), QPoint(7, top + 5 * 16 + 8));
  EXPECT_EQ(table->contentOffset().y(), table->rectForSection(5).top());
  EXPECT_FALSE(table->isDragging());
}

// Headers on demand: only sections that came into view have theirs, the others are made
// as they scroll in or when asked for. A table made shorter or taller (same width) shows
// the rows it now has room for.
TEST(TableView, HeadersOnDemandComeWithTheirSectionsAndAResizeShowsTheRowsInView) {
  struct Counted : Letters {
    QSet<int> asked;
    // Records the question and leaves the answer to the base, so the test can tell which sections
    // were asked for a title.
    QString titleForHeaderInSection(TableView& t, int s) override {
      asked << s;
      return Letters::titleForHeaderInSection(t, s);
    }
  };
  auto window = hc::test::shownWindow("320x568");
  Counted letters;
  auto* table = new TableView;
  // A fixed height lets the table place all sections without asking for a title.
  table->sectionHeaderHeight = 22;
  table->sectionHeadersOnDemand = true;
  table->setDataSource(&letters);
  window->setRootWidget(table);
  drv::processEvents();
  table->reloadData();
  EXPECT_TRUE(letters.asked.contains(0));
  EXPECT_FALSE(letters.asked.contains(12));
  EXPECT_FALSE(letters.asked.contains(25));
  auto* a = qobject_cast<Label*>(table->headerViewForSection(0));
  ASSERT_TRUE(a);
  EXPECT_EQ(a->text(), "A");

  // Straight to U: its header is made and pinned at the top; M was never in view.
  table->scrollToRowAtIndexPath({20, 0}, ScrollPosition::Top, false);
  drv::processEvents();
  EXPECT_EQ(table->contentOffset().y(), table->rectForSection(20).top());
  QWidget* u = table->headerViewForSection(20);
  ASSERT_TRUE(u);
  EXPECT_TRUE(u->isVisible());
  // A pinned header is placed in content coordinates, so its top equals the offset.
  EXPECT_EQ(u->geometry(), QRect(0, int(table->contentOffset().y()), table->width(), 22));
  EXPECT_FALSE(letters.asked.contains(12));
  auto* m = qobject_cast<Label*>(table->headerViewForSection(12));
  ASSERT_TRUE(m);
  EXPECT_EQ(m->text(), "M");

  // Counts the rows that touch the visible area. The -1 for a missing cell fails both later
  // comparisons, since it is neither above a positive count nor a possible number of cells.
  const auto rowsInView = [&] {
    int n = 0;
    const QRectF vis(table->contentOffset(), table->size());
    for (int s = 0; s < 26; ++s) {
      for (int r = 0; r < 2; ++r) {
        if (!table->rectForRowAtIndexPath({s, r}).intersects(vis)) continue;
        ++n;
        if (!table->cellForRowAtIndexPath({s, r})) return -1;  // a row in view without its cell
      }
    }
    return n;
  };
  table->resize(table->width(), 150);
  drv::processEvents();
  const int few = rowsInView();
  EXPECT_GT(few, 0);
  EXPECT_EQ(int(table->visibleCells().size()), few);
  table->resize(table->width(), 500);
  drv::processEvents();
  EXPECT_GT(rowsInView(), few);
  EXPECT_EQ(int(table->visibleCells().size()), rowsInView());
}

// A table's background is what was set last: a pattern over its own white shows (the
// scroll view does not fill its old colour over it), and a colour set after it shows.
TEST(TableView, APatternSetOverItsColourShowsAndAColourAfterItToo) {
  auto w = hc::test::shownWindow();
  for (auto style : {TableViewStyle::Plain, TableViewStyle::Grouped}) {
    auto* table = new TableView(style, w.get());
    table->setGeometry(0, 0, 120, 120);
    table->show();
    QPixmap tile(4, 4);
    tile.fill(QColor(10, 200, 30));
    setBackgroundPattern(table, Image::fromPixmap(tile));
    // The pattern turns the colour transparent; an opaque one painted over it would hide it.
    EXPECT_EQ(backgroundColor(table).alpha(), 0);
    EXPECT_EQ(table->grab().toImage().pixelColor(60, 60), QColor(10, 200, 30));
    table->setBackgroundColor(QColor(200, 20, 20));
    EXPECT_EQ(table->grab().toImage().pixelColor(60, 60), QColor(200, 20, 20));
    delete table;
  }
}
