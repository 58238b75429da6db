/*
 * Exercises the HTTP client over loopback sockets: what it sends, where its completions run, and
 * how it fails, times out, cancels, caps answers and stores downloads. A test points a request at
 * a WebServicesFake, with answers set per path, or at a RawAnswerServer, which writes the bytes it
 * is given, and collects the completion in an Outcome. The response may be read only after the
 * Outcome's wait has succeeded. Time-outs and delays follow a clock moved by hc::test::advance, so
 * a test lets the request reach the server before moving it.
 */
#include "platform/net/HttpClient.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QtEndian>
#include <atomic>
#include <mutex>
#include <vector>

#include "TestSupport.h"
#include "WebServicesFake.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

using namespace platform::net;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;

namespace {

// Collects one completion, from whatever thread it runs on.
struct Outcome {
  std::mutex mutex;
  std::optional<HttpResponse> response;
  // A count rather than a flag, so that a completion that ran twice shows.
  std::atomic<int> calls{0};
  std::atomic<bool> onMain{false};

  // The callback points at this Outcome, which therefore has to live until the callback has run.
  HttpCompletion completion() {
    return [this](const HttpResponse& r) {
      std::lock_guard lock(mutex);
      response = r;
      onMain = platform::core::isMainThread();
      // Comes last: a waiting test reads the response without the lock as soon as the count is
      // above zero, so everything else must be stored by then.
      ++calls;
    };
  }
  // False when the completion did not come in time. The response is then still empty, so tests
  // assert this before they dereference it.
  bool wait() {
    return hc::test::waitUntil([this] { return calls.load() > 0; });
  }
};

// The URL is not checked here, since the failure tests need bad ones to get as far as the client.
HttpRequest request(const QByteArray& method, const QString& url) {
  HttpRequest r;
  r.method = method;
  r.url = QUrl(url);
  return r;
}

// Answers every request with the same head, then the body pieces (the connection stays
// open afterwards unless the answer says it ends).
class RawAnswerServer {
 public:
  // The port is the system's choice. Connections are served by the event loop of the thread that
  // made the server, so nothing is answered until that loop runs.
  RawAnswerServer() {
    server_.listen(QHostAddress::LocalHost);
    QObject::connect(&server_, &QTcpServer::newConnection, [this] {
      // One signal can stand for several waiting connections, so they are all taken.
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          s->readAll();
          // A request may arrive in several reads; the mark on the socket keeps the answer from
          // being written again for each. It also means one answer per connection, so a second
          // request on a kept connection gets none.
          if (s->property("answered").toBool()) return;
          s->setProperty("answered", true);
          s->write(head);
          for (const QByteArray& piece : pieces) s->write(piece);
        });
      }
    });
  }
  QString url() const { return QStringLiteral("http://127.0.0.1:%1/x").arg(server_.serverPort()); }

  // Set both before the request is sent. The head is written as it is, so it must carry its own
  // blank line at the end.
  QByteArray head;
  QList<QByteArray> pieces;

 private:
  QTcpServer server_;
};

// A body in chunked transfer coding, each chunk led by its size in hex: 600 gives "258", 600
// letters and a line end. The sizes must be above zero, as a chunk of size 0 ends the body.
QByteArray chunked(const QList<int>& sizes) {
  QByteArray out;
  for (int n : sizes) out += QByteArray::number(n, 16) + "\r\n" + QByteArray(n, 'c') + "\r\n";
  return out + "0\r\n\r\n";
}

