#pragma once
// The tests' view of a channel's inner state: the friend that ZEVUdpSocket.h declares.

#include <QString>
#include <QStringList>
#include <map>

#include "ZEVUdpSocket.h"

struct ZEVUdpSocketTestApi {
  const ZEVUdpSocket& channel;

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

 private:
  const ZEVSession& session() const { return channel.session_; }
};
