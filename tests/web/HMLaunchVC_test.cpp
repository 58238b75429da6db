// The launch ad: the stored archives and the choice of the ad, the screen with its
// picture, skip button and 6-second timer, and what a tap on the picture opens.

#include "HMLaunchVC.h"

#include <gtest/gtest.h>

#include "../platform/ui/UiTestSupport.h"
#include "AdTestSupport.h"
#include "HMIRSharedFunction.h"
#include "HMLaunchHandler.h"
#include "HMNotifyDetail.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Window.h"
#include "ui/PictureFixtures.h"
#include "ui/TestDriver.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;

namespace {

// Builds an ad that answers taps, since clickable is 1, and whose action 4 with "open" set to "in"
// leads to a notice page. A start or end of nullopt leaves that field empty, which is not the same
// as -1: the handler shows an ad with -1 for both at any time, and one with neither not at all.
// The colour fills the picture, so tests can read pixel (5, 5) to tell which ad was picked.
HMLaunchModel launchAd(std::optional<qint64> start, std::optional<qint64> end,
                       bool withPicture = true, const QColor& colour = QColor(182, 18, 26)) {
  HMLaunchModel m;
  m.startTime = start;
  m.endTime = end;
  m.clickable = 1;
  m.weight = 5;
  m.action = 4;
  m.actionArgs = QJsonObject{{"open", "in"}, {"url", "http://127.0.0.1:9/notice"}};
  m.imageURL = "http://127.0.0.1:9/launch.png";
  if (withPicture) m.setImageWithData(hc::test::adPicture(QSize(160, 284), colour, "AD"));
  return m;
}

// The same as it is shown: its picture decoded for the screen.
HMLaunchModel shownAd(HMLaunchModel m) {
  // The model is taken by value, so the caller's copy is not decoded. This is an EXPECT because
  // gtest's ASSERT macros return without a value and cannot be used in a function that returns
  // one.
  EXPECT_TRUE(m.decodePictureWithin(HMLaunchHandler::launchScreenPixels()));
  return m;
}

qint64 launchNow() { return HMIRSharedFunction::getCurrentTimeSince1970(); }

// Runs one choice through the handler and returns the ad, or nullopt when none is due. The block
// writes to locals captured by reference, so it has to run before the handler's call returns; the
// count of exactly 1 checks that, as well as that it is not called twice.
std::optional<HMLaunchModel> chosen() {
  std::optional<HMLaunchModel> out;
  int calls = 0;
  HMLaunchHandler::sharedInstance().getAvailableLaunchModelWithBlock(
      [&](bool available, const std::optional<HMLaunchModel>& m) {
        ++calls;
        // The flag and the model have to agree: no ad with the flag false, and no true flag
        // without an ad.
        EXPECT_EQ(available, m.has_value());
        out = m;
      });
  EXPECT_EQ(calls, 1);
  return out;
}

// Picks the launch events out of everything the shared recorder holds, in order. The recorder
// keeps events between screens, so tests that loop clear it at the end of each round; without
// that, the second round would also see the first round's events.
QStringList launchEvents() {
  QStringList out;
  for (const auto& e : platform::kits::Analytics::shared().events()) {
    if (e.id.startsWith("id_launch")) out << e.id;
  }
  return out;
}

// The app delegate's part: counts the hand-backs and makes the accessory page.
class LaunchDelegate : public QObject, public HMLaunchVCDelegate, public HMNotifyDetailDelegate {
 public:
  int fromLaunch = 0, fromNotice = 0;
  bool makesAccessoryPage = true;
  void showMainVCFromLaunch() override { ++fromLaunch; }
  void showMainVCNotifyDetail() override { ++fromNotice; }
  // The object name is the mark ATapRunsTheAdsAction looks for to know that the page on show is
  // the one made here.
  ViewController* buyAccessoryPageForLaunch() override {
    if (!makesAccessoryPage) return nullptr;
    auto* page = new ViewController;
    page->setObjectName("accessoryPage");
    return page;
  }
};

// A launch screen as the shown window's root.
struct LaunchScreen {
  // Puts the ad's screen up as the window's root. The URL opener is replaced before the screen
  // exists, so addresses the ad opens land in the opened list instead of leaving the test.
  explicit LaunchScreen(const HMLaunchModel& model, const QString& profile = "375x667")
      : window(hc::test::shownWindow(profile)) {
    window->makeKeyWindow();
    HMIRSharedFunction::setUrlOpener([this](const QString& url) { opened << url; });
    vc = new HMLaunchVC(model);
    vc->setDelegate(&delegate);
    window->setRootViewController(vc);
    drv::processEvents();
  }
  // The opener captures this, so it has to be cleared before the struct goes; a later call would
  // otherwise write to a destroyed list.
  ~LaunchScreen() { HMIRSharedFunction::setUrlOpener({}); }
  std::unique_ptr<Window> window;
  LaunchDelegate delegate;
  // A QPointer because a tap can put another root in the window: it turns null when the screen is
  // deleted, so tests can check it rather than hold a dangling pointer.
  QPointer<HMLaunchVC> vc;
  QStringList opened;
};

}  // namespace