// A gzip stream of `mib` MiB of zeros. One MiB is compressed on its own (a full flush
// ends it on a byte with nothing to refer back to), so its copies make one valid stream
// without compressing the whole.
QByteArray gzipOfZeros(int mib) {
  const QByteArray zeros(1 << 20, '\0');
  z_stream z{};
  // Adding 16 to the window bits makes zlib write a gzip header and trailer instead of its own.
  deflateInit2(&z, 9, Z_DEFLATED, 15 + 16, 9, Z_DEFAULT_STRATEGY);
  auto deflated = [&](const QByteArray& in, int flush) {
    // The output has room for the whole result plus the flush marker, so one deflate call takes
    // all the input and no loop is needed.
    QByteArray out(int(deflateBound(&z, uLong(in.size()))) + 64, '\0');
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
    z.avail_in = uInt(in.size());
    z.next_out = reinterpret_cast<Bytef*>(out.data());
    z.avail_out = uInt(out.size());
    deflate(&z, flush);
    out.truncate(out.size() - int(z.avail_out));
    return out;
  };
  QByteArray stream = deflated(zeros, Z_FULL_FLUSH);  // the gzip header and one MiB
  // Compressed a second time because the first piece starts with the gzip header, which may stand
  // only once at the front. This piece has none and can be repeated.
  const QByteArray mebibyte = deflated(zeros, Z_FULL_FLUSH);
  for (int i = 1; i < mib; ++i) stream += mebibyte;
  // zlib's trailer covers only the 2 MiB it was really given, so its 8 bytes are cut off and
  // replaced below.
  stream += deflated({}, Z_FINISH).chopped(8);  // the last block, without zlib's trailer
  deflateEnd(&z);
  const uLong one = crc32(0, reinterpret_cast<const Bytef*>(zeros.constData()), uInt(zeros.size()));
  uLong crc = one;
  // Joins the checksum of what is there so far with that of one more MiB, which gives the checksum
  // of the whole without reading it: 1023 joins for 1024 MiB.
  for (int i = 1; i < mib; ++i) crc = crc32_combine(crc, one, 1 << 20);
  // A gzip trailer is the checksum and then the inflated length, each in 32 bits with the low byte
  // first. For 1024 MiB the length is 1073741824, which still fits; from 4096 MiB on it would
  // wrap.
  const quint32 trailer[] = {qToLittleEndian(quint32(crc)), qToLittleEndian(quint32(mib) << 20)};
  return stream + QByteArray(reinterpret_cast<const char*>(trailer), sizeof trailer);
}

}  // namespace

TEST(HttpClient, SendsMethodHeadersAndBodyAndAnswersOnTheNamedQueue) {
  WebServicesFake fake;
  fake.on("POST", "/echo",
          FakeAnswer::json(QJsonObject{{"code", 0}}).withHeader("X-Answer", "yes"));
  // The escaped plus has to travel as written. Sent as a bare "+", it could be read as a space by
  // the server.
  HttpRequest r = request("POST", fake.baseUrl() + "/echo?a=1&b=%2B");
  r.setHeader("X-Test", "42");
  r.setHeader("Content-Type", "application/json");
  r.body = QByteArray("{\"k\":\"v\"}");
  Outcome out;
  HttpClient::shared().send(r, platform::core::makeSerialQueue("test.request"), out.completion());
  ASSERT_TRUE(out.wait());
  EXPECT_EQ(out.calls.load(), 1);
  // The named queue is not the main one, so a completion on the main thread would mean the queue
  // was ignored.
  EXPECT_FALSE(out.onMain.load());
  ASSERT_FALSE(out.response->failed());
  EXPECT_EQ(out.response->status, 200);
  EXPECT_EQ(out.response->body, "{\"code\":0}");
  // The server sent the name as "X-Answer", so the lookup has to ignore case.
  EXPECT_EQ(out.response->header("x-answer"), "yes");

  ASSERT_EQ(fake.count("/echo"), 1);
  const auto got = *fake.last("/echo");
  EXPECT_EQ(got.method, "POST");
  EXPECT_EQ(got.rawQuery, "a=1&b=%2B");
  EXPECT_EQ(got.query("b"), "+");
  EXPECT_EQ(got.header("X-Test"), "42");
  EXPECT_EQ(got.header("Content-Type"), "application/json");
  EXPECT_EQ(got.body, "{\"k\":\"v\"}");
}

TEST(HttpClient, LargeBodiesArriveWhole) {
  WebServicesFake fake;
  // Seven bytes over 1 MiB, so the body does not end on a round buffer size. The pattern repeats
  // every 251 bytes, which does not line up with power-of-two blocks, so a lost or swapped block
  // shows up in the comparison.
  QByteArray big(1024 * 1024 + 7, '\0');
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 31 % 251);
  for (const QByteArray& method : {QByteArray("POST"), QByteArray("PUT")}) {
    Outcome out;
    HttpRequest r = request(method, fake.baseUrl() + "/upload");
    r.body = big;
    HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
    ASSERT_TRUE(out.wait());
    // No answer is set for this path, hence the 404; the fake records the request all the same.
    EXPECT_EQ(out.response->status, 404);
    EXPECT_EQ(fake.last("/upload")->body, big) << method.data();
  }
}

