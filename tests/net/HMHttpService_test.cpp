/*
 * Tests the base HTTP service in two parts. The static helpers that sign, escape and build bodies
 * are compared with a table of known answers. The asynchronous request runs against a fake server
 * through a subclass that records the two hooks: one receives any HTTP answer whatever its status,
 * the other receives lost connections and timeouts. Delays and timeouts follow a test clock moved
 * by hand, so a test first waits until the server has the request and then advances the time. A
 * pending request keeps its object alive, which is why the objects that send are owned by a
 * shared_ptr.
 */
#include "HMHttpService.h"

#include <gtest/gtest.h>

#include <QJsonArray>

#include "NetTestSupport.h"
#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Records what reaches the two hooks.
class HttpServiceProbe : public HMHttpService {
 public:
  struct Hit {
    bool error = false;
    qint64 status = 0;
    QString text;
    QString name;
    int errorCode = 0;
    bool onMain = false;
  };
  // Held through shared pointers so that a test can copy them and still read the hits after the
  // probe itself has been destroyed.
  std::shared_ptr<std::vector<Hit>> hits = std::make_shared<std::vector<Hit>>();
  std::shared_ptr<std::mutex> mutex = std::make_shared<std::mutex>();

  std::vector<Hit> seen() const {
    std::lock_guard lock(*mutex);
    return *hits;
  }

 protected:
  void analysisWithResponseCode_ResponseString_requestName(qint64 status, const QString& text,
                                                           const QString& name) override {
    // The hooks run off the main thread while the test polls seen(), so both sides need the lock.
    std::lock_guard lock(*mutex);
    hits->push_back({false, status, text, name, 0, platform::core::isMainThread()});
  }
  void responseError(const platform::net::HttpError& e) override {
    std::lock_guard lock(*mutex);
    // This hook is given neither status nor request name, so those fields stay 0 and null and only
    // the error code tells such hits apart.
    hits->push_back({true, 0, QString(), QString(), e.code, platform::core::isMainThread()});
  }
};

}  // namespace

TEST(HMHttpService, SignaturesMatchIndependentKnownAnswers) {
  const QJsonObject ka = nettest::knownAnswers();
  ASSERT_FALSE(ka.isEmpty());
  for (const QJsonValue& v : ka.value("signatures").toArray()) {
    const QJsonObject c = v.toObject();
    const QString name = c.value("name").toString();
    const QJsonObject table = c.value("table").toObject();
    const QString sign = c.value("sign").toString();
    EXPECT_EQ(HMHttpService::signValueByEncodingKeyValueDic_withSuffix(
                  table, c.value("suffix").toString()),
              sign)
        << name.toStdString();
    // The query carries every entry once, escaped, and ends with the signature.
    const QString query = HMHttpService::urlParamSuffixByDic_sign(table, sign);
    // An empty table must not leave a leading "&" in front of the signature.
    if (table.isEmpty()) {
      EXPECT_EQ(query, "sign=" + sign);
    } else {
      EXPECT_TRUE(query.endsWith("&sign=" + sign)) << query.toStdString();
      EXPECT_FALSE(query.contains("&&"));
      // Wrapping the query in a recorded request lets the fake parse it and recompute the
      // signature, so escaping and signing are checked together.
      hc::fakes::RecordedRequest r;
      r.rawQuery = query.toUtf8();
      EXPECT_TRUE(WebServicesFake::signatureValid(r, c.value("suffix").toString()))
          << name.toStdString();
      // One item for each entry plus the signature: a table of three gives four items.
      EXPECT_EQ(r.queryItems().size(), table.size() + 1);
    }
  }
  // No table at all gives a null string, which a caller can tell from a signature.
  EXPECT_TRUE(HMHttpService::signValueByEncodingKeyValueDic_withSuffix(std::nullopt, "s").isNull());
}

