// The motion remote, the slide-show pad, the standby cover and the volume gauge.

#include <cmath>

#include "TvPadTestSupport.h"
#include "ZEVDGTVSleepView.h"
#include "ZEVDgPPTRemote.h"
#include "ZEVDgRemoteVolumeView.h"
#include "ZEVGravityRemoteView.h"
#include "platform/kits/MotionKit.h"

using namespace tvpads;
using platform::kits::IdleTimer;
using platform::kits::ScriptedMotionSource;

namespace {

// The kit takes ownership of the source. The returned reference points at that same object, so it
// is good only as long as the kit keeps this source.
ScriptedMotionSource& scripted() {
  auto source = std::make_unique<ScriptedMotionSource>();
  auto* raw = source.get();
  platform::kits::installMotionSource(std::move(source));
  return *raw;
}

// Takes the numbers as finished text with six decimals, because the tests compare whole command
// lines: "-5.0" would not match "-5.000000".
QString sensor(const QString& x, const QString& y, const QString& z) {
  return QString(
             R"(ZEV_COMMAND_SENSOR_CHANGED {"accuracy":"1","sensorType":"1","x":"%1","y":"%2","z":"%3"})")
      .arg(x, y, z);
}

// 1000 / 35 is 28.57, rounded up so that one advance of the clock reaches the next sample.
constexpr qint64 kSampleMs = 29;  // 1/35 s

}  // namespace

TEST(MotionRemote, StreamsTheAccelerometerSidewaysAndTurnsTheWheel) {
  ConnectedTv tv(1);
  Host host;
  ScriptedMotionSource& source = scripted();
  auto* overlay = new ZEVGravityRemoteView(host.view()->rect(), host.view());
  overlay->show();
  overlay->startUpdateAccelerometer();
  EXPECT_TRUE(IdleTimer::shared().isIdleTimerDisabled());
  // What is sent is five times the acceleration with x and y swapped. For {0.2, -0.5, 0.1}: x is 5
  // * -0.5 = -2.5, y is 5 * 0.2 = 1 and z is 5 * 0.1 = 0.5.
  struct Case {
    platform::kits::Acceleration a;
    QString sent;
  } cases[] = {
      {{0, 0, -1}, sensor("0.000000", "0.000000", "-5.000000")},  // lying flat
      {{-1, 0, 0}, sensor("0.000000", "-5.000000", "0.000000")},  // upright, sideways
      {{0.2, -0.5, 0.1}, sensor("-2.500000", "1.000000", "0.500000")},
  };
  for (const Case& c : cases) {
    source.nextAcceleration = c.a;
    drv::advance(kSampleMs);
    EXPECT_EQ(str(tv.take()), str(QStringList({c.sent}))) << c.a.x << "," << c.a.y << "," << c.a.z;
  }
  // The wheel stands at a quarter turn plus pitch * pi, held within 1.5 radians either way. 0.6 *
  // pi is 1.88 and is cut to 1.5, 0.3 * pi is 0.94 and passes unchanged, and -0.9 * pi is -2.83
  // and is cut to -1.5.
  struct Turn {
    double pitch, wheel;
  } turns[] = {{0.6, M_PI / 2 + 1.5}, {0.3, M_PI / 2 + 0.3 * M_PI}, {-0.9, M_PI / 2 - 1.5}};
  // With the optional emptied, only the pitch changes from here on.
  source.nextAcceleration.reset();
  for (const Turn& t : turns) {
    source.nextPitch = t.pitch;
    drv::advance(17);
    EXPECT_NEAR(platform::ui::rotation(overlay->m_wheelIv()), t.wheel, 1e-9) << t.pitch;
  }
  source.nextPitch = 0.1;
  drv::advance(20);
  drv::screenshot("tv_motion_remote_375x667", host.window.get());

  // A sample is on offer again before the overlay closes. Without it the silence checked below
  // would prove nothing, since the source would have had nothing to give.
  source.nextAcceleration = platform::kits::Acceleration{0, 0, -1};
  drv::tap(overlay->backButton());
  drv::advance(300);
  EXPECT_FALSE(overlay->isVisible());
  EXPECT_FALSE(IdleTimer::shared().isIdleTimerDisabled());
  EXPECT_FALSE(source.accelerometerActive);
  // Drops what was streamed up to the closing, so that the next take() shows only what came after
  // it.
  tv.take();
  drv::advance(1000);
  EXPECT_TRUE(tv.take().isEmpty());  // no samples after the back button
}

