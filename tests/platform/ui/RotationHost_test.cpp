/*
 * Shows a screen through a host that turns it by half a turn, and checks that taps, pans and
 * swipes sent to the host arrive as the upright screen would see them. A host point (x, y) becomes
 * (width - x, height - y) on the screen, and a movement changes its sign on both axes. Each test
 * lays its widgets out from the host's size, which is read only after the host is the window's
 * root and events have run.
 */
#include "platform/ui/RotationHost.h"

#include <gtest/gtest.h>

#include <QMouseEvent>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {
class PressRecorder : public QWidget {
 public:
  QList<QPoint> presses;

 protected:
  // The position is local to this widget; as the test puts it at the screen's origin, it equals
  // the point on the screen.
  void mousePressEvent(QMouseEvent* e) override { presses << e->position().toPoint(); }
};
}  // namespace

TEST(RotationHost, ATapReachesTheScreenAtTheMirroredPoint) {
  auto window = hc::test::shownWindow("320x480");
  auto* screen = new QWidget;
  auto* pad = new PressRecorder;
  pad->setParent(screen);
  auto* button = new Button(screen);
  button->setTitle("Power");
  int presses = 0;
  QObject::connect(button, &Control::touchUpInside, [&] { ++presses; });
  auto* host = new RotationHost(screen);
  window->setRootWidget(host);
  drv::processEvents();
  const QSize s = host->size();
  pad->setGeometry(0, 0, s.width(), s.height() / 2);
  button->setGeometry(0, s.height() - 40, 80, 40);  // bottom-left on the screen

  // With a width of 320 this lands at x 310 on the screen, 20 above its bottom: below the pad and
  // right of the button, which ends at x 80.
  ASSERT_TRUE(drv::tap(host, QPoint(10, 20)));
  ASSERT_EQ(pad->presses.size(), 0);  // the top of the host shows the screen's bottom
  EXPECT_EQ(presses, 0);
  // The screen's bottom-left button shows at the host's top-right.
  ASSERT_TRUE(drv::tap(host, QPoint(s.width() - 20, 20)));
  // (width - 20, 20) turns into (20, height - 20), inside the button's 80 by 40.
  EXPECT_EQ(presses, 1);
  ASSERT_TRUE(drv::tap(host, QPoint(30, s.height() - 50)));
  ASSERT_EQ(pad->presses.size(), 1);
  EXPECT_NEAR(pad->presses[0].x(), s.width() - 30, 1);
  EXPECT_NEAR(pad->presses[0].y(), 50, 1);
  EXPECT_NEAR(host->mapToScreen(QPointF(30, s.height() - 50)).x(), s.width() - 30, 1);

  // The host starts out turned; switched off, it passes the point through unchanged.
  host->setRotated(false);
  ASSERT_TRUE(drv::tap(host, QPoint(30, 50)));
  ASSERT_EQ(pad->presses.size(), 2);
  EXPECT_NEAR(pad->presses[1].x(), 30, 1);
}

TEST(RotationHost, TapRecognisersInsideTheScreenSeeTheMirroredPoint) {
  auto window = hc::test::shownWindow("320x480");
  auto* screen = new QWidget;
  auto* pad = new QWidget(screen);
  QList<QPointF> taps;
  auto* tap = new TapGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) taps << g.locationInView(pad);
  });
  tap->addToView(pad);
  auto* host = new RotationHost(screen);
  window->setRootWidget(host);
  drv::processEvents();
  const QSize s = host->size();
  pad->setGeometry(0, 0, s.width(), s.height());

  ASSERT_TRUE(drv::tap(host, QPoint(40, 60)));
  ASSERT_EQ(taps.size(), 1);
  EXPECT_NEAR(taps[0].x(), s.width() - 40, 1);
  EXPECT_NEAR(taps[0].y(), s.height() - 60, 1);
}

TEST(RotationHost, PansAndSwipesInsideTheScreenMoveAsTheUprightScreenSeesThem) {
  auto window = hc::test::shownWindow("320x480");
  auto* screen = new QWidget;
  auto* pad = new QWidget(screen);
  QPointF panned;
  int pans = 0;
  auto* pan = new PanGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) {
      panned = static_cast<PanGestureRecognizer&>(g).translationInView(pad);
      ++pans;
    }
  });
  pan->addToView(pad);
  auto* host = new RotationHost(screen);
  window->setRootWidget(host);
  drv::processEvents();
  const QSize s = host->size();
  pad->setGeometry(0, 0, s.width(), s.height());

  // Right and down on the device is left and up on the turned screen.
  drv::drag(host, QPoint(100, 100), QPoint(160, 140));
  ASSERT_EQ(pans, 1);
  // The drag goes (60, 40) on the device, so its sum on the screen is (-60, -40).
  EXPECT_NEAR(panned.x(), -60, 2);
  EXPECT_NEAR(panned.y(), -40, 2);

  // Leaves the swipe recogniser the only enabled one on the pad, so the pan cannot take the touch
  // first.
  pan->setEnabled(false);
  int swipes = 0;
  auto* swipe = new SwipeGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Ended) ++swipes;
  });
  swipe->direction = SwipeLeft;
  swipe->addToView(pad);
  drv::swipe(host, QPoint(60, 200), 1, 0);  // rightwards on the device
  EXPECT_EQ(swipes, 1);
}
