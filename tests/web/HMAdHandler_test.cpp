// The ad list: the request, the pass over a reply into the launch ads, the web dialogs,
// the banners, the captions, the red packet and the two banner caches, the replies that
// change nothing, and reading the caches back.

#include "HMAdHandler.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <atomic>
#include <mutex>

#include "AdTestSupport.h"
#include "HMFile.h"
#include "HMHttpAd.h"
#include "HMIRSharedFunction.h"
#include "HMLaunchHandler.h"
#include "HMRedPacketHandler.h"
#include "HMServiceData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/ui/PictureDecoder.h"

using hc::fakes::AdServicesFake;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// The ad list against the fake, with the block's calls and the web-dialog posts counted.
// The block runs at the end of a pass on the pool: what it records is held by shared
// pointer, and the stage, as it goes, waits for a pass still under way to end.
struct AdStage {
  AdStage() {
    fake.useForAllServers();
    AdServicesFake::servePictures(fake, hc::test::sampleAdPictures());
    observation = platform::core::NotificationCenter::defaultCenter().observe(
        QStringLiteral("NOTIFICATION_LUCK_DRAW_SHOW"),
        [this](const platform::core::Notification& n) { posts << n.object; });
  }
  // Sends the request with `reply` served and waits until it is handled.
  void request(const FakeAnswer& reply) {
    fake.on("/advertoper/get", reply);
    HMAdHandler::sharedInstance().requestAdDataWithBlock([calls = blockCalls](qint64 v) {
      std::lock_guard lock(calls->mutex);
      calls->values << v;
    });
    ASSERT_TRUE(hc::test::waitUntil([&] { return fake.count("/advertoper/get") > requests; }));
    ++requests;
    ASSERT_TRUE(hc::test::settleRequests());
  }
  void request(const QJsonObject& reply) { request(FakeAnswer::json(reply)); }
  ~AdStage() {
    EXPECT_TRUE(hc::test::settleRequests()) << "a pass still fetching as the test ended";
    platform::core::waitForBackgroundWork();
  }
  QList<qint64> blocks() {
    std::lock_guard lock(blockCalls->mutex);
    return blockCalls->values;
  }
  static std::optional<QString> cache(const QString& dir, const QString& file) {
    return HMFile::sharedInstance().readCacheMessageDirectory_fileName(dir, file);
  }
  static bool launchAdDue() {
    bool due = false;
    HMLaunchHandler::sharedInstance().getAvailableLaunchModelWithBlock(
        [&](bool available, const auto&) { due = available; });
    return due;
  }
  static int storedLaunchAds() { return int(storedLaunchModels().size()); }
  static QList<HMLaunchModel> storedLaunchModels() {
    QList<HMLaunchModel> out;
    for (const QVariant& archive :
         platform::core::Preferences::standard().arrayForKey(HMLaunchHandler::kLaunchInfoKey)) {
      out << HMLaunchModel::unarchive(archive.toByteArray()).value_or(HMLaunchModel());
    }
    return out;
  }
  static QStringList storedLaunchPictures() {
    QStringList out;
    for (const HMLaunchModel& m : storedLaunchModels()) out << m.imageURL;
    return out;
  }
  // The same as the pictures' paths, for messages that read.
  static std::string storedLaunchPaths() {
    QStringList out;
    for (const QString& url : storedLaunchPictures()) out << QUrl(url).path();
    return out.join(' ').toStdString();
  }
  // One launch ad with the tall picture `picture` (below "/ad/") and a catalogue page
  // `page`, so that both the launch list and a cache show which pass stored them.
  QJsonArray launchAndPage(const QString& picture, const QString& page) const {
    const QString ad = fake.baseUrl() + "/ad/";
    return {AdServicesFake::item(
                1, 2,
                {{"clickable", 1},
                 {"urls", QJsonArray{AdServicesFake::picture("640*1136", ad + picture)}}}),
            AdServicesFake::item(16, 3, {{"url", ad + page}})};
  }
  static std::string catalogueCache() {
    return cache(HMAdHandler::kRoqBannerDirectory, HMAdHandler::kRoqBannerFile)
        .value_or("")
        .toStdString();
  }

