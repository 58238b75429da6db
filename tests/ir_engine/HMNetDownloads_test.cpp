// Code-set downloads and brand-list updates against the web-services fake.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <atomic>
#include <functional>
#include <memory>
#include <future>
#include <utility>

#include "HMDownloadBounds.h"
#include "HMGainIrData.h"
#include "HMNetBrandListUpdate.h"
#include "HMNetCodeDownload.h"
#include "HMNetworkUpdateDB.h"
#include "IrTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

const QJsonObject kKeys{
    {"1", QJsonObject{{"codes", QJsonArray{QJsonValue(QJsonArray{38000, 1, 0, 342, 171})}}}}};

QByteArray codeSetFile(const QString& id, const QString& key = HMDBDao::downloadKey()) {
  return irtest::serverSeal(QJsonObject{{"id", id}, {"protocal", 0}, {"data", kKeys}}, key);
}

}  // namespace

namespace platform::net {
struct DownloadBoundsTestApi {
  static qint64 bytesSeen() { return DownloadBounds::seenBytes().load(); }
  static qint64 deadlinesStarted() { return DownloadBounds::deadlinesStarted().load(); }
};
}  // namespace platform::net
using HMDownloadBoundsTestApi = platform::net::DownloadBoundsTestApi;

namespace {

class IrDownloads : public ::testing::Test {
 protected:
  void SetUp() override {
    irtest::installShippedDatabase();
    fake.useForAllServers();
  }

  // Runs one code-set request; answers the results its block received.
  QList<bool> download(const QString& codeId) {
    QList<bool> results;
    HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
        codeId, [&](bool ok) { results << ok; });
    hc::test::waitUntil([&] { return !results.isEmpty(); });
    hc::test::processEvents();
    return results;
  }

  // Runs one brand-list update; answers whether it stored a version.
  bool update(qint64 typeId) {
    std::atomic<int> state{0};
    HMNetBrandListUpdate::sharedInstance().requestBrandListUpdate(
        typeId, [&](bool stored) { state = stored ? 2 : 1; });
    EXPECT_TRUE(hc::test::waitUntil([&] { return state.load() != 0; }));
    return state.load() == 2;
  }

  static QStringList documentsFiles() {
    return QDir(platform::core::paths::documents()).entryList(QDir::Files);
  }

  WebServicesFake fake;
  HMGainIrData& gain = HMGainIrData::sharedInstance();
};

}  // namespace

TEST_F(IrDownloads, ACodeSetIsImportedUnderItsOwnNameAndTheFileRemoved) {
  fake.on("/duro/code_set/1099", FakeAnswer::file(codeSetFile("1099"), "../../evil.bin"));
  EXPECT_EQ(download("1099"), QList<bool>{true});
  EXPECT_EQ(gain.getCodeObjWithCodeId("1099")->data(), kKeys);
  EXPECT_TRUE(documentsFiles().isEmpty());
  EXPECT_FALSE(QFile::exists(platform::core::paths::home() + "/evil.bin"));
}

TEST_F(IrDownloads, FailuresReportNoAndABadSealChangesNothing) {
  fake.on("/duro/code_set/3099",
          FakeAnswer::file(codeSetFile("3099", HMDBDao::storageKey()), "c.bin"));
  EXPECT_EQ(download("3099"), QList<bool>{false});  // the import failed: not a success
  EXPECT_FALSE(gain.isCodeExistWithCodeId("3099"));
  EXPECT_EQ(documentsFiles(), QStringList{"ir_code_set_3099.dat"});  // kept for a retry

  EXPECT_EQ(download("4099"), QList<bool>{false});  // no route: 404
  fake.on("/duro/code_set/5099", FakeAnswer::dropped());
  EXPECT_EQ(download("5099"), QList<bool>{false});
  const auto asked = fake.requests().size();
  for (const char* id : {"../1099", "", "a/b", "1099?x=1"}) {
    EXPECT_EQ(download(id), QList<bool>{false}) << id;  // not a code id: never asked for
  }
  EXPECT_EQ(fake.requests().size(), asked);
}

