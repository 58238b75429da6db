// The phone's media server through real clients: curl for whole files, ranges, HEAD and
// escapes; a raw socket for what curl smooths over (bodies after HEAD, malformed and
// oversized requests, pipelining, idle connections and those past the cap, low-delay
// sending). Also the tool's own
// rules: one server per run, restarts, the announcement's record, and the removal of
// what it published.

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QScopeGuard>
#include <QTcpServer>

#include "MediaServerFixture.h"
#include "platform/core/AppContext.h"
#include "platform/net/ServiceAnnouncer.h"

using namespace mediatest;
using hc::test::advance;
using hc::test::waitUntil;

namespace {

// One part of a multipart answer. Both header values stay as sent, apart from trimming, and stay
// empty when the part lacks that header. The data is cut by the length contentRange gives, so a
// wrong range shows up as wrong data or as a missing delimiter.
struct Part {
  QByteArray contentType;
  QByteArray contentRange;
  QByteArray data;
};

// Reads a multipart/byteranges body exactly: every part's length comes from its
// Content-Range, and the next delimiter must follow right after it.
std::optional<std::vector<Part>> readParts(const QByteArray& body, const QByteArray& boundary) {
  std::vector<Part> parts;
  // The delimiter includes the CRLF before the dashes, and it is looked for at offset 0 too, so
  // the body has to open with an empty line's CRLF. A body that starts directly with the dashes
  // reads as malformed.
  const QByteArray delimiter = "\r\n--" + boundary;
  qsizetype at = 0;
  for (;;) {
    if (body.mid(at, delimiter.size()) != delimiter) return std::nullopt;
    at += delimiter.size();
    // The closing delimiter has two more dashes and must be the very end of the body. With bytes
    // after it the comparison fails, and the CRLF check below then turns the body down.
    if (body.mid(at) == "--\r\n") return parts;
    if (body.mid(at, 2) != "\r\n") return std::nullopt;
    const qsizetype headEnd = body.indexOf("\r\n\r\n", at);
    if (headEnd < 0) return std::nullopt;
    Part p;
    // The header block lies between the CRLF that ends the delimiter line and the blank line at
    // headEnd. Splitting at the line feed leaves a carriage return on the lines before the last,
    // which trimmed() takes off.
    for (const QByteArray& line : body.mid(at + 2, headEnd - at - 2).split('\n')) {
      const qsizetype colon = line.indexOf(':');
      const QByteArray name = line.left(colon).trimmed().toLower();
      const QByteArray value = line.mid(colon + 1).trimmed();
      if (name == "content-type") p.contentType = value;
      if (name == "content-range") p.contentRange = value;
    }
    // The first six characters, "bytes ", are dropped: "bytes 1000-1099/200000" becomes 1000 and
    // 1099, a length of 1099 - 1000 + 1 = 100. A part without the header comes out as 0 - 0 + 1 =
    // 1 byte, since value() gives an empty entry instead of failing.
    const QList<QByteArray> span = p.contentRange.mid(6).split('/').value(0).split('-');
    const qint64 length = span.value(1).toLongLong() - span.value(0).toLongLong() + 1;
    at = headEnd + 4;
    // mid() gives fewer bytes when the body ends early. That is not noticed here but at the top of
    // the next turn, where no delimiter follows and the body is refused.
    p.data = body.mid(at, length);
    at += length;
    parts.push_back(p);
  }
}

}  // namespace

// The expected types follow the leading bytes. The empty file has no bytes to go by, and there the
// answer expected is the one that fits its ".jpg" name.
TEST_F(MediaServerTest, CurlGetsWholeFilesWithTheTypeTheirBytesHave) {
  struct Case {
    QString name;
    QByteArray data;
    QByteArray type;
  };
  // The photo is PNG data under its ".jpg" name: the bytes decide.
  const std::vector<Case> cases = {
      {"IMG_0001_tvrq.jpg", pngBytes(300000), "image/png"},
      {"IMG_0001_tvrq_thumb.jpg", jpegBytes(4000), "image/jpeg"},
      {"local_video.mp4", mp4Bytes(3 * 1024 * 1024 + 17), "video/mp4"},
      {"local_music.mp3", QByteArray("ID3\x04", 4) + patterned(70000), "audio/mpeg"},
      {"empty_tvrq.jpg", QByteArray(), "image/jpeg"},
  };
  // Everything is published before the first request, so each file is fetched while names close to
  // its own are served as well, such as the photo and its thumbnail.
  for (const Case& c : cases) publish(c.name, c.data);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name.toStdString());
    const CurlAnswer a = curl(base + c.name);
    ASSERT_EQ(a.exitCode, 0) << a.errors.constData();
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.header("Content-Type"), c.type);
    EXPECT_EQ(a.header("Content-Length"), QByteArray::number(c.data.size()));
    EXPECT_EQ(a.header("Accept-Ranges"), "bytes");
    EXPECT_EQ(a.body, c.data);
  }
}

