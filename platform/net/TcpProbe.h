#pragma once
// One TCP connect attempt to a host and port with a time-out on the platform clock: tells
// whether the host accepts connections there. Create, use and destroy it on the main
// thread; its callbacks run there.

#include <QString>
#include <functional>
#include <memory>

namespace platform::net {

class TcpProbe {
 public:
  TcpProbe();
  ~TcpProbe();
  TcpProbe(const TcpProbe&) = delete;
  TcpProbe& operator=(const TcpProbe&) = delete;

  // Starts connecting. Exactly one of the callbacks follows: `connected` once the host
  // accepted, `failed` when it refused, on any error, or when `timeoutMs` passed. A
  // callback may destroy the probe.
  void connectToHost(const QString& host, quint16 port, qint64 timeoutMs,
                     std::function<void()> connected, std::function<void()> failed = {});
  // Closes the connection (or the attempt) without a callback.
  void disconnect();

  QString host() const { return host_; }
  quint16 port() const { return port_; }
  bool isConnected() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  QString host_;
  quint16 port_ = 0;
};

}  // namespace platform::net