  WebServicesFake fake;
  platform::core::Observation observation;
  QVariantList posts;
  struct BlockCalls {
    std::mutex mutex;
    QList<qint64> values;
  };
  const std::shared_ptr<BlockCalls> blockCalls = std::make_shared<BlockCalls>();
  int requests = 0;
};

qint64 adListNow() { return HMIRSharedFunction::getCurrentTimeSince1970(); }

}  // namespace

TEST(HMHttpAd, PostsTheDeviceFactsToTheAdOperationServer) {
  AdStage s;
  s.request(AdServicesFake::reply({}));
  const auto r = s.fake.last("/advertoper/get");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "POST");
  EXPECT_EQ(r->queryKeys(), QStringList({"appkey", "rd"}));
  EXPECT_EQ(r->query("appkey"), platform::core::Settings::shared().string("keys.appKey"));
  EXPECT_EQ(r->query("rd"), QString::number(adListNow()));
  const auto& device = platform::core::DeviceInfo::shared();
  const QJsonObject body = r->json();
  EXPECT_EQ(body, (QJsonObject{{"vuid", HMIRSharedFunction::getUUIDString()},
                               {"version_name", HMIRSharedFunction::getCurrentVersion()},
                               {"version_code", 28},
                               {"channel", "App Store"},
                               {"model", HMIRSharedFunction::getMachine()},
                               {"os", device.systemName() + "-" + device.systemVersion()}}));
  EXPECT_TRUE(r->body.contains("\n")) << "pretty-printed";
}

TEST(HMAdHandler, AReplyFillsLaunchAdsDialogsBannersCaptionsRedPacketAndCaches) {
  AdStage s;
  QJsonObject reply = AdServicesFake::sampleReply(s.fake.baseUrl());
  QJsonArray oplist = reply.value("oplist").toArray();
  oplist.append(AdServicesFake::item(15, 3, {{"url", s.fake.baseUrl() + "/ad/redpacket.html"}}));
  reply.insert("oplist", oplist);
  s.request(reply);
  EXPECT_EQ(s.blocks(), QList<qint64>({0}));

  // The 667-pt screen's launch picture was fetched before the ad was stored.
  EXPECT_EQ(s.fake.count("/ad/launch-640x1136.png"), 1);
  EXPECT_EQ(s.fake.count("/ad/launch-640x960.png"), 0);
  std::optional<HMLaunchModel> shown;
  HMLaunchHandler::sharedInstance().getAvailableLaunchModelWithBlock(
      [&](bool, const std::optional<HMLaunchModel>& m) { shown = m; });
  ASSERT_TRUE(shown);
  EXPECT_EQ(shown->image.size(), QSize(640, 1136));
  EXPECT_EQ(shown->action, 4);
  EXPECT_EQ(shown->actionArgs.value("open"), "in");

  // One web dialog, posted once with its record.
  auto& data = HMServiceData::sharedInstance();
  ASSERT_EQ(data.arrayWeb().size(), 1);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.posts.size() == 1; }));
  const HMBannerObj dialog = s.posts.first().value<HMBannerObj>();
  EXPECT_EQ(dialog.type, 3);
  EXPECT_EQ(dialog.web_url, s.fake.baseUrl() + "/ad/dialog.html");
  // Service and catalogue banners: pictures and pages, in the reply's order.
  QList<qint64> types;
  for (const QVariant& v : data.arrayBanner()) types << v.value<HMBannerObj>().type;
  EXPECT_EQ(types, QList<qint64>({2, 2, 3, 2, 2, 2}));

  EXPECT_EQ(data.dynJifen(), QString::fromUtf8("赚积分"));
  EXPECT_EQ(data.dynLeftLogin(), QString::fromUtf8("登录后享更多服务"));
  EXPECT_EQ(data.dynBaoxiu(), QString::fromUtf8("电子保修卡"));
  EXPECT_EQ(HMRedPacketHandler::hm_redpacketUrl(), s.fake.baseUrl() + "/ad/redpacket.html");

  // The caches hold the raw items of their positions as they came: compact.
  QJsonArray service, roq;
  for (const QJsonValue& v : reply.value("oplist").toArray()) {
    const int position = v.toObject().value("position").toInt();
    if (position == 3) service << v;
    if (position == 16) roq << v;
  }
  const auto serviceText = s.cache("ad_banner", "ad_banner.json");
  ASSERT_TRUE(serviceText);
  EXPECT_EQ(QJsonDocument::fromJson(serviceText->toUtf8()).array(), service);
  EXPECT_EQ(serviceText->toUtf8(), platform::core::json::compact(service));
  const auto roqText = s.cache("roq_ad_banner", "roq_ad_banner.json");
  ASSERT_TRUE(roqText);
  EXPECT_EQ(QJsonDocument::fromJson(roqText->toUtf8()).array(), roq);
  EXPECT_EQ(roqText->toUtf8(), platform::core::json::compact(roq));
  EXPECT_EQ(HMAdHandler::sharedInstance().getStorageData().size(), 3);
  EXPECT_EQ(HMAdHandler::sharedInstance().getRoqStorageData().size(), 3);
}

