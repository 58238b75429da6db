/*
 * Checks the upload of the remote list and the launch picture request against a fake web server.
 * One probe plays three parts: delegate of both services and provider of the list, which supplies
 * the data to upload and is told to reload with the answer. Because it notes everything in one
 * list, the order of reload and report can be checked. The sync service is a shared instance that
 * outlives a test, so the fixture sets its delegate and provider afresh. The launch tests create
 * their own objects, but these share a tag in the preferences, the MD5 of the last accepted body.
 */
#include "HMHttpServiceSynCloud.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <mutex>

#include "HMHttpServiceLaunchInfo.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kHttpServiceSynCloudSync = "/v1/sync";
const QString kLaunch = "/launchpic/get";

// Records, in one list, what the delegate and the remote-list provider heard.
struct HttpServiceSynCloudProbe : HMHttpServiceSynCloudDelegate,
                                  HMHttpServiceLaunchInfoDelegate,
                                  HMSynCloudProvider {
  struct Hit {
    QString what;
    qint64 flag = -1;
    QJsonObject dic;
    bool onMain = false;
  };
  std::mutex mutex;
  std::vector<Hit> hits;
  // The list that gets uploaded; the accepted-answer test compares the request body with this same
  // field.
  QJsonArray remotes{QJsonObject{{"remote_id", "r1"}, {"type", 1}}};

  // Callers work out the thread before they call this, so onMain describes the callback itself.
  // The lock covers just the append.
  void add(Hit h) {
    std::lock_guard lock(mutex);
    hits.push_back(std::move(h));
  }
  std::vector<Hit> all() {
    std::lock_guard lock(mutex);
    return hits;
  }
  void resultOfSynchronize_parameters(qint64 flag, const QJsonObject& dic) override {
    add({"sync", flag, dic, platform::core::isMainThread()});
  }
  void resultOfRequestLaunchInfoResult_resultDic(qint64 flag, const QJsonObject& dic) override {
    add({"launch", flag, dic, platform::core::isMainThread()});
  }
  QJsonArray synchronizeData() override { return remotes; }
  void reloadWithAnswer(const QJsonObject& answer) override {
    // A reload has no flag of its own; -1 keeps it apart from the 0, 1 and 2 of a sync report.
    add({"reload", -1, answer, platform::core::isMainThread()});
  }
};

class CloudSync : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("1001");
    HMUserData::sharedInstance().setSh_AccessToken("tok");
    // Needed for every test: the shared instance would otherwise keep the previous probe, or no
    // provider at all after the test that sets it to null.
    sync().setDelegate(std::static_pointer_cast<HMHttpServiceSynCloudDelegate>(probe));
    sync().setRemoteListProvider(std::static_pointer_cast<HMSynCloudProvider>(probe));
  }
  static HMHttpServiceSynCloud& sync() { return HMHttpServiceSynCloud::sharedInstance(); }
  static QString setting(const QString& path) {
    return platform::core::Settings::shared().string(path);
  }
  bool waitHits(std::size_t n) {
    return hc::test::waitUntil([&] { return probe->all().size() >= n; });
  }

  WebServicesFake fake;
  std::shared_ptr<HttpServiceSynCloudProbe> probe = std::make_shared<HttpServiceSynCloudProbe>();
};

}  // namespace

// An empty user ID or an empty token is enough on its own to count as logged out. The caller then
// gets flag 2 with an empty object and no request is sent.
TEST_F(CloudSync, WhileLoggedOutAnswersTwoAndNothingAtOnce) {
  for (const auto& [uid, token] : {std::pair<QString, QString>{"", "tok"}, {"1001", ""}}) {
    // Each pass expects exactly one hit, so the hit of the previous pass has to go first.
    probe->hits.clear();
    HMUserData::sharedInstance().setSh_UserID(uid);
    HMUserData::sharedInstance().setSh_AccessToken(token);
    sync().requestSynchronize();
    // Handling the waiting events is enough here, as the report does not depend on an answer from
    // the server.
    hc::test::processEvents();
    const auto hits = probe->all();
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].what, "sync");
    EXPECT_EQ(hits[0].flag, 2);
    EXPECT_TRUE(hits[0].dic.isEmpty());
    EXPECT_TRUE(hits[0].onMain);
  }
  EXPECT_EQ(fake.count(kHttpServiceSynCloudSync), 0);
}

