// The nine appliance screens and their pads: frames and title fonts by screen class and
// language, key enabling by the code set, the always-on keys, the pads' life (turning,
// closing, reuse, following a new code set), the fan rotor, the amplifier's sequences,
// the foot-bath tip, and screenshots.

#include <gtest/gtest.h>

#include <QTest>
#include <QtMath>

#include "../platform/ui/UiTestSupport.h"
#include "ACLanguageUtil.h"
#include "HMGainIrData.h"
#include "HMRemoteAutoMutimediaVC.h"
#include "HMRemoteDVDVC.h"
#include "HMRemoteDesk.h"
#include "HMRemoteFanVC.h"
#include "HMRemoteFootVC.h"
#include "HMRemotePowerVC.h"
#include "HMRemoteProjVC.h"
#include "HMRemoteSTBVC.h"
#include "HMRemoteScreenRegistry.h"
#include "HMRemoteTVVC.h"
#include "HomeTestSupport.h"
#include "IrTestSupport.h"
#include "MixerHostAudio.h"
#include "TestSupport.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRoute.h"
#include "platform/ui/View.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Switches the shared audio route between Headphones and Speaker, which is how the tests plug the
// emitter in and pull it out. The route belongs to a singleton rather than to the fixture, so
// several tests end with headset(false) to leave the speaker route behind them.
void headset(bool in) {
  platform::media::AudioRoute::shared().changeRoute(in ? "Headphones" : "Speaker",
                                                    platform::media::AudioRoute::Unknown);
}

// A window of any "WxH" size (not only the phone profiles) with a navigation stack.
struct Stack {
  explicit Stack(const QString& profile) {
    // A profile such as 375x667 splits into width 375 and height 667. A part that is absent reads
    // as 0, because value() gives an empty string for an index past the end.
    const QStringList wh = profile.split('x');
    // The shared device profile is set before the window and any screen exist, so that whatever
    // picks a layout while being built already sees the new size.
    platform::core::DeviceInfo::shared().setProfile(
        {profile, wh.value(0).toInt(), wh.value(1).toInt(), 2});
    window = std::make_unique<Window>();
    // The unique_ptr owns the window. If Qt also deleted it on close, the pointer would delete it
    // a second time.
    window->setAttribute(Qt::WA_DeleteOnClose, false);
    window->show();
    drv::processEvents();
    home = new ViewController;
    nav = new NavigationController(home);
    window->setRootViewController(nav);
    drv::processEvents();
  }
  void push(ViewController* vc) {
    // The push is asked for with false, and the clock still moves on by a full push duration, so
    // the caller gets the screen after any transition time has run out.
    nav->pushViewController(vc, false);
    drv::advance(NavigationController::kPushDurationMs);
  }
  // This is the one owning pointer here. home and nav are plain pointers that the struct never
  // deletes, to be used only while the window stands.
  std::unique_ptr<Window> window;
  ViewController* home;
  NavigationController* nav;
};

// One brand per screen type, at its first code set.
struct Kind {
  // The type id is looked up in the table of expected class names, so it has to agree with the
  // type of the brand beside it. shot goes into screenshot file names and also marks the foot
  // bath, which is pictured in Chinese.
  qint64 type;
  const char* brand;
  const char* shot;
};
// Brand ids here read as type, underscore, number: 9_1 is the first brand of type 9. A row added
// for a new type also needs an entry in the expected class names of the first test, since at()
// throws for a type it doesn't hold.
const Kind kKinds[] = {{1, "1_1", "tv"},      {2, "2_1", "stb"},  {4, "4_1", "dvd"},
                       {9, "9_1", "proj"},    {11, "11_1", "car"}, {5, "5_1", "fan"},
                       {6, "6_1", "amp"},     {12, "12_1", "foot"}, {14, "14_1", "table"}};

// Builds one appliance screen at a time from the installed database. A test calls show() with a
// brand, then drives the returned screen through its keys, delegate methods or pad, and reads
// frames, events or sound. Each show() replaces the window, the stack and the device, while
// language, audio route and random seed live in singletons and carry over from one show() to the
// next.
class Screens : public ::testing::Test {
 protected:
  // The database is installed before each test, so rows one test deletes are back for the next.
  void SetUp() override { dbPath = irtest::installShippedDatabase(); }

  // Finds the brand, takes its type, makes a device for the code set at index, and pushes the
  // screen the registry picks for that device. The brand must be in the database. The returned
  // pointer is good only until the next show(), which drops the stack it stands in.
  HMRemoteKeyScreen* show(const char* brandId, qint64 index = 0,
                          const QString& profile = "375x667") {
    // The old window goes before the new one is built. Assigning the result of make_unique alone
    // would construct the new stack while the old window was still up.
    stack.reset();
    stack = std::make_unique<Stack>(profile);
    auto& ir = HMGainIrData::sharedInstance();
    auto brand = ir.getBrandObjWithBrandId(brandId);
    auto type = ir.getTypeObjWithTypeId(brand->type_id());
    device = CLDevice::initWithType_Brand_Count_remoteId_showName(type, *brand, index, "r-1",
                                                                   "Mine");
    // The registry's result is cast at run time, so a controller that isn't a key screen turns
    // into null and is reported with its brand id.
    auto* s = dynamic_cast<HMRemoteKeyScreen*>(
        HMRemoteScreenRegistry::sharedInstance().screenForDevice(device));
    EXPECT_TRUE(s) << brandId;
    stack->push(s);
    drv::advance(1000);  // the orientation decision settles
    return s;
  }

