#include "platform/net/StaticFileServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <pthread.h>
#include <signal.h>
#include <sys/sendfile.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QSet>
#include <QSocketNotifier>
#include <QThread>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/core/Log.h"
#include "platform/net/ContentType.h"

namespace platform::net {

namespace {

const QString kLog = QStringLiteral("mediaServer");
// Bytes one connection may send before the others have their turn; bytes copied at a
// time where the system cannot send from a file; the most file bytes that go out with
// the text before them in one write while it can.
constexpr qint64 kTurnBytes = 1024 * 1024;
constexpr qint64 kChunk = 256 * 1024;
constexpr qint64 kFirstWrite = 16 * 1024;
// Clients that may wait for the listener while the server holds its most connections.
constexpr int kListenBacklog = 128;
// What a closing connection still reads (and drops) from its client before it is reset.
constexpr qint64 kMaxDrain = 1024 * 1024;

QByteArray reasonPhrase(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 206:
      return "Partial Content";
    case 400:
      return "Bad Request";
    case 404:
      return "Not Found";
    case 405:
      return "Method Not Allowed";
    case 413:
      return "Content Too Large";
    case 414:
      return "URI Too Long";
    case 416:
      return "Range Not Satisfiable";
    case 431:
      return "Request Header Fields Too Large";
    case 501:
      return "Not Implemented";
    case 505:
      return "HTTP Version Not Supported";
    default:
      return "Error";
  }
}

QByteArray httpDate(qint64 msSinceEpoch) {
  return QLocale::c()
      .toString(QDateTime::fromMSecsSinceEpoch(msSinceEpoch, Qt::UTC),
                QStringLiteral("ddd, dd MMM yyyy hh:mm:ss 'GMT'"))
      .toLatin1();
}

// One piece of an answer: literal bytes, or `length` bytes of the file from `offset`.
struct Segment {
  QByteArray literal;
  qint64 offset = -1;
  qint64 length = 0;
};

// A descriptor of the system's, closed when it goes.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() { reset(); }
  Fd(Fd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Fd& operator=(Fd&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }
  int get() const { return fd_; }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_;
};

// An IPv4 or IPv6 socket address.
class SocketAddress {
 public:
  SocketAddress() = default;
  SocketAddress(const QHostAddress& address, quint16 port) {
    if (address.protocol() == QAbstractSocket::IPv6Protocol) {
      auto* in6 = reinterpret_cast<sockaddr_in6*>(&storage_);
      in6->sin6_family = AF_INET6;
      in6->sin6_port = htons(port);
      const Q_IPV6ADDR bytes = address.toIPv6Address();
      std::memcpy(&in6->sin6_addr, bytes.c, sizeof bytes.c);
      const QString scope = address.scopeId();
      bool numeric = false;
      const uint index = scope.toUInt(&numeric);
      in6->sin6_scope_id =
          numeric ? index : (scope.isEmpty() ? 0 : ::if_nametoindex(scope.toLocal8Bit()));
      size_ = sizeof(sockaddr_in6);
    } else {
      auto* in4 = reinterpret_cast<sockaddr_in*>(&storage_);
      in4->sin_family = AF_INET;
      in4->sin_port = htons(port);
      in4->sin_addr.s_addr = htonl(address.toIPv4Address());
      size_ = sizeof(sockaddr_in);
    }
  }
  int family() const { return storage_.ss_family; }
  sockaddr* get() { return reinterpret_cast<sockaddr*>(&storage_); }
  socklen_t size() const { return size_; }
  socklen_t* sizePointer() { return &size_; }
  quint16 port() const {
    return ntohs(family() == AF_INET6 ? reinterpret_cast<const sockaddr_in6*>(&storage_)->sin6_port
                                      : reinterpret_cast<const sockaddr_in*>(&storage_)->sin_port);
  }
  QHostAddress address() const {
    return QHostAddress(reinterpret_cast<const sockaddr*>(&storage_));
  }

