// The touch, mouse and gesture pads through the window: finger paths on the virtual
// clock, and what the connected TV fake receives.

#include <QObject>
#include <cmath>

#include "TvPadTestSupport.h"
#include "ZEVDgRemoteVolumeView.h"
#include "ZEVHud.h"
#include "ZEVRemoteGesView.h"
#include "ZEVRemoteMouseView.h"
#include "ZEVRemoteSeekView.h"
#include "ZEVTouchDot.h"

using namespace tvpads;

namespace {

const QString kVolume = "ZEV_COMMAND_SET_VOLUME";
const QString kSeek = "ZEV_COMMAND_PLAYER_SEEK";
const QString kSetting = "ZEV_COMMAND_CHANG_SETTING";
const QString kPause = "ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME";
const QString kKey = "ZEV_COMMAND_INPUT_KEY_PRESS";

QString volume(int v) { return QString(R"(%1 {"volumeValue":%2})").arg(kVolume).arg(v); }
QString tvVolume(int v) {
  return QString(R"(%1 {"config":"ZEV_CFG_TV_VOLUME","value":"%2"})").arg(kSetting).arg(v);
}
QString seek(qint64 ms, bool final) {
  return QString(R"(%1 {"isExecute":%2,"seekTime":%3})")
      .arg(kSeek, final ? "true" : "false")
      .arg(ms);
}
QString key(const QString& k) { return kKey + " " + k; }

class SeekRecorder : public QObject, public ZEVRemoteSeekViewDelegate {
 public:
  QList<float> times, volumes;
  int taps = 0, screenshots = 0, begins = 0;
  void seekTime_time(bool, float t) override { times << t; }
  void seekVolume_volume(bool, float v) override { volumes << v; }
  void seekViewTap() override { ++taps; }
  void seekViewRespondScreenshot(ZEVRemoteSeekView*) override { ++screenshots; }
  void seekView_touchBegin(ZEVRemoteSeekView*, platform::ui::GestureRecognizer*) override {
    ++begins;
  }
};

class GesRecorder : public QObject, public ZEVRemoteGesViewDelegate {
 public:
  int clicks = 0, screenshots = 0;
  void gesViewClick() override { ++clicks; }
  void gesViewRespondScreenshot(ZEVRemoteGesView*) override { ++screenshots; }
};

struct TouchPad {
  explicit TouchPad(Host& host) : pad(new ZEVRemoteSeekView(host.middle(), host.view())) {
    pad->setDelegate(&recorder);
    pad->show();
    drv::processEvents();
  }
  SeekRecorder recorder;
  ZEVRemoteSeekView* pad;
};

}  // namespace

TEST(TouchPad, VolumeDragsSendLiveAndFinalValuesByDeviceType) {
  // 66 pt up in steps of 6 from volume 50: the pan begins at 12, the direction is fixed
  // at 42 (30 beyond the start), and only movement from there counts: 50 -> 51.67.
  struct Case {
    int type;
    QStringList sent;
  } cases[] = {
      {1, {volume(50), volume(52), volume(52)}},
      {3, {tvVolume(50), tvVolume(52), tvVolume(52)}},
      {4, {volume(50), volume(52), tvVolume(52)}},
      {6, {volume(50), volume(52), volume(52)}},
  };
  ConnectedTv tv;
  Host host;
  TouchPad t(host);
  for (const Case& c : cases) {
    state().setM_deviceType(c.type);
    t.pad->setM_curVolume(50);
    fingerPath(t.pad, steps({200, 250}, {0, -6}, 11));
    EXPECT_EQ(str(tv.take()), str(c.sent)) << "device type " << c.type;
    EXPECT_NEAR(t.pad->m_curVolume(), 51.667, 0.01);
    EXPECT_FALSE(t.pad->m_volumeLineView()->isVisible());
  }
  // Down past 0 sticks at 0; up past 100 at 100.
  state().setM_deviceType(1);
  t.pad->setM_curVolume(1);
  fingerPath(t.pad, steps({200, 100}, {0, 12}, 10));
  EXPECT_EQ(t.pad->m_curVolume(), 0);
  EXPECT_EQ(tv.take().last(), volume(0));
  t.pad->setM_curVolume(99);
  fingerPath(t.pad, steps({200, 380}, {0, -30}, 10));
  EXPECT_EQ(t.pad->m_curVolume(), 100);
  EXPECT_EQ(tv.take().last(), volume(100));
  for (float v : t.recorder.volumes) {
    EXPECT_GE(v, 0);
    EXPECT_LE(v, 100);
  }
}

