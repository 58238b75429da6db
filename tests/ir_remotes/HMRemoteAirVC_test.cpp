// The air-conditioner screen and its ring: where a touch lands, what each press asks and
// plays (captured from the emitter), how the ring looks on and off, and that the screen
// always shows the remote's one state, also after a change made by another road.

#include "HMRemoteAirVC.h"

#include <gtest/gtest.h>

#include <cmath>

#include "ACLanguageUtil.h"
#include "CLAir.h"
#include "HMGainIrData.h"
#include "HMLearnView.h"
#include "HMLiveRemotes.h"
#include "HMNotificationNames.h"
#include "HMPromptBar.h"
#include "HMRemoteScreenRegistry.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "MixerHostAudio.h"
#include "RemoteTestSupport.h"
#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRoute.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// A code whose first mark lasts 200 + 60 × id carrier cycles, so that what plays tells
// which code it was.
QJsonObject code(int id) {
  QJsonArray frame{38000, 1, 0, 200 + 60 * id, 2000};
  QJsonArray codes;
  codes.append(frame);
  return QJsonObject{{"codes", codes}};
}

// The code id of each state of a state-table set: power off 1, cool with auto wind and
// swing on at T: T (16..30), the same with swing off: 100 + T.
HMIDeviceCode stateSet() {
  QJsonObject dic{{"0", code(1)}};
  for (int t = 16; t <= 30; ++t) {
    dic.insert(HMIControl::stateKey(0, 0, 1, t), code(t));
    dic.insert(HMIControl::stateKey(0, 0, 0, t), code(100 + t));
  }
  HMIDeviceCode set;
  set.setCode_id("air-state");
  set.setProtocal(2);
  set.setData(dic);
  return set;
}

// A set with one code per key id, without the keys listed.
HMIDeviceCode keySet(std::initializer_list<int> without) {
  QJsonObject dic;
  for (int id = 2001; id <= 2014; ++id) {
    if (std::find(without.begin(), without.end(), id) == without.end()) {
      dic.insert(QString::number(id), code(id - 2000));
    }
  }
  HMIDeviceCode set;
  set.setCode_id("air-keys");
  set.setProtocal(0);
  set.setData(dic);
  return set;
}

CLDevicePtr airDevice(const HMIDeviceCode& set, const QString& remoteId = "r-1") {
  auto device = std::make_shared<CLDevice>();
  device->setRemoteID(remoteId);
  device->setCode_id(set.code_id());
  device->setShowName("Living room AC");
  device->setDevType(HMGainIrData::sharedInstance().getTypeObjWithTypeId(3));
  auto model = std::make_shared<CLAir>();
  model->initWithDeviceCode(set);
  device->setModel(model);
  return device;
}

CLAir& air(const CLDevicePtr& d) { return static_cast<CLAir&>(*d->model()); }

// Where a temperature's sector lies on a ring of width `w`, `r` from the centre.
QPoint sectorPoint(qint64 t, double w = 292, double r = 100) {
  double theta = (23 - t) * 0.1 * M_PI;
  if (theta < 0) theta += 2 * M_PI;
  return QPointF(w / 2 - r * std::sin(theta), w / 2 - r * std::cos(theta)).toPoint();
}

// The length in samples of the first sound of a stream (gaps of a few silent samples
// inside a tone are the tone's zero crossings).
int firstSound(const std::vector<std::int32_t>& s) {
  size_t i = 0;
  while (i < s.size() && s[i] == 0) ++i;
  if (i == s.size()) return 0;
  size_t last = i, j = i;
  for (; j < s.size() && j - last <= 8; ++j) {
    if (s[j] != 0) last = j;
  }
  return int(last - i + 1);
}