// The four forms of a single range are a closed one, an open end, a suffix, and an end past the
// file.
TEST_F(MediaServerTest, CurlGetsSingleRanges) {
  const QByteArray video = mp4Bytes(3000000);
  const QString url = publish("local_video.mp4", video);
  // The first and last fields are inclusive offsets of what must come back, after the server has
  // fitted the asked range to the file.
  struct Case {
    const char* range;
    qint64 first;
    qint64 last;
  };
  // With 3000000 bytes the last offset is 2999999. The suffix "-500" starts at 3000000 - 500 =
  // 2999500, and "2999990-4000000" is cut at the file's end, which leaves 10 bytes. "0-0" is one
  // byte, not none.
  const std::vector<Case> cases = {
      {"100-199", 100, 199},
      {"2999000-", 2999000, 2999999},
      {"-500", 2999500, 2999999},
      {"2999990-4000000", 2999990, 2999999},
      {"0-0", 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.range);
    const CurlAnswer a = curl(url, {"-r", c.range});
    ASSERT_EQ(a.exitCode, 0) << a.errors.constData();
    EXPECT_EQ(a.status, 206);
    EXPECT_EQ(a.header("Content-Type"), "video/mp4");
    EXPECT_EQ(a.header("Content-Range"),
              QString("bytes %1-%2/3000000").arg(c.first).arg(c.last).toLatin1());
    EXPECT_EQ(a.header("Content-Length"), QByteArray::number(c.last - c.first + 1));
    EXPECT_EQ(a.body, video.mid(c.first, c.last - c.first + 1));
  }
  // Nothing of the file lies there.
  const CurlAnswer none = curl(url, {"-r", "3000000-"});
  // Offset 3000000 is one past the last byte, so the range is valid in form but holds nothing. The
  // answer names the file's size after the star, from which a client can ask again.
  EXPECT_EQ(none.status, 416);
  EXPECT_EQ(none.header("Content-Range"), "bytes */3000000");
  EXPECT_TRUE(none.body.isEmpty());
}

TEST_F(MediaServerTest, CurlGetsSeveralRangesAsOneMultipartAnswer) {
  const QByteArray photo = pngBytes(200000);
  const QString url = publish("IMG_0002_tvrq.jpg", photo);
  // The ranges neither touch nor overlap and are out of file order on purpose of the check below:
  // the parts must come back in the order asked, not sorted. Together they hold 10 + 100 + 5 +
  // 10001 = 10116 bytes, far less than the file.
  const CurlAnswer a = curl(url, {"-r", "0-9,1000-1099,-5,150000-160000"});
  ASSERT_EQ(a.exitCode, 0) << a.errors.constData();
  EXPECT_EQ(a.status, 206);
  const QByteArray type = a.header("Content-Type");
  ASSERT_TRUE(type.startsWith("multipart/byteranges; boundary=")) << type.constData();
  EXPECT_EQ(a.header("Content-Length"), QByteArray::number(a.body.size()));
  // The boundary is taken as everything after the first equals sign, so the check expects it
  // unquoted and as the last parameter of the header.
  const auto parts = readParts(a.body, type.mid(type.indexOf('=') + 1));
  ASSERT_TRUE(parts) << "malformed multipart body";
  const std::vector<std::pair<qint64, qint64>> asked = {
      {0, 9}, {1000, 1099}, {199995, 199999}, {150000, 160000}};
  // The sizes must agree before the loop, which indexes the parts by the position of the asked
  // ranges and would run past the end if one were missing.
  ASSERT_EQ(parts->size(), asked.size());
  for (std::size_t i = 0; i < asked.size(); ++i) {
    const auto [first, last] = asked[i];
    EXPECT_EQ((*parts)[i].contentType, "image/png");
    EXPECT_EQ((*parts)[i].contentRange,
              QString("bytes %1-%2/200000").arg(first).arg(last).toLatin1());
    EXPECT_EQ((*parts)[i].data, photo.mid(first, last - first + 1)) << "part " << i;
  }
}

