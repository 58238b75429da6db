// The launch ad at start-up: shown from the stored ads on a later launch, never on a new
// install or the first launch after an upgrade; its end builds the main screen.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "AppTestSupport.h"
#include "HMLaunchHandler.h"
#include "HMLaunchVC.h"
#include "VSCreateZevCardViewController.h"
#include "VSFapiaoPhoto.h"
#include "VSNavigationViewController.h"
#include "WarrantyServicesFake.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/ui/SlideMenu.h"
#include "ui/PictureFixtures.h"
#include "ui/TestDriver.h"

namespace drv = platform::ui::testing;

namespace {

// A stored ad with a picture of its own; `readable` false cuts the picture short as its
// data begins: it reads as a picture until it is decoded.
void storeLaunchAd(bool readable = true) {
  QImage image(64, 112, QImage::Format_RGB32);
  image.fill(QColor(182, 18, 26));
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  if (!readable) png.truncate(png.indexOf("IDAT") + 6);
  HMLaunchModel ad;
  ad.startTime = -1;
  ad.endTime = -1;
  ad.clickable = 1;
  ASSERT_TRUE(ad.setImageWithData(png));
  HMLaunchHandler::sharedInstance().saveLaunchArrayToUserDefault({ad});
}

}  // namespace

TEST(AppDelegate, ALaterLaunchShowsTheStoredLaunchAdThenTheMainScreen) {
  apptest::Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  storeLaunchAd();
  app.start();
  // The picture is decoded off the main thread.
  ASSERT_TRUE(hc::test::waitUntil([&] { return qobject_cast<HMLaunchVC*>(app.root()); }));
  EXPECT_EQ(AppDelegate::sharedAppDelegate().mainVC(), nullptr);
  drv::advance(HMLaunchVC::kAutoEnterMs);
  ASSERT_TRUE(qobject_cast<platform::ui::SlideMenuController*>(app.root()));
  EXPECT_TRUE(AppDelegate::sharedAppDelegate().mainVC());
}

// Another app hands over the card creation page while the launch ad shows: the page
// waits for the main screen behind it and the user's session with the warranty login,
// then opens with the module's token, so the card it saves is the user's.
TEST(AppDelegate, AHandOverAtLaunchWaitsForTheMainScreenAndTheSession) {
  apptest::Launch app;
  hc::fakes::WarrantyServicesFake warranty(
      app.fake, platform::core::Settings::shared().string("keys.warrantyAppKey"));
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  storeLaunchAd();
  AppDelegate& delegate = app.start();
  ASSERT_TRUE(hc::test::waitUntil([&] { return qobject_cast<HMLaunchVC*>(app.root()); }));
  const QUrl handOver("homecompanion://vez/createVez.aspx?usrid=1&gcode=A5512345");
  delegate.application_openURL_sourceApplication_annotation(handOver, "com.example.other");
  hc::test::processEvents();
  EXPECT_TRUE(qobject_cast<HMLaunchVC*>(app.root()));
  EXPECT_EQ(delegate.pendingHandOver(), handOver);

  drv::advance(HMLaunchVC::kAutoEnterMs);
  VSCreateZevCardViewController* create = nullptr;
  ASSERT_TRUE(hc::test::waitUntil([&] {
    auto* nav = qobject_cast<VSNavigationViewController*>(app.root());
    create = nav ? qobject_cast<VSCreateZevCardViewController*>(nav->viewControllers().value(0))
                 : nullptr;
    return create != nullptr;
  }));
  EXPECT_TRUE(delegate.pendingHandOver().isEmpty());
  EXPECT_EQ(HMUserData::sharedInstance().shUserState(), HMUserData::kStateLoggedIn);
  create->view();
  EXPECT_EQ(create->CCInputModel()->token(), warranty.issueToken("1"));
  auto entry = create->CCInputModel();
  entry->setXinghao("NV-55U8");
  entry->setGcode("A5512345");
  QImage invoice(40, 30, QImage::Format_RGB32);
  invoice.fill(Qt::white);
  entry->setImgstr(VSFapiaoPhoto::uploadText(invoice));
  create->saveAddVEZAction();
  ASSERT_TRUE(hc::test::waitUntil([&] { return warranty.cards("1").size() == 1; }));
  drv::advance(2000);
}

TEST(AppDelegate, AStoredAdWhosePictureDoesNotDecodeGivesTheMainScreen) {
  apptest::Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  storeLaunchAd(false);
  app.start();
  ASSERT_TRUE(hc::test::waitUntil(
      [&] { return qobject_cast<platform::ui::SlideMenuController*>(app.root()); }));
  EXPECT_TRUE(AppDelegate::sharedAppDelegate().mainVC());
}

// A launch ad an earlier version kept with an SVG picture (a small file that took
// seconds to draw at every start) is no ad: the main screen comes at once, nothing
// decoded.
TEST(AppDelegate, AStoredSvgLaunchPictureGivesTheMainScreenAtOnce) {
  apptest::Launch app;
  apptest::seedEarlierLaunch();
  apptest::seedUser();
  const QByteArray svg = hc::test::hostileSvg({1242, 2208}, 40);
  const QJsonObject archive{{"startTime", -1}, {"endTime", -1}, {"clickable", 1},
                            {"image", QString::fromLatin1(svg.toBase64())}};
  platform::core::Preferences::standard().setObject(
      HMLaunchHandler::kLaunchInfoKey,
      QVariantList{QJsonDocument(archive).toJson(QJsonDocument::Compact)});
  app.start();
  EXPECT_TRUE(qobject_cast<platform::ui::SlideMenuController*>(app.root()));
  EXPECT_EQ(HMLaunchHandler::sharedInstance().decodedPictures(), 0);
}

// A stored ad and a signed-in user, launched after `lastRun` (none: a new install).
void expectNoLaunchAdAfter(const char* lastRun) {
  apptest::Launch app;
  if (lastRun) {
    platform::core::Preferences::standard().setString("USERDEFAULT_APP_LAST_RUN_VERSION", lastRun);
  }
  apptest::seedUser();
  storeLaunchAd();
  app.start();
  EXPECT_TRUE(app.root());
  EXPECT_FALSE(qobject_cast<HMLaunchVC*>(app.root()));
}

TEST(AppDelegate, NoLaunchAdOnANewInstall) { expectNoLaunchAdAfter(nullptr); }
TEST(AppDelegate, NoLaunchAdOnTheFirstLaunchAfterAnUpgrade) { expectNoLaunchAdAfter("1"); }
