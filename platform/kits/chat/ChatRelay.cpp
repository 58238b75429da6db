#include "platform/kits/chat/ChatRelay.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <openssl/x509v3.h>
#include <sys/socket.h>

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

#include "platform/core/Log.h"

namespace platform::kits {

namespace {

const QString kChatRelayLog = QStringLiteral("chat");
// What one read takes from a socket, and how much may wait for the library before the
// server is read no further.
constexpr qsizetype kChunkBytes = 64 * 1024;
constexpr qsizetype kMaxBacklogBytes = 256 * 1024;
constexpr char kTlsNs[] = "urn:ietf:params:xml:ns:xmpp-tls";

QString sslErrors() {
  QStringList out;
  while (const unsigned long e = ERR_get_error()) {
    char text[256];
    ERR_error_string_n(e, text, sizeof text);
    out << QString::fromLatin1(text);
  }
  return out.join(QStringLiteral("; "));
}

QByteArray localName(const QByteArray& qualified) {
  const qsizetype colon = qualified.lastIndexOf(':');
  return colon >= 0 ? qualified.mid(colon + 1) : qualified;
}

bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

// The local names of a stanza's child elements, in order. The stanza passed the guard, so
// its markup is start and end tags with quoted attribute values, text, references and
// CDATA; one pass over its bytes, no XML reader (the server's stream before TLS needs no
// more than these names).
QList<QByteArray> childNames(const QByteArray& xml) {
  QList<QByteArray> names;
  const qsizetype n = xml.size();
  int depth = 0;  // elements open; the stanza's children are read at 1
  qsizetype i = xml.indexOf('<');
  while (i >= 0 && i + 1 < n) {
    if (xml.at(i + 1) == '!') {  // CDATA
      const qsizetype end = xml.indexOf("]]>", i);
      if (end < 0) break;
      i = xml.indexOf('<', end + 3);
      continue;
    }
    if (xml.at(i + 1) == '/') {
      --depth;
      i = xml.indexOf('<', i + 1);
      continue;
    }
    qsizetype j = i + 1;
    while (j < n && !isSpace(xml.at(j)) && xml.at(j) != '/' && xml.at(j) != '>') ++j;
    if (depth == 1) names << localName(xml.mid(i + 1, j - i - 1));
    char quote = 0;
    for (; j < n; ++j) {
      const char c = xml.at(j);
      if (quote) {
        if (c == quote) quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = c;
      } else if (c == '>') {
        break;
      }
    }
    if (j >= n) break;
    if (xml.at(j - 1) != '/') ++depth;
    i = xml.indexOf('<', j + 1);
  }
  return names;
}

}  // namespace

struct ChatRelay::Tls {
  struct CtxFree {
    void operator()(SSL_CTX* c) const { SSL_CTX_free(c); }
  };
  struct SslFree {
    void operator()(SSL* s) const { SSL_free(s); }
  };
  std::unique_ptr<SSL_CTX, CtxFree> ctx;
  std::unique_ptr<SSL, SslFree> ssl;  // owns its two memory BIOs
  bool up = false;
};

ChatRelay::ChatRelay(Config config, QObject* parent)
    : QObject(parent), config_(std::move(config)), guard_(config_.limits) {}

ChatRelay::~ChatRelay() {
  if (openTimer_) core::clock().cancel(openTimer_);
  close();
}

void ChatRelay::start() {
  if (phase_ != Phase::Idle) return;
  phase_ = Phase::Connecting;
  listener_ = new QTcpServer(this);
  if (!listener_->listen(QHostAddress::LocalHost, 0)) {
    return fail(Failure::Unreachable,
                QStringLiteral("no loopback port: %1").arg(listener_->errorString()));
  }
  connect(listener_, &QTcpServer::newConnection, this, &ChatRelay::libraryConnecting);
  server_ = new QTcpSocket(this);
  server_->setReadBufferSize(kChunkBytes);
  connect(server_, &QTcpSocket::connected, this, &ChatRelay::serverConnected);
  connect(server_, &QTcpSocket::readyRead, this, &ChatRelay::serverReadable);
  connect(server_, &QTcpSocket::disconnected, this, &ChatRelay::serverClosed);
  connect(server_, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError e) {
    if (e == QAbstractSocket::RemoteHostClosedError && phase_ == Phase::Relaying) return;
    fail(Failure::Unreachable, server_ ? server_->errorString() : QString());
  });
  QPointer<ChatRelay> self(this);
  openTimer_ = core::clock().schedule(config_.openTimeoutMs, 0, [self] {
    if (!self) return;
    self->openTimer_ = 0;
    if (self->phase_ != Phase::Relaying) {
      self->fail(Failure::Unreachable, QStringLiteral("the chat server did not answer in time"));
    }
  });
  server_->connectToHost(config_.host, config_.port);
}