// The flow control asked before each slice: a no leaves the rest unread, the answer
// unanswered and the idle time-out off however long it waits (the wait is this side's),
// even once the whole answer has come; resumed, the slice it stopped at is read without
// asking again, and the rest as the flow control allows, the body whole and in order.
TEST(HttpClient, ReadingWaitsWhileItsFlowControlSaysNo) {
  WebServicesFake fake;
  // 204803 bytes: twelve full slices of 16384 and a rest of 8195, so the last read is a short one.
  QByteArray body(200 * 1024 + 3, '\0');
  for (int i = 0; i < body.size(); ++i) body[i] = char(i * 31 % 251);
  fake.on("/picture", FakeAnswer::text(body, 200, "image/png"));
  Outcome out;
  HttpRequest r = request("GET", fake.baseUrl() + "/picture");
  r.timeoutMs = 1000;
  r.readSlice = 16 * 1024;
  qint64 allowed = 0, asked = 0, received = 0;
  bool open = false;
  r.mayRead = [&](qint64 bytes) {
    EXPECT_LE(bytes, 16 * 1024);
    ++asked;
    // Three slices, 49152 bytes, are let through and the fourth ask is refused. That is why the
    // wait below looks for 4 asks but only 3 slices received.
    if (!open && allowed >= 3 * 16 * 1024) return false;
    allowed += bytes;
    return true;
  };
  r.downloadProgress = [&](qint64 got, qint64) { received = got; };
  const HttpTaskPtr task =
      HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
  ASSERT_TRUE(hc::test::waitUntil([&] { return received == 3 * 16 * 1024 && asked == 4; }));
  // The whole answer has come by now; nothing more is read, nothing ends it.
  ASSERT_TRUE(hc::test::waitUntil([&] { return fake.bodyBytesWritten() == body.size(); }));
  // Five times the request's time-out, so an idle timer left running would have ended the request
  // here.
  hc::test::advance(5000);
  hc::test::processEvents();
  EXPECT_EQ(out.calls.load(), 0);
  EXPECT_EQ(received, 3 * 16 * 1024);
  EXPECT_EQ(asked, 4);
  // Has to be set before reading resumes: the allowed count is still at its limit, so the next ask
  // would be refused again.
  open = true;
  task->resumeReading();
  ASSERT_TRUE(out.wait());
  ASSERT_FALSE(out.response->failed()) << out.response->error->description.toStdString();
  EXPECT_EQ(out.response->body, body);
  // The slice it stopped at was read without a second ask.
  EXPECT_EQ(allowed + 16 * 1024, body.size());
}

TEST(HttpClient, UploadProgressIsReportedOnMainUpToTheWholeBody) {
  WebServicesFake fake;
  fake.on("/upload", FakeAnswer::json(QJsonObject{{"code", 0}}));
  const QByteArray body(256 * 1024, 'x');
  std::vector<std::pair<qint64, qint64>> seen;
  bool allOnMain = true;
  HttpRequest r = request("POST", fake.baseUrl() + "/upload");
  r.body = body;
  r.uploadProgress = [&](qint64 sent, qint64 total) {
    allOnMain = allOnMain && platform::core::isMainThread();
    seen.emplace_back(sent, total);
  };
  Outcome out;
  HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
  ASSERT_TRUE(out.wait());
  ASSERT_FALSE(seen.empty());
  EXPECT_TRUE(allOnMain);
  // Read straight after the completion, so the report of the whole body has to come before it.
  EXPECT_EQ(seen.back(), std::make_pair(qint64(body.size()), qint64(body.size())));
  // Equal neighbours are allowed, but the count of sent bytes never goes back.
  for (std::size_t i = 1; i < seen.size(); ++i) EXPECT_LE(seen[i - 1].first, seen[i].first);
}

TEST(HttpClient, EveryStatusIsAnAnswerNotAFailure) {
  WebServicesFake fake;
  fake.on("/boom", FakeAnswer::text("oops", 500));
  for (const QString& path : {QString("/missing"), QString("/boom")}) {
    Outcome out;
    HttpClient::shared().send(request("GET", fake.baseUrl() + path), platform::core::mainQueue(),
                              out.completion());
    ASSERT_TRUE(out.wait());
    EXPECT_TRUE(out.onMain.load());
    ASSERT_FALSE(out.response->failed()) << path.toStdString();
    EXPECT_EQ(out.response->status, path == "/boom" ? 500 : 404);
    // Compares two booleans, so it checks both ways: the fake's own 404 page arrives with its
    // body, and the 500 answer does not contain that text.
    EXPECT_EQ(out.response->body.contains("404 Not Found"), path == "/missing");
  }
}

TEST(HttpClient, StalledServerTimesOutOnThePlatformClock) {
  WebServicesFake fake;
  fake.on("/slow", FakeAnswer::stalled());
  Outcome out;
  HttpRequest r = request("GET", fake.baseUrl() + "/slow");
  r.timeoutMs = 10000;
  HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
  // The clock may move only once the server has the request; otherwise the time-out could be
  // measured from some other point than the one tested.
  ASSERT_TRUE(fake.waitForCount("/slow", 1));
  // One millisecond short of the 10000 allowed, where nothing may happen yet; the single one added
  // below reaches the limit exactly.
  hc::test::advance(9999);
  hc::test::processEvents();
  EXPECT_EQ(out.calls.load(), 0);
  hc::test::advance(1);
  ASSERT_TRUE(out.wait());
  ASSERT_TRUE(out.response->failed());
  EXPECT_EQ(out.response->error->kind, HttpError::Kind::TimedOut);
  EXPECT_EQ(out.response->error->code, -1001);
  EXPECT_EQ(out.response->error->description, "The request timed out.");
  // The request was really stopped: the server sees its connection go.
  EXPECT_TRUE(hc::test::waitUntil([&] { return fake.openConnections() == 0; }, 2000))
      << fake.openConnections();
  EXPECT_EQ(HttpClient::shared().inFlight(), 0);
}

