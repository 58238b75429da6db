/*
 * Drives the app's reporting services against a fake web server and checks both what they send and
 * what they do with the answers. The usual path is to script an answer by path, start the service,
 * wait until the fake has counted the request, let the work drain, then inspect the recorded
 * request and the delegate or block results. Time-outs come from moving a virtual clock, so a
 * stalled answer fails when the test says so. User, location and device values sit in shared
 * singletons, which a test sets before it starts a request.
 */
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "HMAppData.h"
#include "HMHttpServiceCheckVersion.h"
#include "HMHttpServiceInreview.h"
#include "HMHttpServiceNotification.h"
#include "HMHttpServiceStatistic.h"
#include "HMIRSharedFunction.h"
#include "HMLocationData.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kStatistic = "/statistic/";
const QString kSave = "/v3/user/save";
const QString kQuit = "/v3/user/quit_login";

QString setting(const QString& key) { return platform::core::Settings::shared().string(key); }

// The deciphered statistics body of a request.
QByteArray plainStatistics(const RecordedRequest& r) {
  return WebServicesFake::decryptStatistics(r.body, setting("keys.statistics").toLatin1());
}

// Keys as a set, for requests whose parameter order is not fixed. Repeated keys collapse into one,
// so this cannot show a duplicate parameter.
QSet<QString> appReportsKeySet(const RecordedRequest& r) {
  const QStringList keys = r.queryKeys();
  return QSet<QString>(keys.begin(), keys.end());
}

class AppReports : public ::testing::Test {
 protected:
  // Points the services at the fake and signs a user in before each test. The token set here is
  // the one the push test later finds as "ak".
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("uid-9");
    HMUserData::sharedInstance().setSh_AccessToken("tok-9");
  }
  // Runs until every request has been answered and its answer handled.
  void settle() {
    // The order matters: an answered request may still have handler work in the background, and
    // that work may post events to this thread. A failed wait here leaves settle() alone, not the
    // calling test, because ASSERT_TRUE just returns from the current function.
    ASSERT_TRUE(
        hc::test::waitUntil([] { return platform::net::HttpClient::shared().inFlight() == 0; }));
    platform::core::waitForBackgroundWork();
    hc::test::processEvents();
  }
  WebServicesFake fake;
};

}  // namespace

// Lengths round up to the next multiple of 16, and an exact multiple stays as it is: 250 becomes
// 256, 256 stays 256 and 257 becomes 272. No extra block is added for full or empty text.
TEST(HMHttpServiceStatistic, PadsToWholeCipherBlocks) {
  const struct {
    int length;
    int padded;
  } cases[] = {{0, 0}, {1, 16}, {15, 16}, {16, 16}, {250, 256}, {256, 256}, {257, 272}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.length);
    const QString text(c.length, u'x');
    const QString out = HMHttpServiceStatistic::padToCipherBlocks(text);
    EXPECT_EQ(out.size(), c.padded);
    EXPECT_TRUE(out.startsWith(text));
    // Nothing but whitespace may follow the text, which lets a JSON reader ignore the padding
    // after decryption.
    EXPECT_EQ(out.mid(c.length).trimmed(), "");
  }
}