// The emitter in the headphone jack, its output captured.
class Emitter {
 public:
  Emitter() {
    platform::media::setAudioOutputFactory(
        [] { return std::make_unique<platform::media::CaptureAudioOutput>(); });
    platform::media::AudioRoute::shared().changeRoute("Headphones",
                                                      platform::media::AudioRoute::Unknown);
    capture_ = &static_cast<platform::media::CaptureAudioOutput&>(
        MixerHostAudio::sharedInstance().output());
  }
  // The id of the code `action` played (0: none was sent).
  int played(const std::function<void()>& action) {
    capture_->clear();
    const int before = events_.count("id_codesend");
    action();
    if (events_.count("id_codesend") == before) return 0;
    auto& mixer = MixerHostAudio::sharedInstance();
    EXPECT_TRUE(hc::test::waitUntil([&] {
      capture_->pull(4096);
      return firstSound(capture_->left()) > 0 && !mixer.isPlaying() &&
             capture_->left().size() > size_t(firstSound(capture_->left())) + 16384;
    }));
    const int length = firstSound(capture_->left());
    for (int id = 1; id <= 140; ++id) {
      if (std::abs(length - markOf(id)) <= 6) return id;
    }
    return -1;
  }
  int sent() const { return events_.count("id_codesend"); }

 private:
  static int markOf(int id) {
    const auto timings = HMIControl::decodeData(code(id));
    const auto samples = MixerHostAudio::normalChangeForAll(*timings, 15000000.0, 19000, 44100);
    std::vector<std::int32_t> on;
    for (double v : *samples) on.push_back(v != 0 ? 1 : 0);
    return firstSound(on);
  }
  irtest::RecordedIrEvents events_;
  platform::media::CaptureAudioOutput* capture_ = nullptr;
};

// Records what the ring asks, with the digits it showed at that moment, and applies it
// to the model as the screen does.
class Asks : public QObject, public HMAirCircleDelegate {
 public:
  void sendCodeWithFeature_operation(qint64 feature, const QString& op) override {
    asked << QStringLiteral("%1 %2").arg(feature).arg(op);
    if (ring) {
      digitsShown << (ring->number2()->image() == ring->imagesNumber()[int(op.toInt() % 10)]);
      ring->modelAir()->getCodeWithFeature_operation(feature, op);
      ring->updateShowStatus();
    }
  }
  QStringList asked;
  QList<bool> digitsShown;
  HMAirCircle* ring = nullptr;
};

class AirScreen : public ::testing::Test {
 protected:
  void SetUp() override { irtest::installShippedDatabase(); }

  HMRemoteAirVC* show(CLDevicePtr d, const QString& profile = "375x667") {
    device = std::move(d);
    stack = std::make_unique<hometest::Stack>(profile);
    auto* screen = dynamic_cast<HMRemoteAirVC*>(
        HMRemoteScreenRegistry::sharedInstance().screenForDevice(device));
    EXPECT_TRUE(screen);
    stack->push(screen);
    drv::advance(1000);  // settles (turned for the jack at the bottom)
    return screen;
  }
  static bool showsTemperature(HMAirCircle* ring, int t) {
    return ring->number1()->image() == ring->imagesNumber()[t / 10] &&
           ring->number2()->image() == ring->imagesNumber()[t % 10];
  }
  static void voice(const CLDevicePtr& d) {
    platform::core::NotificationCenter::defaultCenter().post(HMRemoteAirVC::kVoiceUpdate,
                                                             QVariant::fromValue(d));
  }

  Emitter emitter;
  CLDevicePtr device;
  std::unique_ptr<hometest::Stack> stack;
};

// A ring alone in a window, with a powered-on state-table model to show.
struct RingInWindow {
  RingInWindow(const QString& profile, const QRectF& frame)
      : window(hc::test::shownWindow(profile)), model(std::make_shared<CLAir>()) {
    auto* root = new QWidget;
    window->setRootWidget(root);
    ring = new HMAirCircle(frame, root);
    ring->show();
    model->initWithDeviceCode(stateSet());
    model->getCodeWithFeature_operation(10, "power_on");
  }
  std::unique_ptr<platform::ui::Window> window;
  HMAirCircle* ring;
  std::shared_ptr<CLAir> model;
};

}  // namespace

