#include "ZEVUdpSocket.h"

#include <QJsonDocument>
#include <QRegularExpression>
#include <QSysInfo>
#include <QUuid>

#include "BaseSixtyFour.h"
#include "HMIRSharedFunction.h"
#include "HMTextHelpers.h"
#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVMessageCodec.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/UdpSocket.h"

namespace {

using platform::core::Settings;

const QString kServerService = QStringLiteral("ServerService");
const QString kCommandService = QStringLiteral("CommandService");
const QString kZevInput = QStringLiteral("ZevInput");
const QString kInfoService = QStringLiteral("InfoService");
const QString kZevSensor = QStringLiteral("ZevSensor");
const QString kAliveService = QStringLiteral("AliveService");
const QString kSession = QStringLiteral("tvroqe_tv");
const QString kSync = QStringLiteral("sync");
const QString kEmpty = QLatin1String("");
// The TV model whose about reply renames the 3D-movie sound mode.
const QString kGeekSoundModel = QStringLiteral("ZEV-GK65");

void log(const QString& message) { platform::core::Log::info(QStringLiteral("tv-link"), message); }

bool isNewDialect() { return ZEVCurState::sharedManager().m_isNewDEService(); }
QVariant asObject(const QJsonObject& o) { return QVariant::fromValue(o); }

bool isSessionDevice() { return ZEVCurState::sharedManager().m_deviceType() == ZEVDeviceTVRqTV; }

quint16 controlPort() {
  return static_cast<quint16>(Settings::shared().integer(QStringLiteral("tv.controlPort"), 1980));
}
quint16 dongleControlPort() {
  return static_cast<quint16>(
      Settings::shared().integer(QStringLiteral("tv.dongleControlPort"), 1979));
}

}  // namespace

// ---- life -----------------------------------------------------------------------------

ZEVUdpSocket& ZEVUdpSocket::sharedManager() {
  static ZEVUdpSocket channel;
  return channel;
}

ZEVUdpSocket::ZEVUdpSocket() { findSocket_ = setupSocket(); }

ZEVUdpSocket::~ZEVUdpSocket() {
  *alive_ = false;
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  timeoutCheck_.stop();
}

ZEVUdpSocket::SocketPtr ZEVUdpSocket::setupSocket() {
  auto s = std::make_shared<platform::net::UdpSocket>();
  if (!s->bind(0)) {
    log(QStringLiteral("error blinding: ") + s->errorString());
    return nullptr;
  }
  std::weak_ptr<bool> alive = alive_;
  platform::net::UdpSocket* raw = s.get();
  s->setReceiveHandler(
      [this, alive, raw](const QByteArray& data, const QString& host, quint16 port) {
        auto a = alive.lock();
        if (!a || !*a) return;
        udpSocket_didReceiveData_fromAddress_withFilterContext(raw, data, host, port);
      });
  return s;
}

quint16 ZEVUdpSocket::findSocketPort() const { return findSocket_ ? findSocket_->localPort() : 0; }

const ZEVUdpSocket::ServiceEntry* ZEVUdpSocket::entry(const QString& service) const {
  auto it = socketList_.find(service);
  return it == socketList_.end() ? nullptr : &it->second;
}

bool ZEVUdpSocket::isSessionSocket(const platform::net::UdpSocket* s) const {
  if (!s) return false;
  if (s == socketInfo_.socket.get() || s == zevUdpSocket_.get()) return true;
  for (const auto& [name, e] : socketList_) {
    if (e.socket.get() == s) return true;
  }
  return false;
}

void ZEVUdpSocket::sendCurrent(const QByteArray& data, const QString& host, quint16 port) {
  if (zevUdpSocket_) zevUdpSocket_->send(data, host, port);
}

void ZEVUdpSocket::sendToService(const QString& service, const QByteArray& data,
                                 bool selectSocket) {
  if (socketList_.empty()) return;
  const ServiceEntry* e = entry(service);
  if (!e) return;
  if (selectSocket) zevUdpSocket_ = e->socket;
  sendCurrent(data, spIP_, e->port);
}

void ZEVUdpSocket::sendNew(const std::optional<QByteArray>& message) {
  if (socketList_.empty() || !message) return;
  const ServiceEntry* e = entry(kServerService);
  if (!e) return;
  zevUdpSocket_ = e->socket;
  sendCurrent(*message, spIP_, e->port);
}

void ZEVUdpSocket::sendNewCommand(const QString& type, const QString& cmd,
                                  const QJsonObject& params) {
  const auto p = packParams(params);
  if (!p) return;
  sendNew(packMessageWithType_command_message(type, cmd, *p));
}

// ---- session ---------------------------------------------------------------------------

void ZEVUdpSocket::ZEVFindSP(const std::optional<QStringList>& services) {
  QString oldText = QStringLiteral("@str:command=SQ;services=");
  if (services && !services->isEmpty()) {
    for (const QString& s : *services) oldText += s + QLatin1Char('/');
  } else {
    oldText += QStringLiteral("CommandService/InfoService/ZevSensor/ZevInput/AliveService/");
  }
  oldText += QLatin1Char(';');

  if (findSocket_) findSocket_->close();
  findSocket_ = setupSocket();
  if (!findSocket_) return;

  const QByteArray oldBytes = oldText.toUtf8();
  const QByteArray newBytes = *packMessageWithType_command_message(
      QStringLiteral("search"), QStringLiteral("FINDSP"), kEmpty);
  const QString group = Settings::shared().string(QStringLiteral("tv.multicastGroup"));
  const QString broadcast = Settings::shared().string(QStringLiteral("tv.broadcastAddress"));
  findSocket_->send(oldBytes, group, controlPort());
  findSocket_->send(newBytes, group, controlPort());
  findSocket_->send(newBytes, group, dongleControlPort());
  findSocket_->enableBroadcast(true);
  findSocket_->send(oldBytes, broadcast, controlPort());
  findSocket_->send(newBytes, broadcast, controlPort());
}