TEST(HMAdHandler, TheScreenHeightPicksTheLaunchPicture) {
  const QJsonArray both{AdServicesFake::picture("640*960", "http://h/960"),
                        AdServicesFake::picture("640*1136", "http://h/1136"),
                        AdServicesFake::picture("640*960", "http://h/960b")};
  const QJsonArray tallOnly{AdServicesFake::picture("640*1136", "http://h/1136")};
  struct Case {
    double height;
    QJsonArray urls;
    QString expected;
  } cases[] = {
      {480, both, "http://h/960b"},  // the last counting entry wins
      {480, tallOnly, QString()},    // nothing counts: no picture
      {567.5, both, "http://h/960b"}, {568, both, "http://h/1136"}, {667, both, "http://h/1136"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.height);
    const auto pass = HMAdHandler::distribute(
        {AdServicesFake::item(1, 2, {{"urls", c.urls}, {"clickable", 1}})}, c.height, 100, 5);
    ASSERT_EQ(pass.launch.size(), 1);
    EXPECT_EQ(pass.launch.first().imageURL, c.expected);
  }

  // Through the pass on a 480-pt screen an ad offering only the tall picture is stored
  // without one, so it is never shown.
  platform::core::DeviceInfo::shared().setProfile(
      *platform::core::DeviceInfo::profileNamed("320x480"));
  AdStage s;
  s.request(AdServicesFake::reply({AdServicesFake::item(
      1, 2,
      {{"urls", QJsonArray{AdServicesFake::picture(
                    "640*1136", s.fake.baseUrl() + "/ad/launch-640x1136.png")}}})}));
  EXPECT_EQ(AdStage::storedLaunchAds(), 1);
  EXPECT_FALSE(AdStage::launchAdDue());
  EXPECT_EQ(s.fake.count("/ad/launch-640x1136.png"), 0);
}