TEST(HMHttpService, EscapesBodiesAndPartnerSchemesMatchKnownAnswers) {
  const QJsonObject ka = nettest::knownAnswers();
  for (const QJsonValue& v : ka.value("escapes").toArray()) {
    const QJsonObject c = v.toObject();
    EXPECT_EQ(HMHttpService::encodeToPercentEscapeString(c.value("text").toString()),
              c.value("escaped").toString());
    EXPECT_EQ(HMHttpService::decodeFromPercentEscapeString(c.value("escaped").toString()),
              c.value("text").toString());
  }
  // The bare plus becomes a space while the escaped one stays a plus. Unescaping first and
  // replacing pluses afterwards would give "a b c" instead.
  EXPECT_EQ(HMHttpService::decodeFromPercentEscapeString("a+b%2Bc"), "a b+c");
  // The bytes FF and FE cannot occur in UTF-8, so there is no text to return and the result is
  // null rather than a damaged string.
  EXPECT_TRUE(HMHttpService::decodeFromPercentEscapeString("%FF%FE").isNull());

  // Form bodies: strings only, every value escaped once.
  EXPECT_EQ(HMHttpService::httpBodyWithParameters(QJsonObject{{"a", "x"}, {"n", 5}}), "a=x");
  // No string entries is the empty form, never "no body".
  EXPECT_EQ(HMHttpService::httpBodyWithParameters(QJsonObject{}), "");
  // Needed besides the comparison above, because a null QString also compares equal to "".
  EXPECT_FALSE(HMHttpService::httpBodyWithParameters(QJsonObject{}).isNull());
  EXPECT_FALSE(HMHttpService::httpBodyWithParameters(QJsonObject{{"n", 5}}).isNull());
  // Without the escape, the "&" and "=" inside the first value would be read as a further field
  // named admin.
  EXPECT_EQ(
      HMHttpService::httpBodyWithParameters(QJsonObject{{"code", "x&admin=1"}, {"pw", "a+b/c="}}),
      "code=x%26admin%3D1&pw=a%2Bb%2Fc%3D");

  // A bare number yields a null string instead of JSON text.
  EXPECT_TRUE(HMHttpService::httpBodyJSONWithParameters(QJsonValue(3)).isNull());
  const QString json = HMHttpService::httpBodyJSONWithParameters(QJsonObject{{"k", "v"}});
  // A line break shows the indented form, as compact JSON has none. The content is then compared
  // after parsing, which leaves the exact spacing open.
  EXPECT_TRUE(json.contains("\n"));
  EXPECT_EQ(QJsonDocument::fromJson(json.toUtf8()).object(), (QJsonObject{{"k", "v"}}));

  const QJsonObject g = ka.value("grouped").toObject();
  auto& settings = platform::core::Settings::shared();
  // The helpers read their keys from the settings and not from arguments, so the keys of the known
  // answers must be in place before the calls.
  settings.override("keys.tvBrandClientId", g.value("clientId"));
  settings.override("keys.tvBrandClientSecret", g.value("clientSecret"));
  // Sets the last millisecond of the known second. For a time of 5 this is 5999 ms, which must
  // still count as 5; rounding would make it 6 and change the URL.
  hc::test::clock().setNowMs(qint64(g.value("time").toDouble()) * 1000 + 999);
  EXPECT_EQ(HMHttpService::groupedBaseUrl(g.value("address").toString()),
            g.value("url").toString());

  for (const QJsonValue& v : ka.value("cleaning").toArray()) {
    const QJsonObject c = v.toObject();
    settings.override("keys.cleanPartner", c.value("key"));
    EXPECT_EQ(HMHttpService::cleanServiceSignValueByParamDic(c.value("table").toObject()),
              c.value("sign").toString());
  }
  EXPECT_TRUE(HMHttpService::cleanServiceSignValueByParamDic(std::nullopt).isNull());
}