void ZEVUdpSocket::ZEVConnectSP_spType_services_password_clientName(
    const QString& ip, int spType, const std::optional<QStringList>& services,
    const QString& password, const QString& clientName) {
  Q_UNUSED(password);
  services_ = isNewDialect() ? QStringList{kServerService}
                             : QStringList{kCommandService, kZevInput, kInfoService, kZevSensor,
                                           kAliveService};
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  log(QStringLiteral("开始连接设备，销毁心跳定时器"));
  for (auto& [name, e] : socketList_) {
    if (e.socket) e.socket->close();
  }
  socketList_.clear();
  if (ip.isEmpty()) {
    log(QStringLiteral("传入ip地址为空"));
    return;
  }
  spIP_ = ip;
  spPort_ = spType == ZEVDeviceTVRqTV ? dongleControlPort() : controlPort();
  if (services && !services->isEmpty()) services_ = *services;
  clientName_ = clientName.isEmpty() ? Settings::shared().string(QStringLiteral("device.name"),
                                                                 QSysInfo::machineHostName())
                                     : clientName;
  createService(services_.first());
}

void ZEVUdpSocket::createService(const QString& serviceName) {
  SocketPtr s = setupSocket();
  zevUdpSocket_ = s;
  socketInfo_ = ServiceEntry{s, QString(), 0};
  if (!s) return;
  if (isNewDialect()) {
    const auto p = packParams(QJsonObject{{QStringLiteral("clientName"), clientName_},
                                          {QStringLiteral("servicesName"), kServerService}});
    const auto m = packMessageWithType_command_message(QStringLiteral("connect"),
                                                       QStringLiteral("CONNECTSP"), p);
    if (m) s->send(*m, spIP_, spPort_);
  } else {
    const QString text = QStringLiteral("@str:service=") + serviceName +
                         QStringLiteral(";client=") + clientName_ +
                         QStringLiteral(";command=CONREQ;");
    s->send(text.toUtf8(), spIP_, controlPort());
  }
}

void ZEVUdpSocket::udpSocket_didReceiveData_fromAddress_withFilterContext(
    platform::net::UdpSocket* socket, const QByteArray& data, const QString& host, quint16 port) {
  const bool onFind = socket && (socket == findSocket_.get() || socket == zevListenSocket_.get());
  if (const auto json = parseMessageForNewSDK(data)) {
    // JSON whose top level is not an object is no message of either dialect.
    if (json->isObject()) handleNewDialect(json->toObject(), host, port, onFind, socket);
    return;
  }
  handleOldDialect(QString::fromUtf8(data), host, port, onFind, socket);
}

void ZEVUdpSocket::handleNewDialect(const QJsonObject& message, const QString& host, quint16 port,
                                    bool onFindSocket, const platform::net::UdpSocket* socket) {
  const QString cmd = message.value(QStringLiteral("cmd")).toString();
  const QJsonValue param = message.value(QStringLiteral("param"));

  if (cmd == QLatin1String("FINDSP")) {
    if (!onFindSocket) return;  // discovery replies count only on the latest search socket
    auto device = ZEVMessageCodec::paramObject(param);
    if (!device) return;
    device->insert(QStringLiteral("spIP"), host);
    if (auto* d = findDelegate()) d->ZEVGetSP(*device);
    return;
  }
  if (cmd == QLatin1String("MULTICAST")) return;

  // Everything else must come from the TV being talked to, on a socket of the session.
  if (!isSessionSocket(socket) || host != spIP_) return;

  if (cmd == QLatin1String("CONNECTSP")) {
    // Only on the socket that sent the connect request.
    if (!socket || socket != socketInfo_.socket.get()) return;
    const auto p = ZEVMessageCodec::paramObject(param);
    if (!p) return;
    const QString response = p->value(QStringLiteral("response")).toString();
    if (response == QLatin1String("accepted")) {
      connectSucceededNew(host, port);
    } else if (response == QLatin1String("refused")) {
      auto* d = connectDelegate();
      if (d && d->respondsToZEVConnectSPSuccess()) {
        ZEVCurState::sharedManager().setM_refusedConnect(
            p->value(QStringLiteral("reason")).toString());
        d->ZEVConnectSPSuccess(false);
      }
    }
    return;
  }

  const ServiceEntry* server = entry(kServerService);
  if (!server || port != server->port) return;
  if (cmd == QLatin1String("aliveCheck")) {
    timeoutCounts_ = 0;
    return;
  }
  dispatchNewDataReply(cmd, message);
}

void ZEVUdpSocket::connectSucceededNew(const QString& host, quint16 port) {
  if (services_.isEmpty()) return;
  socketInfo_.ip = host;
  socketInfo_.port = port;
  socketList_[services_.first()] = socketInfo_;
  aliveTimer_.stop();
  isTimeout_ = false;
  aliveTimer_.startRepeating(2000, [this] { ZEVSendAliveMessage(); });
  disconnect_ = false;
  if (timeoutCounts_ == 0) startTimeoutCheck(12);
  auto* d = connectDelegate();
  if (d && d->respondsToZEVConnectSPSuccess()) {
    ZEVCurState::sharedManager().setM_devicePort(port);
    d->ZEVConnectSPSuccess(true);
  }
}