TEST(HMLaunchHandler, ChoosesADueAdWithAPicture) {
  auto& handler = HMLaunchHandler::sharedInstance();
  EXPECT_FALSE(chosen()) << "nothing stored";
  const qint64 t = launchNow();
  // The window includes its start and excludes its end: an ad from t to t + 10 is shown at t,
  // while one from t - 10 to t is already over. A due ad without a picture does not count.
  struct Case {
    const char* name;
    HMLaunchModel model;
    bool shown;
  } cases[] = {
      {"starts now", launchAd(t, t + 10), true},
      {"ends now", launchAd(t - 10, t), false},
      {"always", launchAd(-1, -1), true},
      {"no window", launchAd(std::nullopt, std::nullopt), false},
      {"no picture", launchAd(-1, -1, false), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.saveLaunchArrayToUserDefault({c.model});
    EXPECT_EQ(chosen().has_value(), c.shown);
  }

  // An archive that does not decode is skipped; the next one still counts.
  handler.saveLaunchArrayToUserDefault({launchAd(-1, -1)});
  QVariantList stored =
      platform::core::Preferences::standard().arrayForKey(HMLaunchHandler::kLaunchInfoKey);
  // The length is given because the bytes begin with a zero; without it QByteArray would stop
  // there and store an empty array. With the number put in front afterwards, the list reads 42,
  // the bad bytes, the good ad, so both a wrong type and a bad archive come before the one that
  // must be found.
  stored.prepend(QByteArray("\x00\x01 not an archive", 17));
  stored.prepend(42);
  platform::core::Preferences::standard().setObject(HMLaunchHandler::kLaunchInfoKey, stored);
  ASSERT_TRUE(chosen());

  // Two ads without a window are each drawn, whatever their weights.
  HMLaunchModel red = launchAd(-1, -1, true, Qt::red), blue = launchAd(-1, -1, true, Qt::blue);
  red.weight = 1000;
  blue.weight = 0;
  handler.saveLaunchArrayToUserDefault({red, blue});
  int reds = 0;
  // Even draws give about 12 reds in 24, and 6 to 18 pass. A choice that followed the weights,
  // 1000 against 0, would give red every time and fail the upper bound.
  for (int i = 0; i < 24; ++i) reds += chosen()->image.pixelColor(5, 5) == QColor(Qt::red);
  EXPECT_GT(reds, 5);
  EXPECT_LT(reds, 19);

  // Saving no ads still writes the key, with an empty list, instead of removing it. The old ads
  // are replaced, so none is chosen afterwards.
  handler.saveLaunchArrayToUserDefault({});
  EXPECT_TRUE(
      platform::core::Preferences::standard().hasStoredValue(HMLaunchHandler::kLaunchInfoKey));
  EXPECT_FALSE(chosen());
  EXPECT_TRUE(handler.launchArray().isEmpty());
}

// A start reads the stored ads without decoding their pictures; it decodes the one it
// shows, scaled to the screen, and no other.
TEST(HMLaunchHandler, AStartDecodesOnlyThePictureItShowsScaledToTheScreen) {
  auto& handler = HMLaunchHandler::sharedInstance();
  const QSize large(1242, 2208);
  QList<HMLaunchModel> stored;
  for (int i = 0; i < 5; ++i) {
    HMLaunchModel m = launchAd(-1, -1, false);
    ASSERT_TRUE(m.setImageWithData(
        hc::test::adPicture(large, QColor::fromHsv(i * 60, 200, 180), QString("AD %1").arg(i))));
    stored << m;
  }
  handler.saveLaunchArrayToUserDefault(stored);
  // Goes to the stored archives directly, not through the handler, to show that unarchiving alone
  // keeps the encoded picture and leaves the image null.
  for (const QVariant& archive :
       platform::core::Preferences::standard().arrayForKey(HMLaunchHandler::kLaunchInfoKey)) {
    const auto read = HMLaunchModel::unarchive(archive.toByteArray());
    ASSERT_TRUE(read);
    EXPECT_TRUE(read->hasPicture());
    EXPECT_TRUE(read->image.isNull()) << "decoded as it was read back";
  }
  EXPECT_EQ(handler.decodedPictures(), 0);

  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    // The profile has to be set before the choice, because the picture is scaled to the pixels of
    // the current device while the ad is being chosen; LaunchScreen comes too late for that.
    platform::core::DeviceInfo::shared().setProfile(
        *platform::core::DeviceInfo::profileNamed(profile));
    const int before = handler.decodedPictures();
    const std::optional<HMLaunchModel> shown = chosen();
    ASSERT_TRUE(shown);
    EXPECT_EQ(handler.decodedPictures(), before + 1);
    const QSize screen = HMLaunchHandler::launchScreenPixels();
    // Pixels are twice the profile's points: 375x667 gives 750 by 1334, and 320x568 gives 640 by
    // 1136.
    EXPECT_EQ(screen, QSize(profile.section('x', 0, 0).toInt() * 2,
                            profile.section('x', 1, 1).toInt() * 2));
    EXPECT_EQ(shown->image.size(), screen);
    LaunchScreen s(*shown, profile);
    drv::screenshot("launch_ad_large_" + profile);
  }
}

