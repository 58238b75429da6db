#pragma once
// The session with one TV: the UDP sockets, the search round, the connect handshakes
// (one service in the new dialect, five in the older one), keep-alive, the time-out
// counter (a TV that falls silent ends the link: the goodbye, and the connection state
// says not connected) and the goodbye. Receives every datagram of the channel: search
// replies, connect replies and keep-alive answers are handled here, taken only from the TV's
// address and the recorded port on the session's own sockets; every other reply goes to
// the data-reply handlers. Also the routes the senders send by. Main thread only: the
// sockets deliver there and the timers fire there.

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"

namespace platform::net {
class UdpSocket;
}

struct ZEVIncomingMessage;
struct ZEVUdpSocketTestApi;

class ZEVSession {
 public:
  using SocketPtr = std::shared_ptr<platform::net::UdpSocket>;

  // A connected (or connecting) service: the local socket made for its connect request
  // and the address and port the TV answered from.
  struct ServiceEntry {
    SocketPtr socket;
    QString ip;
    quint16 port = 0;
  };

  // Which of the session's sockets a datagram came in on; what it may carry depends on it.
  enum class SocketKind {
    Search,    // the latest search socket: discovery replies
    Listener,  // the listener: discovery replies
    Asking,    // the socket of the connect request under way (a session socket)
    Session,   // any other socket of the session
    Other,     // none of the session's (an earlier search socket, a closed service socket)
  };

  // Where the data replies go: new-dialect messages by their "cmd", and the older
  // dialect's attribute replies (the text after "@str:").
  struct DataReplyHandlers {
    std::function<void(const ZEVIncomingMessage&)> newDialect;
    std::function<void(const QString& body)> attribute;
  };

  // `delegates` (the find and connect roles) must outlive the session.
  explicit ZEVSession(const ZEVUdpSocketDelegateRoles& delegates);
  ~ZEVSession();
  ZEVSession(const ZEVSession&) = delete;
  ZEVSession& operator=(const ZEVSession&) = delete;

  void setDataReplyHandlers(DataReplyHandlers handlers) { dataReplies_ = std::move(handlers); }

  // ---- handshakes ----
  void findSP(const std::optional<QStringList>& services);
  // Closes the search socket: replies to the searches sent from it are not read.
  void stopFindSP();
  void connectSP(const QString& ip, int spType, const std::optional<QStringList>& services,
                 const QString& clientName);
  void createService(const QString& serviceName);
  // Abandons the connect handshake under way: its sockets close and the services it
  // recorded are forgotten, so a late accept starts neither keep-alive nor the time-out
  // counter.
  void cancelConnectSP();
  void disconnectSP();
  void sendAliveMessage();
  void sendAliveRequestMessage();
  void startTimeoutCheck(quint64 limit);
  bool checkRepeatMessage(quint16 port);
  void receive(platform::net::UdpSocket* socket, const QByteArray& data, const QString& host,
               quint16 port);
  // The same for a datagram that came in on a socket of the given kind: everything the
  // receive handler does after telling its sockets apart. Needs no socket.
  void receiveOn(SocketKind on, const QByteArray& data, const QString& host, quint16 port);
  void startListen();

  // ---- routes of the senders ----
  // Nothing is sent while no service is connected.
  // New dialect: to the ServerService entry, whose socket becomes the current one.
  void sendNew(const std::optional<QByteArray>& message);
  // Older dialect: to the named service's port, from its socket when `selectSocket`,
  // else from the current socket.
  void sendToService(const QString& service, const QByteArray& data, bool selectSocket);
  // Makes the named service's socket the current one, when there is such a service.
  void selectServiceSocket(const QString& service);
  // To the TV a description names ("ip", "port"), without a session; makes the current
  // socket when there is none.
  void sendToDevice(const QByteArray& data, const QJsonObject& deviceInfo);

 private:
  friend struct ZEVUdpSocketTestApi;

  SocketPtr setupSocket();
  void watch(platform::net::UdpSocket* socket);
  bool isSessionSocket(const platform::net::UdpSocket* s) const;
  SocketKind kindOf(const platform::net::UdpSocket* s) const;
  const ServiceEntry* entry(const QString& service) const;
  void sendCurrent(const QByteArray& data, const QString& host, quint16 port);
  void handleNewDialect(const ZEVIncomingMessage& message, const QString& host, quint16 port,
                        SocketKind on);
  void handleOldDialect(const ZEVIncomingMessage& message, const QString& host, quint16 port,
                        SocketKind on);
  void connectSucceededNew(const QString& host, quint16 port);
  void timeoutTick();
  void beginTimeoutCheck(quint64 limit);
  // On a time-out: the goodbye, the services forgotten, the state not connected.
  void endTimedOutLink();

  const ZEVUdpSocketDelegateRoles& delegates_;
  DataReplyHandlers dataReplies_;

  SocketPtr zevUdpSocket_;  // the current send socket
  QStringList services_;
  QString clientName_{QLatin1String("")};
  QString spIP_{QLatin1String("")};
  quint16 spPort_ = 0;
  std::map<QString, ServiceEntry> socketList_;
  quint16 port_ = 0;
  std::atomic<quint64> timeoutCounts_{0};
  std::atomic<bool> isTimeout_{false};
  std::atomic<bool> disconnect_{false};
  platform::core::Timer aliveTimer_;
  platform::core::Timer aliveTimerOld_;
  ServiceEntry socketInfo_;
  SocketPtr zevListenSocket_;
  SocketPtr findSocket_;  // made by the first search
  // The time-out counter: the running tick and the counts started while it ran.
  platform::core::Timer timeoutCheck_;
  quint64 timeoutLimit_ = 0;
  std::deque<quint64> queuedTimeoutChecks_;
  // Cleared on destruction so that socket handlers outliving the session do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
