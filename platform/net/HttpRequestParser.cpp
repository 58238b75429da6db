/*
 * Turns raw HTTP bytes into a checked request head, a list of byte ranges and a file name, in
 * three steps that share no state. parseRequestHead() keeps nothing between calls, so after
 * Incomplete it has to be given the whole buffer again, with the new bytes at its end. It cuts
 * lines with lineBefore() and hands them to readRequestLine() and readHeaderLine(), which fill the
 * HttpRequestHead. parseByteRanges() and servedFileName() take a header value and a target of the
 * kind that head holds.
 */
#include "platform/net/HttpRequestParser.h"

#include <QStringDecoder>
#include <algorithm>

namespace platform::net {

namespace {

HttpHeadParse invalid(int status) {
  HttpHeadParse p;
  p.state = HttpHeadParse::State::Invalid;
  p.status = status;
  return p;
}

bool isTokenChar(char c) {
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9')) return true;
  switch (c) {
    case '!':
    case '#':
    case '$':
    case '%':
    case '&':
    case '\'':
    case '*':
    case '+':
    case '-':
    case '.':
    case '^':
    case '_':
    case '`':
    case '|':
    case '~':
      return true;
    default:
      return false;
  }
}

bool isToken(QByteArrayView v) {
  if (v.isEmpty()) return false;
  for (char c : v) {
    if (!isTokenChar(c)) return false;
  }
  return true;
}

// The cast matters where char is signed: a UTF-8 byte such as 0xC3 would be negative there and
// count as below 0x20.
bool isCtl(char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; }

// One line without its line end (CRLF or LF).
QByteArrayView lineBefore(QByteArrayView data, qsizetype from, qsizetype lf) {
  qsizetype end = lf;
  // The test against `from` keeps an empty line from looking at a byte of the line before it.
  if (end > from && data[end - 1] == '\r') --end;
  return data.sliced(from, end - from);
}

// Request line: method SP target SP "HTTP/1.x".
bool readRequestLine(QByteArrayView line, HttpRequestHead& head, int* status) {
  const qsizetype sp1 = line.indexOf(' ');
  const qsizetype sp2 = sp1 < 0 ? -1 : line.indexOf(' ', sp1 + 1);
  // Exactly two spaces pass, the first not at the start: "GET /a b HTTP/1.1" has three and is
  // refused.
  if (sp1 <= 0 || sp2 < 0 || line.indexOf(' ', sp2 + 1) >= 0) {
    *status = 400;
    return false;
  }
  const QByteArrayView method = line.first(sp1);
  const QByteArrayView target = line.sliced(sp1 + 1, sp2 - sp1 - 1);
  const QByteArrayView version = line.sliced(sp2 + 1);
  if (!isToken(method) || method.size() > 16 || target.isEmpty()) {
    *status = 400;
    return false;
  }
  for (char c : target) {
    if (isCtl(c) || c == ' ') {
      *status = 400;
      return false;
    }
  }
  // The size test comes first and makes the fixed indexes valid: in "HTTP/1.1" the major digit is
  // at 5, the dot at 6, the minor digit at 7.
  if (version.size() != 8 || !version.startsWith("HTTP/") || version[6] != '.' ||
      version[5] < '0' || version[5] > '9' || version[7] < '0' || version[7] > '9') {
    *status = 400;
    return false;
  }
  // A well-formed version with another major digit, such as HTTP/2.0, gets 505 instead of 400.
  if (version[5] != '1') {
    *status = 505;
    return false;
  }
  head.method = method.toByteArray();
  head.target = target.toByteArray();
  head.minorVersion = version[7] - '0';
  return true;
}

bool readHeaderLine(QByteArrayView line, HttpRequestHead& head) {
  if (line.startsWith(' ') || line.startsWith('\t')) return false;  // folded line
  const qsizetype colon = line.indexOf(':');
  // The first colon splits the line, so "Host: a:80" keeps its port in the value; a colon at 0
  // means an empty name.
  if (colon <= 0) return false;
  const QByteArrayView name = line.first(colon);
  if (!isToken(name)) return false;  // also refuses whitespace before the colon
  const QByteArrayView value = line.sliced(colon + 1).trimmed();
  for (char c : value) {
    if (isCtl(c) && c != '\t') return false;
  }
  head.headers.append({name.toByteArray(), value.toByteArray()});
  return true;
}

// A run of decimal digits as a non-negative number; none when empty, not all digits or
// too long to be a file position.
std::optional<qint64> digits(QByteArrayView v) {
  // Eighteen nines still fit a qint64, so the sum below cannot overflow.
  if (v.isEmpty() || v.size() > 18) return std::nullopt;
  qint64 n = 0;
  for (char c : v) {
    if (c < '0' || c > '9') return std::nullopt;
    n = n * 10 + (c - '0');
  }
  return n;
}

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

// An absent header and one sent with an empty value look the same here; hasHeader() tells them
// apart.
QByteArray HttpRequestHead::header(QByteArrayView name) const {
  for (const auto& h : headers) {
    if (QByteArrayView(h.first).compare(name, Qt::CaseInsensitive) == 0) return h.second;
  }
  return QByteArray();
}

bool HttpRequestHead::hasHeader(QByteArrayView name) const { return headerCount(name) > 0; }

int HttpRequestHead::headerCount(QByteArrayView name) const {
  int n = 0;
  for (const auto& h : headers) {
    if (QByteArrayView(h.first).compare(name, Qt::CaseInsensitive) == 0) ++n;
  }
  return n;
}

// Collects the options of every Connection header before deciding, so "close" wins over
// "keep-alive" whatever their order.
bool HttpRequestHead::keepAlive() const {
  bool close = false;
  bool keep = false;
  for (const auto& h : headers) {
    if (QByteArrayView(h.first).compare("Connection", Qt::CaseInsensitive) != 0) continue;
    for (const QByteArray& option : h.second.split(',')) {
      const QByteArrayView o = QByteArrayView(option).trimmed();
      if (o.compare("close", Qt::CaseInsensitive) == 0) close = true;
      if (o.compare("keep-alive", Qt::CaseInsensitive) == 0) keep = true;
    }
  }
  if (close) return false;
  return minorVersion >= 1 || keep;
}

HttpHeadParse parseRequestHead(QByteArrayView data, const HttpServerLimits& limits) {
  qsizetype pos = 0;
  // The skipped bytes are bounded too, or a client sending nothing but line ends would get
  // Incomplete for ever.
  while (pos < data.size() && (data[pos] == '\r' || data[pos] == '\n')) {
    if (++pos > limits.maxRequestLineBytes) return invalid(400);
  }

  // The request line.
  const qsizetype lf = data.indexOf('\n', pos);
  if (lf < 0) {
    // The extra byte leaves room for a CR whose LF has not arrived: with a limit of 8192, 8193
    // pending bytes may still be a valid line.
    if (data.size() - pos > limits.maxRequestLineBytes + 1) return invalid(414);
    return HttpHeadParse{};
  }
  const QByteArrayView requestLine = lineBefore(data, pos, lf);
  if (requestLine.size() > limits.maxRequestLineBytes) return invalid(414);
  HttpHeadParse out;
  int status = 400;
  if (!readRequestLine(requestLine, out.head, &status)) return invalid(status);

  // Header lines up to the empty line.
  qsizetype at = lf + 1;
  const qsizetype headerStart = at;
  int count = 0;
  for (;;) {
    const qsizetype end = data.indexOf('\n', at);
    if (end < 0) {
      if (data.size() - headerStart > limits.maxHeaderBytes) return invalid(431);
      return HttpHeadParse{};
    }
    // Counts up to and including this line's LF, the closing empty line too, before the line is
    // parsed.
    if (end + 1 - headerStart > limits.maxHeaderBytes) return invalid(431);
    const QByteArrayView line = lineBefore(data, at, end);
    at = end + 1;
    if (line.isEmpty()) break;
    if (++count > limits.maxHeaderCount) return invalid(431);
    if (!readHeaderLine(line, out.head)) return invalid(400);
  }
  out.state = HttpHeadParse::State::Complete;
  // Covers the skipped line ends in front and the closing empty line, so whatever follows the head
  // starts at this offset.
  out.consumed = at;
  return out;
}

namespace {

// The ranges as asked when none overlaps or touches another; otherwise sorted, with
// every run of overlapping or adjacent ranges made one.
QList<ByteRange> mergedRanges(QList<ByteRange> ranges) {
  QList<ByteRange> sorted = ranges;
  std::sort(sorted.begin(), sorted.end(),
            [](const ByteRange& a, const ByteRange& b) { return a.first < b.first; });
  QList<ByteRange> merged;
  for (const ByteRange& r : sorted) {
    // The + 1 is there because `last` is inclusive: 0-4 and 5-9 become 0-9. The maximum keeps the
    // longer end when a range lies inside the one before it.
    if (!merged.isEmpty() && r.first <= merged.back().last + 1) {
      merged.back().last = std::max(merged.back().last, r.last);
    } else {
      merged.append(r);
    }
  }
  // An equal count means nothing was joined, so 20-29,0-9 keeps its order.
  return merged.size() == ranges.size() ? ranges : merged;
}

}  // namespace

// Early returns hand out the default kind, Ignore, so one malformed element also drops the good
// ranges read before it.
RangeRequest parseByteRanges(QByteArrayView value, qint64 size, int maxRanges) {
  RangeRequest out;
  value = value.trimmed();
  const qsizetype eq = value.indexOf('=');
  if (eq < 0 || value.first(eq).trimmed().compare("bytes", Qt::CaseInsensitive) != 0) return out;
  QList<ByteRange> satisfiable;
  int listed = 0;
  QByteArrayView rest = value.sliced(eq + 1);
  while (!rest.isEmpty()) {
    const qsizetype comma = rest.indexOf(',');
    const QByteArrayView range = (comma < 0 ? rest : rest.first(comma)).trimmed();
    rest = comma < 0 ? QByteArrayView() : rest.sliced(comma + 1);
    if (range.isEmpty()) continue;  // empty list elements are allowed
    // Ranges beyond the end of the file count as well; `listed` thus separates an empty list
    // (Ignore) from one with nothing inside the file (Unsatisfiable).
    if (++listed > maxRanges) return RangeRequest{};
    const qsizetype dash = range.indexOf('-');
    if (dash < 0) return RangeRequest{};
    const QByteArrayView a = range.first(dash);
    const QByteArrayView b = range.sliced(dash + 1);
    if (a.isEmpty()) {  // "-n": the last n bytes
      const auto n = digits(b);
      if (!n) return RangeRequest{};
      // For 100 bytes "-30" gives 70-99 and "-200" is cut to 0-99. "-0" adds no range but was
      // counted, so alone it is unsatisfiable.
      if (*n > 0 && size > 0) satisfiable.append({std::max<qint64>(0, size - *n), size - 1});
      continue;
    }
    const auto first = digits(a);
    if (!first) return RangeRequest{};
    qint64 last = size - 1;
    if (!b.isEmpty()) {
      const auto l = digits(b);
      if (!l || *l < *first) return RangeRequest{};
      // For 100 bytes "90-500" becomes 90-99, while "100-" starts past the last byte and is left
      // out below.
      last = std::min(*l, size - 1);
    }
    if (*first < size) satisfiable.append({*first, last});
  }
  if (listed == 0) return out;
  if (satisfiable.isEmpty()) {
    out.kind = RangeRequest::Kind::Unsatisfiable;
    return out;
  }
  // Asked together, the ranges may not come to more than the file: sixteen "0-" ranges
  // would send it sixteen times.
  qint64 asked = 0;
  for (const ByteRange& r : satisfiable) {
    // Summed before merging: for 100 bytes, 0-59 and 40-99 ask for 120 and are ignored.
    asked += r.length();
    if (asked > size) return out;
  }
  out.kind = RangeRequest::Kind::Satisfiable;
  out.ranges = mergedRanges(std::move(satisfiable));
  return out;
}

std::optional<QString> servedFileName(QByteArrayView target) {
  if (!target.startsWith('/')) return std::nullopt;
  qsizetype end = target.indexOf('?');
  if (end < 0) end = target.size();
  // The cut at "?" comes before decoding, so an escaped "%3F" stays part of the name.
  const QByteArrayView path = target.sliced(1, end - 1);
  if (path.isEmpty()) return std::nullopt;
  QByteArray bytes;
  bytes.reserve(path.size());
  for (qsizetype i = 0; i < path.size(); ++i) {
    char c = path[i];
    if (c == '%') {
      if (i + 2 >= path.size()) return std::nullopt;
      const int hi = hexValue(path[i + 1]);
      const int lo = hexValue(path[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      c = static_cast<char>(hi * 16 + lo);
      i += 2;
    }
    // Tested after decoding, so "%2F" is refused like a plain "/". Decoding runs once: "%252F"
    // becomes the text "%2F".
    if (c == '/' || c == '\\' || isCtl(c)) return std::nullopt;
    bytes.append(c);
  }
  if (bytes.startsWith('.')) return std::nullopt;  // ".", "..", hidden and temporary files
  // Stateless makes a UTF-8 sequence cut off at the end an error rather than the start of more
  // input.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  const QString name = utf8.decode(bytes);
  if (utf8.hasError()) return std::nullopt;
  return name;
}

}  // namespace platform::net
