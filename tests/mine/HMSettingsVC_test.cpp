// The settings page and the cache cleaning behind it: the size shown for a fixture
// caches folder, the toast or the confirmation, the clean (files go, folders and
// anything behind a link stay), the vibration switch and the language row.

#include "HMSettingsVC.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QFile>

#include "ACLanguageUtil.h"
#include "AccountTestSupport.h"
#include "HMCleanCache.h"
#include "HMLanguageVC.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Overlay.h"
#include "ui/QuickTaps.h"

using namespace platform::ui;
using namespace accounttest;

namespace {

QString settingsText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

void writeFile(const QString& path, qint64 bytes) {
  QDir().mkpath(QFileInfo(path).path());
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(QByteArray(bytes, 'x'));
}

QString caches() { return HMCleanCache::sharedInstance().cacheFilePath(); }

// Empties the caches folder (other services may have written there).
void emptyCaches() {
  QDir(caches()).removeRecursively();
  QDir().mkpath(caches());
}

QString detailOfRow2(HMSettingsVC* page) {
  TableViewCell* cell = page->tableView()->cellForRowAtIndexPath({0, 2});
  return cell ? cell->detailTextLabel()->text() : QString();
}

// The page on a stack, its first measurement arrived.
HMSettingsVC* openSettings(Shell& shell) {
  shell.stackOverHome();
  auto* page = new HMSettingsVC;
  shell.push(page);
  EXPECT_TRUE(waitFor([&] { return page->cacheSize() != settingsText("MORE_CALCULATING"); }));
  return page;
}

}  // namespace

// Holds the cache's measurements, so that a test runs them in the order it chooses.
struct HMCleanCacheTestApi {
  static void hold(std::vector<std::function<void()>>* held) {
    HMCleanCache::sharedInstance().measureRunner_ = [held](std::function<void()> work) {
      held->push_back(std::move(work));
    };
  }
  static void release() { HMCleanCache::sharedInstance().measureRunner_ = nullptr; }
};

TEST(HMCleanCache, SizeTextAndTheMeasuredFolder) {
  struct Case {
    qint64 bytes;
    const char* text;
  };
  for (const Case& c : {Case{0, "0M"}, Case{104857, "0M"}, Case{104858, "0.10M"},
                        Case{1048576, "1.00M"}, Case{5 * 1048576 + 524288, "5.50M"}}) {
    EXPECT_EQ(HMCleanCache::sizeText(c.bytes), c.text) << c.bytes;
  }
  // Plain files count their bytes; a folder counts its own entry's size; a link counts
  // itself, not what it points to.
  emptyCaches();
  writeFile(caches() + "/a.bin", 1000);
  writeFile(caches() + "/b.bin", 24);
  EXPECT_EQ(HMCleanCache::sizeOfFolder(caches()), 1024);
  const QString outside = hc::test::home() + "/outside.bin";
  writeFile(outside, 500000);
  ASSERT_EQ(::symlink(outside.toUtf8().constData(), (caches() + "/link").toUtf8().constData()), 0);
  QDir().mkpath(caches() + "/sub");
  const qint64 withLinkAndFolder = HMCleanCache::sizeOfFolder(caches());
  EXPECT_GT(withLinkAndFolder, 1024);
  EXPECT_LT(withLinkAndFolder, 1024 + 500000);
  EXPECT_EQ(HMCleanCache::sizeOfFolder(hc::test::home() + "/missing"), 0);
}