// Ranges that overlap or touch are joined first. A single range left over is answered as a plain
// 206, and one that covers the whole file as a plain 200, so no multipart answer appears in these
// cases.
TEST_F(MediaServerTest, OverlappingRangesAreMergedAndNeverAnswerMoreThanTheFile) {
  const QByteArray video = mp4Bytes(8 * 1024 * 1024);
  const QString url = publish("local_video.mp4", video);
  QByteArray sixteen = "0-";
  // Fifteen more are added to the first, sixteen in all. Answered one by one they would send 16 ×
  // 8 MiB = 128 MiB for one small request.
  for (int i = 1; i < 16; ++i) sixteen += ",0-";
  struct Case {
    const char* what;
    QByteArray ranges;
    int status;
    QByteArray contentRange;  // for 206
    qint64 first, last;       // what the body holds
  } cases[] = {
      {"sixteen whole-file ranges: the file once", sixteen, 200, "", 0, video.size() - 1},
      {"overlaps asking more than the file", "0-5999999,2000000-", 200, "", 0, video.size() - 1},
      {"adjacent ranges: one", "0-9,10-19", 206, "bytes 0-19/8388608", 0, 19},
      {"overlapping ranges: one", "100-199,150-299,0-99", 206, "bytes 0-299/8388608", 0, 299},
  };
  // The second case asks for 6000000 + 6388608 = 12388608 bytes of a file of 8388608 and joins to
  // the whole file. In the last case 100-199 and 150-299 give 100-299, and 0-99 touches that at
  // 100, so the result is 0-299.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const CurlAnswer a = curl(url, {"-r", QString::fromLatin1(c.ranges)});
    ASSERT_EQ(a.exitCode, 0) << a.errors.constData();
    EXPECT_EQ(a.status, c.status);
    EXPECT_EQ(a.header("Content-Type"), "video/mp4");
    // For a 200 the header must be absent. CurlAnswer::header() gives an empty value for a missing
    // name, which is what the empty contentRange is compared with.
    EXPECT_EQ(a.header("Content-Range"), c.contentRange);
    EXPECT_EQ(a.body.size(), c.last - c.first + 1);
    EXPECT_TRUE(a.body == video.mid(c.first, c.last - c.first + 1));
  }
}

// The published name stays on the tool's list while the file behind it changes kind, so the server
// has to look at the file itself at the time of the request.
TEST_F(MediaServerTest, APublishedNameThatIsAFifoBlocksNeitherRequestsNorStop) {
  const QString photo = publish("a_tvrq.jpg", jpegBytes(1000));
  const QString pipe = publish("pipe_tvrq.jpg", jpegBytes(100));
  // The regular file must go first, because mkfifo() fails on a name that exists.
  QFile::remove(folder + "/pipe_tvrq.jpg");
  const QByteArray fifo = QFile::encodeName(folder + "/pipe_tvrq.jpg");
  ASSERT_EQ(::mkfifo(fifo.constData(), 0600), 0);
  // Should the server wait on the FIFO, a writer lets it go (before the restart, so a
  // server that waits fails this test instead of hanging it).
  const auto releaseFifo = [&] {
    // Without O_NONBLOCK this open would itself wait for a reader. With it, the call fails at once
    // when nobody reads. When a reader is waiting it succeeds and lets that reader's open return,
    // and the close then gives it the end of the file.
    const int fd = ::open(fifo.constData(), O_WRONLY | O_NONBLOCK);
    if (fd >= 0) ::close(fd);
  };
  // The guard releases the pipe at the end of the test as well. Calling it twice does no harm,
  // since without a reader the open just fails.
  auto guard = qScopeGuard(releaseFifo);

  // These arguments come after the helper's own, and curl takes the last value of a repeated
  // option, so the limit is 10 seconds here instead of 30.
  EXPECT_EQ(curl(pipe, {"--max-time", "10"}).status, 404);
  // The second request shows that the pipe did not hold up whatever serves the other connections.
  const CurlAnswer next = curl(photo, {"--max-time", "10"});
  EXPECT_EQ(next.status, 200);
  EXPECT_EQ(next.body.size(), 1000);
  releaseFifo();
  tool().startServer();  // stops, then starts again
  EXPECT_TRUE(server()->isRunning());
  EXPECT_EQ(curl(photo, {"--max-time", "10"}).status, 200);
}