TEST(TouchPad, SeekDragsSendLiveAndFinalPositionsByDeviceType) {
  // 80 pt right in steps of 10, 50 ms apart, at 100 s of 120 s: fixed at 40 (110 s), a
  // live seek once 0.17 s passed (120 s), then only the final seek at release.
  struct Case {
    int type;
    QStringList sent;
  } cases[] = {
      {1, {seek(120000, false), seek(120000, true)}},
      {3, {kSeek + " 120000"}},
      {4, {kSeek + " 120000"}},
      {6, {kSeek + " 120000"}},
  };
  ConnectedTv tv;
  Host host;
  TouchPad t(host);
  t.pad->setM_maxTime(120);
  for (const Case& c : cases) {
    state().setM_deviceType(c.type);
    t.pad->setM_curTime(100);
    fingerPath(t.pad, steps({60, 150}, {10, 0}, 8), 50);
    EXPECT_EQ(str(tv.take()), str(c.sent)) << "device type " << c.type;
    EXPECT_EQ(t.pad->m_curTime(), 120);
  }
}

TEST(TouchPad, APositionNeverGoesBelowZeroWhileDragging) {
  // 20 s in, 80 pt left: the position reaches 0 and stays there; no live seek carries a
  // negative time (it used to go out as -10000 and less).
  ConnectedTv tv(1);
  Host host;
  TouchPad t(host);
  t.pad->setM_maxTime(120);
  t.pad->setM_curTime(20);
  fingerPath(t.pad, steps({300, 150}, {-10, 0}, 8), 50);
  EXPECT_EQ(str(tv.take()), str(QStringList({seek(0, true)})));
  ASSERT_FALSE(t.recorder.times.isEmpty());
  EXPECT_EQ(*std::min_element(t.recorder.times.begin(), t.recorder.times.end()), 0);
}

TEST(TouchPad, LiveSeeksAreAtLeastASixthOfASecondAndASecondApart) {
  ConnectedTv tv(1);
  Host host;
  TouchPad t(host);
  t.pad->setM_maxTime(1000);
  t.pad->setM_curTime(0);
  // Times the fake read them, on the virtual clock.
  std::vector<qint64> at;
  std::vector<int> ms;
  fingerPath(t.pad, steps({30, 150}, {3, 0}, 80), 10);
  ConnectedTv::settle();
  for (const auto& d : tv.fake.withCmd(kSeek)) {
    if (!d.paramObject || d.paramObject->value("isExecute").toBool()) continue;
    at.push_back(d.atMs);
    ms.push_back(d.paramObject->value("seekTime").toInt());
  }
  ASSERT_GE(at.size(), 2u);
  for (size_t i = 1; i < at.size(); ++i) {
    EXPECT_GT(at[i] - at[i - 1], 170) << i;
    EXPECT_GE(ms[i] - ms[i - 1], 1000) << i;
  }
}

TEST(TouchPad, TapsAndUndecidedDragsTogglePlayback) {
  struct Case {
    const char* what;
    int type;
    bool tap;  // else a 15 pt drag, too short to decide a direction
    QStringList sent;
  } cases[] = {
      {"tap", 1, true, {kPause}},
      {"tap on type 6 still sends the player command", 6, true, {kPause}},
      {"short drag", 1, false, {kPause}},
      {"short drag on type 6 sends OK", 6, false, {key("ZEV_KEY_CENTER")}},
  };
  ConnectedTv tv;
  Host host;
  TouchPad t(host);
  for (const Case& c : cases) {
    state().setM_deviceType(c.type);
    const bool wasPaused = t.pad->m_isPause();
    if (c.tap)
      drv::tap(t.pad, QPoint(150, 150));
    else
      fingerPath(t.pad, steps({150, 150}, {0, 5}, 3));
    EXPECT_EQ(str(tv.take()), str(c.sent)) << c.what;
    EXPECT_NE(t.pad->m_isPause(), wasPaused) << c.what;
    // The toast names what the press does: "暂停" while playing.
    EXPECT_EQ(t.pad->m_hudTip()->m_textLabel()->text(), wasPaused ? "播放" : "暂停") << c.what;
  }
  EXPECT_EQ(t.recorder.taps, 4);
  drv::advance(150);  // the toast faded in
  drv::screenshot("tv_touch_pad_toast_375x667", host.window.get());

  // With seeking off, a tap reports the touch and sends nothing.
  t.pad->setM_canSeekTime(false);
  drv::tap(t.pad, QPoint(150, 150));
  EXPECT_TRUE(tv.take().isEmpty());
}