TEST(HttpClient, DelayedAnswerWithinTheTimeOutArrives) {
  WebServicesFake fake;
  // The delay runs on the same clock as the time-out. The request keeps its default time-out,
  // which has to be longer than these 5000 ms.
  fake.on("/later", FakeAnswer::json(QJsonObject{{"code", 0}}).after(5000));
  Outcome out;
  HttpClient::shared().send(request("GET", fake.baseUrl() + "/later"), platform::core::mainQueue(),
                            out.completion());
  ASSERT_TRUE(fake.waitForCount("/later", 1));
  hc::test::processEvents();
  EXPECT_EQ(out.calls.load(), 0);
  hc::test::advance(5000);
  ASSERT_TRUE(out.wait());
  EXPECT_FALSE(out.response->failed());
  EXPECT_EQ(out.response->status, 200);
}

TEST(HttpClient, TransportFailuresAreErrors) {
  WebServicesFake fake;
  fake.on("/drop", FakeAnswer::dropped());
  quint16 closedPort = 0;
  {
    // Takes a free port and gives it up again at the end of the block, so a connection to it is
    // refused.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    closedPort = probe.serverPort();
  }
  struct Case {
    QString url;
    HttpError::Kind kind;
  } cases[] = {
      {fake.baseUrl() + "/drop", HttpError::Kind::ConnectionLost},
      {QString("http://127.0.0.1:%1/x").arg(closedPort), HttpError::Kind::CannotConnect},
      {"file:///etc/passwd", HttpError::Kind::BadURL},
      {"not a url", HttpError::Kind::BadURL},
  };
  for (const Case& c : cases) {
    Outcome out;
    HttpClient::shared().send(request("POST", c.url), platform::core::mainQueue(),
                              out.completion());
    ASSERT_TRUE(out.wait()) << c.url.toStdString();
    ASSERT_TRUE(out.response->failed()) << c.url.toStdString();
    EXPECT_EQ(out.response->error->kind, c.kind) << c.url.toStdString();
    // No HTTP answer was received, so there is no status to report.
    EXPECT_EQ(out.response->status, 0);
  }
}

// Kept on the machine (as tests and local runs are), a request or a redirect to another
// host fails as an unknown host before any name is looked up; a redirect on the machine
// is followed.
TEST(HttpClient, KeptOnTheMachineNothingLeavesIt) {
  hc::test::useConfig(R"({"http": {"loopbackOnly": true}})");
  WebServicesFake fake;
  fake.on("/here", FakeAnswer::json(QJsonObject{{"code", 0}}));
  RawAnswerServer away, home;
  // This server is itself on the machine, so the first request is allowed and the refusal has to
  // come when the redirect is followed.
  away.head = "HTTP/1.1 302 Found\r\nLocation: http://example.com/x\r\nContent-Length: 0\r\n\r\n";
  home.head = "HTTP/1.1 302 Found\r\nLocation: " + (fake.baseUrl() + "/here").toUtf8() +
              "\r\nContent-Length: 0\r\n\r\n";
  // A case without an error kind is expected to succeed with status 200.
  struct Case {
    QString url;
    std::optional<HttpError::Kind> kind;
  } cases[] = {
      {"http://example.com/x", HttpError::Kind::HostNotFound},
      {"https://[2001:db8::1]/x", HttpError::Kind::HostNotFound},
      {away.url(), HttpError::Kind::HostNotFound},
      {home.url(), std::nullopt},
      {QString(fake.baseUrl()).replace("127.0.0.1", "localhost") + "/here", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url.toStdString());
    Outcome out;
    HttpClient::shared().send(request("GET", c.url), platform::core::mainQueue(), out.completion());
    ASSERT_TRUE(out.wait());
    if (c.kind) {
      ASSERT_TRUE(out.response->failed());
      EXPECT_EQ(out.response->error->kind, *c.kind);
    } else {
      ASSERT_FALSE(out.response->failed());
      EXPECT_EQ(out.response->status, 200);
    }
  }
  // One from the followed redirect and one from the "localhost" address, which counts as the
  // machine too. The three refused cases add nothing.
  EXPECT_EQ(fake.count("/here"), 2);
}