TEST_F(MediaServerTest, HeadAnswersTheHeadersOfGetWithoutABody) {
  const QByteArray video = mp4Bytes(500000);
  publish("local_video.mp4", video);
  // curl reads no body after a HEAD, so this part proves only the headers. Whether bytes follow
  // them is seen in the raw exchange below.
  const CurlAnswer a = curl(base + "local_video.mp4", {"-I"});
  ASSERT_EQ(a.exitCode, 0) << a.errors.constData();
  EXPECT_EQ(a.status, 200);
  EXPECT_EQ(a.header("Content-Length"), "500000");
  EXPECT_EQ(a.header("Content-Type"), "video/mp4");

  // On the wire: the head, then nothing until the server closes.
  for (const QByteArray& target : {QByteArray("/local_video.mp4"), QByteArray("/missing.mp4")}) {
    // "Connection: close" matters because rawExchange() reads until the server closes; a
    // connection kept alive would hold it back.
    const QByteArray raw = rawExchange(
        port, "HEAD " + target + " HTTP/1.1\r\nHost: phone\r\nConnection: close\r\n\r\n");
    ASSERT_TRUE(raw.startsWith("HTTP/1.1 ")) << raw.constData();
    // Ending in the blank line and having only one of them means the head is all that was sent.
    // The missing file is tried too, as an error answer could bring a body of its own.
    EXPECT_TRUE(raw.endsWith("\r\n\r\n")) << raw.constData();
    EXPECT_EQ(raw.count("\r\n\r\n"), 1) << raw.constData();
  }
}

