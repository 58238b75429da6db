// The TV remote screen as a user meets it: pushed over a page of a navigation stack while
// a TV fake on loopback is connected, driven through the window on the virtual clock.

#include <gtest/gtest.h>

#include <QDir>
#include <QImage>
#include <QJsonArray>

#include "HMRoqSearchVC.h"
#include "TvPadTestSupport.h"
#include "ZEVAlphaButton.h"
#include "ZEVDevConnect.h"
#include "ZEVDgImageView.h"
#include "ZEVGravityRemoteView.h"
#include "ZEVHud.h"
#include "ZEVHudActivity.h"
#include "ZEVRemoteBtnView.h"
#include "ZEVRemoteButtomBar.h"
#include "ZEVRemoteDirectionView.h"
#include "ZEVRemoteMenuBar.h"
#include "ZEVTVAdvertisement.h"
#include "ZEVTVRemoteTip.h"
#include "ZEVTVRqRemoteViewController.h"
#include "platform/core/Preferences.h"
#include "platform/kits/MotionKit.h"
#include "platform/kits/SpeechKit.h"
#include "platform/media/PhotoLibrary.h"
#include "platform/ui/Animation.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace {

namespace drv = platform::ui::testing;
namespace ui = platform::ui;
using hc::test::TvFake;
using Bar = ZEVRemoteButtomBar;
using Screen = ZEVTVRqRemoteViewController;

ZEVCurState& tvRqRemoteScreenState() { return ZEVCurState::sharedManager(); }
// Lists are joined into one string so that a failed comparison prints readable text: tags 10000
// and 10019 become "10000 | 10019". An empty list gives "", which is how the tests below state
// that the TV received nothing.
std::string tvRqRemoteScreenStr(const QStringList& l) { return l.join(" | ").toStdString(); }
std::string tvRqRemoteScreenStr(const QList<int>& l) {
  QStringList s;
  for (int t : l) s << QString::number(t);
  return tvRqRemoteScreenStr(s);
}

// A TV fake in either dialect connected through the app's own connect.
using Tv = tvpads::ConnectedTv;

// The fixture holds one connected TV fake and one window with a two-page stack. A test calls
// open() first, acts through the helpers, then reads with takeAll() what reached the TV. Tests
// that open several setups reset window and then tv between them, the same order in which the
// members are destroyed at the end of a test.
struct RemoteScreenTest : ::testing::Test {
  // The TV is connected before the screen exists, so the screen finds its device type and dialect
  // ready when it is pushed. For a second open() in one test, release window and tv first:
  // make_unique builds the new TV before the assignment frees the old one, and both would want the
  // same loopback address.
  void open(int deviceType, TvFake::Dialect dialect = TvFake::Dialect::New,
            const QString& profile = "375x667") {
    tv = std::make_unique<Tv>(deviceType, "127.0.0.2", dialect);
    window = hc::test::shownWindow(profile);
    below = new ui::ViewController;
    below->setObjectName("pageBelow");
    nav = new ui::NavigationController(below);
    window->setRootViewController(nav);
    drv::processEvents();
    screen = new Screen;
    nav->pushViewController(screen, true);
    drv::advance(500);
    // Whatever the TV received while the screen opened is thrown away, so a later takeAll()
    // returns only what the test's own steps caused. The 500 ms spent above still count towards
    // the screen's timers.
    tv->takeAll();
  }
  Bar* bar() const { return screen->m_remoteButtomBar(); }
  QList<int> tags() const { return bar()->m_dataSource(); }
  QStringList barTitles() const {
    QStringList out;
    for (auto* b : bar()->upperButtons()) out << b->title();
    return out;
  }
  // Gives nullptr when the bar has no button with this tag, which tapBar() turns into false, so a
  // missing button fails the caller's ASSERT_TRUE instead of crashing.
  ZEVRemoteBtnView* barButton(int tag) const {
    for (auto* b : bar()->upperButtons())
      if (b->m_tag() == tag) return b;
    return nullptr;
  }
  bool tapBar(int tag) {
    auto* b = barButton(tag);
    if (b) {
      // More than four buttons scroll sideways: bring this one into view.
      auto* row = bar()->m_upperScrollView();
      // The row is scrolled until the button's left edge meets the row's left edge, but not past
      // the end. With six buttons of about 83 points on a 375 wide window the content is about 498
      // wide, so the last button, at 415, is reached with an offset of about 123.
      row->setContentOffset(QPointF(std::min<qreal>(b->x(), row->maximumOffset().x()), 0));
      drv::processEvents();
    }
    const bool ok = b && drv::tap(b);
    // These 300 ms let the panel finish opening or closing. They pass on the same virtual clock as
    // the screen's timers, so a test that measures a delay from the tap has to subtract them.
    drv::advance(300);
    return ok;
  }
  // Searches the choices of whichever lower row is built at the moment, by exact title, and gives
  // nullptr when that row is closed or another one is open. Callers therefore open the right row
  // with tapBar() first.
  ZEVAlphaButton* lowerTitled(const QString& title) const {
    for (auto* b : bar()->lowerButtons())
      if (b->title(ui::StateNormal) == title) return b;
    return nullptr;
  }
  // Visibility is judged relative to the screen's own view, so a covered or hidden window does not
  // change the answer. A null page also reads as not shown; tests that must tell "not made" from
  // "hidden" look at the pointer itself.
  bool shows(QWidget* w) const { return w && w->isVisibleTo(screen->view()); }
  // The TV reports photos of an album of four: the photo pad shows them.
  ZEVDgImageRemote* showPhotoPad() {
    const QString folder =
        QDir(platform::media::PhotoLibrary::shared().rootPath()).filePath("Holiday");
    QDir().mkpath(folder);
    // The file names are fixed, so calling this again overwrites the same four pictures and the
    // album still counts four. The hues 0, 60, 120 and 180 keep the photos distinguishable in
    // screenshots.
    for (int i = 0; i < 4; ++i) {
      QImage image(64, 48, QImage::Format_RGB32);
      image.fill(QColor::fromHsv(i * 60, 200, 200));
      image.save(QDir(folder).filePath(QString("IMG_%1.png").arg(i)));
    }
    // Album and index go into the shared state before the type "2" reply that brings up the pad.
    // The helper then waits until the pad holds all four assets and gives nullptr if that does not
    // happen, so callers can stop with an ASSERT.
    tvRqRemoteScreenState().setM_currentAblum(
        QVariant::fromValue(platform::media::PhotoLibrary::shared().albumNamed("Holiday")));
    tvRqRemoteScreenState().setM_index(0);
    screen->ZEVAppInfo({{"type", "2"}});
    ZEVDgImageRemote* pad = screen->m_imgRemote();
    if (!pad || !hc::test::waitUntil([&] { return pad->m_assetArray().size() == 4; }))
      return nullptr;
    drv::advance(300);
    return pad;
  }
  // The window size is added to the name, for example "tv_remote_placeholder_320x568", so that
  // pictures of the same page taken in two window profiles do not overwrite each other.
  void shot(const QString& name) {
    drv::screenshot(
        name + "_" + QString::number(window->width()) + "x" + QString::number(window->height()),
        window.get());
  }

  std::unique_ptr<Tv> tv;
  std::unique_ptr<ui::Window> window;
  // These plain pointers are handed to the window's page tree in open() and are not deleted here.
  // After window.reset() they must not be used until the next open() sets them again.
  ui::ViewController* below = nullptr;
  ui::NavigationController* nav = nullptr;
  // A QPointer turns null when the screen is deleted, which lets a test check that leaving the
  // page really destroyed it and did not merely take it off the stack.
  QPointer<Screen> screen;
};

// ---- default views and the app-info query ------------------------------------------------