void ZEVUdpSocket::handleOldDialect(const QString& text, const QString& host, quint16 port,
                                    bool onFindSocket, const platform::net::UdpSocket* socket) {
  const auto rest = checkMessageHead(text);
  if (!rest) return;
  const QJsonObject record = messageToDic_parse(*rest, false);

  if (record.value(QStringLiteral("command")).toString() == QLatin1String("SF")) {
    if (!onFindSocket) return;
    QString name = record.value(QStringLiteral("name")).toString();
    const QStringList parts = name.split(QLatin1Char('|'));
    if (parts.size() >= 3) name = parts[0] + QLatin1Char('|') + parts[1] + QLatin1Char('|') + host;
    if (!name.isEmpty()) {
      if (auto* d = findDelegate()) d->ZEVGetSP(QJsonObject{{QStringLiteral("deviceInfo"), name}});
    }
    return;
  }

  if (!isSessionSocket(socket) || host != spIP_) return;

  if (*rest == QLatin1String("response=accepted;")) {
    if (services_.isEmpty() || !socket || socket != socketInfo_.socket.get()) return;
    if (checkRepeatMessage(port)) return;
    socketInfo_.ip = host;
    socketInfo_.port = port;
    socketList_[services_.first()] = socketInfo_;
    if (services_.size() == 1) {
      auto* d = connectDelegate();
      if (d && d->respondsToZEVConnectSPSuccess()) {
        const ServiceEntry* input = entry(kZevInput);
        ZEVCurState::sharedManager().setM_devicePort(input ? input->port : 0);
        disconnect_ = false;
        d->ZEVConnectSPSuccess(true);
        aliveTimerOld_.stop();
        aliveTimerOld_.startRepeating(1000, [this] { ZEVSendAliveMessage(); });
        isTimeout_ = false;
        if (timeoutCounts_ == 0) startTimeoutCheck(12);
      }
    } else {
      services_.removeFirst();
      createService(services_.first());
    }
    return;
  }

  const ServiceEntry* info = entry(kInfoService);
  if (info && port == info->port) {
    dispatchOldAttributeReply(*rest);
    return;
  }
  const ServiceEntry* alive = entry(kAliveService);
  if (alive && port == alive->port) {
    if (*rest == QLatin1String("value=yes;")) {
      timeoutCounts_ = 0;
    } else if (*rest == QLatin1String("value=alivecheck;")) {
      ZEVSendAliveRequestMessage();
    }
  }
}

bool ZEVUdpSocket::checkRepeatMessage(quint16 port) {
  if (port_ != 0 && port_ == port) return true;
  port_ = port;
  return false;
}

void ZEVUdpSocket::ZEVDisconnectSP() {
  aliveTimer_.stop();
  aliveTimerOld_.stop();
  timeoutCounts_ = 0;
  disconnect_ = true;
  if (spIP_.isEmpty() || socketList_.empty()) return;
  if (isNewDialect()) {
    if (const ServiceEntry* e = entry(kServerService)) {
      zevUdpSocket_ = e->socket;
      const auto m = packMessageWithType_command_message(QStringLiteral("connect"),
                                                         QStringLiteral("DISCONNECTSP"), kEmpty);
      sendCurrent(*m, spIP_, e->port);
      if (e->socket) e->socket->closeAfterSending();
    }
  } else {
    for (auto& [name, e] : socketList_) {
      zevUdpSocket_ = e.socket;
      sendCurrent(QByteArrayLiteral("@bye"), spIP_, e.port);
      if (e.socket) e.socket->closeAfterSending();
    }
  }
  socketList_.clear();
}

void ZEVUdpSocket::ZEVSendAliveMessage() {
  if (socketList_.empty()) return;
  if (isNewDialect()) {
    if (isTimeout_) {
      aliveTimer_.stop();
      return;
    }
    sendNew(packMessageWithType_command_message(QStringLiteral("alive"),
                                                QStringLiteral("aliveCheck"), kEmpty));
  } else {
    if (isTimeout_) {
      aliveTimerOld_.stop();
      return;
    }
    sendToService(kAliveService, QByteArrayLiteral("@str:value=alivecheck;"), true);
  }
}

void ZEVUdpSocket::ZEVSendAliveRequestMessage() {
  if (socketList_.empty()) return;
  const ServiceEntry* e = entry(kAliveService);
  if (!e) return;
  sendCurrent(QByteArrayLiteral("@str:value=yes;"), spIP_, e->port);
}

void ZEVUdpSocket::startTimeoutCheck(quint64 limit) {
  // One count at a time: a count started while another runs waits for it to end.
  if (timeoutCheck_.isActive()) {
    queuedTimeoutChecks_.push_back(limit);
    return;
  }
  beginTimeoutCheck(limit);
}

void ZEVUdpSocket::beginTimeoutCheck(quint64 limit) {
  timeoutLimit_ = limit;
  timeoutCheck_.startRepeating(1000, [this] { timeoutTick(); });
  timeoutTick();  // the first tick comes at once
}