  // A missing widget gives a null rectangle, so an absent pad key shows up as a wrong frame
  // instead of a crash.
  static QRect rectOf(QWidget* w) { return w ? w->geometry() : QRect(); }
  // Turns a rectangle into text for failure messages: x 10, y 20, width 73, height 60 becomes
  // "10,20 73x60".
  static std::string describe(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
  }
  // Where `w` is drawn in its window, through the turns above it.
  static QRect drawnRect(const QWidget* w) {
    // All four corners are mapped and then bounded. Under a half turn the top left corner is drawn
    // at the bottom right, so a rectangle made from two mapped corners would come out with
    // negative width and height.
    const QRectF r(w->rect());
    QPolygonF corners;
    for (const QPointF& c : {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()}) {
      corners << mapToDrawn(w, c);
    }
    return corners.boundingRect().toRect();
  }

  // Handed to sqliteShell by the test that deletes codes from the installed database.
  QString dbPath;
  // Owns the window of the latest show(). The screenshot test and the real mouse click reach the
  // window through it.
  std::unique_ptr<Stack> stack;
  // The device of the latest show(), kept here as well as being given to the registry.
  CLDevicePtr device;
};

}  // namespace

TEST_F(Screens, EachTypeGetsItsNamedScreen) {
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.brand);
    HMRemoteKeyScreen* s = show(k.brand);
    const char* cls = s->metaObject()->className();
    const std::map<qint64, const char*> want = {
        {1, "HMRemoteTVVC"},  {2, "HMRemoteSTBVC"},   {4, "HMRemoteDVDVC"},
        {5, "HMRemoteFanVC"}, {6, "HMRemotePowerVC"}, {9, "HMRemoteProjVC"},
        {11, "HMRemoteAutoMutimediaVC"}, {12, "HMRemoteFootVC"}, {14, "HMRemoteDesk"}};
    // The class name comes from the meta-object, so it is the screen's exact class; a cast would
    // accept a subclass too. The texts are compared, not the pointers.
    EXPECT_STREQ(cls, want.at(k.type));
  }
}

TEST_F(Screens, FramesFollowTheScreenClass) {
  // Frames are written unrounded and rounded at the comparison: a wheel at 65.1, 138.24 is
  // expected at 65, 138. The wheel is centred, as (414 - 283.8) / 2 = 65.1 shows. On 768x1024 the
  // offsets come from the 320x568 design: 768 - 320 = 448 for a view held to the right edge, half
  // of that, 224, for a centred one, and 1024 - 568 = 456 for one held to the bottom.
  const struct {
    const char* profile;
    const char* brand;
    const char* view;
    QRectF frame;
  } cases[] = {
      // TV and set-top box differ only in the wheel's top on the 736 class.
      {"414x736", "1_1", "steeringWheel", {65.1, 138.24, 283.8, 283.8}},
      {"414x736", "2_1", "steeringWheel", {65.1, 146.56, 283.8, 283.8}},
      {"375x667", "1_1", "steeringWheel", {58.8, 138.88, 257.4, 257.4}},
      {"375x667", "2_1", "steeringWheel", {58.8, 138.88, 257.4, 257.4}},
      {"320x480", "1_1", "home", {128.75, 314, 62.5, 62.5}},
      {"320x480", "2_1", "volum", {173.5, 362.5, 136.5, 58.5}},
      {"375x667", "1_1", "channel", {10, 526.155, 159.705, 68.445}},
      {"414x736", "1_1", "power", {324, 94, 80, 80}},
      // A 1024-point-high screen gets the 568 design on its own width.
      {"768x1024", "1_1", "power", {247.5 + 448, 94, 62.5, 62.5}},
      {"768x1024", "1_1", "steeringWheel", {50 + 224, 128, 220, 220}},
      {"768x1024", "9_1", "volum", {91.75 + 224, 400.5 + 456, 136.5, 58.5}},
      // DVD.
      {"414x736", "4_1", "more", {282.4, 470.35, 80, 80}},
      {"320x568", "4_1", "rewind", {168.33, 446.5, 62.5, 62.5}},
      {"320x480", "4_1", "volum", {40, 347, 136.5, 58.5}},
      // Projector, car, fan, amplifier.
      {"320x480", "9_1", "volum", {91.75, 352.5, 136.5, 58.5}},
      {"320x480", "11_1", "steeringWheel", {50, 130, 220, 220}},
      {"375x667", "11_1", "btnNav", {107.355, 110.8, 160.29, 70.2}},
      {"414x736", "11_1", "btnNext", {324, 489.7, 80, 80}},
      {"320x568", "5_1", "pan", {30.5, 134, 259, 279}},
      {"320x480", "5_1", "shakeHead", {20, 348.5, 62.5, 62.5}},
      {"375x667", "5_1", "windType", {266.9, 498.2, 73, 73}},
      {"375x667", "6_1", "play", {140.7, 477.6, 93.6, 93.6}},
      {"320x480", "6_1", "pan", {31.9118, 104, 256.1765, 239.1176}},
      // Foot bath: the 480 class keeps the 568 places.
      {"320x480", "12_1", "temperature", {237.5, 324, 62.5, 62.5}},
      {"414x736", "12_1", "surfing", {118.635, 193, 176.73, 77.4}},
      {"375x667", "12_1", "labFootAdvice", {37.5, 399.07, 300, 180}},
      // Heating table: the zone grid from its rules.
      {"414x736", "14_1", "frontLeftBtn", {20, 194, 130, 57.07}},
      {"375x667", "14_1", "frontRighBtn", {235, 187, 120, 52.68}},
      {"320x568", "14_1", "rearLeftBtn", {20, 240.4, 100, 43.9}},
      {"320x480", "14_1", "allMinusBtn", {110, 368.2, 100, 43.9}},
      {"320x480", "14_1", "timeBtn", {20, 348.5, 62.5, 62.5}},
      {"375x667", "14_1", "warmFeetBtn", {282, 525, 73, 73}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.profile, c.brand, c.view).toStdString());
    HMRemoteKeyScreen* s = show(c.brand, 0, c.profile);
    QWidget* w = s->keyView(c.view);
    // Views that aren't keys, so that keyView() gives null, are looked up by object name. Renaming
    // such an object breaks its rows in the table above.
    if (!w) w = s->view()->findChild<QWidget*>(c.view);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->geometry(), c.frame.toRect());
  }

  // The set-top-box screen places everything else as the TV screen does.
  for (const char* profile : {"414x736", "375x667", "320x568", "320x480"}) {
    SCOPED_TRACE(profile);
    auto* tv = static_cast<HMRemoteTVVC*>(show("1_1", 0, profile));
    // The TV frames are copied by name because the next show() takes the TV screen down before the
    // set-top-box screen can be compared with it.
    QMap<QString, QRect> tvFrames;
    for (const auto& row : tv->keyTable()) tvFrames[row.name] = rectOf(tv->keyView(row.name));
    auto* stb = static_cast<HMRemoteSTBVC*>(show("2_1", 0, profile));
    for (const auto& row : stb->keyTable()) {
      // This is the one allowed difference: the table above puts the wheel's top at 138.24 on the
      // TV screen and 146.56 on the set-top-box screen.
      if (QString(profile) == "414x736" && QString(row.name) == "steeringWheel") continue;
      // A key that only the set-top-box screen had would be compared with the map's default, a
      // null rectangle, and so fail as soon as it had a real frame.
      EXPECT_EQ(rectOf(stb->keyView(row.name)), tvFrames.value(row.name)) << row.name;
    }
  }

  // DVD's bottom row hides on 480 only.
  for (const char* profile : {"375x667", "320x480"}) {
    auto* dvd = static_cast<HMRemoteDVDVC*>(show("4_1", 0, profile));
    const bool hidden = QString(profile) == "320x480";
    for (QWidget* w : {(QWidget*)dvd->pre(), (QWidget*)dvd->next(), (QWidget*)dvd->rewind(),
                       (QWidget*)dvd->forward()}) {
      // isHidden() tells whether the button itself was hidden, whatever the state of the views
      // above it.
      EXPECT_EQ(w->isHidden(), hidden) << profile;
    }
  }
}

