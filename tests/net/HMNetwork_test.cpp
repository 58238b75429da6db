/*
 * Exercises the overridable hooks of HMNetwork through a subclass that writes each hook call down
 * as a short text. Plain requests end in responseSuccess or responseError, downloads in
 * downloadComplete or downloadError_filePath, and the tests wait for the number of events to grow
 * before they look at them. The fake server then shows what was sent, and the file system what a
 * download left behind.
 */
#include "HMNetwork.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"

using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Hook calls are flattened to texts so that a whole sequence can be compared at once. The
// overrides do not call the base versions, apart from the folder lookup.
class Recorder : public HMNetwork {
 public:
  QStringList events;  // "success:<data>", "error:<code>", "done:<path>", "failed:<code>:<path>"
  // Latches: one hook call off the main thread turns it false for good, so checking it once at the
  // end covers the whole test.
  bool allOnMain = true;
  QString folder;

 protected:
  void responseSuccess(const QByteArray& data) override {
    note("success:" + QString::fromUtf8(data));
  }
  void responseError(const platform::net::HttpError& e) override {
    note("error:" + QString::number(e.code));
  }
  void downloadComplete(const QUrl& file) override { note("done:" + file.toLocalFile()); }
  void downloadError_filePath(const platform::net::HttpError& e, const QUrl& file) override {
    note("failed:" + QString::number(e.code) + ":" + file.toLocalFile());
  }
  // While no folder is set the base class decides, so one recorder can test the default place
  // first and a subclass's own place afterwards.
  QString getDownloadPositionPath() override {
    return folder.isEmpty() ? HMNetwork::getDownloadPositionPath() : folder;
  }

 private:
  void note(const QString& e) {
    allOnMain = allOnMain && platform::core::isMainThread();
    events << e;
  }
};

}  // namespace

TEST(HMNetwork, RequestTypesSendWhatTheyShould) {
  WebServicesFake fake;
  fake.on("/doc", FakeAnswer::text("plain answer"));
  auto net = std::make_shared<Recorder>();
  // The space and the ampersand would break an unescaped form body, and the number must arrive as
  // the text "3".
  const QJsonObject params{{"name", "a b&c"}, {"n", 3}};

  // Each request that has an answer is awaited before the next one leaves, so the positions in the
  // list of received requests match the order of the calls.
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/doc?x=1", 0, params);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 1; }));
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/doc", 1, params);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 2; }));
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/doc", 2, params);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 3; }));
  // Type 5 sends nothing and calls no hook: only the following GET arrives.
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/doc", 5, params);
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/doc", 0, std::nullopt);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 4; }));
  hc::test::processEvents();

  EXPECT_EQ(net->events, QStringList(4, "success:plain answer"));
  EXPECT_TRUE(net->allOnMain);
  const auto got = fake.requests("/doc");
  // Five calls were made but four requests arrived, the call with type 5 being the one left out.
  ASSERT_EQ(got.size(), 4);
  EXPECT_EQ(got[0].method, "GET");
  EXPECT_EQ(got[0].rawQuery, "x=1");  // the parameters are not used
  EXPECT_TRUE(got[0].body.isEmpty());
  EXPECT_EQ(got[1].method, "POST");
  EXPECT_EQ(got[1].form("name"), "a b&c");
  EXPECT_EQ(got[1].form("n"), "3");
  EXPECT_EQ(got[2].method, "POST");
  const auto parts = got[2].multipart();
  // QJsonObject keeps its keys sorted, so "n" is the first part and "name" the second, whatever
  // the order in which they were written.
  ASSERT_EQ(parts.size(), 2);
  EXPECT_EQ(parts[1].name, "name");
  EXPECT_EQ(parts[1].data, "a b&c");
  EXPECT_EQ(got[3].method, "GET");
}

// The two ways to fail share one hook and are told apart by code: the 404 gives -1011, although
// its body arrived, and the request without an answer gives -1001.
TEST(HMNetwork, StatusOutsideSuccessAndTransportFailuresGoToTheErrorHook) {
  WebServicesFake fake;
  fake.on("/gone", FakeAnswer::text("<html>404</html>", 404, "text/html"));
  fake.on("/slow", FakeAnswer::stalled());
  auto net = std::make_shared<Recorder>();
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/gone", 0, std::nullopt);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 1; }));
  net->requestOperationWithURL_requestType_parameters(fake.baseUrl() + "/slow", 1, QJsonObject{});
  // Time may be moved on only once the request is out, otherwise the 10 seconds could pass before
  // its timeout has started to run.
  ASSERT_TRUE(fake.waitForCount("/slow", 1));
  hc::test::advance(10000);
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 2; }));
  EXPECT_EQ(net->events, (QStringList{"error:-1011", "error:-1001"}));
}

TEST(HMNetwork, DownloadLandsUnderItsSuggestedName) {
  WebServicesFake fake;
  fake.on("/codes/get", FakeAnswer::file("PK-zip", "a.zip"));
  fake.on("/codes/missing", FakeAnswer::text("nope", 404));
  auto net = std::make_shared<Recorder>();
  // The address ends in "get" while the server suggests "a.zip", so the stored name shows which of
  // the two was used.
  net->requestDownloadTaskWithURL(fake.baseUrl() + "/codes/get");
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 1; }));
  const QString stored = QDir(platform::core::paths::documents()).filePath("a.zip");
  EXPECT_EQ(net->events.value(0), "done:" + stored);
  QFile f(stored);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "PK-zip");

  // A subclass's own folder, and a refused download that stores nothing.
  net->folder = QDir(platform::core::paths::caches()).filePath("codes");
  net->requestDownloadTaskWithURL(fake.baseUrl() + "/codes/get");
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 2; }));
  EXPECT_EQ(net->events.value(1), "done:" + QDir(net->folder).filePath("a.zip"));
  net->requestDownloadTaskWithURL(fake.baseUrl() + "/codes/missing");
  ASSERT_TRUE(hc::test::waitUntil([&] { return net->events.size() == 3; }));
  // Nothing follows the last colon because the error hook gets a file address without a local path
  // when nothing was stored.
  EXPECT_EQ(net->events.value(2), "failed:-1011:");
  // "missing" is the last part of the address, the name a stored error page could have taken in
  // the absence of a suggested one.
  EXPECT_FALSE(QFile::exists(QDir(net->folder).filePath("missing")));
  EXPECT_TRUE(net->allOnMain);
}