// A reply may offer many launch ads; only the kept ones (the first "ads.maxLaunchAds")
// have their pictures fetched.
TEST(HMAdHandler, OnlyTheKeptLaunchAdsHaveTheirPicturesFetched) {
  AdStage s;
  QMap<QString, QByteArray> pictures = hc::test::sampleAdPictures();
  QJsonArray oplist;
  for (int i = 0; i < 80; ++i) {
    const QString name = QString("many-%1.png").arg(i);
    pictures.insert(name, hc::test::adPicture(QSize(64, 114), QColor::fromHsv(i * 4, 200, 180)));
    oplist << AdServicesFake::item(1, 2,
                                   {{"clickable", 1},
                                    {"urls", QJsonArray{AdServicesFake::picture(
                                                 "640*1136", s.fake.baseUrl() + "/ad/" + name)}}});
  }
  AdServicesFake::servePictures(s.fake, pictures);
  s.request(AdServicesFake::reply(oplist));
  ASSERT_EQ(s.blocks(), QList<qint64>({0}));

  QStringList kept, fetched, stored;
  for (int i = 0; i < HMLaunchHandler::maxLaunchAds(); ++i) {
    kept << QString("/ad/many-%1.png").arg(i);
  }
  for (const auto& r : s.fake.requests()) {
    if (r.path.startsWith("/ad/")) fetched << r.path;
  }
  for (const QString& url : AdStage::storedLaunchPictures()) stored << QUrl(url).path();
  EXPECT_EQ(stored.join(' ').toStdString(), kept.join(' ').toStdString());
  fetched.sort();
  kept.sort();
  EXPECT_EQ(fetched.join(' ').toStdString(), kept.join(' ').toStdString());
  for (const HMLaunchModel& m : AdStage::storedLaunchModels()) EXPECT_TRUE(m.hasPicture());
}

// The launch pictures are asked for without holding the pass; until the last one is in,
// the stores keep the earlier pass's launch list and caches whole (an app that quits
// meanwhile starts with them), and a pass overtaken by a newer one stores nothing.
TEST(HMAdHandler, LaunchPicturesArriveLaterAndOnlyTheNewestPassStores) {
  AdStage s;
  auto& handler = HMAdHandler::sharedInstance();

  handler.handlerData(s.launchAndPage("launch-640x1136.png", "first.html"));
  EXPECT_EQ(AdStage::storedLaunchPaths(), "") << "stored before the picture came";
  EXPECT_EQ(AdStage::catalogueCache(), "");
  ASSERT_TRUE(hc::test::settleRequests());
  EXPECT_EQ(AdStage::storedLaunchPaths(), "/ad/launch-640x1136.png");
  EXPECT_NE(AdStage::catalogueCache().find("first.html"), std::string::npos);

  s.fake.on("/ad/slow.png",
            FakeAnswer::text(hc::test::adPicture(QSize(64, 114), Qt::blue), 200, "image/png")
                .after(3000));
  handler.handlerData(s.launchAndPage("slow.png", "slow.html"));
  ASSERT_TRUE(s.fake.waitForCount("/ad/slow.png", 1));
  platform::core::waitForBackgroundWork();
  EXPECT_EQ(AdStage::storedLaunchPaths(), "/ad/launch-640x1136.png");
  EXPECT_NE(AdStage::catalogueCache().find("first.html"), std::string::npos);

  handler.handlerData(s.launchAndPage("launch-640x960.png", "newest.html"));
  ASSERT_TRUE(hc::test::settleRequests());
  hc::test::advance(3000);
  ASSERT_TRUE(hc::test::settleRequests());
  EXPECT_EQ(AdStage::storedLaunchPaths(), "/ad/launch-640x960.png");
  EXPECT_NE(AdStage::catalogueCache().find("newest.html"), std::string::npos);
  EXPECT_EQ(AdStage::catalogueCache().find("slow.html"), std::string::npos);
}

