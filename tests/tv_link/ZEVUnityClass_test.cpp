// The TV module's helpers: the phone's network facts as played by tests, the gates on the
// virtual clock, site names, encoding, the short code, validators and digit images.

#include "ZEVUnityClass.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFileInfo>
#include <QJsonArray>

#include "NetworkScenario.h"
#include "TestSupport.h"
#include "ZEVFileManger.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Overlay.h"

using namespace tvconnect;

// Each test puts a simulated state into shared platform objects (network facts, clock, pasteboard,
// device info, settings) and then reads it back through the static helpers. Several helpers also
// remember their own calls, so the order of lines inside a test matters: a gate that has just
// opened is closed for the next call, and a counter carries on from the step before. Pure helpers,
// such as the encoder and the validators, are checked against fixed inputs and answers instead.
// Image helpers are measured by the size of the picture they return.
TEST(ZEVUnityClass, NetworkFactsOfAHomeNetworkAHotspotAndNoWifi) {
  playNetwork(Network::Home);
  EXPECT_EQ(ZEVUnityClass::getIPAddress(), "http://192.168.1.23:12312/");
  EXPECT_EQ(ZEVUnityClass::getLocalIPAddress(), "http://192.168.1.23");
  EXPECT_EQ(ZEVUnityClass::getLocalIpAndNetMask(),
            (QJsonObject{{"ip", "192.168.1.23"}, {"netMask", "255.255.255.0"}}));
  EXPECT_EQ(ZEVUnityClass::getCurrentSSID(), kHomeName);
  EXPECT_FALSE(ZEVUnityClass::checkConnectType());
  EXPECT_TRUE(ZEVUnityClass::isWifiNetworkAvaliable());

  // The media server's port comes from the same setting as the server.
  platform::core::Settings::shared().override("mediaServer.port", 18080);
  EXPECT_EQ(ZEVUnityClass::getIPAddress(), "http://192.168.1.23:18080/");

  playNetwork(Network::Hotspot);
  EXPECT_TRUE(ZEVUnityClass::checkConnectType());
  EXPECT_EQ(ZEVUnityClass::getCurrentSSID(), kHotspotName);

  // Without Wi-Fi the address getters return no value at all, while the network name is an empty
  // string, so callers must test the two differently.
  playNetwork(Network::NoWifi);
  EXPECT_FALSE(ZEVUnityClass::getIPAddress());
  EXPECT_FALSE(ZEVUnityClass::getLocalIPAddress());
  EXPECT_FALSE(ZEVUnityClass::getLocalIpAndNetMask());
  EXPECT_EQ(ZEVUnityClass::getCurrentSSID(), "");
  EXPECT_FALSE(ZEVUnityClass::checkConnectType());
  EXPECT_FALSE(ZEVUnityClass::isWifiNetworkAvaliable());
  EXPECT_FALSE(ZEVUnityClass::isNetworkAvailable());
}