TEST(TouchPad, EdgeTouchesAndTwoFingerSwipes) {
  ConnectedTv tv(1);
  Host host;
  TouchPad t(host);
  t.pad->setM_curVolume(50);
  // Starting within 20 pt of the left edge: the screen's edge swipe, not the pad's.
  fingerPath(t.pad, steps({10, 250}, {0, -10}, 8));
  EXPECT_TRUE(tv.take().isEmpty());
  EXPECT_EQ(t.pad->m_curVolume(), 50);
  // Two fingers down 60 pt ask for one screenshot and send nothing.
  drv::twoFingerDrag(t.pad, QPoint(120, 100), QPoint(200, 100), QPoint(0, 60), 6);
  EXPECT_EQ(t.recorder.screenshots, 1);
  EXPECT_TRUE(tv.take().isEmpty());
  EXPECT_TRUE(t.pad->m_canPause());
  EXPECT_FALSE(t.pad->isDrag());
}

TEST(TouchPad, VolumeGaugeShowsWhileDragging) {
  for (const QString profile : {"375x667", "320x568"}) {
    ConnectedTv tv(1);
    Host host(profile);
    TouchPad t(host);
    t.pad->setM_curVolume(40);
    // Hold the finger after moving up: the gauge is on screen.
    QWindow* win = host.window->windowHandle();
    const QPoint a = t.pad->mapTo(host.window.get(), QPoint(150, 300));
    QTest::mousePress(win, Qt::LeftButton, {}, a);
    for (int i = 1; i <= 20; ++i) {
      drv::advance(20);
      QTest::mouseMove(win, a - QPoint(0, 10 * i));
    }
    drv::processEvents();
    EXPECT_TRUE(t.pad->m_volumeLineView()->isVisible());
    drv::screenshot("tv_touch_pad_volume_" + profile, host.window.get());
    QTest::mouseRelease(win, Qt::LeftButton, {}, a - QPoint(0, 200));
    drv::processEvents();
    EXPECT_FALSE(t.pad->m_volumeLineView()->isVisible());
  }
}

TEST(MousePad, MovesScaleToTheTvScreenAndShortLiftsClick) {
  ConnectedTv tv(1);
  Host host;
  auto* pad = new ZEVRemoteMouseView(QRect(0, 64, 320, 240), host.view());
  pad->show();
  drv::processEvents();
  const QString click = "ZEV_COMMAND_INPUT_MOUSE_CLICK ZEV_KEY_MOUSE_OK";
  auto move = [](QString x, QString y) {
    return QString(R"(ZEV_COMMAND_INPUT_MOVE {"x":%1,"y":%2})").arg(x, y);
  };
  struct Case {
    const char* what;
    QList<QPointF> path;
    QStringList sent;
  } cases[] = {
      {"10 right 5 down: 60 across, 22.5 down, and a click",
       {{100, 100}, {110, 105}},
       {move("60", "22.5"), click}},
      {"exactly 10 right and 10 up clicks",
       {{100, 100}, {105, 95}, {110, 90}},
       {move("30", "-22.5"), move("30", "-22.5"), click}},
      {"11 right does not click", {{100, 100}, {111, 100}}, {move("66", "0")}},
      {"wandering away and back clicks",
       {{100, 100}, {160, 100}, {100, 100}},
       {move("360", "0"), move("-360", "0"), click}},
      {"a finger that only goes down and up clicks", {{100, 100}}, {click}},
  };
  for (const Case& c : cases) {
    fingerPath(pad, c.path);
    EXPECT_EQ(str(tv.take()), str(c.sent)) << c.what;
  }
  // The dot follows the finger and fades after the lift.
  fingerPath(pad, {{50, 50}, {80, 70}});
  EXPECT_EQ(pad->m_tapTipView()->center(), QPointF(80, 70));
  drv::advance(400);
  EXPECT_EQ(platform::ui::alpha(pad->m_tapTipView()), 0);
}