TEST_F(Screens, PadFramesAndPopoverSizesFollowTheScreenClass) {
  // Each popover is 20 points narrower than its window: 375 gives 355, 414 gives 394, 768 gives
  // 748. The height depends on both the pad and the screen class, so the TV pad is 468 high on
  // 375x667 and the set-top-box pad 386.
  const struct {
    const char* profile;
    const char* brand;
    const char* key;
    QRectF frame;
    QSize popover;
  } cases[] = {
      {"375x667", "1_1", "signal", {15, 12, 73, 73}, {355, 468}},
      {"375x667", "1_1", "zero", {136, 352, 73, 73}, {355, 468}},
      {"414x736", "1_1", "nine", {289, 292, 80, 80}, {394, 516}},
      {"320x480", "1_1", "zero", {113.75, 10, 62.5, 62.5}, {300, 330}},
      {"320x480", "1_1", "seven", {15, 223.5, 62.5, 62.5}, {300, 330}},
      {"768x1024", "1_1", "mute", {212.5 + 448, 9, 62.5, 62.5}, {748, 400}},
      {"375x667", "2_1", "one", {15, 11, 73, 73}, {355, 386}},
      {"375x667", "2_1", "zero", {136, 263, 73, 73}, {355, 386}},
      {"414x736", "2_1", "six", {289, 106, 80, 80}, {394, 426}},
      {"320x480", "2_1", "zero", {113.75, 223.5, 62.5, 62.5}, {300, 330}},
      {"375x667", "4_1", "subTitle", {167.2, 10, 73, 73}, {355, 140}},
      {"320x568", "4_1", "launguage", {211.5, 10, 62.5, 62.5}, {300, 140}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.profile, c.brand, c.key).toStdString());
    HMRemoteKeyScreen* s = show(c.brand, 0, c.profile);
    // The DVD screen opens its pad with More, the other two with number. The pad and its popover
    // are read only after this tap.
    const char* opener = QString(c.brand) == "4_1" ? "more" : "number";
    ASSERT_TRUE(drv::tap(s->keyView(opener)));
    ASSERT_TRUE(s->pad());
    ASSERT_TRUE(s->popVC()->isPopoverVisible());
    EXPECT_EQ(rectOf(s->pad()->keyView(c.key)), c.frame.toRect());
    EXPECT_EQ(s->popVC()->popoverContentSize(), c.popover);
  }
}

TEST_F(Screens, TitleFontsFollowClassAndLanguage) {
  const struct {
    const char* lang;
    const char* profile;
    const char* brand;
    const char* key;
    int points;
  } cases[] = {
      {"en", "375x667", "11_1", "btnNav", 24},       {"en", "320x480", "11_1", "btnBack", 20},
      {"zh-Hans", "414x736", "11_1", "btnPre", 18},  {"en", "375x667", "11_1", "btnNext", 16},
      {"en", "320x568", "11_1", "btnPre", 14},       {"en", "375x667", "5_1", "windType", 16},
      {"zh-Hans", "375x667", "5_1", "shakeHead", 17}, {"en", "375x667", "12_1", "surfing", 16},
      {"zh-Hans", "320x568", "12_1", "time", 17},    {"en", "375x667", "14_1", "frontLeftBtn", 15},
      {"en", "414x736", "14_1", "allPlushBtn", 16},  {"en", "320x480", "14_1", "rearRighBtn", 13},
      {"zh-Hans", "375x667", "14_1", "allMinusBtn", 17}, {"en", "375x667", "14_1", "warmFeetBtn", 9},
      {"zh-Hant", "414x736", "14_1", "warmFeetBtn", 11}, {"zh-Hans", "375x667", "14_1", "warmFeetBtn", 17},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(c.lang, c.profile, c.key).toStdString());
    // The language is chosen before show(), so the screen is built in it and takes its titles and
    // font sizes from it.
    ACLanguageUtil::sharedInstance().setLanguage(c.lang);
    HMRemoteKeyScreen* s = show(c.brand, 0, c.profile);
    auto* b = qobject_cast<Button*>(s->keyView(c.key));
    ASSERT_TRUE(b);
    EXPECT_EQ(b->titleFont().pixelSize(), c.points);
    EXPECT_FALSE(b->title(StateNormal).isEmpty());
    // A title equal to its own lookup key would mean that the text had not been translated, so
    // being non-empty is not enough.
    EXPECT_NE(b->title(StateNormal), QString::fromLatin1(s->rowFor(b)->titleKey));
  }
  // The fan's wind grade is 17 in every language.
  for (const char* lang : {"en", "zh-Hans"}) {
    ACLanguageUtil::sharedInstance().setLanguage(lang);
    auto* fan = static_cast<HMRemoteFanVC*>(show("5_1"));
    EXPECT_EQ(fan->pan()->windGrade()->titleFont().pixelSize(), 17) << lang;
  }
}

