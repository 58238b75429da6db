// The accessory shops: cached offers first, then the fresh ones; offline; what a tap
// opens for each kind of shop; the hairlines; back with and without the launch path's
// delegate; the slide-out menu's swipe while the list shows; ad action 2.

#include "HMBuyAccessoryVC.h"

#include <gtest/gtest.h>

#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "HMBuyAccessoryCell.h"
#include "HMFile.h"
#include "HMPlugInAdAction.h"
#include "MallTestSupport.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/SlideMenu.h"

using namespace platform::ui;
using namespace malltest;

namespace {

// Looks the expected text up by key at run time, so the checks follow whichever language is set
// instead of fixing a translation.
QString buyAccessoryText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}

QJsonObject offer(const QString& channel, const QString& url, qint64 mallId) {
  return QJsonObject{
      {"thumbnail", ""},   {"channel", channel}, {"active", "满 100 减 10，赠送收纳袋"},
      {"price", "¥35.00"}, {"url", url},         {"mall_id", mallId}};
}

// A failed write ends only this helper, not the calling test, because ASSERT_TRUE returns from the
// function it stands in. The directory and file name must match those in cached().
void writeCache(const QJsonArray& offers) {
  ASSERT_TRUE(HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(QJsonDocument(offers).toJson()), "buyaccessory", "buyaccessory.json"));
}

// When there is no text to read this gives an empty array, so a caller can keep polling until the
// file holds what it expects.
QJsonArray cached() {
  const auto text = HMFile::sharedInstance().readCacheMessageDirectory_fileName(
      "buyaccessory", "buyaccessory.json");
  return text ? QJsonDocument::fromJson(text->toUtf8()).array() : QJsonArray();
}

// The services are declared before the shell, so they are built first and destroyed last. The
// shops pointer is null until open() runs, so rows() and cell() must not be called earlier.
struct Shops {
  explicit Shops(const QString& profile = "375x667") : shell(profile) { shell.stackOverHome(); }
  HMBuyAccessoryVC* open() {
    shops = new HMBuyAccessoryVC;
    shell.push(shops);
    return shops;
  }
  int rows() const { return shops->tableView()->numberOfRowsInSection(0); }
  // Scrolls the row to the middle without animation and lets pending events run before asking for
  // the cell, so rows further down the list can be checked too. The cast is unchecked.
  HMBuyAccessoryCell* cell(int row) const {
    TableView* t = shops->tableView();
    t->scrollToRowAtIndexPath({0, row}, ScrollPosition::Middle, false);
    drv::processEvents();
    return static_cast<HMBuyAccessoryCell*>(t->cellForRowAtIndexPath({0, row}));
  }
  Services services;
  Shell shell;
  HMBuyAccessoryVC* shops = nullptr;
};

// Counts how often the delegate is called, which lets a test tell one hand-over from none or from
// a repeat.
struct Launch : QObject, HMBuyAccessoryVCDelegate {
  void showMainVCBuyAccessory() override { ++calls; }
  int calls = 0;
};

}  // namespace