TEST(HttpClient, PostWhoseConnectionDropsIsSentOnce) {
  // Qt would quietly send it again; a POST must not reach the server twice.
  WebServicesFake fake;
  fake.on("/order", FakeAnswer::dropped());
  // Tried with a body and without one, as a POST without a body must not be repeated either.
  for (const QByteArray& body : {QByteArray("{\"id\":1}"), QByteArray()}) {
    fake.clearRequests();
    Outcome out;
    HttpRequest r = request("POST", fake.baseUrl() + "/order");
    r.body = body;
    HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
    ASSERT_TRUE(out.wait());
    // Gives a repeated request the chance to arrive before the count is taken.
    hc::test::processEvents();
    EXPECT_EQ(out.response->error->kind, HttpError::Kind::ConnectionLost);
    EXPECT_EQ(fake.count("/order"), 1) << body.data();
  }
}

TEST(HttpClient, CancelReportsCancelledOnce) {
  WebServicesFake fake;
  fake.on("/slow", FakeAnswer::stalled());
  Outcome out;
  auto task = HttpClient::shared().send(request("GET", fake.baseUrl() + "/slow"),
                                        platform::core::mainQueue(), out.completion());
  // Makes sure the cancel meets a request that is already waiting for its answer, not one still to
  // be sent.
  ASSERT_TRUE(fake.waitForCount("/slow", 1));
  task->cancel();
  task->cancel();
  ASSERT_TRUE(out.wait());
  // Moves the clock far ahead after the cancel: a timer left behind would report a second end, and
  // the count below would be 2.
  hc::test::advance(20000);
  hc::test::processEvents();
  EXPECT_EQ(out.calls.load(), 1);
  EXPECT_EQ(out.response->error->kind, HttpError::Kind::Cancelled);
  EXPECT_TRUE(task->isFinished());
}

// A request is in flight until its completion has run, on whatever queue that runs: a
// wait for none in flight then sees everything the completions did.
TEST(HttpClient, ARequestIsInFlightUntilItsCompletionHasRun) {
  // Keeps its tasks until told to run them.
  struct HeldQueue : platform::core::DispatchQueue {
    // Guards the tasks, since a queue may be handed work from another thread than the one that
    // looks at it.
    std::mutex mutex;
    std::vector<platform::core::Task> tasks;
    void async(platform::core::Task task) override {
      std::lock_guard lock(mutex);
      tasks.push_back(std::move(task));
    }
    QString label() const override { return QStringLiteral("held"); }
    size_t held() {
      std::lock_guard lock(mutex);
      return tasks.size();
    }
  };
  WebServicesFake fake;
  fake.on("/a", FakeAnswer::json(QJsonObject{{"code", 0}}));
  auto queue = std::make_shared<HeldQueue>();
  Outcome out;
  HttpClient::shared().send(request("GET", fake.baseUrl() + "/a"), queue, out.completion());
  EXPECT_EQ(HttpClient::shared().inFlight(), 1);
  // One held task means that the answer has come and the completion was handed over but not run.
  ASSERT_TRUE(hc::test::waitUntil([&] { return queue->held() == 1; }));
  hc::test::processEvents();
  EXPECT_EQ(HttpClient::shared().inFlight(), 1) << "answered, its completion not run yet";
  // Runs the completion by hand on the test's thread. Only after this may the request stop
  // counting as in flight.
  for (const platform::core::Task& task : queue->tasks) task();
  EXPECT_EQ(out.calls.load(), 1);
  EXPECT_EQ(HttpClient::shared().inFlight(), 0);
}

TEST(HttpClient, RequestsFromWorkerThreadsComplete) {
  WebServicesFake fake;
  fake.on("/n", FakeAnswer::json(QJsonObject{{"code", 0}}));
  std::atomic<int> done{0};
  const QString url = fake.baseUrl() + "/n";
  for (int i = 0; i < 8; ++i) {
    // The address is copied into each task, while the counter is taken by reference, so the test
    // has to wait for all eight before it returns.
    platform::core::dispatchGlobal(platform::core::QueuePriority::Default, [&, url] {
      HttpClient::shared().send(request("GET", url), platform::core::globalQueue(),
                                [&](const HttpResponse& r) {
                                  if (r.status == 200) ++done;
                                });
    });
  }
  // Only answers with status 200 are counted, so reaching 8 means that none failed.
  EXPECT_TRUE(hc::test::waitUntil([&] { return done.load() == 8; }));
  EXPECT_EQ(fake.count("/n"), 8);
}

