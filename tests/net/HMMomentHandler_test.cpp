/*
 * Drives HMMomentHandler against a fake web server and checks what it asks for, what it hands to
 * its delegate and what it leaves in the cache file. A request goes to the fake, its answer is
 * parsed and sorted, and FeedProbe records the resulting callback on the main thread, where the
 * tests wait for it by count. Type 2 stands for a first page, 0 for newer and 1 for older
 * articles, and the cache follows first pages alone. The fixture holds the handler in a shared
 * pointer, so a test can also drop it while an answer is still on its way.
 */
#include "HMMomentHandler.h"

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <mutex>

#include "HMFile.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"

using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {

// The three kinds of page share this path and differ just in their query, so an answer set for it
// serves whichever request comes next.
const QString kFeed = "/NewZoduzAvor/Public/Open/";

// Turns the three delegate callbacks into one list, so a test can check their order and count as
// well as their contents. Data hits leave the reason null, and the other two kinds leave the list
// empty.
struct FeedProbe : HMMomentHandlerDelegate {
  struct Hit {
    QString kind;  // "data", "error", "failed"
    qint64 type = -1;
    CLMomentList data;
    QString reason;
    bool onMain = false;
  };
  std::vector<Hit> hits;  // main thread only
  void responseForRequestType_data(qint64 type, const CLMomentList& data) override {
    hits.push_back({"data", type, data, QString(), platform::core::isMainThread()});
  }
  void responseErrorWithReason_type(const QString& reason, qint64 type) override {
    hits.push_back({"error", type, {}, reason, platform::core::isMainThread()});
  }
  void responseFailedWithReason_type(const QString& reason, qint64 type) override {
    hits.push_back({"failed", type, {}, reason, platform::core::isMainThread()});
  }
};

// The id is a JSON value because the tests send it both as text ("5") and as a number (11). The
// counters are mixed on purpose of coverage too: "read" is the text "12" while "good" and "share"
// are numbers, and all three must come out as integers.
QJsonObject article(const QJsonValue& aid, const QString& title) {
  return QJsonObject{{"aid", aid},
                     {"category", "tips"},
                     {"title", title},
                     {"subtitle", "sub"},
                     {"abstract", "abs"},
                     {"img_url", "http://img/" + title},
                     {"video_url", ""},
                     {"datetime", "2024-05-01 10:00"},
                     {"article_url", "http://a/" + title},
                     {"good", 3},
                     {"read", "12"},
                     {"share", 1}};
}

// An accepted answer needs both levels: ret 200 outside and code 0 inside "data", with the
// articles in a second "data" within it. The refusal cases further down break one level at a time.
FakeAnswer feedAnswer(const QJsonArray& articles) {
  return FakeAnswer::json(
      QJsonObject{{"ret", 200}, {"data", QJsonObject{{"code", 0}, {"data", articles}}}});
}

QStringList aids(const CLMomentList& list) {
  QStringList out;
  for (const auto& m : list) out << m->aid();
  return out;
}

// Reads the raw text through HMFile instead of through the handler, so that the stored form can be
// compared. An empty optional means that no page has been stored, which differs from a stored
// empty list.
std::optional<QString> cache() {
  return HMFile::sharedInstance().readCacheMessageDirectory_fileName("moment", "moment.json");
}

// The servers are redirected and the delegate is set before a test body runs, so no request can
// leave without both. The fixture keeps its own reference to the probe, which stays readable after
// a test has dropped the handler.
class Feed : public ::testing::Test {
 protected:
  void SetUp() override {
    fake.useForAllServers();
    handler->setDelegate(std::static_pointer_cast<HMMomentHandlerDelegate>(probe));
  }
  // Counts hits since the start of the test, not since the last call, so successive steps have to
  // pass 1, 2, 3 and so on.
  bool waitHits(std::size_t n) {
    return hc::test::waitUntil([&] { return probe->hits.size() >= n; });
  }

  WebServicesFake fake;
  std::shared_ptr<FeedProbe> probe = std::make_shared<FeedProbe>();
  std::shared_ptr<HMMomentHandler> handler = HMMomentHandler::create();
};

}  // namespace