TEST_F(Screens, ASetLackingOneKeyDisablesOnlyThatKey) {
  const struct {
    const char* brand;
    qint64 index;
    const char* off;
  } cases[] = {
      {"1_5", 0, "home"},        // tv_c: no home code
      {"5_2", 0, "windType"},    // fan_b: no wind-mode code
      {"11_2", 0, "btnNav"},     // car_b: no navigation code
      {"12_2", 0, "temperature"},  // foot_b: no temperature code
      {"14_2", 0, "warmFeetBtn"},  // desk_b: no warm-feet code, disabled from the start
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    HMRemoteKeyScreen* s = show(c.brand, c.index);
    for (const auto& row : s->keyTable()) {
      // Each row is checked, so the test fails both when the named key stays on and when some
      // other key goes off with it. The name is wrapped in a QString because two char pointers
      // would be compared by address.
      EXPECT_EQ(s->keyView(row.name)->isEnabled(), QString(row.name) != c.off) << row.name;
    }
  }
  // The DVD pad's four keys have no key ids in the model: shown disabled.
  auto* dvd = static_cast<HMRemoteDVDVC*>(show("4_1"));
  ASSERT_TRUE(drv::tap(dvd->more()));
  for (Button* b : {dvd->dvdPopVC()->soundChannel(), dvd->dvdPopVC()->system(),
                    dvd->dvdPopVC()->subTitle(), dvd->dvdPopVC()->launguage()}) {
    EXPECT_FALSE(b->isEnabled());
  }
}

TEST_F(Screens, AlwaysOnKeysWithoutACodeStayOnSendNothingButBlinkAndLog) {
  headset(true);
  irtest::RecordedIrEvents events;
  const struct {
    const char* brand;
    const char* code;
    const char* eventId;
  } cases[] = {{"1_1", "1001", "id_codesend_tv"},   {"2_1", "2001", "id_codesend_stb"},
               {"4_1", "4001", "id_codesend_dvd"},  {"9_1", "9001", "id_codesend_prj"},
               {"11_1", "11001", "id_codesend_car"}, {"5_1", "5001", "id_codesend_fan"},
               {"6_1", "6001", "id_codesend_amp"}};
  for (const auto& c : cases) {
    // The codes are deleted before any screen is shown, so each device below is made from a code
    // set that has already lost its keys.
    irtest::sqliteShell(dbPath, QStringLiteral("delete from KeyValue where id = '%1'").arg(c.code));
  }
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    HMRemoteKeyScreen* s = show(c.brand);
    // The recorder runs on through the whole test, so the target starts from the count so far and
    // grows with each press. A screen with a wheel and both bars adds 2 + 2 + 2 = 6.
    int expected = events.count(c.eventId);
    for (const auto& row : s->keyTable()) {
      QWidget* w = s->keyView(row.name);
      EXPECT_EQ(w->isEnabled(), row.alwaysEnabled) << row.name;
    }
    // Each always-on control reports; number and More open their pad and log nothing.
    if (auto* wheel = s->key<HMSteeringWheelView>("steeringWheel")) {
      // The delegate methods are called directly, as the wheel would call them on release; two of
      // its five directions stand for the rest.
      s->endClickedForUp(wheel);
      s->endClickedForCertain(wheel);
      expected += 2;
    }
    // key() gives null on a screen without that control, so one loop body serves all the screens.
    for (const char* bar : {"volum", "channel"}) {
      if (auto* b = s->key<HMLongBarView>(bar)) {
        s->endLeftButtonClicked(b);
        s->endRightButtonClicked(b);
        expected += 2;
      }
    }
    if (auto* fan = qobject_cast<HMRemoteFanVC*>(s)) {
      ASSERT_TRUE(drv::tap(fan->pan()->windGrade()));
      ++expected;
    }
    if (auto* amp = qobject_cast<HMRemotePowerVC*>(s)) {
      ASSERT_TRUE(drv::tap(amp->pan()->volumMinus()));
      ASSERT_TRUE(drv::tap(amp->pan()->volumPlus()));
      expected += 2;
    }
    // The openers are tapped before the events are counted and add nothing to expected, so a pad
    // opener that logged an event would fail the count below.
    for (const char* opener : {"number", "more"}) {
      if (QWidget* w = s->keyView(opener)) {
        ASSERT_TRUE(drv::tap(w));
      }
    }
    EXPECT_EQ(events.count(c.eventId), expected);
    // The clock hasn't moved since the presses, so the blink they started must still be running.
    EXPECT_TRUE(s->indicator()->isAnimating());
  }
  // id_codesend marks a code being played, while the names with a suffix mark a press on one kind
  // of appliance. Here presses are logged and nothing is played.
  EXPECT_EQ(events.count("id_codesend"), 0);  // nothing was played
}