TEST(HttpClient, DownloadStoresUnderTheSuggestedNameInsideItsFolder) {
  WebServicesFake fake;
  fake.on("/files/get", FakeAnswer::file("ZIPDATA", "a.zip"));
  fake.on("/files/escape", FakeAnswer::file("BAD", "../../escaped.txt"));
  // This answer is set without a file name, so the name has to come from the last part of the
  // URL's path.
  fake.on("/files/codes.bin", FakeAnswer::text("BIN", 200, "application/octet-stream"));
  fake.on("/files/gone", FakeAnswer::text("<html>gone</html>", 404, "text/html"));
  const QString folder = platform::core::paths::documents();

  struct Case {
    QString path;
    QString expectedName;  // empty: nothing stored, an error
    QByteArray content;
  } cases[] = {
      {"/files/get", "a.zip", "ZIPDATA"},
      {"/files/escape", "escaped.txt", "BAD"},
      {"/files/codes.bin", "codes.bin", "BIN"},
      {"/files/gone", "", ""},
  };
  for (const Case& c : cases) {
    Outcome out;
    HttpClient::shared().download(request("GET", fake.baseUrl() + c.path), folder,
                                  platform::core::mainQueue(), out.completion());
    ASSERT_TRUE(out.wait()) << c.path.toStdString();
    if (c.expectedName.isEmpty()) {
      // A download treats an error status as a failure, where a plain send hands it over as an
      // answer: the error page must not be stored as if it were the file.
      ASSERT_TRUE(out.response->failed());
      EXPECT_EQ(out.response->error->kind, HttpError::Kind::BadStatus);
      EXPECT_TRUE(out.response->filePath.isEmpty());
      continue;
    }
    ASSERT_FALSE(out.response->failed()) << c.path.toStdString();
    EXPECT_EQ(out.response->filePath, QDir(folder).filePath(c.expectedName));
    QFile f(out.response->filePath);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), c.content);
  }
  // Only the stored files remain: no temporaries, nothing outside the folder.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
            (QStringList{"a.zip", "codes.bin", "escaped.txt"}));
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath("../../escaped.txt")));

  // A second download of the same name replaces the file.
  fake.on("/files/get", FakeAnswer::file("NEWER", "a.zip"));
  // A fresh Outcome, because the wait returns at once on one that has already been completed.
  Outcome again;
  HttpClient::shared().download(request("GET", fake.baseUrl() + "/files/get"), folder,
                                platform::core::mainQueue(), again.completion());
  ASSERT_TRUE(again.wait());
  QFile f(QDir(folder).filePath("a.zip"));
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), "NEWER");
}

TEST(HttpClient, DownloadUnderAChosenNameReportsItsProgress) {
  WebServicesFake fake;
  const QByteArray big(300 * 1024, 'p');
  fake.on("/files/manual.pdf", FakeAnswer::file(big, "server-picked.pdf"));
  fake.on("/files/gone.pdf", FakeAnswer::text("gone", 404, "text/plain"));
  // The test does not create this folder, so the download has to.
  const QString folder = platform::core::paths::documents() + "/chosen";

  // The caller's name wins over the server's; progress runs on main up to the whole.
  QList<std::pair<qint64, qint64>> steps;
  bool progressOnMain = true;
  HttpRequest r = request("GET", fake.baseUrl() + "/files/manual.pdf");
  r.downloadProgress = [&](qint64 received, qint64 total) {
    // One report off the main thread turns this false for good, so a single check at the end
    // covers them all.
    progressOnMain = progressOnMain && platform::core::isMainThread();
    steps.append({received, total});
  };
  Outcome out;
  HttpClient::shared().download(r, folder, "digest.pdf", platform::core::mainQueue(),
                                out.completion());
  ASSERT_TRUE(out.wait());
  ASSERT_FALSE(out.response->failed());
  EXPECT_EQ(out.response->filePath, QDir(folder).filePath("digest.pdf"));
  ASSERT_FALSE(steps.isEmpty());
  EXPECT_TRUE(progressOnMain);
  EXPECT_EQ(steps.last(), std::make_pair(qint64(big.size()), qint64(big.size())));
  for (int i = 1; i < steps.size(); ++i) EXPECT_GE(steps[i].first, steps[i - 1].first);

  // A failure stores nothing under the name; a name that leaves the folder is refused
  // before anything is sent.
  const struct {
    QString path, name;
    HttpError::Kind kind;
  } failures[] = {{"/files/gone.pdf", "gone.pdf", HttpError::Kind::BadStatus},
                  {"/files/manual.pdf", "../out.pdf", HttpError::Kind::FileFailed},
                  {"/files/manual.pdf", "..", HttpError::Kind::FileFailed},
                  {"/files/manual.pdf", "", HttpError::Kind::FileFailed}};
  for (const auto& f : failures) {
    SCOPED_TRACE(f.name.toStdString());
    fake.clearRequests();
    Outcome failed;
    HttpRequest failing = request("GET", fake.baseUrl() + f.path);
    int reported = 0;  // an error page is no progress of the file
    failing.downloadProgress = [&](qint64, qint64) { ++reported; };
    HttpClient::shared().download(failing, folder, f.name, platform::core::mainQueue(),
                                  failed.completion());
    ASSERT_TRUE(failed.wait());
    ASSERT_TRUE(failed.response->failed());
    EXPECT_EQ(failed.response->error->kind, f.kind);
    // The refused names must leave the server without a request. The 404 case is left out, as it
    // has to be sent to get its status.
    if (f.kind == HttpError::Kind::FileFailed) {
      EXPECT_EQ(fake.requests().size(), 0);
    }
    EXPECT_EQ(reported, 0);
  }
  // The file of the first download is still the only one: the failures neither added a file nor
  // removed it.
  EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"digest.pdf"});
  EXPECT_FALSE(QFile::exists(platform::core::paths::documents() + "/out.pdf"));
}