void ZEVUdpSocket::timeoutTick() {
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
  timeoutCheck_.stop();
  std::weak_ptr<bool> alive = alive_;
  if (timedOut) {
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

void ZEVUdpSocket::ZEVStartListen() {
  zevListenSocket_ = std::make_shared<platform::net::UdpSocket>();
  const auto port =
      static_cast<quint16>(Settings::shared().integer(QStringLiteral("tv.listenPort"), 1981));
  if (!zevListenSocket_->bind(port)) {
    log(QStringLiteral("error blinding: ") + zevListenSocket_->errorString());
    zevListenSocket_.reset();
    return;
  }
  zevListenSocket_->enableBroadcast(true);
  if (!zevListenSocket_->joinMulticastGroup(
          Settings::shared().string(QStringLiteral("tv.listenGroup")))) {
    log(QStringLiteral("error: ") + zevListenSocket_->errorString());
  }
  std::weak_ptr<bool> alive = alive_;
  platform::net::UdpSocket* raw = zevListenSocket_.get();
  zevListenSocket_->setReceiveHandler(
      [this, alive, raw](const QByteArray& data, const QString& host, quint16 p) {
        auto a = alive.lock();
        if (!a || !*a) return;
        udpSocket_didReceiveData_fromAddress_withFilterContext(raw, data, host, p);
      });
}

bool ZEVUdpSocket::checkIP(const QString& text) {
  static const QRegularExpression re(QStringLiteral("d+.d+.d+.d+"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}

QString ZEVUdpSocket::getUUIDString() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- reply dispatch ---------------------------------------------------------------------

void ZEVUdpSocket::dispatchNewDataReply(const QString& cmd, const QJsonObject& message) {
  const QJsonValue param = message.value(QStringLiteral("param"));
  const QString paramText = param.toString();
  const std::optional<QJsonObject> parsed =
      param.isString() ? ZEVMessageCodec::paramObject(param) : std::optional<QJsonObject>();
  QJsonObject obj = parsed.value_or(QJsonObject());
  auto normalised = [&] {
    QJsonObject o = obj;
    ZEVSerialize(o);
    return o;
  };
  auto& state = ZEVCurState::sharedManager();
  auto& center = platform::core::NotificationCenter::defaultCenter();

  if (cmd == QLatin1String("ZEV_INFO_GET_UPGRADEDATA")) {
    if (auto* d = infoDelegate()) d->ZEVDongleUpdateInfo(obj);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_APINFO") ||
             cmd == QLatin1String("ZEV_INFO_GET_APLIST") ||
             cmd == QLatin1String("ZEV_INFO_GET_APSTATELIST")) {
    if (auto* d = apInfoDelegate()) d->ZEVDongleNetworkInfo(obj);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_DEVTYPE")) {
    if (auto* d = infoDelegate()) {
      if (!obj.isEmpty()) {
        d->ZEVDeviceType(obj.value(QStringLiteral("devType")));
      } else {
        d->ZEVDeviceTypeFailed();
      }
    }
  } else if (cmd == QLatin1String("ZEV_INFO_GET_IPINFO")) {
    if (auto* d = infoDelegate()) d->ZEVDongleIpInfo(obj);
  } else if (cmd == QLatin1String("ZEV_INFO_CONNECTAP_STATE") ||
             cmd == QLatin1String("ZEV_INFO_DISCONNECTAP_STATE") ||
             cmd == QLatin1String("ZEV_INFO_FORGETAP_STATE")) {
    auto* d = connectDelegate();
    if (!d) return;
    if (paramText != QLatin1String("succeed") && paramText != QLatin1String("failed")) return;
    const bool ok = paramText == QLatin1String("succeed");
    if (cmd == QLatin1String("ZEV_INFO_CONNECTAP_STATE")) d->ZEVAPConnectNetwork(ok);
    if (cmd == QLatin1String("ZEV_INFO_DISCONNECTAP_STATE")) d->ZEVAPDisconnectNetwork(ok);
    if (cmd == QLatin1String("ZEV_INFO_FORGETAP_STATE")) d->ZEVAPForgetNetwork(ok);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_NETCONNECT")) {
    const QString s = obj.value(QStringLiteral("connectState")).toString();
    if (auto* d = connectDelegate()) {
      if (s == QLatin1String("connected")) d->ZEVAPConnectNetwork(true);
      if (s == QLatin1String("disconnected")) d->ZEVAPConnectNetwork(false);
    }
  } else if (cmd == QLatin1String("ZEV_INFO_GET_CONNECTINFO")) {
    if (auto* d = apInfoDelegate()) d->ZEVConnectInfo(parseMessageForNewSDK(paramText.toUtf8()));
  } else if (cmd == QLatin1String("ZEV_INFO_GET_TIMEDATA")) {
    std::optional<QJsonObject> time;
    if (parsed) time = normalised();
    state.setM_seekInfo(time.value_or(QJsonObject()));
    if (auto* d = playDataDelegate()) d->ZEVSeekInfo(time);
    center.post(QStringLiteral("NOTIFICATION_SEEK_INFO"), time ? asObject(*time) : QVariant());
  } else if (cmd == QLatin1String("ZEV_INFO_GET_PLAYDATA")) {
    if (obj.isEmpty()) return;
    const QJsonObject play = normalised();
    state.setM_appInfo(play);
    const QString type = play.value(QStringLiteral("type")).toString();
    if (type == QLatin1String("0") || type == QLatin1String("4")) {
      ZEVTVControl_withValue(QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"), kEmpty);
    }
    state.setM_curVloume(play.value(QStringLiteral("volumeValue")).toString().toFloat());
    if (auto* d = playDataDelegate()) d->ZEVAppInfo(play);
    center.post(QStringLiteral("NOTIFICATION_PLAY_INFO"), asObject(play));
  } else if (cmd == QLatin1String("ZEV_INFO_GET_RESOURCEDATA")) {
    if (obj.isEmpty()) return;
    const QJsonObject resource = normalised();
    state.setM_resourceInfo(resource);
    if (auto* d = playDataDelegate()) d->ZEVDgResourceInfo(resource);
    center.post(QStringLiteral("NOTIFICATION_RESOURCE_INFO"), asObject(resource));
  } else if (cmd == QLatin1String("ZEV_INFO_GET_DGTV_SETTING")) {
    if (obj.isEmpty()) return;
    if (auto* d = infoDelegate()) d->ZEVDGTVSetInfo(normalised());
  } else if (cmd == QLatin1String("ZEV_INFO_GET_ABOUT")) {
    if (obj.value(QStringLiteral("model")).toString() == kGeekSoundModel) {
      state.m_linkDic().insert(QStringLiteral("ZEV_CFG_TV_SOUND_MODE_3D_MOVIE_EFFECT"),
                               QStringLiteral("Geek音效"));
    }
    if (obj.isEmpty()) return;
    if (auto* d = infoDelegate()) d->ZEVDGTVAboutInfo(normalised());
  } else if (cmd == QLatin1String("ZEV_SETTING_BLUETOOTH_START_DISCOVERY") ||
             cmd == QLatin1String("ZEV_SETTING_BLUETOOTH_A2DP_CONNECTSTATE_CHANGED") ||
             cmd == QLatin1String("ZEV_SETTING_BLUETOOTH_BONDSTATE_CHANGED")) {
    // These notices carry their parameter as a nested object.
    QJsonObject nested = param.toObject();
    if (nested.isEmpty()) return;
    ZEVSerialize(nested);
    auto* d = bluetoothInfoDelegate();
    if (!d) return;
    if (cmd == QLatin1String("ZEV_SETTING_BLUETOOTH_START_DISCOVERY")) {
      d->ZEVBluetoothFindSPInfo(nested);
    } else if (cmd == QLatin1String("ZEV_SETTING_BLUETOOTH_A2DP_CONNECTSTATE_CHANGED")) {
      if (d->respondsToZEVBluetoothFindSPInfo()) d->ZEVBluetoothConnectInfo(nested);
    } else {
      d->ZEVBluetoothPairInfo(nested);
    }
  } else if (cmd == QLatin1String("ZEV_INFO_SYSTEM_SETTING")) {
    if (obj.isEmpty()) return;
    if (auto* d = infoDelegate()) d->ZEVSystemSetInfo(normalised());
  } else if (cmd == QLatin1String("ZEV_INFO_PLAYER_SEEK")) {
    if (message.value(QStringLiteral("session")).toString() != kSession) return;
    if (auto* d = playDataDelegate()) d->ZEVSeekInfo(ZEVMessageCodec::splitSeek(paramText));
  } else if (cmd == QLatin1String("ZEV_INFO_PLAYER_STATE")) {
    if (auto* d = playDataDelegate()) d->ZEVPlayerState(paramText);
  } else if (cmd == QLatin1String("ZEV_COMMAND_SCREENSHOT")) {
    if (obj.isEmpty()) return;
    if (auto* d = screenShotDelegate()) d->ZEVTVScreenShotWithImgInfo(obj);
  }
  // "ZEV_COMMAND_GET_APPINFO", "ZEV_COMMAND_PLAYER_SEEKMODEL" and unknown replies: dropped.
}

void ZEVUdpSocket::dispatchOldAttributeReply(const QString& textWithoutHead) {
  const QJsonObject record = messageToDic_parse(textWithoutHead, false);
  const QString attr = record.value(QStringLiteral("attr")).toString();
  const QString value = record.value(QStringLiteral("value")).toString();
  const QJsonObject obj = parseMessage(textWithoutHead).value_or(QJsonObject());
  auto* play = playDataDelegate();
  if (attr == QLatin1String("ZEV_SYSTEM_SETTING")) {
    if (auto* d = infoDelegate()) d->ZEVSystemSetInfo(obj);
  } else if (attr == QLatin1String("ZEV_INFO_MEDIA_DATA") ||
             attr == QLatin1String("ZEV_INFO_DONGLE_DATA")) {
    if (play) play->ZEVAppInfo(obj);
  } else if (attr == QLatin1String("ZEV_INFO_PLAYER_SEEK")) {
    if (play) play->ZEVSeekInfo(ZEVMessageCodec::splitSeek(value));
  } else if (attr == QLatin1String("ZEV_INFO_DONGLE_CURTIME")) {
    if (play) play->ZEVSeekInfo(obj);
  } else if (attr == QLatin1String("ZEV_INFO_PLAYER_STATE")) {
    if (play) play->ZEVPlayerState(value);
  } else if (attr == QLatin1String("ZEV_INFO_VOLUME_DATA")) {
    ZEVCurState::sharedManager().setM_curVloume(
        obj.value(QStringLiteral("volume")).toString().toFloat());
    if (play) play->ZEVVolumeChange(obj);
  }
}

// ---- command catalogue --------------------------------------------------------------------

void ZEVUdpSocket::ZEVRemoteKeyClick(const QString& key) {
  if (isNewDialect()) {
    sendNew(packMessageWithType_command_message(
        QStringLiteral("input"), QStringLiteral("ZEV_COMMAND_INPUT_KEY_PRESS"), key));
  } else {
    sendToService(kZevInput,
                  (QStringLiteral("@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=") +
                   key + QLatin1Char(';'))
                      .toUtf8(),
                  false);
  }
}

void ZEVUdpSocket::ZEVMouseMove_Y(float y, float x) {
  if (isNewDialect()) {
    sendNewCommand(QStringLiteral("input"), QStringLiteral("ZEV_COMMAND_INPUT_MOVE"),
                   QJsonObject{{QStringLiteral("x"), static_cast<double>(x)},
                               {QStringLiteral("y"), static_cast<double>(y)}});
  } else {
    sendToService(kZevInput,
                  (QStringLiteral("@str:action=ZEV_COMMAND_INPUT_MOVE;type=input;params=") +
                   packMouseMoveValue_Y(y, x) + QLatin1Char(';'))
                      .toUtf8(),
                  false);
  }
}

void ZEVUdpSocket::ZEVMouseClick() {
  if (isNewDialect()) {
    sendNew(packMessageWithType_command_message(QStringLiteral("input"),
                                                QStringLiteral("ZEV_COMMAND_INPUT_MOUSE_CLICK"),
                                                QStringLiteral("ZEV_KEY_MOUSE_OK")));
  } else {
    sendToService(kZevInput,
                  QByteArrayLiteral("@str:action=ZEV_COMMAND_INPUT_MOUSE_CLICK;type=input;params="
                                    "ZEV_KEY_MOUSE_OK;"),
                  false);
  }
}

void ZEVUdpSocket::ZEVSensor_Y_Z(float x, float y, float z) {
  if (isNewDialect()) {
    sendNew(ZEVMessageCodec::sensorNew(x, y, z));
  } else {
    sendToService(kZevSensor,
                  (QStringLiteral("@str:action=exec;command=ZEV_COMMAND_SENSOR_CHANGED;params=") +
                   packSensorValue_Y_Z(x, y, z) + QLatin1Char(';'))
                      .toUtf8(),
                  false);
  }
}

void ZEVUdpSocket::ZEVPushPPT_value(const QString& command, const QString& value) {
  sendNew(packMessageWithType_command_message(QStringLiteral("input"), command, value));
}

void ZEVUdpSocket::ZEVTVControl_withValue(const QString& command, const QString& value) {
  if (isNewDialect()) {
    sendNew(ZEVMessageCodec::tvControlNew(command, value, isSessionDevice()));
  } else {
    sendToService(kCommandService, ZEVMessageCodec::tvControlOld(command, value), true);
  }
}

void ZEVUdpSocket::ZEVSetSystemInfo_itemValue(const QString& key, const QString& value) {
  if (isNewDialect()) {
    sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_CHANG_SETTING"),
                   QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("config"), key}});
  } else {
    const QString inner =
        QStringLiteral("@str:value=") + value + QStringLiteral(";config=") + key + QLatin1Char(';');
    sendToService(kCommandService,
                  (QStringLiteral("@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params=") +
                   packString(inner) + QLatin1Char(';'))
                      .toUtf8(),
                  false);
  }
}

void ZEVUdpSocket::ZEVTVSystemControl(const QString& subcommand) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_TV_SYSTEM_CTRL"),
                 QJsonObject{{QStringLiteral("subcommand"), subcommand}});
}