TEST_F(MediaServerTest, EscapesAndFilesNotPublishedAnswer404) {
  const QByteArray secret = "the secret next to the served folder";
  // Nothing has been published yet in this test, so the folder may not exist, and the files below
  // are opened in it directly.
  QDir().mkpath(folder);
  {
    QFile f(folder + "/../secret.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(secret);
    QFile g(folder + "/stray_tvrq.jpg");  // in the folder, never published
    ASSERT_TRUE(g.open(QIODevice::WriteOnly));
    g.write(secret);
  }
  // Published once, then withdrawn by removal.
  publish("gone_tvrq.jpg", jpegBytes(100));
  // This withdraws all that was published so far, so it has to come before the link's name is
  // published. Otherwise that name would get its 404 for not being published, and the link would
  // go untested.
  tool().removePushedFiles();
  // A published name that an outsider turned into a link to the secret.
  publish("link_tvrq.jpg", jpegBytes(100));
  QFile::remove(folder + "/link_tvrq.jpg");
  ASSERT_TRUE(QFile::link(folder + "/../secret.txt", folder + "/link_tvrq.jpg"));

  // The escapes stand for a slash (%2f), a dot (%2e), a backslash (%5c) and a zero byte (%00).
  // Encoded and plain forms are mixed because a check made before decoding would see only the
  // plain ones.
  const QStringList targets = {"../secret.txt",
                               "..%2fsecret.txt",
                               "%2e%2e%2fsecret.txt",
                               "%2E%2E/secret.txt",
                               "..%5csecret.txt",
                               "%2e%2e%5csecret.txt",
                               "./../secret.txt",
                               "stray_tvrq.jpg",
                               "link_tvrq.jpg",
                               "gone_tvrq.jpg",
                               "",
                               ".",
                               "%00"};
  for (const QString& t : targets) {
    SCOPED_TRACE(t.toStdString());
    // Without --path-as-is curl resolves the dot segments itself and would ask for "/secret.txt",
    // so the server would never see the "../" forms.
    const CurlAnswer a = curl(base + t, {"--path-as-is"});
    EXPECT_EQ(a.exitCode, 0) << a.errors.constData();
    EXPECT_EQ(a.status, 404);
    EXPECT_FALSE(a.body.contains(secret));
  }
}

TEST_F(MediaServerTest, RequestsOutsideTheRulesAreRefusedOnTheWire) {
  publish("a_tvrq.jpg", jpegBytes(1000));
  // The hundred header lines are left without the closing blank line, which the case below adds.
  QByteArray manyHeaders = "GET /a_tvrq.jpg HTTP/1.1\r\n";
  for (int i = 0; i < 100; ++i) manyHeaders += "X-" + QByteArray::number(i) + ": 1\r\n";
  struct Case {
    const char* what;
    QByteArray request;
    QByteArray statusLine;
  };
  const std::vector<Case> cases = {
      {"long line", "GET /" + QByteArray(20000, 'a') + " HTTP/1.1\r\n\r\n",
       "HTTP/1.1 414 URI Too Long"},
      {"many headers", manyHeaders + "\r\n", "HTTP/1.1 431 Request Header Fields Too Large"},
      {"huge header", "GET /a_tvrq.jpg HTTP/1.1\r\nX: " + QByteArray(40000, 'b') + "\r\n\r\n",
       "HTTP/1.1 431 Request Header Fields Too Large"},
      {"upload", "PUT /a_tvrq.jpg HTTP/1.1\r\nConnection: close\r\n\r\n",
       "HTTP/1.1 405 Method Not Allowed"},
      {"body", "GET /a_tvrq.jpg HTTP/1.1\r\nContent-Length: 5\r\n\r\nhello",
       "HTTP/1.1 413 Content Too Large"},
      {"chunked", "GET /a_tvrq.jpg HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n0\r\n\r\n",
       "HTTP/1.1 501 Not Implemented"},
      {"not HTTP at all", "\x16\x03\x01\x02\x05\x01\x07\r\n\r\n", "HTTP/1.1 400 Bad Request"},
      {"HTTP/2", "GET /a_tvrq.jpg HTTP/2.0\r\n\r\n", "HTTP/1.1 505 HTTP Version Not Supported"},
  };
  // Only the upload asks for the connection to be closed. The other requests do not, yet
  // rawExchange() reads until the close, so they count on the server ending the connection after
  // its refusal.
  for (const Case& c : cases) {
    const QByteArray raw = rawExchange(port, c.request);
    EXPECT_TRUE(raw.startsWith(c.statusLine + "\r\n"))
        << c.what << ": " << raw.left(80).constData();
  }
  // Index 3 is the upload case, so this line has to change along with the order of the table. A
  // 405 must name the methods that are allowed.
  EXPECT_TRUE(rawExchange(port, cases[3].request).contains("\r\nAllow: GET, HEAD\r\n"));
}

TEST_F(MediaServerTest, PipelinedRequestsOnOneConnectionAreAnsweredInOrder) {
  const QByteArray one = jpegBytes(70000);
  const QByteArray two = pngBytes(90000);
  publish("1_tvrq.jpg", one);
  publish("2_tvrq.jpg", two);
  // All three requests go out in one write, and only the last asks for the close, so the first two
  // answers, the 404 included, must leave the connection open.
  const QByteArray raw = rawExchange(port,
                                     "GET /1_tvrq.jpg HTTP/1.1\r\nHost: p\r\n\r\n"
                                     "GET /missing.jpg HTTP/1.1\r\nHost: p\r\n\r\n"
                                     "GET /2_tvrq.jpg HTTP/1.1\r\nHost: p\r\nRange: bytes=10-19\r\n"
                                     "Connection: close\r\n\r\n");
  const qsizetype a = raw.indexOf("HTTP/1.1 200 OK");
  const qsizetype b = raw.indexOf("HTTP/1.1 404 Not Found");
  const qsizetype c = raw.indexOf("HTTP/1.1 206 Partial Content");
  // A status line that was not found gives -1 and fails here, before the offsets are used to cut
  // out the bodies.
  ASSERT_TRUE(a == 0 && b > a && c > b) << raw.left(200).constData();
  EXPECT_EQ(raw.mid(raw.indexOf("\r\n\r\n", a) + 4, one.size()), one);
  // The range 10-19 is ten bytes, and the blank line right before them shows that the last answer
  // holds nothing else.
  EXPECT_TRUE(raw.endsWith("\r\n\r\n" + two.mid(10, 10)));
}

TEST_F(MediaServerTest, InitServerStartsOnceAndStartServerRestartsOnTheSamePort) {
  const QString url = publish("a_tvrq.jpg", jpegBytes(1000));
  // The pointer is kept to show that a second initServer() neither replaces the server nor moves
  // it to another port.
  auto* first = server();
  tool().initServer();  // the local media page appears again
  EXPECT_EQ(server(), first);
  EXPECT_EQ(server()->port(), port);

  // The idle connection is the witness of the restart: the port and isRunning() look the same
  // before and after, but a stop closes this socket.
  QTcpSocket idle;
  idle.connectToHost("127.0.0.1", port);
  ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == 1; }));
  tool().startServer();
  EXPECT_TRUE(server()->isRunning());
  // SetUp wrote the port it was given back into the setting, so a restart does not draw a new free
  // one and addresses already handed out stay good.
  EXPECT_EQ(server()->port(), port);
  ASSERT_TRUE(waitUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(curl(url).status, 200);
}