// An HTTP status, even 404, is an answer and goes to the first hook. Only the dropped and the
// stalled request end in the error hook.
TEST(HMHttpService, EveryStatusReachesTheAnswerHookOnTheRequestQueue) {
  WebServicesFake fake;
  fake.on("/html404", FakeAnswer::text("<html>missing</html>", 404, "text/html"));
  // The last byte is an accented letter in Latin-1, but on its own it is not valid UTF-8.
  fake.on("/latin", FakeAnswer::text(QByteArray("caf\xe9", 4), 200));
  fake.on("/empty", FakeAnswer::text("", 200));
  fake.on("/drop", FakeAnswer::dropped());
  fake.on("/slow", FakeAnswer::stalled());

  auto probe = std::make_shared<HttpServiceProbe>();
  const QString base = fake.baseUrl();
  // Requests go out one at a time and each waits for its hit, so indexes 0 to 4 below match the
  // names A to E.
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", base + "/html404", "A");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->seen().size() == 1; }));
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", base + "/latin", "B");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->seen().size() == 2; }));
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", base + "/empty", "C");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->seen().size() == 3; }));
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      "x", "POST", base + "/drop", "D");
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->seen().size() == 4; }));
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", base + "/slow", "E");
  // The clock may move only once the request has reached the server; otherwise the time could pass
  // before the timeout starts to count.
  ASSERT_TRUE(fake.waitForCount("/slow", 1));
  // The timeout is 10000 ms: after 9999 there are still four hits, and one more millisecond brings
  // the fifth.
  hc::test::advance(9999);
  hc::test::processEvents();
  EXPECT_EQ(probe->seen().size(), 4u);
  hc::test::advance(1);
  ASSERT_TRUE(hc::test::waitUntil([&] { return probe->seen().size() == 5; }));

  const auto hits = probe->seen();
  EXPECT_FALSE(hits[0].error);
  EXPECT_EQ(hits[0].status, 404);
  EXPECT_EQ(hits[0].text, "<html>missing</html>");
  EXPECT_EQ(hits[0].name, "A");
  EXPECT_TRUE(hits[1].text.isNull());  // not UTF-8
  // An empty body gives an empty string that is not null, so the hook can tell "nothing sent" from
  // "could not be decoded".
  EXPECT_FALSE(hits[2].text.isNull());
  EXPECT_TRUE(hits[2].text.isEmpty());
  EXPECT_TRUE(hits[3].error);
  EXPECT_EQ(hits[3].errorCode, -1005);
  EXPECT_TRUE(hits[4].error);
  EXPECT_EQ(hits[4].errorCode, -1001);
  for (const auto& h : hits) EXPECT_FALSE(h.onMain);
  EXPECT_EQ(fake.last("/html404")->method, "GET");
  EXPECT_TRUE(fake.last("/html404")->body.isEmpty());
}

// The request name decides how the body is treated. A STATISTIC body of 32 bytes is enciphered,
// while one of 31 bytes leaves the request with an empty body.
TEST(HMHttpService, StatisticsBodyIsEncipheredOnlyInWholeBlocks) {
  WebServicesFake fake;
  fake.on("/stat", FakeAnswer::json(QJsonObject{{"code", 0}}));
  auto probe = std::make_shared<HttpServiceProbe>();
  const QString body31 = QString(31, 'a');
  // Blocks are counted in bytes, not characters. The Chinese character is one character but three
  // bytes in UTF-8, so padding to 30 characters gives 29 + 3 = 32 bytes.
  const QString body32 =
      QString("{\"k\":\"\xe4\xb8\xad\"}").leftJustified(32 - 2, ' ');  // 32 bytes
  ASSERT_EQ(body32.toUtf8().size(), 32);
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      body31, "POST", fake.baseUrl() + "/stat", "STATISTIC");
  ASSERT_TRUE(fake.waitForCount("/stat", 1));
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      body32, "POST", fake.baseUrl() + "/stat", "STATISTIC");
  ASSERT_TRUE(fake.waitForCount("/stat", 2));
  // Same address and method as before but another name: this body arrives unchanged and is marked
  // as JSON.
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      "{}", "POST", fake.baseUrl() + "/stat", "REQUEST_CLEAN_ORDER");
  ASSERT_TRUE(fake.waitForCount("/stat", 3));

  const auto got = fake.requests("/stat");
  EXPECT_TRUE(got[0].body.isEmpty());
  // The enciphered body is as long as the text, so no padding is added to a length that already
  // fits.
  EXPECT_EQ(got[1].body.size(), 32);
  EXPECT_NE(got[1].body, body32.toUtf8());
  const QByteArray key = platform::core::Settings::shared().string("keys.statistics").toLatin1();
  EXPECT_EQ(WebServicesFake::decryptStatistics(got[1].body, key), body32.toUtf8());
  EXPECT_EQ(got[2].header("Content-Type"), "application/json");
  EXPECT_EQ(got[2].body, "{}");
}