TEST_F(Screens, PressesSendTheirKeyAndLogTheirLabel) {
  headset(true);
  irtest::RecordedIrEvents events;
  const struct {
    const char* brand;
    const char* key;
    const char* eventId;
    const char* label;
  } cases[] = {{"1_1", "power", "id_codesend_tv", "开关"},
               {"2_1", "menu", "id_codesend_stb", "菜单"},
               {"4_1", "forward", "id_codesend_dvd", "快进"},
               {"9_1", "signal", "id_codesend_prj", "信号源"},
               {"11_1", "btnNav", "id_codesend_car", "导航"},
               {"5_1", "shakeHead", "id_codesend_fan", "摇头"},
               {"6_1", "play", "id_codesend_amp", "播放"},
               {"12_1", "surfing", "id_codesend_foot", "冲浪加热"},
               {"14_1", "rearRighBtn", "id_codesend_table", "右后"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.brand);
    HMRemoteKeyScreen* s = show(c.brand);
    // Built with the emitter in a bottom jack: turned, 15 points lower, at full size.
    EXPECT_EQ(s->view()->geometry(), QRect(0, HMRemoteDevice::kReverseShift, 375, 667));
    const int sent = events.count("id_codesend");
    ASSERT_TRUE(drv::tap(s->keyView(c.key)));
    EXPECT_EQ(events.count("id_codesend"), sent + 1);
    const auto all = events.events();
    ASSERT_FALSE(all.empty());
    // The appliance's own event must be the last one, so the id_codesend counted just above has to
    // be logged before it.
    EXPECT_EQ(all.back().first, c.eventId);
    EXPECT_EQ(all.back().second.value("type").toString(), QString::fromUtf8(c.label));
  }
}

TEST_F(Screens, VolumeBarsRepeatFasterThanTheChannelBar) {
  for (const char* brand : {"1_1", "4_1", "9_1"}) {
    HMRemoteKeyScreen* s = show(brand);
    // The repeat rate itself isn't timed here: isVolum() is the flag checked, true on the volume
    // bar and false on the channel bar where a screen has one.
    EXPECT_TRUE(s->key<HMLongBarView>("volum")->isVolum()) << brand;
    if (auto* ch = s->key<HMLongBarView>("channel")) {
      EXPECT_FALSE(ch->isVolum());
    }
  }
}

TEST_F(Screens, PadsTurnWithTheScreenCloseOnEachDecisionAndAreReused) {
  const struct {
    const char* profile;
    bool plugged;
    bool turned;
  } cases[] = {{"375x667", true, true},
               {"375x667", false, false},
               {"320x568", true, true},
               {"320x568", false, false},
               {"320x480", true, false},  // the jack is at the top
               {"320x480", false, false}};
  for (const char* brand : {"1_1", "2_1", "4_1"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(QStringLiteral("%1 %2 %3").arg(brand, c.profile).arg(c.plugged).toStdString());
      headset(c.plugged);
      HMRemoteKeyScreen* s = show(brand, 0, c.profile);
      QWidget* opener = s->keyView(QString(brand) == "4_1" ? "more" : "number");
      ASSERT_TRUE(drv::tap(opener));
      auto* pad = s->pad();
      auto* pop = s->popVC();
      ASSERT_TRUE(pop && pop->isPopoverVisible());
      EXPECT_EQ(pop->popoverArrowDirection(), ArrowUp);
      // M_PI is half a turn. It is expected only when the emitter is plugged in and the profile
      // isn't 320x480.
      EXPECT_DOUBLE_EQ(rotation(pop->popoverView()), c.turned ? M_PI : 0.0);
      // The pad lies against the key where the key is drawn, below it as the user sees the
      // screen (above it in the window when the screen is drawn upside down), its arrow's
      // tip at the key's edge within the key's width.
      const QRect key = drawnRect(opener);
      const QRect box = pop->popoverFrame();
      const QPointF tip = pop->popoverArrowTip();
      const std::string where = "box " + describe(box) + ", key " + describe(key);
      EXPECT_FALSE(box.intersects(key)) << where;
      // QRect::bottom() is the last row inside the rectangle, so the outer edge is one more: a key
      // at top 100 with height 73 has bottom() 172 and its edge at 173. Turned, the pad sits above
      // the key in the window, so the roles of top and bottom swap.
      const int edge = c.turned ? key.top() : key.bottom() + 1;
      EXPECT_EQ(c.turned ? box.bottom() + 1 : box.top(), edge) << where;
      EXPECT_DOUBLE_EQ(tip.y(), edge);
      EXPECT_GE(tip.x(), key.left());
      EXPECT_LE(tip.x(), key.right());

      // An orientation decision closes it at once.
      s->updateRemoteOrentation();
      // No events are processed in between, so the close has to happen inside the call. The
      // notification below differs: the pad is still up right after the post and goes only when
      // the event loop runs.
      EXPECT_FALSE(pop->isPopoverVisible());

      // Reopened: the same pad and popover; the notification closes it, queued.
      ASSERT_TRUE(drv::tap(opener));
      EXPECT_EQ(s->pad(), pad);
      EXPECT_EQ(s->popVC(), pop);
      EXPECT_TRUE(pop->isPopoverVisible());
      platform::core::NotificationCenter::defaultCenter().post(
          "NOTIFICATION_DISMISS_REMOTE_POPOVER");
      EXPECT_TRUE(pop->isPopoverVisible());
      drv::processEvents();
      EXPECT_FALSE(pop->isPopoverVisible());
    }
  }
  headset(false);
}