TEST(HMAirCircle, ATouchSelectsTheSectorUnderItOrNothing) {
  RingInWindow r("320x568", QRectF(14, 140.5, 292, 335));
  HMAirCircle* ring = r.ring;
  auto& model = r.model;
  ring->setModelAir(model);
  ring->updateShowStatus();
  EXPECT_EQ(ring->centerPoint(), QPointF(146, 146));
  EXPECT_EQ(ring->outerRadio(), 146);

  const double cx = 146, cy = 146;
  const struct {
    const char* where;
    QPointF p;
    qint64 temperature;  // 0: nothing
  } cases[] = {
      {"centre", {cx, cy}, 0},
      {"at the outer radius", {cx, cy - 146}, 0},
      {"just inside it", {cx, cy - 145.5}, 23},
      {"lower-left end of the arc", {cx - 46, cy + 46}, 0},
      {"lower-right end of the arc", {cx + 46, cy + 46}, 30},
      {"straight down", {cx, cy + 60}, 0},
      {"left", {cx - 80, cy}, 18},
      {"right", {cx + 80, cy}, 28},
      {"on the inner disc, up", {cx, cy - 20}, 23},
      {"9 degrees right of the top", {cx + 100 * std::sin(0.049 * M_PI), cy - 100 * std::cos(0.049 * M_PI)}, 23},
      {"just past it", {cx + 100 * std::sin(0.051 * M_PI), cy - 100 * std::cos(0.051 * M_PI)}, 24},
  };
  for (const auto& c : cases) {
    Asks asks;
    ring->setDelegate(&asks);
    ring->updateShowStatus();  // the ring's last report is the model's 25
    ring->handleActionWithPoint(c.p);
    EXPECT_EQ(asks.asked, c.temperature ? QStringList{QStringLiteral("67 %1").arg(c.temperature)}
                                        : QStringList{})
        << c.where;
  }
  EXPECT_DOUBLE_EQ(ring->getAngle({cx - 46, cy + 46}), 0.75 * M_PI);
  EXPECT_EQ(ring->whichTemperatureCLicked({cx + 46, cy + 46}), 30);
  drv::screenshot("air_ring_on_320x568", r.window.get());
}

TEST(HMAirCircle, ASlowDragAsksEverySectorInOrderAndADragFromAButtonNothing) {
  RingInWindow r("320x568", QRectF(14, 140.5, 292, 335));
  HMAirCircle* ring = r.ring;
  auto& model = r.model;
  model->getCodeWithFeature_operation(67, "20");
  Asks asks;
  asks.ring = ring;
  ring->setDelegate(&asks);
  ring->setModelAir(model);
  ring->updateShowStatus();

  // Along the arc 100 points out, from the middle of 20 to the middle of 24, 1° a step.
  const auto at = [](double phiTenths) {
    const double theta = phiTenths * 0.1 * M_PI;
    return QPointF(146 - 100 * std::sin(theta), 146 - 100 * std::cos(theta)).toPoint();
  };
  remotetest::press(ring, at(3));
  for (double phi = 3; phi >= -1; phi -= 1.0 / 18) remotetest::move(ring, at(phi));
  remotetest::release(ring, at(-1));
  EXPECT_EQ(asks.asked, (QStringList{"67 21", "67 22", "67 23", "67 24"}));
  EXPECT_EQ(asks.digitsShown, (QList<bool>{true, true, true, true}));
  EXPECT_EQ(model->getAirTemperationStatus(), 24);

  // A drag that begins on the mode button and runs into the ring asks for nothing.
  asks.asked.clear();
  HMAirInnerButton* mode = ring->mode();
  const QPoint start = mode->underButton()->mapTo(ring, mode->underButton()->rect().center());
  remotetest::press(ring, start);
  for (int k = 1; k <= 20; ++k) remotetest::move(ring, start + QPoint(-3 * k, -8 * k));
  remotetest::release(ring, start + QPoint(-60, -160));
  EXPECT_TRUE(asks.asked.isEmpty()) << asks.asked.join(", ").toStdString();
}

