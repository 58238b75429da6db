/*
 * Checks a set of static helpers: the device identifier, texts for machines and error codes, the
 * rules for opening addresses, gzip packing, time stamps and small conversions. Many of them take
 * their input from shared objects such as DeviceInfo, Settings, Preferences and the test clock, so
 * a case sets these before it calls. Opening addresses and looking up translations go through
 * callbacks that the test installs, which lets it record or supply what passes through.
 */
#include "HMIRSharedFunction.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <cstdio>

#include "TestSupport.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/WeChatApi.h"

using platform::core::DeviceInfo;

// Runs in a second process, started by name through runHelper. The output is compared as a whole,
// so it must be the identifier alone; fputs adds no line end.
HC_TEST_HELPER(printDeviceId) {
  Q_UNUSED(args);
  std::fputs(HMIRSharedFunction::getUUIDString().toUtf8().constData(), stdout);
  return 0;
}

TEST(HMIRSharedFunction, DeviceIdIsMadeOnceAndSharedByProcesses) {
  const QString id = HMIRSharedFunction::getUUIDString();
  // Upper-case digits and no braces, unlike what QUuid::toString gives by default.
  EXPECT_TRUE(QRegularExpression("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$")
                  .match(id)
                  .hasMatch())
      << id.toStdString();
  EXPECT_EQ(HMIRSharedFunction::getUUIDString(), id);
  QByteArray out;
  // An equal answer from another process means that the identifier is kept outside this one's
  // memory.
  ASSERT_EQ(hc::test::runHelper("printDeviceId", {}, &out), 0);
  EXPECT_EQ(QString::fromUtf8(out), id);
}

TEST(HMIRSharedFunction, MachineNames) {
  // An identifier without an entry comes back unchanged, as iPhone99,9 does.
  const struct {
    const char* id;
    const char* name;
  } cases[] = {{"iPhone8,1", "iPhone 6S"},
               {"iPad2,6", "iPad mini"},
               {"AppleTV3,2", "Apple TV 3G"},
               {"x86_64", "64-bit Simulator"},
               {"iPhone99,9", "iPhone99,9"}};
  for (const auto& c : cases) {
    DeviceInfo::shared().setMachineIdentifier(c.id);
    EXPECT_EQ(HMIRSharedFunction::getMachine(), c.name) << c.id;
  }
}

TEST(HMIRSharedFunction, ErrorTextsByServerCode) {
  EXPECT_EQ(HMIRSharedFunction::getErrorInfoByErrorDic(QJsonObject{{"code", 403001}}),
            "您的账号已在其他设备登录，请重新登录");
  // The code may also arrive as a string of digits.
  EXPECT_EQ(HMIRSharedFunction::getErrorInfoByErrorDic(QJsonObject{{"code", "100001"}}),
            "用户名或密码错误");
  EXPECT_TRUE(HMIRSharedFunction::getErrorInfoByErrorDic(QJsonObject{{"code", 0}}).isNull());
  EXPECT_TRUE(HMIRSharedFunction::getErrorInfoByErrorDic(QJsonObject{{"msg", "x"}}).isNull());
  // Only a code that is exactly an integer names an entry.
  for (const QJsonValue& code : {QJsonValue(1.5), QJsonValue(403001.5), QJsonValue(1e19),
                                 QJsonValue(-1e300), QJsonValue("1.0"), QJsonValue(true)}) {
    // The value has to be checked before it is converted: cutting 403001.5 down would hit the
    // entry for 403001, and 1e19 and -1e300 do not fit a 64-bit integer.
    EXPECT_TRUE(HMIRSharedFunction::getErrorInfoByErrorDic(QJsonObject{{"code", code}}).isNull())
        << QJsonDocument(QJsonArray{code}).toJson().toStdString();
  }
  EXPECT_TRUE(HMIRSharedFunction::getErrorInfoByErrorCode(987654).isNull());
  EXPECT_FALSE(HMIRSharedFunction::getTeamInfoWithJSONFileName("NoSuchFile").has_value());
  EXPECT_FALSE(HMIRSharedFunction::getTeamInfoWithJSONFileName("../config/defaults").has_value());
}

