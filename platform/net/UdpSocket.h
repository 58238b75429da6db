#pragma once
// An IPv4 UDP socket: bound to a local port (any free one by default), sends datagrams
// to a host and port, broadcasts, joins multicast groups, and delivers every received
// datagram with the sender's address and port on the main thread.
// Create, use and destroy it on the main thread.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform::net {

class UdpSocket {
 public:
  // data, sender address (dotted IPv4 text), sender port.
  using ReceiveHandler =
      std::function<void(const QByteArray& data, const QString& host, quint16 port)>;

  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  // Binds to `port` (0: any free port) on `localAddress` (empty: every address) and
  // starts receiving. Answers false, with errorString(), when binding fails.
  bool bind(quint16 port = 0, const QString& localAddress = QString());
  bool isBound() const;
  quint16 localPort() const;
  QString localAddress() const;

  // Sends one datagram; answers whether the whole datagram was handed to the system.
  // Sending through a socket that is not bound binds it to any free port first.
  bool send(const QByteArray& data, const QString& host, quint16 port);

  bool enableBroadcast(bool enable);
  // Joins `group` (a multicast address) on every interface, or on the interface named
  // `interfaceName` ("lo", "eth0") when given.
  bool joinMulticastGroup(const QString& group, const QString& interfaceName = QString());
  // Outgoing multicast: hop limit and interface. A ttl of 0 keeps datagrams on this host.
  void setMulticastTtl(int ttl);
  bool setMulticastInterface(const QString& interfaceName);

  // Handler of received datagrams; it may destroy or close this socket.
  void setReceiveHandler(ReceiveHandler handler);
  // Datagrams longer than `bytes` are dropped without being read into memory (a negative
  // value: no limit, the default).
  void setMaxDatagramSize(qsizetype bytes);

  // Closes once the datagrams already sent are out. UDP sends are handed to the system
  // synchronously, so nothing is pending by the time this is called: it closes now.
  void closeAfterSending();
  void close();

  QString errorString() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net