TEST(HMAirCircle, ButtonsAskForTheNextValueOfTheirSetting) {
  RingInWindow r("375x667", QRectF(16.68, 145.52, 341.64, 391.95));
  HMAirCircle* ring = r.ring;
  auto& model = r.model;
  EXPECT_NEAR(ring->outerRadio(), 166.57, 1e-9);
  model->getCodeWithFeature_operation(41, "mode_auto");
  Asks asks;
  asks.ring = ring;
  ring->setDelegate(&asks);
  ring->setModelAir(model);
  ring->updateShowStatus();
  for (int k = 0; k < 5; ++k) ASSERT_TRUE(drv::tap(ring->mode()->underButton()));
  for (int k = 0; k < 4; ++k) ASSERT_TRUE(drv::tap(ring->windSpeed()->underButton()));
  for (int k = 0; k < 2; ++k) ASSERT_TRUE(drv::tap(ring->windDirection()->underButton()));
  EXPECT_EQ(asks.asked,
            (QStringList{"41 mode_cool", "41 mode_dehumidify", "41 mode_air", "41 mode_heat",
                         "41 mode_auto", "42 wind_low", "42 wind_middle", "42 wind_high",
                         "42 wind_auto", "68 swing_off", "68 swing_on"}));
  // Auto wind animates the three wind icons once a second; low stops it.
  ImageView* wind = ring->windSpeed()->upImageView();
  EXPECT_TRUE(wind->isAnimating());
  EXPECT_EQ(wind->animationDuration(), 1000);
  drv::tap(ring->windSpeed()->underButton());
  EXPECT_FALSE(wind->isAnimating());
  EXPECT_EQ(wind->image(), ring->windSpeed()->images()[0]);
  drv::screenshot("air_ring_buttons_375x667", r.window.get());
}

// A language chosen while the ring shows: its three buttons take the new language's
// titles and title size (larger for Simplified Chinese), at both phone sizes.
TEST(HMAirCircle, ItsTitlesFollowALanguageChange) {
  auto& lang = ACLanguageUtil::sharedInstance();
  const QString before = lang.currentLanguage();
  for (const QString profile : {"320x568", "375x667"}) {
    SCOPED_TRACE(profile.toStdString());
    lang.setLanguage("en");
    const auto p = platform::core::DeviceInfo::profileNamed(profile);
    platform::core::DeviceInfo::shared().setProfile(*p);  // the frame follows the profile
    RingInWindow r(profile, HMRemoteAirVC::circleFrame(QSizeF(p->width, p->height)));
    const double scale = HMAirCircle::screenScale();
    for (const char* language : {"zh-Hans", "en", "zh-Hant"}) {
      SCOPED_TRACE(language);
      lang.setLanguage(language);
      platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_LANGUAGE_CHANGED);
      const struct {
        HMAirInnerButton* button;
        const char* key;
      } buttons[] = {{r.ring->windSpeed(), "AIR_WINSPEED"},
                     {r.ring->mode(), "AIR_MODE"},
                     {r.ring->windDirection(), "AIR_WINDIRECTION"}};
      const double size = QString(language) == "zh-Hans" ? (scale > 1.1 ? 22 : 20)
                                                         : (scale > 1.1 ? 18 : 16);
      for (const auto& b : buttons) {
        EXPECT_EQ(b.button->underButton()->title(), lang.localizedStringForKey(b.key)) << b.key;
        EXPECT_EQ(b.button->underButton()->titleFont().pixelSize(), size) << b.key;
      }
      drv::processEvents();
      drv::screenshot(QString("air_ring_titles_%1_%2").arg(language, profile), r.window.get());
    }
  }
  lang.setLanguage(before);
}