void ChatRelay::expectLibrarySocket(int fd) { libraryFd_ = fd; }

void ChatRelay::close() {
  if (phase_ == Phase::Closed) return;
  phase_ = Phase::Closed;
  if (listener_) listener_->close();
  if (library_) library_->abort();
  if (server_) server_->abort();
}

// ---- The server's side

void ChatRelay::serverConnected() {
  if (!config_.tls) return becomeReady();
  phase_ = Phase::Opening;
  guard_ = ChatStreamGuard(config_.limits);
  toServer(QStringLiteral("<?xml version='1.0'?><stream:stream to='%1' version='1.0' "
                          "xml:lang='en' xmlns='jabber:client' "
                          "xmlns:stream='http://etherx.jabber.org/streams'>")
               .arg(config_.domain.toHtmlEscaped())
               .toUtf8());
}

void ChatRelay::serverReadable() {
  if (!server_ || phase_ == Phase::Closed || phase_ == Phase::Connecting) return;
  // The library's side takes what waits first; its bytes written call this again.
  if (phase_ == Phase::Relaying && backlog() > kMaxBacklogBytes) return;
  const QByteArray bytes = server_->read(kChunkBytes);
  if (bytes.isEmpty()) return;
  if (tls_) {
    BIO_write(SSL_get_rbio(tls_->ssl.get()), bytes.constData(), int(bytes.size()));
    if (!tls_->up && !handshake()) return;
    drainTls();
  } else if (phase_ == Phase::Relaying) {
    fromServer(bytes.constData(), bytes.size());
  } else {
    opening(bytes.constData(), bytes.size());
  }
  // Whatever the socket still holds is read on the next turn.
  if (server_ && server_->bytesAvailable() > 0) {
    QMetaObject::invokeMethod(this, &ChatRelay::serverReadable, Qt::QueuedConnection);
  }
}

void ChatRelay::serverClosed() {
  if (phase_ == Phase::Closed) return;
  if (phase_ != Phase::Relaying) {
    return fail(Failure::Unreachable, QStringLiteral("the chat server closed the connection"));
  }
  // The library reads what came (the socket may still hold some), then the end.
  if (serverGone_) return;
  serverGone_ = true;
  if (server_ && server_->bytesAvailable() > 0) {
    const QByteArray rest = server_->readAll();
    if (tls_) {
      BIO_write(SSL_get_rbio(tls_->ssl.get()), rest.constData(), int(rest.size()));
      drainTls();
    } else {
      fromServer(rest.constData(), rest.size());
    }
  }
  if (library_ && !holding_ && phase_ == Phase::Relaying) library_->disconnectFromHost();
}

// Reads the server's stream while the relay opens it: its features, then the answer to
// STARTTLS. Nothing of it reaches the library.
void ChatRelay::opening(const char* data, qsizetype size) {
  qsizetype pos = 0;
  while (pos < size && (phase_ == Phase::Opening || phase_ == Phase::StartingTls)) {
    const ChatStreamGuard::Step step = guard_.feed(data + pos, size - pos);
    unit_.append(data + pos, step.used);
    pos += step.used;
    if (guard_.skipping()) return fail(Failure::OverLimit, guard_.skipText());
    switch (step.event) {
      case ChatStreamGuard::Event::Refused:
        return fail(Failure::Refused, guard_.refusalText());
      case ChatStreamGuard::Event::StanzaSkipped:
        return fail(Failure::OverLimit, guard_.skipText());
      case ChatStreamGuard::Event::StreamClosed:
        return fail(Failure::StreamError, QStringLiteral("closed"));
      case ChatStreamGuard::Event::StreamOpened:
        unit_.clear();
        break;
      case ChatStreamGuard::Event::StanzaEnded: {
        const QByteArray xml = unit_.trimmed();
        unit_.clear();
        openingStanza(xml);
        break;
      }
      case ChatStreamGuard::Event::None:
        break;
    }
  }
}