TEST_F(MediaServerTest, RestartServerRestartsEightHundredMillisecondsLater) {
  QTcpSocket idle;
  idle.connectToHost("127.0.0.1", port);
  ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == 1; }));
  tool().restartServer();
  // One millisecond short of 800 the restart must not have begun. Pending events are handled
  // before the look at the socket, so that a close that came too early would be seen.
  advance(799);
  hc::test::processEvents();
  EXPECT_EQ(idle.state(), QAbstractSocket::ConnectedState);
  advance(1);
  ASSERT_TRUE(waitUntil([&] { return idle.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(server()->isRunning());
  EXPECT_EQ(server()->port(), port);
}

TEST(MediaServerBinding, ListensOnlyWhereTheSettingsSay) {
  platform::core::Settings::shared().override("mediaServer.port", 0);
  tool().initServer();  // the test settings bind 127.0.0.1
  auto* server = tool().httpServer();
  ASSERT_TRUE(server->isRunning());
  EXPECT_EQ(server->bindAddress(), "127.0.0.1");
  // Had the server taken the port on every address, this listener could not have it.
  QTcpServer beside;
  EXPECT_TRUE(beside.listen(QHostAddress("127.0.0.2"), server->port()))
      << beside.errorString().toStdString();

  // What does not read as an address is refused, never taken as "everywhere".
  for (const QString& bad : {QString(""), QString("phone.local"), QString("127.0.0.256"),
                             QString("127.0.0.1 0.0.0.0"), QString("*")}) {
    SCOPED_TRACE(bad.toStdString());
    // Each bad address gets a fresh server. setBindAddress() reports nothing, so the refusal is
    // read from start(), which must return false, fill in the reason and leave the server stopped.
    platform::net::StaticFileServer s;
    s.setBindAddress(bad);
    QString why;
    EXPECT_FALSE(s.start(&why));
    EXPECT_FALSE(s.isRunning());
    EXPECT_FALSE(why.isEmpty());
  }
}

TEST(MediaServerLimits, IdleConnectionsAreClosed) {
  auto& settings = platform::core::Settings::shared();
  settings.override("mediaServer.port", 0);
  // Both overrides are made before initServer(), so that the server is set up with them.
  settings.override("mediaServer.idleTimeoutMs", 4000);
  tool().initServer();
  tvConnects("127.0.0.1");
  tvDisconnects();
  const quint16 port = tool().httpServer()->port();
  QTcpSocket a, b;
  a.connectToHost("127.0.0.1", port);
  b.connectToHost("127.0.0.1", port);
  ASSERT_TRUE(waitUntil([&] { return tool().httpServer()->openConnections() == 2; }));
  // At exactly 4000 ms both connections are still expected open; they must be gone once 6000 ms
  // have passed.
  advance(4000);
  hc::test::processEvents();
  EXPECT_EQ(a.state(), QAbstractSocket::ConnectedState);
  advance(2000);
  ASSERT_TRUE(waitUntil([&] {
    return a.state() == QAbstractSocket::UnconnectedState &&
           b.state() == QAbstractSocket::UnconnectedState;
  }));
  // The clients may see the close before the server has updated its count, so the count gets a
  // wait of its own.
  EXPECT_TRUE(waitUntil([&] { return tool().httpServer()->openConnections() == 0; }));
}

namespace {

// The server's end of `client`'s connection: the socket of this process whose peer is
// the client's own address (-1 when there is none).
int serverEndOf(const QTcpSocket& client) {
  // Client and server run in one process, so its descriptor list holds both ends. QDir::System is
  // needed because the entries of sockets are links whose targets do not exist as files, and QDir
  // would leave those out.
  const QStringList fds = QDir(QStringLiteral("/proc/self/fd"))
                              .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
  for (const QString& name : fds) {
    const int fd = name.toInt();
    sockaddr_in peer{};
    socklen_t size = sizeof peer;
    // getpeername() fails for plain files and listening sockets, which skips them. Of the two
    // ends, the server's is the one whose peer port is the client's local port; the client's own
    // descriptor is ruled out as well.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &size) == 0 &&
        peer.sin_family == AF_INET && ntohs(peer.sin_port) == client.localPort() &&
        fd != static_cast<int>(client.socketDescriptor())) {
      return fd;
    }
  }
  return -1;
}

}  // namespace

TEST_F(MediaServerTest, EveryAcceptedConnectionSendsWithoutDelay) {
  // Nagle's algorithm would hold the end of an answer until the client acknowledges its
  // start, which a client delays: tens of milliseconds for every small file.
  for (int i = 0; i < 2; ++i) {
    QTcpSocket client;
    client.connectToHost("127.0.0.1", port);
    // The client counts as connected as soon as the system completes the handshake, which can be
    // before the server accepts. The option can be read only once the accepted socket exists,
    // hence the second condition.
    ASSERT_TRUE(waitUntil([&] {
      return client.state() == QAbstractSocket::ConnectedState && server()->openConnections() == 1;
    }));
    const int fd = serverEndOf(client);
    ASSERT_GE(fd, 0);
    int noDelay = 0;
    socklen_t size = sizeof noDelay;
    ASSERT_EQ(::getsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, &size), 0);
    EXPECT_EQ(noDelay, 1) << "connection " << i + 1;
    client.abort();
    // The count must be back at 0, or the next turn's wait for 1 could be met by this connection
    // instead of the new one.
    ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == 0; }));
  }
}

