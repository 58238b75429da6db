// The key controls: the bar's ends, the wheel's sectors, repeats while held, cancelled
// presses, and the ordinary key's insets.

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "HMLongBarView.h"
#include "HMNormalButton.h"
#include "HMSteeringWheelView.h"
#include "RemoteTestSupport.h"
#include "TestSupport.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using remotetest::ControlRecorder;

namespace {

// One shown window with a bar and a wheel that report to the same recorder, so its list keeps the
// order in which their reports came. Test points are in each widget's own coordinates: the bar is
// 200 by 50 and the wheel 200 by 200, wherever they stand in the window.
struct Controls {
  Controls() : window(hc::test::shownWindow("375x667")) {
    root = new QWidget;
    window->setRootWidget(root);
    bar = new HMLongBarView(QRect(20, 100, 200, 50), Image::named("remote_normal_button_n"),
                            Image::named("remote_normal_button_h"),
                            Image::named("remote_normal_button_h"), root);
    wheel = new HMSteeringWheelView(QRect(60, 250, 200, 200), root);
    bar->setDelegate(&recorder);
    wheel->setDelegate(&recorder);
    bar->show();
    wheel->show();
    drv::processEvents();
  }
  std::unique_ptr<Window> window;
  QWidget* root;
  HMLongBarView* bar;
  HMSteeringWheelView* wheel;
  ControlRecorder recorder;
};

}  // namespace

// The expected parts follow from two circles of radius 25, half the bar's height, around (25, 25)
// and (175, 25). The corner (1, 1) is 24 away in both directions, about 33.9 from the centre, so
// it falls outside. (50, 25) is exactly 25 away and counts as the middle, so the edge itself does
// not belong to the end.
TEST(KeyControls, BarTouchesLandOnTheRoundEndsOnly) {
  Controls c;
  const struct {
    QPointF p;
    qint64 part;
  } cases[] = {
      {{25, 25}, HMLongBarView::kLeft},     // centre of the left end
      {{1, 25}, HMLongBarView::kLeft},      // inside near the edge
      {{175, 25}, HMLongBarView::kRight},   // centre of the right end
      {{199, 25}, HMLongBarView::kRight},
      {{100, 25}, HMLongBarView::kMiddle},  // the straight middle
      {{1, 1}, HMLongBarView::kMiddle},     // a corner outside the rounding
      {{199, 49}, HMLongBarView::kMiddle},
      {{50, 25}, HMLongBarView::kMiddle},   // exactly on the left circle's edge
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.bar->checkClickedPosition(k.p), k.part) << k.p.x() << "," << k.p.y();
  }
  // Two circles that overlap: the left end wins.
  HMLongBarView shortBar(QRect(0, 0, 60, 50), {}, {}, {});
  // In a bar 60 wide the centres stand at x = 25 and x = 35, so x = 30 is 5 from both and the
  // order of preference decides.
  EXPECT_EQ(shortBar.checkClickedPosition({30, 25}), HMLongBarView::kLeft);
}

