// The content-service client against the web-services fake: the queries as they arrive
// (every value percent-encoded once, "全部" as an empty value, the page address inside
// its own value), the decoded records, the answers that count as failures, and the
// category request without an id.

#include "HMRoqMediaHandler.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "ContentServicesFake.h"
#include "TestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using hc::test::waitUntil;

namespace {

// Every completion call, with the thread it ran on.
template <typename Value>
struct Calls {
  // value starts default-constructed, so for the optional aliases a call that delivers no list
  // stays distinguishable from one that delivers an empty list.
  struct Call {
    bool success = false;
    Value value;
    std::optional<platform::net::HttpError> error;
    bool onMain = false;
  };
  std::vector<Call> list;

  // The returned callback captures this, so the Calls object has to outlive the request. Each test
  // therefore waits for its answer before the object leaves scope. The thread is sampled inside
  // the callback, because by the time the test reads the list it is back on its own thread.
  auto completion() {
    return [this](bool success, const Value& value, const HMRoqMediaHandler::Error& error) {
      list.push_back({success, value, error, platform::core::isMainThread()});
    };
  }
  // Returns as soon as at least n calls have arrived, so it cannot notice a surplus call. Tests
  // that care about exactly one answer per request also check list.size().
  bool wait(std::size_t n = 1) {
    return waitUntil([&] { return list.size() >= n; });
  }
};

using ListCalls = Calls<std::optional<HMRoqMediaHandler::MediaList>>;
using SubCalls = Calls<std::optional<HMRoqMediaHandler::SubCategoryList>>;
using ReplyCalls = Calls<QJsonValue>;

// Used twice: to set up the fake catalogue and to build the query expected for the play address.
// Both have to agree with the id the client sends.
const char* kRoqMediaHandlerClientId =
    "3f2b8c1e-5a7d-4e90-b6c4-0d1e2f3a4b5c";  // the test settings' id

// GoogleTest builds a new fixture for each test, so every test has its own fake and request counts
// do not carry over from one test to the next.
class ContentService : public ::testing::Test {
 protected:
  // Runs before each test body, so the fake is already in place for all servers and the catalogue
  // is served before the client sends its first request.
  void SetUp() override {
    fake.useForAllServers();
    hc::fakes::serveCatalogue(fake, kRoqMediaHandlerClientId);
  }
  WebServicesFake fake;
};

}  // namespace

// The filter dictionary carries its own "pageNum" of "99" to show that the explicit argument "1"
// wins: the expected query holds pageNum once, with 1.
TEST_F(ContentService, VideoListQueryEncodesEveryValueAndSendsAllAsEmpty) {
  ListCalls calls;
  HMRoqMediaHandler::
      hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
          "动作 片/&=", {{"area", "全部"}, {"year", "2024 年"}, {"pageNum", "99"}}, "1", "30",
          calls.completion());
  ASSERT_TRUE(calls.wait());
  const auto r = fake.last("/c/getVideoListByFilterId");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->method, "GET");
  // Compared as raw bytes, since a decoded view would hide encoding mistakes. The filters come
  // first, then the three fixed values. In the category the space becomes %20 and "/&=" becomes
  // %2F%26%3D, so none of them can split the query.
  EXPECT_EQ(r->rawQuery,
            "area=&year=2024%20%E5%B9%B4"
            "&categoryName=%E5%8A%A8%E4%BD%9C%20%E7%89%87%2F%26%3D&pageNum=1&pageSize=30");
  // Decoding once gives back the original text. A value encoded twice would still contain percent
  // signs here.
  EXPECT_EQ(r->query("categoryName"), "动作 片/&=");

  ASSERT_EQ(calls.list.size(), 1u);
  const auto& c = calls.list[0];
  EXPECT_TRUE(c.success);
  EXPECT_TRUE(c.onMain);
  ASSERT_TRUE(c.value);
  ASSERT_EQ(c.value->size(), 2);
  const ZEVMediaModel& first = (*c.value)[0];
  EXPECT_EQ(first.m_mediaName(), "动作 片/&= p1");
  EXPECT_EQ(first.m_mediaId(), "1001");  // a numeric id, as text
  EXPECT_EQ(first.m_mediaCategoryId(), "7");
  EXPECT_TRUE(first.m_mediaIsFree());
  EXPECT_EQ(first.m_episodeEpisodeUrl(), "http://127.0.0.1:9/play/1001.html");
  // This id is text in the model just like the numeric one above, so callers handle a single form.
  EXPECT_EQ((*c.value)[1].m_mediaId(), "v-1002");
  EXPECT_FALSE((*c.value)[1].m_mediaIsFree());
}