 private:
  sockaddr_storage storage_{};
  socklen_t size_ = sizeof(sockaddr_storage);
};

// A served file, opened without following a symbolic link.
struct OpenedFile {
  Fd file;
  qint64 size = 0;
  qint64 modifiedMs = 0;
};

std::optional<OpenedFile> openRegularFile(const QString& path) {
  // Without waiting: opening a FIFO for reading would block until a writer came.
  Fd fd(
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK));
  if (fd.get() < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
  ::fcntl(fd.get(), F_SETFL, ::fcntl(fd.get(), F_GETFL) & ~O_NONBLOCK);
  OpenedFile out;
  out.file = std::move(fd);
  out.size = static_cast<qint64>(st.st_size);
  out.modifiedMs = static_cast<qint64>(st.st_mtim.tv_sec) * 1000;
  return out;
}

}  // namespace

// ---- what the serving thread reads ---------------------------------------------------------

struct StaticFileServer::Shared {
  mutable std::mutex mutex;
  QString root;
  QSet<QString> published;
  PeerRule rule;
  QHostAddress allowed;  // rule.address, read once
  HttpServerLimits limits;

  bool isAllowed(const QHostAddress& peer) const {
    std::lock_guard lock(mutex);
    switch (rule.kind) {
      case PeerRule::Kind::Everyone:
        return true;
      case PeerRule::Kind::Only:
        return !allowed.isNull() && peer.isEqual(allowed, QHostAddress::TolerantConversion);
      case PeerRule::Kind::Nobody:
        break;
    }
    return false;
  }
  // The file's path when `name` is published; empty otherwise.
  QString publishedPath(const QString& name) const {
    std::lock_guard lock(mutex);
    if (!published.contains(name) || root.isEmpty()) return QString();
    return root + QLatin1Char('/') + name;
  }
  HttpServerLimits currentLimits() const {
    std::lock_guard lock(mutex);
    return limits;
  }
};

// ---- the serving thread --------------------------------------------------------------------

// Sockets are the system's own, non-blocking, watched by socket notifiers: the answer's
// bytes go from the file to the socket without passing through a socket object's buffer,
// and the listener is simply not watched while the server holds its most connections,
// so further clients wait in the listen backlog until a connection ends.
class StaticFileServer::Worker : public QObject {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {}
  ~Worker() override { close(); }

