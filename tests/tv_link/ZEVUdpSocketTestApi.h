#pragma once
// The tests' view of a channel's inner state: the friend that ZEVUdpSocket.h declares.

#include <QString>
#include <QStringList>
#include <map>

#include "ZEVUdpSocket.h"

struct ZEVUdpSocketTestApi {
  ZEVUdpSocket& channel;

  const std::map<QString, ZEVUdpSocket::ServiceEntry>& m_socketList() const {
    return session().socketList_;
  }
  quint16 m_spPort() const { return session().spPort_; }
  const QString& m_clientName() const { return session().clientName_; }
  quint64 m_timeoutCounts() const { return session().timeoutCounts_.load(); }
  bool m_isTimeout() const { return session().isTimeout_.load(); }
  bool aliveTimerActive() const { return session().aliveTimer_.isActive(); }
  bool aliveTimerOldActive() const { return session().aliveTimerOld_.isActive(); }
  bool timeoutCheckRunning() const { return session().timeoutCheck_.isActive(); }

  // A session with the TV at `host` whose services answer from `servicePorts`, as if
  // every connect had been accepted, without any socket: datagrams are then fed through
  // ZEVUdpSocket::receiveDatagram, and whatever the channel sends goes nowhere. For tests
  // and fuzzing.
  void adoptSession(const QString& host, const std::map<QString, quint16>& servicePorts) {
    ZEVSession& s = session();
    s.spIP_ = host;
    s.socketList_.clear();
    s.services_.clear();
    for (const auto& [name, port] : servicePorts) {
      s.socketList_[name] = ZEVSession::ServiceEntry{nullptr, host, port};
    }
    if (!servicePorts.empty()) s.services_ << servicePorts.rbegin()->first;
  }

 private:
  ZEVSession& session() const { return channel.session_; }
};