TEST_F(IrDownloads, ASetIsStoredOnlyUnderTheIdAskedForAndOnlyWhenItsKeysCanBeSent) {
  const QByteArray deepCode =
      R"({"codes":)" + QByteArray(900, '[') + "38000,1,0,342,171" + QByteArray(900, ']') + "}";
  const struct {
    const char* what;
    QByteArray file;
  } cases[] = {
      {"another id", codeSetFile("h12b")},
      {"no data",
       irtest::serverSeal(QJsonObject{{"id", "h12a"}, {"protocal", 0}, {"data", QJsonObject()}},
                          HMDBDao::downloadKey())},
      {"a key that is no code",
       irtest::serverSeal(
           QJsonObject{{"id", "h12a"}, {"protocal", 0}, {"data", QJsonObject{{"1", "x"}}}},
           HMDBDao::downloadKey())},
      {"no key that decodes",
       irtest::serverSeal(QJsonObject{{"id", "h12a"},
                                      {"protocal", 0},
                                      {"data", QJsonObject{{"1", QJsonObject{{"codes", 1}}}}}},
                          HMDBDao::downloadKey())},
      {"nested 900 deep",
       irtest::serverSealText(R"({"id":"h12a","protocal":0,"data":{"1":)" + deepCode + "}}",
                              HMDBDao::downloadKey())},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on("/duro/code_set/h12a", FakeAnswer::file(c.file, "c.bin"));
    EXPECT_EQ(download("h12a"), QList<bool>{false});
    EXPECT_FALSE(gain.isCodeExistWithCodeId("h12a"));
    EXPECT_FALSE(gain.isCodeExistWithCodeId("h12b"));
  }
  // Nothing planted: both ids download as they are.
  for (const char* id : {"h12b", "h12a"}) {
    fake.on(QString("/duro/code_set/%1").arg(id), FakeAnswer::file(codeSetFile(id), "c.bin"));
    EXPECT_EQ(download(id), QList<bool>{true}) << id;
    EXPECT_EQ(gain.getCodeObjWithCodeId(id)->data(), kKeys) << id;
  }
}

TEST_F(IrDownloads, TheImportRunsOffTheMainThread) {
  // The import queue is held: the main thread goes on while a download waits there.
  struct Gate {
    std::promise<void> open;
    bool opened = false;
    void release() {
      if (!std::exchange(opened, true)) open.set_value();
    }
    ~Gate() { release(); }
  } gate;
  std::shared_future<void> held = gate.open.get_future().share();
  HMNetCodeDownload::importQueue()->async([held] { held.wait(); });

  fake.on("/duro/code_set/1099", FakeAnswer::file(codeSetFile("1099"), "c.bin"));
  QList<bool> results;
  HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
      "1099", [&](bool ok) { results << ok; });
  ASSERT_TRUE(hc::test::waitUntil([&] {
    return QFile::exists(HMNetCodeDownload::downloadedFilePath("1099")) ||
           gain.isCodeExistWithCodeId("1099") || !results.isEmpty();
  }));
  hc::test::processEvents();
  EXPECT_FALSE(gain.isCodeExistWithCodeId("1099"));
  EXPECT_TRUE(results.isEmpty());

  gate.release();
  ASSERT_TRUE(hc::test::waitUntil([&] { return !results.isEmpty(); }));
  EXPECT_EQ(results, QList<bool>{true});
  EXPECT_EQ(gain.getCodeObjWithCodeId("1099")->data(), kKeys);
}

TEST_F(IrDownloads, AStalledDownloadTimesOutOnTheClock) {
  fake.on("/duro/code_set/1099", FakeAnswer::stalled());
  QList<bool> results;
  HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
      "1099", [&](bool ok) { results << ok; });
  ASSERT_TRUE(fake.waitForCount("/duro/code_set/1099", 1));
  for (int i = 0; i < 130 && results.isEmpty(); ++i) {
    hc::test::advance(1000);
    hc::test::processEvents();
  }
  EXPECT_EQ(results, QList<bool>{false});
}