  bool listen(const QHostAddress& address, quint16 port, quint16* bound, QString* error) {
    close();
    SocketAddress at(address, port);
    Fd fd(::socket(at.family(), SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    const int on = 1;
    if (fd.get() < 0 || ::setsockopt(fd.get(), SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) != 0 ||
        (at.family() == AF_INET6 &&
         ::setsockopt(fd.get(), IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof on) != 0) ||
        ::bind(fd.get(), at.get(), at.size()) != 0 || ::listen(fd.get(), kListenBacklog) != 0) {
      *error = QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    SocketAddress local;
    if (::getsockname(fd.get(), local.get(), local.sizePointer()) != 0) {
      *error = QString::fromLocal8Bit(std::strerror(errno));
      return false;
    }
    *bound = local.port();
    listener_ = std::move(fd);
    acceptNotifier_ = std::make_unique<QSocketNotifier>(listener_.get(), QSocketNotifier::Read);
    QObject::connect(acceptNotifier_.get(), &QSocketNotifier::activated, this,
                     [this] { acceptPending(); });
    return true;
  }

  void close() {
    acceptNotifier_.reset();
    listener_.reset();
    connections_.clear();
    count_.store(0);
  }

  // Closes the connections that moved nothing for the idle time-out, and those whose
  // request head is still incomplete at its deadline. Listening resumes should the
  // system have refused a connection for want of descriptors.
  void sweep() {
    const qint64 now = core::clock().elapsedMs();
    const HttpServerLimits limits = shared_->currentLimits();
    std::vector<int> ended;
    for (auto& [fd, c] : connections_) {
      const bool idle = now - c->lastActivityMs > limits.idleTimeoutMs;
      const bool late =
          !c->responding && c->headStartMs >= 0 && now - c->headStartMs > limits.headTimeoutMs;
      if (idle || late) ended.push_back(fd);
    }
    for (int fd : ended) drop(fd);
    resumeAccepting();
  }

  // Closes the connections of peers the rule no longer allows.
  void dropDisallowed() {
    std::vector<int> ended;
    for (auto& [fd, c] : connections_) {
      if (!shared_->isAllowed(c->peer)) ended.push_back(fd);
    }
    for (int fd : ended) drop(fd);
  }

  int connectionCount() const { return count_.load(); }

 private:
  struct Connection {
    Fd socket;
    QHostAddress peer;
    std::unique_ptr<QSocketNotifier> readable;
    std::unique_ptr<QSocketNotifier> writable;
    QByteArray in;
    bool responding = false;
    bool keepAlive = true;
    bool closing = false;
    bool draining = false;
    qint64 drained = 0;
    Fd file;
    std::deque<Segment> segments;
    // Times on the clock's elapsed time, which the wall clock set back or forward does
    // not move.
    qint64 lastActivityMs = 0;
    // When reading of the request head under way began (its first byte, or the end of
    // the answer before it for a pipelined one); -1 while no head is being read.
    qint64 headStartMs = -1;
  };

  // Takes waiting connections while there is room; at the limit the listener is left
  // alone, so the system keeps the others waiting instead of the server refusing them.
  void acceptPending() {
    for (;;) {
      const HttpServerLimits limits = shared_->currentLimits();
      if (static_cast<int>(connections_.size()) >= limits.maxConnections) break;
      SocketAddress from;
      Fd fd(
          ::accept4(listener_.get(), from.get(), from.sizePointer(), SOCK_NONBLOCK | SOCK_CLOEXEC));
      if (fd.get() < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          // Out of descriptors: wait for a connection to end (or the next sweep) rather
          // than be woken for the same connection at once.
          core::Log::warn(kLog, QStringLiteral("cannot take a connection: %1")
                                    .arg(QString::fromLocal8Bit(std::strerror(errno))));
          acceptNotifier_->setEnabled(false);
          return;
        }
        break;  // EAGAIN: none left
      }
      const QHostAddress peer = from.address();
      if (!shared_->isAllowed(peer)) continue;  // closed unanswered
      // Answers are written whole; nothing is gained by holding back a short last piece.
      const int on = 1;
      ::setsockopt(fd.get(), IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
      const int key = fd.get();
      auto c = std::make_unique<Connection>();
      c->socket = std::move(fd);
      c->peer = peer;
      c->lastActivityMs = core::clock().elapsedMs();
      c->readable = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Read);
      c->writable = std::make_unique<QSocketNotifier>(key, QSocketNotifier::Write);
      c->writable->setEnabled(false);
      QObject::connect(c->readable.get(), &QSocketNotifier::activated, this,
                       [this, key] { serve(key); });
      QObject::connect(c->writable.get(), &QSocketNotifier::activated, this,
                       [this, key] { serve(key); });
      connections_[key] = std::move(c);
      count_.store(static_cast<int>(connections_.size()));
    }
    acceptNotifier_->setEnabled(static_cast<int>(connections_.size()) <
                                shared_->currentLimits().maxConnections);
  }

  void resumeAccepting() {
    if (acceptNotifier_ && !acceptNotifier_->isEnabled() &&
        static_cast<int>(connections_.size()) < shared_->currentLimits().maxConnections) {
      acceptNotifier_->setEnabled(true);
    }
  }

  // Closes a connection and forgets it; a client waiting in the backlog may come in.
  void drop(int key) {
    auto it = connections_.find(key);
    if (it == connections_.end()) return;
    // The notifiers stop before their descriptor is closed, and go once the call that
    // may have come from one of them has returned.
    for (auto* notifier : {&it->second->readable, &it->second->writable}) {
      (*notifier)->setEnabled(false);
      QObject::disconnect(notifier->get(), nullptr, this, nullptr);
      notifier->release()->deleteLater();
    }
    connections_.erase(it);
    count_.store(static_cast<int>(connections_.size()));
    resumeAccepting();
  }

  void serve(int key) {
    auto it = connections_.find(key);
    if (it == connections_.end()) return;
    Connection& c = *it->second;
    for (;;) {
      if (c.closing) return finishClose(key, c);
      if (c.responding) {
        const Progress sent = pump(c);
        if (sent == Progress::Failed) return drop(key);
        if (sent == Progress::Waiting) return waitFor(c, false);
        if (!c.keepAlive) {
          c.closing = true;
          continue;
        }
      }
      const Progress read = readRequest(c);
      if (read == Progress::Failed) return drop(key);
      if (read == Progress::Waiting) return waitFor(c, true);
    }
  }

  // Watches the socket for the one thing the connection waits for.
  static void waitFor(Connection& c, bool input) {
    c.readable->setEnabled(input);
    c.writable->setEnabled(!input);
  }

  enum class Progress { Done, Waiting, Failed };

  // Once the answer is with the system: no more writes (the end of the stream follows
  // the answer), then what the client still sends is read and dropped until it closes.
  // Closing with unread input would reset the connection and could destroy the answer
  // before the client read it.
  void finishClose(int key, Connection& c) {
    if (!c.draining) {
      ::shutdown(c.socket.get(), SHUT_WR);
      c.draining = true;
      waitFor(c, true);
    }
    for (;;) {
      const ssize_t n = ::recv(c.socket.get(), buffer_.data(), buffer_.size(), 0);
      if (n > 0) {
        c.drained += n;
        c.lastActivityMs = core::clock().elapsedMs();
        if (c.drained > kMaxDrain) return drop(key);
        continue;
      }
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) return;
      return drop(key);  // the client closed too, or the connection failed
    }
  }

  // Reads and answers the next request when it is complete (Done: an answer was started).
  Progress readRequest(Connection& c) {
    const HttpServerLimits limits = shared_->currentLimits();
    bool peerClosed = false;
    while (c.in.size() < limits.maxHeadBytes()) {
      const qsizetype room = limits.maxHeadBytes() - c.in.size();
      const qsizetype at = c.in.size();
      c.in.resize(at + room);
      const ssize_t n = ::recv(c.socket.get(), c.in.data() + at, c.in.size() - at, 0);
      c.in.resize(at + std::max<ssize_t>(n, 0));
      if (n > 0) {
        c.lastActivityMs = core::clock().elapsedMs();
        if (c.headStartMs < 0) c.headStartMs = c.lastActivityMs;
        if (c.in.contains("\r\n\r\n") || c.in.contains("\n\n")) break;
        continue;
      }
      if (n < 0 && errno == EINTR) continue;
      if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
      peerClosed = true;
      break;
    }
    if (c.in.isEmpty()) return peerClosed ? Progress::Failed : Progress::Waiting;
    if (c.headStartMs < 0) c.headStartMs = core::clock().elapsedMs();
    const HttpHeadParse parsed = parseRequestHead(c.in, limits);
    if (parsed.state == HttpHeadParse::State::Incomplete) {
      if (c.in.size() < limits.maxHeadBytes()) {
        return peerClosed ? Progress::Failed : Progress::Waiting;
      }
      answerError(c, 431, false, false);
      return Progress::Done;
    }
    if (parsed.state == HttpHeadParse::State::Invalid) {
      answerError(c, parsed.status, false, false);
      return Progress::Done;
    }
    c.in.remove(0, parsed.consumed);
    c.headStartMs = -1;  // the next head's time starts once its answer may be read
    if (!shared_->isAllowed(c.peer)) return Progress::Failed;
    answer(c, parsed.head, limits);
    return Progress::Done;
  }

  void answer(Connection& c, const HttpRequestHead& head, const HttpServerLimits& limits) {
    const bool isHead = head.method == "HEAD";
    const bool keepAlive = head.keepAlive();
    if (head.hasHeader("Transfer-Encoding")) return answerError(c, 501, isHead, false);
    if (head.hasHeader("Content-Length")) {
      // No request here has a body; an announced one cannot be skipped safely.
      const QByteArray length = head.header("Content-Length");
      if (head.headerCount("Content-Length") > 1 || length != "0") {
        return answerError(c, length.toLongLong() > 0 ? 413 : 400, isHead, false);
      }
    }
    if (head.method != "GET" && !isHead) {
      return answerError(c, 405, false, keepAlive, "Allow: GET, HEAD\r\n");
    }
    const std::optional<QString> name = servedFileName(head.target);
    const QString path = name ? shared_->publishedPath(*name) : QString();
    std::optional<OpenedFile> opened = path.isEmpty() ? std::nullopt : openRegularFile(path);
    if (!opened) return answerError(c, 404, isHead, keepAlive);

    char sniff[kContentSniffBytes];
    const ssize_t got = ::pread(opened->file.get(), sniff, sizeof sniff, 0);
    const QByteArray type =
        contentTypeFor(*name, QByteArray::fromRawData(sniff, std::max<ssize_t>(0, got)));
    const qint64 size = opened->size;
    const QByteArray lastModified = httpDate(opened->modifiedMs);

    RangeRequest ranges;
    if (head.headerCount("Range") == 1) {
      const QByteArray ifRange = head.header("If-Range");
      if (ifRange.isEmpty() || ifRange == lastModified) {
        ranges = parseByteRanges(head.header("Range"), size, limits.maxRanges);
      }
    }

    QByteArray out;
    std::deque<Segment> body;
    const QByteArray common = "Accept-Ranges: bytes\r\nLast-Modified: " + lastModified +
                              "\r\nDate: " + httpDate(core::clock().nowMs()) +
                              "\r\nX-Content-Type-Options: nosniff\r\nConnection: " +
                              (keepAlive ? "keep-alive" : "close") + "\r\n";
    if (ranges.kind == RangeRequest::Kind::Unsatisfiable) {
      out = "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Range: bytes */" +
            QByteArray::number(size) + "\r\nContent-Length: 0\r\n" + common + "\r\n";
    } else if (ranges.kind == RangeRequest::Kind::Satisfiable && ranges.ranges.size() == 1) {
      const ByteRange r = ranges.ranges.front();
      out = "HTTP/1.1 206 Partial Content\r\nContent-Type: " + type + "\r\nContent-Range: bytes " +
            QByteArray::number(r.first) + '-' + QByteArray::number(r.last) + '/' +
            QByteArray::number(size) + "\r\nContent-Length: " + QByteArray::number(r.length()) +
            "\r\n" + common + "\r\n";
      body.push_back(Segment{QByteArray(), r.first, r.length()});
    } else if (ranges.kind == RangeRequest::Kind::Satisfiable) {
      const QByteArray boundary =
          "hc" + QByteArray::number(core::Random::shared().next(), 16).rightJustified(8, '0') +
          QByteArray::number(core::Random::shared().next(), 16).rightJustified(8, '0');
      qint64 length = 0;
      for (const ByteRange& r : ranges.ranges) {
        const QByteArray partHead = "\r\n--" + boundary + "\r\nContent-Type: " + type +
                                    "\r\nContent-Range: bytes " + QByteArray::number(r.first) +
                                    '-' + QByteArray::number(r.last) + '/' +
                                    QByteArray::number(size) + "\r\n\r\n";
        length += partHead.size() + r.length();
        body.push_back(Segment{partHead});
        body.push_back(Segment{QByteArray(), r.first, r.length()});
      }
      const QByteArray tail = "\r\n--" + boundary + "--\r\n";
      length += tail.size();
      body.push_back(Segment{tail});
      out = "HTTP/1.1 206 Partial Content\r\nContent-Type: multipart/byteranges; boundary=" +
            boundary + "\r\nContent-Length: " + QByteArray::number(length) + "\r\n" + common +
            "\r\n";
    } else {
      out = "HTTP/1.1 200 OK\r\nContent-Type: " + type +
            "\r\nContent-Length: " + QByteArray::number(size) + "\r\n" + common + "\r\n";
      if (size > 0) body.push_back(Segment{QByteArray(), 0, size});
    }
    c.segments.clear();
    c.segments.push_back(Segment{out});
    if (!isHead) {
      for (Segment& s : body) c.segments.push_back(std::move(s));
      c.file = std::move(opened->file);
    }
    c.keepAlive = keepAlive;
    c.responding = true;
  }

  void answerError(Connection& c, int status, bool isHead, bool keepAlive,
                   const QByteArray& extraHeaders = QByteArray()) {
    const QByteArray text = QByteArray::number(status) + ' ' + reasonPhrase(status) + '\n';
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) +
                     "\r\nContent-Type: text/plain; charset=utf-8\r\nContent-Length: " +
                     QByteArray::number(text.size()) + "\r\n" + extraHeaders +
                     "Connection: " + (keepAlive ? "keep-alive" : "close") + "\r\n\r\n";
    if (!isHead) out += text;
    c.segments.clear();
    c.segments.push_back(Segment{out});
    c.file.reset();
    c.keepAlive = keepAlive;
    c.responding = true;
  }