void ZEVUdpSocket::ZEVDGTVDiaplayChange(const QString& mode) {
  if (ZEVCurState::sharedManager().m_deviceType() == ZEVDeviceAndroidTVNew) {
    sendNew(packMessageWithType_command_message(
        QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_SET_DISPLAY_MODE"), mode));
  } else {
    sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_SET_DISPLAY_MODE"),
                   QJsonObject{{QStringLiteral("displayMode"), mode}});
  }
}

void ZEVUdpSocket::ZEVTVScreenShot() {
  const auto p =
      packParams(QJsonObject{{QStringLiteral("width"), 640}, {QStringLiteral("height"), 480}});
  const QString type = QStringLiteral("command");
  const QString cmd = QStringLiteral("ZEV_COMMAND_SCREENSHOT");
  const auto m = isSessionDevice() ? packMessageWithType_command_message_session_mode(
                                         type, cmd, p, kSession, kSync)
                                   : packMessageWithType_command_message(type, cmd, p);
  if (!m) return;
  if (isNewDialect()) {
    sendNew(m);
  } else {
    sendToService(kInfoService, *m, false);
  }
}

void ZEVUdpSocket::sendInfoQuery(const QString& cmd) {
  sendNew(packMessageWithType_command_message(QStringLiteral("info"), cmd, kEmpty));
}

void ZEVUdpSocket::ZEVGetDevType() { sendInfoQuery(QStringLiteral("ZEV_INFO_GET_DEVTYPE")); }

void ZEVUdpSocket::ZEVGetDongleIpInfo() { sendInfoQuery(QStringLiteral("ZEV_INFO_GET_IPINFO")); }

void ZEVUdpSocket::ZEVGetDGTVAbout() { sendInfoQuery(QStringLiteral("ZEV_INFO_GET_ABOUT")); }

void ZEVUdpSocket::ZEVGetDongleUpdateInfo() {
  if (isNewDialect()) {
    sendNew(packMessageWithType_command_message(
        QStringLiteral("info"), QStringLiteral("ZEV_INFO_GET_UPGRADEDATA"), kEmpty));
  } else {
    sendToService(kInfoService,
                  QByteArrayLiteral("@str:action=query;attr=ZEV_INFO_DONGLE_UPDATE;params=;"),
                  true);
  }
}

void ZEVUdpSocket::ZEVUpdateDongle_MD5_desc_fileSize_version_owner(
    const QString& url, const QString& md5, const QString& desc, const QString& fileSize,
    const QString& version, const QString& owner) {
  if (isNewDialect()) {
    sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_SET_UPGRADE"),
                   QJsonObject{{QStringLiteral("downloadUrl"), url},
                               {QStringLiteral("md5"), md5},
                               {QStringLiteral("filesize"), fileSize},
                               {QStringLiteral("finalVersion"), version},
                               {QStringLiteral("packageOwner"), owner}});
    return;
  }
  QString inner = QStringLiteral("@str:download_url=") + url + QStringLiteral(";md5=") + md5 +
                  QStringLiteral(";desc=") + desc + QStringLiteral(";filesize=") + fileSize +
                  QStringLiteral(";final_version=") + version + QStringLiteral(";package_owner=") +
                  owner + QLatin1Char(';');
  inner.replace(QLatin1String("["), QLatin1String("%5B"));
  inner.replace(QLatin1String("]"), QLatin1String("%5D"));
  sendToService(kCommandService,
                (QStringLiteral("@str:action=exec;command=ZEV_COMMAND_EXEC_UPGRADE;params=") +
                 packString(inner) + QLatin1Char(';'))
                    .toUtf8(),
                true);
}

