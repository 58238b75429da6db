// The remote tab in the running app: the emitter prompts of the main tab controller, and a
// remote added by type and brand whose power key plays its code into the jack.

#include <gtest/gtest.h>

#include <algorithm>

#include "AppTestSupport.h"
#include "CLModel.h"
#include "HMAddBrandVC.h"
#include "HMAddTypeVC.h"
#include "HMAppShell.h"
#include "HMBuyAccessoryVC.h"
#include "HMGainListData.h"
#include "HMLoginGuideVC.h"
#include "HMLoginVC.h"
#include "HMMallPages.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "ACLanguageUtil.h"
#include "HMMainVC.h"
#include "HMMoreVC.h"
#include "HMRemoteCollectionViewCell.h"
#include "HMRemoteKeyScreen.h"
#include "HMRemoteModelVC.h"
#include "MixerHostAudio.h"
#include "platform/core/NotificationCenter.h"
#include "platform/media/AudioOutput.h"
#include "platform/media/AudioRoute.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/SlideMenu.h"

using namespace platform::ui;
namespace drv = platform::ui::testing;
using platform::media::AudioRoute;

namespace apptest {
namespace {

// The last tab is stored before start(), so the launch itself selects tab 10. A function that
// returns a value cannot use ASSERT, so a null main screen is reported here but still returned:
// callers must check it before use.
HMMainVC* launchOnTheRemoteTab(Launch& app) {
  seedEarlierLaunch();
  seedUser();
  HMAppData::sharedInstance().setLastAppTab(10);
  app.start();
  HMMainVC* main = AppDelegate::sharedAppDelegate().mainVC();
  EXPECT_TRUE(main);
  drv::advance(400);
  return main;
}

// The tests look at the bar straight after this call without running events, so they rely on
// observers being run inside post().
void post(const QString& name, const QVariant& object = {}) {
  platform::core::NotificationCenter::defaultCenter().post(name, object);
}

}  // namespace

TEST(RemoteTabApp, ThePromptBarStaysFiveSecondsAfterTheLastRequestAndLeavesWithTheEmitter) {
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main && main->currentTab() == 10);
  drv::advance(HMMainVC::kPromptBarMs);  // the launch's own check has run out
  ASSERT_FALSE(main->promptBar()->isVisible());

  post("NOTIFICATION_START_TOLVEK", true);
  EXPECT_TRUE(main->promptBar()->isVisible());
  drv::advance(3000);
  // This request comes 3 s after the first and must start the five seconds afresh. Counted from
  // the first one, the bar would be gone at 5 s and the check at 7.9 s would fail. From here 4900
  // + 100 ms makes exactly 5 s.
  post("NOTIFICATION_START_TOLVEK", true);
  drv::advance(4900);  // 7.9 s after the first request
  EXPECT_TRUE(main->promptBar()->isVisible());
  drv::advance(100);  // 8 s
  EXPECT_FALSE(main->promptBar()->isVisible());
  drv::screenshot("app_remote_tab_375x667");

  // The bar opens the pop-up; closing the pop-up leaves the bar.
  post("NOTIFICATION_START_TOLVEK", true);
  ASSERT_TRUE(drv::tap(main->promptBar()->btnGo()));
  EXPECT_TRUE(main->promptView()->isVisible());
  drv::screenshot("app_emitter_popup_375x667");
  ASSERT_TRUE(drv::tap(main->promptView()->closeButton()));
  EXPECT_FALSE(main->promptView()->isVisible());
  EXPECT_TRUE(main->promptBar()->isVisible());

  // Plugging the emitter in hides bar and pop-up at once.
  main->showTolvekView();
  // The bar is still up from the last request and the pop-up has just been opened again, so this
  // one route change has both to hide. The emitter sits in the headphone jack, hence the route's
  // name.
  AudioRoute::shared().changeRoute("Headphones", AudioRoute::NewDeviceAvailable);
  hc::test::processEvents();
  EXPECT_FALSE(main->promptBar()->isVisible());
  EXPECT_FALSE(main->promptView()->isVisible());

  // A request while another tab is selected shows nothing.
  ASSERT_TRUE(drv::tap(main->tabBar(), main->tabBar()->itemRect(1).center()));
  drv::advance(400);
  post("NOTIFICATION_START_TOLVEK", true);
  EXPECT_FALSE(main->promptBar()->isVisible());
}