TEST_F(Feed, RequestsAskForTwentyArticlesInTheFixedUnsignedQuery) {
  fake.on(kFeed, feedAnswer({}));
  handler->requestBegin();
  handler->requestDropDown(15);
  handler->requestPullUp(0);
  // The requests are sent without waiting in between and may arrive in any order, hence the
  // comparison as a set. The count of three is awaited first, because a set alone would not show
  // how many arrived.
  ASSERT_TRUE(fake.waitForCount(kFeed, 3));
  QSet<QByteArray> queries;
  for (const RecordedRequest& r : fake.requests(kFeed)) {
    EXPECT_EQ(r.method, "GET");
    queries.insert(r.rawQuery);
  }
  EXPECT_EQ(queries,
            (QSet<QByteArray>{"service=Open.getArticleInfoApi&aid=0&action=new&func=list&num=20",
                              "service=Open.getArticleInfoApi&aid=15&action=new&func=list&num=20",
                              "service=Open.getArticleInfoApi&aid=0&action=old&func=list&num=20"}));
}

TEST_F(Feed, OnlyFirstPagesAreCachedAndIdsSortAsNumbers) {
  EXPECT_TRUE(handler->getStorageData().isEmpty());

  // The ids are chosen to tell the two orders apart: sorted downwards as text they would be 9, 7,
  // 5, 10, as numbers they are 10, 9, 7, 5.
  const QJsonArray first{article("5", "five"), article("10", "ten"), article("7", "seven"),
                         article("9", "nine")};
  fake.on(kFeed, feedAnswer(first));
  handler->requestBegin();
  ASSERT_TRUE(waitHits(1));
  FeedProbe::Hit hit = probe->hits[0];
  EXPECT_EQ(hit.kind, "data");
  EXPECT_EQ(hit.type, 2);
  EXPECT_TRUE(hit.onMain);
  EXPECT_EQ(aids(hit.data), (QStringList{"10", "9", "7", "5"}));
  const CLMoment& ten = *hit.data[0];
  EXPECT_EQ(ten.title(), "ten");
  EXPECT_EQ(ten.category(), "tips");
  EXPECT_EQ(ten.subtitle(), "sub");
  EXPECT_EQ(ten.abstract(), "abs");
  EXPECT_EQ(ten.img_url(), "http://img/ten");
  EXPECT_EQ(ten.video_url(), "");
  // QString compares null and empty as equal, so the line above would also pass for a missing
  // value. An empty text in the answer has to stay a non-null empty string.
  EXPECT_FALSE(ten.video_url().isNull());
  EXPECT_EQ(ten.date(), "2024-05-01 10:00");
  EXPECT_EQ(ten.article_url(), "http://a/ten");
  EXPECT_EQ(ten.good(), 3);
  EXPECT_EQ(ten.read(), 12);
  EXPECT_EQ(ten.share(), 1);

  // The cache holds the answer's list as it came: compact.
  const auto stored = cache();
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->toUtf8(), platform::core::json::compact(first));
  EXPECT_EQ(QJsonDocument::fromJson(stored->toUtf8()).array(), first);
  // The file keeps the order of the answer (5, 10, 7, 9), so the descending order here shows that
  // sorting happens again when the cache is read.
  EXPECT_EQ(aids(handler->getStorageData()), (QStringList{"10", "9", "7", "5"}));

  // Newer and older pages are reported with their types and leave the cache alone.
  fake.on(kFeed, feedAnswer({article(11, "eleven"), article(12, "twelve")}));
  handler->requestDropDown(10);
  ASSERT_TRUE(waitHits(2));
  EXPECT_EQ(probe->hits[1].type, 0);
  EXPECT_EQ(aids(probe->hits[1].data), (QStringList{"12", "11"}));
  fake.on(kFeed, feedAnswer({article(2, "two"), article(4, "four")}));
  handler->requestPullUp(5);
  ASSERT_TRUE(waitHits(3));
  EXPECT_EQ(probe->hits[2].type, 1);
  EXPECT_EQ(aids(probe->hits[2].data), (QStringList{"4", "2"}));
  EXPECT_EQ(QJsonDocument::fromJson(cache()->toUtf8()).array(), first);

  // An empty first page replaces the cache with an empty list.
  fake.on(kFeed, feedAnswer({}));
  handler->requestBegin();
  ASSERT_TRUE(waitHits(4));
  EXPECT_EQ(probe->hits[3].type, 2);
  EXPECT_TRUE(probe->hits[3].data.isEmpty());
  // An empty stored page reads the same as the state at the start of the test, when nothing had
  // been stored: an empty list in both cases.
  EXPECT_TRUE(handler->getStorageData().isEmpty());
}