// With an empty filter dictionary nothing is put in front of categoryName, not even a stray "&".
TEST_F(ContentService, VideoListWithoutFiltersSendsExactlyItsOwnThreeValues) {
  ListCalls calls;
  HMRoqMediaHandler::
      hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
          "Movies", {}, "2", "30", calls.completion());
  ASSERT_TRUE(calls.wait());
  EXPECT_EQ(fake.last("/c/getVideoListByFilterId")->rawQuery,
            "categoryName=Movies&pageNum=2&pageSize=30");
}

TEST_F(ContentService, FilterConditionsComeBackAsSubCategoriesWithTheirValues) {
  SubCalls calls;
  HMRoqMediaHandler::hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
      "电视剧 1&x=2", calls.completion());
  ASSERT_TRUE(calls.wait());
  const auto r = fake.last("/c/getFilterConditionsList");
  EXPECT_EQ(r->rawQuery, "categoryId=%E7%94%B5%E8%A7%86%E5%89%A7%201%26x%3D2");
  // The id contains "&x=2". Had the "&" gone out unencoded, a second key "x" would show up in this
  // list.
  EXPECT_EQ(r->queryKeys(), QStringList{"categoryId"});
  const auto& c = calls.list.at(0);
  ASSERT_TRUE(c.success && c.value);
  ASSERT_EQ(c.value->size(), 2);
  EXPECT_EQ((*c.value)[0].m_mediaSubCategoryType(), "area");
  EXPECT_EQ((*c.value)[0].m_mediaSubCategoryName(), "地区");
  const auto& values = (*c.value)[0].m_mediaSubCategoryFitlers();
  ASSERT_EQ(values.size(), 2);
  EXPECT_EQ(values[0].m_mediaSubCategoryFilterId(), "1");
  EXPECT_EQ(values[1].m_mediaSubCategoryFilterName(), "美国");
}

// Covers both a null and an empty QString. Each must still complete, with an error and on the main
// thread, so that a caller waiting for the answer is not left hanging.
TEST_F(ContentService, AnEmptyCategoryIdFailsAtOnceAndSendsNothing) {
  SubCalls calls;
  HMRoqMediaHandler::hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
      QString(), calls.completion());
  HMRoqMediaHandler::hm_roqGetMediaSubCategoryListWithCategoryId_completionHandler(
      "", calls.completion());
  ASSERT_TRUE(calls.wait(2));
  for (const auto& c : calls.list) {
    EXPECT_FALSE(c.success);
    EXPECT_FALSE(c.value);
    EXPECT_TRUE(c.error);
    EXPECT_TRUE(c.onMain);
  }
  // Gives any queued extra completion the chance to run, so the exact count below would reveal a
  // request that completed twice.
  hc::test::processEvents();
  EXPECT_EQ(calls.list.size(), 2u);
  EXPECT_EQ(fake.count("/c/getFilterConditionsList"), 0);
}

TEST_F(ContentService, ThePageAddressStaysInsideItsOwnValue) {
  ReplyCalls calls;
  const QString page = "http://v.example.test/play?id=1&ep=2 x#top";
  HMRoqMediaHandler::hm_roqRequestPlayUrl_completion(page, calls.completion());
  ASSERT_TRUE(calls.wait());
  const auto r = fake.last("/Framework/tvos/index.php");
  ASSERT_TRUE(r);
  // The slash inside the "_r" value stays as it is, while the page address is fully encoded. A raw
  // "#" would begin a fragment and cut the address short, and a raw "&" would turn "ep" into a
  // separate parameter.
  EXPECT_EQ(r->rawQuery,
            QByteArray("_r=aggregation/Api/GetParseUrl&_s=") + kRoqMediaHandlerClientId +
                "&htmlUrl=http%3A%2F%2Fv.example.test%2Fplay%3Fid%3D1%26ep%3D2%20x%23top");
  EXPECT_EQ(r->queryKeys(), QStringList({"_r", "_s", "htmlUrl"}));
  const auto& c = calls.list.at(0);
  ASSERT_TRUE(c.success);
  const QJsonObject reply = c.value.toObject();
  EXPECT_EQ(reply.value("htmlUrl").toString(), page);
  // The expected token is computed from the bytes of the page address, so it matches only if the
  // address arrived unchanged.
  EXPECT_EQ(reply.value("videoToken").toString(),
            "token-" + WebServicesFake::md5Hex(page.toUtf8()));
  EXPECT_EQ(reply.value("zevRsId").toInt(), 42);
}