// A code set asked for while its host's six connections are busy waits in the client's
// queue; its deadline counts from when it goes out, so the wait costs it nothing.
TEST_F(IrDownloads, ADownloadWaitingForItsHostsConnectionsKeepsItsWholeDeadline) {
  platform::core::Settings::shared().override("ir.downloadDeadlineMs", 3000);
  // Six answers of one byte, sent 4 s after their headers, hold the host's connections.
  fake.onPrefix("/busy/", [](const hc::fakes::RecordedRequest&) {
    return FakeAnswer::text("x").paced(1, 4000);
  });
  auto busyDone = std::make_shared<int>(0);
  std::vector<platform::net::HttpTaskPtr> busy;
  for (int i = 0; i < 6; ++i) {
    platform::net::HttpRequest request;
    request.url = QUrl(fake.baseUrl() + QStringLiteral("/busy/%1").arg(i));
    busy.push_back(platform::net::HttpClient::shared().send(
        request, platform::core::mainQueue(),
        [busyDone](const platform::net::HttpResponse&) { ++*busyDone; }));
  }
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.requests().size() == 6; }));
  fake.on("/duro/code_set/1099", FakeAnswer::file(codeSetFile("1099"), "a.bin"));
  auto results = std::make_shared<QList<bool>>();
  HMNetCodeDownload::sharedInstance()->requestCodeDownload_withBlock(
      "1099", [results](bool ok) { *results << ok; });
  for (int second = 1; second <= 3; ++second) {
    hc::test::advance(1000);
    hc::test::processEvents();
  }
  EXPECT_EQ(fake.count("/duro/code_set/1099"), 0);
  EXPECT_TRUE(results->isEmpty());
  hc::test::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return !results->isEmpty() && *busyDone == 6; }));
  EXPECT_EQ(*results, QList<bool>{true});
  EXPECT_EQ(fake.count("/duro/code_set/1099"), 1);
}

TEST_F(IrDownloads, EachRequestGetsItsOwnCompletion) {
  fake.on("/duro/code_set/1099", FakeAnswer::file(codeSetFile("1099"), "a.bin").after(50));
  QList<QString> results;
  auto& shared = *HMNetCodeDownload::sharedInstance();
  shared.requestCodeDownload_withBlock("4099",
                                       [&](bool ok) { results << QString("4099:%1").arg(ok); });
  shared.requestCodeDownload_withBlock("1099",
                                       [&](bool ok) { results << QString("1099:%1").arg(ok); });
  hc::test::waitUntil([&] { return results.size() == 1; });
  ASSERT_TRUE(fake.waitForCount("/duro/code_set/1099", 1));  // the hold starts on arrival
  hc::test::advance(50);
  hc::test::waitUntil([&] { return results.size() == 2; });
  hc::test::processEvents();
  EXPECT_EQ(results, QList<QString>({"4099:0", "1099:1"}));
}

// Askers of a code set under way share its download: they send none of their own and
// each hears its result, the set stored or not.
TEST_F(IrDownloads, AskersOfACodeSetUnderWayShareItsDownload) {
  const struct {
    const char* id;
    FakeAnswer answer;
    bool stored;
  } cases[] = {{"1099", FakeAnswer::file(codeSetFile("1099"), "a.bin"), true},
               {"1098", FakeAnswer::text("gone", 404), false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.id);
    const QString path = QStringLiteral("/duro/code_set/") + c.id;
    fake.on(path, c.answer.after(50));
    QList<QString> results;
    auto& shared = *HMNetCodeDownload::sharedInstance();
    for (const char* asker : {"a", "b", "c"}) {
      shared.requestCodeDownload_withBlock(
          c.id, [&results, asker](bool ok) { results << QString("%1:%2").arg(asker).arg(ok); });
    }
    ASSERT_TRUE(fake.waitForCount(path, 1));
    hc::test::processEvents();
    EXPECT_TRUE(results.isEmpty());
    hc::test::advance(50);
    ASSERT_TRUE(hc::test::waitUntil([&] { return results.size() == 3; }));
    hc::test::processEvents();
    const QString ok = c.stored ? "1" : "0";
    EXPECT_EQ(results, QList<QString>({"a:" + ok, "b:" + ok, "c:" + ok}));
    EXPECT_EQ(fake.count(path), 1);
    EXPECT_EQ(gain.isCodeExistWithCodeId(c.id), c.stored);
    EXPECT_TRUE(documentsFiles().isEmpty());
  }
}