void ZEVUdpSocket::ZEVGetSystemSetInfo() {
  if (isNewDialect()) {
    sendInfoQuery(QStringLiteral("ZEV_INFO_SYSTEM_SETTING"));
  } else {
    sendToService(kInfoService,
                  QByteArrayLiteral("@str:action=query;attr=ZEV_SYSTEM_SETTING;params=;"), true);
  }
}

void ZEVUdpSocket::ZEVGetDGTVSettingInfo() {
  sendInfoQuery(QStringLiteral("ZEV_INFO_GET_DGTV_SETTING"));
}

void ZEVUdpSocket::ZEVDGTVSetByKey_type_strValue(const QString& key, const QString& type,
                                                 const QString& value) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_DGTV_SETTING"),
                 QJsonObject{{QStringLiteral("type"), type},
                             {QStringLiteral("config"), key},
                             {QStringLiteral("value"), value}});
}

void ZEVUdpSocket::ZEVDGTVSetByKey_type_intValue(const QString& key, const QString& type,
                                                 int value) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_DGTV_SETTING"),
                 QJsonObject{{QStringLiteral("type"), type},
                             {QStringLiteral("config"), key},
                             {QStringLiteral("value"), value}});
}

namespace {
QJsonObject bluetooth(const char* subcommand) {
  return QJsonObject{{QStringLiteral("subcommand"), QString::fromLatin1(subcommand)}};
}
QJsonObject bluetoothDevice(const char* subcommand, const QString& name, int type) {
  QJsonObject o = bluetooth(subcommand);
  o.insert(QStringLiteral("devType"), type);
  o.insert(QStringLiteral("devName"), name);
  return o;
}
const QString kBluetoothCmd = QStringLiteral("ZEV_COMMAND_BLUETOOTH_SETTING");
}  // namespace

