#pragma once
// Reading what an HTTP client sends the embedded file server: the request head, the
// "Range" header and the request target. Pure functions over bytes (no socket, no
// file), bounded by HttpServerLimits: the request line, the header section and the
// header count are limited before anything is kept, and a range list is read only up
// to its limit. A fuzzing driver can call them directly.

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QString>
#include <optional>

namespace platform::net {

struct HttpServerLimits {
  int maxRequestLineBytes = 8192;  // the request line without its line end
  int maxHeaderBytes = 16384;      // every header line together, line ends included
  int maxHeaderCount = 64;
  int maxRanges = 16;            // byte ranges in one "Range" header; more: the header is ignored
  int maxConnections = 32;       // open connections; further ones wait to be accepted
  qint64 idleTimeoutMs = 30000;  // a connection with nothing moving this long is closed
  qint64 headTimeoutMs = 10000;  // a request head not complete this long after its first
                                 // byte closes the connection, however it trickles in
  qint64 stopWaitMs = 5000;      // longest wait (real time) for the serving thread to
                                 // start listening or to stop

  // What a connection may hold of a request head before it is refused.
  qsizetype maxHeadBytes() const {
    return static_cast<qsizetype>(maxRequestLineBytes) + maxHeaderBytes + 4;
  }
};

struct HttpRequestHead {
  QByteArray method;
  QByteArray target;                             // as sent
  int minorVersion = 1;                          // HTTP/1.<minorVersion>
  QList<QPair<QByteArray, QByteArray>> headers;  // names as sent, values trimmed

  // The first value of a header (case-insensitive name); empty when absent.
  QByteArray header(QByteArrayView name) const;
  bool hasHeader(QByteArrayView name) const;
  int headerCount(QByteArrayView name) const;
  // Whether the connection stays open after the answer: HTTP/1.1 unless "Connection:
  // close"; HTTP/1.0 only with "Connection: keep-alive".
  bool keepAlive() const;
};

struct HttpHeadParse {
  enum class State {
    Incomplete,  // more bytes needed (and allowed)
    Complete,    // `head` holds the request; `consumed` bytes belong to it
    Invalid,     // answer `status` and close the connection
  };
  State state = State::Incomplete;
  HttpRequestHead head;
  qsizetype consumed = 0;
  int status = 0;  // 400, 414, 431 or 505 when Invalid
};

// Reads one request head from the start of `data` (empty lines before it are skipped).
// Line ends are CRLF or a bare LF. Header continuation lines and whitespace before a
// header's colon are refused (400), as are control characters in the request line.
HttpHeadParse parseRequestHead(QByteArrayView data, const HttpServerLimits& limits);

struct ByteRange {
  qint64 first = 0;
  qint64 last = 0;  // inclusive
  qint64 length() const { return last - first + 1; }
  bool operator==(const ByteRange&) const = default;
};

struct RangeRequest {
  enum class Kind {
    Ignore,         // no usable "bytes" range list: answer the whole file
    Satisfiable,    // `ranges`, clipped to the file: in the order asked, or sorted and
                    // merged when some overlap or touch
    Unsatisfiable,  // none of the ranges lies inside the file: 416
  };
  Kind kind = Kind::Ignore;
  QList<ByteRange> ranges;
};

// Reads a "Range" header value for a file of `size` bytes: "bytes=a-b", "a-" and "-n"
// ranges separated by commas. A malformed list, another unit, or more than `maxRanges`
// ranges are ignored (the whole file is answered). So is a list whose ranges together
// ask for more bytes than the file holds: overlapping ranges would make one request
// answer the file many times over. Ranges that overlap or touch are merged into one.
RangeRequest parseByteRanges(QByteArrayView value, qint64 size, int maxRanges);

// The file name a request target names directly below the served folder: "/name" (a
// query is dropped), percent escapes decoded as UTF-8. None for the root itself, for a
// name that is ".", "..", starts with ".", holds "/" or "\" (also when escaped) or a
// control character, for a bad escape or invalid UTF-8, and for any other target form.
std::optional<QString> servedFileName(QByteArrayView target);

}  // namespace platform::net