TEST(HttpClient, SuggestedFileName) {
  // The cases follow the order of choice: the encoded filename* wins over the plain filename,
  // whichever is used is cut down to its last path part, and ".." is no name, so the URL's last
  // part is taken, percent-decoded and without its query. When that is empty too, the name is
  // "Unknown".
  struct Case {
    QByteArray disposition;
    QString url;
    QString expected;
  } cases[] = {
      {"attachment; filename=\"a.zip\"", "http://h/x/y", "a.zip"},
      {"attachment; filename=plain.txt", "http://h/x/y", "plain.txt"},
      {"attachment; filename=\"a.zip\"; filename*=UTF-8''%E4%B8%AD.zip", "http://h/", "中.zip"},
      {"attachment; filename=\"/etc/passwd\"", "http://h/", "passwd"},
      {"attachment; filename=\"..\\\\..\\\\x.dll\"", "http://h/", "x.dll"},
      {"attachment; filename=\"..\"", "http://h/dir/name.db", "name.db"},
      {"", "http://h/dir/file%20name.db?x=1", "file name.db"},
      {"", "http://h/", "Unknown"},
  };
  for (const Case& c : cases) {
    HttpResponse r;
    // An empty entry stands for an answer without the header, not for one with an empty value.
    if (!c.disposition.isEmpty()) r.headers.append({"Content-Disposition", c.disposition});
    EXPECT_EQ(HttpClient::suggestedFileName(r, QUrl(c.url)), c.expected) << c.disposition.data();
  }
}

TEST(HttpClient, AnswersOverTheirCapEndWithAnErrorAndNothingKept) {
  // Left open on purpose: each case adds its own length and the blank line that ends the head.
  const QByteArray lengthHead = "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Length: ";
  const QByteArray chunkedHead =
      "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nTransfer-Encoding: chunked\r\n\r\n";
  // The cap counts body bytes and not the chunk framing: two chunks of 500 pass a cap of 1000,
  // though more bytes than that travel. Three of 600 pass it with the second, at 1200. A cap on
  // the request wins over the setting in both directions, 1000 below it and 4000 above it.
  struct Case {
    const char* what;
    QByteArray head;
    QList<QByteArray> pieces;
    std::optional<qint64> maxBytes;  // none: the setting, 2000 here
    qsizetype body;                  // bytes answered; -1: too large
  } cases[] = {
      // The announced length alone refuses it: the body never comes.
      {"announced length over the cap", lengthHead + "5000\r\n\r\n", {}, 1000, -1},
      {"announced length at the cap",
       lengthHead + "1000\r\n\r\n",
       {QByteArray(1000, 'l')},
       1000,
       1000},
      {"chunks passing the cap", chunkedHead, {chunked({600, 600, 600})}, 1000, -1},
      {"chunks up to the cap", chunkedHead, {chunked({500, 500})}, 1000, 1000},
      {"the setting's cap", chunkedHead, {chunked({1500, 1500})}, std::nullopt, -1},
      {"a raised cap", chunkedHead, {chunked({1500, 1500})}, 4000, 3000},
  };
  platform::core::Settings::shared().override("http.maxAnswerBytes", 2000);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawAnswerServer server;
    server.head = c.head;
    server.pieces = c.pieces;
    HttpRequest r = request("GET", server.url());
    r.maxBytes = c.maxBytes;
    Outcome out;
    HttpClient::shared().send(r, platform::core::mainQueue(), out.completion());
    ASSERT_TRUE(out.wait());
    if (c.body < 0) {
      ASSERT_TRUE(out.response->failed());
      EXPECT_EQ(out.response->error->kind, HttpError::Kind::TooLarge);
      EXPECT_EQ(out.response->error->code, -1103);
      // Bytes that came before the cap was passed are dropped, so a caller cannot take a cut-off
      // body for a whole one.
      EXPECT_TRUE(out.response->body.isEmpty());
    } else {
      ASSERT_FALSE(out.response->failed()) << out.response->error->description.toStdString();
      EXPECT_EQ(out.response->body.size(), c.body);
    }
  }
  EXPECT_EQ(HttpClient::shared().inFlight(), 0);
}

