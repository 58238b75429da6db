/*
 * Drives a card wheel with simulated drags, swipes and taps and checks where its cards come to
 * rest, how their order rotates, and when an idle view appears and goes. The fixture builds a
 * wheel on a shown window and feeds it from a delegate that hands out coloured cards and records
 * selections. Layout state is read through a test accessor and compared with tables of resting
 * places. Waiting is a call to advance(), whose length decides which timers have fired by the next
 * check.
 */
#include "HMWheelView.h"

#include <gtest/gtest.h>

#include <cmath>

#include "../platform/ui/UiTestSupport.h"
#include "TestSupport.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

// The wheel's layout state, which only tests read.
struct HMWheelViewTestApi {
  static std::vector<int> order(const HMWheelView& w) { return w.order(); }
  static double angleAtIndex(const HMWheelView& w, int i) { return w.angleAtIndex(i); }
  static double positionXAtIndex(const HMWheelView& w, int i) { return w.positionXAtIndex(i); }
  static double zPositionAtIndex(const HMWheelView& w, int i) { return w.zPositionAtIndex(i); }
  static bool takesTouchesAtIndex(const HMWheelView& w, int i) { return w.takesTouchesAtIndex(i); }
  static QRectF projectedRectAtIndex(const HMWheelView& w, int i) {
    return w.projectedRectAtIndex(i);
  }
  static bool isIdlePending(const HMWheelView& w) { return w.isIdlePending(); }
  static bool isTurning(const HMWheelView& w) { return w.isTurning(); }
  static double accumulatedAngle(const HMWheelView& w) { return w.accumulatedAngle(); }
};
using Api = HMWheelViewTestApi;

namespace {

// The answers are plain fields: a test changes them and calls reloadData() to have the wheel ask
// again. By default the idle state is refused, which keeps idle views out of the layout tests.
class Cards : public QObject, public HMWheelViewDelegate {
 public:
  unsigned count = 4;
  QList<unsigned> selected;
  bool idleAnswer = false;
  bool giveIdleView = false;
  unsigned numberOfImagesOfWheelView(HMWheelView*) override { return count; }
  QWidget* wheelView_viewAtIndex(HMWheelView*, unsigned i) override {
    auto* card = new View;
    setBackgroundColor(card, QColor::fromHsv(int(i) * 60, 200, 200));
    return card;
  }
  float rowWidthInWheelView(HMWheelView*) override { return 220; }
  float rowHeightInWheelView(HMWheelView*) override { return 270; }
  void wheelView_didSelectedAtIndex(HMWheelView*, unsigned i) override { selected << i; }
  bool wheelView_shouldEnterIdleStateAtIndex_animated(HMWheelView*, unsigned, bool*) override {
    return idleAnswer;
  }
  QWidget* wheelView_idleStateViewAtIndex(HMWheelView*, unsigned) override {
    return giveIdleView ? new QWidget : nullptr;
  }
};

struct Placement {
  double angle, x, z;
};

struct WheelFixture : ::testing::Test {
  std::unique_ptr<Window> window = hc::test::shownWindow("320x568");
  Cards cards;
  HMWheelView* wheel = nullptr;
  // The count and the delegate must be in place before reloadData(), which lays the wheel out from
  // them. A second call leaves the first wheel on the window and just repoints `wheel`, so a test
  // that needs both keeps its own pointer.
  void make(unsigned n) {
    cards.count = n;
    wheel = new HMWheelView(QRect(0, 0, 320, 400), window.get());
    wheel->setDelegate(&cards);
    wheel->reloadData();
    wheel->show();
    drv::processEvents();
  }
  // Every item sits at the table's place for its position in the current order.
  void expectAtRest(const std::vector<Placement>& table) {
    // order[pos] turns a position into a card index, because the accessors take the index while
    // the table goes by position. With the order {3, 0, 1, 2}, position 0 checks card 3 against x
    // = 160.
    const auto order = Api::order(*wheel);
    for (size_t pos = 0; pos < order.size(); ++pos) {
      SCOPED_TRACE(pos);
      EXPECT_NEAR(Api::angleAtIndex(*wheel, order[pos]), table[pos].angle, 1e-9);
      EXPECT_NEAR(Api::positionXAtIndex(*wheel, order[pos]), table[pos].x, 0.01);
      EXPECT_NEAR(Api::zPositionAtIndex(*wheel, order[pos]), table[pos].z, 0.01);
      EXPECT_EQ(Api::takesTouchesAtIndex(*wheel, order[pos]), pos == 0);
    }
  }
};

// Angles are the unsigned distance from the front in steps of pi / n, here 0, 1, 2 and 1 steps.
// The depths fit z = -160 * (1 - cos(angle)), so pi / 4 gives -46.86. The x values fit 160 plus or
// minus 228.57 * sin(angle): one step to the right is 321.62, its mirror on the left -1.62, and
// the half-way card counts as left, at -68.57.
const std::vector<Placement> kFour{
    {0, 160, 0}, {M_PI / 4, 321.62, -46.86}, {M_PI / 2, -68.57, -160}, {M_PI / 4, -1.62, -46.86}};
const std::vector<Placement> kFive{{0, 160, 0},
                                   {M_PI / 5, 294.35, -30.56},
                                   {2 * M_PI / 5, 377.38, -110.56},
                                   {2 * M_PI / 5, -57.38, -110.56},
                                   {M_PI / 5, 25.65, -30.56}};

}  // namespace

