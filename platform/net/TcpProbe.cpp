/*
 * Runs one connection attempt at a time: connectToHost() replaces the socket and the callbacks,
 * and the socket's signals and the timer all lead to Impl::end(), which hands out at most one
 * callback per attempt.
 */
#include "platform/net/TcpProbe.h"

#include <QTcpSocket>

#include "platform/core/Clock.h"

namespace platform::net {

struct TcpProbe::Impl {
  std::unique_ptr<QTcpSocket> socket;
  core::Timer timeout;
  std::function<void()> connected;
  std::function<void()> failed;

  void dropSocket() {
    timeout.stop();
    if (!socket) return;
    // Cut the connections before abort(), whose signals would otherwise re-enter end().
    QObject::disconnect(socket.get(), nullptr, nullptr, nullptr);
    socket->abort();
    // The socket may be inside its own signal: let the event loop delete it.
    socket.release()->deleteLater();
  }

  void end(bool ok) {
    // Both callbacks move to locals first, so a later signal finds none to call. The call itself
    // comes last because it may destroy this Impl.
    auto c = std::move(connected);
    auto f = std::move(failed);
    connected = nullptr;
    failed = nullptr;
    timeout.stop();
    if (!ok) dropSocket();
    if (ok && c) c();
    if (!ok && f) f();
  }
};

TcpProbe::TcpProbe() : impl_(std::make_unique<Impl>()) {}

TcpProbe::~TcpProbe() { impl_->dropSocket(); }

void TcpProbe::connectToHost(const QString& host, quint16 port, qint64 timeoutMs,
                             std::function<void()> connected, std::function<void()> failed) {
  impl_->dropSocket();
  host_ = host;
  port_ = port;
  impl_->connected = std::move(connected);
  impl_->failed = std::move(failed);
  impl_->socket = std::make_unique<QTcpSocket>();
  Impl* impl = impl_.get();
  QTcpSocket* s = impl->socket.get();
  QObject::connect(s, &QTcpSocket::connected, s, [impl] { impl->end(true); });
  QObject::connect(s, &QTcpSocket::errorOccurred, s, [impl] { impl->end(false); });
  impl->timeout.startOnce(timeoutMs, [impl] { impl->end(false); });
  // Stays last: an immediate error can run `failed`, which may destroy the probe.
  s->connectToHost(host, port);
}

void TcpProbe::disconnect() {
  impl_->connected = nullptr;
  impl_->failed = nullptr;
  impl_->dropSocket();
}

bool TcpProbe::isConnected() const {
  return impl_->socket && impl_->socket->state() == QAbstractSocket::ConnectedState;
}

}  // namespace platform::net