// Distance from the centre separates OK from the rest, between 44 and 45. Beyond that the larger
// offset picks the sector: offsets 40 and 41 give down, 41 and 40 give right, and equal ones have
// no winner. The diagonal points at 40 and 40 are about 56.6 from the centre, well past OK.
TEST(KeyControls, WheelTouchesLandOnOkTheFourSectorsOrADiagonal) {
  Controls c;
  const double cx = 100, cy = 100;
  const struct {
    QPointF p;
    qint64 part;
  } cases[] = {
      {{cx + 44, cy}, HMSteeringWheelView::kCertain},  // 44 pt from the centre: OK
      {{cx + 45, cy}, HMSteeringWheelView::kRight},    // 45 pt: a direction
      {{cx, cy - 45}, HMSteeringWheelView::kUp},
      {{cx, cy + 60}, HMSteeringWheelView::kDown},
      {{cx - 60, cy}, HMSteeringWheelView::kLeft},
      {{cx + 40, cy + 40}, HMSteeringWheelView::kNone},  // diagonals report nothing
      {{cx - 40, cy - 40}, HMSteeringWheelView::kNone},
      {{cx + 40, cy + 41}, HMSteeringWheelView::kDown},
      {{cx + 41, cy + 40}, HMSteeringWheelView::kRight},
      {{0, 0}, HMSteeringWheelView::kNone},   // a corner of the square, on the diagonal
      {{0, 1}, HMSteeringWheelView::kLeft},   // corners belong to a sector otherwise
      {{1, 0}, HMSteeringWheelView::kUp},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(c.wheel->checkClickedPosition(k.p), k.part) << k.p.x() << "," << k.p.y();
  }
  // The press reports the sector where it began.
  drv::tap(c.wheel, QPoint(int(cx), int(cy) - 70));
  drv::tap(c.wheel, QPoint(int(cx), int(cy)));
  // This point is on the diagonal, so three taps leave two reports.
  drv::tap(c.wheel, QPoint(int(cx) + 40, int(cy) + 40));
  EXPECT_EQ(c.recorder.reports, QStringList({"up", "ok"}));
}

// The counts come from the 850 ms that remain of 950 once the long press has begun: 850 / 100
// gives 8, 850 / 500 gives 1 and 850 / 300 gives 2. None of the three paces has a tick at 950
// itself, so the counts do not hang on a boundary.
TEST(KeyControls, ATapReportsOnceAndAHeldEndRepeatsAtItsPace) {
  struct Case {
    const char* name;
    bool volume;
    bool onWheel;
    QPoint at;
    QString report;
    int repeatsIn950ms;  // timer reports while held (the long press begins at 0.1 s)
  };
  const Case cases[] = {
      {"volume bar", true, false, {175, 25}, "end-right", 8},   // every 0.1 s
      {"channel bar", false, false, {25, 25}, "end-left", 1},   // every 0.5 s
      {"wheel arrow", false, true, {100, 20}, "up", 2},          // every 0.3 s
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Controls c;
    c.bar->setIsVolum(k.volume);
    QWidget* target = k.onWheel ? static_cast<QWidget*>(c.wheel) : c.bar;

    drv::tap(target, k.at);
    EXPECT_EQ(c.recorder.count(k.report), 1);
    // The tap's own report has to go, or the count while held would be one too high.
    c.recorder.reports.clear();

    remotetest::press(target, k.at);
    drv::advance(950);
    EXPECT_EQ(c.recorder.count(k.report), k.repeatsIn950ms);
    if (!k.onWheel) {
      // Held, the bar shows its end pressed.
      EXPECT_EQ(c.bar->backgroundImageView()->image(), k.at.x() < 100
                                                           ? c.bar->highlightImage_Left()
                                                           : c.bar->highlightImage_Right());
    }
    remotetest::release(target, k.at);
    // Letting go reports once more. The further second then shows that the timer stopped with the
    // release, since even the slowest pace, 0.5 s, would have ticked in it.
    EXPECT_EQ(c.recorder.count(k.report), k.repeatsIn950ms + 1);
    drv::advance(1000);
    EXPECT_EQ(c.recorder.count(k.report), k.repeatsIn950ms + 1);
  }
}

