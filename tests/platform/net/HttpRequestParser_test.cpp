// The file server's request reading: heads within their limits, byte ranges, and the one
// file name a target may name.

#include "platform/net/HttpRequestParser.h"

#include <gtest/gtest.h>

using namespace platform::net;

namespace {

using State = HttpHeadParse::State;

// These limits are tight enough for short literals to cross them one at a time: 64 bytes of
// request line, 128 bytes of header section, 4 headers.
HttpServerLimits small() {
  HttpServerLimits l;
  l.maxRequestLineBytes = 64;
  l.maxHeaderBytes = 128;
  l.maxHeaderCount = 4;
  return l;
}

// Each line made here, such as "X-0: v\r\n", takes 8 bytes. Five of them are 40 bytes, far below
// the 128 that small() allows, so a refusal of headers(5) can come from the header count and not
// from the size.
QByteArray headers(int count) {
  QByteArray out;
  for (int i = 0; i < count; ++i) out += "X-" + QByteArray::number(i) + ": v\r\n";
  return out;
}

}  // namespace

TEST(HttpRequestParser, ReadsOneHeadAndLeavesThePipelinedRest) {
  const QByteArray first =
      "\r\nGET /a_tvrq.jpg?x=1 HTTP/1.1\r\nHost: tv\r\nRange:  bytes=0-1 \r\n\r\n";
  // A second head follows in the same buffer, with bare LF line ends and version 1.0, so that one
  // buffer covers both pipelining and the lenient line ending.
  const QByteArray data = first + "HEAD /b HTTP/1.0\n\n";
  const HttpHeadParse p = parseRequestHead(data, small());
  ASSERT_EQ(p.state, State::Complete);
  // The count of consumed bytes includes the empty line before GET and the one that ends the head.
  // A caller that drops exactly this many bytes lands on the next request.
  EXPECT_EQ(p.consumed, first.size());
  EXPECT_EQ(p.head.method, "GET");
  EXPECT_EQ(p.head.target, "/a_tvrq.jpg?x=1");
  EXPECT_EQ(p.head.minorVersion, 1);
  // Header names match in any letter case, and the blanks around a value are cut: "  bytes=0-1 "
  // reads as "bytes=0-1".
  EXPECT_EQ(p.head.header("range"), "bytes=0-1");
  EXPECT_EQ(p.head.header("HOST"), "tv");

  // Cutting the buffer at consumed leaves "HEAD /b ..." at its start. An offset wrong by one byte
  // would spoil the method or put part of the previous head in front of it.
  const HttpHeadParse second = parseRequestHead(data.mid(p.consumed), small());
  ASSERT_EQ(second.state, State::Complete);  // bare LF line ends
  EXPECT_EQ(second.head.method, "HEAD");
  EXPECT_EQ(second.head.minorVersion, 0);
}

TEST(HttpRequestParser, HeadsOutsideTheRulesOrLimits) {
  // A status other than 0 goes with Invalid: it is the HTTP answer for the refusal. Incomplete and
  // Complete leave it at 0.
  struct Case {
    const char* what;
    QByteArray data;
    State state;
    int status;
  };
  // With "GET " in front, this 71-byte target makes 75 bytes, past the limit of 64 before the
  // version is reached. The line can therefore be refused with 414 even when its end has not
  // arrived.
  const QByteArray longTarget = "/" + QByteArray(70, 'a');
  // Oversized input has to be refused while it is still coming, or a client that sends no line end
  // could make the buffer grow without limit. The same holds for the 100 empty lines: one leading
  // empty line is skipped, as the first test shows, but a long run of them ends in 400 instead of
  // Incomplete. Limits on the header section, whether in bytes or in count, give 431, an
  // unsupported HTTP version 505, and broken syntax 400.
  const std::vector<Case> cases = {
      {"line in progress", "GET /a HTT", State::Incomplete, 0},
      {"headers in progress", "GET /a HTTP/1.1\r\nHost: x\r\n", State::Incomplete, 0},
      {"long line, whole", "GET " + longTarget + " HTTP/1.1\r\n\r\n", State::Invalid, 414},
      {"long line, still coming", "GET " + longTarget, State::Invalid, 414},
      {"header section too big", "GET / HTTP/1.1\r\nA: " + QByteArray(200, 'b') + "\r\n\r\n",
       State::Invalid, 431},
      {"header section too big, still coming", "GET / HTTP/1.1\r\nA: " + QByteArray(200, 'b'),
       State::Invalid, 431},
      {"headers at the limit", "GET / HTTP/1.1\r\n" + headers(4) + "\r\n", State::Complete, 0},
      {"one header too many", "GET / HTTP/1.1\r\n" + headers(5) + "\r\n", State::Invalid, 431},
      {"folded header", "GET / HTTP/1.1\r\nA: b\r\n c\r\n\r\n", State::Invalid, 400},
      {"space before colon", "GET / HTTP/1.1\r\nHost : x\r\n\r\n", State::Invalid, 400},
      {"no colon", "GET / HTTP/1.1\r\nHost\r\n\r\n", State::Invalid, 400},
      {"HTTP/2", "GET / HTTP/2.0\r\n\r\n", State::Invalid, 505},
      {"not HTTP", "GET / FTP/1.1\r\n\r\n", State::Invalid, 400},
      {"no target", "GET  HTTP/1.1\r\n\r\n", State::Invalid, 400},
      {"extra word", "GET / x HTTP/1.1\r\n\r\n", State::Invalid, 400},
      {"control character", QByteArray("GET /a\x01 HTTP/1.1\r\n\r\n"), State::Invalid, 400},
      {"method not a token", "G(T / HTTP/1.1\r\n\r\n", State::Invalid, 400},
      {"only empty lines", QByteArray(100, '\n'), State::Invalid, 400},
  };
  for (const Case& c : cases) {
    const HttpHeadParse p = parseRequestHead(c.data, small());
    EXPECT_EQ(p.state, c.state) << c.what;
    EXPECT_EQ(p.status, c.status) << c.what;
  }
}