TEST(HMIRSharedFunction, OpensOnlyWebAddressesAndKnownSchemes) {
  QStringList opened;
  // Stands in for the desktop: what lands in this list is what would have been opened outside the
  // app.
  HMIRSharedFunction::setUrlOpener([&](const QString& url) { opened << url; });
  QList<QUrl> entered;
  platform::kits::WeChatApi::setAppUrlOpener([&](const QUrl& url) {
    entered << url;
    return true;
  });
  // The scheme is compared without regard to case, and the address is passed on as it was written.
  const QStringList allowed{"http://example.com/a", "HTTPS://example.com/b?c=d",
                            "tmall://shop.example/item"};
  // "http:no-host" has a permitted scheme but no host, and "HomeCompanionX" merely begins like one
  // of the app's own, so schemes must match as a whole.
  const QStringList refused{
      "file:///etc/passwd", "javascript:alert(1)", "smb://host/share",       "http:no-host", "",
      "not a url",          "HomeCompanionX://x",  "data:text/html,<b>x</b>"};
  // The app's own addresses never reach the desktop: they come back in through the
  // app's URL entry (the hand-over), on the next turn of the main queue.
  const QStringList own{"homecompanion://open?page=1", "HomeCompanion://h/createVez.aspx?gcode=C1"};
  for (const QString& url : allowed + refused + own) HMIRSharedFunction::openUrl(url);
  EXPECT_EQ(opened, allowed);
  // Still empty, so openUrl returns before the app handles the address; the hand-over waits until
  // events are processed.
  EXPECT_TRUE(entered.isEmpty());
  hc::test::processEvents();
  // QUrl lowers the case of the scheme, and building the expected values the same way keeps that
  // out of the comparison.
  EXPECT_EQ(entered, (QList<QUrl>{QUrl(own[0]), QUrl(own[1])}));
  EXPECT_TRUE(HMIRSharedFunction::isOpenableUrl(own[0]));
  // The callback refers to the local list, so it is taken out before the list goes away.
  platform::kits::WeChatApi::setAppUrlOpener({});

  // Numbers the system can dial; openUrl never dials them itself but asks the call prompt
  // first (tests/widgets/HMCallPrompt_test.cpp).
  for (const char* url : {"tel:10086", "tel:+86400*1#", "tel://400-800 1234", "tel:4001%235"}) {
    // The slashes are optional, and blanks and dashes may separate digits. Escapes count as what
    // they stand for: %23 is "#", so "tel:4001%235" passes.
    EXPECT_TRUE(HMIRSharedFunction::isOpenableUrl(url)) << url;
  }
  for (const char* url : {"tel:", "tel:10086;phone-context=x", "tel://", "tel://10086;x",
                          "tel:10086?a=b", "tel:10086%3Bx"}) {
    // Something must be left to dial, and parameters or a query rule the address out. %3B is ";"
    // and is refused like the plain character.
    EXPECT_FALSE(HMIRSharedFunction::isOpenableUrl(url)) << url;
  }

  // The app's schemes and those of the apps installed here come from the settings (the
  // test settings list "tmall").
  auto& settings = platform::core::Settings::shared();
  EXPECT_TRUE(HMIRSharedFunction::isOpenableUrl("tmall://shop.example/item"));
  // The overrides replace the lists and take effect at once. The app's usual scheme is refused
  // afterwards, so it comes from the settings alone.
  settings.override("app.urlSchemes", QJsonArray{"other"});
  settings.override("app.installedAppSchemes", QJsonArray{});
  EXPECT_FALSE(HMIRSharedFunction::isOpenableUrl("homecompanion://open"));
  EXPECT_FALSE(HMIRSharedFunction::isOpenableUrl("tmall://shop.example/item"));
  EXPECT_TRUE(HMIRSharedFunction::isOpenableUrl("other://x"));
}

TEST(HMIRSharedFunction, LayoutVersionWindow) {
  using O = std::optional<qint64>;
  // Both ends belong to the window: 20 to 28 and 28 to 30 are each valid, which places the
  // compared version at 28, while a start of 29 or an end of 27 fails. Two values of -1 pass, and
  // so do two missing ones, but a single missing value makes the window invalid.
  const struct {
    O start, end;
    bool valid;
  } cases[] = {{O(), O(), true}, {-1, -1, true},  {20, 28, true},   {28, 30, true},
               {29, -1, false},  {-1, 27, false}, {10, O(), false}, {O(), 10, false}};
  for (const auto& c : cases) {
    // The -99 serves only the failure message, where it tells a missing value from -1.
    EXPECT_EQ(HMIRSharedFunction::isLayoutValidWithVersion_end(c.start, c.end), c.valid)
        << c.start.value_or(-99) << "," << c.end.value_or(-99);
  }
}

TEST(HMIRSharedFunction, BinaryDigits) {
  // The length is a minimum: 5 is 101 and is filled up to 00000101 for eight digits, but keeps all
  // three when two are asked for.
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinary_backLength(5, 8), "00000101");
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinary_backLength(5, 2), "101");
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinary_backLength(0, 4), "0000");
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinary_backLength(0xFFFF, 0), "1111111111111111");
  // The lowest bit comes first, so an index into the list is the number of the bit. 0110 reads the
  // same both ways; the next case, 110 giving 0, 1, 1, shows the direction.
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinaryForArrayAndReverse_backLength(6, 4),
            (QStringList{"0", "1", "1", "0"}));
  EXPECT_EQ(HMIRSharedFunction::decimalTOBinaryForArrayAndReverse_backLength(6, 1),
            (QStringList{"0", "1", "1"}));
}