// A server announcing 4 MiB and sending a byte a second stays inside the request's idle
// time-out: its code set's askers, the first and the one that joined it, had no answer
// after 30 minutes (the size alone bounds it at about 48 days), and a third asker, once
// the route answered 404, joined it and waited too. The download ends at its pace floor
// (or, with the floor off, at its deadline), every asker hears the failure, and an asker
// after the failure sends again. A brand list's download is bounded the same way.
TEST_F(IrDownloads, ATricklingDownloadEndsAtItsBoundsAndEveryAskerHearsIt) {
  const qint64 kDeadline = 30000, kWindow = 5000;
  auto& settings = platform::core::Settings::shared();
  settings.override("ir.downloadDeadlineMs", kDeadline);
  settings.override("ir.downloadRateWindowMs", kWindow);
  const FakeAnswer trickle = FakeAnswer::trickled(4 << 20, 1000, "application/octet-stream");
  // Waits for the download's deadline to start (the request has left; the clock counts from
  // there), then moves the clock a second at a time (the server's next byte goes out) and
  // waits for the client to take that byte, until `done` or `limitMs`; answers the time
  // taken from when the deadline started.
  const auto runUntil = [](qint64 deadlinesBefore, const std::function<bool()>& done,
                           qint64 limitMs) {
    if (!hc::test::waitUntil(
            [&] { return HMDownloadBoundsTestApi::deadlinesStarted() > deadlinesBefore; })) {
      ADD_FAILURE() << "the download's deadline never started";
      return qint64(-1);
    }
    const qint64 start = hc::test::clock().nowMs();
    while (!done() && hc::test::clock().nowMs() - start < limitMs) {
      const qint64 seen = HMDownloadBoundsTestApi::bytesSeen();
      hc::test::advance(1000);
      if (!hc::test::waitUntil(
              [&] { return done() || HMDownloadBoundsTestApi::bytesSeen() > seen; })) {
        ADD_FAILURE() << "the byte sent at " << hc::test::clock().nowMs() - start
                      << " ms never reached the download's bounds";
        break;
      }
    }
    hc::test::processEvents();
    return hc::test::clock().nowMs() - start;
  };
  const struct {
    const char* what;
    qint64 floor;  // bytes a second; 0: none
    qint64 notBefore, by;
  } cases[] = {{"under the pace floor", 1024, kWindow, 2 * kWindow},
               {"the floor off: the deadline", 0, kDeadline, kDeadline}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    settings.override("ir.downloadMinBytesPerSecond", c.floor);
    const QString id = c.floor ? "t1" : "t2";
    const QString path = "/duro/code_set/" + id;
    fake.on(path, trickle);
    // Held by the blocks too: a download the test gave up on may still answer them.
    const auto results = std::make_shared<QList<QString>>();
    auto& shared = *HMNetCodeDownload::sharedInstance();
    const auto ask = [&](const char* asker) {
      shared.requestCodeDownload_withBlock(
          id, [results, asker](bool ok) { *results << QString("%1:%2").arg(asker).arg(ok); });
    };
    const qint64 deadlinesBefore = HMDownloadBoundsTestApi::deadlinesStarted();
    ask("a");
    ASSERT_TRUE(fake.waitForCount(path, 1));
    ask("b");
    fake.on(path, FakeAnswer::text("gone", 404));
    ask("c");
    hc::test::processEvents();
    const qint64 took =
        runUntil(deadlinesBefore, [&] { return results->size() == 3; }, 30 * 60 * 1000);
    ASSERT_EQ(*results, QList<QString>({"a:0", "b:0", "c:0"}));
    EXPECT_GE(took, c.notBefore);
    EXPECT_LE(took, c.by);
    EXPECT_EQ(fake.count(path), 1) << "the joining askers sent nothing of their own";

    ask("d");  // after the failure: asks again, and hears the 404
    ASSERT_TRUE(hc::test::waitUntil([&] { return results->size() == 4; }));
    EXPECT_EQ(results->last(), "d:0");
    EXPECT_EQ(fake.count(path), 2);
    EXPECT_FALSE(gain.isCodeExistWithCodeId(id));
    EXPECT_TRUE(documentsFiles().isEmpty());

    const QString listPath = "/duro/brand_list/tv/update";
    fake.on(listPath, trickle);
    const int listAsked = fake.count(listPath);
    const auto state = std::make_shared<std::atomic<int>>(0);
    const qint64 listDeadlinesBefore = HMDownloadBoundsTestApi::deadlinesStarted();
    HMNetBrandListUpdate::sharedInstance().requestBrandListUpdate(
        1, [state](bool stored) { *state = stored ? 2 : 1; });
    ASSERT_TRUE(fake.waitForCount(listPath, listAsked + 1));
    const qint64 listTook =
        runUntil(listDeadlinesBefore, [&] { return state->load() != 0; }, 30 * 60 * 1000);
    EXPECT_EQ(state->load(), 1) << "the brand list";
    EXPECT_GE(listTook, c.notBefore) << "the brand list";
    EXPECT_LE(listTook, c.by) << "the brand list";
  }
}