TEST_F(MediaServerTest, AConnectionPastTheCapWaitsAndIsThenServed) {
  const int cap = server()->limits().maxConnections;
  ASSERT_EQ(cap, 32);  // the shipped setting
  const QByteArray picture = jpegBytes(5000);
  publish("a_tvrq.jpg", picture);
  const QByteArray get = "GET /a_tvrq.jpg HTTP/1.1\r\nHost: p\r\n\r\n";
  // Gathers what arrives until it ends with the whole picture. The caller keeps the buffer, so it
  // can look at the status line afterwards.
  auto answered = [&](QTcpSocket& s, QByteArray& in) {
    return waitUntil([&] {
      in += s.readAll();
      return in.endsWith(picture);
    });
  };
  std::vector<std::unique_ptr<QTcpSocket>> held;
  for (int i = 0; i < cap; ++i) {
    held.push_back(std::make_unique<QTcpSocket>());
    held.back()->connectToHost("127.0.0.1", port);
  }
  // Every slot has to be taken before the late client connects, or it could get one of them.
  ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == cap; }));

  QTcpSocket late;
  late.connectToHost("127.0.0.1", port);
  late.write(get);
  // The system completes this handshake from the listening queue, so being connected does not mean
  // the server has accepted. That it waits is shown by the unchanged count and the absence of an
  // answer.
  ASSERT_TRUE(waitUntil([&] { return late.state() == QAbstractSocket::ConnectedState; }));
  // A held connection is still served after the late one came; the late one waits.
  QByteArray first;
  held.front()->write(get);
  ASSERT_TRUE(answered(*held.front(), first));
  hc::test::processEvents();
  EXPECT_EQ(server()->openConnections(), cap);
  EXPECT_EQ(late.state(), QAbstractSocket::ConnectedState);
  EXPECT_EQ(late.bytesAvailable(), 0);

  // Once a connection ends, the late one comes in and is answered.
  held.back()->disconnectFromHost();
  QByteArray in;
  EXPECT_TRUE(answered(late, in)) << in.left(80).constData();
  EXPECT_TRUE(in.startsWith("HTTP/1.1 200 OK\r\n"));
  // The request did not ask for a close, so the connection stays open after its answer.
  EXPECT_EQ(late.state(), QAbstractSocket::ConnectedState);
}

namespace platform::net {
struct StaticFileServerTestApi {
  // Returns once the serving thread has finished what it was doing when asked.
  static bool settle(StaticFileServer& server) {
    // The task is empty because only its turn on the serving thread matters: when it has run, the
    // work before it is over.
    return server.runOnWorker([](StaticFileServer::Worker&) {});
  }
};
}  // namespace platform::net

TEST_F(MediaServerTest, ARequestHeadDribbledPastItsDeadlineIsClosed) {
  // Defaults: a head has 10 s from its first byte, idle connections 30 s.
  publish("a_tvrq.jpg", jpegBytes(100));
  QTcpSocket s;
  s.connectToHost("127.0.0.1", port);
  // A whole request, then the start of a second: once the first is answered, the second
  // head's clock runs from now.
  s.write("GET /a_tvrq.jpg HTTP/1.1\r\nHost: p\r\n\r\nGET /a_tvrq.jpg HT");
  QByteArray in;
  ASSERT_TRUE(waitUntil([&] {
    in += s.readAll();
    return in.endsWith(jpegBytes(100));
  }));
  // The thread that sent the answer goes on to the next head in the same turn; let it
  // finish that turn before the clock moves.
  ASSERT_TRUE(platform::net::StaticFileServerTestApi::settle(*server()));
  // A byte every 3 s: never idle, never complete.
  for (int i = 0; i < 4; ++i) {
    // The last turn is at 12 s, past the head's 10 s, and the connection is still expected open
    // there; the close must have come by 15 s. The idle limit cannot be its cause, as the bytes
    // are 3 s apart and the whole wait is shorter than 30 s.
    advance(3000);
    s.write("T");
    hc::test::processEvents();
    ASSERT_EQ(s.state(), QAbstractSocket::ConnectedState) << "after " << (i + 1) * 3 << " s";
  }
  advance(3000);
  EXPECT_TRUE(waitUntil([&] { return s.state() == QAbstractSocket::UnconnectedState; }));
  // The unfinished second request gets no answer at all, not even an error status.
  EXPECT_TRUE(s.readAll().isEmpty());
}