// The launch ad's pictures are downloaded as every picture is, on a connection of the
// pictures' in their source's turn: while another source holds every connection the
// launch picture waits, unasked, and comes once one frees.
TEST(HMAdHandler, ALaunchPictureWaitsForItsTurnForAConnection) {
  AdStage s;
  auto& decoder = platform::ui::PictureDecoder::shared();
  platform::core::Settings::shared().override("images.maxConnections", 1);
  std::vector<platform::ui::PictureDecoder::ConnectionPtr> held;
  ASSERT_EQ(decoder.askConnection({}, "elsewhere.example",
                                  [&](platform::ui::PictureDecoder::ConnectionPtr connection) {
                                    held.push_back(connection);
                                  }),
            0u);
  HMAdHandler::sharedInstance().handlerData(s.launchAndPage("launch-640x1136.png", "page.html"));
  hc::test::processEvents();
  // Its ask for a connection waits; nothing is asked of the server meanwhile.
  EXPECT_EQ(decoder.asksWaiting(), 1);
  EXPECT_EQ(platform::net::HttpClient::shared().inFlight(), 0);
  EXPECT_EQ(s.fake.count("/ad/launch-640x1136.png"), 0);
  EXPECT_EQ(AdStage::storedLaunchPaths(), "");
  held.clear();
  ASSERT_TRUE(s.fake.waitForCount("/ad/launch-640x1136.png", 1));
  ASSERT_TRUE(hc::test::settleRequests());
  platform::core::waitForBackgroundWork();
  EXPECT_EQ(AdStage::storedLaunchPaths(), "/ad/launch-640x1136.png");
  EXPECT_TRUE(AdStage::storedLaunchModels().value(0).hasPicture());
  EXPECT_EQ(decoder.heldBytes(), 0);
}

// A pass overtaken while its launch picture comes adds nothing: its web dialog, banner
// and caption are not added beside the newer pass's (which alone are there), and the
// dialog posted is the newer pass's.
TEST(HMAdHandler, AnOvertakenPassAddsNoDialogsBannersOrCaptions) {
  AdStage s;
  auto& handler = HMAdHandler::sharedInstance();
  auto& data = HMServiceData::sharedInstance();
  const QString ad = s.fake.baseUrl() + "/ad/";
  s.fake.on("/ad/slow.png",
            FakeAnswer::text(hc::test::adPicture(QSize(64, 114), Qt::blue), 200, "image/png")
                .after(3000));
  QJsonArray overtaken = s.launchAndPage("slow.png", "slow.html");
  overtaken << AdServicesFake::item(2, 3, {{"url", ad + "slow-dialog.html"}})
            << AdServicesFake::item(10, 1, {{"text", "overtaken"}});
  handler.handlerData(overtaken);
  ASSERT_TRUE(s.fake.waitForCount("/ad/slow.png", 1));

  QJsonArray newest = s.launchAndPage("launch-640x960.png", "newest.html");
  newest << AdServicesFake::item(2, 3, {{"url", ad + "newest-dialog.html"}});
  handler.handlerData(newest);
  ASSERT_TRUE(hc::test::settleRequests());
  hc::test::advance(3000);
  ASSERT_TRUE(hc::test::settleRequests());
  hc::test::processEvents();

  QStringList dialogs, banners;
  for (const QVariant& v : data.arrayWeb()) dialogs << v.value<HMBannerObj>().web_url;
  for (const QVariant& v : data.arrayBanner()) banners << v.value<HMBannerObj>().web_url;
  EXPECT_EQ(dialogs, QStringList{ad + "newest-dialog.html"});
  EXPECT_EQ(banners, QStringList{ad + "newest.html"});
  EXPECT_EQ(data.dynLeftLogin(), QString::fromUtf8("登录有礼"));
  ASSERT_EQ(s.posts.size(), 1);
  EXPECT_EQ(s.posts.first().value<HMBannerObj>().web_url, ad + "newest-dialog.html");
}