TEST_F(RemoteScreenTest, DefaultViewByDeviceType) {
  // One row per device type: the tags the bar starts with, and which of the bar, touch pad and
  // placeholder are visible before the TV has reported anything. Type 0 gets no tags and shows the
  // placeholder alone.
  struct Case {
    int type;
    QList<int> tags;
    bool bar, touchPad, placeholder;
  };
  const QList<Case> cases{
      {1, {10000, 10002, 10003, 10019}, true, true, false},
      {3, {10000, 10001, 10002, 10019}, true, false, false},
      {6, {10000, 10001, 10002, 10019}, true, true, false},
      {0, {}, false, false, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    open(c.type);
    EXPECT_EQ(tvRqRemoteScreenStr(tags()), tvRqRemoteScreenStr(c.tags));
    EXPECT_EQ(shows(bar()), c.bar);
    EXPECT_EQ(shows(screen->m_seekView()), c.touchPad);
    EXPECT_EQ(shows(screen->m_nothingImgv()), c.placeholder);
    // The play strip depends on play data, so it stays hidden for each of these types until a
    // reply arrives.
    EXPECT_FALSE(shows(screen->m_playControlView()));
    EXPECT_EQ(screen->title(), "遥控器");
    EXPECT_TRUE(tvRqRemoteScreenState().m_isOpenRemote());
    // Only these two types are photographed, and for them the setup is opened a second time in the
    // narrower profile. That second run is for the picture alone; the expectations above are not
    // repeated.
    if (c.type == 1 || c.type == 0) {
      const QString name = c.type == 1 ? "tv_remote_default_dongle" : "tv_remote_placeholder";
      shot(name);
      window.reset();
      tv.reset();
      open(c.type, TvFake::Dialect::New, "320x568");
      shot(name);
    }
    window.reset();
    tv.reset();
  }
}

TEST_F(RemoteScreenTest, AppInfoQueryPerDialectAndItsRetry) {
  // The older dialect's Android TV gets three queries per attempt, the new one one.
  open(3, TvFake::Dialect::Old);
  // The clock goes from 500 ms to 5500 ms and so passes exactly one retry mark. The three messages
  // counted below thus belong to a single attempt.
  drv::advance(Screen::kAppInfoRetryMs);
  const QStringList old = tv->takeAll();
  EXPECT_EQ(old.size(), 3) << tvRqRemoteScreenStr(old);
  window.reset();
  tv.reset();

  open(3);
  // open() spent 500 ms of the first 5 s.
  drv::advance(Screen::kAppInfoRetryMs - 600);
  // The clock now stands at 500 + 4400 = 4900 ms, just short of the first mark, so nothing may
  // have been sent yet.
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "");
  // At 5100 ms the mark is passed by 100 ms: one query has gone out and the timer is armed for the
  // next.
  drv::advance(200);
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "ZEV_INFO_GET_PLAYDATA");
  EXPECT_TRUE(screen->isAppInfoTimerArmed());

  // The search screen covers the remote: no queries; when it closes, they resume.
  ASSERT_TRUE(drv::tap(screen->m_btnRight()));
  drv::advance(1000);
  ASSERT_TRUE(nav->presentedViewController());
  // Messages from the time when the search screen was still sliding in are dropped. The next check
  // then covers only the three retry periods during which the remote is fully covered.
  tv->takeAll();
  drv::advance(3 * Screen::kAppInfoRetryMs);
  // The check looks for this one message and not for silence, because other traffic during this
  // time would not concern the retry.
  EXPECT_FALSE(tv->takeAll().contains("ZEV_INFO_GET_PLAYDATA"));
  nav->dismissViewControllerAnimated(false);
  drv::advance(1000);
  // The query comes back within a second of the dismissal and does not wait for a whole period.
  // From there the usual rhythm holds again, one query in the next five seconds.
  EXPECT_TRUE(tv->takeAll().contains("ZEV_INFO_GET_PLAYDATA"));
  drv::advance(Screen::kAppInfoRetryMs);
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "ZEV_INFO_GET_PLAYDATA");

  // The answer, through the link, stops the retry for good.
  tv->fake.sendPlayData({{"type", "-1"}});
  // The reply travels over the loopback link, so it needs time to arrive before the flags are
  // read. Most other tests call the screen's handler directly and skip this step.
  Tv::settle();
  EXPECT_TRUE(screen->m_hasGetAppInfo());
  EXPECT_FALSE(screen->isAppInfoTimerArmed());
  drv::advance(3 * Screen::kAppInfoRetryMs);
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "");
}

// ---- play data ---------------------------------------------------------------------------

TEST_F(RemoteScreenTest, ScriptedPlayData) {
  // Each row gives a connection, one reply from the TV and the screen expected after it. The page
  // is named by a word, and the checks belonging to that word are picked further down.
  struct Case {
    const char* name;
    bool newDialect;
    int type;
    QJsonObject reply;
    QList<int> tagsStart;  // the bar's first tags
    bool strip;
    QString title;
    const char* page;  // "seek", "direction", "photo", "standby"
  };
  const QJsonArray defs{"高清", "标清"};
  // The rows cover the borders of the reply handling. A total of "999" hides the strip and "1000"
  // shows it; a reply without a resource name leaves the standard title; the older dialect takes
  // the title from "name" and shows the strip without any total time, unless "extra" is "-2".
  // Definitions put tag 10004 second in the bar.
  const QList<Case> cases{
      {"film on 3 with definitions",
       true,
       3,
       {{"type", "0"},
        {"totalTime", "5400000"},
        {"sourceList", defs},
        {"resourceName", "Film"},
        {"resourceUrl", "http://cdn.example.net/a.mp4"}},
       {10000, 10004, 10002, 10019, 10001},
       true,
       "Film",
       "direction"},
      {"film on 6 without definitions",
       true,
       6,
       {{"type", "0"}, {"totalTime", "5400000"}, {"support", "true"}},
       {10000, 10002, 10013, 10001, 10003, 10019},
       true,
       "遥控器",
       "seek"},
      {"photos on 1",
       true,
       1,
       {{"type", "2"}},
       {10016, 10017, 10013, 10003, 10019},
       false,
       "遥控器",
       "photo"},
      {"direction page",
       true,
       1,
       {{"type", "5"}},
       {10000, 10002, 10003, 10019},
       false,
       "遥控器",
       "direction"},
      {"standby",
       true,
       6,
       {{"type", "8"}},
       {10000, 10001, 10002, 10019},
       false,
       "待机中",
       "standby"},
      {"999 ms hides the strip",
       true,
       3,
       {{"type", "0"}, {"totalTime", "999"}},
       {10000},
       false,
       "遥控器",
       "direction"},
      {"1000 ms shows it",
       true,
       3,
       {{"type", "0"}, {"totalTime", "1000"}},
       {10000},
       true,
       "遥控器",
       "direction"},
      {"older dialect",
       false,
       1,
       {{"type", "1"}, {"name", "News"}, {"isPausing", "false"}},
       {10000, 10001, 10002, 10019},
       true,
       "News",
       "seek"},
      {"older dialect, hidden strip",
       false,
       1,
       {{"type", "1"}, {"extra", "-2"}},
       {10000, 10001, 10002, 10019},
       false,
       "遥控器",
       "seek"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    open(c.type, c.newDialect ? TvFake::Dialect::New : TvFake::Dialect::Old);
    screen->ZEVAppInfo(c.reply);
    drv::advance(300);
    // Only as many tags are compared as the row lists, so {10000} checks just the first button. A
    // bar with fewer tags than expected still fails, since mid() then returns a shorter list.
    EXPECT_EQ(tvRqRemoteScreenStr(tags().mid(0, c.tagsStart.size())),
              tvRqRemoteScreenStr(c.tagsStart));
    EXPECT_EQ(shows(screen->m_playControlView()), c.strip);
    EXPECT_EQ(screen->title(), c.title);
    const QString page = c.page;
    if (page == "seek") {
      EXPECT_TRUE(shows(screen->m_seekView()));
    }
    // The direction page consists of two views shown together, the gesture area and the menu keys,
    // and it must have replaced the touch pad.
    if (page == "direction") {
      EXPECT_TRUE(shows(screen->m_gestureView()));
      EXPECT_TRUE(shows(screen->m_menuBar()));
      EXPECT_FALSE(shows(screen->m_seekView()));
    }
    if (page == "photo") {
      EXPECT_TRUE(shows(screen->m_imgRemote()));
    }
    // Standby takes the whole screen: the bar goes as well, so from here no other mode can be
    // chosen through it.
    if (page == "standby") {
      EXPECT_TRUE(shows(screen->m_sleepView()));
      EXPECT_FALSE(shows(bar()));
    }
    window.reset();
    tv.reset();
  }
}

TEST_F(RemoteScreenTest, TimesVolumeAndSeeks) {
  open(1);
  screen->ZEVAppInfo({{"type", "1"}, {"totalTime", "3600000"}});
  // Replies carry milliseconds while the slider works in seconds: 3600000 becomes a maximum of
  // 3600.
  EXPECT_EQ(screen->m_timeSlider()->maximumValue, 3600);
  EXPECT_EQ(screen->timeToString(3599), "59:59");
  // The new total of 3601 s changes how times are written. With 3600 s, 3599 read "59:59"; now
  // hours appear in both labels, so even the current second is shown as "00:00:01" and lines up
  // with "01:00:01".
  screen->ZEVSeekInfo(QJsonObject{{"curTime", "1000"}, {"totalTime", "3601000"}});
  EXPECT_EQ(screen->m_timeSlider()->maximumValue, 3601);
  EXPECT_EQ(screen->timeToString(3601), "01:00:01");
  EXPECT_EQ(screen->m_allTimeLabel()->text(), "01:00:01");
  EXPECT_EQ(screen->m_currentTimeLabel()->text(), "00:00:01");

  // Volumes above the slider's range are cut to its end, so 120 is shown as 100.
  screen->ZEVVolumeChange({{"volume", "120"}, {"mute", "false"}});
  EXPECT_EQ(bar()->m_volumSlider()->value(), 100);
  EXPECT_FALSE(bar()->m_muteBtn()->isSelected());
  screen->ZEVVolumeChange({{"volume", "30"}});
  EXPECT_TRUE(bar()->m_muteBtn()->isSelected());  // no "mute" reads as muted

  // Releasing the time slider at 75.5 s.
  tv->takeAll();
  // The slider holds seconds with a fraction and the TV is sent milliseconds, so 75.5 becomes
  // 75500. The release handler is called directly and reads the value from the slider.
  screen->m_timeSlider()->setValue(75.5f);
  screen->updateSliderEnd();
  const QStringList one = tv->takeAll();
  ASSERT_EQ(one.size(), 1);
  EXPECT_TRUE(one[0].startsWith("ZEV_COMMAND_PLAYER_SEEK ") && one[0].contains("75500"))
      << tvRqRemoteScreenStr(one);
  // Only the device type in the shared state changes; the connection and the slider stay as they
  // were. The form of the seek message is therefore chosen from that state at the moment of
  // sending.
  tvRqRemoteScreenState().setM_deviceType(3);
  screen->updateSliderEnd();
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()),
            "ZEV_COMMAND_PLAYER_SEEK 75500");  // sent as the TV seek
}