namespace {
// Unpacks with the system's gzip program, so the packed data is judged by something other than the
// code that made it.
QByteArray gunzip(const QByteArray& gz) {
  QProcess p;
  p.start("gzip", {"-dc"});
  p.write(gz);
  // gzip reads until its input ends; without closing the channel it would wait for more and run
  // into the timeout.
  p.closeWriteChannel();
  p.waitForFinished(30000);
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  return p.readAllStandardOutput();
}
}  // namespace

TEST(HMIRSharedFunction, GzipOutputUnpacksWithTheSystemGunzipAlsoForShortInput) {
  QByteArray json = "{\"codes\":[";
  for (int i = 0; i < 2000; ++i) json += QByteArray::number(i * 37) + ",";
  json += "0]}";
  QByteArray random(10, '\0');
  for (int i = 0; i < random.size(); ++i)
    random[i] = static_cast<char>(platform::core::Random::shared().next());
  QByteArray incompressible(5000, '\0');
  for (int i = 0; i < incompressible.size(); ++i) {
    incompressible[i] = static_cast<char>(platform::core::Random::shared().next());
  }
  // Header and trailer of a gzip stream take 18 bytes, so one byte or random data comes out longer
  // than it went in. An output buffer sized after the input would be too small for these.
  for (const QByteArray& input : {json, random, QByteArray("x"), incompressible}) {
    const auto gz = HMIRSharedFunction::gzipData(input);
    ASSERT_TRUE(gz.has_value()) << input.size();
    EXPECT_TRUE(gz->startsWith("\x1f\x8b"));
    EXPECT_EQ(gunzip(*gz), input);
  }
  // Empty input gives no value, not a stream that unpacks to nothing, so a caller has to check
  // before using the result.
  EXPECT_FALSE(HMIRSharedFunction::gzipData(QByteArray()).has_value());
}

TEST(HMIRSharedFunction, GunzipInflatesWholeStreamsOnly) {
  QByteArray big(100000, 'a');  // inflates to far more than the input size
  for (const QByteArray& input : {QByteArray("x"), QByteArray("{\"k\":\"中文\"}"), big}) {
    const QByteArray gz = *HMIRSharedFunction::gzipData(input);
    EXPECT_EQ(HMIRSharedFunction::gunzipData(gz), input);
    // Block-cipher padding after the stream is ignored.
    EXPECT_EQ(HMIRSharedFunction::gunzipData(gz + QByteArray(7, '\x07')), input);
    // The trailer is eight bytes long, checksum and length. Cutting six leaves all of the
    // compressed data in place, and the stream is still refused because its end cannot be
    // verified.
    EXPECT_FALSE(HMIRSharedFunction::gunzipData(gz.left(gz.size() - 6)).has_value());
  }
  EXPECT_FALSE(HMIRSharedFunction::gunzipData(QByteArray()).has_value());
  EXPECT_FALSE(HMIRSharedFunction::gunzipData("not a gzip stream").has_value());
}

TEST(HMIRSharedFunction, GunzipRefusesStreamsThatInflatePastTheLimit) {
  const QByteArray text(1000, 'a');
  const QByteArray gz = *HMIRSharedFunction::gzipData(text);
  // qCompress puts the uncompressed length in four bytes ahead of the zlib stream; mid(4) drops
  // them.
  const QByteArray zlib = qCompress(text).mid(4);  // a zlib header instead of gzip
  const struct {
    qsizetype limit;
    bool whole;
  } cases[] = {{1000, true}, {999, false}, {0, false}, {1, false}, {5000, true}};
  // The text is 1000 bytes, so a limit of 1000 takes it and 999 does not. A limit of 0 is a real
  // limit and does not mean "none". Past the limit there is no value at all, not the first part of
  // the text.
  for (const auto& c : cases) {
    for (const QByteArray& stream : {gz, zlib}) {
      const auto out = HMIRSharedFunction::gunzipData(stream, c.limit);
      EXPECT_EQ(out.has_value(), c.whole) << c.limit;
      if (out) {
        EXPECT_EQ(*out, text);
      }
    }
  }
  // A small stream that would inflate to 64 MiB is refused at the limit.
  const QByteArray bomb = *HMIRSharedFunction::gzipData(QByteArray(64 << 20, '\0'));
  // Makes sure that the input itself is far below the 1 MiB limit, so the refusal can only come
  // from the inflated size.
  ASSERT_LT(bomb.size(), 100 * 1024);
  EXPECT_FALSE(HMIRSharedFunction::gunzipData(bomb, 1 << 20).has_value());
  // Without a limit it still inflates whole streams.
  EXPECT_EQ(HMIRSharedFunction::gunzipData(gz), text);
}

