// What a client sends the media server: the request head (with limits taken from the
// input), the "Range" header against a file size from the input, and the request target.
// A complete head never claims more bytes than it was given; ranges lie inside the file,
// are sorted and apart once merged, and never ask for more than the file holds; a target
// names one plain file or nothing.
//
// Input: two bytes of request-line limit, two of header-section limit, one of header
// count, one of range count, four of file size, then the bytes a client sent.

#include <QString>
#include <cstddef>
#include <cstdint>

#include "FuzzSupport.h"
#include "platform/net/HttpRequestParser.h"

using namespace platform::net;

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  hc::fuzz::initialize(argc, argv);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  hc::fuzz::Input in(data, size);
  HttpServerLimits limits;
  limits.maxRequestLineBytes = in.word();
  limits.maxHeaderBytes = in.word();
  limits.maxHeaderCount = in.byte();
  limits.maxRanges = in.byte() % 40;
  const qint64 fileSize = (qint64(in.word()) << 16) | in.word();
  const QByteArray bytes = in.rest();

  const HttpHeadParse head = parseRequestHead(bytes, limits);
  if (head.state == HttpHeadParse::State::Complete) {
    if (head.consumed <= 0 || head.consumed > bytes.size()) __builtin_trap();
    if (head.head.headers.size() > limits.maxHeaderCount) __builtin_trap();
    head.head.keepAlive();
    servedFileName(head.head.target);
  }
  if (head.state == HttpHeadParse::State::Invalid && head.status != 400 && head.status != 414 &&
      head.status != 431 && head.status != 505) {
    __builtin_trap();
  }

  // The same bytes as a range list and as a target.
  const RangeRequest ranges = parseByteRanges(bytes, fileSize, limits.maxRanges);
  if (ranges.kind == RangeRequest::Kind::Satisfiable) {
    if (ranges.ranges.isEmpty() || ranges.ranges.size() > limits.maxRanges) __builtin_trap();
    qint64 sum = 0;
    for (const ByteRange& r : ranges.ranges) {
      if (r.first < 0 || r.first > r.last || r.last >= fileSize) __builtin_trap();
      sum += r.length();
    }
    if (sum > fileSize) __builtin_trap();
  } else if (!ranges.ranges.isEmpty()) {
    __builtin_trap();
  }
  if (const auto name = servedFileName(bytes)) {
    if (name->isEmpty() || name->startsWith(QLatin1Char('.')) || name->contains(QLatin1Char('/')) ||
        name->contains(QLatin1Char('\\'))) {
      __builtin_trap();
    }
  }
  return 0;
}