// A picture that proves unreadable as its ad is about to be shown counts as no picture:
// another due ad is shown, else none.
TEST(HMLaunchHandler, AnUnreadablePictureGivesWayToTheNextAd) {
  auto& handler = HMLaunchHandler::sharedInstance();
  HMLaunchModel broken = launchAd(-1, -1, false);
  // The cut-off picture is accepted when it is set; only decoding finds it unreadable. That is why
  // the handler can pick this ad first and then has to fall back to another.
  ASSERT_TRUE(broken.setImageWithData(hc::test::adPictureCutShort(QSize(160, 284))));
  const HMLaunchModel good = launchAd(-1, -1, true, Qt::blue);
  struct Case {
    const char* name;
    QList<HMLaunchModel> stored;
    bool shown;
  } cases[] = {
      {"an unreadable one and a good one", {broken, good}, true},
      {"a good one and an unreadable one", {good, broken}, true},
      {"only unreadable ones", {broken, broken}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    handler.saveLaunchArrayToUserDefault(c.stored);
    // Whichever is drawn first, the good one is shown when there is one.
    for (int round = 0; round < 8; ++round) {
      const std::optional<HMLaunchModel> shown = chosen();
      ASSERT_EQ(shown.has_value(), c.shown);
      if (shown) {
        EXPECT_EQ(shown->image.pixelColor(5, 5), QColor(Qt::blue));
      }
    }
  }
}

// At start-up the ad's picture is decoded off the main thread: the ad reaches the start
// on the main thread, a start whose owner went first gets nothing, a decode slower than
// the wait gives no ad at the wait's end (its late picture dropped), and with no ad due
// the answer comes at once.
TEST(HMLaunchHandler, AStartDecodesItsPictureOffTheMainThread) {
  auto& handler = HMLaunchHandler::sharedInstance();
  const qint64 wait = HMLaunchHandler::launchPictureWaitMs();
  struct Got {
    int calls = 0;
    bool available = false;
    bool onMain = false;
    std::optional<HMLaunchModel> model;
  };
  // Got is captured by reference, so each block below keeps it alive until the answer has come or
  // can no longer come.
  const auto ask = [&](const QObject* owner, Got& got) {
    handler.getAvailableLaunchModelOffMain(
        owner, [&got](bool available, const std::optional<HMLaunchModel>& m) {
          ++got.calls;
          got.available = available;
          got.onMain = platform::core::isMainThread();
          got.model = m;
        });
  };
  // Waits until no decode is in flight. Only then does a count that has not changed prove that a
  // late picture was dropped, and not merely that it is still on its way.
  const auto settled = [] {
    return hc::test::waitUntil([] { return PictureDecoder::shared().inFlight() == 0; });
  };
  {
    SCOPED_TRACE("no ad due");
    handler.saveLaunchArrayToUserDefault({launchAd(-1, -1, false)});
    QObject owner;
    Got got;
    ask(&owner, got);
    // Checked without turning the event loop, so the answer must come from within the call itself.
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.available);
  }
  handler.saveLaunchArrayToUserDefault({launchAd(-1, -1, true, Qt::blue)});
  {
    SCOPED_TRACE("an ad");
    hc::test::HeldPictureReads held;
    QObject owner;
    Got got;
    ask(&owner, got);
    ASSERT_TRUE(held.waitStarted(1));
    // Stops one millisecond short of the limit while the read is held, so neither the picture nor
    // the timeout may have answered yet.
    drv::advance(wait - 1);  // the main thread turns meanwhile
    EXPECT_EQ(got.calls, 0);
    held.release();
    ASSERT_TRUE(hc::test::waitUntil([&] { return got.calls == 1; }));
    EXPECT_TRUE(got.available);
    EXPECT_TRUE(got.onMain);
    ASSERT_TRUE(got.model);
    // The picture keeps its own size: decoding shrinks a large one to the screen but does not
    // enlarge a small one.
    EXPECT_EQ(got.model->image.size(), QSize(160, 284));
    EXPECT_EQ(got.model->image.pixelColor(5, 5), QColor(Qt::blue));
    EXPECT_FALSE(held.anyOnMain());
    // Runs past the time limit after the ad has been delivered: the timeout must not answer a
    // second time.
    drv::advance(wait);
    EXPECT_EQ(got.calls, 1);
  }
  {
    SCOPED_TRACE("the owner gone first");
    hc::test::HeldPictureReads held;
    auto owner = std::make_unique<QObject>();
    Got got;
    ask(owner.get(), got);
    ASSERT_TRUE(held.waitStarted(1));
    owner.reset();
    held.release();
    ASSERT_TRUE(settled());
    // With the picture finished and the wait run out, both ways to an answer are spent, and
    // neither may call back for an owner that is gone.
    drv::advance(wait);
    EXPECT_EQ(got.calls, 0);
  }
  {
    SCOPED_TRACE("slower than the wait");
    hc::test::HeldPictureReads held;
    QObject owner;
    Got got;
    ask(&owner, got);
    ASSERT_TRUE(held.waitStarted(1));
    drv::advance(wait);
    EXPECT_EQ(got.calls, 1);
    EXPECT_FALSE(got.available);
    held.release();
    ASSERT_TRUE(settled());
    EXPECT_EQ(got.calls, 1);
  }
}