  // Hands the answer to the system while the socket takes it (Waiting once it is full,
  // or once this connection had its share of a turn). Where a file's bytes start the
  // rest, the system sends them from the file itself; bytes that follow written text
  // (the head, a part's head) go with that text in one write, through one reused buffer.
  // A file that shrank under the answer ends the connection (its length was sent).
  Progress pump(Connection& c) {
    qint64 turn = 0;
    while (!c.segments.empty()) {
      if (turn >= kTurnBytes) return Progress::Waiting;
      const Segment& front = c.segments.front();
      ssize_t n = -1;
      if (front.offset >= 0 && sendfileWorks_) {
        off_t offset = front.offset;
        n = ::sendfile(c.socket.get(), c.file.get(), &offset,
                       static_cast<size_t>(std::min(front.length, kTurnBytes)));
        if (n < 0 && (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP)) {
          core::Log::info(kLog, QStringLiteral("files are sent through a buffer"));
          sendfileWorks_ = false;
          continue;
        }
        if (n == 0) return shrank();
      } else {
        const qint64 gathered = gather(c);
        if (gathered < 0) return shrank();
        n = ::send(c.socket.get(), buffer_.constData(), static_cast<size_t>(gathered),
                   MSG_NOSIGNAL);
      }
      if (n < 0) {
        if (errno == EINTR) continue;
        return errno == EAGAIN || errno == EWOULDBLOCK ? Progress::Waiting : Progress::Failed;
      }
      consume(c, n);
      turn += n;
      c.lastActivityMs = core::clock().elapsedMs();
    }
    c.responding = false;
    c.file.reset();
    return Progress::Done;
  }