// Closing the emitter pop-up gives the menu's swipe back only where a swipe may open the
// menu: over a pushed remote page it stays off (it came on wherever the user was, so a
// swipe there opened the menu over the page); on the tab's root it opens the menu again.
TEST(RemoteTabApp, ClosingThePopupTurnsTheMenusSwipeOnOnlyOnTheTabsRoot) {
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main);
  SlideMenuController* menu = HMAppShell::slideMenu();
  NavigationController* nav = main->remoteView()->navigationController();
  auto* page = new ViewController;
  nav->pushViewController(page, true);
  drv::advance(NavigationController::kPushDurationMs + 50);
  // The order matters: the first pass runs with the page on the stack and pops it at its end,
  // which leaves the tab's root for the second pass.
  for (const bool pushed : {true, false}) {
    SCOPED_TRACE(pushed ? "on a pushed page" : "on the tab's root");
    main->showTolvekView();
    EXPECT_FALSE(menu->isPanEnabled());
    ASSERT_TRUE(drv::tap(main->promptView()->closeButton()));
    EXPECT_EQ(menu->isPanEnabled(), !pushed);
    // The flag alone does not show what a finger does, so a real swipe follows. On the pushed page
    // it must neither open the menu nor take the page off the stack; on the root it must open the
    // menu.
    drv::swipe(nav->topViewController()->view(), QPoint(100, 300), 1, 0);
    drv::advance(SlideMenuController::kSlideDurationMs + 50);
    EXPECT_EQ(menu->isOpen(), !pushed);
    EXPECT_EQ(nav->topViewController() == page, pushed);
    if (pushed) {
      // After this pop the page pointer is only compared as an address in the next pass, not
      // dereferenced.
      nav->popViewControllerAnimated(true);
      drv::advance(NavigationController::kPushDurationMs + 50);
    }
  }
}

// Follows the pop-up's buy key to the shops page on the remote tab's own stack and back again. The
// menu's swipe has to be off while that page is up and on once the tab's root is back.
TEST(RemoteTabApp, TheEmitterPopupsBuyKeyOpensTheShopsAndBackComesHome) {
  HMMallPages::registerPages();  // as the app's start-up does
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main);
  HMRemoteVC* tab = main->remoteView();
  ASSERT_TRUE(tab);
  main->showTolvekView();
  ASSERT_TRUE(drv::tap(main->promptView()->buyButton()));
  drv::advance(600);
  // The cast gives null for a page of another class, so the assertion below checks which page
  // opened as well as that one did.
  auto* shops = qobject_cast<HMBuyAccessoryVC*>(tab->navigationController()->topViewController());
  ASSERT_TRUE(shops);
  // The local stand-in's offers.
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return shops->tableView()->numberOfRowsInSection(0) == 3; }));
  EXPECT_FALSE(HMAppShell::slideMenu()->isPanEnabled());
  drv::screenshot("app_accessory_shops_375x667");

  shops->onBackBtnClicked();
  drv::advance(600);
  EXPECT_EQ(tab->navigationController()->topViewController(), tab);
  EXPECT_TRUE(HMAppShell::slideMenu()->isPanEnabled());
}

TEST(RemoteTabApp, TheProfilePagesLogoutKeyLogsOutToThePasswordLoginOverTheGuide) {
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main);
  // The launch logs the seeded user in by itself. Without this wait the logout could run before
  // the session exists, and the empty fields checked below would prove little.
  ASSERT_TRUE(hc::test::waitUntil([] { return HMUserData::sharedInstance().shUserState() == 2; }));
  HMRemoteVC* tab = main->remoteView();
  ASSERT_TRUE(tab);
  // With a user logged in, this request leads to the profile page rather than to a login. The page
  // is then recognised by its object name.
  post(NOTIFICATION_LOGIN_ACTION);
  drv::advance(600);
  ViewController* profile = tab->navigationController()->topViewController();
  ASSERT_TRUE(profile);
  EXPECT_EQ(profile->objectName(), "HMUserInfoVC");
  ASSERT_TRUE(drv::tap("btnQuitLogin", profile->view()));
  hc::test::processEvents();

  auto& user = HMUserData::sharedInstance();
  EXPECT_EQ(user.shUserState(), 0);
  EXPECT_FALSE(user.bNeedAutoLogin());
  EXPECT_TRUE(user.sh_UserID().isEmpty());
  EXPECT_TRUE(user.sh_AccessToken().isEmpty());
  // Logging out replaces the app's root with a navigation stack: the shared guide at the bottom,
  // the password login on top. value(0) yields null on an empty list, so a missing guide fails the
  // comparison instead of reading out of range.
  auto* nav = qobject_cast<NavigationController*>(app.root());
  ASSERT_TRUE(nav);
  EXPECT_TRUE(qobject_cast<HMLoginVC*>(nav->topViewController()));
  EXPECT_EQ(nav->viewControllers().value(0), HMLoginGuideVC::sharedLoginGuideVC());
}