// Runs one report per row and compares the decrypted record with the row's three flags. A
// coordinate of -1 means unknown, and one unknown coordinate drops both: longitude -1 with
// latitude 30.25 sends neither. Zero is a real position and must be sent.
TEST_F(AppReports, StatisticsRecordIsEncipheredAndCarriesOnlyTheFieldsPresent) {
  struct Case {
    const char* what;
    QString userId;
    QString token;
    double longitude;
    double latitude;
    bool user;
    bool push;
    bool position;
  };
  const std::vector<Case> cases = {
      {"nothing known", "", "", -1, -1, false, false, false},
      {"everything known", "uid-9", "<0a0b0c0d>", 120.5, 30.25, true, true, true},
      {"longitude unknown", "uid-9", "", -1, 30.25, true, false, false},
      {"latitude unknown", "", "0a0b", 120.5, -1, false, true, false},
      {"zero is a position", "", "", 0, 0, false, false, true},
  };
  // An answer set with on() keeps serving the path, so one 200 covers the whole table; queue(),
  // used further down, supplies answers that are used up one at a time and come first.
  fake.on(kStatistic, FakeAnswer::text(""));
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    HMUserData::sharedInstance().setSh_UserID(c.userId);
    HMAppData::sharedInstance().setDeviceToken(c.token);
    HMLocationData::sharedInstance().setLongitude(c.longitude);
    HMLocationData::sharedInstance().setLatitude(c.latitude);
    HMHttpServiceStatistic::sharedInstance().startStatistic();
    // The running total n makes each pass wait for its own report. It also guarantees that a
    // recorded request exists before last() is dereferenced below.
    ASSERT_TRUE(fake.waitForCount(kStatistic, ++n));
    const RecordedRequest r = *fake.last(kStatistic);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.rawQuery, "t=1&a=2&k=1");
    ASSERT_EQ(r.body.size() % 16, 0);
    // Needed beside the block check, since an empty body has size 0 and 0 % 16 is also 0.
    ASSERT_FALSE(r.body.isEmpty());
    const QByteArray plain = plainStatistics(r);
    // Equal sizes show that decryption strips nothing: the padding is part of the plain text and
    // has to be trimmed before parsing.
    ASSERT_EQ(plain.size(), r.body.size());
    EXPECT_FALSE(r.body.contains("vuid"));  // enciphered
    const QByteArray json = plain.trimmed();
    EXPECT_EQ(plain.mid(json.size()).trimmed(), "");  // padded with spaces only
    const QJsonObject record = QJsonDocument::fromJson(json).object();
    EXPECT_EQ(record.value("vuid").toString(), HMIRSharedFunction::getUUIDString());
    EXPECT_EQ(record.value("channel").toString(), "App Store");
    EXPECT_EQ(record.value("version").toString(), HMIRSharedFunction::getCurrentVersion());
    EXPECT_EQ(record.value("appid").toInt(), 1);
    EXPECT_EQ(record.value("plat").toInt(), 2);
    EXPECT_EQ(record.value("model").toString(), HMIRSharedFunction::getMachine());
    const auto& device = platform::core::DeviceInfo::shared();
    EXPECT_EQ(record.value("os").toString(), device.systemName() + " - " + device.systemVersion());
    EXPECT_EQ(record.value("version_code").toInt(), 28);
    // Presence is tested apart from the value because a missing key also reads as an empty string.
    // An unknown user must leave the key out, not send it empty.
    EXPECT_EQ(record.contains("userid"), c.user);
    if (c.user) {
      EXPECT_EQ(record.value("userid").toString(), c.userId);
    }
    EXPECT_EQ(record.contains("udev_token"), c.push);
    if (c.push) {
      // Compared with what HMAppData hands back rather than with the row's text, so the test does
      // not depend on how a token such as "<0a0b0c0d>" is stored.
      EXPECT_EQ(record.value("udev_token").toString(), HMAppData::sharedInstance().deviceToken());
    }
    EXPECT_EQ(record.contains("longitude"), c.position);
    EXPECT_EQ(record.contains("latitude"), c.position);
    if (c.position) {
      EXPECT_EQ(record.value("longitude").toDouble(), c.longitude);
      EXPECT_EQ(record.value("latitude").toDouble(), c.latitude);
    }
  }
  // Draining first gives an unwanted repeat the chance to be counted. After five rows the total
  // must still be 5.
  settle();
  EXPECT_TRUE(HMAppData::sharedInstance().bAppActivition());
  EXPECT_EQ(fake.count(kStatistic), n);  // accepted reports are not repeated
}