TEST_F(Screens, APadFollowsTheCodeSetOfATrialSwitch) {
  headset(true);
  irtest::RecordedIrEvents events;
  // Hisense: first set without digits (1011), then one with them (1008).
  auto* tv = static_cast<HMRemoteTVVC*>(show("1_8", 0));
  ASSERT_TRUE(drv::tap(tv->number()));
  HMTVNumberVC* pad = tv->tvNumberVC();
  ASSERT_TRUE(pad);
  // The digits have no code in this set, but mute has one, so the pad is judged key by key and not
  // as a whole.
  EXPECT_FALSE(pad->one()->isEnabled());
  EXPECT_TRUE(pad->mute()->isEnabled());
  tv->updatePopStatus();

  tv->startLearn();
  // Calls the trial panel's delegate method directly, as its next button would, to move on to the
  // following code set.
  tv->onBtnClickedUp(HMLearnView::kNext);
  // The checks below need a set with digits, so the test stops here if the order of sets in the
  // database changes.
  ASSERT_EQ(tv->device()->code_id(), "1008");
  // The pad is the same object and now holds the new device. Its digits must come on without the
  // pad being opened again.
  EXPECT_EQ(tv->tvNumberVC(), pad);
  EXPECT_EQ(pad->device(), tv->device());
  EXPECT_TRUE(pad->one()->isEnabled());
  ASSERT_TRUE(drv::tap(tv->number()));
  const int sent = events.count("id_codesend");
  ASSERT_TRUE(drv::tap(pad->one()));
  EXPECT_EQ(events.count("id_codesend"), sent + 1);  // the new set's code was played
  EXPECT_EQ(events.events().back().second.value("type").toString(), "1");
  headset(false);
}

TEST_F(Screens, TheHeatingTableStartsWithKeysWithoutACodeDisabled) {
  // The static cast relies on type 14 getting an HMRemoteDesk, which the first test checks by
  // class name.
  auto* desk = static_cast<HMRemoteDesk*>(show("14_2"));
  EXPECT_FALSE(desk->warmFeetBtn()->isEnabled());
  EXPECT_TRUE(desk->timeBtn()->isEnabled());
  EXPECT_TRUE(desk->allMinusBtn()->isEnabled());
}

TEST_F(Screens, TheFanRotorTurnsSixTimesAndAPressRestartsIt) {
  headset(true);
  irtest::RecordedIrEvents events;
  auto* fan = static_cast<HMRemoteFanVC*>(show("5_1"));
  HMFanPanInnerView* inner = fan->pan()->inner();
  ASSERT_TRUE(drv::tap(fan->pan()->windGrade()));
  EXPECT_TRUE(inner->isSpinning());
  drv::advance(500);
  ASSERT_TRUE(drv::tap(fan->pan()->windGrade()));
  // One turn takes 300 ms, as the spinning screenshot's third of a turn after 100 ms shows, so six
  // turns take 1800 ms. The first spin alone would be over at this moment, but the second began at
  // 500 and runs until 2300.
  drv::advance(1300);  // 1.8 s after the first press: the second spin still turns
  EXPECT_TRUE(inner->isSpinning());
  // This reaches 2400 ms after the first press, 100 past the end of the second spin. The blades
  // must then stand at angle 0, so a finished spin leaves no leftover rotation.
  drv::advance(600);
  EXPECT_FALSE(inner->isSpinning());
  EXPECT_DOUBLE_EQ(rotation(inner->imagefan()), 0.0);
  EXPECT_EQ(events.count("id_codesend_fan"), 2);
  // Restarting the spin doesn't swallow the press: two taps log two events and play two codes.
  EXPECT_EQ(events.count("id_codesend"), 2);
  headset(false);
}

TEST_F(Screens, TheAmplifierSequencesSwitchAtOnceAndRestAtPlusTwo) {
  auto* amp = static_cast<HMRemotePowerVC*>(show("6_1"));
  HMPowerPanView* pan = amp->pan();
  ImageView* centre = pan->imageShow();
  EXPECT_EQ(centre->displayedImage().name(), "powerIncre_002");
  ASSERT_TRUE(drv::tap(pan->volumPlus()));
  EXPECT_TRUE(centre->isAnimating());
  drv::advance(120);
  // Minus is pressed 120 ms into the plus sequence. The view must change to the minus images at
  // once and start at their first frame, without waiting for plus to finish.
  ASSERT_TRUE(drv::tap(pan->volumMinus()));
  EXPECT_EQ(centre->animationImages(), pan->imagesMinus());
  EXPECT_EQ(centre->displayedImage().name(), "powerdecre_001");
  drv::advance(HMPowerPanView::kSequenceMs + 50);
  EXPECT_FALSE(centre->isAnimating());
  // The resting image comes from the plus sequence even though minus played last, so the view has
  // to reset it and not stay on the final minus frame.
  EXPECT_EQ(centre->displayedImage().name(), "powerIncre_002");
}

TEST_F(Screens, TheFootBathTipIsOneOfFourteenShownInSimplifiedChineseOnly) {
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  QSet<QString> seen;
  HMRemoteFootVC* foot = nullptr;
  // Stops once 14 different tips have turned up. If draws are even, the chance of missing a given
  // tip in 300 of them is (13/14)^300, about 2 in 10 billion, and with fixed seeds the outcome
  // repeats from run to run.
  for (int seed = 0; seed < 300 && seen.size() < 14; ++seed) {
    // The generator is seeded before show(), because the tip is drawn while the screen is being
    // set up.
    platform::core::Random::shared().seed(seed);
    foot = static_cast<HMRemoteFootVC*>(show("12_1"));
    seen.insert(foot->labFootAdvice()->text());
  }
  EXPECT_EQ(seen.size(), 14);
  // Equal sets mean that each tip in the list can be drawn and that no text from outside the list
  // appears.
  EXPECT_EQ(QSet<QString>(foot->arrayContent().begin(), foot->arrayContent().end()), seen);
  const QString last = foot->arrayContent()[13];
  EXPECT_TRUE(last.startsWith('"') && last.endsWith('"'));
  EXPECT_EQ(last.count('\n'), 1);
  // Section 1 is what follows the first line break, so the expected second line includes the
  // closing quotation mark.
  EXPECT_EQ(last.section('\n', 1), "秋天洗脚，肺润肺濡；冬天洗脚，丹田温灼\"");

  // One tip stays while the screen does.
  const QString tip = foot->labFootAdvice()->text();
  // A status update goes through the screen again and must not draw a new tip.
  foot->updateDeviceStatus();
  drv::advance(2000);
  EXPECT_EQ(foot->labFootAdvice()->text(), tip);

  const struct {
    const char* lang;
    const char* profile;
    bool shown;
  } cases[] = {{"zh-Hans", "375x667", true},
               {"zh-Hans", "320x480", false},
               {"en", "375x667", false},
               {"zh-Hant", "414x736", false}};
  for (const auto& c : cases) {
    ACLanguageUtil::sharedInstance().setLanguage(c.lang);
    auto* f = static_cast<HMRemoteFootVC*>(show("12_1", 0, c.profile));
    EXPECT_EQ(f->labFootAdvice()->isVisible(), c.shown) << c.lang << c.profile;
    // The label has its text even where it is hidden, so only its visibility depends on language
    // and screen class.
    EXPECT_FALSE(f->labFootAdvice()->text().isEmpty());
  }
}