TEST_F(Feed, ArticleFieldsAreReadAsTheListNeedsThem) {
  // Odd values are read leniently and do not drop the article: "7 likes" gives 7, 2.9 is cut to 2,
  // and null or an array gives 0. The id "x" counts as 0, which places it after 42.
  const CLMomentList list = HMMomentHandler::parseData(
      QJsonArray{QJsonObject{{"aid", 42}, {"img_url", ""}, {"good", "7 likes"}, {"read", 2.9}},
                 QJsonObject{{"aid", "x"}, {"good", QJsonValue()}, {"share", QJsonArray{1}}}});
  ASSERT_EQ(list.size(), 2);
  EXPECT_EQ(list[0]->aid(), "42");
  EXPECT_EQ(list[0]->aidValue(), 42);
  EXPECT_EQ(list[0]->img_url(), "");
  EXPECT_FALSE(list[0]->img_url().isNull());  // no picture
  EXPECT_TRUE(list[1]->img_url().isNull());   // picture cell with the placeholder
  EXPECT_EQ(list[0]->good(), 7);
  EXPECT_EQ(list[0]->read(), 2);
  EXPECT_EQ(list[1]->aidValue(), 0);
  EXPECT_EQ(list[1]->good(), 0);
  EXPECT_EQ(list[1]->share(), 0);
  EXPECT_TRUE(list[1]->title().isNull());
}

// Each refusal and failure names the type of the request it ends.
TEST_F(Feed, RefusalsAndFailuresReachTheirOwnCallbacks) {
  // The kind "failed" stands for a reply in which the service itself refuses, "error" for a bad
  // status, a lost connection or an unreadable body. A null reason differs from an empty one here:
  // null demands a null reason in the callback.
  struct Case {
    const char* what;
    FakeAnswer answer;
    std::function<void()> request;
    QString kind;
    qint64 type;
    QString reason;  // null: none
  };
  const std::vector<Case> cases = {
      {"ret not 200", FakeAnswer::json(QJsonObject{{"ret", 500}, {"msg", "busy"}}),
       [&] { handler->requestBegin(); }, "failed", 2, "busy"},
      {"data code not 0",
       FakeAnswer::json(
           QJsonObject{{"ret", 200}, {"data", QJsonObject{{"code", 3}, {"msg", "no more"}}}}),
       [&] { handler->requestPullUp(4); }, "failed", 1, "no more"},
      {"refused without a message", FakeAnswer::json(QJsonObject{{"ret", 404}}),
       [&] { handler->requestDropDown(4); }, "failed", 0, ""},
      {"status 502", FakeAnswer::json(QJsonObject{{"ret", 200}}, 502),
       [&] { handler->requestBegin(); }, "error", 2, QString()},
      {"dropped", FakeAnswer::dropped(), [&] { handler->requestDropDown(4); }, "error", 0,
       "The network connection was lost."},
      {"status 200, not JSON", FakeAnswer::text("<html>busy</html>", 200, "text/html"),
       [&] { handler->requestPullUp(4); }, "error", 1,
       "The data couldn't be read because it isn't in the correct format."},
  };
  // The cases share one probe, so the awaited total grows by one with each of them.
  std::size_t n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fake.on(kFeed, c.answer);
    c.request();
    ASSERT_TRUE(waitHits(++n));
    const FeedProbe::Hit& hit = probe->hits.back();
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.type, c.type);
    EXPECT_TRUE(hit.onMain);
    if (c.reason.isNull()) {
      EXPECT_TRUE(hit.reason.isNull()) << hit.reason.toStdString();
    } else if (c.kind == "error") {
      // For errors a reason in the table demands just some text, and the wording is not compared.
      // Refusals must pass on the server's message exactly, such as "no more" from the inner
      // level.
      EXPECT_FALSE(hit.reason.isEmpty());
    } else {
      EXPECT_EQ(hit.reason, c.reason);
    }
  }
  // Two of the cases are first pages, the kind that would be cached, so this also shows that a
  // refused or failed first page writes no file.
  EXPECT_FALSE(cache());
}

TEST_F(Feed, AnAnswerAfterTheHandlerWentIsDropped) {
  fake.on(kFeed, feedAnswer({article("1", "one")}).after(500));
  handler->requestBegin();
  // The request must have reached the server before the handler goes away, otherwise the test
  // would cover a request that was never sent.
  ASSERT_TRUE(fake.waitForCount(kFeed, 1));
  // A weak pointer observes the request without keeping it alive. Its expiry is the sign that the
  // request has ended, since no callback will come to wait for.
  std::weak_ptr<HMHttpServiceMoments> request = handler->httpMoments();
  handler.reset();
  hc::test::advance(500);
  ASSERT_TRUE(hc::test::waitUntil([&] { return request.expired(); }));
  // Runs whatever was still queued for the main thread, so that a late callback would be recorded
  // before the check for none.
  hc::test::processEvents();
  EXPECT_TRUE(probe->hits.empty());
  EXPECT_FALSE(cache());
}