TEST(HMIRSharedFunction, TimeStampsUseTheCalendarYearInTheDeviceZone) {
  hc::test::clock().setTimeZone(QTimeZone(8 * 3600));
  // Hour, minute and second have one digit each, which shows that they are filled up with zeros.
  const QDateTime t(QDate(2024, 12, 30), QTime(9, 5, 7), QTimeZone(8 * 3600));
  const double seconds = t.toSecsSinceEpoch();
  EXPECT_EQ(HMIRSharedFunction::timeStampStringFromTimeSince1970(seconds), "2024-12-30 09:05:07");
  EXPECT_EQ(HMIRSharedFunction::getUnixTimestampWithTime("2024-12-30 09:05:07"), seconds);
  // Text that cannot be parsed gives 0, the same number as the start of 1970.
  EXPECT_EQ(HMIRSharedFunction::getUnixTimestampWithTime("yesterday"), 0);

  // The 999 milliseconds are cut off, not rounded up to the next second.
  hc::test::clock().setNowMs(1717200000999);
  EXPECT_EQ(HMIRSharedFunction::getCurrentTimeSince1970(), 1717200000);
}

TEST(HMIRSharedFunction, SmallConversions) {
  EXPECT_EQ(HMIRSharedFunction::formartVEZCreateTime("2016-03-05T10:20:30"), "2016-03-05 10:20:30");
  // The T becomes a blank and the fraction and offset are dropped. The time is not converted:
  // 10:20 at +08:00 stays 10:20. Text too short to hold a full time comes back unchanged.
  EXPECT_EQ(HMIRSharedFunction::formartVEZCreateTime("2016-03-05T10:20:30.123+08:00"),
            "2016-03-05 10:20:30");
  EXPECT_EQ(HMIRSharedFunction::formartVEZCreateTime("2016-03"), "2016-03");

  hc::test::clock().setNowMs(1717200000000);
  const QString id = HMIRSharedFunction::generateRemoteId();
  // The identifier ends in the clock's seconds. The clock stands still here, so the digits in
  // between have to make the second identifier differ from the first.
  const auto m = QRegularExpression("^iOS(\\d+)1717200000$").match(id);
  EXPECT_TRUE(m.hasMatch()) << id.toStdString();
  EXPECT_NE(HMIRSharedFunction::generateRemoteId(), id);

  EXPECT_TRUE(HMIRSharedFunction::changeJsonStringtoContainer("[1,{\"a\":2}]")->isArray());
  EXPECT_TRUE(HMIRSharedFunction::changeJsonStringtoContainer("{\"a\":[]}")->isObject());
  EXPECT_FALSE(HMIRSharedFunction::changeJsonStringtoContainer("{bad").has_value());
  // Null text gives no value, just like malformed JSON.
  EXPECT_FALSE(HMIRSharedFunction::changeJsonStringtoContainer(QString()).has_value());

  EXPECT_EQ(HMIRSharedFunction::getBuyAccessoryURL(), "https://shop.example.com/ir-emitter");
  // The address is looked up at each call, so a stored one replaces the default straight away.
  platform::core::Preferences::standard().setString("USERDEFAULT_BUY_URL", "http://127.0.0.1/buy");
  EXPECT_EQ(HMIRSharedFunction::getBuyAccessoryURL(), "http://127.0.0.1/buy");

  // The first function supplies the type names and the second the brand names, both keyed by the
  // Chinese name and then by language.
  HMIRSharedFunction::setLanguageTables(
      [] {
        return QJsonObject{{"电视", QJsonObject{{"en", "TV"}}}};
      },
      [] {
        return QJsonObject{{"德澜", QJsonObject{{"en", "Brand H"}}}};
      });
  EXPECT_EQ(HMIRSharedFunction::languageChangeTypeWithKeyZH_keyOtherLan("电视", "en"), "TV");
  EXPECT_EQ(HMIRSharedFunction::languageChangeBrandWithKeyZH_keyOtherLan("德澜", "en"), "Brand H");
  // A known name without an entry for the language gives empty text, not the Chinese name.
  EXPECT_EQ(HMIRSharedFunction::languageChangeBrandWithKeyZH_keyOtherLan("德澜", "fr"), "");
  // Takes the test's tables out again so that they do not reach later cases.
  HMIRSharedFunction::setLanguageTables(nullptr, nullptr);
}