TEST_F(Screens, ATapOnTheTimeKeyUnderTheTipPlaysTime) {
  headset(true);
  irtest::RecordedIrEvents events;
  ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
  auto* foot = static_cast<HMRemoteFootVC*>(show("12_1"));
  // Both frames are in the coordinates of the screen's view, so their overlap is the part of the
  // key that the tip covers. The test means something only if the overlap isn't empty and the tip
  // is visible, hence the two assertions that follow.
  const QRect under = foot->time()->geometry().intersected(foot->labFootAdvice()->geometry());
  ASSERT_FALSE(under.isEmpty());
  ASSERT_TRUE(foot->labFootAdvice()->isVisible());
  // The centre of the overlap is converted from the view's coordinates to the key's own, which is
  // what tap() is given.
  const QPoint at = foot->time()->mapFrom(foot->view(), under.center());
  ASSERT_TRUE(drv::tap(foot->time(), at));
  ASSERT_FALSE(events.events().empty());
  EXPECT_EQ(events.events().back().second.value("type").toString(), "时间");
  EXPECT_EQ(events.count("id_codesend"), 1);
  headset(false);
}

TEST_F(Screens, EveryKeyWithACodePlaysItsOwnTiming) {
  // The factory is set before the mixer's output is fetched, since the cast to CaptureAudioOutput
  // below holds only for an output made by this factory.
  platform::media::setAudioOutputFactory(
      [] { return std::make_unique<platform::media::CaptureAudioOutput>(); });
  auto& mixer = MixerHostAudio::sharedInstance();
  headset(true);
  auto& capture = static_cast<platform::media::CaptureAudioOutput&>(mixer.output());
  // Where a code's tone sounds, sample by sample, from its first to its last sound.
  const auto pattern = [](const auto& samples) {
    // Samples are reduced to sounding or silent, with silence cut from both ends: 0, 0, 5, -3, 0,
    // 7, 0 becomes on, on, off, on. Delay before the tone and level therefore don't matter. All
    // silence gives an empty pattern.
    std::vector<bool> on;
    for (const auto v : samples) on.push_back(v != 0);
    while (!on.empty() && !on.back()) on.pop_back();
    const auto first = std::find(on.begin(), on.end(), true);
    return std::vector<bool>(first, on.end());
  };
  const auto mismatches = [](const std::vector<bool>& a, const std::vector<bool>& b) {
    // Counts the difference in length plus the positions that differ: lengths 100 and 98 with one
    // differing sample give 3. The sizes are unsigned, so the smaller is taken from the larger to
    // avoid wrapping round.
    size_t n = std::max(a.size(), b.size()) - std::min(a.size(), b.size());
    for (size_t i = 0; i < std::min(a.size(), b.size()); ++i) n += a[i] != b[i];
    return n;
  };
  int played = 0;
  const auto check = [&](const std::function<void()>& press, const HMIControlPtr& key,
                         const QString& what) {
    // Keys that the code set lacks are passed over without counting as played.
    if (!key || !key->arrayCode()) return;
    // The expected wave is made straight from the key's code by the mixer's own converter, so the
    // comparison shows whether this press sent this key's code and not another's.
    const std::vector<bool> want = pattern(
        *MixerHostAudio::normalChangeForAll(*key->arrayCode(), 15000000.0, 19000, 44100));
    capture.clear();
    press();
    // The samples are pulled by hand in blocks of 4096. The wait ends when a tone has been heard,
    // more than 8192 samples beyond the expected length are in, and the mixer is idle; being idle
    // alone would also be true before the sound starts. A timeout ends only this check, because
    // the assertion returns from the lambda.
    ASSERT_TRUE(hc::test::waitUntil([&] {
      capture.pull(4096);
      return !pattern(capture.left()).empty() &&
             capture.left().size() > want.size() + 8192 && !mixer.isPlaying();
    })) << what.toStdString();
    // About one sample in a hundred may differ. With 5000 expected samples the limit is 51, so 50
    // mismatches pass and 51 fail.
    EXPECT_LT(mismatches(pattern(capture.left()), want), want.size() / 100 + 1)
        << what.toStdString();
    ++played;
  };
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.brand);
    HMRemoteKeyScreen* s = show(k.brand);
    drv::advance(1000);
    // A plain pointer into the device's model, good for this pass of the loop only, since the next
    // show() replaces the device.
    CLModel* model = s->device()->model().get();
    for (const auto& row : s->keyTable()) {
      QWidget* w = s->keyView(row.name);
      const QString name = QString::fromLatin1(row.name);
      // A row is pressed according to its kind. The wheel's five keys have fixed names, a bar
      // carries one key for each end, and an ordinary button has its key in the row.
      if (row.kind == remotekeys::Kind::Wheel) {
        auto* wheel = static_cast<HMSteeringWheelView*>(w);
        check([&] { s->endClickedForCertain(wheel); }, model->named("certain"), "certain");
        check([&] { s->endClickedForUp(wheel); }, model->named("up"), "up");
        check([&] { s->endClickedForDown(wheel); }, model->named("down"), "down");
        check([&] { s->endClickedForLeft(wheel); }, model->named("left"), "left");
        check([&] { s->endClickedForRight(wheel); }, model->named("right"), "right");
      } else if (row.kind == remotekeys::Kind::Bar) {
        auto* bar = static_cast<HMLongBarView*>(w);
        check([&] { s->endLeftButtonClicked(bar); }, model->named(row.key), name + " left");
        check([&] { s->endRightButtonClicked(bar); }, model->named(row.keyRight),
              name + " right");
      } else if (*row.key) {
        check([&] { drv::tap(w); }, model->named(row.key), name);
      } else {
        // An empty key name marks a button that sends nothing itself and opens a pad, so the pad's
        // own keys are checked in its place.
        ASSERT_TRUE(drv::tap(w));  // opens the pad
        HMRemotePadVC* pad = s->pad();
        ASSERT_TRUE(pad);
        for (const auto& padRow : pad->keyTable()) {
          check([&] { drv::tap(pad->keyView(padRow.name)); }, model->named(padRow.key),
                QString::fromLatin1(padRow.name));
        }
        s->updatePopStatus();
      }
    }
    if (auto* fan = qobject_cast<HMRemoteFanVC*>(s)) {
      // The wind grade and the amplifier's two volume buttons sit in the pan view, so they are
      // pressed here, apart from the key table.
      check([&] { drv::tap(fan->pan()->windGrade()); }, model->named("windSpeed"), "windSpeed");
    }
    if (auto* amp = qobject_cast<HMRemotePowerVC*>(s)) {
      check([&] { drv::tap(amp->pan()->volumMinus()); }, model->named("volumMinus"), "minus");
      check([&] { drv::tap(amp->pan()->volumPlus()); }, model->named("volumPlus"), "plus");
    }
  }
  // check() skips keys without a code in silence, so this count keeps the test from passing with
  // hardly anything compared.
  EXPECT_GT(played, 60);  // the tables above reach the keys
  headset(false);
}