// Version 1.1 stays open unless told to close, and 1.0 closes unless told to stay open. The header
// is read as a list of words in any letter case, and "close" wins when both words are present.
TEST(HttpRequestParser, KeepAliveFollowsTheVersionAndConnectionHeader) {
  struct Case {
    QByteArray data;
    bool keepAlive;
  };
  const std::vector<Case> cases = {
      {"GET / HTTP/1.1\r\n\r\n", true},
      {"GET / HTTP/1.1\r\nConnection: Close\r\n\r\n", false},
      {"GET / HTTP/1.1\r\nConnection: keep-alive, close\r\n\r\n", false},
      {"GET / HTTP/1.0\r\n\r\n", false},
      {"GET / HTTP/1.0\r\nConnection: Keep-Alive\r\n\r\n", true},
  };
  for (const Case& c : cases) {
    const HttpHeadParse p = parseRequestHead(c.data, HttpServerLimits());
    ASSERT_EQ(p.state, State::Complete) << c.data.constData();
    EXPECT_EQ(p.head.keepAlive(), c.keepAlive) << c.data.constData();
  }
}

// Both ends of a range are inclusive, so the last byte of the 1000 is 999. A suffix counts from
// the end: "-100" starts at 1000 - 100 = 900. Ends past the file are cut to 999, and a suffix
// longer than the file starts at 0.
TEST(HttpRequestParser, ByteRangesOfAThousandByteFile) {
  using Kind = RangeRequest::Kind;
  struct Case {
    const char* value;
    Kind kind;
    QList<ByteRange> ranges;
  };
  // Text that is malformed, in another unit or too large for a number gives Ignore. Well-formed
  // ranges that all miss the file give Unsatisfiable, but one that hits is enough: "1000-,0-1"
  // keeps {0, 1}. The total is taken before merging: "0-599,400-" asks for 600 + 600 = 1200 bytes
  // and is ignored, while "0-499,500-" asks for exactly 1000 and merges into {0, 999}. Separate
  // ranges keep the order of the request, as "500-599,0-9" shows.
  const std::vector<Case> cases = {
      {"bytes=0-99", Kind::Satisfiable, {{0, 99}}},
      {"bytes=900-", Kind::Satisfiable, {{900, 999}}},
      {"bytes=-100", Kind::Satisfiable, {{900, 999}}},
      {"bytes=-2000", Kind::Satisfiable, {{0, 999}}},
      {"bytes=950-5000", Kind::Satisfiable, {{950, 999}}},
      {" Bytes = 0-0, -1 ,", Kind::Satisfiable, {{0, 0}, {999, 999}}},
      {"bytes=500-599,0-9", Kind::Satisfiable, {{500, 599}, {0, 9}}},
      {"bytes=1000-,0-1", Kind::Satisfiable, {{0, 1}}},
      {"bytes=1000-", Kind::Unsatisfiable, {}},
      {"bytes=1000-1001,2000-", Kind::Unsatisfiable, {}},
      {"bytes=-0", Kind::Unsatisfiable, {}},
      {"bytes=5-1", Kind::Ignore, {}},
      {"bytes=abc", Kind::Ignore, {}},
      {"bytes=1-2-3", Kind::Ignore, {}},
      {"bytes=+1-2", Kind::Ignore, {}},
      {"bytes=0-99999999999999999999", Kind::Ignore, {}},
      {"items=0-1", Kind::Ignore, {}},
      {"bytes=", Kind::Ignore, {}},
      {"0-1", Kind::Ignore, {}},
      // Ranges asking for more than the file together: the file once, whole.
      {"bytes=0-,0-", Kind::Ignore, {}},
      {"bytes=0-599,400-", Kind::Ignore, {}},
      {"bytes=-600,0-499", Kind::Ignore, {}},
      // Overlapping or touching ranges: merged, in order.
      {"bytes=0-9,10-19", Kind::Satisfiable, {{0, 19}}},
      {"bytes=500-599,0-9,5-14", Kind::Satisfiable, {{0, 14}, {500, 599}}},
      {"bytes=0-99,50-149,-10", Kind::Satisfiable, {{0, 149}, {990, 999}}},
      {"bytes=0-499,500-", Kind::Satisfiable, {{0, 999}}},
      {"bytes=0-0,0-0", Kind::Satisfiable, {{0, 0}}},
  };
  for (const Case& c : cases) {
    // The last argument is the largest number of ranges accepted; no case in the table comes near
    // it.
    const RangeRequest r = parseByteRanges(c.value, 1000, 16);
    EXPECT_EQ(r.kind, c.kind) << c.value;
    EXPECT_EQ(r.ranges, c.ranges) << c.value;
  }
  // An empty file has no byte to give.
  EXPECT_EQ(parseByteRanges("bytes=0-", 0, 16).kind, Kind::Unsatisfiable);
  // Sixteen "0-" of an 8 MiB file: one whole answer, not 128 MiB.
  QByteArray sixteen = "bytes=0-";
  // The string already holds one range, so counting from 1 makes sixteen. That is exactly the
  // accepted number, so Ignore must come from the total size and not from the count.
  for (int i = 1; i < 16; ++i) sixteen += ",0-";
  EXPECT_EQ(parseByteRanges(sixteen, 8 << 20, 16).kind, Kind::Ignore);
}