TEST(MotionRemote, WithoutAnAccelerometerNothingStreamsButTheScreenStaysAwake) {
  ConnectedTv tv(1);
  Host host("320x568");
  ScriptedMotionSource& source = scripted();
  // Set before the overlay starts, so the start itself meets a device without the sensor. The
  // acceleration below is still scripted, so a missing check would show up as commands sent.
  source.accelerometerPresent = false;
  source.nextAcceleration = platform::kits::Acceleration{0, 0, -1};
  auto* overlay = new ZEVGravityRemoteView(host.view()->rect(), host.view());
  overlay->show();
  overlay->startUpdateAccelerometer();
  // Six whole sample periods of 29 ms fit into this, so a running stream would have sent
  // something.
  drv::advance(200);
  EXPECT_TRUE(tv.take().isEmpty());
  EXPECT_TRUE(IdleTimer::shared().isIdleTimerDisabled());
  drv::screenshot("tv_motion_remote_320x568", host.window.get());
}

TEST(MotionRemote, AnOverlayDestroyedWhileRunningLetsTheScreenSleep) {
  ConnectedTv tv(1);
  Host host;
  ScriptedMotionSource& source = scripted();
  source.nextAcceleration = platform::kits::Acceleration{0, 0, -1};
  auto* overlay = new ZEVGravityRemoteView(host.view()->rect(), host.view());
  overlay->show();
  overlay->startUpdateAccelerometer();
  drv::advance(kSampleMs);
  EXPECT_EQ(tv.take().size(), 1);
  delete overlay;  // gone without its back button
  // The idle timer is shared by the whole program: if the destructor left it disabled, it would
  // stay so after the overlay has gone.
  EXPECT_FALSE(IdleTimer::shared().isIdleTimerDisabled());
  EXPECT_FALSE(source.accelerometerActive);
  drv::advance(500);
  EXPECT_TRUE(tv.take().isEmpty());
}

TEST(SlideShowPad, SidewaysSwipesTurnPages) {
  ConnectedTv tv(1);
  Host host;
  auto* pad = new ZEVDgPPTRemote(host.middle(), host.view());
  pad->show();
  drv::processEvents();
  const QString key = "ZEV_COMMAND_INPUT_KEY_PRESS ";
  // The direction of the finger names the key: rightwards gives ZEV_KEY_RIGHT, leftwards
  // ZEV_KEY_LEFT. Up and down are listed with an empty result, so a stray command fails the test.
  struct Case {
    int dx, dy;
    QStringList sent;
  } cases[] = {
      {1, 0, {key + "ZEV_KEY_RIGHT"}}, {-1, 0, {key + "ZEV_KEY_LEFT"}}, {0, -1, {}}, {0, 1, {}}};
  for (const Case& c : cases) {
    drv::swipe(pad, QPoint(180, 150), c.dx, c.dy, 100);
    EXPECT_EQ(str(tv.take()), str(c.sent)) << c.dx << "," << c.dy;
  }
}

