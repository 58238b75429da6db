/*
 * Checks the hot activity request and the layout request against a fake server: how each is
 * signed, and which flag and value the delegate gets for good, refused and broken answers. One
 * probe implements both delegate interfaces and stores the hits in order. The tests run through a
 * table of answers, wait for one more hit per case and look at the newest. The two services use
 * their flags differently, so their tables can't be merged.
 */
#include "HMHttpHotActivity.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <mutex>

#include "HMHttpServiceDynamic.h"
#include "HMUserData.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

const QString kHot = "/hotactivity/get";
const QString kLayout = "/servicepage/get";

// Both callbacks end in add(), which also notes the thread. The mutex guards hits because the
// thread of the callback is something the tests check and so can't take for granted.
struct HttpHotActivityProbe : HMHttpHotActivityDelegate, HMHttpServiceDelegate {
  struct Hit {
    qint64 flag = -1;
    QJsonValue value;
    bool onMain = false;
  };
  std::mutex mutex;
  std::vector<Hit> hits;
  void add(qint64 flag, const QJsonValue& v) {
    std::lock_guard lock(mutex);
    hits.push_back({flag, v, platform::core::isMainThread()});
  }
  void resultOfRequestHotActivity_resultInfo(qint64 flag, const QJsonValue& v) override {
    add(flag, v);
  }
  void resultOfRequest_parameters(qint64 flag, const QJsonValue& v) override { add(flag, v); }
  // Returns a copy made under the lock, so a test can go through the hits while new ones are still
  // being added.
  std::vector<Hit> all() {
    std::lock_guard lock(mutex);
    return hits;
  }
};

class Activity : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    HMUserData::sharedInstance().setSh_UserID("1001");
    HMUserData::sharedInstance().setSh_AccessToken("tok");
  }
  // Counts all hits since the test began, as none are removed. A caller must therefore pass the
  // running total, not 1 for each request.
  bool waitHits(std::size_t n) {
    return hc::test::waitUntil([&] { return probe->all().size() >= n; });
  }
  static QString pointsSuffix() {
    return platform::core::Settings::shared().string("keys.pointsSuffix");
  }
  // A set ignores the order of the keys, and duplicates as well, so these tests fix only which
  // keys are sent.
  static QSet<QString> keySet(const RecordedRequest& r) {
    const QStringList keys = r.queryKeys();
    return QSet<QString>(keys.begin(), keys.end());
  }

  WebServicesFake fake;
  std::shared_ptr<HttpHotActivityProbe> probe = std::make_shared<HttpHotActivityProbe>();
};

}  // namespace

TEST_F(Activity, HotActivitiesAreSignedAndReportDataTheServersMessageOrAFailure) {
  HMHttpHotActivity& hot = HMHttpHotActivity::sharedInstance();
  hot.setDelegate(std::static_pointer_cast<HMHttpHotActivityDelegate>(probe));
  const QJsonArray list{QJsonObject{{"title", "Spring"}, {"size", "16*9"}}};
  struct Case {
    const char* what;
    FakeAnswer answer;
    qint64 flag;
    QJsonValue value;
  };
  // Code 0 gives flag 0 with the data. Any other code, or none, gives flag 1 with the server's
  // msg, even when data came along. Where no usable answer exists the flag is also 1 but the value
  // is null, so the value is what tells a refusal from a failure.
  const std::vector<Case> cases = {
      {"code 0", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", list}}), 0, list},
      {"code 7", FakeAnswer::json(QJsonObject{{"code", 7}, {"msg", "over"}}), 1, "over"},
      {"no code", FakeAnswer::json(QJsonObject{{"msg", "odd"}, {"data", list}}), 1, "odd"},
      {"status 500", FakeAnswer::json(QJsonObject{{"code", 0}, {"data", list}}, 500), 1,
       QJsonValue()},
      {"not JSON", FakeAnswer::text("<html>"), 1, QJsonValue()},
      {"dropped", FakeAnswer::dropped(), 1, QJsonValue()},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kHot, c.answer);
    hot.requestHotActivityData();
    // Raises the total before waiting: the third case waits for three hits, so the hits of earlier
    // cases can't satisfy it.
    ASSERT_TRUE(waitHits(++n));
    const HttpHotActivityProbe::Hit hit = probe->all().back();
    EXPECT_EQ(hit.flag, c.flag);
    EXPECT_EQ(hit.value, c.value);
    EXPECT_TRUE(hit.onMain);
  }
  const RecordedRequest r = *fake.last(kHot);
  EXPECT_EQ(r.method, "GET");
  EXPECT_EQ(keySet(r), (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "sign"}));
  EXPECT_TRUE(WebServicesFake::signatureValid(r, pointsSuffix()));
}