TEST(HMAirCircle, OnTheLargerScreensTouchesNearTheRimUseTheExactCentre) {
  // The ring's frame is fractional there (341.64 and 376.68 points wide); its widget is
  // rounded to whole pixels, its touch geometry is not.
  const struct {
    const char* profile;
    QSizeF screen;
    double centre, radius;
  } profiles[] = {
      {"375x667", {375, 667}, 170.82, 166.57},
      {"414x736", {414, 736}, 188.34, 181.09},
  };
  for (const auto& p : profiles) {
    SCOPED_TRACE(p.profile);
    auto window = hc::test::shownWindow(p.profile);  // the profile the frame follows
    RingInWindow r(p.profile, HMRemoteAirVC::circleFrame(p.screen));
    HMAirCircle* ring = r.ring;
    ring->setModelAir(r.model);
    EXPECT_NEAR(ring->centerPoint().x(), p.centre, 1e-9);
    EXPECT_NEAR(ring->centerPoint().y(), p.centre, 1e-9);
    EXPECT_DOUBLE_EQ(ring->outerRadio(), p.radius);
    const double c = p.centre, R = p.radius;
    // Just left of straight up, whatever the rounding: the angle is small, never near 2π.
    EXPECT_NEAR(ring->getAngle({c - 0.1, c - 100}), std::atan(0.1 / 100), 1e-9);
    EXPECT_NEAR(ring->getAngle({c + 0.1, c - 100}), 2 * M_PI - std::atan(0.1 / 100), 1e-9);
    // Within half a point of the rim, in several directions (angle from straight up,
    // counter-clockwise): inside selects the sector's temperature, outside nothing.
    const struct {
      double degrees;
      qint64 temperature;
    } directions[] = {{0, 23}, {36, 21}, {54, 20}, {90, 18}, {126, 16}, {-72, 27}, {-108, 29}};
    for (const auto& d : directions) {
      for (const double off : {-0.1, 0.1}) {
        SCOPED_TRACE(QString("%1° at R%2").arg(d.degrees).arg(off).toStdString());
        const double a = d.degrees * M_PI / 180, dist = R + off;
        const QPointF at(c - dist * std::sin(a), c - dist * std::cos(a));
        EXPECT_EQ(ring->pointInsideRadioAndAngle(at), off < 0);
        Asks asks;
        ring->setDelegate(&asks);
        ring->updateShowStatus();
        ring->handleActionWithPoint(at);
        EXPECT_EQ(asks.asked, off < 0 ? QStringList{QStringLiteral("67 %1").arg(d.temperature)}
                                      : QStringList{});
      }
    }
  }
}

TEST(HMRemoteAirVC, FramesFollowTheScreenHeight) {
  const struct {
    const char* profile;
    QSizeF size;
    QRectF ring, power;
  } cases[] = {
      {"320x568", {320, 568}, {14, 168.5, 292, 335}, {247.5, 102, 62.5, 62.5}},
      {"320x480", {320, 480}, {14, 96, 292, 335}, {247.5, 79, 62.5, 62.5}},
      {"375x667", {375, 667}, {(375 - 341.64) / 2, 179, 341.64, 391.95}, {292, 102, 73, 73}},
  };
  for (const auto& c : cases) {
    auto window = hc::test::shownWindow(c.profile);
    EXPECT_EQ(HMRemoteAirVC::circleFrame(c.size), c.ring) << c.profile;
    EXPECT_EQ(HMRemoteAirVC::powerFrame(c.size), c.power) << c.profile;
  }
}

// Nothing on the screen covers another part of it, at both phone sizes: the power key
// and the ring leave each other free, the key stays below the band the emitter banner
// takes under the bar (upright, without the emitter), and the ring stays above the trial
// panel at the page's foot (so above the tab bar too). The page turns as a whole for the
// jack, so what is free upright is free turned; turned, the ring stays below the bar.
TEST_F(AirScreen, ThePowerKeyTheRingAndTheBannersBandLeaveEachOtherFree) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    HMRemoteAirVC* s = show(airDevice(stateSet()), profile);
    const QRect key = s->power()->geometry(), ring = s->airCircle()->geometry();
    EXPECT_EQ(s->airCircle()->ringFrame().bottom() + 2, ring.bottom());  // the mode key's foot
    const int H = s->view()->height();
    EXPECT_FALSE(key.intersects(ring)) << "key bottom " << key.bottom() << ", ring top "
                                       << ring.top();
    EXPECT_GE(key.top(), platform::ui::NavigationBar::kHeight + HMPromptBar::kHeight);
    EXPECT_LE(ring.bottom(), H - HMLearnView::kHeight);
    EXPECT_GE(HMRemoteDevice::kReverseShift + H - 1 - ring.bottom(),
              platform::ui::NavigationBar::kHeight);
  }
}

