#include "platform/ui/Popover.h"

#include <gtest/gtest.h>

#include <QScreen>
#include <QWindow>
#include <QtMath>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
struct PopoverWatcher : QObject, PopoverControllerDelegate {
  bool allow = true;
  int dismissed = 0;
  bool popoverControllerShouldDismissPopover(PopoverController&) override { return allow; }
  void popoverControllerDidDismissPopover(PopoverController&) override { ++dismissed; }
};
}  // namespace

TEST(Popover, StaysInsideTheWindowPointsAtItsAnchorAndClosesOnAnOutsideTap) {
  auto window = hc::test::shownWindow("320x568");
  auto* anchor = new QWidget(window.get());
  anchor->setGeometry(280, 80, 30, 30);  // near the right edge
  anchor->show();
  PopoverController popover(new ViewController);
  PopoverWatcher watcher;
  popover.setDelegate(&watcher);
  popover.setPopoverContentSize(QSize(200, 150));
  popover.presentPopoverFromRect(anchor->rect(), anchor, ArrowAny, false);
  ASSERT_TRUE(popover.isPopoverVisible());
  EXPECT_EQ(popover.popoverArrowDirection(), ArrowUp);  // room below the anchor
  const QRect box = popover.popoverFrame();
  EXPECT_EQ(box.right(), 320 - PopoverController::kMargin - 1);
  EXPECT_EQ(box.top(), 110);
  EXPECT_EQ(box.height(), 150 + PopoverController::kArrowHeight);
  EXPECT_TRUE(popover.contentViewController()->view()->isVisible());

  // A tap inside the box keeps it; outside asks the delegate.
  ASSERT_TRUE(drv::tap(popover.popoverView(), QPoint(100, 80)));
  EXPECT_TRUE(popover.isPopoverVisible());
  watcher.allow = false;
  ASSERT_TRUE(drv::tap(window.get(), QPoint(20, 400)));
  EXPECT_TRUE(popover.isPopoverVisible());
  watcher.allow = true;
  ASSERT_TRUE(drv::tap(window.get(), QPoint(20, 400)));
  EXPECT_FALSE(popover.isPopoverVisible());
  EXPECT_EQ(watcher.dismissed, 1);

  // Near the bottom the box goes above the anchor.
  anchor->setGeometry(20, 500, 30, 30);
  popover.presentPopoverFromRect(anchor->rect(), anchor, ArrowAny, false);
  EXPECT_EQ(popover.popoverArrowDirection(), ArrowDown);
  EXPECT_EQ(popover.popoverFrame().bottom(), 499);
  EXPECT_EQ(popover.popoverFrame().left(), PopoverController::kMargin);
}

// A popover anchored in a view drawn upside down is drawn turned with it, next to the
// anchor where the anchor shows: the box the view's user sees below the anchor lies above
// it in the window, its arrow's tip at the anchor.
TEST(Popover, AnAnchorInATurnedViewGetsItsBoxTurnedWhereTheAnchorShows) {
  auto window = hc::test::shownWindow("320x568");
  auto* turned = new QWidget(window.get());
  turned->setGeometry(0, 0, 320, 568);
  turned->show();
  setRotation(turned, M_PI);
  auto* anchor = new QWidget(turned);
  anchor->setGeometry(250, 400, 40, 40);  // drawn at (30, 128)
  anchor->show();
  PopoverController popover(new ViewController);
  popover.setPopoverContentSize(QSize(200, 100));
  for (const int arrows : {int(ArrowUp), int(ArrowAny)}) {
    popover.presentPopoverFromRect(anchor->rect(), anchor, arrows, false);
    ASSERT_TRUE(popover.isPopoverVisible());
    EXPECT_EQ(popover.popoverArrowDirection(), ArrowUp);
    EXPECT_DOUBLE_EQ(rotation(popover.popoverView()), M_PI);
    const QRect box = popover.popoverFrame();
    EXPECT_EQ(box.bottom() + 1, 128);
    EXPECT_EQ(box.height(), 100 + PopoverController::kArrowHeight);
    EXPECT_EQ(box.left(), PopoverController::kMargin);
    EXPECT_EQ(popover.popoverArrowTip(), QPointF(49, 128));
    popover.dismissPopoverAnimated(false);
  }
  // Upright again: below the anchor in the window.
  setRotation(turned, 0);
  popover.presentPopoverFromRect(anchor->rect(), anchor, ArrowUp, false);
  EXPECT_EQ(popover.popoverFrame().top(), 440);
  EXPECT_EQ(popover.popoverArrowTip(), QPointF(269, 440));
  EXPECT_DOUBLE_EQ(rotation(popover.popoverView()), 0.0);
}

// The window's own picture (what the screen shows, not the widgets drawn anew) holds the
// turned box's content: a content view that fills its background counted for Qt as
// covering its upright place, where nothing was drawn, and the box showed the old picture
// of the screen below through it.
TEST(Popover, ATurnedBoxShowsItsContentOnTheScreen) {
  auto window = hc::test::shownWindow("320x568");
  auto* turned = new QWidget(window.get());
  turned->setGeometry(0, 0, 320, 568);
  setBackgroundColor(turned, Qt::blue);
  turned->show();
  auto* anchor = new QWidget(turned);
  anchor->setGeometry(140, 400, 40, 40);
  anchor->show();
  setRotation(turned, M_PI);
  drv::processEvents();
  auto* content = new ViewController;
  setBackgroundColor(content->view(), Qt::green);
  PopoverController popover(content);
  popover.setPopoverContentSize(QSize(200, 100));
  for (int round = 0; round < 2; ++round) {
    popover.presentPopoverFromRect(anchor->rect(), anchor, ArrowUp, true);
    drv::advance(400);
    drv::processEvents();
    const QImage shown = window->windowHandle()
                             ->screen()
                             ->grabWindow(window->winId())
                             .toImage()
                             .scaled(window->size());
    // The content as drawn: the box above the anchor, less the arrow at its foot.
    const QRect box = popover.popoverFrame().adjusted(0, 0, 0, -PopoverController::kArrowHeight);
    for (const QPoint p :
         {box.center(), box.topLeft() + QPoint(20, 20), box.bottomRight() - QPoint(20, 20)}) {
      EXPECT_EQ(shown.pixelColor(p), QColor(Qt::green)) << round << " " << p.x() << "," << p.y();
    }
    popover.dismissPopoverAnimated(false);
    drv::processEvents();
  }
  // Upright again, the content fills its own background as before.
  setRotation(turned, 0);
  popover.presentPopoverFromRect(anchor->rect(), anchor, ArrowUp, false);
  EXPECT_TRUE(content->view()->autoFillBackground());
}