  static Progress shrank() {
    core::Log::warn(kLog, QStringLiteral("a served file changed size while it was sent"));
    return Progress::Failed;
  }

  // Copies the answer's next bytes into the buffer: written text, and after it file bytes,
  // up to a first write's worth while the system can send from files, else a chunk.
  // Answers how many, or -1 when the file holds fewer bytes than it did.
  qint64 gather(const Connection& c) {
    const qint64 limit = sendfileWorks_ ? kFirstWrite : kChunk;
    qint64 filled = 0;
    for (const Segment& s : c.segments) {
      if (filled >= limit) break;
      if (s.offset < 0) {
        const qint64 n = std::min<qint64>(s.literal.size(), limit - filled);
        std::memcpy(buffer_.data() + filled, s.literal.constData(), static_cast<size_t>(n));
        filled += n;
        continue;
      }
      const qint64 n = std::min(s.length, limit - filled);
      const ssize_t got = ::pread(c.file.get(), buffer_.data() + filled, static_cast<size_t>(n),
                                  static_cast<off_t>(s.offset));
      if (got != n) return -1;
      filled += n;
    }
    return filled;
  }

  // Takes `n` sent bytes off the front of the answer.
  static void consume(Connection& c, qint64 n) {
    while (n > 0 && !c.segments.empty()) {
      Segment& s = c.segments.front();
      const qint64 left = s.offset < 0 ? s.literal.size() : s.length;
      const qint64 used = std::min(left, n);
      n -= used;
      if (used == left) {
        c.segments.pop_front();
      } else if (s.offset < 0) {
        s.literal.remove(0, used);
      } else {
        s.offset += used;
        s.length -= used;
      }
    }
  }