TEST(MediaServerAnnouncement, IsOffHereAndWouldCarryTheHttpServiceRecord) {
  platform::core::Settings::shared().override("mediaServer.port", 0);
  tool().initServer();
  auto* server = tool().httpServer();
  ASSERT_TRUE(server->isRunning());
  EXPECT_FALSE(server->announces());
  EXPECT_FALSE(server->isAnnounced());

  const platform::net::ServiceRecord record = server->announcementRecord();
  EXPECT_EQ(record.type, "_http._tcp.");
  EXPECT_EQ(record.name, "");    // the system's default name
  EXPECT_EQ(record.domain, "");  // the default domain
  EXPECT_EQ(record.port, server->port());
  const QVariantList args =
      platform::net::ServiceAnnouncer::addServiceArguments(record, "phone-host");
  ASSERT_EQ(args.size(), 9);
  // The values are read in their exact integer widths, and their positions are part of the check.
  // The empty name of the record is replaced by the host name passed in, and the type loses its
  // final dot.
  EXPECT_EQ(args[0].value<qint32>(), -1);  // every interface
  EXPECT_EQ(args[1].value<qint32>(), -1);  // every protocol
  EXPECT_EQ(args[2].value<quint32>(), 0u);
  EXPECT_EQ(args[3].toString(), "phone-host");
  EXPECT_EQ(args[4].toString(), "_http._tcp");
  EXPECT_EQ(args[5].toString(), "");
  EXPECT_EQ(args[6].toString(), "");
  EXPECT_EQ(args[7].value<quint16>(), server->port());
  // Only the type of the last argument is checked: it must be a list of byte arrays even when
  // there is nothing to put in it.
  EXPECT_EQ(args[8].metaType(), QMetaType::fromType<QList<QByteArray>>());
}

TEST(ZEVAppTool, RemovesWhatItPublishedWhenItGoes) {
  const QString folder = ZEVUnityClass::getServerPath();
  {
    // A tool of its own, not the shared one, so that the end of this block destroys it and its
    // clean-up can be seen.
    ZEVAppTool own(platform::core::AppContext::current());
    ASSERT_TRUE(own.publishFile("IMG_0003_tvrq.jpg", pngBytes(100)));
    ASSERT_TRUE(own.publishFile("IMG_0003_tvrq_thumb.jpg", jpegBytes(50)));
    QFile exported(folder + "/local_music.mp3");
    ASSERT_TRUE(exported.open(QIODevice::WriteOnly));
    exported.write("ID3");
    // publishExportedFile() takes a name without data, for a file that is already in the folder,
    // so the file is written and closed first.
    exported.close();
    ASSERT_TRUE(own.publishExportedFile("local_music.mp3"));
    EXPECT_EQ(own.publishedFiles(),
              QStringList({"IMG_0003_tvrq.jpg", "IMG_0003_tvrq_thumb.jpg", "local_music.mp3"}));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files).size(), 3);
  }
  EXPECT_TRUE(QDir(folder).entryList(QDir::Files).isEmpty());
}

TEST(ZEVAppTool, PublishesOnlyPlainNamesInsideTheServedFolder) {
  const QString folder = ZEVUnityClass::getServerPath();
  for (const QString& name : {QString("../escape.jpg"), QString("sub/a.jpg"), QString(".hidden"),
                              QString(""), QString("a\\b.jpg"), QString("line\nbreak.jpg")}) {
    // A name is refused when it has a slash or backslash, a leading dot or a line break, or is
    // empty. The refusal must leave neither a file outside the folder nor an entry in the list,
    // which the checks after the loop confirm.
    EXPECT_FALSE(tool().publishFile(name, "x")) << name.toStdString();
  }
  EXPECT_FALSE(tool().publishExportedFile("never_written.mp4"));
  EXPECT_FALSE(QFile::exists(folder + "/../escape.jpg"));
  EXPECT_TRUE(tool().publishedFiles().isEmpty());
}

TEST(ZEVAppTool, RemembersNoVolumeUntilOneIsSet) {
  ZEVAppTool& t = tool();
  EXPECT_EQ(t.preVloume(), ZEVAppTool::kNoVolume);
  t.setPreVloume(35.0f);
  EXPECT_EQ(t.preVloume(), 35.0f);
  t.resetPreVolume();
  // The number is written out here, so the test fails if the value that stands for no volume
  // changes, which a comparison with the constant alone would not notice.
  EXPECT_EQ(t.preVloume(), 10000.0f);
  EXPECT_NE(t.devOperation(), nullptr);
  EXPECT_NE(t.callCenter(), nullptr);
  // This holds only for a tool on which initServer() has not been called, so the test must not
  // inherit one that an earlier test has used.
  EXPECT_EQ(t.httpServer(), nullptr);  // no server before the local media page
}
