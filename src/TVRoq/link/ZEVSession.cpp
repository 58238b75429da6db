/*
 * Keeps the UDP link to one TV: it searches, connects, sends, notices silence and sorts incoming
 * datagrams. connectSP() asks for a service on a fresh socket; the accept records that socket and
 * the TV's port in socketList_, which senders and reply checks look up later. receive() leads to a
 * handler for the dialect, which takes handshake and alive messages itself and passes data replies
 * to dataReplies_. While an alive timer sends, a counter rises every second; an alive answer sets
 * it back to zero, and reaching the limit ends the link.
 */
#include "ZEVSession.h"

#include <QJsonArray>
#include <QSysInfo>

#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVLinkLimits.h"
#include "ZEVMessageCodec.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/UdpSocket.h"

namespace {

using platform::core::Settings;
using SessionCodec = ZEVMessageCodec;

const QString kSessionServerService = QStringLiteral("ServerService");
const QString kSessionCommandService = QStringLiteral("CommandService");
const QString kSessionZevInput = QStringLiteral("ZevInput");
const QString kSessionInfoService = QStringLiteral("InfoService");
const QString kSessionZevSensor = QStringLiteral("ZevSensor");
const QString kSessionAliveService = QStringLiteral("AliveService");

void sessionLog(const QString& message) {
  platform::core::Log::info(QStringLiteral("tv-link"), message);
}

// Read afresh at each use, so the flag has to stay the same from connectSP() to disconnectSP(): it
// picks the service list, the request, the alive message and the goodbye.
bool sessionIsNewDialect() { return ZEVCurState::sharedManager().m_isNewDEService(); }

quint16 sessionControlPort() {
  return static_cast<quint16>(Settings::shared().integer(QStringLiteral("tv.controlPort"), 1980));
}
quint16 dongleControlPort() {
  return static_cast<quint16>(
      Settings::shared().integer(QStringLiteral("tv.dongleControlPort"), 1979));
}

// The addresses of one kind of discovery target ("multicast" groups, "broadcast"
// addresses), in the order the setting "tv.discoveryTargets" lists them.
QStringList sessionDiscoveryTargets(const char* kind) {
  QStringList out;
  const QJsonValue list =
      Settings::shared().value(QStringLiteral("tv.discoveryTargets.") + QLatin1String(kind));
  for (const QJsonValue& v : list.toArray()) {
    if (v.isString() && !v.toString().isEmpty()) out << v.toString();
  }
  return out;
}

}  // namespace

// The search socket is made by the first search, which would replace one made here:
// nothing is sent from it before, so nothing could answer it.
ZEVSession::ZEVSession(const ZEVUdpSocketDelegateRoles& delegates) : delegates_(delegates) {}

ZEVSession::~ZEVSession() {
  *alive_ = false;
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  timeoutCheck_.stop();
}

// Port 0 lets the system choose a free port, so each socket has its own and the TV's answers come
// back to the one that asked. The result is null when binding fails, and callers must allow for
// that.
ZEVSession::SocketPtr ZEVSession::setupSocket() {
  auto s = std::make_shared<platform::net::UdpSocket>();
  // Larger datagrams are dropped unread.
  s->setMaxDatagramSize(ZEVLinkLimits::fromSettings().maxDatagramBytes);
  if (!s->bind(0)) {
    sessionLog(QStringLiteral("error blinding: ") + s->errorString());
    return nullptr;
  }
  watch(s.get());
  return s;
}

// Hands every datagram the socket receives to receive(), while the session lives.
void ZEVSession::watch(platform::net::UdpSocket* socket) {
  // The handler holds a raw socket pointer because a shared_ptr would make the socket own itself
  // through its handler and keep it from being freed. The pointer serves just to tell sockets
  // apart in kindOf().
  std::weak_ptr<bool> alive = alive_;
  socket->setReceiveHandler(
      [this, alive, socket](const QByteArray& data, const QString& host, quint16 port) {
        auto a = alive.lock();
        if (!a || !*a) return;
        receive(socket, data, host, port);
      });
}

const ZEVSession::ServiceEntry* ZEVSession::entry(const QString& service) const {
  auto it = socketList_.find(service);
  return it == socketList_.end() ? nullptr : &it->second;
}

bool ZEVSession::isSessionSocket(const platform::net::UdpSocket* s) const {
  if (!s) return false;
  if (s == socketInfo_.socket.get() || s == zevUdpSocket_.get()) return true;
  for (const auto& [name, e] : socketList_) {
    if (e.socket.get() == s) return true;
  }
  return false;
}

