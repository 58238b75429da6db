#include "platform/net/StaticFileServer.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDateTime>
#include <QDeadlineTimer>
#include <QFile>
#include <QHostAddress>
#include <QLocale>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>

#include "platform/core/Log.h"
#include "platform/net/ContentType.h"

namespace platform::net {

namespace {

const QString kLog = QStringLiteral("mediaServer");
// Bytes handed to a socket before waiting for it to drain, and bytes read from a file at
// a time.
constexpr qint64 kHighWater = 1024 * 1024;
constexpr qint64 kChunk = 256 * 1024;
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

// A served file, opened without following a symbolic link.
struct OpenedFile {
  std::unique_ptr<QFile> file;
  qint64 size = 0;
  qint64 modifiedMs = 0;
};

std::optional<OpenedFile> openRegularFile(const QString& path) {
  // Without waiting: opening a FIFO for reading would block until a writer came.
  const int fd =
      ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return std::nullopt;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return std::nullopt;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  OpenedFile out;
  out.file = std::make_unique<QFile>();
  if (!out.file->open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered,
                      QFileDevice::AutoCloseHandle)) {
    ::close(fd);
    return std::nullopt;
  }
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

class StaticFileServer::Worker : public QObject {
 public:
  explicit Worker(std::shared_ptr<Shared> shared) : shared_(std::move(shared)) {
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] { accept(); });
  }
  ~Worker() override { close(); }

  bool listen(const QHostAddress& address, quint16 port, quint16* bound, QString* error) {
    close();
    if (!server_.listen(address, port)) {
      *error = server_.errorString();
      return false;
    }
    *bound = server_.serverPort();
    return true;
  }

  void close() {
    server_.close();
    for (auto& [socket, c] : connections_) {
      QObject::disconnect(socket, nullptr, this, nullptr);
      socket->abort();
      socket->deleteLater();
    }
    connections_.clear();
    count_.store(0);
  }

  // Closes the connections that moved nothing for the idle time-out, and those whose
  // request head is still incomplete at its deadline.
  void sweep() {
    const qint64 now = core::clock().nowMs();
    const HttpServerLimits limits = shared_->currentLimits();
    for (auto& [socket, c] : connections_) {
      const bool idle = now - c.lastActivityMs > limits.idleTimeoutMs;
      const bool late =
          !c.responding && c.headStartMs >= 0 && now - c.headStartMs > limits.headTimeoutMs;
      if (idle || late) socket->abort();
    }
  }

  // Closes the connections of peers the rule no longer allows.
  void dropDisallowed() {
    for (auto& [socket, c] : connections_) {
      if (!shared_->isAllowed(socket->peerAddress())) {
        c.closing = true;
        socket->abort();
      }
    }
  }

  int connectionCount() const { return count_.load(); }

 private:
  struct Connection {
    QByteArray in;
    bool responding = false;
    bool keepAlive = true;
    bool closing = false;
    bool draining = false;
    qint64 drained = 0;
    std::unique_ptr<QFile> file;
    std::deque<Segment> segments;
    qint64 lastActivityMs = 0;
    // When reading of the request head under way began (its first byte, or the end of
    // the answer before it for a pipelined one); -1 while no head is being read.
    qint64 headStartMs = -1;
  };