void ZEVUdpSocket::ZEVBluetoothOpenOrClose(bool open) {
  sendNewCommand(
      QStringLiteral("command"), kBluetoothCmd,
      bluetooth(open ? "ZEV_SETTING_BLUETOOTH_SET_ENABLE" : "ZEV_SETTING_BLUETOOTH_SET_DISABLE"));
}

void ZEVUdpSocket::ZEVBluetoothFindSP() {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetooth("ZEV_SETTING_BLUETOOTH_START_DISCOVERY"));
}

void ZEVUdpSocket::ZEVBluetoothGetStatus() {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetooth("ZEV_SETTING_BLUETOOTH_IS_ENABLED"));
}

void ZEVUdpSocket::ZEVBluetoothConnectDevice_type(const QString& name, int type) {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetoothDevice("ZEV_SETTING_BLUETOOTH_CONNECT_DEVICE", name, type));
}

void ZEVUdpSocket::ZEVBluetoothDisconnectDevice_type(const QString& name, int type) {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetoothDevice("ZEV_SETTING_BLUETOOTH_DISCONNECT_DEVICE", name, type));
}

void ZEVUdpSocket::ZEVBluetoothPairDevice_type(const QString& name, int type) {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetoothDevice("ZEV_SETTING_BLUETOOTH_PAIR_DEVICE", name, type));
}

void ZEVUdpSocket::ZEVBluetoothUnPairDevice_type(const QString& name, int type) {
  sendNewCommand(QStringLiteral("command"), kBluetoothCmd,
                 bluetoothDevice("ZEV_SETTING_BLUETOOTH_UNPAIR_DEVICE", name, type));
}

void ZEVUdpSocket::ZEVDGTVSetCountry_city_district_address(const QString& province,
                                                           const QString& city,
                                                           const QString& district,
                                                           const QString& address) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_SET_CITYINFO"),
                 QJsonObject{{QStringLiteral("province"), province},
                             {QStringLiteral("city"), city},
                             {QStringLiteral("district"), district},
                             {QStringLiteral("address"), address}});
}

void ZEVUdpSocket::ZEVDGTVSystemRestore(bool retainApps) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_SET_SYSTEM_RESTORE"),
                 QJsonObject{{QStringLiteral("retainAppFlag"), retainApps}});
}

void ZEVUdpSocket::ZEVGetDongleNetworkInfo() {
  sendInfoQuery(QStringLiteral("ZEV_INFO_GET_APINFO"));
}

void ZEVUdpSocket::ZEVGetAPNetworkState() {
  sendInfoQuery(QStringLiteral("ZEV_INFO_GET_NETCONNECT"));
}

void ZEVUdpSocket::ZEVGetConnectInfo() {
  sendInfoQuery(QStringLiteral("ZEV_INFO_GET_CONNECTINFO"));
}

void ZEVUdpSocket::ZEVDisconnectAPNetWork(const QString& ssid) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_DISCONNECT_AP"),
                 QJsonObject{{QStringLiteral("ssid"), ssid}});
}

void ZEVUdpSocket::ZEVForgetAPNetwork(const QString& ssid) {
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_FORGET_AP"),
                 QJsonObject{{QStringLiteral("ssid"), ssid}});
}

void ZEVUdpSocket::ZEVConnectAPToNetwork_password_flags_isConnected_freq(const QString& ssid,
                                                                         const QString& password,
                                                                         const QString& flags,
                                                                         bool isNewConnect,
                                                                         const QString& freq) {
  QJsonObject o{{QStringLiteral("ssid"), ssid},
                {QStringLiteral("flags"), flags},
                {QStringLiteral("isNewConnect"), isNewConnect}};
  if (!password.isEmpty()) {
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("freq"), freq);
  }
  sendNewCommand(QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_CONNECT_AP"), o);
}

void ZEVUdpSocket::testAsyncSession() {
  sendNew(packMessageWithType_command_message_session_mode(
      QStringLiteral("input"), QStringLiteral("testcmd"), QStringLiteral("testparam"),
      QStringLiteral("test"), QStringLiteral("async")));
}

void ZEVUdpSocket::testSyncSession() {
  sendNew(packMessageWithType_command_message_session_mode(
      QStringLiteral("input"), QStringLiteral("testcmd"), QStringLiteral("testparam"),
      QStringLiteral("test"), QStringLiteral("sync")));
}