// What opening the stream needs of a stanza: its name and the names of its children (a
// stream error's condition, STARTTLS among the features).
void ChatRelay::openingStanza(const QByteArray& xml) {
  const QByteArray name = guard_.stanzaLocalName();
  if (name == "error") {
    QByteArray condition;
    for (const QByteArray& child : childNames(xml)) {
      if (child != "text") {
        condition = child.left(64);
        break;
      }
    }
    return fail(Failure::StreamError, condition.isEmpty() ? QStringLiteral("undefined-condition")
                                                          : QString::fromUtf8(condition));
  }
  if (phase_ == Phase::Opening && name == "features") {
    if (!childNames(xml).contains("starttls")) {
      return fail(Failure::Tls, QStringLiteral("the chat server offers no TLS"));
    }
    phase_ = Phase::StartingTls;
    toServer(QByteArray("<starttls xmlns='") + kTlsNs + "'/>");
  } else if (phase_ == Phase::StartingTls && name == "proceed") {
    startTls();
  } else if (phase_ == Phase::StartingTls && name == "failure") {
    fail(Failure::Tls, QStringLiteral("the chat server refused TLS"));
  }
}

void ChatRelay::startTls() {
  phase_ = Phase::Handshaking;
  ERR_clear_error();
  tls_ = std::make_unique<Tls>();
  tls_->ctx.reset(SSL_CTX_new(TLS_client_method()));
  SSL_CTX* ctx = tls_->ctx.get();
  if (!ctx) return fail(Failure::Tls, sslErrors());
  SSL_CTX_set_min_proto_version(ctx, TLS1_2_VERSION);
  SSL_CTX_set_verify(ctx, SSL_VERIFY_PEER, nullptr);
  SSL_CTX_set_default_verify_paths(ctx);
  if (!config_.caFile.isEmpty() &&
      SSL_CTX_load_verify_locations(ctx, QFile::encodeName(config_.caFile).constData(), nullptr) !=
          1) {
    return fail(Failure::Tls, QStringLiteral("the CA file cannot be read: %1").arg(sslErrors()));
  }
  tls_->ssl.reset(SSL_new(ctx));
  SSL* ssl = tls_->ssl.get();
  if (!ssl) return fail(Failure::Tls, sslErrors());
  const QByteArray domain = config_.domain.toUtf8();
  SSL_set_tlsext_host_name(ssl, domain.constData());
  X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
  X509_VERIFY_PARAM_set_hostflags(param, X509_CHECK_FLAG_NO_PARTIAL_WILDCARDS);
  if (X509_VERIFY_PARAM_set1_host(param, domain.constData(), size_t(domain.size())) != 1) {
    return fail(Failure::Tls, QStringLiteral("the chat domain is no host name"));
  }
  SSL_set_bio(ssl, BIO_new(BIO_s_mem()), BIO_new(BIO_s_mem()));
  SSL_set_connect_state(ssl);
  handshake();
}

// One step of the handshake; true once it is done.
bool ChatRelay::handshake() {
  SSL* ssl = tls_->ssl.get();
  ERR_clear_error();
  const int r = SSL_do_handshake(ssl);
  flushTls();
  if (r == 1) {
    tls_->up = true;
    becomeReady();
    return phase_ == Phase::Relaying;
  }
  if (SSL_get_error(ssl, r) == SSL_ERROR_WANT_READ) return false;
  const long verify = SSL_get_verify_result(ssl);
  const QString why = verify != X509_V_OK
                          ? QStringLiteral("the certificate: %1")
                                .arg(QString::fromUtf8(X509_verify_cert_error_string(verify)))
                          : sslErrors();
  fail(Failure::Tls, why);
  return false;
}