  void accept() {
    while (QTcpSocket* socket = server_.nextPendingConnection()) {
      const HttpServerLimits limits = shared_->currentLimits();
      if (static_cast<int>(connections_.size()) >= limits.maxConnections ||
          !shared_->isAllowed(socket->peerAddress())) {
        socket->abort();
        socket->deleteLater();
        continue;
      }
      socket->setReadBufferSize(limits.maxHeadBytes());
      Connection& c = connections_[socket];
      c.lastActivityMs = core::clock().nowMs();
      count_.store(static_cast<int>(connections_.size()));
      QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket] { serve(socket); });
      QObject::connect(socket, &QTcpSocket::bytesWritten, this, [this, socket] { serve(socket); });
      QObject::connect(socket, &QTcpSocket::disconnected, this, [this, socket] { drop(socket); });
      QObject::connect(socket, &QTcpSocket::errorOccurred, this, [this, socket] { drop(socket); });
      serve(socket);
    }
  }

  // Forgets a connection once the current call stack has left it.
  void drop(QTcpSocket* socket) {
    QObject::disconnect(socket, nullptr, this, nullptr);
    QMetaObject::invokeMethod(
        this,
        [this, socket] {
          if (connections_.erase(socket) == 0) return;
          count_.store(static_cast<int>(connections_.size()));
          socket->abort();
          socket->deleteLater();
        },
        Qt::QueuedConnection);
  }

  void serve(QTcpSocket* socket) {
    auto it = connections_.find(socket);
    if (it == connections_.end()) return;
    Connection& c = it->second;
    c.lastActivityMs = core::clock().nowMs();
    for (;;) {
      if (c.closing) return finishClose(socket, c);
      if (c.responding) {
        pump(socket, c);
        if (c.responding || c.closing) return;
        if (!c.keepAlive) {
          c.closing = true;
          return finishClose(socket, c);
        }
      }
      if (!readRequest(socket, c)) return;
    }
  }

  // Once the answer is with the system: no more writes (the end of the stream follows
  // the answer), then what the client still sends is read and dropped until it closes.
  // Closing with unread input would reset the connection and could destroy the answer
  // before the client read it.
  void finishClose(QTcpSocket* socket, Connection& c) {
    if (!c.draining) {
      if (socket->bytesToWrite() > 0) return;
      ::shutdown(static_cast<int>(socket->socketDescriptor()), SHUT_WR);
      c.draining = true;
    }
    while (socket->bytesAvailable() > 0) {
      c.drained += socket->skip(kChunk);
      if (c.drained > kMaxDrain) return socket->abort();
    }
  }

  // Reads and answers the next request when it is complete. Answers whether an answer
  // was started.
  bool readRequest(QTcpSocket* socket, Connection& c) {
    const HttpServerLimits limits = shared_->currentLimits();
    const qsizetype room = limits.maxHeadBytes() - c.in.size();
    if (room > 0 && socket->bytesAvailable() > 0) c.in += socket->read(room);
    if (c.in.isEmpty()) return false;
    if (c.headStartMs < 0) c.headStartMs = core::clock().nowMs();
    const HttpHeadParse parsed = parseRequestHead(c.in, limits);
    if (parsed.state == HttpHeadParse::State::Incomplete) {
      if (c.in.size() < limits.maxHeadBytes()) return false;
      answerError(c, 431, false, false);
      return true;
    }
    if (parsed.state == HttpHeadParse::State::Invalid) {
      answerError(c, parsed.status, false, false);
      return true;
    }
    c.in.remove(0, parsed.consumed);
    c.headStartMs = -1;  // the next head's time starts once its answer may be read
    if (!shared_->isAllowed(socket->peerAddress())) {
      c.closing = true;
      socket->abort();
      return false;
    }
    answer(c, parsed.head, limits);
    return true;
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

    QByteArray sniff(kContentSniffBytes, Qt::Uninitialized);
    const qint64 got = opened->file->read(sniff.data(), sniff.size());
    sniff.truncate(std::max<qint64>(0, got));
    const QByteArray type = contentTypeFor(*name, sniff);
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

  // Hands the answer to the socket while it takes it; ends the answer when all is handed
  // over. A file that shrank under the answer ends the connection (its length was sent).
  void pump(QTcpSocket* socket, Connection& c) {
    while (!c.segments.empty() && socket->bytesToWrite() < kHighWater) {
      Segment& s = c.segments.front();
      if (s.offset < 0) {
        socket->write(s.literal);
        c.segments.pop_front();
        continue;
      }
      const qint64 n = std::min(kChunk, s.length);
      if (buffer_.size() < n) buffer_.resize(n);
      const qint64 got = c.file && c.file->seek(s.offset) ? c.file->read(buffer_.data(), n) : -1;
      if (got != n) {
        core::Log::warn(kLog, QStringLiteral("a served file changed size while it was sent"));
        c.closing = true;
        socket->abort();
        return;
      }
      socket->write(buffer_.constData(), got);
      s.offset += got;
      s.length -= got;
      if (s.length == 0) c.segments.pop_front();
    }
    if (c.segments.empty()) {
      c.responding = false;
      c.file.reset();
    }
  }

  std::shared_ptr<Shared> shared_;
  QTcpServer server_{this};
  std::map<QTcpSocket*, Connection> connections_;
  std::atomic<int> count_{0};
  QByteArray buffer_;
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