TEST(HttpRequestParser, MoreRangesThanTheLimitAreIgnoredWhole) {
  QByteArray at, over;
  // The ranges run 0-1, 10-11 and so on to 150-151. The gaps between them keep them from being
  // merged, so the result still has 16 entries.
  for (int i = 0; i < 16; ++i)
    at += (i ? "," : "bytes=") + QByteArray::number(i * 10) + "-" + QByteArray::number(i * 10 + 1);
  // The seventeenth range is valid by itself and lies inside the file, so the count alone decides
  // the result.
  over = at + ",900-901";
  EXPECT_EQ(parseByteRanges(at, 1000, 16).ranges.size(), 16);
  const RangeRequest r = parseByteRanges(over, 1000, 16);
  EXPECT_EQ(r.kind, RangeRequest::Kind::Ignore);
  // The list is dropped as a whole and not cut to its first sixteen entries, so a caller can't
  // serve a part of what was asked.
  EXPECT_TRUE(r.ranges.isEmpty());
}

// A name comes back without its leading slash and query and with its escapes decoded. Whatever
// could lead out of the folder or hide a file gives no name.
TEST(HttpRequestParser, TargetsNameOneFileDirectlyBelowTheFolder) {
  struct Case {
    const char* target;
    std::optional<QString> name;
  };
  // Encoded forms must be refused just like plain ones: "%2e%2e" is "..", and "a%2fb" is "a/b". A
  // check made on the raw text alone would let them through. Broken escapes such as "%zz" and
  // "%4", and bytes that are not UTF-8 such as FF FE, refuse the whole target instead of being
  // kept as literal text.
  const std::vector<Case> cases = {
      {"/IMG_0001_tvrq.jpg", QString("IMG_0001_tvrq.jpg")},
      {"/local_video.mp4?t=1", QString("local_video.mp4")},
      {"/IMG%200001_tvrq.jpg", QString("IMG 0001_tvrq.jpg")},
      {"/%E7%85%A7%E7%89%87_tvrq.jpg", QString::fromUtf8("照片_tvrq.jpg")},
      {"/", std::nullopt},
      {"", std::nullopt},
      {"local_video.mp4", std::nullopt},
      {"http://127.0.0.1/local_video.mp4", std::nullopt},
      {"/../secret.txt", std::nullopt},
      {"/..", std::nullopt},
      {"/.", std::nullopt},
      {"/%2e%2e", std::nullopt},
      {"/%2E%2E%2Fsecret.txt", std::nullopt},
      {"/..%2fsecret.txt", std::nullopt},
      {"/a%2fb", std::nullopt},
      {"/sub/a.jpg", std::nullopt},
      {"/a%5cb", std::nullopt},
      {"/a\\b", std::nullopt},
      {"/.hidden", std::nullopt},
      {"/%2ehidden", std::nullopt},
      {"/a%00.jpg", std::nullopt},
      {"/a%0a.jpg", std::nullopt},
      {"/a%zz.jpg", std::nullopt},
      {"/a%4", std::nullopt},
      {"/%FF%FE.jpg", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(servedFileName(c.target), c.name) << c.target;
}