void ChatRelay::drainTls() {
  char plain[16 * 1024];
  while (tls_ && phase_ == Phase::Relaying) {
    ERR_clear_error();
    const int n = SSL_read(tls_->ssl.get(), plain, int(sizeof plain));
    if (n > 0) {
      fromServer(plain, n);
      continue;
    }
    const int e = SSL_get_error(tls_->ssl.get(), n);
    if (e == SSL_ERROR_WANT_READ) break;
    if (e == SSL_ERROR_ZERO_RETURN) {
      serverClosed();
      break;
    }
    return fail(Failure::Tls, QStringLiteral("the secured stream broke: %1").arg(sslErrors()));
  }
  flushTls();
}

void ChatRelay::flushTls() {
  if (!tls_ || !server_ || server_->state() != QAbstractSocket::ConnectedState) return;
  BIO* out = SSL_get_wbio(tls_->ssl.get());
  char buf[16 * 1024];
  while (BIO_ctrl_pending(out) > 0) {
    const int n = BIO_read(out, buf, int(sizeof buf));
    if (n <= 0) break;
    server_->write(buf, n);
  }
}

void ChatRelay::toServer(const QByteArray& bytes) {
  if (!server_ || bytes.isEmpty() || phase_ == Phase::Closed) return;
  if (!tls_) {
    server_->write(bytes);
    return;
  }
  if (!tls_->up) return;
  ERR_clear_error();
  if (SSL_write(tls_->ssl.get(), bytes.constData(), int(bytes.size())) <= 0) {
    return fail(Failure::Tls, QStringLiteral("the secured stream broke: %1").arg(sslErrors()));
  }
  flushTls();
}

void ChatRelay::becomeReady() {
  phase_ = Phase::Relaying;
  guard_ = ChatStreamGuard(config_.limits);
  unit_.clear();
  if (openTimer_) core::clock().cancel(openTimer_);
  openTimer_ = 0;
  if (listener_) emit ready(listener_->serverPort());
}

// ---- Relaying

// The server's stream on its way to the library, through the guard.
void ChatRelay::fromServer(const char* data, qsizetype size) {
  if (holding_) {
    held_.append(data, size);
    if (held_.size() > config_.limits.maxStanzaBytes) {
      fail(Failure::Refused, QStringLiteral("the server went on before the stream restarted"));
    }
    return;
  }
  qsizetype pos = 0;
  while (pos < size) {
    const char* at = data + pos;
    const ChatStreamGuard::Step step = guard_.feed(at, size - pos);
    pos += step.used;
    if (step.event == ChatStreamGuard::Event::Refused) {
      return fail(Failure::Refused, guard_.refusalText());
    }
    const bool skipped = step.event == ChatStreamGuard::Event::StanzaSkipped;
    if (guard_.skipping() || skipped) {
      // Nothing of a stanza over a limit reaches the library, and nothing of it is kept.
      unit_.clear();
      if (!skipsStanzas_) return fail(Failure::OverLimit, guard_.skipText());
      if (skipped) {
        core::Log::warn(kChatRelayLog,
                        QStringLiteral("skipped a stanza <%1>: %2")
                            .arg(core::Log::oneLine(QString::fromUtf8(guard_.stanzaName())),
                                 guard_.skipText()));
      }
      continue;
    }
    // A stanza passes whole, once its end was read (white space between stanzas at once).
    unit_.append(at, step.used);
    if (guard_.insideMarkup()) continue;
    toLibrary(unit_.constData(), unit_.size());
    unit_.clear();
    if (step.event != ChatStreamGuard::Event::StanzaEnded || restarted_) continue;
    // The authentication's answers: the library starts a new parser after a success and
    // sends a new stream header; the server's bytes wait for it.
    const QByteArray name = guard_.stanzaLocalName();
    if (name == "failure") authRefused_ = true;
    if (name == "success") {
      authRefused_ = false;
      holding_ = true;
      held_ = QByteArray(data + pos, size - pos);
      return;
    }
  }
}

void ChatRelay::toLibrary(const char* data, qsizetype size) {
  if (size <= 0) return;
  if (library_) {
    library_->write(data, size);
  } else {
    pending_.append(data, size);
  }
}

qsizetype ChatRelay::backlog() const {
  return (library_ ? library_->bytesToWrite() : 0) + pending_.size() + held_.size();
}