TEST(HMCleanCache, CleaningDeletesFilesKeepsFoldersAndFollowsNoLink) {
  emptyCaches();
  const QString root = caches();
  writeFile(root + "/top.bin", 10);
  writeFile(root + "/ImageCache/0123abcd", 10);
  writeFile(root + "/deep/er/file.txt", 10);
  QDir().mkpath(root + "/empty");
  // Outside the caches folder: a file and a folder that links inside point to.
  const QString outsideFile = hc::test::home() + "/Documents/keep.txt";
  const QString outsideDir = hc::test::home() + "/Documents/kept";
  writeFile(outsideFile, 10);
  writeFile(outsideDir + "/inner.txt", 10);
  ASSERT_EQ(::symlink(outsideFile.toUtf8().constData(), (root + "/fileLink").toUtf8().constData()),
            0);
  ASSERT_EQ(::symlink(outsideDir.toUtf8().constData(), (root + "/dirLink").toUtf8().constData()),
            0);

  EXPECT_EQ(HMCleanCache::removeFilesBelow(root), 5);  // 3 files and the 2 links
  for (const char* gone :
       {"/top.bin", "/ImageCache/0123abcd", "/deep/er/file.txt", "/fileLink", "/dirLink"}) {
    EXPECT_FALSE(QFileInfo(root + gone).exists() || QFileInfo(root + gone).isSymLink()) << gone;
  }
  for (const char* kept : {"/ImageCache", "/deep", "/deep/er", "/empty"}) {
    EXPECT_TRUE(QFileInfo(root + kept).isDir()) << kept;
  }
  EXPECT_TRUE(QFile::exists(outsideFile));
  EXPECT_TRUE(QFile::exists(outsideDir + "/inner.txt"));

  // A caches folder that is itself a link is left alone.
  const QString linkedRoot = hc::test::home() + "/linkedCaches";
  ASSERT_EQ(::symlink(outsideDir.toUtf8().constData(), linkedRoot.toUtf8().constData()), 0);
  EXPECT_EQ(HMCleanCache::removeFilesBelow(linkedRoot), 0);
  EXPECT_EQ(HMCleanCache::sizeOfFolder(linkedRoot), 0);
  EXPECT_TRUE(QFile::exists(outsideDir + "/inner.txt"));
}

TEST(HMSettingsVC, BelowATenthOfAMegabyteOnlyToasts) {
  emptyCaches();
  writeFile(caches() + "/a.bin", 104857);
  Shell shell("375x667");
  HMSettingsVC* page = openSettings(shell);
  EXPECT_EQ(page->cacheSize(), "0M");
  EXPECT_EQ(detailOfRow2(page), "0M");
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
  EXPECT_TRUE(toasts().contains(settingsText("MORE_NOT_HAVE_TO")));
  EXPECT_TRUE(AlertViewTestApi::visibleAlerts().isEmpty());
  EXPECT_TRUE(QFile::exists(caches() + "/a.bin"));
}

TEST(HMSettingsVC, ConfirmedCleanEmptiesTheCacheAndMeasuresAgain) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    emptyCaches();
    writeFile(caches() + "/a.bin", 104858);
    QDir().mkpath(caches() + "/folder");
    Shell shell(profile);
    HMSettingsVC* page = openSettings(shell);
    // 104,858 bytes of the file, plus the folder's own entry.
    EXPECT_EQ(page->cacheSize(), HMCleanCache::sizeText(HMCleanCache::sizeOfFolder(caches())));
    EXPECT_NE(page->cacheSize(), "0M");
    EXPECT_EQ(detailOfRow2(page), page->cacheSize());
    drv::screenshot(QString("settings_%1").arg(profile), shell.window.get());

    // Cancel changes nothing; the next tap asks again.
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
    ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
    AlertView* alert = AlertViewTestApi::visibleAlerts().first();
    EXPECT_EQ(alert->title(), settingsText("MORE_SURE_CLEAN_CACHE"));
    EXPECT_EQ(alert->message(), settingsText("MORE_SIZE") + page->cacheSize());
    drv::screenshot(QString("settings_confirm_%1").arg(profile), shell.window.get());
    ASSERT_TRUE(drv::tap(alert->buttonAtIndex(0)));
    drv::processEvents();
    EXPECT_TRUE(QFile::exists(caches() + "/a.bin"));
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
    ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);

    // Sure: the overlay, the files gone, folders kept, and a new measurement.
    ASSERT_TRUE(drv::tap(AlertViewTestApi::visibleAlerts().first()->buttonAtIndex(1)));
    ASSERT_TRUE(waitFor([] { return !QFile::exists(caches() + "/a.bin"); }));
    ASSERT_TRUE(waitFor([&] { return page->cacheSize() == "0M"; }));
    EXPECT_TRUE(QFileInfo(caches() + "/folder").isDir());
    ProgressHud* hud = ProgressHud::hudForView(shell.window->rootViewController()->view());
    ASSERT_NE(hud, nullptr);
    drv::advance(HMCleanCache::kDoneShownMs + 500);
    EXPECT_EQ(ProgressHud::hudForView(shell.window->rootViewController()->view()), nullptr);
    EXPECT_EQ(detailOfRow2(page), "0M");
  }
}