// A launch picture is a raster picture: an SVG (a small file that takes seconds to draw
// at the size it announces) is never kept, and one an earlier version kept reads back as
// no picture, so a start shows no ad and decodes nothing.
TEST(HMLaunchModel, AnSvgPictureIsNeitherKeptNorShown) {
  auto& handler = HMLaunchHandler::sharedInstance();
  const QByteArray svg = hc::test::hostileSvg({1242, 2208}, 40);
  HMLaunchModel fresh = launchAd(-1, -1, false);
  EXPECT_FALSE(fresh.setImageWithData(svg));
  EXPECT_FALSE(fresh.hasPicture());

  // The archive is put together by hand, since setImageWithData refuses an SVG and so could not
  // produce one. Unarchiving still succeeds: only the picture is dropped, not the whole ad.
  QJsonObject archive = QJsonDocument::fromJson(launchAd(-1, -1, false).archivedData()).object();
  archive.insert("image", QString::fromLatin1(svg.toBase64()));
  const QByteArray kept = QJsonDocument(archive).toJson(QJsonDocument::Compact);
  const auto read = HMLaunchModel::unarchive(kept);
  ASSERT_TRUE(read);
  EXPECT_FALSE(read->hasPicture());
  platform::core::Preferences::standard().setObject(HMLaunchHandler::kLaunchInfoKey,
                                                    QVariantList{kept});
  const int before = handler.decodedPictures();
  EXPECT_FALSE(chosen());
  EXPECT_EQ(handler.decodedPictures(), before);
}

