// A paging scroll view moved by a mouse wheel, a trackpad or a slow drag: where it comes
// to rest and what its delegate hears, beside what a finger's swipe gives. Virtual clock.

#include <gtest/gtest.h>

#include <QApplication>
#include <QWheelEvent>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/ScrollView.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

struct Heard : QObject, ScrollViewDelegate {
  QStringList calls;
  void scrollViewWillBeginDragging(ScrollView&) override { calls << "begin"; }
  void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
    calls << (decelerate ? "end+decelerate" : "end");
  }
  void scrollViewDidEndDecelerating(ScrollView&) override { calls << "rest"; }
};

// One wheel event: pixels (a trackpad) or angle eighths of a degree (a mouse wheel).
struct Turn {
  QPoint pixels;
  QPoint angle;
  Qt::ScrollPhase phase = Qt::NoScrollPhase;
};

struct PagerFixture {
  PagerFixture() : window(hc::test::shownWindow("375x667")) {
    pager = new ScrollView(window.get());
    pager->pagingEnabled = true;
    pager->setGeometry(0, 100, 375, 200);
    pager->setContentSize(QSizeF(375 * 4, 200));
    pager->setDelegate(&heard);
    pager->show();
    drv::processEvents();
  }
  void turn(const Turn& t) {
    const QPointF at(100, 100);
    QWheelEvent e(at, pager->mapToGlobal(at), t.pixels, t.angle, Qt::NoButton, Qt::NoModifier,
                  t.phase, false);
    QApplication::sendEvent(pager, &e);
    drv::processEvents();
  }
  double page() const { return pager->contentOffset().x() / 375; }
  std::unique_ptr<Window> window;
  Heard heard;
  ScrollView* pager;
};

}  // namespace

// Whatever the wheel or trackpad sends, the pager comes to rest on a whole page, the
// next one the way the turns went once they went a few points, and its delegate hears a
// drag that ends by decelerating, as a finger's swipe gives.
TEST(PagingScrollView, AWheelOrTrackpadSettlesOnAPageAndEndsAsASwipeDoes) {
  const QStringList swipeCalls = [] {
    PagerFixture f;
    drv::swipe(f.pager, QPoint(300, 100), -1, 0);
    drv::advance(1000);
    EXPECT_EQ(f.page(), 1);
    return f.heard.calls;
  }();
  ASSERT_EQ(swipeCalls, (QStringList{"begin", "end+decelerate", "rest"}));

  struct Case {
    const char* name;
    int startPage;
    QList<Turn> turns;
    int page;
  };
  const QList<Case> cases = {
      {"a notch forward", 0, {{{}, {-120, 0}}}, 1},
      {"a notch back", 2, {{{}, {120, 0}}}, 1},
      {"three quick notches", 0, {{{}, {-120, 0}}, {{}, {-120, 0}}, {{}, {-120, 0}}}, 1},
      {"a page of pixels", 0, {{{-375, 0}, {}}}, 1},
      {"40 pixels", 0, {{{-40, 0}, {}}}, 1},
      {"a few pixels there and back", 1, {{{-6, 0}, {}}, {{4, 0}, {}}}, 1},
      {"a trackpad swipe, then its coasting",
       0,
       {{{}, {}, Qt::ScrollBegin},
        {{-90, 0}, {}, Qt::ScrollUpdate},
        {{-90, 0}, {}, Qt::ScrollUpdate},
        {{}, {}, Qt::ScrollEnd},
        {{-200, 0}, {}, Qt::ScrollMomentum},
        {{-200, 0}, {}, Qt::ScrollMomentum}},
       1},
  };
  // A slow drag let go right on a page ends the same way.
  {
    PagerFixture f;
    f.pager->pageSize = QSizeF(100, 200);
    drv::drag(f.pager, QPoint(300, 100), QPoint(200, 100), 10, 2000);
    drv::advance(1000);
    EXPECT_EQ(f.pager->contentOffset().x(), 100);
    EXPECT_EQ(f.heard.calls, swipeCalls);
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagerFixture f;
    f.pager->setContentOffset(QPointF(c.startPage * 375, 0));
    for (const Turn& t : c.turns) f.turn(t);
    drv::advance(1000);
    EXPECT_EQ(f.page(), c.page);
    EXPECT_EQ(f.heard.calls, swipeCalls);
    EXPECT_FALSE(f.pager->isDragging());
    EXPECT_FALSE(f.pager->isDecelerating());
  }
}

// A sideways pager whose pages hold vertical lists, as the catalogue's poster grids and
// the mall's tab pages are: the larger part of a turn says which of the two takes it. A
// trackpad's sideways swipe pages even when its events carry a point or two of vertical
// travel, a mostly vertical one scrolls the list, and Shift turns a mouse wheel sideways.
TEST(PagingScrollView, TheLargerAxisOfATurnDecidesBetweenThePagerAndTheListInIt) {
  struct Case {
    const char* name;
    int startPage;
    QList<QPoint> pixels;  // trackpad events; a wheel notch when empty
    QPoint angle;
    Qt::KeyboardModifiers modifiers;
    int page;
    double listY;  // the start page's list, which starts at 100
  };
  const QList<Case> cases = {
      {"sideways, 1 px down", 0, QList<QPoint>(5, {-60, 1}), {}, Qt::NoModifier, 1, 100},
      {"sideways, 1 px up", 0, QList<QPoint>(5, {-60, -1}), {}, Qt::NoModifier, 1, 100},
      {"sideways, 2 px either way", 0, {{-60, 2}, {-60, -2}, {-60, 2}, {-60, -2}, {-60, 2}}, {},
       Qt::NoModifier, 1, 100},
      {"sideways back, 1 px down", 2, QList<QPoint>(5, {60, 1}), {}, Qt::NoModifier, 1, 100},
      {"straight sideways", 0, QList<QPoint>(5, {-60, 0}), {}, Qt::NoModifier, 1, 100},
      {"down with a point sideways", 0, QList<QPoint>(5, {1, -60}), {}, Qt::NoModifier, 0, 400},
      {"a wheel notch down", 0, {}, {0, -120}, Qt::NoModifier, 0, 140},
      {"Shift and a wheel notch down", 0, {}, {0, -120}, Qt::ShiftModifier, 1, 100},
      {"Shift and a wheel notch up", 2, {}, {0, 120}, Qt::ShiftModifier, 1, 100},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PagerFixture f;
    QList<ScrollView*> lists;
    for (int i = 0; i < 4; ++i) {
      auto* list = new ScrollView(f.pager->contentView());
      list->setGeometry(375 * i, 0, 375, 200);
      list->setContentSize(QSizeF(375, 1000));
      list->setContentOffset(QPointF(0, 100));
      list->show();
      lists << list;
    }
    f.pager->setContentOffset(QPointF(c.startPage * 375, 0));
    drv::processEvents();
    if (c.pixels.isEmpty()) {
      EXPECT_TRUE(drv::wheel(f.pager, QPoint(100, 100), {}, c.angle, c.modifiers));
    }
    for (const QPoint& p : c.pixels) {
      EXPECT_TRUE(drv::wheel(f.pager, QPoint(100, 100), p, {}, c.modifiers));
    }
    drv::advance(1000);
    EXPECT_EQ(f.page(), c.page);
    EXPECT_EQ(lists[c.startPage]->contentOffset().y(), c.listY);
  }
}
