/*
 * Downloads one picture from the connected TV over TCP and gives it to the delegate whole. A
 * request drops the previous client and buffer, checks the address against ZEVCurState and the
 * port's range, then dials with limits read from the settings. Chunks gather in buffer_ until the
 * connection ends: an end without an error hands the bytes over, an error throws them away.
 */
#include "ZEVTCPSocket.h"

#include <QHostAddress>

#include "ZEVCurState.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/TcpClient.h"

namespace {
const QString kTCPSocketLog = QStringLiteral("tv");
}

ZEVTCPSocket::ZEVTCPSocket(QObject* parent) : QObject(parent) {}

ZEVTCPSocket::~ZEVTCPSocket() {
  if (socket_) socket_->disconnect();
}

bool ZEVTCPSocket::zevTVNewScreenShotWithIp_port(const QString& address, const QVariant& port) {
  if (socket_) socket_->disconnect();
  socket_ = std::make_unique<platform::net::TcpClient>();
  buffer_.clear();  // every picture starts from nothing

  bool ok = false;
  // Read as 64 bits so the range test sees the real number: 70000 cast straight to quint16 would
  // become port 4464.
  const qlonglong p = port.toLongLong(&ok);
  const ZEVCurState& state = ZEVCurState::sharedManager();
  const QHostAddress wanted(address.trimmed());
  const bool isTv =
      state.m_isConnected() && !wanted.isNull() &&
      wanted.isEqual(QHostAddress(state.m_connectIp()), QHostAddress::ConvertV4MappedToIPv4);
  if (!ok || p <= 0 || p > 65535 || !isTv) {
    platform::core::Log::warn(kTCPSocketLog, QStringLiteral("未连接: %1")
                                                 .arg(!isTv ? QStringLiteral("not the connected TV")
                                                            : QStringLiteral("bad port")));
    // The earlier download is already gone by now, so a refused request also ends the one before
    // it.
    socket_.reset();
    return false;
  }

  const auto& settings = platform::core::Settings::shared();
  platform::net::TcpClient::Limits limits;
  limits.connectTimeoutMs =
      settings.integer(QStringLiteral("tv.screenshot.connectTimeoutMs"), 5000);
  limits.readTimeoutMs = settings.integer(QStringLiteral("tv.screenshot.readTimeoutMs"), 10000);
  limits.totalTimeoutMs = settings.integer(QStringLiteral("tv.screenshot.totalTimeoutMs"), 30000);
  // The default cap is 8 << 20 = 8388608 bytes.
  limits.maxBytes = settings.integer(QStringLiteral("tv.screenshot.maxBytes"), 8 << 20);
  const QString host = wanted.toString();
  const auto portNumber = static_cast<quint16>(p);
  platform::net::TcpClient::Handlers handlers;
  handlers.connected = [this, host, portNumber] { socket_didConnectToHost_port(host, portNumber); };
  handlers.read = [this](const QByteArray& chunk) { socket_didReadData_withTag(chunk, 0); };
  handlers.disconnected = [this](const QString& error) { socketDidDisconnect_withError(error); };
  socket_->connectToHost(host, portNumber, limits, std::move(handlers));
  return true;
}

void ZEVTCPSocket::socket_didConnectToHost_port(const QString&, quint16) {}

void ZEVTCPSocket::socket_didReadData_withTag(const QByteArray& data, long) {
  // TCP keeps no message borders, so a chunk may be any slice of the picture; only the close marks
  // its end.
  buffer_.append(data);
}

void ZEVTCPSocket::socket_didReadPartialDataOfLength_tag(qulonglong, long) {}

void ZEVTCPSocket::socketDidDisconnect_withError(const QString& error) {
  if (!error.isEmpty()) {
    // A failed, stalled or oversized download gives nothing.
    platform::core::Log::warn(kTCPSocketLog, QStringLiteral("未连接: %1").arg(error));
    buffer_.clear();
    return;
  }
  if (!buffer_.isEmpty()) reciveFinished();
}

void ZEVTCPSocket::reciveFinished() {
  // The local copy keeps the picture intact for the delegate while buffer_ is already empty for
  // the next one. If the delegate is gone, the bytes are dropped.
  const QByteArray bytes = buffer_;
  buffer_.clear();
  if (auto* d = delegate_.get()) d->zevTCPSocket_screenShot(this, bytes);
}