TEST(RemoteTabApp, ATvRemoteAddedByTypeAndBrandPlaysItsPowerCode) {
  // Samples are kept in memory instead of being played. The static_cast to CaptureAudioOutput
  // further down is valid only if this factory made the mixer's output, so it is set before the
  // launch.
  platform::media::setAudioOutputFactory([] { return std::make_unique<platform::media::CaptureAudioOutput>(); });
  AudioRoute::shared().changeRoute("Headphones", AudioRoute::Unknown);
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main);
  HMRemoteVC* tab = main->remoteView();
  ASSERT_TRUE(tab && tab->addVC());
  NavigationController* nav = tab->navigationController();

  ASSERT_TRUE(drv::tap(tab->addVC()->addButton()));
  drv::advance(600);
  ASSERT_TRUE(qobject_cast<HMAddTypeVC*>(nav->topViewController()));
  ASSERT_TRUE(drv::tap("typeButton_1", nav->topViewController()->view()));
  drv::advance(600);
  auto* brands = qobject_cast<HMAddBrandVC*>(nav->topViewController());
  ASSERT_TRUE(brands);
  // indexOf gives -1 when there is no such section, so the result is checked before it is used as
  // an index.
  const int section = int(brands->arraySections().indexOf("S"));
  ASSERT_GE(section, 0);
  int row = -1;
  for (int i = 0; i < brands->arrayItems()[section].size(); ++i) {
    if (brands->arrayItems()[section][i].brand_name_en() == "Sony") row = i;
  }
  ASSERT_GE(row, 0);
  // A table may hold no cell for a row out of view, so the row is scrolled in and events are run
  // before its cell is asked for.
  brands->tableView()->scrollToRowAtIndexPath({section, row}, ScrollPosition::Middle, false);
  drv::processEvents();
  TableViewCell* cell = brands->tableView()->cellForRowAtIndexPath({section, row});
  ASSERT_TRUE(cell && drv::tap(cell, QPoint(60, cell->height() / 2)));
  drv::advance(600);
  // Choosing the brand creates the device and its screen; the extra second lets the pages above
  // the tab finish closing before the top of the stack is checked.
  ASSERT_TRUE(hc::test::waitUntil([&] { return tab->currentDeviceVC() != nullptr; }));
  drv::advance(1000);
  EXPECT_EQ(nav->topViewController(), tab);
  const CLDevicePtr device = tab->currentDeviceVC()->device();
  ASSERT_TRUE(device);
  EXPECT_EQ(device->devBrand().brand_name_en(), "Sony");
  EXPECT_EQ(tab->shownTitle(), device->showName());
  drv::screenshot("app_remote_tv_375x667");

  auto tvModel = std::dynamic_pointer_cast<CLTV>(device->model());
  ASSERT_TRUE(tvModel && tvModel->power());
  // The TV's power key: on the TV's own screen, or in the generic grid.
  QWidget* powerKey = nullptr;
  if (auto* screen = qobject_cast<HMRemoteKeyScreen*>(tab->currentDeviceVC())) {
    powerKey = screen->keyView("power");
  } else if (auto* grid = qobject_cast<HMRemoteModelVC*>(tab->currentDeviceVC())) {
    const auto& keys = grid->arrayData();
    // The grid's items follow arrayData, so the key's position there is also its item number in
    // section 0. The cell is fetched after scrolling to it; if none comes, powerKey stays null and
    // the assertion below fails.
    const auto at = std::find(keys.begin(), keys.end(), tvModel->power());
    ASSERT_NE(at, keys.end());
    const int index = int(at - keys.begin());
    grid->collectionView()->scrollToItemAtIndexPath({0, index}, false);
    drv::processEvents();
    if (auto* cell = static_cast<HMRemoteCollectionViewCell*>(grid->collectionView()->cellForItemAtIndexPath({0, index}))) {
      powerKey = cell->button();
    }
  }
  ASSERT_TRUE(powerKey);

  auto& mixer = MixerHostAudio::sharedInstance();
  auto& capture = static_cast<platform::media::CaptureAudioOutput&>(mixer.output());
  // Reduces samples to on or off and cuts the silence at both ends, so that neither level nor
  // starting time counts. For example 0, 0, 5, -5, 0, 7, 0 becomes on, on, off, on. Silence
  // throughout gives an empty pattern.
  const auto pattern = [](const auto& samples) {
    std::vector<bool> on;
    for (const auto v : samples) on.push_back(v != 0);
    while (!on.empty() && !on.back()) on.pop_back();
    return std::vector<bool>(std::find(on.begin(), on.end(), true), on.end());
  };
  // The expected signal comes from the same conversion the mixer class offers, so the test covers
  // the way from key to output, not the conversion itself. The numbers must agree with those used
  // in playing, or the patterns differ.
  const std::vector<bool> want =
      pattern(*MixerHostAudio::normalChangeForAll(*tvModel->power()->arrayCode(), 15000000.0, 19000, 44100));
  ASSERT_FALSE(want.empty());
  // Drops whatever was captured before the tap, so the pattern starts with this key's signal.
  capture.clear();
  ASSERT_TRUE(drv::tap(powerKey));
  // Each try pulls 4096 more frames, as a sound device would. The mixer can also be idle before
  // the sound starts, so being idle is not enough: some signal must have arrived, with more
  // samples than the wanted pattern plus 8192.
  ASSERT_TRUE(hc::test::waitUntil([&] {
    capture.pull(4096);
    return !pattern(capture.left()).empty() && capture.left().size() > want.size() + 8192 && !mixer.isPlaying();
  }));
  const std::vector<bool> got = pattern(capture.left());
  // A difference in length counts as one mismatch per sample, added to those found position by
  // position. With 1000 wanted samples, 3 extra and 4 differing make 7, which is under the limit
  // of 10; a total of 10 fails.
  size_t mismatches = std::max(got.size(), want.size()) - std::min(got.size(), want.size());
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i) mismatches += got[i] != want[i];
  EXPECT_LT(mismatches, want.size() / 100);
}