// Two measurements out at once, the newer answering first: the older one's size, counted
// before a file came, never takes the newer one's place, on the row or in the confirmation.
TEST(HMSettingsVC, AnOlderMeasurementNeverOverwritesANewerOne) {
  emptyCaches();
  Shell shell("375x667");
  HMSettingsVC* page = openSettings(shell);
  ASSERT_EQ(page->cacheSize(), "0M");
  std::vector<std::function<void()>> held;
  HMCleanCacheTestApi::hold(&held);
  page->tableView()->reloadData();
  const std::size_t older = held.size();
  page->tableView()->reloadData();
  ASSERT_GT(older, 0u);
  ASSERT_GT(held.size(), older);
  writeFile(caches() + "/a.bin", 1048576);
  held.back()();  // the newest measurement counts the new file
  drv::processEvents();
  EXPECT_EQ(page->cacheSize(), "1.00M");
  QFile::remove(caches() + "/a.bin");
  for (std::size_t i = 0; i + 1 < held.size(); ++i) held[i]();  // then the older ones
  drv::processEvents();
  HMCleanCacheTestApi::release();
  EXPECT_EQ(page->cacheSize(), "1.00M");
  EXPECT_EQ(detailOfRow2(page), "1.00M");
  page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
  ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().first()->message(),
            settingsText("MORE_SIZE") + "1.00M");
}

TEST(HMSettingsVC, TappingBeforeTheMeasurementOffersItAndFollowsIt) {
  emptyCaches();
  writeFile(caches() + "/a.bin", 300000);
  Shell shell("375x667");
  shell.stackOverHome();
  auto* page = new HMSettingsVC;
  shell.push(page);
  // The measurement runs in the background; the page may be tapped before it arrives.
  if (page->cacheSize() == settingsText("MORE_CALCULATING")) {
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
    ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
    EXPECT_EQ(AlertViewTestApi::visibleAlerts().first()->message(),
              settingsText("MORE_SIZE") + settingsText("MORE_CALCULATING"));
  } else {
    page->didSelectRowAtIndexPath(*page->tableView(), {0, 2});
  }
  ASSERT_TRUE(waitFor([&] { return page->cacheSize() == "0.29M"; }));
  ASSERT_EQ(AlertViewTestApi::visibleAlerts().size(), 1);
  EXPECT_EQ(AlertViewTestApi::visibleAlerts().first()->message(),
            settingsText("MORE_SIZE") + "0.29M");
}

TEST(HMSettingsVC, VibrationSwitchAndLanguageRow) {
  auto& prefs = platform::core::Preferences::standard();
  prefs.setBool("USERDEFAULT_VIBITATR_STATUS", true);
  Shell shell("375x667");
  HMSettingsVC* page = openSettings(shell);
  ASSERT_TRUE(page->switchVibirate());
  EXPECT_TRUE(page->switchVibirate()->isOn());
  auto& analytics = platform::kits::Analytics::shared();
  analytics.clear();
  struct Case {
    bool on;
    const char* type;
  };
  for (const Case& c : {Case{false, "不震动"}, Case{true, "震动"}}) {
    ASSERT_TRUE(drv::tap(page->switchVibirate()));
    EXPECT_EQ(page->isVibrate(), c.on);
    EXPECT_EQ(prefs.boolForKey("USERDEFAULT_VIBITATR_STATUS"), c.on);
    ASSERT_FALSE(analytics.events().empty());
    EXPECT_EQ(analytics.events().back().id, "id_setting_vibrate");
    EXPECT_EQ(analytics.events().back().attributes.value("type"), c.type);
  }
  // A fresh page shows the stored state.
  prefs.setBool("USERDEFAULT_VIBITATR_STATUS", false);
  HMSettingsVC* again = openSettings(shell);
  EXPECT_FALSE(again->switchVibirate()->isOn());

  again->didSelectRowAtIndexPath(*again->tableView(), {0, 1});
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_TRUE(qobject_cast<HMLanguageVC*>(shell.top()));
  EXPECT_EQ(analytics.events().back().id, "id_language_click");
}

// Quick taps on the language row open one language page (they stacked one per tap).
TEST(HMSettingsVC, QuickTapsOnTheLanguageRowOpenOnePage) {
  Shell shell;
  HMSettingsVC* page = openSettings(shell);
  TableViewCell* row = page->tableView()->cellForRowAtIndexPath({0, 1});
  ASSERT_TRUE(row);
  EXPECT_EQ(hc::test::pagesOfQuickTaps(shell.nav, row, 3), 1);
  EXPECT_TRUE(qobject_cast<HMLanguageVC*>(shell.top()));
}