// The provider gets the whole answer, while the delegate afterwards gets flag 0 and an empty
// object. A delegate that reads the list on flag 0 therefore finds it already reloaded.
TEST_F(CloudSync, AcceptedAnswerReloadsTheListBeforeTheReport) {
  const QJsonObject answer{{"code", 0}, {"data", QJsonArray{QJsonObject{{"remote_id", "r2"}}}}};
  fake.on(kHttpServiceSynCloudSync, FakeAnswer::json(answer));
  sync().requestSynchronize();
  ASSERT_TRUE(waitHits(2));
  const auto hits = probe->all();
  EXPECT_EQ(hits[0].what, "reload");
  EXPECT_EQ(hits[0].dic, answer);
  EXPECT_TRUE(hits[0].onMain);
  EXPECT_EQ(hits[1].what, "sync");
  EXPECT_EQ(hits[1].flag, 0);
  EXPECT_TRUE(hits[1].dic.isEmpty());
  EXPECT_TRUE(hits[1].onMain);

  const RecordedRequest r = *fake.last(kHttpServiceSynCloudSync);
  EXPECT_EQ(r.method, "POST");
  // Compared as a list, so the order counts as well: it is the order in which the entries are
  // signed, with the signature last.
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "service", "time", "sign"}));
  EXPECT_EQ(r.query("appkey"), setting("keys.appKey"));
  EXPECT_EQ(r.query("service"), setting("keys.remoteListService"));
  // Both sides read the test clock, which this test does not move, so the seconds can be compared
  // exactly.
  EXPECT_EQ(r.query("time").toLongLong(), hc::test::clock().nowSeconds());
  // Names and values are joined without separators and the suffix follows. With the values A, S
  // and 5 and the suffix X, the text to hash is "appkeyAserviceStime5X".
  EXPECT_EQ(r.query("sign"),
            WebServicesFake::md5Hex(("appkey" + r.query("appkey") + "service" + r.query("service") +
                                     "time" + r.query("time") + setting("keys.cloudSyncSuffix"))
                                        .toUtf8()));
  // The user ID and token go in the body; the query identifies just the app and the service.
  EXPECT_EQ(r.json(),
            (QJsonObject{{"user_id", "1001"}, {"access_token", "tok"}, {"data", probe->remotes}}));
}

// Code 403001 alone yields flag 1 and keeps its answer for the delegate. The other cases yield 2
// with an empty object, and that includes an answer without a code, which the install order
// request accepts.
TEST_F(CloudSync, OtherAnswersAreRefusalsOrFailures) {
  const QJsonObject elsewhere{{"code", 403001}, {"msg", "elsewhere"}};
  struct Case {
    const char* what;
    FakeAnswer answer;
    qint64 flag;
    QJsonObject dic;
  };
  const std::vector<Case> cases = {
      {"logged in elsewhere", FakeAnswer::json(elsewhere), 1, elsewhere},
      {"code 5", FakeAnswer::json(QJsonObject{{"code", 5}}), 2, {}},
      {"no code", FakeAnswer::json(QJsonObject{{"data", QJsonArray()}}), 2, {}},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}}, 500), 2, {}},
      {"not JSON", FakeAnswer::text("busy"), 2, {}},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kHttpServiceSynCloudSync, c.answer);
    sync().requestSynchronize();
    // Relies on one hit per request: an unwanted reload would add a second one and upset the count
    // for the cases that follow.
    ASSERT_TRUE(waitHits(++n));
    EXPECT_EQ(probe->all().back().what, "sync");
    EXPECT_EQ(probe->all().back().flag, c.flag);
    EXPECT_EQ(probe->all().back().dic, c.dic);
  }
  // Kept out of the table because its object is not fixed: it carries an error text, of which the
  // test requires only that it is not empty.
  fake.on(kHttpServiceSynCloudSync, FakeAnswer::dropped());
  sync().requestSynchronize();
  ASSERT_TRUE(waitHits(++n));
  EXPECT_EQ(probe->all().back().flag, 2);
  EXPECT_FALSE(probe->all().back().dic.value("error").toString().isEmpty());
  for (const auto& h : probe->all()) EXPECT_NE(h.what, "reload");
}

// Having no provider does not stop the request. The upload goes out with an empty list and the
// delegate still hears the outcome.
TEST_F(CloudSync, WithoutAProviderAStandInUploadsAnEmptyList) {
  sync().setRemoteListProvider(nullptr);
  fake.on(kHttpServiceSynCloudSync, FakeAnswer::json(QJsonObject{{"code", 0}}));
  sync().requestSynchronize();
  ASSERT_TRUE(waitHits(1));
  // The probe is no longer the provider, so the first hit must be the report; a reload would show
  // -1 here.
  EXPECT_EQ(probe->all()[0].flag, 0);
  EXPECT_EQ(fake.last(kHttpServiceSynCloudSync)->json().value("data").toArray(), QJsonArray());
}