// The ring's three keys show whole at every phone size: inside the ring's view (a child
// is cut at its holder's edge; the mode key reaches 2 points below the ring) and inside
// the page.
TEST_F(AirScreen, TheRingsKeysShowWholeOnEveryScreen) {
  for (const char* profile : {"320x480", "320x568", "375x667", "414x736"}) {
    SCOPED_TRACE(profile);
    HMRemoteAirVC* s = show(airDevice(stateSet()), profile);
    HMAirCircle* ring = s->airCircle();
    for (HMAirInnerButton* key : {ring->windSpeed(), ring->mode(), ring->windDirection()}) {
      SCOPED_TRACE(key->objectName().toStdString());
      EXPECT_TRUE(ring->rect().contains(key->geometry()))
          << "cut at " << ring->height() << ", the key ends at " << key->geometry().bottom() + 1;
      const QRect onPage = key->geometry().translated(ring->pos());
      EXPECT_TRUE(s->view()->rect().contains(onPage));
    }
    if (QString(profile) == "320x568") {
      drv::screenshot("air_screen_keys_320x568", stack->window.get());
    }
  }
}

TEST_F(AirScreen, PowerOpensTheRingWithTheDefaultStateAndClosesItKeepingTheDigits) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    HMRemoteAirVC* s = show(airDevice(stateSet()), profile);
    HMAirCircle* ring = s->airCircle();
    const QSize size = QString(profile) == "375x667" ? QSize(375, 667) : QSize(320, 568);
    // Turned for the jack at the bottom, the page still covers the whole screen.
    EXPECT_TRUE(s->isReversed());
    EXPECT_EQ(s->view()->size(), size);
    EXPECT_EQ(ring->ringFrame(), HMRemoteAirVC::circleFrame(size).toRect());
    EXPECT_EQ(s->power()->geometry(), HMRemoteAirVC::powerFrame(size).toRect());
    // Off: closed look, blank icons, 25 shown, touches do nothing.
    EXPECT_FALSE(ring->isEnabled());
    EXPECT_EQ(ring->huanCircel()->image(), ring->imagesInnerCircel()[0]);
    EXPECT_TRUE(ring->mode()->upImageView()->image().isNull());
    EXPECT_TRUE(showsTemperature(ring, 25));
    EXPECT_EQ(emitter.played([&] { drv::tap(ring, sectorPoint(27, ring->width(), 100 * HMAirCircle::screenScale())); }), 0);
    drv::screenshot(QStringLiteral("air_screen_off_%1").arg(profile), stack->window.get());

    // Power: on, cool, auto wind, swing on, 25.
    EXPECT_EQ(emitter.played([&] { drv::tap(s->power()); }), 25);
    EXPECT_TRUE(ring->isEnabled());
    EXPECT_EQ(ring->huanCircel()->image(), ring->imagesInnerCircel()[2]);
    EXPECT_EQ(ring->mode()->upImageView()->image(), ring->mode()->images()[1]);
    EXPECT_TRUE(ring->windSpeed()->upImageView()->isAnimating());
    EXPECT_EQ(ring->windDirection()->upImageView()->image(), ring->windDirection()->images()[1]);
    EXPECT_TRUE(showsTemperature(ring, 25));
    // A touch on the 27 sector plays 27 (26 is skipped: a tap is one point).
    const double scale = HMAirCircle::screenScale();
    EXPECT_EQ(emitter.played([&] { drv::tap(ring, sectorPoint(27, ring->width(), 100 * scale)); }), 27);
    EXPECT_TRUE(showsTemperature(ring, 27));
    drv::screenshot(QStringLiteral("air_screen_on_%1").arg(profile), stack->window.get());

    // Power again: the power-off code; closed, the digits kept.
    EXPECT_EQ(emitter.played([&] { drv::tap(s->power()); }), 1);
    EXPECT_FALSE(ring->isEnabled());
    EXPECT_EQ(ring->huanCircel()->image(), ring->imagesInnerCircel()[0]);
    EXPECT_TRUE(showsTemperature(ring, 27));
  }
}