TEST_F(WheelFixture, PlacesFourAndFiveCardsOnTheHalfWheel) {
  make(4);
  EXPECT_EQ(Api::order(*wheel), (std::vector<int>{0, 1, 2, 3}));
  expectAtRest(kFour);
  // Depth shrinks the far card through the perspective: d / (d - z) = 100 / 260.
  EXPECT_NEAR(Api::projectedRectAtIndex(*wheel, 2).width(), 220 * 100.0 / 260, 0.01);
  // At depth 0 the front card keeps its full 220 x 270, centred in 320 x 400: (320 - 220) / 2 = 50
  // and (400 - 270) / 2 = 65.
  EXPECT_EQ(Api::projectedRectAtIndex(*wheel, 0), QRectF(50, 65, 220, 270));

  cards.count = 5;
  wheel->reloadData();
  drv::processEvents();
  EXPECT_EQ(Api::order(*wheel), (std::vector<int>{0, 1, 2, 3, 4}));
  expectAtRest(kFive);
}

TEST_F(WheelFixture, ASlowDragMovesOneCardAndSettles) {
  make(4);
  drv::drag(wheel, QPoint(100, 200), QPoint(180, 200), 8, 1000);  // 80 pt/s to the right
  drv::advance(500);
  EXPECT_EQ(Api::order(*wheel), (std::vector<int>{3, 0, 1, 2}));
  expectAtRest(kFour);
  EXPECT_EQ(Api::accumulatedAngle(*wheel), 0);

  // Only the front card takes taps, and it reports its own index.
  ASSERT_TRUE(drv::tap(wheel, QPoint(160, 200)));
  // x = 10 lies left of the front card, which spans 50 to 270, so this tap adds nothing to
  // `selected`.
  ASSERT_TRUE(drv::tap(wheel, QPoint(10, 200)));
  EXPECT_EQ(cards.selected, QList<unsigned>{3});
}

TEST_F(WheelFixture, EachWheelKeepsItsOwnTurn) {
  make(4);
  HMWheelView* first = wheel;
  make(4);
  HMWheelView* second = wheel;
  // 300 pt/s turns a 320-pt wheel of four by about 0.09 of a step per report: nine
  // reports leave the first wheel short of the 0.9 step that moves an item.
  for (int i = 0; i < 9; ++i) first->animateViewsWithVelocity(300);
  const double step = M_PI / 4;
  // The turn is kept as an angle, hence the division by the step. Nine reports of 0.09375 make
  // 0.84375; a tenth would reach 0.9375 and pass 0.9.
  EXPECT_NEAR(Api::accumulatedAngle(*first) / step, 9 * 300.0 / 320 / 10, 1e-9);
  EXPECT_EQ(Api::accumulatedAngle(*second), 0);

  // One report on the second wheel turns it by its own 0.09 step, not past an item.
  second->animateViewsWithVelocity(300);
  // If the wheels shared one sum, this report would be the tenth and would move an item.
  EXPECT_NEAR(Api::accumulatedAngle(*second) / step, 300.0 / 320 / 10, 1e-9);
  EXPECT_EQ(Api::order(*second), (std::vector<int>{0, 1, 2, 3}));
  EXPECT_EQ(Api::order(*first), (std::vector<int>{0, 1, 2, 3}));
}