TEST(HMLaunchModel, ArchivesRoundTripAndDecodeTyped) {
  const HMLaunchModel m = launchAd(100, 200);
  const auto back = HMLaunchModel::unarchive(m.archivedData());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->startTime, 100);
  EXPECT_EQ(back->endTime, 200);
  EXPECT_EQ(back->clickable, 1);
  EXPECT_EQ(back->weight, 5);
  EXPECT_EQ(back->action, 4);
  EXPECT_EQ(back->actionArgs, m.actionArgs);
  EXPECT_EQ(back->imageURL, m.imageURL);
  // Compares the encoded bytes, which are what the archive carries; the decoded image is not part
  // of the round trip.
  EXPECT_EQ(back->imageData, m.imageData);

  const auto empty = HMLaunchModel::unarchive("{}");
  ASSERT_TRUE(empty) << "missing keys leave their fields empty";
  EXPECT_FALSE(empty->startTime);
  EXPECT_TRUE(empty->image.isNull());

  // A key of the wrong type refuses the whole archive, unlike a missing key, which only leaves its
  // field empty. Numbers must be whole, so 1.5 is refused, and text such as "1" is not converted.
  struct Case {
    const char* name;
    QByteArray archive;
  } refused[] = {
      {"not JSON", "startTime=1"},
      {"a list", "[1, 2]"},
      {"text for a number", R"({"startTime": "1"})"},
      {"a fraction", R"({"action": 1.5})"},
      {"args not a dictionary", R"({"actionArgs": [1]})"},
      {"address not text", R"({"imageURL": 5})"},
      {"picture not base64", R"({"image": "**"})"},
      {"too long", QByteArray(HMLaunchModel::archiveLimit() + 1, ' ')},
  };
  for (const Case& c : refused) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(HMLaunchModel::unarchive(c.archive));
  }
  // Bytes that are no picture leave the ad without one.
  const auto noPicture = HMLaunchModel::unarchive(R"({"image": "bm90IGEgcGljdHVyZQ=="})");
  ASSERT_TRUE(noPicture);
  EXPECT_FALSE(noPicture->hasPicture());
}

TEST(HMLaunchVC, ShowsThePictureAndEndsAfterSixSecondsOnce) {
  for (const QString profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile.toStdString());
    HMLaunchModel model = shownAd(launchAd(-1, -1));
    model.clickable = 0;
    LaunchScreen s(model, profile);
    const QSize screen = s.window->rootWidget()->size();
    Button* skip = s.vc->skipButton();
    // The button takes the right half of the width and reaches 3 points below the screen: on
    // 375x667 it starts at y 620 and is 50 high, ending at 670.
    EXPECT_EQ(skip->geometry(),
              QRect(screen.width() / 2, screen.height() - 47, screen.width() / 2, 50));
    EXPECT_EQ(drv::visibleText(skip), QString::fromUtf8("进入Enter"));
    EXPECT_EQ(s.vc->backgroundButtonn()->geometry(), QRect(QPoint(0, 0), screen));
    drv::screenshot("launch_ad_" + profile);

    // Not clickable: the tap reaches nothing.
    drv::tap(s.vc->backgroundButtonn(), QPoint(40, 40));
    EXPECT_EQ(s.delegate.fromLaunch, 0);
    // One millisecond before the limit nothing has happened, and the next one ends the screen,
    // which pins the timer to exactly kAutoEnterMs.
    drv::advance(HMLaunchVC::kAutoEnterMs - 1);
    EXPECT_EQ(s.delegate.fromLaunch, 0);
    drv::advance(1);
    EXPECT_EQ(s.delegate.fromLaunch, 1);
    EXPECT_EQ(launchEvents(), QStringList({"id_launch_auto_enter"}));
    // The delegate here only counts and leaves the screen in place, so both a repeating timer and
    // a late press on skip could hand back again; the count has to stay at 1.
    drv::advance(HMLaunchVC::kAutoEnterMs * 2);
    drv::tap(skip);
    EXPECT_EQ(s.delegate.fromLaunch, 1);
    platform::kits::Analytics::shared().clear();
  }
}