TEST_F(ContentService, BlackListScriptAndDetailRepliesArePassedOnAsTheyCame) {
  ReplyCalls black;
  HMRoqMediaHandler::hm_roqRequestWebSiteBlackListWithcompletionHandler(black.completion());
  ASSERT_TRUE(black.wait());
  EXPECT_TRUE(black.list[0].success);
  EXPECT_EQ(black.list[0].value.toObject().value("data").toArray(),
            QJsonArray::fromStringList(hc::fakes::kCatalogueBlackList));
  EXPECT_TRUE(fake.last("/v/getFilterUrlRecord")->rawQuery.isEmpty());

  struct Case {
    QString updateTime;
    QByteArray query;
  };
  // A null update time still sends the key, with nothing after "=". In the second case the hyphens
  // stay, the space becomes %20 and the colon %3A.
  for (const Case& c : {Case{QString(), "lastUpdateTime="},
                        Case{"2024-06-01 10:00", "lastUpdateTime=2024-06-01%2010%3A00"}}) {
    ReplyCalls script;
    HMRoqMediaHandler::hm_roqRequestWebJSCodeWithUpdateTime_completionHandler(c.updateTime,
                                                                              script.completion());
    ASSERT_TRUE(script.wait());
    EXPECT_EQ(fake.last("/tvrq/getDelAdvJS")->rawQuery, c.query);
    const QJsonObject data = script.list[0].value.toObject().value("data").toObject();
    EXPECT_EQ(data.value("lastUpdateTime").toString(), "1717200000");
    EXPECT_EQ(data.value("values").toArray().at(0).toObject().value("delAdvJs").toString(),
              R"({"hide":[".ad"]})");
  }

  ReplyCalls detail;
  HMRoqMediaHandler::hm_roqGetMediaDetailWithId_completion("v 9", detail.completion());
  ASSERT_TRUE(detail.wait());
  EXPECT_EQ(fake.last("/v/getVideoDetail")->rawQuery, "videoId=v%209");
  EXPECT_TRUE(detail.list[0].success);
  EXPECT_EQ(detail.list[0].value.toObject().value("data").toObject().value("videoId").toString(),
            "v 9");
}

// Every case but the last sends the same valid body, so only the content type or the status
// decides. A type outside the three JSON and script ones gives -1016, even with status 200; a 500
// gives -1011 although its type is accepted; a body that does not parse gives 3840.
TEST_F(ContentService, AnswersTheClientDoesNotTakeAreFailures) {
  struct Case {
    const char* what;
    FakeAnswer answer;
    bool success;
    int code;
  };
  const QByteArray list = R"({"result": 1, "data": []})";
  const std::vector<Case> cases = {
      {"json", FakeAnswer::text(list, 200, "application/json"), true, 0},
      {"text/json", FakeAnswer::text(list, 200, "text/json; charset=utf-8"), true, 0},
      {"text/javascript", FakeAnswer::text(list, 200, "text/javascript"), true, 0},
      {"html", FakeAnswer::text(list, 200, "text/html; charset=utf-8"), false, -1016},
      {"plain text", FakeAnswer::text(list, 200), false, -1016},
      {"no type", FakeAnswer::text(list, 200, QByteArray()), false, -1016},
      {"server error", FakeAnswer::text(list, 500, "application/json"), false, -1011},
      {"not JSON", FakeAnswer::text("<html>", 200, "application/json"), false, 3840},
  };
  for (const Case& c : cases) {
    fake.queue("/c/getVideoListByFilterId", c.answer);
    ListCalls calls;
    HMRoqMediaHandler::
        hm_roqGetMediaListWithCategoryName_filterDict_pageNumber_pageSize_completionHandler(
            "Movies", {}, "1", "30", calls.completion());
    ASSERT_TRUE(calls.wait()) << c.what;
    const auto& call = calls.list[0];
    EXPECT_EQ(call.success, c.success) << c.what;
    if (c.success) {
      // An empty "data" array is a success with an empty list, which is different from having no
      // list.
      EXPECT_TRUE(call.value && call.value->isEmpty()) << c.what;
    } else {
      ASSERT_TRUE(call.error) << c.what;
      EXPECT_EQ(call.error->code, c.code) << c.what;
      EXPECT_FALSE(call.value) << c.what;
    }
  }
}

