/*
 * Checks how requests are written, how answers are judged and how changes of reachability are
 * reported. Parameters pass through a form, JSON or multipart writer to a local fake server, which
 * keeps each request by path for the test to inspect. Answers come back through a reader to a
 * completion on the main thread, where Got stores them. The client works asynchronously, so a test
 * waits for the completion before it looks at the result or at the recorded request. The
 * reachability test needs no server: it plays status changes into the shared object and must undo
 * them at the end.
 */
#include "platform/net/SessionClient.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/AppPaths.h"
#include "platform/net/Reachability.h"

using namespace platform::net;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Collects what one request reports. The call count is kept apart from the result, so a test can
// wait on it and add up several requests.
struct Got {
  std::optional<SessionResult> result;
  bool onMain = false;
  int calls = 0;
  // The returned function holds a pointer to this object, so the object must stay in place and
  // outlive the request.
  SessionCompletion completion() {
    return [this](const SessionResult& r) {
      result = r;
      onMain = platform::core::isMainThread();
      ++calls;
    };
  }
  bool wait() {
    return hc::test::waitUntil([this] { return calls > 0; });
  }
};

}  // namespace

// Escaping works on UTF-8 bytes with uppercase hex, so "中" becomes its three bytes E4 B8 AD. A
// space becomes %20 and not "+", and a real "+" becomes %2B, so the two can't be confused when the
// server decodes them.
TEST(HttpWriters, PercentEscapeLeavesOnlyUnreservedCharacters) {
  struct Case {
    QString in;
    QByteArray out;
  } cases[] = {
      {"a+b/c=", "a%2Bb%2Fc%3D"},
      {"AZaz09-._~", "AZaz09-._~"},
      {"!*'();:@&=+$,/?%#[] ", "%21%2A%27%28%29%3B%3A%40%26%3D%2B%24%2C%2F%3F%25%23%5B%5D%20"},
      {"中", "%E4%B8%AD"},
      {"", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(percentEscape(c.in), c.out) << c.in.toStdString();
}

TEST(HttpWriters, FormEncodingEscapesOnceAndFlattensNesting) {
  // QJsonObject keeps its keys sorted, so the output starts with "a" although "b" is written first
  // here. Nested keys become n[k], array items repeat arr[], and true becomes 1.
  const QJsonObject params{{"b", "x y&z=1"},
                           {"a", 5},
                           {"f", 2.5},
                           {"t", true},
                           {"n", QJsonObject{{"k", "v"}}},
                           {"arr", QJsonArray{1, "two"}}};
  // The brackets of the built-up names are escaped too: arr[] is sent as arr%5B%5D. Each part is
  // escaped once, since a second pass would turn %5B into %255B.
  EXPECT_EQ(formEncode(params),
            "a=5&arr%5B%5D=1&arr%5B%5D=two&b=x%20y%26z%3D1&f=2.5&n%5Bk%5D=v&t=1");
}

TEST(SessionClient, WritersReachTheServerAsSent) {
  WebServicesFake fake;
  // No writer is set on this client, so it shows the default, which is form encoding.
  SessionClient form;
  form.setResponseReader(ResponseReader::Raw);
  SessionClient json;
  json.setRequestWriter(RequestWriter::Json);
  const QJsonObject params{{"mobile", "138 0000+1"}, {"n", 7}};

  Got g1, g2, g3, g4;
  form.get(QUrl(fake.baseUrl() + "/q?x=1"), params, g1.completion());
  form.post(QUrl(fake.baseUrl() + "/f"), params, g2.completion());
  json.post(QUrl(fake.baseUrl() + "/j"), params, g3.completion());
  form.postMultipart(
      QUrl(fake.baseUrl() + "/m"), params,
      [](MultipartForm& m) {
        // The content holds a line break followed by two dashes, the same bytes that begin a
        // multipart delimiter, and must still arrive whole. The length is given so that the array
        // is built from exactly these six bytes.
        m.addFile("file", "pic.jpg", "image/jpeg", QByteArray("\xff\xd8\r\n--", 6));
      },
      g4.completion());
  // The four requests may finish in any order, so the records are read after the last completion.
  ASSERT_TRUE(hc::test::waitUntil([&] { return g1.calls + g2.calls + g3.calls + g4.calls == 4; }));

  const auto q = *fake.last("/q");
  EXPECT_EQ(q.method, "GET");
  // Parameters join the query already in the URL with "&" and don't replace it.
  EXPECT_EQ(q.rawQuery, "x=1&mobile=138%200000%2B1&n=7");
  EXPECT_TRUE(q.body.isEmpty());

  const auto f = *fake.last("/f");
  EXPECT_EQ(f.form("mobile"), "138 0000+1");
  EXPECT_EQ(f.form("n"), "7");
  EXPECT_TRUE(f.header("Content-Type").startsWith("application/x-www-form-urlencoded"));

  const auto j = *fake.last("/j");
  EXPECT_EQ(j.header("Content-Type"), "application/json");
  // JSON keeps 7 as a number, while the form and multipart bodies carry it as the text "7".
  EXPECT_EQ(j.json(), params);

  const auto parts = fake.last("/m")->multipart();
  // The two parameters come first, in key order, and the file added by the callback follows them.
  ASSERT_EQ(parts.size(), 3);
  EXPECT_EQ(parts[0].name, "mobile");
  EXPECT_EQ(parts[0].data, "138 0000+1");
  EXPECT_EQ(parts[1].name, "n");
  EXPECT_EQ(parts[1].data, "7");
  EXPECT_EQ(parts[2].name, "file");
  EXPECT_EQ(parts[2].fileName, "pic.jpg");
  EXPECT_EQ(parts[2].contentType, "image/jpeg");
  EXPECT_EQ(parts[2].data, QByteArray("\xff\xd8\r\n--", 6));
}

TEST(SessionClient, ReadersJudgeTheAnswerAndCompleteOnMain) {
  WebServicesFake fake;
  fake.on("/ok", FakeAnswer::json(QJsonObject{{"code", 0}}));
  fake.on("/list", FakeAnswer::json(QJsonArray{1, 2}));
  fake.on("/html", FakeAnswer::text("<html/>", 200, "text/html"));
  fake.on("/bad", FakeAnswer::json(QJsonObject{{"code", 9}}, 500));
  // The errorCode is compared only when ok is false; the 0 in the other rows is a filler.
  struct Case {
    QString path;
    ResponseReader reader;
    bool ok;
    int errorCode;
  } cases[] = {
      {"/ok", ResponseReader::Json, true, 0},       {"/list", ResponseReader::Json, true, 0},
      {"/html", ResponseReader::Json, false, 3840}, {"/html", ResponseReader::Raw, true, 0},
      {"/bad", ResponseReader::Raw, false, -1011},  {"/missing", ResponseReader::Raw, false, -1011},
  };
  // The same HTML body fails with 3840 under the JSON reader and passes under the raw one. A bad
  // HTTP status gives -1011 even with the raw reader, which accepts any body.
  for (const Case& c : cases) {
    SessionClient client;
    client.setResponseReader(c.reader);
    Got g;
    client.get(QUrl(fake.baseUrl() + c.path), {}, g.completion());
    ASSERT_TRUE(g.wait());
    EXPECT_TRUE(g.onMain);
    EXPECT_EQ(g.result->ok(), c.ok) << c.path.toStdString();
    if (!c.ok) {
      EXPECT_EQ(g.result->error->code, c.errorCode) << c.path.toStdString();
    }
  }
  // A client with its default reader still parses the body of a failed answer, so callers can read
  // the server's own code beside the error.
  SessionClient client;
  Got g;
  client.get(QUrl(fake.baseUrl() + "/bad"), {}, g.completion());
  ASSERT_TRUE(g.wait());
  EXPECT_EQ(g.result->error->description, "Request failed: internal server error (500)");
  EXPECT_EQ(g.result->json.toObject().value("code").toInt(), 9);  // the body stays readable
}

TEST(SessionClient, DownloadCompletesOnMainWithTheStoredFile) {
  WebServicesFake fake;
  // The stored name comes from the answer, "list.json", and not from the last part of the URL,
  // "d".
  fake.on("/d", FakeAnswer::file("DATA", "list.json"));
  SessionClient client;
  QString path;
  bool done = false;
  client.download(QUrl(fake.baseUrl() + "/d"), platform::core::paths::caches(),
                  [&](const QString& p, const std::optional<HttpError>& e) {
                    EXPECT_TRUE(platform::core::isMainThread());
                    EXPECT_FALSE(e.has_value());
                    path = p;
                    done = true;
                  });
  ASSERT_TRUE(hc::test::waitUntil([&] { return done; }));
  EXPECT_EQ(path, QDir(platform::core::paths::caches()).filePath("list.json"));
  EXPECT_TRUE(QFile::exists(path));
}

TEST(Reachability, SimulatedChangesReachTheHandlerOnce) {
  auto& r = Reachability::shared();
  std::vector<Reachability::Status> seen;
  r.setChangeHandler([&](Reachability::Status s) { seen.push_back(s); });
  // This status is set before monitoring starts and repeated after it. Together with the start,
  // that must give a single ViaWiFi report, because a status equal to the last one is no change.
  r.simulate(Reachability::Status::ViaWiFi);
  r.startMonitoring();
  r.simulate(Reachability::Status::ViaWiFi);
  r.simulate(Reachability::Status::NotReachable);
  EXPECT_FALSE(r.isReachable());
  r.simulate(Reachability::Status::ViaWWAN);
  EXPECT_TRUE(r.isReachableViaWWAN());
  r.stopMonitoring();
  // Monitoring has stopped, so this change must not reach the handler, and the recorded list ends
  // with ViaWWAN.
  r.simulate(Reachability::Status::NotReachable);
  EXPECT_EQ(seen, (std::vector<Reachability::Status>{Reachability::Status::ViaWiFi,
                                                     Reachability::Status::NotReachable,
                                                     Reachability::Status::ViaWWAN}));
  // The handler refers to the local list, while the Reachability object is shared and outlives
  // this test. Leaving the handler set would let a later change write to a dead vector.
  r.setChangeHandler(nullptr);
  r.clearSimulation();
  EXPECT_NE(r.status(), Reachability::Status::Unknown);
}