// The cap holds for what an answer inflates to: a compressed answer that passes it ends
// with the size error as soon as it does (the virtual clock never reaches the time-out
// here), and one within it arrives inflated.
TEST(HttpClient, ACompressedAnswerIsCappedAtWhatItInflatesTo) {
  // Neither case sets a cap of its own, so the default one has to lie between 2 MiB and 1 GiB.
  const struct {
    const char* what;
    int mib;
    bool tooLarge;
  } cases[] = {
      {"1 MiB of gzip inflating to 1 GiB", 1024, true},
      {"2 MiB inflated, within the cap", 2, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const QByteArray gzip = gzipOfZeros(c.mib);
    RawAnswerServer server;
    // The announced length is the compressed size, which is within the cap in both cases, so only
    // counting the inflated bytes can refuse the large one.
    server.head =
        "HTTP/1.1 200 OK\r\nContent-Type: text/plain\r\nContent-Encoding: gzip\r\n"
        "Content-Length: " +
        QByteArray::number(gzip.size()) + "\r\n\r\n";
    server.pieces = {gzip};
    Outcome out;
    ::testing::internal::CaptureStderr();
    HttpClient::shared().send(request("GET", server.url()), platform::core::mainQueue(),
                              out.completion());
    // Kept in a variable and asserted later: an assertion that returned here would leave the error
    // output captured for the tests that follow.
    const bool ended = out.wait();
    // Lets messages that are logged after the completion still land in the captured text.
    hc::test::processEvents();
    const std::string logged = ::testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended);
    if (c.tooLarge) {
      ASSERT_TRUE(out.response->failed());
      EXPECT_EQ(out.response->error->kind, HttpError::Kind::TooLarge);
      EXPECT_TRUE(out.response->body.isEmpty());
    } else {
      ASSERT_FALSE(out.response->failed()) << out.response->error->description.toStdString();
      EXPECT_EQ(out.response->body, QByteArray(c.mib << 20, '\0'));
    }
    // The transfer layer was not left to report an error of its own.
    EXPECT_EQ(logged.find("Internal problem"), std::string::npos) << logged;
  }
  EXPECT_EQ(HttpClient::shared().inFlight(), 0);
}

TEST(HttpClient, ADownloadOverItsCapLeavesNoFile) {
  WebServicesFake fake;
  fake.on("/files/big.bin", FakeAnswer::file(QByteArray(3000, 'b'), "big.bin"));
  // Announces no length, so the cap can be noticed only while the body comes in: 2000 bytes after
  // two chunks, 3000 after the third, against a cap of 2500.
  RawAnswerServer chunks;
  chunks.head =
      "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: "
      "chunked\r\n\r\n";
  chunks.pieces = {chunked({1000, 1000, 1000})};
  const QString folder = platform::core::paths::documents();
  platform::core::Settings::shared().override("http.maxDownloadBytes", 2500);
  for (const QString& url : {fake.baseUrl() + "/files/big.bin", chunks.url()}) {
    SCOPED_TRACE(url.toStdString());
    Outcome out;
    HttpClient::shared().download(request("GET", url), folder, platform::core::mainQueue(),
                                  out.completion());
    ASSERT_TRUE(out.wait());
    ASSERT_TRUE(out.response->failed());
    EXPECT_EQ(out.response->error->kind, HttpError::Kind::TooLarge);
    EXPECT_TRUE(out.response->filePath.isEmpty());
    // Covers partial files as well as the finished one. The second round reuses the folder, so it
    // relies on the first having left it empty.
    EXPECT_TRUE(QDir(folder).entryList(QDir::Files | QDir::Hidden).isEmpty());
  }
  // Raised by the caller, the same answer is stored.
  HttpRequest raised = request("GET", fake.baseUrl() + "/files/big.bin");
  // Exactly the file's size and above the setting of 2500: the caller's cap wins, and a body as
  // large as its cap is still accepted.
  raised.maxBytes = 3000;
  Outcome out;
  HttpClient::shared().download(raised, folder, platform::core::mainQueue(), out.completion());
  ASSERT_TRUE(out.wait());
  ASSERT_FALSE(out.response->failed());
  EXPECT_EQ(QFileInfo(out.response->filePath).size(), 3000);
}