// "result" may be the number 1, 1.0 or the text "1"; 0, "x" or a missing key gives no list. Once
// it is 1, a "data" that is absent or not an array gives an empty list. Entries that are not
// objects are skipped: of {..}, 5, "x", {..} two records remain.
TEST(HMRoqMediaHandler, ListRepliesDecodeOnlyWithResultOne) {
  struct Case {
    const char* reply;
    std::optional<int> records;  // none: no list
  };
  const std::vector<Case> cases = {
      {R"({"result": 0, "data": [{}]})", std::nullopt},
      {R"({"data": [{}]})", std::nullopt},
      {R"({"result": "x", "data": [{}]})", std::nullopt},
      {R"({"result": 1})", 0},
      {R"({"result": 1, "data": {"videoId": 1}})", 0},
      {R"({"result": "1", "data": [{"videoId": 1}, 5, "x", {"videoId": 2}]})", 2},
      {R"({"result": 1.0, "data": [{}]})", 1},
      {R"([1, 2])", std::nullopt},
  };
  for (const Case& c : cases) {
    // Going through a variant lets an object and a top-level array reach the decoders as the same
    // QJsonValue type, which the last case needs.
    const QJsonValue reply = QJsonValue::fromVariant(QJsonDocument::fromJson(c.reply).toVariant());
    const auto media = HMRoqMediaHandler::mediaListWithDic(reply);
    const auto subs = HMRoqMediaHandler::subCategoryFiltersWithDic(reply);
    // Both decoders are held to the same table, so a change to the rule in one has to be made in
    // the other too.
    EXPECT_EQ(media.has_value(), c.records.has_value()) << c.reply;
    EXPECT_EQ(subs.has_value(), c.records.has_value()) << c.reply;
    if (c.records) {
      EXPECT_EQ(media->size(), *c.records) << c.reply;
      EXPECT_EQ(subs->size(), *c.records) << c.reply;
    }
  }
}

// The three marks are "-", "." and "_". "~" is encoded as %7E, although the URI standard counts it
// as unreserved, so a stock percent-encoder with default settings would not pass.
TEST(HMRoqMediaHandler, EncodingKeepsOnlyLettersDigitsAndThreeMarks) {
  EXPECT_EQ(HMRoqMediaHandler::encodeString("aZ09-._"), "aZ09-._");
  EXPECT_EQ(HMRoqMediaHandler::encodeString(" !\"#$%&'()*+,/:;<=>?@[\\]^`{|}~"),
            "%20%21%22%23%24%25%26%27%28%29%2A%2B%2C%2F%3A%3B%3C%3D%3E%3F%40%5B%5C%5D%5E%60%7B"
            "%7C%7D%7E");
  // Encoding works on UTF-8 bytes: two characters of three bytes each give six escapes.
  EXPECT_EQ(HMRoqMediaHandler::encodeString("全部"), "%E5%85%A8%E9%83%A8");
  // Without parameters the address comes back with no trailing "?".
  EXPECT_EQ(HMRoqMediaHandler::encodeUrl_withParamDic("http://h/p", {}), "http://h/p");
  // Keys are encoded as well as values, and an empty value keeps its "=".
  EXPECT_EQ(HMRoqMediaHandler::encodeUrl_withParamDic("http://h/p", {{"a b", "c&d"}, {"e", ""}}),
            "http://h/p?a%20b=c%26d&e=");
}