TEST_F(AirScreen, KeysTheCodeSetLacksStoreTheValueSendNothingOrStayBlank) {
  // No dehumidify key: cool → dehumidify is shown, nothing plays.
  HMRemoteAirVC* s = show(airDevice(keySet({2005})));
  HMAirCircle* ring = s->airCircle();
  drv::tap(s->power());
  ASSERT_TRUE(ring->isEnabled());
  EXPECT_EQ(emitter.played([&] { drv::tap(ring->mode()->underButton()); }), 0);
  EXPECT_EQ(air(device).getAirModeStatus(), 1);
  EXPECT_EQ(ring->mode()->upImageView()->image(), ring->mode()->images()[2]);
  EXPECT_EQ(ring->huanCircel()->image(), ring->imagesInnerCircel()[3]);

  // No wind-speed and no swing keys: both blank and inert; the mode button still acts.
  s = show(airDevice(keySet({2008, 2009, 2010, 2011, 2012})));
  ring = s->airCircle();
  drv::tap(s->power());
  ASSERT_TRUE(ring->isEnabled());
  for (HMAirInnerButton* b : {ring->windSpeed(), ring->windDirection()}) {
    EXPECT_TRUE(b->upImageView()->image().isNull());
    EXPECT_FALSE(b->upImageView()->isAnimating());
    EXPECT_FALSE(b->isEnabled());
  }
  const auto before = air(device).airStatus().statusKey();
  drv::tap(ring->windSpeed()->underButton());
  drv::tap(ring->windDirection()->underButton());
  EXPECT_EQ(air(device).airStatus().statusKey(), before);
  drv::tap(ring->mode()->underButton());
  EXPECT_EQ(air(device).getAirModeStatus(), 1);
  drv::screenshot("air_screen_no_wind_keys_375x667", stack->window.get());
}