TEST_F(IrDownloads, BrandListVersionsFollowWhatWasStored) {
  const QString path = "/duro/brand_list/tv/update";
  const QJsonArray list{QJsonObject{{"id", "1_40"},
                                    {"en", "Newco"},
                                    {"zh", QJsonValue::Null},
                                    {"code_list", QJsonArray{"1001"}}}};
  const QString key = HMNetBrandListUpdate::versionKey(1);
  auto& prefs = platform::core::Preferences::standard();

  fake.on(path, FakeAnswer::text(irtest::serverSeal(QJsonObject{{"list", list}, {"version", 7}},
                                                    HMDBDao::downloadKey()),
                                 200, "application/octet-stream"));
  EXPECT_TRUE(update(1));
  EXPECT_EQ(fake.last(path)->query("vc"), "1");  // never updated: vc=1
  const int t = fake.last(path)->query("t").toInt();
  EXPECT_TRUE(t >= 0 && t <= 9999);
  EXPECT_EQ(prefs.integerForKey(key), 7);
  EXPECT_EQ(gain.getBrandObjWithBrandId("1_40")->brand_name_en(), "Newco");

  // A reply without "list", one that cannot be unsealed and a 404: the version stays;
  // each later call sends the stored version.
  const QByteArray noList = irtest::serverSeal(QJsonObject{{"version", 8}}, HMDBDao::downloadKey());
  const QByteArray wrongKey =
      irtest::serverSeal(QJsonObject{{"list", list}, {"version", 10}}, HMDBDao::storageKey());
  for (const FakeAnswer& a :
       {FakeAnswer::text(noList), FakeAnswer::text(wrongKey), FakeAnswer::text("gone", 404)}) {
    fake.on(path, a);
    EXPECT_FALSE(update(1));
    EXPECT_EQ(fake.last(path)->query("vc"), "7");
    EXPECT_EQ(prefs.integerForKey(key), 7);
  }

  // One malformed entry beside a good one: the good one is stored, and so is the
  // version (the next check asks from it, not for the whole list again).
  const QByteArray badRow = irtest::serverSeal(
      QJsonObject{{"list", QJsonArray{QJsonObject{{"id", "x"}, {"code_list", QJsonArray{}}},
                                      QJsonObject{{"id", "1_41"},
                                                  {"en", "Goodco"},
                                                  {"code_list", QJsonArray{"1002"}}}}},
                  {"version", 9}},
      HMDBDao::downloadKey());
  fake.on(path, FakeAnswer::text(badRow));
  EXPECT_TRUE(update(1));
  EXPECT_EQ(prefs.integerForKey(key), 9);
  EXPECT_EQ(gain.getBrandObjWithBrandId("1_41")->brand_name_en(), "Goodco");
  EXPECT_FALSE(gain.isBrandExistWithBrandId("x"));
  fake.on(path, FakeAnswer::text("gone", 404));
  EXPECT_FALSE(update(1));
  EXPECT_EQ(fake.last(path)->query("vc"), "9");

  // An empty list is a complete update.
  fake.on(path, FakeAnswer::text(irtest::serverSeal(
                    QJsonObject{{"list", QJsonArray()}, {"version", 11}}, HMDBDao::downloadKey())));
  EXPECT_TRUE(update(1));
  EXPECT_EQ(prefs.integerForKey(key), 11);
  EXPECT_FALSE(update(2));  // another type, its own version: no route, 404
  EXPECT_EQ(fake.last("/duro/brand_list/stb/update")->query("vc"), "1");
}