TEST_F(Activity, LayoutRequestSendsItsVersionAndTellsAnswerFromNone) {
  auto dynamic = std::make_shared<HMHttpServiceDynamic>();
  dynamic->setDelegate(std::static_pointer_cast<HMHttpServiceDelegate>(probe));
  const QJsonObject layout{{"code", 0}, {"action", 2}, {"data", QJsonObject{{"version_id", 9}}}};
  struct Case {
    const char* what;
    qint64 version;
    FakeAnswer answer;
    qint64 flag;
  };
  // Flag 0 means that an object arrived, even a refusal with code 5, so the receiver has to read
  // the code itself. Flag 1 means an answer without an object, such as an empty body or a list.
  // Flag 2 is a failure with an error text. In the case about the limit the padding alone is as
  // long as the limit, so the JSON around it takes the body over.
  const std::vector<Case> cases = {
      {"new layout", 0, FakeAnswer::json(layout), 0},
      {"refusal passes as an answer", 9, FakeAnswer::json(QJsonObject{{"code", 5}}), 0},
      {"empty answer", 9, FakeAnswer::text("", 200, "application/json"), 1},
      {"a list is no object", 9, FakeAnswer::json(QJsonArray{layout}), 1},
      {"not JSON", 9, FakeAnswer::text("<html>", 200, "text/html"), 2},
      {"longer than the layout's limit", 9,
       FakeAnswer::json(QJsonObject{{"code", 0}, {"pad", QString(HMHttpServiceDynamic::replyLimit(), 'x')}}),
       2},
      {"status 500", 9, FakeAnswer::json(layout, 500), 2},
      {"dropped", 9, FakeAnswer::dropped(), 2},
  };
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kLayout, c.answer);
    dynamic->requestWithId(c.version);
    ASSERT_TRUE(waitHits(++n));
    const HttpHotActivityProbe::Hit hit = probe->all().back();
    EXPECT_EQ(hit.flag, c.flag);
    EXPECT_TRUE(hit.onMain);
    if (c.flag == 0) {
      EXPECT_TRUE(hit.value.isObject());
    } else if (c.flag == 1) {
      // Either form of no value is accepted, so receivers shouldn't tell null from undefined.
      EXPECT_TRUE(hit.value.isNull() || hit.value.isUndefined());
    } else {
      EXPECT_FALSE(hit.value.toObject().value("error").toString().isEmpty());
    }
    // Checked for each case, since version 0 must be sent as well and not be left out as if it
    // were unset.
    const RecordedRequest r = *fake.last(kLayout);
    EXPECT_EQ(r.query("version_id"), QString::number(c.version));
    EXPECT_EQ(keySet(r),
              (QSet<QString>{"appkey", "time", "uid", "ak", "vuid", "version_id", "sign"}));
    EXPECT_TRUE(WebServicesFake::signatureValid(r, pointsSuffix()));
  }
  // The first hit belongs to the first case; its object must come through whole, with code and
  // action and not just the data.
  EXPECT_EQ(probe->all()[0].value.toObject(), layout);
}
