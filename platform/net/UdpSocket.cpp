/*
 * Wraps a QUdpSocket that is created on the first bind and then reused. Sending and the option
 * setters bind to any free port when the socket is not bound yet, because they need a system
 * socket to work on. Incoming datagrams go from readyRead through Impl::readPending() to the
 * handler. Options and group memberships belong to the system socket, so they have to be set again
 * after close() or a new bind(). The error text is that of the last recorded failure; success does
 * not clear it.
 */
#include "platform/net/UdpSocket.h"

#include <sys/socket.h>

#include <QHostAddress>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QObject>
#include <QUdpSocket>
#include <cerrno>
#include <cstring>

#include "platform/core/Log.h"

namespace platform::net {

struct UdpSocket::Impl {
  std::unique_ptr<QUdpSocket> socket;
  ReceiveHandler handler;
  qsizetype maxDatagram = -1;
  QString error;
  // Cleared when the socket goes away, so a delivery loop notices a handler that
  // destroyed or closed it.
  std::shared_ptr<bool> alive = std::make_shared<bool>(true);

  void ensureSocket(UdpSocket* owner);
  void readPending();
};

void UdpSocket::Impl::ensureSocket(UdpSocket*) {
  if (socket) return;
  socket = std::make_unique<QUdpSocket>();
  QObject::connect(socket.get(), &QUdpSocket::readyRead, socket.get(), [this] { readPending(); });
}

void UdpSocket::Impl::readPending() {
  // The local copy outlives the Impl. It must be tested before `socket`, since a handler that
  // destroyed the owner leaves `this` dangling.
  std::shared_ptr<bool> guard = alive;
  while (*guard && socket && socket->hasPendingDatagrams()) {
    // A limited read takes one byte more than the limit, so a longer datagram shows.
    QNetworkDatagram d = socket->receiveDatagram(maxDatagram < 0 ? -1 : maxDatagram + 1);
    if (!d.isValid()) break;
    // With a limit of 100, up to 101 bytes are read: 100 pass, 101 are dropped. The loop goes on,
    // so one oversized datagram does not hold up those behind it.
    if (maxDatagram >= 0 && d.data().size() > maxDatagram) continue;
    bool ok = false;
    const QHostAddress sender = d.senderAddress();
    // An IPv4-mapped IPv6 sender also converts, so the handler gets plain dotted text for it.
    const quint32 v4 = sender.toIPv4Address(&ok);
    const QString host = ok ? QHostAddress(v4).toString() : sender.toString();
    const auto port = static_cast<quint16>(d.senderPort());
    if (handler) {
      ReceiveHandler h = handler;  // the handler may replace itself
      h(d.data(), host, port);
    }
  }
}

UdpSocket::UdpSocket() : impl_(std::make_unique<Impl>()) {}

UdpSocket::~UdpSocket() {
  *impl_->alive = false;
  if (impl_->socket) {
    // The socket may be in the middle of its own signal: let the event loop delete it.
    QObject::disconnect(impl_->socket.get(), nullptr, nullptr, nullptr);
    // Closing here frees the port at once, although the object is deleted later.
    impl_->socket->close();
    impl_->socket.release()->deleteLater();
  }
}

bool UdpSocket::bind(quint16 port, const QString& localAddress) {
  impl_->ensureSocket(this);
  // A bound QUdpSocket cannot be bound again, so a second bind() gives up the old port first, even
  // if the new bind then fails.
  if (impl_->socket->state() == QAbstractSocket::BoundState) impl_->socket->close();
  const QHostAddress addr =
      localAddress.isEmpty() ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(localAddress);
  if (!impl_->socket->bind(addr, port, QAbstractSocket::DefaultForPlatform)) {
    impl_->error = impl_->socket->errorString();
    core::Log::warn(
        QStringLiteral("udp"),
        QStringLiteral("bind %1:%2 failed: %3").arg(addr.toString()).arg(port).arg(impl_->error));
    return false;
  }
  return true;
}

bool UdpSocket::isBound() const {
  return impl_->socket && impl_->socket->state() == QAbstractSocket::BoundState;
}

quint16 UdpSocket::localPort() const { return isBound() ? impl_->socket->localPort() : 0; }

QString UdpSocket::localAddress() const {
  return isBound() ? impl_->socket->localAddress().toString() : QString();
}

bool UdpSocket::send(const QByteArray& data, const QString& host, quint16 port) {
  if (!isBound() && !bind()) return false;
  // Only literal addresses parse; a host name gives a null address and is refused without a
  // lookup.
  const QHostAddress to(host);
  if (to.isNull()) {
    impl_->error = QStringLiteral("not an address: ") + host;
    return false;
  }
  const qint64 n = impl_->socket->writeDatagram(data, to, port);
  if (n != data.size()) {
    impl_->error = impl_->socket->errorString();
    return false;
  }
  return true;
}

bool UdpSocket::enableBroadcast(bool enable) {
  if (!isBound() && !bind()) return false;
  const int on = enable ? 1 : 0;
  // The descriptor exists only once the socket is bound, hence the bind above.
  if (::setsockopt(static_cast<int>(impl_->socket->socketDescriptor()), SOL_SOCKET, SO_BROADCAST,
                   &on, sizeof on) != 0) {
    impl_->error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
  }
  return true;
}

bool UdpSocket::joinMulticastGroup(const QString& group, const QString& interfaceName) {
  if (!isBound() && !bind()) return false;
  const QHostAddress g(group);
  if (!g.isMulticast()) {
    impl_->error = QStringLiteral("not a multicast group: ") + group;
    return false;
  }
  bool ok;
  if (interfaceName.isEmpty()) {
    ok = impl_->socket->joinMulticastGroup(g);
  } else {
    ok = impl_->socket->joinMulticastGroup(g, QNetworkInterface::interfaceFromName(interfaceName));
  }
  if (!ok) impl_->error = impl_->socket->errorString();
  return ok;
}

void UdpSocket::setMulticastTtl(int ttl) {
  if (!isBound() && !bind()) return;
  impl_->socket->setSocketOption(QAbstractSocket::MulticastTtlOption, ttl);
}

bool UdpSocket::setMulticastInterface(const QString& interfaceName) {
  if (!isBound() && !bind()) return false;
  const QNetworkInterface iface = QNetworkInterface::interfaceFromName(interfaceName);
  if (!iface.isValid()) return false;
  impl_->socket->setMulticastInterface(iface);
  return true;
}

void UdpSocket::setReceiveHandler(ReceiveHandler handler) { impl_->handler = std::move(handler); }

// Every negative value becomes -1, and 0 lets only empty datagrams through.
void UdpSocket::setMaxDatagramSize(qsizetype bytes) { impl_->maxDatagram = bytes < 0 ? -1 : bytes; }

void UdpSocket::closeAfterSending() { close(); }

void UdpSocket::close() {
  // The QUdpSocket object, its readyRead connection, the handler and the size limit survive, so a
  // later bind() resumes delivery.
  if (impl_->socket) impl_->socket->close();
}

QString UdpSocket::errorString() const { return impl_->error; }

}  // namespace platform::net