TEST_F(IrDownloads, BrandListRepliesUnpackWithinTheLimit) {
  const QString path = "/duro/brand_list/tv/update";
  QJsonArray list;
  for (int i = 0; i < 50; ++i) {
    list.append(QJsonObject{{"id", QString("1_%1").arg(100 + i)},
                            {"en", QString("Brand %1").arg(i)},
                            {"code_list", QJsonArray{"1001"}}});
  }
  const QByteArray body =
      irtest::serverSeal(QJsonObject{{"list", list}, {"version", 5}}, HMDBDao::downloadKey());
  const qsizetype unpacked = irtest::rawUnseal(body, HMDBDao::downloadKey()).size();

  // The parser from bytes alone.
  const auto reply =
      HMNetBrandListUpdate::parseBrandListReply(body, HMDBDao::downloadKey(), unpacked);
  ASSERT_TRUE(reply.has_value());
  EXPECT_EQ(reply->version, 5);
  EXPECT_EQ(reply->list.toArray().size(), 50);
  EXPECT_FALSE(
      HMNetBrandListUpdate::parseBrandListReply(body, HMDBDao::downloadKey(), unpacked - 1));
  EXPECT_FALSE(HMNetBrandListUpdate::parseBrandListReply(body, HMDBDao::storageKey(), unpacked));
  const auto noVersion = HMNetBrandListUpdate::parseBrandListReply(
      irtest::serverSeal(QJsonObject{{"version", 1e300}}, HMDBDao::downloadKey()),
      HMDBDao::downloadKey(), unpacked);
  ASSERT_TRUE(noVersion.has_value());
  EXPECT_FALSE(noVersion->version.has_value());
  EXPECT_TRUE(noVersion->list.isUndefined());

  // Past ir.maxUnsealedBytes the update changes nothing; within it, it stores.
  fake.on(path, FakeAnswer::text(body, 200, "application/octet-stream"));
  platform::core::Settings::shared().override("ir.maxUnsealedBytes", unpacked - 1);
  EXPECT_FALSE(update(1));
  EXPECT_FALSE(gain.isBrandExistWithBrandId("1_100"));
  platform::core::Settings::shared().override("ir.maxUnsealedBytes", unpacked);
  EXPECT_TRUE(update(1));
  EXPECT_TRUE(gain.isBrandExistWithBrandId("1_149"));
}