ZEVSession::SocketKind ZEVSession::kindOf(const platform::net::UdpSocket* s) const {
  if (!s) return SocketKind::Other;
  if (s == findSocket_.get()) return SocketKind::Search;
  if (s == zevListenSocket_.get()) return SocketKind::Listener;
  // Tested before Session because the asking socket also passes isSessionSocket(). It stays in
  // socketInfo_ after its accept, so the last connected service keeps arriving as Asking; that is
  // why isSessionKind() takes both kinds.
  if (s == socketInfo_.socket.get()) return SocketKind::Asking;
  if (isSessionSocket(s)) return SocketKind::Session;
  return SocketKind::Other;
}

// ---- routes of the senders ------------------------------------------------------------

void ZEVSession::sendCurrent(const QByteArray& data, const QString& host, quint16 port) {
  if (zevUdpSocket_) zevUdpSocket_->send(data, host, port);
}

void ZEVSession::sendToService(const QString& service, const QByteArray& data, bool selectSocket) {
  if (socketList_.empty()) return;
  const ServiceEntry* e = entry(service);
  if (!e) return;
  // With selectSocket false the data still goes to this service's port, but from the socket chosen
  // earlier. With true the choice lasts, and later sendCurrent() calls use it too.
  if (selectSocket) zevUdpSocket_ = e->socket;
  sendCurrent(data, spIP_, e->port);
}

void ZEVSession::sendNew(const std::optional<QByteArray>& message) {
  if (socketList_.empty() || !message) return;
  const ServiceEntry* e = entry(kSessionServerService);
  if (!e) return;
  zevUdpSocket_ = e->socket;
  sendCurrent(*message, spIP_, e->port);
}

void ZEVSession::selectServiceSocket(const QString& service) {
  if (const ServiceEntry* e = entry(service)) zevUdpSocket_ = e->socket;
}

void ZEVSession::sendToDevice(const QByteArray& data, const QJsonObject& deviceInfo) {
  // Works before a connect: with no current socket it makes one, and a failed bind leaves it null,
  // which sendCurrent() ignores. A missing port reads as 0.
  if (!zevUdpSocket_) zevUdpSocket_ = setupSocket();
  sendCurrent(data, deviceInfo.value(QStringLiteral("ip")).toString(),
              static_cast<quint16>(deviceInfo.value(QStringLiteral("port")).toInt()));
}

// ---- handshakes -----------------------------------------------------------------------

void ZEVSession::findSP(const std::optional<QStringList>& services) {
  if (findSocket_) findSocket_->close();
  findSocket_ = setupSocket();
  if (!findSocket_) return;

  const QByteArray oldBytes = SessionCodec::searchOld(services);
  const QByteArray newBytes = SessionCodec::searchNew();
  // Each group gets three datagrams and each broadcast address two, since the dongle port is tried
  // by multicast alone. One group and two broadcast addresses make 3 + 4 = 7.
  for (const QString& group : sessionDiscoveryTargets("multicast")) {
    findSocket_->send(oldBytes, group, sessionControlPort());
    findSocket_->send(newBytes, group, sessionControlPort());
    findSocket_->send(newBytes, group, dongleControlPort());
  }
  const QStringList broadcasts = sessionDiscoveryTargets("broadcast");
  if (broadcasts.isEmpty()) return;
  findSocket_->enableBroadcast(true);
  for (const QString& broadcast : broadcasts) {
    findSocket_->send(oldBytes, broadcast, sessionControlPort());
    findSocket_->send(newBytes, broadcast, sessionControlPort());
  }
}

void ZEVSession::stopFindSP() {
  if (findSocket_) findSocket_->close();
  findSocket_.reset();
}