TEST(HMHttpService, PendingRequestHoldsItsObject) {
  WebServicesFake fake;
  fake.on("/later", FakeAnswer::json(QJsonObject{{"code", 0}}).after(1000));
  auto probe = std::make_shared<HttpServiceProbe>();
  // Taken before the probe is released, because the hits must remain readable once the object has
  // gone.
  auto hits = probe->hits;
  auto mutex = probe->mutex;
  std::weak_ptr<HttpServiceProbe> weak = probe;
  probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
      QString(), "GET", fake.baseUrl() + "/later", "L");
  // From here on the pending request alone keeps the object alive, so the weak pointer must not
  // have expired yet.
  probe.reset();
  EXPECT_FALSE(weak.expired());
  ASSERT_TRUE(fake.waitForCount("/later", 1));
  hc::test::advance(1000);
  ASSERT_TRUE(hc::test::waitUntil([&] {
    std::lock_guard lock(*mutex);
    return hits->size() == 1;
  }));
  // Needs a wait of its own: the hit is recorded while the object is still in use, so its release
  // comes slightly later.
  EXPECT_TRUE(hc::test::waitUntil([&] { return weak.expired(); }));
}

TEST(HMHttpService, AnEmptyFormIsPostedAsAForm) {
  WebServicesFake fake;
  fake.on("/form", FakeAnswer::json(QJsonObject{{"code", 0}}));
  auto probe = std::make_shared<HttpServiceProbe>();
  // Both tables yield a body that is empty but not null, the second because its number is skipped.
  // The content type must still be that of a form.
  for (const QJsonObject& table : {QJsonObject{}, QJsonObject{{"n", 5}}}) {
    probe->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
        HMHttpService::httpBodyWithParameters(table), "POST", fake.baseUrl() + "/form", "F");
  }
  ASSERT_TRUE(fake.waitForCount("/form", 2));
  for (const auto& r : fake.requests("/form")) {
    EXPECT_EQ(r.header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_TRUE(r.body.isEmpty());
  }
}

// A request has to hold its object until the answer comes, which is impossible for one that no
// shared_ptr owns. Such a call sends nothing and reaches neither hook.
TEST(HMHttpService, AnObjectNoSharedPtrOwnsIsRefusedAndSendsNothing) {
  WebServicesFake fake;
  fake.on("/owned", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on("/raw", FakeAnswer::json(QJsonObject{{"code", 0}}));
  {
    HttpServiceProbe onTheStack;
    onTheStack.httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
        QString(), "GET", fake.baseUrl() + "/raw", "raw");
    // Sent after the refused request as a yardstick: once this answer is in, a request from the
    // stack object would have had time to show up as well.
    auto owned = std::make_shared<HttpServiceProbe>();
    owned->httpAsynchronousRequestWithMessageBody_requestType_requestURL_requestName(
        QString(), "GET", fake.baseUrl() + "/owned", "shared");
    ASSERT_TRUE(hc::test::waitUntil([&] { return owned->seen().size() == 1; }));
    hc::test::processEvents();
    EXPECT_TRUE(onTheStack.seen().empty());
  }
  // The object on the stack is gone; its request never went out to answer into it.
  hc::test::processEvents();
  // Counted after the scope has ended, so this also covers anything that might have been sent
  // late.
  EXPECT_EQ(fake.count("/raw"), 0);
  EXPECT_EQ(fake.count("/owned"), 1);
}