TEST(ZEVUnityClass, AHotspotNameHasAHyphenAndFiveDigits) {
  // The rule is a hyphen followed directly by at least five digits, anywhere in the name.
  // "my-123456-net" passes although it has six digits and more text after them; "ZEV-12a45" fails
  // because the letter breaks the run.
  struct Case {
    const char* name;
    bool hotspot;
  } cases[] = {{"ZEV-12345", true}, {"my-123456-net", true}, {"-00000", true}, {"ZEV-1234", false},
               {"ZEV12345", false}, {"ZEV-12a45", false},    {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The address stays the same for every case, so only the name can change the answer.
    platform::net::NetworkFacts::shared().simulate(
        {platform::net::Ipv4Entry{"192.168.49.2", "255.255.255.0"}, QString(c.name)});
    EXPECT_EQ(ZEVUnityClass::checkConnectType(), c.hotspot);
  }
}

TEST(ZEVUnityClass, TheServedFolderAndTheAdPicture) {
  EXPECT_EQ(ZEVUnityClass::getServerPath(), ZEVFileManger::getCacheRootPath() + "/mediaServer");
  EXPECT_FALSE(ZEVUnityClass::getADImage());
  QImage red(2, 2, QImage::Format_RGB32);
  red.fill(Qt::red);
  QByteArray bytes;
  // The buffer writes the PNG straight into bytes, so the helper receives encoded file data, not
  // raw pixels.
  QBuffer b(&bytes);
  b.open(QIODevice::WriteOnly);
  red.save(&b, "PNG");
  EXPECT_TRUE(ZEVUnityClass::saveADImage(bytes));
  ASSERT_TRUE(ZEVUnityClass::getADImage());
  EXPECT_TRUE(
      QFileInfo::exists(ZEVFileManger::getCacheRootPath() + "/otherIcon/TVRq_AD_Image.png"));
  ZEVUnityClass::removeADImage();
  EXPECT_FALSE(ZEVUnityClass::getADImage());
}

TEST(ZEVUnityClass, TheEightHourGateOpensAgainAfterMidnight) {
  // The virtual clock starts at 2024-06-01 00:00 UTC.
  auto& clock = hc::test::clock();
  clock.setNowMs(clock.nowMs() + 9 * 3600 * 1000);  // 09:00
  EXPECT_TRUE(ZEVUnityClass::shouldLaunchADCheck());
  // The day is stored without zero padding: year 2024, month 6, day 1 gives "202461".
  EXPECT_EQ(platform::core::Preferences::standard().stringForKey("ZEV_LAUNCH_AD_DATE"), "202461");
  hc::test::advance(4 * 3600 * 1000);  // 13:00
  EXPECT_FALSE(ZEVUnityClass::shouldLaunchADCheck());
  // This is 8 h 05 min after the check that passed at 09:00 but only 4 h 05 min after the refused
  // one at 13:00. It passes, so a refused check must not restart the interval.
  hc::test::advance(4 * 3600 * 1000 + 5 * 60 * 1000);  // 17:05, more than 8 h later
  EXPECT_TRUE(ZEVUnityClass::shouldLaunchADCheck());
  // 17:05 plus 6 h 58 min is 00:03. Eight hours have not gone by, so only the change of date can
  // open the gate.
  hc::test::advance(6 * 3600 * 1000 + 58 * 60 * 1000);  // 00:03 the next day, under 8 h
  EXPECT_TRUE(ZEVUnityClass::shouldLaunchADCheck());
  // The check just above used up the new day's opening, so asking twice in a row gives true, then
  // false.
  EXPECT_FALSE(ZEVUnityClass::shouldLaunchADCheck());

  // This gate keeps its own record: it opens on its first call although the ad gate has just
  // closed.
  EXPECT_TRUE(ZEVUnityClass::shouldCheck());
  hc::test::advance(23 * 3600 * 1000);
  EXPECT_FALSE(ZEVUnityClass::shouldCheck());
  // Together with the 23 hours before, this makes 24 h 02 min since the gate last opened.
  hc::test::advance(3600 * 1000 + 120 * 1000);  // past the day, beyond the float rounding
  EXPECT_TRUE(ZEVUnityClass::shouldCheck());
}

TEST(ZEVUnityClass, CountersAndVersions) {
  // The answer is 0 on the first run, 2 when the version is unchanged and 1 after it changed. The
  // call itself records the run, which is why two calls in a row differ.
  EXPECT_EQ(ZEVUnityClass::isAPPFirstLoad(), 0);
  EXPECT_EQ(ZEVUnityClass::isAPPFirstLoad(), 2);
  platform::core::DeviceInfo::shared().setAppShortVersion("9.9.9");
  EXPECT_EQ(ZEVUnityClass::isAPPFirstLoad(), 1);
  EXPECT_EQ(ZEVUnityClass::getCurrentVersion(), "9.9.9");

  std::vector<qint64> tips;
  // The loop goes one launch past the last expected tip, so a tip that stayed on after 35 would
  // show up as an extra 36 in the list.
  for (int i = 1; i <= 36; ++i) {
    ZEVUnityClass::launchCountAdd();
    if (ZEVUnityClass::canTipStars()) tips.push_back(ZEVUnityClass::getLaunchCount());
  }
  EXPECT_EQ(tips, (std::vector<qint64>{3, 18, 35}));
  ZEVUnityClass::clearLaunchCount();
  EXPECT_EQ(ZEVUnityClass::getLaunchCount(), 0);
  EXPECT_FALSE(ZEVUnityClass::isDongleCanUpdate());
  ZEVUnityClass::setDongleCanUpdate(true);
  EXPECT_TRUE(ZEVUnityClass::isDongleCanUpdate());
  EXPECT_FALSE(ZEVUnityClass::checkNewVersion(true));
}

TEST(ZEVUnityClass, SiteNames) {
  struct Case {
    const char* address;
    std::optional<QString> name;
  } cases[] = {
      {"http://v.youku.com/v_show/id_1.html", "优酷"},
      {"https://www.iqiyi.com/v_19.html", "爱奇艺"},
      {"http://m.tv.sohu.com/20240601/n1.shtml", "搜狐视频"},
      {"http://www.bilibili.com/video/av1/", "哔哩哔哩"},
      {"http://notyouku.com.example.org/x", "优酷"},  // found anywhere in the text
      {"https://content.example.com/website/specialTopic/12", "专题"},
      {"https://content.example.com/website/live/share.php?id=3", "网络电视"},
      {"http://www.example.org/watch?v=1", "example.org"},
      {"not an address", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    EXPECT_EQ(ZEVUnityClass::getWebFrom(c.address), c.name);
  }
  // The second argument admits sites that are not known, but it does not lift the limit on the
  // scheme: the ftp address is refused even with true and a known host.
  EXPECT_TRUE(ZEVUnityClass::isSupportPush("https://v.youku.com/v_show/1.html", false));
  EXPECT_FALSE(ZEVUnityClass::isSupportPush("https://www.example.org/1.html", false));
  EXPECT_TRUE(ZEVUnityClass::isSupportPush("https://www.example.org/1.html", true));
  EXPECT_FALSE(ZEVUnityClass::isSupportPush("ftp://v.youku.com/1", true));
}

TEST(ZEVUnityClass, EncodingAndTheShortCode) {
  EXPECT_EQ(ZEVUnityClass::encodeUrl("a b/c"), "a%20b%2Fc");
  // Hyphen and tilde are escaped too, although standard percent-encoding leaves them alone; dot
  // and underscore stay as they are.
  EXPECT_EQ(ZEVUnityClass::encodeUrl("x-y~z.w_v"), "x%2Dy%7Ez.w_v");
  EXPECT_EQ(ZEVUnityClass::encodeUrl("电视?a=1&b"), "%E7%94%B5%E8%A7%86%3Fa%3D1%26b");
  // Known answers (MD5 of the settings' salt and the text, worked out independently).
  EXPECT_EQ(ZEVUnityClass::shortUrl("http://example.com/video"), "nmuYzy");
  EXPECT_EQ(ZEVUnityClass::shortUrl(""), "beqUnu");
}

TEST(ZEVUnityClass, LastVisitedPage) {
  EXPECT_EQ(ZEVUnityClass::getLastestVisitWeb(), (QStringList{"", "暂无数据"}));
  // With an empty title the address takes its place, so the second element still has something to
  // show.
  ZEVUnityClass::saveLastestVisitWeb_title("http://a.example/1", "");
  EXPECT_EQ(ZEVUnityClass::getLastestVisitWeb(),
            (QStringList{"http://a.example/1", "http://a.example/1"}));
  ZEVUnityClass::saveLastestVisitWeb_title("http://a.example/2", "Two");
  EXPECT_EQ(ZEVUnityClass::getLastestVisitWeb(), (QStringList{"http://a.example/2", "Two"}));
}

TEST(ZEVUnityClass, PushPromptFollowsThePasteboard) {
  auto& board = platform::ui::Pasteboard::general();
  board.setString("");
  EXPECT_FALSE(ZEVUnityClass::isNeedShowPushAlert());
  board.setString("http://v.youku.com/v_show/id_1.html");
  EXPECT_TRUE(ZEVUnityClass::isNeedShowPushAlert());
  board.setString("just words");
  EXPECT_FALSE(ZEVUnityClass::isNeedShowPushAlert());
}

TEST(ZEVUnityClass, Validators) {
  // A valid number has eleven digits and starts with 1. The next two fail for one reason each: a
  // wrong first digit, then only ten digits.
  EXPECT_TRUE(ZEVUnityClass::isMobileNumber("13800138000"));
  EXPECT_FALSE(ZEVUnityClass::isMobileNumber("23800138000"));
  EXPECT_FALSE(ZEVUnityClass::isMobileNumber("1380013800"));
  EXPECT_TRUE(ZEVUnityClass::isAvailableEmail("a.b+c@mail.example.com"));
  EXPECT_FALSE(ZEVUnityClass::isAvailableEmail("a@b"));
  // Up to eight digits pass, including none at all; the ninth is refused.
  EXPECT_TRUE(ZEVUnityClass::isAvailableNum(""));
  EXPECT_TRUE(ZEVUnityClass::isAvailableNum("12345678"));
  EXPECT_FALSE(ZEVUnityClass::isAvailableNum("123456789"));
  EXPECT_TRUE(ZEVUnityClass::isAvailableUrl("http://x.example/a"));
  // In ASCII the underscore lies between Z and a, so a range written A to z takes it in as a
  // letter.
  EXPECT_TRUE(ZEVUnityClass::isAvailableUrl("Z_://x"));  // the second range runs A to z
  EXPECT_FALSE(ZEVUnityClass::isAvailableUrl("http://x y"));

  // The cases cover a surrogate pair, a digit joined to the keycap mark U+20E3, and single symbols
  // below U+FFFF. U+1F800 also needs a surrogate pair but is no emoji, so being a pair is not
  // enough.
  struct Case {
    QString text;
    bool emoji;
  } cases[] = {{"plain text 中文", false},
               {QString::fromUcs4(U"\U0001F600"), true},
               {QString::fromUcs4(U"1\u20E3"), true},
               {QString::fromUcs4(U"\u2600"), true},
               {QString::fromUcs4(U"\u00A9"), true},
               {QString::fromUcs4(U"\U0001F800"), false}};
  for (const Case& c : cases)
    EXPECT_EQ(ZEVUnityClass::stringContainsEmoji(c.text), c.emoji) << c.text.toStdString();
}

TEST(ZEVUnityClass, JsonAndDevice) {
  EXPECT_EQ(ZEVUnityClass::jsonObjctFromString(R"({"a":1})"), QJsonValue(QJsonObject{{"a", 1}}));
  EXPECT_FALSE(ZEVUnityClass::jsonObjctFromString("{broken"));
  // A JSON document holds an array or an object, so a bare number gives empty text.
  EXPECT_EQ(ZEVUnityClass::stringFromJsonObject(QJsonValue(3)), "");
  EXPECT_TRUE(ZEVUnityClass::stringFromJsonObject(QJsonArray{1, 2}).contains('\n'));
  platform::core::DeviceInfo::shared().setMachineIdentifier("iPhone7,2");
  EXPECT_EQ(ZEVUnityClass::deviceString(), "iPhone 6 (A1549/A1586)");
  // An identifier without a known model name comes back unchanged.
  platform::core::DeviceInfo::shared().setMachineIdentifier("iPhone99,9");
  EXPECT_EQ(ZEVUnityClass::deviceString(), "iPhone99,9");
}

TEST(ZEVUnityClass, DigitImages) {
  const QSize glyph = platform::ui::Image::named("number_0.png").size().toSize() * 2;
  // An empty glyph would reduce the widths below to their gaps, so the test stops here if the
  // picture is not found.
  ASSERT_FALSE(glyph.isEmpty());
  const auto time = ZEVUnityClass::timeToImage("12:05");
  ASSERT_TRUE(time);
  // Five characters have four gaps of 8 between them, and the colon is as wide as a digit.
  EXPECT_EQ(time->size(), QSize(4 * 8 + 5 * glyph.width(), glyph.height()));
  const auto number = ZEVUnityClass::numberToImage(-42);
  ASSERT_TRUE(number);
  // The minus sign counts as a glyph: three characters with two gaps of 4.
  EXPECT_EQ(number->width(), 2 * 4 + 3 * glyph.width());
  EXPECT_FALSE(ZEVUnityClass::timeToImage(""));
  EXPECT_EQ(ZEVUnityClass::imageWithColor(Qt::red).pixelColor(0, 0), QColor(Qt::red));
  EXPECT_EQ(ZEVUnityClass::getDisConnectImgV(QPointF(1, 1)), nullptr);
  const auto tip = ZEVUnityClass::getRedFocusImgV(QPointF(10, 20));
  EXPECT_EQ(tip->geometry().topLeft(), QPoint(10, 20));
}