TEST_F(IrDownloads, UpdateCheckFetchesAndAppliesTheListedFilesFromOurServers) {
  irtest::installOlderLayoutDatabase(7);
  auto& prefs = platform::core::Preferences::standard();
  prefs.setInteger("USERDEFAULT_DATABASE_VERSION", 36);
  const QByteArray keyData =
      HMGainIrData::sharedInstance().handleGzipandBase64(QJsonObject{{"key", 1}});
  auto updateFile = [&](int version) {
    const QJsonObject item{{"type", "TV"},     {"brand", "Sony"},
                           {"areaCode", 0},    {"index", -1},
                           {"keyType", "nec"}, {"data", QString::fromLatin1(keyData.toBase64())}};
    return QJsonDocument(QJsonObject{{"version", version}, {"items", QJsonArray{item}}}).toJson();
  };
  WebServicesFake elsewhere;  // not one of our servers
  fake.on("/upd/1.json", FakeAnswer::file(updateFile(37), "../../Documents/evil.json"));
  fake.on("/upd/2.json", FakeAnswer::file(updateFile(38), "2.json"));
  fake.on("/upd/3.json", FakeAnswer::file(updateFile(39), "3.json"));
  elsewhere.on("/upd/4.json", FakeAnswer::file(updateFile(50), "4.json"));
  fake.on("/check",
          FakeAnswer::json(QJsonObject{
              {"code", 0},
              {"data", QJsonArray{QJsonObject{{"url", fake.baseUrl() + "/upd/1.json"}},
                                  QJsonObject{{"url", elsewhere.baseUrl() + "/upd/4.json"}},
                                  QJsonObject{{"url", "file:///etc/passwd"}},
                                  QJsonObject{{"url", fake.baseUrl() + "/upd/2.json"}},
                                  QJsonObject{{"url", fake.baseUrl() + "/upd/3.json"}}}}}));
  platform::core::Settings::shared().override("ir.maxUpdateFiles", 2);

  HMNetworkUpdateDB::sharedInstance()->requestUpdateDBCheck();
  ASSERT_TRUE(fake.waitForCount("/check", 1));
  const auto check = *fake.last("/check");
  EXPECT_EQ(check.query("appkey"),
            platform::core::Settings::shared().string("keys.irUpgradeAppKey"));
  EXPECT_EQ(check.query("vc"), "36");
  const int rd = check.query("rd").toInt();
  EXPECT_TRUE(rd >= 0 && rd <= 9999);

  // The two first files from our servers are fetched and applied; the others are not.
  ASSERT_TRUE(
      hc::test::waitUntil([&] { return HMDBIrDao::sharedIrDao().getCurrentMaxKeyIndex() == 9; }));
  hc::test::processEvents();
  EXPECT_EQ(prefs.integerForKey("USERDEFAULT_DATABASE_VERSION"), 38);
  EXPECT_EQ(fake.count("/upd/3.json"), 0);
  EXPECT_EQ(elsewhere.count("/upd/4.json"), 0);
  EXPECT_EQ(HMGainIrData::sharedInstance().getTotalCountWithType_Brand("TV", "Sony"), 2);
  EXPECT_TRUE(documentsFiles().isEmpty());  // applied files are gone, no suggested names
  EXPECT_TRUE(QDir(platform::core::paths::tmp() + "/ir_db_update")
                  .entryList(QDir::NoDotAndDotDot | QDir::AllEntries)
                  .isEmpty());

  // A reply whose code is not 0, or that is not JSON, starts nothing.
  for (const FakeAnswer& answer :
       {FakeAnswer::json(QJsonObject{
            {"code", 1},
            {"data", QJsonArray{QJsonObject{{"url", fake.baseUrl() + "/upd/3.json"}}}}}),
        FakeAnswer::json(QJsonObject{
            {"data", QJsonArray{QJsonObject{{"url", fake.baseUrl() + "/upd/3.json"}}}}}),
        FakeAnswer::text("{")}) {
    fake.on("/check", answer);
    const int before = fake.count("/check");
    HMNetworkUpdateDB::sharedInstance()->requestUpdateDBCheck();
    ASSERT_TRUE(fake.waitForCount("/check", before + 1));
    hc::test::processEvents();
  }
  EXPECT_EQ(fake.count("/upd/3.json"), 0);
  EXPECT_EQ(HMNetworkUpdateDB::parseCheckReply(R"({"code":0,"data":[{"url":"a"},{"x":1},3]})"),
            QStringList{"a"});
}