TEST(HMLaunchVC, SkipEndsWithoutAnEvent) {
  LaunchScreen s(shownAd(launchAd(-1, -1)));
  ASSERT_TRUE(drv::tap(s.vc->skipButton()));
  EXPECT_EQ(s.delegate.fromLaunch, 1);
  // The screen may be gone after the skip, so the pointer is tested first; either way no timer may
  // be left running.
  EXPECT_FALSE(s.vc && s.vc->isTimerRunning());
  drv::advance(HMLaunchVC::kAutoEnterMs);
  EXPECT_EQ(s.delegate.fromLaunch, 1);
  EXPECT_TRUE(launchEvents().isEmpty());
}

TEST(HMLaunchVC, ATapRunsTheAdsAction) {
  const QString url = "http://127.0.0.1:9/page";
  enum Result { Ends, Notice, Accessory };
  // Action 4 needs "open" to choose between the app's opener and a notice page, while action 1
  // needs only a url. Whatever cannot be opened, be it an unknown action, a missing argument or a
  // file address, still ends the launch, so a tap does not leave the reader stuck on the ad.
  struct Case {
    const char* name;
    std::optional<qint64> action;
    QJsonObject args;
    Result result;
    QStringList opened;
  } cases[] = {
      {"4 out", 4, {{"open", "out"}, {"url", url}}, Ends, {url}},
      {"4 out, not a web address", 4, {{"open", "out"}, {"url", "file:///etc/passwd"}}, Ends, {}},
      {"4 in", 4, {{"open", "in"}, {"url", url}}, Notice, {}},
      {"4 without open", 4, {{"url", url}}, Ends, {}},
      {"1 with url", 1, {{"url", url}}, Notice, {}},
      {"1 without url", 1, {}, Ends, {}},
      {"2", 2, {}, Accessory, {}},
      {"other", 7, {{"url", url}}, Ends, {}},
      {"none", std::nullopt, {}, Ends, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HMLaunchModel model = shownAd(launchAd(-1, -1));
    model.action = c.action;
    model.actionArgs = c.args;
    LaunchScreen s(model);
    ASSERT_TRUE(drv::tap(s.vc->backgroundButtonn(), QPoint(40, 40)));
    drv::processEvents();
    EXPECT_EQ(s.opened, c.opened);
    // The click is recorded for each case, even when the ad has nothing to open.
    EXPECT_EQ(launchEvents(), QStringList({"id_launch_click_enter"}));
    // Only the cases that open no page hand back at once. With a notice or accessory page, the
    // main screen is not asked for from the launch, neither now nor after the timer's time has
    // passed.
    EXPECT_EQ(s.delegate.fromLaunch, c.result == Ends ? 1 : 0);
    auto* nav = qobject_cast<NavigationController*>(s.window->rootViewController());
    if (c.result == Ends) {
      EXPECT_FALSE(nav);
    } else {
      ASSERT_TRUE(nav) << "the page is the window's root";
      ViewController* page = nav->topViewController();
      if (c.result == Notice) {
        auto* notice = qobject_cast<HMNotifyDetail*>(page);
        ASSERT_TRUE(notice);
        EXPECT_EQ(notice->article_url(), url);
        // Going back from the notice reports through the notice's own delegate method, so
        // fromNotice rises while fromLaunch stays at 0.
        notice->backButton()->touchUpInside();
        EXPECT_EQ(s.delegate.fromNotice, 1);
      } else {
        EXPECT_EQ(page->objectName(), "accessoryPage");
        EXPECT_EQ(nav->navigationBar()->barTintColor(), QColor(182, 18, 26));
      }
      EXPECT_FALSE(Window::statusBarHidden());
    }
    // The timer was stopped by the tap: nothing more comes.
    drv::advance(HMLaunchVC::kAutoEnterMs);
    EXPECT_EQ(s.delegate.fromLaunch, c.result == Ends ? 1 : 0);
    platform::kits::Analytics::shared().clear();
  }
}