// One start has to produce six attempts by itself, each failure leading to the next. The 201 in
// the list shows that a success status other than 200 still counts as a failure here.
TEST_F(AppReports, SixFailingReportsMakeSixAttemptsAndNoMore) {
  // Failures of every kind: refusing statuses and time-outs on the virtual clock.
  const FakeAnswer failures[] = {FakeAnswer::text("", 500), FakeAnswer::stalled(),
                                 FakeAnswer::text("", 404), FakeAnswer::text("", 503),
                                 FakeAnswer::stalled(),     FakeAnswer::text("", 201)};
  for (const FakeAnswer& f : failures) fake.queue(kStatistic, f);
  fake.on(kStatistic, FakeAnswer::text(""));  // what a seventh attempt would get

  HMHttpServiceStatistic& statistic = HMHttpServiceStatistic::sharedInstance();
  statistic.startStatistic();
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(fake.waitForCount(kStatistic, i + 1));
    // The clock moves once the stalled request has reached the fake, so the wait that runs out
    // belongs to that attempt. This happens for i = 1 and i = 4; the other failures need no time
    // to pass.
    if (failures[i].stall) hc::test::advance(10000);
  }
  settle();
  EXPECT_EQ(statistic.attemptCount(), 6);
  EXPECT_FALSE(HMAppData::sharedInstance().bAppActivition());

  // A later start (a return to the foreground) sends one report, and is not repeated
  // on failure once the counter has passed 5.
  fake.queue(kStatistic, FakeAnswer::text("", 500));
  // The queued 500 is taken by this seventh report. A repeat of it would take the standing 200 and
  // push the final total from 8 to 9.
  statistic.startStatistic();
  ASSERT_TRUE(fake.waitForCount(kStatistic, 7));
  settle();
  statistic.startStatistic();  // answered 200: its round trip ends the test
  ASSERT_TRUE(hc::test::waitUntil([] { return HMAppData::sharedInstance().bAppActivition(); }));
  settle();
  EXPECT_EQ(fake.count(kStatistic), 8);
}

// The app quits while a failed report is about to start again: the failure (a time-out
// on the context's clock) comes while the context closes, after the services the retry
// asks for have gone. A service made before them (so gone after them) lets the clock run
// out there. Nothing answers, starts again or is made anew once the close has begun.
TEST_F(AppReports, AReportFailingWhileTheContextClosesIsNotRetried) {
  // Runs a callback from its destructor. Held as a service of the context, it gives the test a way
  // to act in the middle of the close.
  struct AtClose {
    std::function<void()> run;
    ~AtClose() {
      if (run) run();
    }
  };
  auto owned = std::make_unique<platform::core::VirtualClock>();
  // Ownership moves into the context on the next line, so this plain pointer is how the callback
  // reaches the clock. It is valid while the context still holds the clock.
  platform::core::VirtualClock* clock = owned.get();
  auto context = std::make_unique<platform::core::AppContext>(std::move(owned));
  // The callback cannot use the unique_ptr itself: reset() clears it before deleting the object,
  // so context.get() would be null during the close.
  platform::core::AppContext* closing = context.get();
  fake.useForAllServers();
  fake.queue(kStatistic, FakeAnswer::stalled());
  fake.on(kStatistic, FakeAnswer::text("", 500));
  // Fetched before AtClose is created, so the client outlives the callback, and the callback can
  // read it without asking for a shared instance during the close.
  platform::net::HttpClient& client = platform::net::HttpClient::shared();
  // Starts at -1 so that a callback that never ran fails the later comparison with 0.
  int inFlightAfter = -1;
  QStringList madeAgain;
  context->service<AtClose>().run = [&] {
    clock->advance(10000);  // the report's wait runs out
    platform::core::waitForBackgroundWork();
    inFlightAfter = client.inFlight();
    // These services first appear in this context when the report starts, after AtClose, so they
    // are gone by now. Finding one means that some code asked for it again and had it rebuilt.
    if (closing->existing<HMUserData>()) madeAgain << "HMUserData";
    if (closing->existing<HMAppData>()) madeAgain << "HMAppData";
    if (closing->existing<HMLocationData>()) madeAgain << "HMLocationData";
  };
  HMHttpServiceStatistic::sharedInstance().startStatistic();
  ASSERT_TRUE(fake.waitForCount(kStatistic, 1));
  // The report must still be waiting when the close begins, otherwise the callback would have no
  // failure to provoke.
  ASSERT_EQ(client.inFlight(), 1);
  context.reset();
  EXPECT_EQ(inFlightAfter, 0) << "a retry started while the context closed";
  EXPECT_EQ(madeAgain.join(", ").toStdString(), "") << "made again while the context closed";
  hc::test::processEvents();
  EXPECT_EQ(fake.count(kStatistic), 1);
}