// Drops the earlier link even when `ip` turns out empty, and without the goodbye that
// disconnectSP() sends. It returns after the first request; acceptance or refusal arrives later
// through receive().
void ZEVSession::connectSP(const QString& ip, int spType,
                           const std::optional<QStringList>& services, const QString& clientName) {
  // For the older dialect this is also the order of the handshakes: a service is asked for once
  // the one before it was accepted, and success is reported after the last of the five.
  services_ = sessionIsNewDialect()
                  ? QStringList{kSessionServerService}
                  : QStringList{kSessionCommandService, kSessionZevInput, kSessionInfoService,
                                kSessionZevSensor, kSessionAliveService};
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  // An earlier connect that did not finish must not make this one's first accept look
  // like a repeat.
  port_ = 0;
  sessionLog(QStringLiteral("开始连接设备，销毁心跳定时器"));
  for (auto& [name, e] : socketList_) {
    if (e.socket) e.socket->close();
  }
  socketList_.clear();
  if (ip.isEmpty()) {
    sessionLog(QStringLiteral("传入ip地址为空"));
    return;
  }
  spIP_ = ip;
  spPort_ = spType == ZEVDeviceTVRqTV ? dongleControlPort() : sessionControlPort();
  // An empty list is ignored, so first() below has an element. In the new dialect a caller's list
  // has to begin with "ServerService": the accepted socket is stored under the first name, while
  // sendNew() and handleNewDialect() look up that one.
  if (services && !services->isEmpty()) services_ = *services;
  clientName_ = clientName.isEmpty() ? Settings::shared().string(QStringLiteral("device.name"),
                                                                 QSysInfo::machineHostName())
                                     : clientName;
  createService(services_.first());
}

void ZEVSession::createService(const QString& serviceName) {
  SocketPtr s = setupSocket();
  zevUdpSocket_ = s;
  socketInfo_ = ServiceEntry{s, QString(), 0};
  if (!s) return;
  if (sessionIsNewDialect()) {
    if (const auto m = SessionCodec::connectRequestNew(clientName_)) s->send(*m, spIP_, spPort_);
  } else {
    s->send(SessionCodec::connectRequestOld(serviceName, clientName_), spIP_, sessionControlPort());
  }
}

void ZEVSession::receive(platform::net::UdpSocket* socket, const QByteArray& data,
                         const QString& host, quint16 port) {
  receiveOn(kindOf(socket), data, host, port);
}

void ZEVSession::receiveOn(SocketKind on, const QByteArray& data, const QString& host,
                           quint16 port) {
  const auto message = SessionCodec::parseIncoming(data, ZEVLinkLimits::fromSettings());
  if (!message) return;
  if (SessionCodec::isDiscoveryReply(*message)) {
    // Discovery replies count only on the latest search socket (or the listener).
    if (on != SocketKind::Search && on != SocketKind::Listener) return;
    if (const auto device = SessionCodec::discoveredDevice(*message, host)) {
      delegates_.find.with([&](ZEVUdpSocketFindDelegate& d) { d.ZEVGetSP(*device); });
    }
    return;
  }
  if (message->isNewDialect) {
    handleNewDialect(*message, host, port, on);
  } else {
    handleOldDialect(*message, host, port, on);
  }
}

namespace {
bool isSessionKind(ZEVSession::SocketKind on) {
  return on == ZEVSession::SocketKind::Asking || on == ZEVSession::SocketKind::Session;
}
}  // namespace

void ZEVSession::handleNewDialect(const ZEVIncomingMessage& message, const QString& host,
                                  quint16 port, SocketKind on) {
  if (message.cmd == QLatin1String("MULTICAST")) return;

  // Everything else must come from the TV being talked to, on a socket of the session.
  if (!isSessionKind(on) || spIP_.isEmpty() || host != spIP_) return;

  if (message.cmd == QLatin1String("CONNECTSP")) {
    // Only on the socket that sent the connect request.
    if (on != SocketKind::Asking) return;
    const auto reply = SessionCodec::connectReply(message);
    if (!reply) return;
    if (reply->response == QLatin1String("accepted")) {
      connectSucceededNew(host, port);
    } else if (reply->response == QLatin1String("refused")) {
      delegates_.connect.with([&](ZEVUdpSocketConnectDelegate& d) {
        if (!d.respondsToZEVConnectSPSuccess()) return;
        ZEVCurState::sharedManager().setM_refusedConnect(reply->reason);
        d.ZEVConnectSPSuccess(false);
      });
    }
    return;
  }

  const ServiceEntry* server = entry(kSessionServerService);
  // The accept's source port became the server port, so a datagram sent from another port of the
  // same TV stops here.
  if (!server || port != server->port) return;
  if (message.cmd == QLatin1String("aliveCheck")) {
    timeoutCounts_ = 0;
    return;
  }
  if (dataReplies_.newDialect) dataReplies_.newDialect(message);
}