// The tab screens are kept through a language switch; each reads its texts again on the
// shell's announcement.
TEST(RemoteTabApp, KeptTabScreensReadTheirTextsAgainAfterALanguageSwitch) {
  auto& lang = ACLanguageUtil::sharedInstance();
  // Set before the launch, so the first title is read in Chinese whatever language was in force
  // before.
  lang.setLanguage("zh-Hans");
  Launch app;
  HMMainVC* main = launchOnTheRemoteTab(app);
  ASSERT_TRUE(main);
  HMRemoteVC* remote = main->remoteView();
  HMMoreVC* more = main->moreView();
  ASSERT_TRUE(remote && more);
  // Asking for the view builds it now, though its tab has not been opened, so its row has a text
  // to compare before the switch.
  more->view();
  drv::processEvents();
  const QString chineseTitle = remote->shownTitle();
  // Fetches the cell anew on each call, as the table may replace its cells when it reads the texts
  // again.
  auto mineRow = [&] {
    return more->tableView()->cellForRowAtIndexPath(IndexPath{1, 0})->textLabel()->text();
  };
  EXPECT_EQ(mineRow(), lang.localizedStringForKey("MORE_SETTINGS"));
  AppDelegate::sharedAppDelegate().reDrawAllUIForLanguage("en");
  drv::advance(400);
  EXPECT_EQ(AppDelegate::sharedAppDelegate().mainVC(), main);  // kept
  EXPECT_NE(remote->shownTitle(), chineseTitle);
  EXPECT_EQ(remote->shownTitle(), lang.localizedStringForKey("TITLE_ADD"));
  EXPECT_EQ(mineRow(), lang.localizedStringForKey("MORE_SETTINGS"));
  // A fixed text is needed too: if the lookup and the row had both stayed Chinese, the comparison
  // above would still pass.
  EXPECT_EQ(mineRow(), "Settings");
  // The language belongs to a shared instance that outlives this test, so it is put back for the
  // tests that follow.
  lang.setLanguage("zh-Hans");
}

}  // namespace apptest