// Separates two outcomes that look alike: a readable answer with no results reports nullopt, while
// a 500 or unreadable text does not call the delegate at all. With two results the first one is
// handed over.
TEST_F(AppReports, StoreLookupReportsTheFirstResultOnMain) {
  struct Probe : HMHttpServiceCheckVersionDelegate {
    std::vector<std::optional<QJsonObject>> results;
    bool onMain = true;
    void resultOfCheckVersion(const std::optional<QJsonObject>& r) override {
      // Once false it stays false, so a single call off the main thread is still visible after the
      // last case.
      onMain = onMain && platform::core::isMainThread();
      results.push_back(r);
    }
  };
  auto probe = std::make_shared<Probe>();
  const QJsonObject first{{"version", "2.10"}, {"trackViewUrl", "http://s/app"}};
  struct Case {
    const char* what;
    QString language;
    QString path;
    FakeAnswer answer;
    bool reported;
    std::optional<QJsonObject> result;
  };
  const std::vector<Case> cases = {
      {"two results, Chinese", "zh-Hans", "/cn/lookup",
       FakeAnswer::json(QJsonObject{{"results", QJsonArray{first, QJsonObject{{"version", "1"}}}}}),
       true, first},
      {"empty results, English", "en", "/lookup",
       FakeAnswer::json(QJsonObject{{"results", QJsonArray{}}}), true, std::nullopt},
      {"no results list", "en", "/lookup", FakeAnswer::json(QJsonObject{}), true, std::nullopt},
      {"500", "en", "/lookup", FakeAnswer::json(QJsonObject{{"results", QJsonArray{first}}}, 500),
       false, std::nullopt},
      {"not JSON", "en", "/lookup", FakeAnswer::text("<html/>"), false, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ACLanguageUtil::sharedInstance().setLanguage(c.language);
    fake.on(c.path, c.answer);
    const std::size_t before = probe->results.size();
    // Four cases share "/lookup", so the wait counts from the requests already made there instead
    // of from zero.
    const int asked = fake.count(c.path);
    auto check = std::make_shared<HMHttpServiceCheckVersion>();
    check->setDelegate(std::static_pointer_cast<HMHttpServiceCheckVersionDelegate>(probe));
    check->requestAppInfoWithAppID("123456789");
    ASSERT_TRUE(fake.waitForCount(c.path, asked + 1));
    settle();
    const RecordedRequest r = *fake.last(c.path);
    EXPECT_EQ(r.method, "POST");
    EXPECT_EQ(r.rawQuery, "id=123456789");
    // Fatal on purpose: back() below needs at least one entry, and a missing report would
    // otherwise compare the result of an earlier case.
    ASSERT_EQ(probe->results.size(), before + (c.reported ? 1 : 0));
    if (c.reported) {
      EXPECT_EQ(probe->results.back(), c.result);
    }
  }
  EXPECT_TRUE(probe->onMain);
}

// Five requests give four reports. A 500 with code 1 still yields 1, and text that is not JSON or
// has no code yields null; the time-out yields no call.
TEST_F(AppReports, InReviewHandsTheCodeWhateverTheStatus) {
  struct Probe : HMHttpServiceInreviewDelegate {
    std::vector<QJsonValue> codes;
    bool onMain = true;
    void resultOfWebRequestInReview(const QJsonValue& code) override {
      onMain = onMain && platform::core::isMainThread();
      codes.push_back(code);
    }
  };
  auto probe = std::make_shared<Probe>();
  HMHttpServiceInreview& review = HMHttpServiceInreview::sharedInstance();
  review.setDelegate(std::static_pointer_cast<HMHttpServiceInreviewDelegate>(probe));
  fake.queue("/inreview", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.queue("/inreview", FakeAnswer::json(QJsonObject{{"code", 1}}, 500));
  fake.queue("/inreview", FakeAnswer::text("not json"));
  fake.queue("/inreview", FakeAnswer::json(QJsonObject{{"msg", "x"}}));
  fake.queue("/inreview", FakeAnswer::stalled());
  for (int i = 1; i <= 5; ++i) {
    review.requestReviewStatus();
    ASSERT_TRUE(fake.waitForCount("/inreview", i));
    // The fifth answer is the stalled one, so without this step the request would stay in flight
    // and settle() could not finish.
    if (i == 5) hc::test::advance(10000);
    settle();
  }
  ASSERT_EQ(probe->codes.size(), 4u);  // a transport failure reports nothing
  EXPECT_EQ(probe->codes[0], QJsonValue(0));
  EXPECT_EQ(probe->codes[1], QJsonValue(1));
  EXPECT_TRUE(probe->codes[2].isNull());
  EXPECT_TRUE(probe->codes[3].isNull());
  EXPECT_TRUE(probe->onMain);

  const RecordedRequest r = *fake.last("/inreview");
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "vc", "rd"}));
  EXPECT_EQ(r.query("appkey"), HMHttpService::appKey());
  EXPECT_EQ(r.query("vc"), "28");
  for (const RecordedRequest& each : fake.requests("/inreview")) {
    // A failed toInt() returns 0, which lies inside the accepted range of 0 to 99, so the flag is
    // what catches a missing or non-numeric value.
    bool ok = false;
    const int rd = each.query("rd").toInt(&ok);
    EXPECT_TRUE(ok && rd >= 0 && rd <= 99);
  }
}

