// Views drawn turned by their rotation, touches that reach what is drawn under the
// finger, and the views' hit-test hook.

#include <gtest/gtest.h>

#include <QPainter>
#include <QTest>

#include "TestSupport.h"
#include "UiTestSupport.h"
#include "platform/ui/Control.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

QWidget* filled(QWidget* parent, const QColor& c, const QRect& frame) {
  auto* w = new QWidget(parent);
  setBackgroundColor(w, c);
  w->setGeometry(frame);
  w->show();
  return w;
}

QColor pixel(QWidget* window, QPoint at) { return window->grab().toImage().pixelColor(at); }

// A view that hands touches near its left edge to `target`, as a pager hands the edge to
// the screen's swipe back.
class EdgeHandingView : public View {
 public:
  using View::View;
  QWidget* target = nullptr;
  QWidget* hitTest(QPointF point) override { return point.x() < 20 ? target : nullptr; }
};

}  // namespace

TEST(TurnedView, IsDrawnTurnedAndTouchesReachWhatIsDrawnUnderTheFinger) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    auto* panel = filled(w.get(), Qt::white, QRect(40, 100, 200, 300));
    filled(panel, Qt::red, QRect(0, 0, 50, 50));  // the panel's top-left corner
    auto* key = new Button(panel);
    key->setGeometry(150, 250, 50, 50);  // its bottom-right corner
    setBackgroundColor(key, Qt::blue);
    key->show();
    int keyTaps = 0;
    QObject::connect(key, &Control::touchUpInside, [&] { ++keyTaps; });
    QList<QPointF> pans;
    auto* pan = new PanGestureRecognizer([&](GestureRecognizer& g) {
      if (g.state() == GestureState::Ended) {
        pans << static_cast<PanGestureRecognizer&>(g).translationInView(panel);
      }
    });
    pan->addToView(panel);

    setRotation(panel, M_PI);
    drv::processEvents();
    // Upside down: the red corner shows at the bottom right, the key at the top left.
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 190, 100 + 290)), QColor(Qt::red));
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 10, 100 + 10)), QColor(Qt::blue));
    EXPECT_EQ(mapToDrawn(key, QPointF(25, 25)), QPointF(40 + 25, 100 + 25));
    drv::screenshot("turned_view_" + profile, w.get());

    // A tap on the drawn key presses it; one where it used to be does not.
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(40 + 20, 100 + 20));
    drv::processEvents();
    EXPECT_EQ(keyTaps, 1);
    QTest::mouseClick(w->windowHandle(), Qt::LeftButton, {}, QPoint(40 + 175, 100 + 275));
    drv::processEvents();
    EXPECT_EQ(keyTaps, 1);
    // A drag to the window's right moves to the turned panel's left.
    drv::drag(w.get(), QPoint(100, 200), QPoint(160, 200));
    ASSERT_EQ(pans.size(), 1);
    EXPECT_NEAR(pans[0].x(), -60, 1);
    EXPECT_NEAR(pans[0].y(), 0, 1);

    // Back upright, everything is where it is.
    setRotation(panel, 0);
    drv::processEvents();
    EXPECT_EQ(pixel(w.get(), QPoint(40 + 10, 100 + 10)), QColor(Qt::red));
    drv::tap(key);
    EXPECT_EQ(keyTaps, 2);
  }
}

TEST(TurnedView, AnImageTurnsMidwayAndBeyondItsFrame) {
  for (const QString profile : {"375x667", "320x568"}) {
    auto w = hc::test::shownWindow(profile);
    filled(w.get(), Qt::white, QRect(0, 0, w->width(), w->height()));
    // A 100 × 20 bar turned a quarter turn stands 20 wide and 100 high about its centre.
    QPixmap bar(100, 20);
    bar.fill(Qt::black);
    auto* image = new ImageView(Image::fromPixmap(bar), w.get());
    image->setGeometry(100, 200, 100, 20);
    image->show();
    setRotation(image, M_PI / 2);
    drv::processEvents();
    EXPECT_EQ(pixel(w.get(), QPoint(150, 170)), QColor(Qt::black));  // above its own frame
    EXPECT_EQ(pixel(w.get(), QPoint(110, 210)), QColor(Qt::white));  // its old left end
    setRotation(image, M_PI / 4);
    drv::screenshot("turned_image_midway_" + profile, w.get());
  }
}

TEST(HitTestHook, HandsAnEdgeTouchToTheViewItNames) {
  auto w = hc::test::shownWindow();
  auto* screen = filled(w.get(), Qt::white, QRect(0, 0, 375, 667));
  int edgePans = 0, scrollPans = 0;
  auto* edge = new ScreenEdgePanGestureRecognizer([&](GestureRecognizer& g) {
    if (g.state() == GestureState::Began) ++edgePans;
  });
  edge->addToView(screen);
  auto* pager = new EdgeHandingView(screen);
  pager->target = screen;
  pager->setGeometry(0, 100, 375, 400);
  pager->show();
  auto* scroller = new ScrollView(pager);
  scroller->setGeometry(0, 0, 375, 400);
  scroller->setContentSize(QSizeF(375 * 3, 400));
  scroller->show();
  QObject::connect(scroller, &ScrollView::contentOffsetChanged, [&] { ++scrollPans; });

  EXPECT_EQ(hitTest(w.get(), QPointF(10, 200)), screen);
  EXPECT_EQ(hitTest(w.get(), QPointF(100, 200)), scroller->contentView());
  // From the left edge: the screen's edge swipe, not the scroll view.
  drv::drag(screen, QPoint(5, 300), QPoint(150, 300));
  EXPECT_EQ(edgePans, 1);
  EXPECT_EQ(scrollPans, 0);
  // Further in: the scroll view pans.
  drv::drag(screen, QPoint(200, 300), QPoint(60, 300));
  EXPECT_EQ(edgePans, 1);
  EXPECT_GT(scrollPans, 0);
}