// What a launch picture's answer must be for its ad to keep it, and to be shown: the
// header is read as it arrives, the picture itself only when it is shown.
TEST(HMAdHandler, ALaunchPictureIsKeptWhenItsHeadShowsAPictureWithinTheCaps) {
  platform::core::Settings::shared().override("ads.launchPictureMaxPixels", 640 * 1136);
  const QByteArray fits = hc::test::adPicture(QSize(640, 1136), Qt::darkGreen);
  struct Case {
    const char* name;
    FakeAnswer answer;
    bool kept;
    bool shown;
  } cases[] = {
      {"within the caps", FakeAnswer::text(fits, 200, "image/png"), true, true},
      {"more pixels than the cap",
       FakeAnswer::text(hc::test::adPicture(QSize(641, 1136), Qt::darkGreen), 200, "image/png"),
       false, false},
      {"cut short in its picture data",
       FakeAnswer::text(hc::test::adPictureCutShort(QSize(640, 1136)), 200, "image/png"), true,
       false},
      {"no picture", FakeAnswer::text("<html>offline</html>", 200, "text/html"), false, false},
      {"not found", FakeAnswer::text(fits, 404, "image/png"), false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AdStage s;
    s.fake.on("/ad/case.png", c.answer);
    s.request(AdServicesFake::reply(s.launchAndPage("case.png", "page.html")));
    const QList<HMLaunchModel> stored = AdStage::storedLaunchModels();
    ASSERT_EQ(stored.size(), 1);
    EXPECT_EQ(stored[0].hasPicture(), c.kept);
    EXPECT_TRUE(stored[0].image.isNull()) << "decoded before it was shown";
    EXPECT_EQ(AdStage::launchAdDue(), c.shown);
  }
}

TEST(HMAdHandler, RepliesThatAreNotUsableChangeNothing) {
  AdStage s;
  s.request(AdServicesFake::sampleReply(s.fake.baseUrl()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.posts.size() == 1; }));
  const auto serviceBefore = s.cache("ad_banner", "ad_banner.json");
  const auto roqBefore = s.cache("roq_ad_banner", "roq_ad_banner.json");
  const QVariant launchBefore =
      platform::core::Preferences::standard().objectForKey(HMLaunchHandler::kLaunchInfoKey);
  const int webBefore = int(HMServiceData::sharedInstance().arrayWeb().size());

  struct Case {
    const char* name;
    FakeAnswer answer;
  } cases[] = {
      {"transport error", FakeAnswer::dropped()},
      {"status 500", FakeAnswer::json(AdServicesFake::sampleReply(s.fake.baseUrl()), 500)},
      {"code 1", FakeAnswer::json(QJsonObject{{"code", 1}, {"oplist", QJsonArray()}})},
      {"no oplist", FakeAnswer::json(QJsonObject{{"code", 0}})},
      {"oplist not a list", FakeAnswer::json(QJsonObject{{"code", 0}, {"oplist", "x"}})},
      {"not JSON", FakeAnswer::text("{\"code\": 0, \"oplist\": [")},
      // An item nested past json.maxDepth: the reply is not read, let alone written back.
      {"nested 900 deep", FakeAnswer::text(R"({"code":0,"oplist":[{"position":3,"type":2,"x":)" +
                                           QByteArray(900, '[') + QByteArray(900, ']') + "}]}")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    s.request(c.answer);
    EXPECT_EQ(s.blocks(), QList<qint64>({0})) << "the block ran only for the first reply";
    EXPECT_EQ(s.cache("ad_banner", "ad_banner.json"), serviceBefore);
    EXPECT_EQ(s.cache("roq_ad_banner", "roq_ad_banner.json"), roqBefore);
    EXPECT_EQ(platform::core::Preferences::standard().objectForKey(HMLaunchHandler::kLaunchInfoKey),
              launchBefore);
    EXPECT_EQ(HMServiceData::sharedInstance().arrayWeb().size(), webBefore);
  }
  hc::test::processEvents();
  EXPECT_EQ(s.posts.size(), 1);
}

// A list is read up to the size of real ones, hundreds of ads with their pictures and
// pages, and no further: a list of five times as many is refused as a whole and changes
// nothing.
TEST(HMAdHandler, AListIsReadUpToTheSizeOfRealOnes) {
  AdStage s;
  const QString ad = s.fake.baseUrl() + "/ad/";
  const auto listOf = [&](int banners, const QString& last) {
    QJsonArray oplist{AdServicesFake::item(
        3, 2,
        {{"clickable", 1}, {"urls", QJsonArray{AdServicesFake::picture("640*320", ad + last)}}})};
    for (int i = 0; i < banners; ++i) {
      oplist.append(AdServicesFake::item(
          3, 2,
          {{"clickable", 1},
           {"action", 4},
           {"args", QJsonObject{{"open", "in"},
                                {"url", ad + QStringLiteral("offer/%1.html?from=banner").arg(i)}}},
           {"urls", QJsonArray{AdServicesFake::picture(
                        "640*320", ad + QStringLiteral("banner-%1-640x320.png").arg(i))}}}));
    }
    return AdServicesFake::reply(oplist);
  };
  s.request(listOf(300, "real-list.png"));
  const QString kept = s.cache("ad_banner", "ad_banner.json").value_or("");
  EXPECT_TRUE(kept.contains("real-list.png"));
  s.request(listOf(1500, "too-long.png"));
  EXPECT_EQ(s.cache("ad_banner", "ad_banner.json").value_or(""), kept);
}

TEST(HMAdHandler, AnEmptyListEmptiesCachesAndLaunchAdsAndPostsOnlyKeptDialogs) {
  AdStage s;
  // First: launch ad, service and catalogue banners, no dialog.
  QJsonArray oplist;
  for (const QJsonValue& v :
       AdServicesFake::sampleReply(s.fake.baseUrl()).value("oplist").toArray()) {
    if (v.toObject().value("position").toInt() != 2) oplist << v;
  }
  s.request(AdServicesFake::reply(oplist));
  ASSERT_EQ(AdStage::storedLaunchAds(), 1);
  s.request(AdServicesFake::reply({}));
  EXPECT_EQ(s.blocks(), QList<qint64>({0, 0}));
  EXPECT_EQ(AdStage::storedLaunchAds(), 0);
  EXPECT_TRUE(
      platform::core::Preferences::standard().hasStoredValue(HMLaunchHandler::kLaunchInfoKey));
  EXPECT_EQ(s.cache("ad_banner", "ad_banner.json"), "[]");
  EXPECT_TRUE(HMAdHandler::sharedInstance().getStorageData().isEmpty());
  EXPECT_TRUE(HMAdHandler::sharedInstance().getRoqStorageData().isEmpty());
  hc::test::processEvents();
  EXPECT_TRUE(s.posts.isEmpty());

  // A position-1 item of type 3 is no launch ad; a dialog held from before is posted
  // again with an empty list.
  s.request(AdServicesFake::reply({AdServicesFake::item(2, 3, {{"url", "http://h/d"}})}));
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.posts.size() == 1; }));
  s.request(AdServicesFake::reply({AdServicesFake::item(1, 3, {{"url", "http://h/launch"}})}));
  EXPECT_EQ(AdStage::storedLaunchAds(), 0);
  ASSERT_TRUE(hc::test::waitUntil([&] { return s.posts.size() == 2; }));
  EXPECT_EQ(s.posts.last().value<HMBannerObj>().web_url, "http://h/d");
}