TEST(HMBuyAccessoryVC, CachedOffersAtOnceThenTheFreshOnesWhichAreCached) {
  for (const char* profile : {"375x667", "320x568"}) {
    SCOPED_TRACE(profile);
    ACLanguageUtil::sharedInstance().setLanguage("zh-Hans");
    // Has to be rewritten on each pass: the first profile ends with the three fresh offers in the
    // cache, and the second would then start with three rows instead of one.
    writeCache({offer("Cached shop", "http://127.0.0.1:9/old", 1)});
    Shops s(profile);
    const QJsonArray fresh{offer("官方商城", "http://127.0.0.1:9/official", 1),
                           offer("天猫旗舰店", "https://shop.example/item", 2),
                           offer("京东自营", "http://127.0.0.1:9/jd", 3)};
    // The fresh list is held until the cached one has been seen.
    s.services.fake.on(kAccessory, FakeAnswer::json(QJsonObject{{"ios", fresh}}).after(1000));
    s.open();
    EXPECT_EQ(s.shops->labNavTitle()->text(), buyAccessoryText("INDICATOR_BUY_BUTTON"));
    EXPECT_FALSE(s.shops->isSwipeBack());
    ASSERT_EQ(s.rows(), 1);
    EXPECT_EQ(s.cell(0)->channelLabel()->text(), "Cached shop");
    // The request must have arrived before the clock moves on by the 1000 for which the answer is
    // held.
    ASSERT_TRUE(s.services.fake.waitForCount(kAccessory, 1));
    drv::advance(1000);

    ASSERT_TRUE(waitFor([&] { return s.rows() == 3; }));
    // Compares whole arrays, so the order of the offers and every field in them must survive the
    // round trip through the file.
    EXPECT_TRUE(waitFor([&] { return cached() == fresh; }));
    HMBuyAccessoryCell* first = s.cell(0);
    EXPECT_EQ(first->channelLabel()->text(), "官方商城");
    EXPECT_EQ(first->activityLabel()->text(), "满 100 减 10，赠送收纳袋");
    EXPECT_EQ(first->priceLabel()->text(), "¥35.00");
    EXPECT_EQ(first->imageV()->geometry(), QRect(30, 20, 60, 60));
    EXPECT_EQ(first->channelLabel()->geometry().left(), 120);
    // QRect::bottom() is top plus height minus one, so the picture at y 20 with height 60 gives
    // 79, and the price has to end on that same row.
    EXPECT_EQ(first->priceLabel()->geometry().bottom(), first->imageV()->geometry().bottom());
    EXPECT_TRUE(toasts().isEmpty());
    drv::screenshot(QString("accessory_shops_%1").arg(profile), s.shell.window.get());
  }
}

TEST(HMBuyAccessoryVC, OfflineFirstRunShowsNothingAndTheToastButStillAsks) {
  Shops s;
  // Set before open(), so the screen is already offline when it first appears. The stalled answer
  // keeps a reply from having any part in the row count or the toast.
  setOffline(true);
  s.services.fake.on(kAccessory, FakeAnswer::stalled());
  s.open();
  EXPECT_EQ(s.rows(), 0);
  EXPECT_EQ(toasts(), QStringList{buyAccessoryText("TOAST_NETWORK_CANNOT_WORK")});
  EXPECT_TRUE(s.services.fake.waitForCount(kAccessory, 1));
}

