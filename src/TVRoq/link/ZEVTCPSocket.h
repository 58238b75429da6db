#pragma once
// Fetches the bytes of a TV screenshot over one TCP connection: connects to the address
// and port the TV names, reads until the TV closes the connection and hands everything
// it read to its delegate in one piece.
//
// Only the connected TV's address (ZEVCurState::m_connectIp while m_isConnected) is
// dialled. The connect and each read wait at most "tv.screenshot.connectTimeoutMs" and
// "tv.screenshot.readTimeoutMs", the whole download "tv.screenshot.totalTimeoutMs" (a TV
// trickling bytes would otherwise hold it until the byte cap); more than
// "tv.screenshot.maxBytes" ends the download.
// A download that fails, stalls, overflows or ends with nothing read delivers nothing.
// Each download starts from an empty buffer. Main thread.

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QVariant>
#include <memory>

#include "platform/core/WeakDelegate.h"

namespace platform::net {
class TcpClient;
}

class ZEVTCPSocket;

class ZEVTCPSocketDelegate {
 public:
  virtual ~ZEVTCPSocketDelegate() = default;
  virtual void zevTCPSocket_screenShot(ZEVTCPSocket* client, const QByteArray& bytes) {
    (void)client;
    (void)bytes;
  }
};

class ZEVTCPSocket : public QObject {
  Q_OBJECT
 public:
  explicit ZEVTCPSocket(QObject* parent = nullptr);
  // Disconnects; nothing more reaches the delegate.
  ~ZEVTCPSocket() override;

  // Starts the download; `port` is anything with an integer reading (text or number).
  // Answers false (logging "未连接: …") when the address is not the connected TV's or
  // the port is not a port number; nothing is dialled then.
  bool zevTVNewScreenShotWithIp_port(const QString& address, const QVariant& port);

  ZEVTCPSocketDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(ZEVTCPSocketDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<ZEVTCPSocketDelegate>& d) { delegate_.set(d); }

  // Socket events.
  void socket_didConnectToHost_port(const QString& host, quint16 port);
  void socket_didReadData_withTag(const QByteArray& data, long tag);
  void socket_didReadPartialDataOfLength_tag(qulonglong length, long tag);
  void socketDidDisconnect_withError(const QString& error);
  // Hands the buffer to the delegate.
  void reciveFinished();

  const QByteArray& m_mdataRecive() const { return buffer_; }

 private:
  std::unique_ptr<platform::net::TcpClient> socket_;
  QByteArray buffer_;
  platform::core::WeakDelegate<ZEVTCPSocketDelegate> delegate_;
};