TEST(HMAdHandler, CachesReadBackByTypeAndWindow) {
  const double t = 1717200000;
  const QJsonObject pic{{"type", 2},
                        {"urls", QJsonArray{AdServicesFake::picture("640*320", "u")}},
                        {"clickable", 1},
                        {"action", 4},
                        {"args", QJsonObject{{"url", "a"}}},
                        {"weight", 3}};
  const auto with = [](QJsonObject o, qint64 start, qint64 end) {
    o.insert("start_tick", start);
    o.insert("end_tick", end);
    return o;
  };
  struct Case {
    const char* name;
    QJsonObject item;
    int records;
  } cases[] = {
      {"text item", QJsonObject{{"type", 1}, {"text", "x"}, {"start_tick", -1}, {"end_tick", -1}},
       0},
      {"ended a second ago", with(pic, qint64(t) - 100, qint64(t) - 1), 0},
      {"ends now", with(pic, qint64(t) - 100, qint64(t)), 1},
      {"starts in a second", with(pic, qint64(t) + 1, qint64(t) + 100), 0},
      {"always", with(pic, -1, -1), 1},
      {"only one end open", with(pic, -1, qint64(t) - 1), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString text = QString::fromUtf8(QJsonDocument(QJsonArray{c.item}).toJson());
    EXPECT_EQ(HMAdHandler::recordsFromCacheText(text, t).size(), c.records);
  }
  const auto kept = HMAdHandler::recordsFromCacheText(
      QString::fromUtf8(QJsonDocument(QJsonArray{with(pic, -1, -1)}).toJson()), t);
  ASSERT_EQ(kept.size(), 1);
  EXPECT_EQ(kept[0].clickable, 1);
  EXPECT_EQ(kept[0].action, 4);
  EXPECT_EQ(kept[0].weight, 3);
  EXPECT_EQ(kept[0].args, QJsonObject({{"url", "a"}}));

  // A page reads back without its window, whatever the file says.
  const QJsonObject page{
      {"type", 3}, {"url", "http://h/p"}, {"start_tick", 5}, {"end_tick", 6}, {"weight", 2}};
  const auto pages = HMAdHandler::recordsFromCacheText(
      QString::fromUtf8(QJsonDocument(QJsonArray{page}).toJson()), t);
  ASSERT_EQ(pages.size(), 1);
  EXPECT_EQ(pages[0].start_tick, -1);
  EXPECT_EQ(pages[0].end_tick, -1);
  EXPECT_EQ(pages[0].web_url, "http://h/p");
  EXPECT_EQ(pages[0].clickable, -1);

  // Unreadable or missing files read as nothing.
  for (const QString& bad : {QString("not json"), QString("{}"), QString()}) {
    EXPECT_TRUE(HMAdHandler::recordsFromCacheText(bad, t).isEmpty());
  }
  EXPECT_TRUE(HMAdHandler::sharedInstance().getStorageData().isEmpty());
}

TEST(HMBannerObj, RecordsBecomeBannerItems) {
  const QJsonObject args{{"url", "http://h/a"}, {"open", "in"}};
  const auto pic = [&](const QJsonArray& urls) {
    return HMBannerObj::
        initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
            2, urls, QString(), 1, 4, args, -1, -1, 0);
  };
  const QJsonObject action{{"target", 4}, {"args", args}};
  struct Case {
    const char* name;
    HMBannerObj record;
    QJsonObject item;
  } cases[] = {
      {"picture",
       pic({AdServicesFake::picture("640*320", "http://h/1"),
            AdServicesFake::picture("320*320", "http://h/2")}),
       {{"type", "pic"},
        {"url", "http://h/1"},
        {"clickable", 1},
        {"action", action},
        {"size", "320*640"}}},
      {"picture without a size",
       pic({QJsonObject{{"url", "http://h/1"}}}),
       {{"type", "pic"},
        {"url", "http://h/1"},
        {"clickable", 1},
        {"action", action},
        {"size", "1*2"}}},
      {"no pictures",
       pic({}),
       {{"type", "pic"}, {"url", ""}, {"clickable", 1}, {"action", action}, {"size", "1*2"}}},
      {"picture whose action has no arguments",
       HMBannerObj::initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
           2, {QJsonObject{{"url", "http://h/1"}}}, QString(), 1, 4, std::nullopt, -1, -1, 0),
       {{"type", "pic"},
        {"url", "http://h/1"},
        {"clickable", 1},
        {"action", QJsonObject{{"target", 4}}},
        {"size", "1*2"}}},
      {"page",
       HMBannerObj::initWithType_imageUrls_webUrl_clickable_action_args_startTick_endTick_weight(
           3, {}, "http://h/p", -1, -1, {}, -1, -1, 0),
       {{"type", "web"}, {"url", "http://h/p"}, {"size", "1*2"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.record.bannerItem(), c.item);
  }
}