TEST(HMBuyAccessoryVC, WhatATapOpensForEachKindOfShop) {
  const struct {
    const char* channel;
    const char* url;
    qint64 mallId;
    const char* opened;  // "" opens nothing
  } cases[] = {
      {"web 1", "http://127.0.0.1:9/a", 1, "http://127.0.0.1:9/a"},
      {"web 3", "https://127.0.0.1:9/b", 3, "https://127.0.0.1:9/b"},
      {"app", "https://shop.example/item?id=7", 2, "tmall://shop.example/item?id=7"},
      {"app with port", "http://shop.example:8080/item", 2, "tmall://shop.example"},
      {"no colon", "shop.example/item", 2, ""},
      {"other shop", "http://127.0.0.1:9/c", 7, ""},
      {"not the web", "ftp://127.0.0.1/emitter", 1, ""},
  };
  QJsonArray offers;
  for (const auto& c : cases) offers.append(offer(c.channel, c.url, c.mallId));
  writeCache(offers);
  Opened opened;
  Shops s;
  s.services.fake.on(kAccessory, FakeAnswer::stalled());
  s.open();
  // Offers were added in table order, so a row number also indexes cases; a different count must
  // stop the test before that indexing.
  ASSERT_EQ(s.rows(), int(std::size(cases)));
  auto& analytics = platform::kits::Analytics::shared();
  for (int row = 0; row < s.rows(); ++row) {
    SCOPED_TRACE(cases[row].channel);
    // Both records are emptied per row, so the checks below see just this tap.
    opened.urls.clear();
    analytics.clear();
    ASSERT_TRUE(drv::tap(s.cell(row)));
    EXPECT_EQ(opened.urls, cases[row].opened[0] ? QStringList{cases[row].opened} : QStringList());
    // The tap is reported once even for rows that open nothing.
    ASSERT_EQ(analytics.events().size(), 1u);
    EXPECT_EQ(analytics.events()[0].id, "id_buy_accessory_every_clicked");
    EXPECT_EQ(analytics.events()[0].attributes,
              (QVariantMap{{"channel", QString::fromUtf8(cases[row].channel)}}));
  }

  // Without the shop's app the web link opens.
  platform::core::Settings::shared().override("app.installedAppSchemes", QJsonArray{});
  // Row 2 is the "app" case, which opened a tmall link in the loop above while its scheme still
  // counted as installed.
  opened.urls.clear();
  ASSERT_TRUE(drv::tap(s.cell(2)));
  EXPECT_EQ(opened.urls, QStringList{"https://shop.example/item?id=7"});

  // Every row but the last has its hairline.
  auto hairline = [&](int row) {
    // A missing line and a hidden one both count as no hairline.
    QWidget* line = s.cell(row)->contentView()->findChild<QWidget*>("accessoryHairline");
    return line && line->isVisible();
  };
  EXPECT_TRUE(hairline(0));
  EXPECT_TRUE(hairline(s.rows() - 2));
  EXPECT_FALSE(hairline(s.rows() - 1));
}

TEST(HMBuyAccessoryVC, BackHandsOverToTheLaunchDelegateOrReturnsToTheRoot) {
  Shops s;
  s.services.fake.on(kAccessory, FakeAnswer::stalled());
  Launch launch;
  s.open()->setDelegate(static_cast<HMBuyAccessoryVCDelegate*>(&launch));
  ASSERT_TRUE(drv::tap(HMMoreChildBaseTestApi::backButton(*s.shops)));
  // Lets a transition run its full length, so an unwanted pop would show in the check of the top
  // screen.
  drv::advance(NavigationController::kPushDurationMs);
  EXPECT_EQ(launch.calls, 1);
  EXPECT_EQ(s.shell.top(), s.shops);

  s.shops->setDelegate(static_cast<HMBuyAccessoryVCDelegate*>(nullptr));
  ASSERT_TRUE(drv::tap(HMMoreChildBaseTestApi::backButton(*s.shops)));
  drv::advance(NavigationController::kPushDurationMs);
  // Still 1 from the first tap: with the delegate cleared, back goes to the home screen instead.
  EXPECT_EQ(launch.calls, 1);
  EXPECT_EQ(s.shell.top()->objectName(), "home");
}

TEST(HMBuyAccessoryVC, TheMenuSwipeIsOffWhileTheListShowsAndAdActionTwoOpensIt) {
  Services services;
  services.fake.on(kAccessory, FakeAnswer::stalled());
  // The main window, where the app shell finds the slide-out container.
  Window& window = Window::shared();
  window.show();
  auto* home = new ViewController;
  auto* nav = new NavigationController(home);
  auto* menu = new SlideMenuController(nav, new ViewController);
  window.setRootViewController(menu);
  drv::processEvents();
  // Confirms the swipe starts enabled; otherwise finding it off later would prove nothing.
  ASSERT_TRUE(menu->isPanEnabled());

  HMPlugInAdAction(home).onAdActionWithId_args(2, {});
  drv::advance(NavigationController::kPushDurationMs);
  auto* shops = qobject_cast<HMBuyAccessoryVC*>(nav->topViewController());
  ASSERT_TRUE(shops);
  EXPECT_FALSE(menu->isPanEnabled());
  // Leaving the list must turn the swipe on again, not just opening it turn it off.
  nav->popViewControllerAnimated(false);
  drv::processEvents();
  EXPECT_TRUE(menu->isPanEnabled());
}