TEST_F(CloudSync, LaunchPictureTagSuppressesARepeatedAnswer) {
  // Written out as bytes because the tag is a hash of the exact text. Building it from a
  // QJsonObject would leave key order and spacing to the serializer.
  const QByteArray body = R"({"code":0,"data":{"pic":"http://p/1.jpg"}})";
  auto launch = std::make_shared<HMHttpServiceLaunchInfo>();
  launch->setDelegate(std::static_pointer_cast<HMHttpServiceLaunchInfoDelegate>(probe));
  fake.on(kLaunch, FakeAnswer::text(body, 200, "application/json"));

  launch->requestLaunchInfo();
  ASSERT_TRUE(waitHits(1));
  EXPECT_EQ(probe->all()[0].what, "launch");
  EXPECT_EQ(probe->all()[0].flag, 0);
  EXPECT_EQ(probe->all()[0].dic.value("data").toObject().value("pic").toString(), "http://p/1.jpg");
  EXPECT_EQ(platform::core::Preferences::standard().stringForKey(HMHttpServiceLaunchInfo::kTagKey),
            WebServicesFake::md5Hex(body));

  // The same text again: asked, not reported (its request object goes once its answer
  // has been read). A new text is reported.
  auto again = std::make_shared<HMHttpServiceLaunchInfo>();
  again->setDelegate(std::static_pointer_cast<HMHttpServiceLaunchInfoDelegate>(probe));
  again->requestLaunchInfo();
  // A suppressed answer produces no hit to wait for. The test therefore gives up its own reference
  // and watches the weak one until the pending request has let go too.
  std::weak_ptr<HMHttpServiceLaunchInfo> read = again;
  again.reset();
  ASSERT_TRUE(hc::test::waitUntil([&] { return read.expired(); }));
  EXPECT_EQ(fake.count(kLaunch), 2);
  EXPECT_EQ(probe->all().size(), 1u);
  fake.on(kLaunch, FakeAnswer::text(R"({"code":0})", 200, "application/json"));
  launch->requestLaunchInfo();
  ASSERT_TRUE(waitHits(2));
  // Gives a surplus report the chance to arrive before the count is checked.
  hc::test::processEvents();
  EXPECT_EQ(probe->all().size(), 2u);
  EXPECT_EQ(probe->all()[1].dic, (QJsonObject{{"code", 0}}));

  // Other statuses are reported every time and leave the tag alone.
  fake.on(kLaunch, FakeAnswer::json(QJsonObject{{"msg", "down"}}, 503));
  // Two identical 503 answers raise the total from 2 to 4, which shows that the comparison with
  // the tag is not applied to them.
  launch->requestLaunchInfo();
  launch->requestLaunchInfo();
  ASSERT_TRUE(waitHits(4));
  EXPECT_EQ(probe->all()[3].flag, 1);
  EXPECT_EQ(probe->all()[3].dic, (QJsonObject{{"msg", "down"}}));
  // Still the hash of the last accepted body, so a failure in between does not make that body
  // count as new.
  EXPECT_EQ(platform::core::Preferences::standard().stringForKey(HMHttpServiceLaunchInfo::kTagKey),
            WebServicesFake::md5Hex(R"({"code":0})"));
}

// The picture size comes from the device profile: 320x480 asks for 640*960, while 320x568 and the
// larger 414x736 both ask for 640*1136.
TEST_F(CloudSync, LaunchPictureSizeFollowsTheScreenAndNothingIsKeptWithoutADelegate) {
  struct Case {
    const char* profile;
    const char* picsize;
  };
  auto& device = platform::core::DeviceInfo::shared();
  for (const Case& c :
       {Case{"320x480", "640*960"}, Case{"320x568", "640*1136"}, Case{"414x736", "640*1136"}}) {
    device.setProfile(*platform::core::DeviceInfo::profileNamed(c.profile));
    EXPECT_EQ(HMHttpServiceLaunchInfo::imageSizeByDevice(), c.picsize);
  }

  fake.on(kLaunch, FakeAnswer::json(QJsonObject{{"code", 0}}));
  auto launch = std::make_shared<HMHttpServiceLaunchInfo>();
  launch->requestLaunchInfo();
  // With no delegate there will be no hit, so the wait is on the requests the fake has received.
  ASSERT_TRUE(fake.waitForCount(kLaunch, 1));
  const RecordedRequest r = *fake.last(kLaunch);
  EXPECT_EQ(r.queryKeys(), (QStringList{"appkey", "picsize"}));
  EXPECT_EQ(r.query("appkey"), setting("keys.appKey"));
  // The loop above left the 414x736 profile in place, which is why this size is expected.
  EXPECT_EQ(r.query("picsize"), "640*1136");
  // Without a delegate the answer is dropped and the tag stays unwritten.
  std::weak_ptr<HMHttpServiceLaunchInfo> weak = launch;
  // The object stays until its answer has been dealt with, so its end marks the moment when the
  // tag can be checked.
  launch.reset();
  ASSERT_TRUE(hc::test::waitUntil([&] { return weak.expired(); }));
  EXPECT_FALSE(
      platform::core::Preferences::standard().hasStoredValue(HMHttpServiceLaunchInfo::kTagKey));
  EXPECT_TRUE(probe->all().empty());
}