  std::shared_ptr<Shared> shared_;
  Fd listener_;
  std::unique_ptr<QSocketNotifier> acceptNotifier_;
  std::map<int, std::unique_ptr<Connection>> connections_;  // by socket descriptor
  std::atomic<int> count_{0};
  QByteArray buffer_{static_cast<qsizetype>(kChunk), Qt::Uninitialized};
  bool sendfileWorks_ = true;
};

class StaticFileServer::ServerThread : public QThread {
 public:
  explicit ServerThread(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    setObjectName(QStringLiteral("mediaServer"));
  }

  // The worker, once the thread runs it.
  Worker* worker() {
    std::unique_lock lock(mutex_);
    ready_.wait(lock, [this] { return worker_ != nullptr; });
    return worker_;
  }

 protected:
  void run() override {
    // A client that goes while a file is sent to it makes sendfile raise SIGPIPE (it takes
    // no MSG_NOSIGNAL): blocked on this thread, the call fails with EPIPE instead.
    sigset_t pipe;
    sigemptyset(&pipe);
    sigaddset(&pipe, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipe, nullptr);
    Worker worker(shared_);
    {
      std::lock_guard lock(mutex_);
      worker_ = &worker;
    }
    ready_.notify_all();
    exec();
    std::lock_guard lock(mutex_);
    worker_ = nullptr;
  }