TEST(StandbyCover, ReleasingTheStartButtonWakesTheTvAndHides) {
  for (const QString profile : {"375x667", "320x568"}) {
    ConnectedTv tv(4);
    Host host(profile);
    const int W = host.view()->width(), H = host.view()->height();
    // The cover starts at 64 = 20 + 44 and reaches the bottom of the view: in a view 667 high it
    // is 603 high.
    auto* cover = new ZEVDGTVSleepView(QRect(0, 64, W, H - 20 - 44), host.view());
    cover->show();
    cover->startViewAnimation();
    EXPECT_TRUE(cover->m_sleepAnimating());
    drv::advance(1500);
    drv::screenshot("tv_standby_" + profile, host.window.get());

    // Pressed and dragged off: the up picture again, nothing sent.
    QWindow* win = host.window->windowHandle();
    // The mouse events below go to the native window, so the button's centre is turned into window
    // coordinates.
    const QPoint in =
        cover->m_startBtn()->mapTo(host.window.get(), cover->m_startBtn()->rect().center());
    // Press, move and release are sent one by one because the release has to happen away from the
    // button; a tap would do both in the same place.
    QTest::mousePress(win, Qt::LeftButton, {}, in);
    EXPECT_EQ(cover->m_startView()->image().name(), "remote_dgtv_startDown");
    QTest::mouseMove(win, in + QPoint(0, 200));
    QTest::mouseRelease(win, Qt::LeftButton, {}, in + QPoint(0, 200));
    drv::processEvents();
    EXPECT_EQ(cover->m_startView()->image().name(), "remote_dgtv_startUp");
    EXPECT_TRUE(tv.take().isEmpty());
    EXPECT_TRUE(cover->isVisible());

    // Now pressed and released on the button itself: this sends the wake command, once, and hides
    // the cover.
    drv::tap(cover->m_startBtn());
    EXPECT_EQ(
        tv.take(),
        QStringList({R"(ZEV_COMMAND_TV_SYSTEM_CTRL {"subcommand":"ZEV_CFG_SYSTEM_CTRL_WAKE"})"}));
    EXPECT_FALSE(cover->isVisible());
    EXPECT_TRUE(cover->timer().isValid());  // the pulse runs on while hidden
  }
}

TEST(StandbyCover, ASecondStartReplacesThePulseTimer) {
  Host host;
  auto* cover = new ZEVDGTVSleepView(QRect(0, 64, 375, 603), host.view());
  cover->startViewAnimation();
  const qint64 first = cover->timer().fireDate();
  drv::advance(1000);
  cover->startViewAnimation();
  // A fresh timer fires one interval after its own start, so starting 1000 ms later moves the fire
  // date by exactly 1000. Had the first timer been kept, the date would not follow the second
  // start.
  EXPECT_EQ(cover->timer().fireDate(), first + 1000);
  EXPECT_EQ(cover->timer().interval(), ZEVDGTVSleepView::kPulseMs);
  cover->stopViewAnimation();
  EXPECT_FALSE(cover->timer().isValid());
  EXPECT_FALSE(cover->m_sleepAnimating());
}

TEST(VolumeGauge, TrackAndFillFollowTheHeightAndTheVolume) {
  struct Case {
    int height;
    int trackY, trackHeight;
  } cases[] = {{480, 90, 310}, {300, 64, 181}};
  for (const Case& c : cases) {
    ZEVDgRemoteVolumeView gauge(QRect(0, 0, 320, c.height));
    EXPECT_EQ(gauge.m_bgVolumeV()->geometry(), QRect(148, c.trackY, 25, c.trackHeight)) << c.height;
    struct Value {
      float v;
      const char* text;
      int fill;
    } values[] = {{0, "0", 0}, {100, "100", c.trackHeight}, {50, "50", (c.trackHeight + 1) / 2}};
    // At 50 the expected fill is half the track, rounded up: 155 of 310, and (181 + 1) / 2 = 91 of
    // 181. The check allows one point for rounding.
    for (const Value& v : values) {
      gauge.setCurVolumeValue(v.v);
      EXPECT_EQ(gauge.m_volumeTipLabel()->text(), v.text);
      EXPECT_NEAR(gauge.m_vloumeV()->height(), v.fill, 1) << c.height << " " << v.v;
      // QRect::bottom() is y + height - 1, hence the + 1. The fill's lower edge stays at the
      // track's lower edge, measured from the track's own top, so the fill grows upwards; this
      // holds for a volume of 0 too.
      EXPECT_EQ(gauge.m_vloumeV()->geometry().bottom() + 1, c.trackHeight);
    }
  }
}