TEST_F(RemoteScreenTest, ResourceInfoDefinitions) {
  // sourceList is the TV's own text, names joined by colons; names are the titles offered to the
  // user, and tags is the whole bar that results.
  struct Case {
    QString sourceList, url;
    QStringList names;
    QList<int> tags;
  };
  // Empty parts between colons are skipped, so a doubled or trailing colon adds no choice. When no
  // definitions result, the bar loses tag 10004. All rows run on one open screen, so the fourth
  // row also proves that the two titles left by the third are removed.
  const QList<Case> cases{
      {"SOURCE_HD:SOURCE_SD:", "http://cdn.example.net/a", {"高清", "标清"}, {10000, 10004, 10013}},
      {"SOURCE_HD:SOURCE_UD", "http://cdn.example.net/a", {"高清", "超清"}, {10000, 10004, 10013}},
      {"SOURCE_HD::SOURCE_SD:",
       "http://cdn.example.net/a",
       {"高清", "标清"},
       {10000, 10004, 10013}},
      {"SOURCE_HD:", "http://x.nuvaro.voole.com/a", {}, {10000, 10013}},
      {":", "http://cdn.example.net/a", {}, {10000, 10013}},
  };
  open(3);
  screen->ZEVAppInfo({{"type", "4"}});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.sourceList.toStdString());
    screen->ZEVDgResourceInfo(
        {{"sourceList", c.sourceList}, {"resourceUrl", c.url}, {"currentSource", "SOURCE_SD"}});
    EXPECT_EQ(tvRqRemoteScreenStr(bar()->m_definitionSource()), tvRqRemoteScreenStr(c.names));
    EXPECT_EQ(tvRqRemoteScreenStr(tags()), tvRqRemoteScreenStr(c.tags));
    // The current definition is translated independently of the offered list: it reads "标清" even
    // in the second row, which offers no such choice, and in the rows that offer none.
    EXPECT_EQ(bar()->m_curDefinition(), "标清");
  }
  // Addresses that are not online titles.
  for (const QString& url :
       {QString("http://127.0.0.1:12312/x.mp4"), QString("http://192.168.49.1/a"),
        QString("http://video.provider.test/v"), QString("http://tv.broadcaster.test/touch/live/1"),
        QString("http://news.portal.test/live/2"), QString()}) {
    EXPECT_FALSE(Screen::isOnlineTitle(url)) << url.toStdString();
  }
  EXPECT_TRUE(Screen::isOnlineTitle("http://cdn.example.net/a.m3u8"));
}

// ---- the bar ------------------------------------------------------------------------------

TEST_F(RemoteScreenTest, BarWidthsAndPanels) {
  open(1);
  const int w = window->width();
  for (int n = 1; n <= 6; ++n) {
    QList<int> list;
    for (int i = 0; i < n; ++i) list << 10000 + i;
    screen->resetButtomViewsFromArray(list);
    const auto buttons = bar()->upperButtons();
    ASSERT_EQ(buttons.size(), n);
    // Up to four buttons share the width equally; from five on each takes 1/4.5 of it, so half a
    // button shows at the edge. On 375 points, three buttons get 125 each and five get 83. One
    // point of difference is allowed for rounding.
    const int expected = n > 4 ? int(float(w) / 4.5f) : int(float(w) / float(n));
    EXPECT_NEAR(buttons[0]->width(), expected, 1) << n;
  }
  // An empty list, or a first tag 0, leaves the buttons; tags outside the range go.
  screen->resetButtomViews({10000, 9999, 10050, 10019});
  EXPECT_EQ(tvRqRemoteScreenStr(tags()), tvRqRemoteScreenStr(QList<int>{10000, 10019}));
  // A leading 0 rejects the whole list, even though 10000 follows it, and the two buttons from the
  // call before remain.
  screen->resetButtomViews({0, 10000});
  EXPECT_EQ(bar()->upperButtons().size(), 2);

  screen->resetButtomViews({10000, 10002, 10003, 10019});
  // A tap on a button opens its panel and a second tap on the same button closes it. Tests that
  // want a panel open must therefore know whether it is open already.
  ASSERT_TRUE(tapBar(10000));
  EXPECT_TRUE(bar()->m_isOpen());
  EXPECT_TRUE(bar()->getUpperIsOpen());
  EXPECT_TRUE(shows(bar()->m_volumSlider()));
  ASSERT_TRUE(tapBar(10000));
  EXPECT_FALSE(bar()->m_isOpen());
  EXPECT_FALSE(bar()->getUpperIsOpen());
  ASSERT_TRUE(tapBar(10000));
  // With one panel open, a tap on another button swaps the content and the bar stays open: the
  // slider goes and the mode choices come.
  ASSERT_TRUE(tapBar(10002));
  EXPECT_TRUE(bar()->getUpperIsOpen());
  EXPECT_FALSE(shows(bar()->m_volumSlider()));
  EXPECT_TRUE(lowerTitled("影视") && lowerTitled("鼠标") && lowerTitled("重力感应"));
  EXPECT_TRUE(lowerTitled("影视")->isSelected());
  // The strip stands right above the open bar.
  EXPECT_EQ(screen->m_playControlView()->geometry().bottom() + 1, bar()->geometry().top());
}