 private:
  std::shared_ptr<Shared> shared_;
  std::mutex mutex_;
  std::condition_variable ready_;
  Worker* worker_ = nullptr;  // lives on run()'s stack
};

// ---- the object ----------------------------------------------------------------------------

StaticFileServer::StaticFileServer() : shared_(std::make_shared<Shared>()) {}

StaticFileServer::~StaticFileServer() {
  stop();
  if (thread_) {
    thread_->quit();
    if (!thread_->wait(QDeadlineTimer(limits().stopWaitMs))) {
      // A thread that does not end is left to the end of the process rather than waited
      // for without end; what it uses stays alive with it.
      core::Log::error(kLog, QStringLiteral("the serving thread did not end; left running"));
      (void)thread_.release();
    }
  }
}

void StaticFileServer::setDocumentRoot(const QString& folder) {
  std::lock_guard lock(shared_->mutex);
  shared_->root = folder;
}

QString StaticFileServer::documentRoot() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->root;
}

void StaticFileServer::setPort(quint16 port) { port_ = port; }
quint16 StaticFileServer::port() const { return port_; }
void StaticFileServer::setBindAddress(const QString& address) { bindAddress_ = address; }
QString StaticFileServer::bindAddress() const { return bindAddress_; }

void StaticFileServer::setLimits(const HttpServerLimits& limits) {
  std::lock_guard lock(shared_->mutex);
  shared_->limits = limits;
}

HttpServerLimits StaticFileServer::limits() const { return shared_->currentLimits(); }

void StaticFileServer::setType(const QString& type) { type_ = type; }
void StaticFileServer::setName(const QString& name) { name_ = name; }
void StaticFileServer::setAnnounces(bool announces) { announces_ = announces; }

ServiceRecord StaticFileServer::announcementRecord() const {
  ServiceRecord r;
  r.name = name_;
  r.type = type_;
  r.port = port_;
  return r;
}

bool StaticFileServer::isAnnounced() const { return announcer_ && announcer_->isAnnounced(); }

void StaticFileServer::ensureThread() {
  if (thread_) return;
  thread_ = std::make_unique<ServerThread>(shared_);
  thread_->start();
}

bool StaticFileServer::runOnWorker(std::function<void(Worker&)> work) {
  // What the serving thread fills in; shared, as it may run after this call gave up.
  struct Done {
    std::mutex mutex;
    std::condition_variable cv;
    bool ran = false;
  };
  auto done = std::make_shared<Done>();
  Worker* worker = thread_->worker();
  QMetaObject::invokeMethod(
      worker,
      [worker, done, work = std::move(work)] {
        work(*worker);
        std::lock_guard lock(done->mutex);
        done->ran = true;
        done->cv.notify_all();
      },
      Qt::QueuedConnection);
  std::unique_lock lock(done->mutex);
  return done->cv.wait_for(lock,
                           std::chrono::milliseconds(std::max<qint64>(1, limits().stopWaitMs)),
                           [&] { return done->ran; });
}