TEST_F(AirScreen, TheScreenShowsTheRemotesOneStateWhateverChangedIt) {
  // The screen and voice control take the remote from the live remotes: one state.
  auto& live = HMLiveRemotes::sharedInstance();
  HMRemoteAirVC* s = show(live.liveDevice(airDevice(stateSet())));
  HMAirCircle* ring = s->airCircle();
  const double r = 100 * HMAirCircle::screenScale();
  const auto tapAt = [&](int t) { drv::tap(ring, sectorPoint(t, ring->width(), r)); };
  // What a voice command does: change the live remote's state, then announce it.
  const auto byVoice = [&](qint64 feature, const QString& op) {
    const CLDevicePtr voiced = live.existing("r-1");
    const auto sent = air(voiced).getCodeWithFeature_operation(feature, op);
    voice(voiced);
    return sent;
  };

  // Voice turns the remote on at 26: the ring shows it at once, and the next power press
  // turns it off.
  byVoice(10, "power_on");
  byVoice(67, "26");
  EXPECT_TRUE(ring->isEnabled());
  EXPECT_TRUE(showsTemperature(ring, 26));
  EXPECT_EQ(emitter.played([&] { drv::tap(s->power()); }), 1);
  EXPECT_EQ(emitter.played([&] { drv::tap(s->power()); }), 26);

  // The ring sent 25, voice set 26: 25 can be chosen again at once.
  EXPECT_EQ(emitter.played([&] { tapAt(25); }), 25);
  byVoice(67, "26");
  EXPECT_TRUE(showsTemperature(ring, 26));
  EXPECT_EQ(emitter.played([&] { tapAt(25); }), 25);

  // The ring at 27, "warmer" by voice: 28, from the ring's state.
  EXPECT_EQ(emitter.played([&] { tapAt(27); }), 27);
  const auto warmer = byVoice(21, "");
  ASSERT_TRUE(warmer);
  EXPECT_EQ(*warmer, *HMIControl::decodeData(code(28)));
  EXPECT_TRUE(showsTemperature(ring, 28));

  // A command for another remote changes nothing here.
  CLDevicePtr other = live.liveDevice(airDevice(stateSet(), "r-2"));
  air(other).getCodeWithFeature_operation(10, "power_on");
  air(other).getCodeWithFeature_operation(67, "16");
  voice(other);
  EXPECT_TRUE(showsTemperature(ring, 28));
  EXPECT_EQ(s->device(), live.existing("r-1"));

  // The remote read again from the list is the live one: a screen rebuilt for it shows
  // the state, not "off, 25".
  HMRemoteAirVC* rebuilt = show(live.liveDevice(airDevice(stateSet(), "r-1")));
  EXPECT_TRUE(rebuilt->airCircle()->isEnabled());
  EXPECT_TRUE(showsTemperature(rebuilt->airCircle(), 28));
  // On another code set (a trial switch kept) it starts again from off, 25.
  CLDevicePtr switched = airDevice(stateSet(), "r-1");
  switched->setCode_id("another-set");
  HMRemoteAirVC* fresh = show(live.liveDevice(switched));
  EXPECT_FALSE(fresh->airCircle()->isEnabled());
  EXPECT_TRUE(showsTemperature(fresh->airCircle(), 25));

  // A notice carrying another object of this remote hands the screen that object.
  CLDevicePtr same = airDevice(stateSet(), "r-1");
  same->setCode_id("another-set");
  air(same).getCodeWithFeature_operation(10, "power_on");
  air(same).getCodeWithFeature_operation(67, "18");
  voice(same);
  EXPECT_EQ(fresh->device(), same);
  EXPECT_TRUE(showsTemperature(fresh->airCircle(), 18));
}

// In the app the screen lies in the slide-out menu's page: a sideways drag over the ring
// turns the ring and leaves the menu closed; while the ring is off, the same drag is the
// menu's.
TEST_F(AirScreen, ASidewaysDragOnTheRingIsTheRingsNotTheMenus) {
  device = airDevice(stateSet());
  auto window = hc::test::shownWindow("375x667");
  auto* nav = new NavigationController(new ViewController);
  auto* slide = new SlideMenuController(nav, new ViewController);
  window->setRootViewController(slide);
  drv::processEvents();
  auto* screen = dynamic_cast<HMRemoteAirVC*>(
      HMRemoteScreenRegistry::sharedInstance().screenForDevice(device));
  ASSERT_TRUE(screen);
  nav->pushViewController(screen, false);
  drv::advance(1000);
  HMAirCircle* ring = screen->airCircle();
  const double r = 100 * HMAirCircle::screenScale();
  // Rightward on the screen, across the ring's top sectors wherever the page is turned.
  const auto dragRight = [&] {
    const QPoint top =
        mapToDrawn(ring, QPointF(sectorPoint(23, ring->width(), r)), window.get()).toPoint();
    drv::drag(window.get(), top - QPoint(60, 0), top + QPoint(60, 0), 8, 160);
    drv::advance(SlideMenuController::kSlideDurationMs);
  };
  dragRight();
  EXPECT_TRUE(slide->isOpen()) << "the switched-off ring kept the menu's swipe";
  slide->closeLeftMenu(false);

  ASSERT_TRUE(drv::tap(screen->power()));
  ASSERT_TRUE(ring->isEnabled());
  const int before = emitter.sent();
  dragRight();
  EXPECT_FALSE(slide->isOpen()) << "the drag on the ring opened the menu";
  EXPECT_GT(emitter.sent(), before + 1) << "the ring did not follow the drag";
  drv::screenshot("air_screen_dragged_375x667", window.get());
}