void ZEVSession::connectSucceededNew(const QString& host, quint16 port) {
  if (services_.isEmpty()) return;
  socketInfo_.ip = host;
  socketInfo_.port = port;
  socketList_[services_.first()] = socketInfo_;
  aliveTimer_.stop();
  // Both flags must be cleared before they are read: a leftover isTimeout_ would make
  // sendAliveMessage() stop the new timer, and a leftover disconnect_ would end a new count at its
  // first tick, which runs inside startTimeoutCheck().
  isTimeout_ = false;
  aliveTimer_.startRepeating(2000, [this] { sendAliveMessage(); });
  disconnect_ = false;
  // Twelve ticks one second apart, the first at once: the count is 1 at 0 s, 2 at 1 s, and reaches
  // 12 at 11 s if the TV stays silent. A count above zero is taken as one already under way.
  if (timeoutCounts_ == 0) startTimeoutCheck(12);
  delegates_.connect.with([&](ZEVUdpSocketConnectDelegate& d) {
    if (!d.respondsToZEVConnectSPSuccess()) return;
    ZEVCurState::sharedManager().setM_devicePort(port);
    d.ZEVConnectSPSuccess(true);
  });
}

void ZEVSession::handleOldDialect(const ZEVIncomingMessage& message, const QString& host,
                                  quint16 port, SocketKind on) {
  // Only from the TV being talked to, on a socket of the session.
  if (!isSessionKind(on) || spIP_.isEmpty() || host != spIP_) return;

  if (SessionCodec::isConnectAccepted(message)) {
    // Only on the socket that sent the connect request.
    if (services_.isEmpty() || on != SocketKind::Asking) return;
    // A repeated accept matters for the last service, whose socket stays Asking: without this test
    // the delegate would be told of success twice. With accepts from ports 5001, 5002 and 5002 the
    // third is dropped. Successive services must therefore answer from different ports.
    if (checkRepeatMessage(port)) return;
    socketInfo_.ip = host;
    socketInfo_.port = port;
    socketList_[services_.first()] = socketInfo_;
    if (services_.size() == 1) {
      // Without a connect delegate that answers, the session starts no timers.
      delegates_.connect.with([&](ZEVUdpSocketConnectDelegate& d) {
        if (!d.respondsToZEVConnectSPSuccess()) return;
        const ServiceEntry* input = entry(kSessionZevInput);
        ZEVCurState::sharedManager().setM_devicePort(input ? input->port : 0);
        disconnect_ = false;
        d.ZEVConnectSPSuccess(true);
        aliveTimerOld_.stop();
        aliveTimerOld_.startRepeating(1000, [this] { sendAliveMessage(); });
        isTimeout_ = false;
        if (timeoutCounts_ == 0) startTimeoutCheck(12);
      });
    } else {
      // Removing the accepted name makes the next one first. createService() then puts a new
      // socket into socketInfo_, so a further accept on the old one no longer counts as Asking.
      services_.removeFirst();
      createService(services_.first());
    }
    return;
  }

  const ServiceEntry* info = entry(kSessionInfoService);
  if (info && port == info->port) {
    if (dataReplies_.attribute) dataReplies_.attribute(message.body);
    return;
  }
  const ServiceEntry* alive = entry(kSessionAliveService);
  if (alive && port == alive->port) {
    // An answer shows that the TV is there and restarts the count; a check is the TV's own
    // question and gets a reply without touching the count.
    if (SessionCodec::isAliveAnswer(message)) {
      timeoutCounts_ = 0;
    } else if (SessionCodec::isAliveCheck(message)) {
      sendAliveRequestMessage();
    }
  }
}

// Drops a connect at whatever stage it is, without a goodbye. With services_ and socketInfo_
// emptied, a late accept finds no asking socket and is ignored.
void ZEVSession::cancelConnectSP() {
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  disconnect_ = true;  // a time-out count still running ends at its next tick
  services_.clear();
  port_ = 0;
  if (socketInfo_.socket) socketInfo_.socket->close();
  socketInfo_ = ServiceEntry{};
  for (auto& [name, e] : socketList_) {
    if (e.socket) e.socket->close();
  }
  socketList_.clear();
  zevUdpSocket_.reset();
}

bool ZEVSession::checkRepeatMessage(quint16 port) {
  if (port_ != 0 && port_ == port) return true;
  port_ = port;
  return false;
}

void ZEVSession::disconnectSP() {
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  timeoutCounts_ = 0;
  disconnect_ = true;
  if (spIP_.isEmpty() || socketList_.empty()) return;
  if (sessionIsNewDialect()) {
    if (const ServiceEntry* e = entry(kSessionServerService)) {
      zevUdpSocket_ = e->socket;
      sendCurrent(SessionCodec::goodbyeNew(), spIP_, e->port);
      // Closing waits for the goodbye, which a plain close() might cut off.
      if (e->socket) e->socket->closeAfterSending();
    }
  } else {
    for (auto& [name, e] : socketList_) {
      zevUdpSocket_ = e.socket;
      sendCurrent(SessionCodec::goodbyeOld(), spIP_, e.port);
      if (e.socket) e.socket->closeAfterSending();
    }
  }
  socketList_.clear();
}