bool StaticFileServer::start(QString* error) {
  if (running_) stop();
  // Only the address the owner named: one that does not read as an address is an error,
  // never a reason to listen everywhere.
  const QHostAddress address(bindAddress_.trimmed());
  if (address.isNull()) {
    const QString why = QStringLiteral("\"%1\" is not an address to listen on").arg(bindAddress_);
    core::Log::warn(kLog, QStringLiteral("cannot listen: %1").arg(why));
    if (error) *error = why;
    return false;
  }
  ensureThread();
  Worker* worker = thread_->worker();
  struct Listened {
    bool ok = false;
    quint16 bound = 0;
    QString why;
  };
  auto result = std::make_shared<Listened>();
  const quint16 port = port_;
  if (!runOnWorker([address, port, result](Worker& w) {
        result->ok = w.listen(address, port, &result->bound, &result->why);
      })) {
    // Should the listen still come, it is undone right after it.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->close(); }, Qt::QueuedConnection);
    result = std::make_shared<Listened>();
    result->why = QStringLiteral("the serving thread did not answer");
  }
  const auto [ok, bound, why] = *result;
  if (!ok) {
    core::Log::warn(
        kLog,
        QStringLiteral("cannot listen on %1:%2: %3").arg(address.toString()).arg(port).arg(why));
    if (error) *error = why;
    return false;
  }
  port_ = bound;
  running_ = true;
  core::Log::info(
      kLog,
      QStringLiteral("serving %1 on %2:%3").arg(documentRoot(), address.toString()).arg(bound));
  const HttpServerLimits l = limits();
  const qint64 shortest = std::min(l.idleTimeoutMs, l.headTimeoutMs);
  sweep_.startRepeating(std::max<qint64>(1000, shortest / 2), [worker] {
    QMetaObject::invokeMethod(
        worker, [worker] { worker->sweep(); }, Qt::QueuedConnection);
  });
  if (announces_) {
    announcer_ = std::make_unique<ServiceAnnouncer>();
    announcer_->announce(announcementRecord());
  }
  return true;
}

void StaticFileServer::stop() {
  sweep_.stop();
  announcer_.reset();
  if (!running_) return;
  running_ = false;
  if (!runOnWorker([](Worker& w) { w.close(); })) {
    core::Log::error(kLog, QStringLiteral("the serving thread did not stop in time"));
    return;
  }
  core::Log::info(kLog, QStringLiteral("stopped"));
}

int StaticFileServer::openConnections() const {
  return thread_ && running_ ? thread_->worker()->connectionCount() : 0;
}

void StaticFileServer::publish(const QString& name) {
  std::lock_guard lock(shared_->mutex);
  shared_->published.insert(name);
}

void StaticFileServer::unpublish(const QString& name) {
  std::lock_guard lock(shared_->mutex);
  shared_->published.remove(name);
}

bool StaticFileServer::isPublished(const QString& name) const {
  std::lock_guard lock(shared_->mutex);
  return shared_->published.contains(name);
}

QStringList StaticFileServer::publishedNames() const {
  std::lock_guard lock(shared_->mutex);
  QStringList names(shared_->published.begin(), shared_->published.end());
  names.sort();
  return names;
}

void StaticFileServer::setPeerRule(const PeerRule& rule) {
  {
    std::lock_guard lock(shared_->mutex);
    if (shared_->rule == rule) return;
    shared_->rule = rule;
    shared_->allowed =
        rule.kind == PeerRule::Kind::Only ? QHostAddress(rule.address.trimmed()) : QHostAddress();
  }
  if (!thread_ || !running_) return;
  Worker* worker = thread_->worker();
  QMetaObject::invokeMethod(
      worker, [worker] { worker->dropDisallowed(); }, Qt::QueuedConnection);
}

PeerRule StaticFileServer::peerRule() const {
  std::lock_guard lock(shared_->mutex);
  return shared_->rule;
}

}  // namespace platform::net