TEST_F(RemoteScreenTest, MuteDefinitionAndDisplayByDeviceType) {
  // muteOff, muteOn and definition are the messages expected for the same three taps; the first
  // two are compared by their start only, the last one in full.
  struct Case {
    int type;
    QString muteOff, muteOn, definition;
  };
  // Type 1 has a command for each mute state and gets the definition by its code, SOURCE_UD. Type
  // 3 uses one settings command for both states and gets the title itself, so the start of the
  // message does not show the direction there and the mode value is checked separately.
  const QList<Case> cases{
      {1, "ZEV_COMMAND_SET_UNMUTE", "ZEV_COMMAND_SET_MUTE",
       "ZEV_COMMAND_DONGLE_SWITCH_SOURCE SOURCE_UD"},
      {3, "ZEV_COMMAND_CHANG_SETTING", "ZEV_COMMAND_CHANG_SETTING",
       "ZEV_COMMAND_DONGLE_SWITCH_SOURCE 超清"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    open(c.type);
    // The mute button starts selected: the first tap unmutes.
    ASSERT_TRUE(tapBar(10000));
    ASSERT_TRUE(drv::tap(bar()->m_muteBtn()));
    QStringList sent = tv->takeAll();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(c.muteOff)) << tvRqRemoteScreenStr(sent);
    if (c.type == 3) {
      EXPECT_TRUE(sent[0].contains("ZEV_CFG_TV_OFF_MODE")) << tvRqRemoteScreenStr(sent);
    }
    EXPECT_EQ(bar()->m_hud()->m_textLabel()->text(), "静音已关闭");
    ASSERT_TRUE(drv::tap(bar()->m_muteBtn()));
    sent = tv->takeAll();
    ASSERT_EQ(sent.size(), 1);
    EXPECT_TRUE(sent[0].startsWith(c.muteOn)) << tvRqRemoteScreenStr(sent);

    // The choices and the current one are put on the bar before button 10004 is opened, because
    // the row is built from them when it opens.
    bar()->setM_definitionSource({"高清", "超清"});
    bar()->setM_curDefinition("高清");
    screen->resetButtomViewsFromArray({10000, 10004});
    ASSERT_TRUE(tapBar(10004));
    ASSERT_TRUE(drv::tap(lowerTitled("超清")));
    drv::advance(300);
    // Choosing "超清" sends one message, makes it the current definition and closes the bar. These
    // three effects are checked together since they follow from the same tap.
    EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), c.definition.toStdString());
    EXPECT_EQ(bar()->m_curDefinition(), "超清");
    EXPECT_FALSE(bar()->m_isOpen());
    window.reset();
    tv.reset();
  }
  // Display modes: the list shape on type 6; the current one sends nothing.
  open(6);
  bar()->setM_displaySource({{"current", "16:9"}, {"displayList", QStringList{"16:9", "4:3"}}});
  screen->resetButtomViewsFromArray({10000, 10015});
  ASSERT_TRUE(tapBar(10015));
  ASSERT_TRUE(lowerTitled("16:9") && lowerTitled("16:9")->isSelected());
  ASSERT_TRUE(drv::tap(lowerTitled("16:9")));
  drv::advance(300);
  EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "");
  // This tap opens the row again: choosing the mode already in use sent nothing but still closed
  // the panel. Had the panel stayed open, the tap would close it and "4:3" could not be found
  // below.
  ASSERT_TRUE(tapBar(10015));
  ASSERT_TRUE(drv::tap(lowerTitled("4:3")));
  drv::advance(300);
  const QStringList display = tv->takeAll();
  ASSERT_EQ(display.size(), 1);
  EXPECT_TRUE(display[0].contains("4:3")) << tvRqRemoteScreenStr(display);
  EXPECT_EQ(bar()->m_curDisplay(), "4:3");
}