TEST_F(WheelFixture, AFlickKeepsTurningThenSnapsOntoTheWheel) {
  make(5);
  drv::swipe(wheel, QPoint(250, 200), -1, 0, 150);  // well above 950 pt/s to the left
  EXPECT_TRUE(wheel->toDescelerate);
  EXPECT_TRUE(Api::isTurning(*wheel));
  drv::advance(2000);
  EXPECT_FALSE(Api::isTurning(*wheel));
  EXPECT_EQ(Api::accumulatedAngle(*wheel), 0);
  expectAtRest(kFive);
  auto order = Api::order(*wheel);  // the order only rotated
  // Bringing card 0 back to the front makes the check independent of where the flick ended, while
  // swapped, lost or repeated cards still show.
  std::rotate(order.begin(), std::find(order.begin(), order.end(), 0), order.end());
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));

  // From rest, 2000 pt/s slowing by 1/1.02 a pass passes 0.9 step 31 times on a
  // 320-pt wheel of five, plus the final settling move: 32 moves to the left.
  const int front = Api::order(*wheel).front();
  wheel->toDescelerate = true;
  wheel->toRearrange = false;
  wheel->animateViewsWithVelocity(-2000);
  drv::advance(2000);
  // On five cards 32 moves come to 32 % 5 = 2, so a front card of 4 gives way to (4 + 32) % 5 = 1.
  EXPECT_EQ(Api::order(*wheel).front(), (front + 32) % 5);
  expectAtRest(kFive);
}

TEST_F(WheelFixture, EmptyAndSingleWheels) {
  make(0);
  drv::drag(wheel, QPoint(100, 200), QPoint(200, 200));
  EXPECT_EQ(wheel->viewsNum(), 0u);
  cards.count = 1;
  wheel->reloadData();
  drv::drag(wheel, QPoint(100, 200), QPoint(180, 200), 8, 1000);
  drv::advance(500);
  EXPECT_NEAR(Api::positionXAtIndex(*wheel, 0), 160, 1e-9);
  EXPECT_NEAR(Api::zPositionAtIndex(*wheel, 0), 0, 1e-9);
}

TEST_F(WheelFixture, IdleViewNeedsTheDelegatesViewAndEndsOnATap) {
  cards.idleAnswer = true;
  make(4);
  drv::advance(HMWheelView::kIdleDelayMs + 100);
  EXPECT_EQ(wheel->idleView(), nullptr);  // yes, but no idle view to show

  cards.giveIdleView = true;
  // Reloading starts the idle wait afresh; the two checks fall 100 ms before and 100 ms after its
  // end.
  wheel->reloadData();
  drv::advance(HMWheelView::kIdleDelayMs - 100);
  EXPECT_EQ(wheel->idleView(), nullptr);
  drv::advance(200);
  ASSERT_NE(wheel->idleView(), nullptr);
  EXPECT_EQ(wheel->idleView()->geometry(), QRect(0, 15, 320, 370));
  ASSERT_TRUE(drv::tap(wheel->idleView()));
  drv::processEvents();
  EXPECT_EQ(wheel->idleView(), nullptr);
  EXPECT_TRUE(Api::isIdlePending(*wheel));  // asked again after the idle state
}

namespace {
class FlippingCards : public Cards {
 public:
  QList<unsigned> started;
  bool wheelView_shouldEnterIdleStateAtIndex_animated(HMWheelView*, unsigned,
                                                      bool* animated) override {
    *animated = true;
    return true;
  }
  QWidget* wheelView_idleStateViewAtIndex(HMWheelView*, unsigned) override { return new QWidget; }
  void wheelView_didStartIdleStateAtIndex(HMWheelView*, unsigned i) override { started << i; }
};
}  // namespace

// The clock runs from reloadData(). After kIdleDelayMs the idle view exists and starts to turn;
// kFlipMs later its start is reported, and from there the 3 seconds of idleDuration count. One
// millisecond short of them the view is still there; the last one starts the turn back, which
// takes another kFlipMs.
TEST(HMWheelViewIdle, TheCardTurnsOverAndBackAfterTheIdleDuration) {
  auto window = hc::test::shownWindow("320x568");
  FlippingCards cards;
  auto* wheel = new HMWheelView(QRect(0, 0, 320, 400), window.get());
  wheel->setDelegate(&cards);
  wheel->idleDuration = 3;
  wheel->reloadData();
  wheel->show();
  drv::advance(HMWheelView::kIdleDelayMs);
  ASSERT_NE(wheel->idleView(), nullptr);
  EXPECT_TRUE(wheel->idleViewAnimated);
  EXPECT_TRUE(cards.started.isEmpty());
  drv::advance(HMWheelView::kFlipMs);
  EXPECT_EQ(cards.started, QList<unsigned>{0});
  drv::advance(3000 - 1);
  ASSERT_NE(wheel->idleView(), nullptr);
  drv::advance(1 + HMWheelView::kFlipMs);
  EXPECT_EQ(wheel->idleView(), nullptr);
  EXPECT_TRUE(Api::isIdlePending(*wheel));  // and the next idle state is on its way
}