TEST(KeyControls, APressThePlatformCancelsStopsRepeatingAndRestsThePicture) {
  for (bool onWheel : {false, true}) {
    SCOPED_TRACE(onWheel ? "wheel" : "bar");
    Controls c;
    c.bar->setIsVolum(true);
    QWidget* target = onWheel ? static_cast<QWidget*>(c.wheel) : c.bar;
    // (100, 180) is 80 below the wheel's centre, in the down sector; (25, 25) is the middle of the
    // bar's left end.
    const QPoint at = onWheel ? QPoint(100, 180) : QPoint(25, 25);
    remotetest::press(target, at);
    drv::advance(750);
    // After 750 ms the wheel has repeated twice, (750 - 100) / 300, and the volume bar six times.
    // More than one report proves that the timer was running; without that, silence after the
    // cancel would prove nothing.
    const int held = int(c.recorder.reports.size());
    EXPECT_GT(held, 1);
    if (onWheel) {
      // The cancel goes straight to the recognizer, because the mouse helpers can press, move and
      // release but not cancel.
      c.wheel->longPressRecognizer()->touchesCancelled();
      EXPECT_FALSE(c.wheel->isRepeating());
      EXPECT_EQ(c.wheel->backgroundImageView()->image(), c.wheel->image_n());
    } else {
      c.bar->longPressRecognizer()->touchesCancelled();
      EXPECT_FALSE(c.bar->isRepeating());
      EXPECT_EQ(c.bar->backgroundImageView()->image(), c.bar->normalImage());
    }
    drv::advance(2000);
    // A release that comes after the cancel must not report either, so the count has to stay at
    // what was held.
    remotetest::release(target, at);
    EXPECT_EQ(c.recorder.reports.size(), held) << c.recorder.reports.join(",").toStdString();
  }
}

// The expected list is one begin for the press, one end for each of the two moves and one end for
// the release.
TEST(KeyControls, MovingAPressedEndReportsOnceAMoveForWhereTheTouchBegan) {
  Controls c;
  remotetest::press(c.bar, {175, 25});
  remotetest::move(c.bar, {178, 25});
  remotetest::move(c.bar, {100, 25});  // into the middle: still the right end
  remotetest::release(c.bar, {100, 25});
  EXPECT_EQ(c.recorder.reports,
            QStringList({"begin-right", "end-right", "end-right", "end-right"}));
  c.recorder.reports.clear();
  drv::tap(c.bar, {100, 25});  // the middle reports nothing
  EXPECT_TRUE(c.recorder.reports.isEmpty());
}

TEST(KeyControls, TheOrdinaryKeyTakesItsBackingAndInsetsFromItsKeyType) {
  auto window = hc::test::shownWindow("375x667");
  const struct {
    qint64 keyType;
    EdgeInsets insets;
    const char* backing;
  } cases[] = {
      {0, {15, 15, 15, 15}, "remote_normal_button_n"},
      {2, {26, 26, 26, 26}, "remote_power_playpause_bg_n"},
      {3, {16, 14, 16, 18}, "remote_normal_button_n"},
      {4, {16, 18, 16, 14}, "remote_normal_button_n"},
      {7, {15, 15, 15, 15}, "remote_normal_button_n"},
  };
  // Types 3 and 4 mirror each other in their second and fourth insets, type 2 alone has another
  // backing, and type 7 comes out like type 0.
  for (const auto& k : cases) {
    HMNormalButton b(QRect(0, 0, 70, 70), Image::named("remote_extend_access_up"), {}, 0,
                     k.keyType);
    EXPECT_EQ(b.imageEdgeInsets(), k.insets) << k.keyType;
    EXPECT_EQ(b.backgroundImage(StateNormal), Image::named(k.backing)) << k.keyType;
    // No second picture is passed to the key, so its highlighted state may have none or show the
    // normal one; both are accepted.
    EXPECT_TRUE(b.image(StateHighlighted).isNull() ||
                b.image(StateHighlighted) == b.image(StateNormal));
  }
  // A moving finger shows the key unpressed; the press still counts.
  auto* root = new QWidget;
  window->setRootWidget(root);
  auto* key = new HMNormalButton(QRect(10, 100, 70, 70), {}, {}, 0, 0, root);
  key->show();
  int ups = 0;
  QObject::connect(key, &Control::touchUpInside, [&] { ++ups; });
  remotetest::press(key, {35, 35});
  EXPECT_TRUE(key->isHighlighted());
  remotetest::move(key, {38, 35});
  // The move stays inside the 70 by 70 key: the highlight goes, yet the release at (38, 35) still
  // counts as one touch inside.
  EXPECT_FALSE(key->isHighlighted());
  remotetest::release(key, {38, 35});
  EXPECT_EQ(ups, 1);
}