// The TV moves to a title with other definitions or display modes while their row is
// open: moving to another row still removes every choice of the old one, so none stays
// over the volume slider to send a choice for a title no longer playing.
TEST_F(RemoteScreenTest, ClearingARowRemovesEveryChoiceItShowedWhateverTheListsHoldNow) {
  // fill sets the lists the row is built from and change replaces them while the row is open;
  // shown holds the titles that must be on screen in between.
  struct Case {
    const char* what;
    int tag;
    std::function<void(Bar*)> fill, change;
    QStringList shown;
  };
  // In both rows the list shrinks from two choices to one. Clearing by the length of the current
  // list would remove one button and leave the other behind, which is exactly what the empty lower
  // row rules out.
  const Case cases[] = {
      {"definitions",
       10004,
       [](Bar* b) {
         b->setM_definitionSource({"高清", "标清"});
       },
       [](Bar* b) { b->setM_definitionSource({"超清"}); },
       {"高清", "标清"}},
      {"display modes",
       10015,
       [](Bar* b) {
         b->setM_displaySource({{"current", "16:9"}, {"displayList", QStringList{"16:9", "4:3"}}});
       },
       [](Bar* b) {
         b->setM_displaySource({{"current", "全屏"}, {"displayList", QStringList{"全屏"}}});
       },
       {"16:9", "4:3"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    open(6);
    c.fill(bar());
    screen->resetButtomViewsFromArray({10000, c.tag});
    ASSERT_TRUE(tapBar(c.tag));
    for (const QString& t : c.shown) ASSERT_TRUE(lowerTitled(t)) << t.toStdString();
    c.change(bar());
    // Tag 10000 opens the volume panel, which has a slider but no choice buttons, so
    // lowerButtons() must be empty.
    ASSERT_TRUE(tapBar(10000));
    EXPECT_TRUE(bar()->lowerButtons().isEmpty());
    EXPECT_TRUE(shows(bar()->m_volumSlider()));
    window.reset();
    tv.reset();
  }
}

TEST_F(RemoteScreenTest, DisplayOlderShapeAndEpisodePanel) {
  // Type 1 gets the older shape: a map of key to title beside "current".
  open(1);
  // "current" is the number 2 while the keys are text, and the entry with key "2" must still be
  // found and selected. Any other key is a mode.
  bar()->setM_displaySource({{"current", 2}, {"1", "全屏"}, {"2", "原始"}});
  screen->resetButtomViewsFromArray({10000, 10015});
  ASSERT_TRUE(tapBar(10015));
  ASSERT_TRUE(lowerTitled("全屏") && lowerTitled("原始"));
  EXPECT_TRUE(lowerTitled("原始")->isSelected());
  EXPECT_EQ(lowerTitled("全屏")->m_strTag(), "1");
  ASSERT_TRUE(drv::tap(lowerTitled("全屏")));
  drv::advance(300);
  const QStringList sent = tv->takeAll();
  ASSERT_EQ(sent.size(), 1);
  EXPECT_TRUE(sent[0].contains("1")) << tvRqRemoteScreenStr(sent);
  // In this shape the key is remembered and sent, "1", not the title "全屏". In the list shape, by
  // contrast, the title serves as both, as with "4:3".
  EXPECT_EQ(bar()->m_curDisplay(), "1");
  // Opened again, the older shape still offers both, the chosen one selected.
  ASSERT_TRUE(tapBar(10015));
  ASSERT_TRUE(lowerTitled("全屏") && lowerTitled("原始"));
  EXPECT_TRUE(lowerTitled("全屏")->isSelected());
  EXPECT_FALSE(lowerTitled("原始")->isSelected());
  ASSERT_TRUE(tapBar(10015));

  // The episode panel: four columns for short numbers, one more button "更多".
  struct Recorder : QObject, ZEVRemoteButtomBarDelegate {
    // Two lists record the two callbacks apart: the tag reported for the click, and the episode
    // that came with it.
    QList<int> lower;
    QStringList chosen;
    void lowerBtnClickCallBack(int tag) override { lower << tag; }
    void remoteButtomBar_clickDramaWithModel(ZEVRemoteButtomBar*,
                                             const ZEVMediaEpisodeMode* e) override {
      // The episode pointer is null for the "更多" button, which stands for no single episode, so it
      // is recorded as "none".
      chosen << (e ? e->episodeIndex().toVariant().toString() : QString("none"));
    }
  } recorder;
  // The delegate is a local object for the rest of this test. The last line of the test hands the
  // role back to the screen, because the bar lives on after the recorder is gone.
  bar()->setDelegate(&recorder);
  QList<ZEVMediaEpisodeMode> episodes;
  for (int i = 1; i <= 5; ++i) {
    episodes << ZEVMediaEpisodeMode::initWithDictionary(
        {{"episodeIndex", i}, {"episodeEpisodeUrl", QString("http://cdn.example.net/%1").arg(i)}});
  }
  bar()->setM_dramaSource(episodes);
  bar()->setM_currentEpisode("2");
  bar()->refreshDramaViewWithData(episodes);
  drv::advance(300);
  QList<ZEVAlphaButton*> buttons;
  // Only direct children of the content view are searched, and the cast leaves out whatever is not
  // a button. Five episodes and "更多" give six. They are then sorted by tag so that index 0 is the
  // first episode whatever their order in the tree.
  for (QWidget* w : bar()->m_dramaScrollView()->contentView()->findChildren<QWidget*>(
           QString(), Qt::FindDirectChildrenOnly)) {
    if (auto* b = qobject_cast<ZEVAlphaButton*>(w)) buttons << b;
  }
  ASSERT_EQ(buttons.size(), 6);
  std::sort(buttons.begin(), buttons.end(),
            [](auto* a, auto* b) { return a->m_tag() < b->m_tag(); });
  EXPECT_EQ(buttons[4]->y(), buttons[0]->y() + 50);  // the fifth starts a second row
  EXPECT_TRUE(buttons[1]->isSelected());
  EXPECT_EQ(buttons[5]->title(ui::StateNormal), "更多");
  // The click handler is called directly, first with episode 3 and then with "更多". The second
  // click moves the highlight but leaves the current episode at "3", since no episode was chosen.
  bar()->dramaBtnClick(buttons[2]);
  bar()->dramaBtnClick(buttons[5]);
  EXPECT_EQ(tvRqRemoteScreenStr(recorder.lower), tvRqRemoteScreenStr(QList<int>{10005, 10005}));
  EXPECT_EQ(tvRqRemoteScreenStr(recorder.chosen), "3 | none");
  EXPECT_EQ(bar()->m_currentEpisode(), "3");
  EXPECT_TRUE(buttons[5]->isSelected());
  EXPECT_FALSE(buttons[2]->isSelected());
  bar()->setDelegate(static_cast<ZEVRemoteButtomBarDelegate*>(screen.data()));
}

// ---- power and standby ---------------------------------------------------------------------

TEST_F(RemoteScreenTest, PowerOffByDeviceTypeAndDialect) {
  struct Case {
    int type;
    TvFake::Dialect dialect;
    QString sent;  // what the TV gets (start of it)
  };
  // Types 3 and 6 get a key press and type 1 in the new dialect a system command. In the older
  // dialect type 1 gets a text record, so the same device type is listed twice.
  const QList<Case> cases{
      {3, TvFake::Dialect::New, "ZEV_COMMAND_INPUT_KEY_PRESS"},
      {6, TvFake::Dialect::New, "ZEV_COMMAND_INPUT_KEY_PRESS"},
      {1, TvFake::Dialect::New,
       "ZEV_COMMAND_TV_SYSTEM_CTRL {\"subcommand\":\"ZEV_COMMAND_POWER_OFF\"}"},
      {1, TvFake::Dialect::Old,
       "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_KEY_POWER;"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    open(c.type, c.dialect);
    ASSERT_TRUE(tapBar(10019));
    ui::ActionSheet* sheet = bar()->powerSheet();
    ASSERT_TRUE(sheet);
    // The sheet alone is styled grey.
    EXPECT_EQ(sheet->buttonAtIndex(sheet->cancelButtonIndex())->titleColor(ui::StateNormal),
              QColor(68, 68, 68));
    // Cancelling is tried on one type only. The sheet is fetched again afterwards, since the
    // second tap on the button brings up a new one and the old pointer must not be reused.
    if (c.type == 3) {
      // "取消" reports nothing.
      ASSERT_TRUE(drv::tap(sheet->buttonAtIndex(sheet->cancelButtonIndex())));
      drv::advance(1000);
      EXPECT_EQ(tvRqRemoteScreenStr(tv->takeAll()), "");
      EXPECT_EQ(nav->topViewController(), screen.data());
      ASSERT_TRUE(tapBar(10019));
      sheet = bar()->powerSheet();
    }
    // Button 0 is the one that confirms. Exactly one message must follow, so a doubled send would
    // fail here too.
    ASSERT_TRUE(drv::tap(sheet->buttonAtIndex(0)));
    Tv::settle();
    const QStringList sent = tv->takeAll();
    ASSERT_EQ(sent.size(), 1) << tvRqRemoteScreenStr(sent);
    EXPECT_TRUE(sent[0].startsWith(c.sent)) << tvRqRemoteScreenStr(sent);
    if (c.dialect == TvFake::Dialect::New && c.type != 1) {
      EXPECT_TRUE(sent[0].contains("ZEV_KEY_POWER"));
    }
    // The link is held until the full delay has run: one millisecond before it the TV is still
    // connected, and the next one disconnects it. The message above thus has time to reach the TV.
    drv::advance(Screen::kPowerOffLeaveMs - 1);
    EXPECT_TRUE(tvRqRemoteScreenState().m_isConnected());
    drv::advance(1);
    EXPECT_FALSE(tvRqRemoteScreenState().m_isConnected());
    // Two more seconds give any second attempt to leave time to show itself. The disconnection is
    // itself a reason to leave, so without a guard the page below could be popped as well.
    drv::advance(2000);
    // Left once: the page below is still shown.
    ASSERT_TRUE(nav->topViewController());
    EXPECT_EQ(nav->topViewController()->objectName(), "pageBelow");
    EXPECT_EQ(nav->viewControllers().size(), 1);
    window.reset();
    tv.reset();
  }
}

// The photo pad's show ends when the TV reports something other than photos (the pad is
// hidden then), and asking for the search screen twice presents one.
TEST_F(RemoteScreenTest, APhotoShowEndsWithAnotherReplyAndOneSearchScreenShowsAtATime) {
  open(1);
  ZEVDgImageRemote* pad = showPhotoPad();
  ASSERT_TRUE(pad);
  // Tag 10016 starts the automatic show, in which the pad sends the next photo at intervals.
  ASSERT_TRUE(tapBar(10016));
  ASSERT_TRUE(pad->m_isPPTShow());

  // A film reply replaces the pad. Hiding it is not enough: the show must stop and swiping must be
  // possible again for the next time the pad appears.
  screen->ZEVAppInfo({{"type", "0"}, {"totalTime", "5400000"}});
  EXPECT_FALSE(shows(pad));
  EXPECT_FALSE(pad->m_isPPTShow());
  EXPECT_TRUE(pad->m_canSwip());
  tv->takeAll();
  // Three intervals would be enough for a still running timer to push photos over the film, so no
  // play command may turn up among the messages.
  drv::advance(3 * ZEVDgImageRemote::kAutoPushMs);
  for (const QString& sent : tv->takeAll())
    EXPECT_FALSE(sent.startsWith("ZEV_COMMAND_PLAYER_PLAY")) << sent.toStdString();

  // The first two calls come while the search screen is still being presented, the third after it
  // is up. Both moments must be covered, as a check made only after the slide would let the second
  // call through.
  screen->noDeviceConnect();
  screen->noDeviceConnect();
  drv::advance(ui::ViewController::kPresentDurationMs);
  screen->noDeviceConnect();
  drv::advance(ui::ViewController::kPresentDurationMs);
  auto* shown = qobject_cast<ui::NavigationController*>(nav->presentedViewController());
  ASSERT_TRUE(shown);
  EXPECT_TRUE(qobject_cast<HMRoqSearchVC*>(shown->topViewController()));
  EXPECT_EQ(shown->presentedViewController(), nullptr);  // none over it
}

// A photo pushed by a swipe up flies out of its card and back for a second. Leaving the
// screen (back: the screen goes after its slide) or stopping the photos (the cards go)
// while it flies takes the flight along: nothing of it runs on a card that has gone.
TEST_F(RemoteScreenTest, LeavingOrStoppingWhileAPushedPhotoFliesEndsTheFlight) {
  // Leaving and stopping are each tried at 50, 300 and 600 ms, so that the flight, which lasts
  // about a second, is cut off at different stages.
  for (const bool back : {true, false}) {
    for (const qint64 after : {50, 300, 600}) {
      SCOPED_TRACE(std::string(back ? "back" : "stop") + " at " + std::to_string(after));
      open(1);
      ZEVDgImageRemote* pad = showPhotoPad();
      ASSERT_TRUE(pad);
      ASSERT_TRUE(pad->m_flowView());
      // The card is watched through a QPointer, because the point of the test is that it gets
      // deleted during the flight; a plain pointer could not be asked about that later.
      QPointer<ZEVDgImageView> card =
          qobject_cast<ZEVDgImageView*>(pad->m_flowView()->getCurrentView());
      ASSERT_TRUE(card);
      // Up 40 points in one move: the swipe is taken at that move.
      const QPointF from(card->width() / 2, card->height() / 2 + 60);
      tvpads::fingerPath(card, {from, from - QPointF(0, 40)});
      ASSERT_TRUE(ui::Animator::isMoving(card->m_imgView())) << "the photo flies";
      drv::advance(after);
      if (back)
        ASSERT_TRUE(drv::tap(screen->m_btnBack()));
      else
        ASSERT_TRUE(drv::tap(barButton(Bar::kStop)));
      // This is longer than the rest of the flight and the page's slide together, so anything
      // still aimed at the deleted card would run within it.
      drv::advance(1500);
      EXPECT_TRUE(card.isNull());
      if (back) {
        EXPECT_TRUE(screen.isNull());
        EXPECT_EQ(nav->topViewController(), below);
      } else {
        // Stopping keeps the screen and the pad object; only the flow view with its cards is gone
        // and the pad is hidden. The pad pointer is therefore still usable here, unlike after
        // going back.
        ASSERT_TRUE(screen);
        EXPECT_EQ(pad->m_flowView(), nullptr);
        EXPECT_FALSE(shows(pad));
      }
      window.reset();
      tv.reset();
    }
  }
}

// Sending the TV to standby locks the wake button for a while. The lock does not depend on the
// dialect, although only the new one has a message to send.
TEST_F(RemoteScreenTest, StandbyDisablesWakeForFourSeconds) {
  for (auto dialect : {TvFake::Dialect::New, TvFake::Dialect::Old}) {
    open(1, dialect);
    ASSERT_TRUE(tapBar(10003));
    ASSERT_TRUE(shows(screen->m_sleepView()));
    EXPECT_EQ(screen->title(), "待机中");
    EXPECT_FALSE(screen->m_sleepView()->m_startBtn()->isEnabled());
    const QStringList sent = tv->takeAll();
    if (dialect == TvFake::Dialect::New) {
      ASSERT_EQ(sent.size(), 1);
      EXPECT_TRUE(sent[0].contains("ZEV_CFG_SYSTEM_CTRL_SUSPEND")) << tvRqRemoteScreenStr(sent);
    } else {
      EXPECT_EQ(tvRqRemoteScreenStr(sent), "");  // the older dialect has no standby message
    }
    // tapBar() has already used 300 ms of the delay, so this stops one millisecond before its end;
    // the next step crosses it.
    drv::advance(Screen::kWakeEnableMs - 300 - 1);
    EXPECT_FALSE(screen->m_sleepView()->m_startBtn()->isEnabled());
    drv::advance(1);
    EXPECT_TRUE(screen->m_sleepView()->m_startBtn()->isEnabled());
    window.reset();
    tv.reset();
  }
}

// The lost link is played by setting the shared flag, without closing the connection. In the
// background the screen stays and shows its activity indicator; in the foreground the same event
// takes it off the stack.
TEST_F(RemoteScreenTest, LinkLostLeavesInTheForegroundOnly) {
  open(1);
  ui::ApplicationLifecycle::shared().simulate(Qt::ApplicationHidden);
  tvRqRemoteScreenState().setM_isConnected(false);
  drv::advance(500);
  EXPECT_EQ(nav->topViewController(), screen.data());
  EXPECT_TRUE(screen->m_activity()->isVisible());
  ui::ApplicationLifecycle::shared().simulate(Qt::ApplicationActive);
  // The flag is already false, yet setting it again is acted on, so the reaction follows the
  // report and not a change of value.
  tvRqRemoteScreenState().setM_isConnected(false);
  drv::advance(1000);
  EXPECT_EQ(nav->topViewController()->objectName(), "pageBelow");
  EXPECT_EQ(nav->viewControllers().size(), 1);
}

// ---- pages ---------------------------------------------------------------------------------

TEST_F(RemoteScreenTest, FirstPageAndGuideOnce) {
  // The last mode is stored between runs and read when the screen opens, so it has to be set
  // before open(). Value 10008 leads to the direction page and 10009 to the touch pad.
  auto& prefs = platform::core::Preferences::standard();
  prefs.setInteger("remote_lasted_model", 10008);
  open(6);
  EXPECT_TRUE(shows(screen->m_gestureView()));
  // A page is created when it is first needed, so here the touch pad must not exist at all, which
  // is more than being hidden.
  EXPECT_FALSE(screen->m_seekView());
  ASSERT_TRUE(screen->m_imgvTVGuide());
  EXPECT_TRUE(prefs.boolForKey("USERKEY_FIRST_TV_REMOUTE"));
  // The guide goes away by itself within five seconds. The stored mark is set as soon as it
  // appears, so a restart before that would not bring it back.
  drv::advance(5000);
  EXPECT_FALSE(screen->m_imgvTVGuide());
  window.reset();
  tv.reset();
  open(6);
  EXPECT_FALSE(screen->m_imgvTVGuide());  // once per installation
  window.reset();
  tv.reset();
  prefs.setInteger("remote_lasted_model", 10009);
  open(6);
  EXPECT_TRUE(shows(screen->m_seekView()));
  EXPECT_FALSE(screen->m_gestureView());
  // Each of the two pages has its own mark; having seen one guide does not suppress the other.
  EXPECT_TRUE(prefs.boolForKey("USERKEY_FIRST_MOVIE_REMOUTE"));
}

// The TV's app-info reply applies the bar's mode again and so hides the motion page: a
// hidden page sends nothing and lets the screen sleep; chosen again, it streams again.
TEST_F(RemoteScreenTest, AMotionPageHiddenByTheTvsReplySendsNothingUntilShownAgain) {
  using platform::kits::IdleTimer;
  // filter() keeps the messages containing this name, whatever values follow it, so the result is
  // the number of motion samples the TV received.
  auto sensorSamples = [](const QStringList& sent) {
    return sent.filter("ZEV_COMMAND_SENSOR_CHANGED").size();
  };
  for (int type : {1, 3, 6}) {
    SCOPED_TRACE(type);
    auto owned = std::make_unique<platform::kits::ScriptedMotionSource>();
    // The reference is taken before the source is moved into the motion kit. Moving the unique_ptr
    // does not move the object, so the test can go on feeding and inspecting it.
    auto& source = *owned;
    platform::kits::installMotionSource(std::move(owned));
    source.nextAcceleration = platform::kits::Acceleration{0, 0, -1};
    open(type);
    // The three steps are chained with &&, so a missing button or choice ends the attempt and
    // makes the ASSERT fail. It expects the mode row to be closed, which holds again after each
    // choice.
    auto chooseMotion = [&] {
      return tapBar(Bar::kMode) && lowerTitled("重力感应") && drv::tap(lowerTitled("重力感应"));
    };
    ASSERT_TRUE(chooseMotion());
    drv::advance(300);
    ZEVGravityRemoteView* motion = screen->m_gravityView();
    ASSERT_TRUE(motion && shows(motion));
    EXPECT_TRUE(IdleTimer::shared().isIdleTimerDisabled());
    EXPECT_GT(sensorSamples(tv->takeAll()), 0);

    screen->ZEVAppInfo({{"type", "1"}, {"totalTime", "3600000"}});
    EXPECT_FALSE(shows(motion));
    // Hidden alone would not do: the view must stop, the accelerometer must be released and the
    // idle timer allowed again, or the phone would stay awake and keep sampling for a page nobody
    // sees.
    EXPECT_FALSE(motion->isRunning());
    EXPECT_FALSE(source.accelerometerActive);
    EXPECT_FALSE(IdleTimer::shared().isIdleTimerDisabled());
    drv::advance(1000);
    EXPECT_EQ(sensorSamples(tv->takeAll()), 0);

    // The page object is reused, so choosing it again has to start everything that hiding stopped.
    ASSERT_TRUE(chooseMotion());
    drv::advance(300);
    EXPECT_TRUE(shows(motion));
    EXPECT_TRUE(IdleTimer::shared().isIdleTimerDisabled());
    EXPECT_GT(sensorSamples(tv->takeAll()), 0);
    window.reset();
    tv.reset();
  }
}

TEST_F(RemoteScreenTest, ModesMakePagesOnceAndMotionCoversTheBar) {
  open(6);
  ASSERT_TRUE(tapBar(10002));
  ASSERT_TRUE(drv::tap(lowerTitled("通用")));
  drv::advance(300);
  auto* gesture = screen->m_gestureView();
  ASSERT_TRUE(gesture && shows(gesture));
  EXPECT_TRUE(screen->m_imgvTVGuide());  // from the open mode list: the guide again
  EXPECT_FALSE(bar()->m_isOpen());
  EXPECT_EQ(platform::core::Preferences::standard().integerForKey("remote_lasted_model"), 10008);
  // Going to the touch pad and back must return the same gesture view. The mouse page is asked for
  // twice in a row for the same reason: a mode makes its page once and shows it afterwards.
  screen->lowerBtnClickCallBack(10009);
  screen->lowerBtnClickCallBack(10008);
  EXPECT_EQ(screen->m_gestureView(), gesture);
  screen->lowerBtnClickCallBack(10006);
  auto* mouse = screen->m_mouseView();
  screen->lowerBtnClickCallBack(10006);
  EXPECT_EQ(screen->m_mouseView(), mouse);
  EXPECT_FALSE(shows(gesture));
  // Motion covers the whole screen, bar included.
  screen->lowerBtnClickCallBack(10007);
  auto* motion = screen->m_gravityView();
  ASSERT_TRUE(motion && shows(motion));
  EXPECT_EQ(motion->geometry(), screen->view()->rect());
  // Qt stacks sibling widgets in the order of the children list, later ones on top, so a higher
  // index than the bar's means that the motion page covers it.
  EXPECT_GT(screen->view()->children().indexOf(motion), screen->view()->children().indexOf(bar()));
  // Its back key fades it out; chosen again before the fade ends, it stays up and runs.
  ASSERT_TRUE(drv::tap(motion->backButton()));
  // The fade is interrupted on purpose while it runs. If its end were still carried out, it would
  // hide the page just chosen, so visibility, running state and full opacity are checked after it
  // would have finished.
  drv::advance(100);
  screen->lowerBtnClickCallBack(10007);
  drv::advance(300);
  EXPECT_TRUE(shows(motion));
  EXPECT_TRUE(motion->isRunning());
  EXPECT_EQ(ui::alpha(motion), 1.0);
  // The motion page is taken away because it covers the menu keys tapped next. Its samples are
  // then dropped by takeAll(), so that only the three keys are counted.
  motion->hide();

  // Menu keys.
  screen->lowerBtnClickCallBack(10008);
  tv->takeAll();
  for (auto* b : {screen->m_menuBar()->m_backBtn(), screen->m_menuBar()->m_homeBtn(),
                  screen->m_menuBar()->m_menuBtn()}) {
    ASSERT_TRUE(drv::tap(b));
  }
  const QStringList keys = tv->takeAll();
  ASSERT_EQ(keys.size(), 3) << tvRqRemoteScreenStr(keys);
  EXPECT_TRUE(keys[0].contains("ZEV_KEY_BACK"));
  EXPECT_TRUE(keys[1].contains("ZEV_KEY_HOME"));
  EXPECT_TRUE(keys[2].contains("ZEV_KEY_MENU"));

  // The pad callback: 0..4 send their keys, others nothing.
  const QStringList names{"ZEV_KEY_DOWN", "ZEV_KEY_LEFT", "ZEV_KEY_UP", "ZEV_KEY_RIGHT",
                          "ZEV_KEY_CENTER"};
  // The number is the index into the names: 0 is down, 1 left, 2 up, 3 right and 4 the centre. The
  // values -1 and 5 lie just outside and must send nothing; 5 is also what the pad reports for a
  // touch that hits no key.
  for (int d = -1; d <= 5; ++d) {
    screen->zevRemoteDirectionView_touchDirection(nullptr, d);
    const QStringList sent = tv->takeAll();
    if (d < 0 || d > 4) {
      EXPECT_EQ(tvRqRemoteScreenStr(sent), "") << d;
    } else {
      ASSERT_EQ(sent.size(), 1) << d;
      EXPECT_TRUE(sent[0].contains(names[d])) << d;
    }
  }
}

// The permission is withdrawn after the screen has opened but before the voice button is tapped,
// so the refusal is met at the tap. The voice panel opens all the same, with the alert shown as
// well.
TEST_F(RemoteScreenTest, MicrophoneRefusedShowsTheAlertAndOpensThePanel) {
  open(3);
  platform::kits::SpeechKit::shared().setRecordPermission(false);
  ASSERT_TRUE(tapBar(10001));
  drv::advance(400);
  EXPECT_TRUE(drv::find("无法使用麦克风"));
  EXPECT_TRUE(drv::find("remoteVoice", screen->view()));
}

// One pass per window profile goes through the main states in an order a user could follow. The
// ASSERTs only make sure each state was reached; the pictures are the result.
TEST_F(RemoteScreenTest, Screenshots) {
  for (const QString profile : {"375x667", "320x568"}) {
    open(6, TvFake::Dialect::New, profile);
    screen->ZEVAppInfo({{"type", "0"},
                        {"totalTime", "5400000"},
                        {"sourceList", QJsonArray{"高清", "标清"}},
                        {"support", "true"},
                        {"resourceName", "山海之间"},
                        {"resourceUrl", "http://cdn.example.net/a.mp4"}});
    screen->ZEVSeekInfo(QJsonObject{{"curTime", "1830000"}, {"totalTime", "5400000"}});
    screen->lowerBtnClickCallBack(10009);
    drv::advance(500);
    shot("tv_remote_film");
    ASSERT_TRUE(tapBar(10000));
    shot("tv_remote_bar_open");
    // The bar is closed again so that the direction page is pictured without an open panel.
    ASSERT_TRUE(tapBar(10000));
    screen->lowerBtnClickCallBack(10008);
    drv::advance(500);
    shot("tv_remote_direction");
    ASSERT_TRUE(tapBar(10019));
    drv::advance(500);
    shot("tv_remote_power_sheet");
    ASSERT_TRUE(bar()->powerSheet());
    // Button 0 would switch the TV off and leave the screen; this one lets the same screen go on
    // to the standby picture.
    ASSERT_TRUE(drv::tap(bar()->powerSheet()->buttonAtIndex(1)));
    drv::advance(500);
    screen->ZEVAppInfo({{"type", "8"}});
    drv::advance(500);
    shot("tv_remote_standby");
    window.reset();
    tv.reset();
    open(1, TvFake::Dialect::New, profile);
    screen->ZEVAppInfo({{"type", "2"}});
    drv::advance(1000);
    shot("tv_remote_photo_pad");
    window.reset();
    tv.reset();
  }
}

// ---- small controls ------------------------------------------------------------------------

struct PadDelegate : QObject, ZEVRemoteDirectionViewDelegate {
  QList<int> got;
  void zevRemoteDirectionView_touchDirection(ZEVRemoteDirectionView*, int d) override { got << d; }
};

// The pad is driven without a window by calling its touch handlers directly. It reports 0 to 3 for
// the four sides, 4 for the centre and 5 for a touch outside the ring and the centre.
TEST(RemoteControls, DirectionPadHits) {
  ZEVRemoteDirectionView pad(QRect(0, 0, 300, 320));
  PadDelegate delegate;
  pad.setDelegate(&delegate);
  const QPointF c = pad.center();
  // Angles start at the right and run clockwise, because y grows downwards. polar(90, 40) lies
  // about 69 right and 58 below the centre, so the horizontal part wins and it counts as right; at
  // 50 degrees the two swap and it counts as down.
  auto polar = [&](double r, double degrees) {
    const double a = degrees * M_PI / 180;
    return c + QPointF(r * std::cos(a), r * std::sin(a));  // y grows downwards
  };
  struct Case {
    QPointF at;
    int expected;
    bool redraw;
  };
  // Along one line the zones are: below 42 the centre, then a gap at 50 that belongs to nothing,
  // the ring at 90, and nothing again at 121. Each diagonal is tested 5 degrees to either side.
  const QList<Case> cases{
      {c + QPointF(50, 0), 5, false},  // inside the ring's hole
      {polar(90, 40), 3, true},        // 40 degrees below the horizontal, right
      {polar(90, 50), 0, true},        // 50 degrees: down
      {polar(90, 130), 0, true},       {polar(90, 140), 1, true},
      {polar(90, -130), 2, true},      {polar(90, -140), 1, true},
      {polar(90, -40), 3, true},       {polar(90, -50), 2, true},
      {c + QPointF(41.9, 0), 4, true}, {c + QPointF(42, 0), 5, false},
      {c + QPointF(121, 0), 5, false},
  };
  for (const auto& k : cases) {
    const int before = pad.redrawCount();
    // Lifting first puts the selection back to none, so each row starts equal. The count is taken
    // after that, so only a redraw caused by the press itself is seen; a press that leaves the
    // selection at 5 needs none.
    pad.touchesEnded_withEvent();
    const int afterLift = pad.redrawCount();
    pad.touchesBegan_withEvent(k.at);
    ASSERT_FALSE(delegate.got.isEmpty());
    EXPECT_EQ(delegate.got.last(), k.expected) << k.at.x() << "," << k.at.y();
    EXPECT_EQ(pad.redrawCount() > afterLift, k.redraw) << k.expected;
    Q_UNUSED(before);
  }
  // On an axis through the centre the selection stays.
  pad.touchesBegan_withEvent(polar(90, 50));
  // A point straight to the right has no vertical distance from the centre and picks no new side:
  // the "down" chosen just before stays selected and is what gets reported.
  pad.touchesBegan_withEvent(c + QPointF(90, 0));
  EXPECT_EQ(delegate.got.last(), 0);
  // Lifting clears the highlight without a report.
  const int reports = int(delegate.got.size());
  pad.touchesEnded_withEvent();
  EXPECT_EQ(pad.selectedDirection(), 5);
  EXPECT_EQ(delegate.got.size(), reports);
}

TEST(RemoteControls, ButtonToggles) {
  auto window = hc::test::shownWindow("375x667");
  auto* host = new QWidget;
  window->setRootWidget(host);
  auto* b = new ZEVRemoteBtnView(QRect(10, 100, 80, 60), host);
  b->setNormalColor_hightLightColor(Qt::transparent, QColor(0, 0, 0, 51));
  b->show();
  struct Case {
    bool highWhenUp;
    QList<bool> afterTaps;
  };
  // With m_highWhenUp each tap switches a highlight that lasts after the finger is lifted; without
  // it the button is back to normal after every tap. The colour is reset first so that the first
  // row's last state does not carry over.
  for (const auto& c : QList<Case>{{true, {true, false, true}}, {false, {false, false}}}) {
    b->resetColor();
    b->setM_highWhenUp(c.highWhenUp);
    for (bool high : c.afterTaps) {
      ASSERT_TRUE(drv::tap(b));
      EXPECT_EQ(b->m_isHigh(), high);
      EXPECT_EQ(b->shownColor(), high ? b->m_highColor() : b->m_normalColor());
    }
  }
  // A drag off the button clears the lasting highlight.
  b->setM_highWhenUp(true);
  b->resetColor();
  ASSERT_TRUE(drv::tap(b));
  ASSERT_TRUE(b->m_isHigh());
  // The finger goes down inside the 60 point high button and comes up at 300, far below it. Such a
  // drag is no tap, so the highlight is cleared and not switched.
  drv::drag(b, QPoint(40, 30), QPoint(40, 300));
  EXPECT_FALSE(b->m_isHigh());
  EXPECT_EQ(b->shownColor(), b->m_normalColor());
}

TEST(RemoteControls, PosterAndTips) {
  for (const QString profile : {"320x568", "375x667"}) {
    auto window = hc::test::shownWindow(profile);
    auto* page = new ui::ViewController;
    window->setRootViewController(page);
    drv::processEvents();
    // A tint is set beforehand to see the poster remove it while it is up. On closing the tint
    // becomes white, not the red from before, so the poster does not restore the earlier value.
    ui::Window::setNavigationBarAppearanceTint(Qt::red);
    auto* poster = new ZEVTVAdvertisement;
    page->presentViewController(poster, true);
    drv::advance(1000);
    EXPECT_TRUE(ui::Window::statusBarHidden());
    EXPECT_FALSE(ui::Window::navigationBarAppearanceTint().isValid());
    const int w = window->width();
    // The picture fills the width and its height follows from that: 320 gives 640 and 375 gives
    // 750, so the poster has to scroll on both windows.
    EXPECT_EQ(poster->scrollView()->contentSize(), QSizeF(w, 2 * w));  // the poster is 1:2
    drv::screenshot("tv_remote_poster_" + profile, window.get());
    ASSERT_TRUE(drv::tap(poster->closeButton()));
    drv::advance(1000);
    EXPECT_FALSE(page->presentedViewController());
    EXPECT_FALSE(ui::Window::statusBarHidden());
    EXPECT_EQ(ui::Window::navigationBarAppearanceTint(), QColor(Qt::white));
  }
  ZEVTVRemoteTip tip;
  tip.reloadTipImages({"tvRemoteTip", "poster", "prompt_remote"});
  const int w = tip.width();
  EXPECT_EQ(tip.m_scroll()->contentSize().width(), 3 * w);
  EXPECT_EQ(tip.m_pageControl()->numberOfPages(), 3);
  // At exactly half a page the dot stays on the first picture; it has moved on once the whole page
  // is reached.
  tip.m_scroll()->setContentOffset(QPointF(w / 2.0, 0));
  EXPECT_EQ(tip.m_pageControl()->currentPage(), 0);
  tip.m_scroll()->setContentOffset(QPointF(w, 0));
  EXPECT_EQ(tip.m_pageControl()->currentPage(), 1);
  tip.reloadTipImages({});
  EXPECT_EQ(ui::alpha(&tip), 0);
}

// Transparent, faded out by its close key or given no pictures, the tip leaves the
// screen beneath it to the user's taps.
TEST(RemoteControls, ATransparentTipTakesNoTaps) {
  // clear is one way of making the tip transparent. The same button beneath is tapped before and
  // after it, so the count shows whether the tip was in the way.
  struct Case {
    const char* what;
    std::function<void(ZEVTVRemoteTip*)> clear;
  };
  const Case cases[] = {
      {"close key",
       [](ZEVTVRemoteTip* tip) {
         ASSERT_TRUE(drv::tap(tip->closeButton()));
         // The fade must be over before the tap is tried again, hence a little more than its
         // length. Without pictures the tip turns transparent at once and needs no wait.
         drv::advance(ZEVTVRemoteTip::kFadeMs + 100);
       }},
      {"no pictures", [](ZEVTVRemoteTip* tip) { tip->reloadTipImages({}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto window = hc::test::shownWindow("375x667");
    auto* page = new ui::ViewController;
    window->setRootViewController(page);
    drv::processEvents();
    auto* under = new ui::Button(page->view());
    under->setGeometry(100, 400, 120, 60);
    under->show();
    int taps = 0;
    QObject::connect(under, &ui::Control::touchUpInside, [&] { ++taps; });
    auto* tip = new ZEVTVRemoteTip(page->view());
    tip->reloadTipImages({"tvRemoteTip"});
    tip->show();
    tip->raise();
    drv::processEvents();
    // This first tap proves the setup: the tip lies on top and takes it. Without that, the single
    // tap counted at the end would say nothing about the tip having let go.
    drv::tap(under);
    EXPECT_EQ(taps, 0);  // covered
    c.clear(tip);
    EXPECT_EQ(ui::alpha(tip), 0);
    drv::tap(under);
    EXPECT_EQ(taps, 1);
  }
}

}  // namespace