void ZEVSession::sendAliveMessage() {
  if (socketList_.empty()) return;
  if (sessionIsNewDialect()) {
    if (isTimeout_) {
      aliveTimer_.stop();
      return;
    }
    sendNew(SessionCodec::aliveNew());
  } else {
    if (isTimeout_) {
      aliveTimerOld_.stop();
      return;
    }
    sendToService(kSessionAliveService, SessionCodec::aliveOld(), true);
  }
}

// The answer leaves from the socket in current use, which need not be the alive service's own; the
// port decides where it arrives.
void ZEVSession::sendAliveRequestMessage() {
  if (socketList_.empty()) return;
  const ServiceEntry* e = entry(kSessionAliveService);
  if (!e) return;
  sendCurrent(SessionCodec::aliveAnswerOld(), spIP_, e->port);
}

// ---- time-out counter -----------------------------------------------------------------

void ZEVSession::startTimeoutCheck(quint64 limit) {
  // One count at a time: a count started while another runs waits for it to end.
  if (timeoutCheck_.isActive()) {
    queuedTimeoutChecks_.push_back(limit);
    return;
  }
  beginTimeoutCheck(limit);
}

void ZEVSession::beginTimeoutCheck(quint64 limit) {
  timeoutLimit_ = limit;
  // The timer must start before the first tick: with a limit of 1 that tick already times out and
  // has to find a running timer to stop.
  timeoutCheck_.startRepeating(1000, [this] { timeoutTick(); });
  timeoutTick();  // the first tick comes at once
}

void ZEVSession::timeoutTick() {
  const quint64 c = timeoutCounts_.load();
  bool timedOut = false;
  bool end = false;
  if (c > timeoutLimit_ || disconnect_) {
    end = true;
  } else {
    timeoutCounts_ = c + 1;
    if (c + 1 == timeoutLimit_) {
      isTimeout_ = true;
      timeoutCounts_ = 0;
      timedOut = true;
      end = true;
    }
  }
  if (!end) return;
  // Stopped before observers are told, because startTimeoutCheck() would queue a new count while
  // this timer still runs.
  timeoutCheck_.stop();
  // An observer of the notification may destroy the session. This local copy outlives it, so the
  // check below can tell before a member is touched.
  std::weak_ptr<bool> alive = alive_;
  if (timedOut) {
    endTimedOutLink();
    // Posted on the main thread (this tick runs there): its observers reconnect and
    // touch screens.
    platform::core::NotificationCenter::defaultCenter().post(
        QStringLiteral("NOTIFICATION_CONNECTTIMEOUT"));
  }
  if (alive.expired()) return;
  if (!timeoutCheck_.isActive() && !queuedTimeoutChecks_.empty()) {
    const quint64 next = queuedTimeoutChecks_.front();
    queuedTimeoutChecks_.pop_front();
    beginTimeoutCheck(next);
  }
}

void ZEVSession::endTimedOutLink() {
  // The TV stopped answering: the link ends here, whoever watches it, so nothing shows a
  // TV as connected that no longer answers, and no key goes to it. The state changes
  // once; a reconnect is the automatic driver's.
  disconnectSP();
  ZEVCurState& state = ZEVCurState::sharedManager();
  if (state.m_isConnected()) state.setM_isConnected(false);
}

// ---- listener -------------------------------------------------------------------------

void ZEVSession::startListen() {
  zevListenSocket_ = std::make_shared<platform::net::UdpSocket>();
  zevListenSocket_->setMaxDatagramSize(ZEVLinkLimits::fromSettings().maxDatagramBytes);
  const auto port =
      static_cast<quint16>(Settings::shared().integer(QStringLiteral("tv.listenPort"), 1981));
  if (!zevListenSocket_->bind(port)) {
    sessionLog(QStringLiteral("error blinding: ") + zevListenSocket_->errorString());
    zevListenSocket_.reset();
    return;
  }
  zevListenSocket_->enableBroadcast(true);
  // A failed join is logged and the listener stays, so datagrams sent to its port directly or by
  // broadcast can still arrive.
  if (!zevListenSocket_->joinMulticastGroup(
          Settings::shared().string(QStringLiteral("tv.listenGroup")))) {
    sessionLog(QStringLiteral("error: ") + zevListenSocket_->errorString());
  }
  watch(zevListenSocket_.get());
}
