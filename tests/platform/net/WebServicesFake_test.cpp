// The web-services fake is the peer of every request test: its routing and its
// one-shot answers are checked here through the real client.
#include "WebServicesFake.h"

#include <gtest/gtest.h>

#include "TestSupport.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

using namespace platform::net;
using hc::fakes::FakeAnswer;
using hc::fakes::RecordedRequest;
using hc::fakes::WebServicesFake;

namespace {
// Sends requests through the shared HttpClient to a fake built inside each test and compares the
// status codes that come back. The helper turns the asynchronous send into a blocking call: the
// callback writes into a local, and the wait watches for it to leave -1, so -1 must not be a real
// answer. The routing test gives each rule its own status, so the number alone tells which rule
// answered.
int statusOf(const QString& url, const QByteArray& method = "GET") {
  HttpRequest r;
  r.method = method;
  r.url = QUrl(url);
  int status = -1;
  HttpClient::shared().send(r, platform::core::mainQueue(),
                            [&](const HttpResponse& resp) { status = resp.status; });
  hc::test::waitUntil([&] { return status != -1; });
  return status;
}
}  // namespace

TEST(WebServicesFake, RoutesByMethodPathPrefixAndOneShotAnswers) {
  WebServicesFake fake;
  fake.on("/a", FakeAnswer::text("any", 201));
  // A GET to /a still gets 201 from the route above; only a POST gets 202.
  fake.on("POST", "/a", FakeAnswer::text("post", 202));
  fake.onPrefix("/files/", [](const RecordedRequest& r) {
    return FakeAnswer::text(r.path.toUtf8(), r.path.endsWith(".zip") ? 200 : 203);
  });
  fake.queue("/a", FakeAnswer::text("first", 299));
  fake.loadAnswers(QJsonObject{{"/table", QJsonObject{{"status", 418}, {"body", "tea"}}}});
  const QString b = fake.baseUrl();

  EXPECT_EQ(statusOf(b + "/a"), 299);  // the one-shot answer first
  EXPECT_EQ(statusOf(b + "/a"), 201);
  EXPECT_EQ(statusOf(b + "/a", "POST"), 202);
  EXPECT_EQ(statusOf(b + "/files/x/a.zip"), 200);
  EXPECT_EQ(statusOf(b + "/files/b.txt"), 203);
  EXPECT_EQ(statusOf(b + "/table"), 418);
  EXPECT_EQ(statusOf(b + "/nothing"), 404);
  EXPECT_EQ(fake.requests().size(), 7);
  // Two GETs and one POST: the count goes by path, whatever the method.
  EXPECT_EQ(fake.count("/a"), 3);
}

TEST(WebServicesFake, PointsEveryServerRoleAtItself) {
  WebServicesFake fake;
  fake.useForAllServers();
  const QJsonObject servers = platform::core::Settings::shared().object("servers");
  // An empty object would let the loop below pass without comparing anything.
  ASSERT_FALSE(servers.isEmpty());
  for (auto it = servers.begin(); it != servers.end(); ++it) {
    EXPECT_EQ(it.value().toString(), fake.baseUrl()) << it.key().toStdString();
  }
}