TEST(GesturePad, SwipesSendTheArrowOfTheirMainDirection) {
  ConnectedTv tv(1);
  Host host;
  auto* pad = new ZEVRemoteGesView(host.middle(), host.view());
  GesRecorder recorder;
  pad->setDelegate(&recorder);
  pad->show();
  drv::processEvents();
  struct Case {
    QPointF delta;
    QStringList sent;
  } cases[] = {
      {{40, -30}, {key("ZEV_KEY_RIGHT")}},
      {{30, -40}, {key("ZEV_KEY_UP")}},
      {{30, -30}, {key("ZEV_KEY_RIGHT")}},
      {{30, 30}, {key("ZEV_KEY_DOWN")}},
      {{-30, -30}, {key("ZEV_KEY_LEFT")}},
      {{-40, 30}, {key("ZEV_KEY_LEFT")}},
      {{-20, 40}, {key("ZEV_KEY_DOWN")}},
      {{10, 10}, {key("ZEV_KEY_CENTER")}},
      {{11, 0}, {}},
      {{0, -60}, {}},
  };
  // A 10-point nudge right starts the pan; the swipe is measured from there.
  for (const Case& c : cases) {
    fingerPath(pad, {{150, 150}, {160, 150}, QPointF(160, 150) + c.delta});
    EXPECT_EQ(str(tv.take()), str(c.sent)) << c.delta.x() << "," << c.delta.y();
  }
  // A tap sends OK and pops the dot where the finger was.
  drv::tap(pad, QPoint(100, 120));
  EXPECT_EQ(str(tv.take()), str(QStringList({key("ZEV_KEY_CENTER")})));
  EXPECT_EQ(pad->m_tapTipView()->center(), QPointF(100, 120));
  // From within 20 pt of the left edge the pan does not start; nothing is sent.
  fingerPath(pad, steps({10, 150}, {20, 0}, 3));
  EXPECT_TRUE(tv.take().isEmpty());
  // Two fingers down ask for one screenshot and no arrow.
  drv::twoFingerDrag(pad, QPoint(120, 100), QPoint(200, 100), QPoint(0, 60), 6);
  EXPECT_EQ(recorder.screenshots, 1);
  EXPECT_TRUE(tv.take().isEmpty());
  // The arrow slides and is gone again at rest.
  fingerPath(pad, {{150, 150}, {160, 150}, {190, 140}});
  drv::advance(150);
  EXPECT_GT(platform::ui::alpha(pad->m_swipTipView()), 0);
  drv::screenshot("tv_gesture_pad_arrow_375x667", host.window.get());
  drv::advance(400);
  EXPECT_EQ(platform::ui::alpha(pad->m_swipTipView()), 0);
  EXPECT_EQ(QRectF(pad->m_swipTipView()->geometry()).center(), pad->m_swipViewStartCenter());
  tv.take();
}

// The pad goes while its arrow slides (its page is replaced without a slide of its own):
// nothing of the slide runs on it afterwards.
TEST(GesturePad, APadGoneWhileItsArrowSlidesTakesTheSlideAlong) {
  ConnectedTv tv(1);
  Host host;
  QPointer<ZEVRemoteGesView> pad = new ZEVRemoteGesView(host.middle(), host.view());
  pad->show();
  drv::processEvents();
  fingerPath(pad, {{150, 150}, {160, 150}, {190, 140}});
  drv::advance(100);
  ASSERT_TRUE(pad);
  ASSERT_GT(platform::ui::alpha(pad->m_swipTipView()), 0) << "the arrow slides";
  host.window->setRootViewController(new platform::ui::ViewController);
  drv::advance(0);
  EXPECT_TRUE(pad.isNull());
  drv::advance(400);
  EXPECT_EQ(str(tv.take()), str(QStringList({key("ZEV_KEY_RIGHT")})));
}

TEST(GesturePad, Screenshots) {
  for (const QString profile : {"375x667", "320x568"}) {
    Host host(profile);
    auto* pad = new ZEVRemoteGesView(host.middle(), host.view());
    pad->show();
    auto* mouse = new ZEVRemoteMouseView(QRect(0, 64, host.view()->width(), 200), host.view());
    mouse->hide();
    drv::processEvents();
    drv::tap(pad, QPoint(pad->width() / 2, pad->height() / 2));
    drv::advance(60);
    drv::screenshot("tv_gesture_pad_" + profile, host.window.get());
    // A swipe up: the arrow, turned to point up, slides up the pad.
    drv::advance(400);
    fingerPath(pad, {{150, 200}, {152, 190}, {155, 130}});
    drv::advance(120);
    EXPECT_DOUBLE_EQ(platform::ui::rotation(pad->m_swipTipView()), -M_PI / 2);
    drv::screenshot("tv_gesture_pad_arrow_up_" + profile, host.window.get());
    drv::advance(400);
    pad->hide();
    mouse->setGeometry(host.middle());
    mouse->show();
    fingerPath(mouse, {{100, 100}, {140, 130}});
    mouse->showTouchTipWithCenter({140, 130});
    drv::advance(120);
    drv::screenshot("tv_mouse_pad_" + profile, host.window.get());
  }
}