// Success needs a 200 answer and an explicit code 0 together: a 500 with code 0 fails, and so does
// a 200 without a code, which must not be read as 0. Binding and unbinding follow the same rule.
TEST_F(AppReports, PushTokenBindingSucceedsOnlyWhenThePushServerSaysCodeZero) {
  const QString suffix = setting("keys.shopPushSuffix");
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool success;
  };
  const std::vector<Case> cases = {
      {"code 0", FakeAnswer::json(QJsonObject{{"code", 0}}), true},
      {"code 1 with status 200", FakeAnswer::json(QJsonObject{{"code", 1}}), false},
      {"no code", FakeAnswer::json(QJsonObject{{"msg", "ok"}}), false},
      {"500 with code 0", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), false},
      {"not JSON", FakeAnswer::text("ok"), false},
  };
  auto service = std::make_shared<HMHttpServiceNotification>();
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kSave, c.answer);
    fake.on(kQuit, c.answer);
    std::vector<std::pair<bool, bool>> got;  // (success, on main)
    service->registerDeviceTokenToUser_withBlock("0a0b0c0d", [&](bool ok) {
      got.push_back({ok, platform::core::isMainThread()});
    });
    service->unregisterDeviceTokenToUserWithBlock([&](bool ok) {
      got.push_back({ok, platform::core::isMainThread()});
    });
    ++n;
    // Both blocks write into this pass's vector by reference, so the pass must not end before both
    // have run.
    ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 2; }));
    for (const auto& [ok, onMain] : got) {
      EXPECT_EQ(ok, c.success);
      EXPECT_TRUE(onMain);
    }
  }
  const RecordedRequest save = *fake.last(kSave);
  EXPECT_EQ(save.method, "POST");
  EXPECT_EQ(appReportsKeySet(save), (QSet<QString>{"uid", "ak", "appkey", "time", "sign"}));
  // The set comparison above ignores order, so the signature's place at the end is checked
  // separately.
  EXPECT_EQ(save.queryKeys().last(), "sign");
  EXPECT_TRUE(WebServicesFake::signatureValid(save, suffix));
  EXPECT_EQ(save.query("ak"), "tok-9");
  EXPECT_TRUE(save.header("Content-Type").startsWith("application/json"));
  EXPECT_EQ(save.json(), (QJsonObject{{"vuid", HMIRSharedFunction::getUUIDString()},
                                      {"device_token", "0a0b0c0d"},
                                      {"bid", 201}}));
  const RecordedRequest quit = *fake.last(kQuit);
  EXPECT_EQ(quit.method, "GET");
  EXPECT_EQ(appReportsKeySet(quit), (QSet<QString>{"uid", "ak", "appkey", "time", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(quit, suffix));
  EXPECT_TRUE(quit.body.isEmpty());
  // One save per case, five in total: a refused binding is not sent again.
  EXPECT_EQ(fake.count(kSave), n);
}