// ---- The library's side

bool ChatRelay::isLibrary(const QTcpSocket& socket) const {
  if (libraryFd_ < 0) return false;
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(libraryFd_, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
  const QHostAddress address(reinterpret_cast<const sockaddr*>(&local));
  quint16 port = 0;
  if (local.ss_family == AF_INET) {
    port = ntohs(reinterpret_cast<const sockaddr_in*>(&local)->sin_port);
  } else if (local.ss_family == AF_INET6) {
    port = ntohs(reinterpret_cast<const sockaddr_in6*>(&local)->sin6_port);
  }
  return port != 0 && port == socket.peerPort() && address.isEqual(socket.peerAddress());
}

void ChatRelay::libraryConnecting() {
  while (listener_ && listener_->hasPendingConnections()) {
    QTcpSocket* socket = listener_->nextPendingConnection();
    if (library_ || phase_ != Phase::Relaying || !isLibrary(*socket)) {
      core::Log::warn(
          kChatRelayLog,
          QStringLiteral("refused a loopback connection from port %1").arg(socket->peerPort()));
      socket->abort();
      socket->deleteLater();
      continue;
    }
    socket->setParent(this);
    library_ = socket;
    listener_->close();
    library_->setReadBufferSize(kChunkBytes);
    connect(library_, &QTcpSocket::readyRead, this, &ChatRelay::libraryReadable);
    connect(library_, &QTcpSocket::bytesWritten, this, &ChatRelay::libraryWritten);
    connect(library_, &QTcpSocket::disconnected, this, [this] {
      // The library ended its stream: so does the connection to the server.
      if (phase_ == Phase::Closed) return;
      if (tls_ && tls_->up) {
        SSL_shutdown(tls_->ssl.get());
        flushTls();
      }
      phase_ = Phase::Closed;
      if (server_) server_->disconnectFromHost();
    });
    if (!pending_.isEmpty()) library_->write(std::exchange(pending_, {}));
    if (serverGone_) library_->disconnectFromHost();
    serverReadable();
  }
}

void ChatRelay::libraryReadable() {
  if (!library_) return;
  const QByteArray bytes = library_->read(kChunkBytes);
  toServer(bytes);
  if (library_ && library_->bytesAvailable() > 0) {
    QMetaObject::invokeMethod(this, &ChatRelay::libraryReadable, Qt::QueuedConnection);
  }
  const QByteArray seen = libraryTail_ + bytes;
  libraryTail_ = seen.right(16);
  // A stream error of the library's own: its parser stopped (at XML it could not read) and
  // reads nothing more, though it keeps the connection. It ends here, and says why.
  if (seen.contains("<stream:error")) {
    return fail(Failure::Unreadable, QStringLiteral("the XMPP library could not read the stream"));
  }
  if (!holding_) return;
  // The library's new stream header: its parser starts over, and so does the guard.
  if (!seen.contains("<stream:stream")) return;
  holding_ = false;
  restarted_ = true;
  guard_.restart();
  const QByteArray held = std::exchange(held_, {});
  fromServer(held.constData(), held.size());
  if (serverGone_ && library_ && !holding_) library_->disconnectFromHost();
  serverReadable();
}

void ChatRelay::libraryWritten() {
  if (library_ && library_->bytesToWrite() < kMaxBacklogBytes / 2) serverReadable();
}

void ChatRelay::fail(Failure failure, const QString& detail) {
  if (failure_ != Failure::None || phase_ == Phase::Closed) return;
  failure_ = failure;
  detail_ = core::Log::oneLine(detail.left(512));
  core::Log::warn(kChatRelayLog, QStringLiteral("the chat connection ends: %1").arg(detail_));
  if (openTimer_) core::clock().cancel(openTimer_);
  openTimer_ = 0;
  if (phase_ != Phase::Relaying || !library_) {
    close();
  } else {
    // The library reads the stanzas it was given (a message that came before the failure
    // is the user's), then the end.
    phase_ = Phase::Closed;
    if (listener_) listener_->close();
    if (server_) server_->abort();
    library_->disconnectFromHost();
  }
  emit failed();
}

}  // namespace platform::kits
