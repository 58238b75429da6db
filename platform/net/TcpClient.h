#pragma once
// One TCP connection that reads what the peer sends until the peer closes: a connect
// time-out, an idle (read) time-out and a deadline for the whole exchange on the platform
// clock (a peer that trickles bytes keeps the read time-out from ever firing), and a cap
// on the bytes kept. Create, use and destroy it on the main thread; its callbacks run there.

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

namespace platform::net {

class TcpClient {
 public:
  struct Limits {
    qint64 connectTimeoutMs = 5000;  // <= 0: none
    qint64 readTimeoutMs = 10000;    // longest silence after connecting; <= 0: none
    qint64 totalTimeoutMs = 0;       // the whole exchange from connectToHost; <= 0: none
    qint64 maxBytes = 8 << 20;       // more than this ends the connection with an error
  };
  struct Handlers {
    std::function<void()> connected;
    // Each chunk as it arrives.
    std::function<void(const QByteArray& chunk)> read;
    // The end: an empty error when the peer closed the connection after connecting;
    // otherwise why it ended (refused, timed out, too many bytes, …). Called once; the
    // client may be destroyed inside.
    std::function<void(const QString& error)> disconnected;
  };

  TcpClient();
  ~TcpClient();
  TcpClient(const TcpClient&) = delete;
  TcpClient& operator=(const TcpClient&) = delete;

  // Starts connecting, replacing any earlier connection (which reports nothing more).
  void connectToHost(const QString& host, quint16 port, const Limits& limits, Handlers handlers);
  // Closes without a callback.
  void disconnect();

  bool isConnected() const;
  qint64 bytesRead() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::net
