/*
 * Runs one outgoing TCP exchange on Qt's event loop and hands incoming bytes to the caller's
 * callbacks. Socket signals and two timers all lead to one ending routine, which clears the
 * callbacks before reporting, so an exchange reports its end once. Starting anew or disconnecting
 * clears them too, but silently.
 */
#include "platform/net/TcpClient.h"

#include <QTcpSocket>

#include "platform/core/Clock.h"

namespace platform::net {

struct TcpClient::Impl {
  std::unique_ptr<QTcpSocket> socket;
  core::Timer timer;
  core::Timer deadline;
  Limits limits;
  Handlers handlers;
  bool wasConnected = false;
  qint64 bytes = 0;

  void dropSocket() {
    timer.stop();
    deadline.stop();
    if (!socket) return;
    // Signals are cut before the abort, which could otherwise emit disconnected and re-enter the
    // ending code.
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
    socket->abort();
    // The socket may be inside its own signal: let the event loop delete it.
    socket.release()->deleteLater();
  }

  // The callback is moved to a local and runs last, after the state is cleared, so it may start a
  // new connection or destroy the client.
  void end(const QString& error) {
    auto done = std::move(handlers.disconnected);
    handlers = {};
    dropSocket();
    if (done) done(error);
  }

  void armReadTimeout() {
    if (limits.readTimeoutMs > 0)
      timer.startOnce(limits.readTimeoutMs, [this] { end(QStringLiteral("read timed out")); });
  }

  void readAvailable() {
    // The socket is tested again each round because the read callback may have dropped it.
    while (socket && socket->bytesAvailable() > 0) {
      const qint64 room = limits.maxBytes - bytes;
      // One byte past the cap is enough to know the peer sent too much.
      const QByteArray chunk = socket->read(std::min<qint64>(socket->bytesAvailable(), room + 1));
      if (chunk.isEmpty()) break;
      // With a cap of 10 and 8 bytes counted, room is 2 and up to 3 are read; a chunk of 3 ends
      // the exchange undelivered and uncounted.
      if (chunk.size() > room) {
        end(QStringLiteral("more than %1 bytes").arg(limits.maxBytes));
        return;
      }
      bytes += chunk.size();
      armReadTimeout();
      if (handlers.read) handlers.read(chunk);
    }
  }
};

TcpClient::TcpClient() : impl_(std::make_unique<Impl>()) {}

TcpClient::~TcpClient() {
  impl_->handlers = {};
  impl_->dropSocket();
}

void TcpClient::connectToHost(const QString& host, quint16 port, const Limits& limits,
                              Handlers handlers) {
  impl_->handlers = {};
  impl_->dropSocket();
  impl_->limits = limits;
  impl_->handlers = std::move(handlers);
  impl_->wasConnected = false;
  impl_->bytes = 0;
  impl_->socket = std::make_unique<QTcpSocket>();
  Impl* impl = impl_.get();
  QTcpSocket* s = impl->socket.get();
  QObject::connect(s, &QTcpSocket::connected, s, [impl] {
    impl->wasConnected = true;
    impl->armReadTimeout();
    if (impl->handlers.connected) impl->handlers.connected();
  });
  QObject::connect(s, &QTcpSocket::readyRead, s, [impl] { impl->readAvailable(); });
  QObject::connect(s, &QTcpSocket::errorOccurred, s, [impl, s](QAbstractSocket::SocketError e) {
    // After connecting, a close by the peer is the normal end: buffered bytes are delivered first,
    // then an empty error.
    if (e == QAbstractSocket::RemoteHostClosedError && impl->wasConnected) {
      impl->readAvailable();
      if (impl->socket) impl->end(QString());
      return;
    }
    impl->end(s->errorString());
  });
  QObject::connect(s, &QTcpSocket::disconnected, s, [impl] {
    impl->readAvailable();
    if (impl->socket) impl->end(QString());
  });
  if (limits.totalTimeoutMs > 0)
    impl->deadline.startOnce(limits.totalTimeoutMs,
                             [impl] { impl->end(QStringLiteral("took too long")); });
  if (limits.connectTimeoutMs > 0)
    impl->timer.startOnce(limits.connectTimeoutMs,
                          [impl] { impl->end(QStringLiteral("connect timed out")); });
  s->connectToHost(host, port);
}

void TcpClient::disconnect() {
  impl_->handlers = {};
  impl_->dropSocket();
}

bool TcpClient::isConnected() const {
  return impl_->socket && impl_->socket->state() == QAbstractSocket::ConnectedState;
}

// Keeps its value after the end, until the next connectToHost resets it.
qint64 TcpClient::bytesRead() const { return impl_->bytes; }

}  // namespace platform::net