TEST_F(Screens, Screenshots) {
  for (const char* profile : {"375x667", "320x568"}) {
    for (const auto& k : kKinds) {
      // The foot bath is pictured in simplified Chinese because its tip is shown in no other
      // language.
      ACLanguageUtil::sharedInstance().setLanguage(QString(k.shot) == "foot" ? "zh-Hans" : "en");
      show(k.brand, 0, profile);
      drv::screenshot(QStringLiteral("appliance_%1_%2").arg(k.shot, profile), stack->window.get());
    }
    ACLanguageUtil::sharedInstance().setLanguage("en");
    // Then with the emitter in a jack at the bottom: screens and pads drawn upside down.
    for (const bool turned : {false, true}) {
      headset(turned);
      for (const char* brand : {"1_1", "2_1", "4_1"}) {
        HMRemoteKeyScreen* s = show(brand, 0, profile);
        drv::tap(s->keyView(QString(brand) == "4_1" ? "more" : "number"));
        drv::advance(300);
        drv::screenshot(QStringLiteral("appliance_pad_%1%2_%3")
                            .arg(turned ? "turned_" : "", s->eventKind(), profile),
                        stack->window.get());
      }
    }
    // The loop above ended with the emitter plugged in, so the spinning fan is pictured on a
    // turned screen.
    auto* fan = static_cast<HMRemoteFanVC*>(show("5_1", 0, profile));
    drv::tap(fan->pan()->windGrade());
    drv::advance(100);  // a third of a turn
    drv::screenshot(QStringLiteral("appliance_fan_spinning_%1").arg(profile), stack->window.get());
    // Unplugs before the next profile, whose first pictures are meant to be upright.
    headset(false);
  }
}

TEST_F(Screens, AnUpsideDownScreenAndItsPadAreDrawnTurnedAndTakeTapsWhereDrawn) {
  headset(true);
  irtest::RecordedIrEvents events;
  auto* tv = static_cast<HMRemoteTVVC*>(show("1_1"));
  ASSERT_DOUBLE_EQ(rotation(tv->view()), M_PI);
  // The power key stands top right on the screen; turned, it shows bottom left.
  const QPointF drawn = mapToDrawn(tv->power(), QPointF(tv->power()->rect().center()));
  // mapTo() ignores the turn and gives the place in the upright layout, while mapToDrawn() gives
  // the place on the glass. The same key must therefore be in the right half by one and in the
  // left half by the other.
  const QPointF upright = tv->power()->mapTo(tv->power()->window(), tv->power()->rect().center());
  EXPECT_LT(drawn.x(), tv->view()->width() / 2.0);
  EXPECT_GT(upright.x(), tv->view()->width() / 2.0);
  // The click goes to the native window at the drawn point, not to the button, so finding the key
  // under the turn is part of what is tested.
  QTest::mouseClick(stack->window->windowHandle(), Qt::LeftButton, {}, drawn.toPoint());
  drv::processEvents();
  ASSERT_EQ(events.count("id_codesend_tv"), 1);
  EXPECT_EQ(events.events().back().second.value("type").toString(), "开关");

  // The pad, turned with the screen, sends the digit drawn under the finger.
  ASSERT_TRUE(drv::tap(tv->number()));
  HMTVNumberVC* pad = tv->tvNumberVC();
  ASSERT_TRUE(pad && tv->popVC()->isPopoverVisible());
  drv::advance(300);
  ASSERT_TRUE(drv::tap(pad->seven()));
  EXPECT_EQ(events.events().back().second.value("type").toString(), "7");
  headset(false);
}