void ZEVUdpSocket::watchSend(const QByteArray& data, const QJsonObject& deviceInfo) {
  if (!zevUdpSocket_) zevUdpSocket_ = setupSocket();
  sendCurrent(data, deviceInfo.value(QStringLiteral("ip")).toString(),
              static_cast<quint16>(deviceInfo.value(QStringLiteral("port")).toInt()));
}

void ZEVUdpSocket::ZEVWatchTVControl_withValue_deviceInfo(const QString& command,
                                                          const QString& value,
                                                          const QJsonObject& deviceInfo) {
  if (!deviceInfo.value(QStringLiteral("isNewDE")).toBool()) {
    watchSend(ZEVMessageCodec::watchTvControlOld(command, value), deviceInfo);
    return;
  }
  if (ZEVMessageCodec::isPowerKey(command)) {
    if (const ServiceEntry* e = entry(kServerService)) zevUdpSocket_ = e->socket;
  }
  if (const auto m = ZEVMessageCodec::watchTvControlNew(command, value)) watchSend(*m, deviceInfo);
}

void ZEVUdpSocket::ZEVWatchSetSystemInfo_itemValue_deviceInfo(const QString& key,
                                                              const QString& value,
                                                              const QJsonObject& deviceInfo) {
  if (deviceInfo.value(QStringLiteral("isNewDE")).toBool()) {
    const auto p =
        packParams(QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("config"), key}});
    const auto m = packMessageWithType_command_message(
        QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_CHANG_SETTING"), p);
    if (m) watchSend(*m, deviceInfo);
  } else {
    const QString inner =
        QStringLiteral("@str:value=") + value + QStringLiteral(";config=") + key + QLatin1Char(';');
    watchSend((QStringLiteral("@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params=") +
               packString(inner) + QLatin1Char(';'))
                  .toUtf8(),
              deviceInfo);
  }
}

// ---- media push ---------------------------------------------------------------------------

namespace {
ZEVMediaPush pushOf(const QString& extra, int mediaType, const QString& name, const QString& url,
                    const QString& preURL, int parseStatus, const std::optional<QString>& uid,
                    qint64 hid, qint64 seekTime, const QString& rsid, const QString& currentSegment,
                    int mediaFrom, int mediaProvider, const QString& thirdResource,
                    const std::optional<QString>& parseSource, const QString& needHistory) {
  return ZEVMediaPush{extra,          mediaType, name,          url,           preURL,
                      parseStatus,    uid,       hid,           seekTime,      rsid,
                      currentSegment, mediaFrom, mediaProvider, thirdResource, parseSource,
                      needHistory};
}
}  // namespace

void ZEVUdpSocket::
    zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
        const QString& extra, int mediaType, const QString& name, const QString& url,
        const QString& preURL, int parseStatus, const std::optional<QString>& uid, qint64 hid,
        qint64 seekTime, const QString& rsid, const QString& currentSegment, int mediaFrom,
        int mediaProvider, const QString& thirdResource, const std::optional<QString>& parseSource,
        const QString& needHistory) {
  const ZEVMediaPush push =
      pushOf(extra, mediaType, name, url, preURL, parseStatus, uid, hid, seekTime, rsid,
             currentSegment, mediaFrom, mediaProvider, thirdResource, parseSource, needHistory);
  if (isNewDialect()) {
    sendNew(ZEVMessageCodec::mediaPushNew(push, isSessionDevice()));
  } else {
    sendToService(kCommandService, ZEVMessageCodec::mediaPushOld(push), true);
  }
}

void ZEVUdpSocket::zevPushLocalMedia_mediaType_name_url_preURL(const QString& extra, int mediaType,
                                                               const QString& name,
                                                               const QString& url,
                                                               const QString& preURL) {
  zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
      extra, mediaType, name, url, preURL, 1, std::nullopt, 0, 0, kEmpty, kEmpty, 11, 0, kEmpty,
      kEmpty, QStringLiteral("false"));
}

void ZEVUdpSocket::
    zevPushLiveInfo_mediaType_name_url_preURL_parseStatus_mediaID_mediaParams_thirdResource_urlInfo_urlListInfo_version_userID(
        const QString& extra, int mediaType, const QString& name, const QString& url,
        const QString& preURL, int parseStatus, const QJsonValue& mediaID,
        const QJsonValue& mediaParams, const QJsonValue& thirdResource, const QJsonValue& urlInfo,
        const QJsonValue& urlListInfo, const QJsonValue& version, const QJsonValue& userID) {
  sendNew(ZEVMessageCodec::livePushNew(
      ZEVLivePush{extra, mediaType, name, url, preURL, parseStatus, mediaID, mediaParams,
                  thirdResource, urlInfo, urlListInfo, version, userID},
      isSessionDevice()));
}

void ZEVUdpSocket::
    ZEVWatchPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_deviceInfo(
        const QString& extra, int mediaType, const QString& name, const QString& url,
        const QString& preURL, int parseStatus, const std::optional<QString>& uid, qint64 hid,
        qint64 seekTime, const QString& rsid, const QString& currentSegment, int mediaFrom,
        int mediaProvider, const QString& thirdResource, const std::optional<QString>& parseSource,
        const QJsonObject& deviceInfo) {
  const ZEVMediaPush push =
      pushOf(extra, mediaType, name, url, preURL, parseStatus, uid, hid, seekTime, rsid,
             currentSegment, mediaFrom, mediaProvider, thirdResource, parseSource, QString());
  if (deviceInfo.value(QStringLiteral("isNewDE")).toBool()) {
    if (const auto m = ZEVMessageCodec::watchMediaPushNew(push)) watchSend(*m, deviceInfo);
  } else {
    watchSend(ZEVMessageCodec::watchMediaPushOld(push), deviceInfo);
  }
}
