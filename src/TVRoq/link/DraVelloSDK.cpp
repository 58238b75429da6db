/*
 * Finds TVs and dongles over UDP, connects to one and controls it, in a newer JSON dialect or an
 * older "@str:" record dialect. A search answer reaches the delegate with a connect tag; handing
 * that tag to zevConnectTV_clientName_connectTag picks the dialect and starts the handshake. The
 * handshake fills socketList_ with the port of each service, which senders look up through
 * sendToService, so commands go out only after it. Datagrams enter at receiveData, which splits
 * them by dialect; answers to queries run a callback parked in one slot per kind. Upgrade
 * information alone comes over HTTP, from listed servers.
 */
#include "DraVelloSDK.h"

#include <QJsonArray>
#include <QUrl>
#include <cmath>

#include "ZEVLinkLimits.h"
#include "ZEVMessageCodec.h"
#include "ZEVUdpSocket.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpWriters.h"
#include "platform/net/UdpSocket.h"

namespace {

namespace core = platform::core;
using DraVelloSDKCodec = ZEVMessageCodec;

// These names are the keys of socketList_. The newer dialect uses ServerService alone; the other
// five belong to the older one, which asks for a port for each in turn.
const QString kDraVelloSDKServerService = QStringLiteral("ServerService");
const QString kDraVelloSDKCommandService = QStringLiteral("CommandService");
const QString kDraVelloSDKInfoService = QStringLiteral("InfoService");
const QString kDraVelloSDKZevSensor = QStringLiteral("ZevSensor");
const QString kDraVelloSDKZevInput = QStringLiteral("ZevInput");
const QString kDraVelloSDKAliveService = QStringLiteral("AliveService");
// The tag given to the delegate with each device found, and expected back unchanged when
// connecting: it is what tells the two dialects apart.
const QString kConnectNew = QStringLiteral("connect_new");
const QString kConnectOld = QStringLiteral("connect_old");
// These four texts go to the log only; no caller or delegate receives them.
const QString kNotConnected = QStringLiteral("可能未连接设备");
const QString kTooOld = QStringLiteral("你的设备版本过旧");
const QString kDeviceTooOld = QStringLiteral("设备版本过旧");
const QString kDongleTooOld = QStringLiteral("你的诺瓦影棒版本过旧");

// Milliseconds. The connect time covers the whole handshake, so in the older dialect the requests
// for all five services share it.
constexpr qint64 kConnectMs = 5000;
constexpr qint64 kAliveMs = 2000;
constexpr qint64 kUpgradeLookupMs = 10000;

void draVelloSDKLog(const QString& message) { core::Log::info(QStringLiteral("tv-sdk"), message); }

// Where searches and connect requests go. Later messages use the ports recorded in socketList_
// instead. The cast keeps 16 bits, so a setting of 67516 would come out as 1980.
quint16 draVelloSDKControlPort() {
  return static_cast<quint16>(
      core::Settings::shared().integer(QStringLiteral("tv.controlPort"), 1980));
}

// `kind` completes the settings key: "multicast" reads tv.discoveryTargets.multicast. A missing
// setting, or one that is not an array, gives an empty list, and the search then sends nothing to
// that kind of target. Entries that are not strings, or are empty, are passed over.
QStringList draVelloSDKDiscoveryTargets(const char* kind) {
  QStringList out;
  const QJsonValue list =
      core::Settings::shared().value(QStringLiteral("tv.discoveryTargets.") + QLatin1String(kind));
  for (const QJsonValue& v : list.toArray()) {
    if (v.isString() && !v.toString().isEmpty()) out << v.toString();
  }
  return out;
}

// The upgrade lookup goes only to these origins ("http://host[:port]").
bool isAllowedUpgradeServer(const QUrl& url) {
  // An address without a host is refused before the list is read, and unusable list entries are
  // skipped below, so an empty host can never match an empty host. With no list set, nothing is
  // allowed.
  if (!url.isValid() || url.host().isEmpty()) return false;
  const QJsonValue list = core::Settings::shared().value(QStringLiteral("tv.upgradeInfoServers"));
  for (const QJsonValue& v : list.toArray()) {
    const QUrl allowed(v.toString());
    if (!allowed.isValid() || allowed.host().isEmpty()) continue;
    if (allowed.scheme() == url.scheme() && allowed.host() == url.host() &&
        allowed.port(80) == url.port(80)) {
      return true;
    }
  }
  return false;
}

// One limit for two steps of the upgrade lookup: the size of the HTTP body and the size of the
// JSON parsed from it. The default is 1 MiB (1048576 bytes).
qsizetype maxUpgradeInfoBytes() {
  return core::Settings::shared().integer(QStringLiteral("tv.maxUpgradeInfoBytes"), 1024 * 1024);
}

// The newer dialect names media types where the older one sends the number. A code outside these
// four gives an empty name; 99, the older dialect's live stream, is one of those, as live is 39
// here.
QString mediaName(int code) {
  switch (code) {
    case 16:
      return QStringLiteral("MEDIA_PICTURE");
    case 22:
      return QStringLiteral("MEDIA_VIDEO");
    case 23:
      return QStringLiteral("MEDIA_AUDIO");
    case 39:
      return QStringLiteral("MEDIA_LIVE");
    default:
      return QLatin1String("");
  }
}

QByteArray draVelloSDKUtf8(const QString& text) { return text.toUtf8(); }

}  // namespace

DraVelloSDK& DraVelloSDK::sharedManager() {
  return core::AppContext::current().service<DraVelloSDK>();
}

// A socket is opened at once so that a connect to a known address works without a search before
// it.
DraVelloSDK::DraVelloSDK() { udpSocket_ = setupSocket("Error blinding: "); }

// The timers' callbacks hold a plain `this`, so they must be stopped before the members go. The
// socket's and the HTTP client's callbacks are covered by alive_ instead: their weak pointers
// expire when it is destroyed with this object.
DraVelloSDK::~DraVelloSDK() {
  *alive_ = false;
  connectTimer_.stop();
  aliveTimer_.stop();
}

// Opens a socket on a port the system picks (bind to 0) and routes what it receives to
// receiveData. A failed bind is only logged with the given prefix; the socket is returned all the
// same, so callers never get null.
std::unique_ptr<platform::net::UdpSocket> DraVelloSDK::setupSocket(const char* bindFailure) {
  auto s = std::make_unique<platform::net::UdpSocket>();
  s->setMaxDatagramSize(ZEVLinkLimits::fromSettings().maxDatagramBytes);
  if (!s->bind(0)) draVelloSDKLog(QLatin1String(bindFailure) + s->errorString());
  // The handler holds alive_ weakly: a strong copy would keep the flag from expiring, and the
  // check below would then pass after this object is gone.
  std::weak_ptr<bool> alive = alive_;
  s->setReceiveHandler([this, alive](const QByteArray& data, const QString& host, quint16 port) {
    if (alive.expired()) return;
    receiveData(data, host, port);
  });
  return s;
}

// A failure is logged and not passed on to the caller. Success means no more than that the
// datagram left, since UDP does not confirm delivery; a connect learns of a silent TV by its
// timer.
void DraVelloSDK::send(const QByteArray& data, const QString& host, quint16 port) {
  if (!udpSocket_) return;
  if (!udpSocket_->send(data, host, port)) {
    draVelloSDKLog(QStringLiteral("send,error=") + udpSocket_->errorString());
  }
}

// ---- building blocks ----------------------------------------------------------------------

std::optional<QByteArray> DraVelloSDK::packMessageWithType_command_message(
    const QString& type, const QString& cmd, const std::optional<QString>& param) {
  // The wrappers of this section keep no state; the formats are the codec's. An empty optional
  // from a pack function may be handed on as it is, because sendToService sends nothing for it.
  return DraVelloSDKCodec::packMessageWithType_command_message(type, cmd, param);
}

std::optional<QByteArray> DraVelloSDK::packMessageWithType_command_message_session_mode(
    const QString& type, const QString& cmd, const std::optional<QString>& param,
    const QString& session, const QString& mode) {
  return DraVelloSDKCodec::packMessageWithType_command_message_session_mode(type, cmd, param,
                                                                            session, mode);
}

std::optional<QString> DraVelloSDK::packParams(const QJsonObject& params) {
  return DraVelloSDKCodec::packParams(params);
}

std::optional<QJsonValue> DraVelloSDK::parseMessageForNewSDK(const QByteArray& data) {
  // The limits are read from the settings for each message, so a changed setting holds from the
  // next one on.
  return DraVelloSDKCodec::parseMessageForNewSDK(data, ZEVLinkLimits::fromSettings());
}

void DraVelloSDK::ZEVSerialize(QJsonObject& params) { DraVelloSDKCodec::ZEVSerialize(params); }

QString DraVelloSDK::encodeString(const QString& text) {
  return DraVelloSDKCodec::encodeString(text);
}

QString DraVelloSDK::packSensorValue_Y_Z(float x, float y, float z) {
  return DraVelloSDKCodec::packSensorValue_Y_Z(x, y, z);
}

// y comes before x, here and in zevMouseMove_Y. Both are floats, so swapped arguments would
// compile and move the pointer along the wrong axis.
QString DraVelloSDK::packMouseMoveValue_Y(float y, float x) {
  return DraVelloSDKCodec::packMouseMoveValue_Y(y, x);
}

QString DraVelloSDK::getUUIDString() { return ZEVUdpSocket::getUUIDString(); }

// ---- session --------------------------------------------------------------------------------

void DraVelloSDK::zevSearchTV() {
  // Each search replaces the socket, the old one closing with the assignment. What is sent
  // afterwards, connect requests included, leaves from the new socket, and answers are expected
  // there.
  udpSocket_ = setupSocket("error blinding: ");
  // The dialect of a device is unknown until it answers, so every target gets both searches.
  const QByteArray oldSearch = DraVelloSDKCodec::searchOld(std::nullopt);
  const QByteArray newSearch = DraVelloSDKCodec::searchNew();
  const quint16 port = draVelloSDKControlPort();
  for (const QString& group : draVelloSDKDiscoveryTargets("multicast")) {
    send(oldSearch, group, port);
    send(newSearch, group, port);
  }
  // Needed before the loop below: the system refuses a datagram to a broadcast address from a
  // socket without this option. As the socket is new for each search, the option has to be set
  // again each time.
  udpSocket_->enableBroadcast(true);
  for (const QString& address : draVelloSDKDiscoveryTargets("broadcast")) {
    send(oldSearch, address, port);
    send(newSearch, address, port);
  }
}

void DraVelloSDK::zevConnectTV_clientName_connectTag(const QString& ip, const QString& clientName,
                                                     const QString& connectTag) {
  // Returns before any state changes, so an earlier connection stays as it was, and no timer is
  // started that would report a failure.
  if (ip.isEmpty()) {
    draVelloSDKLog(QStringLiteral("电视IP为空"));
    return;
  }
  clientName_ = clientName.isEmpty() ? QStringLiteral("iOS设备") : clientName;
  // The services still to be asked for, in order. In the older dialect receiveOld takes one off
  // the front for each acceptance, so this order decides which port is recorded under which name.
  if (connectTag == kConnectNew) {
    serviceArray_ = {kDraVelloSDKServerService};
  } else if (connectTag == kConnectOld) {
    serviceArray_ = {kDraVelloSDKCommandService, kDraVelloSDKInfoService, kDraVelloSDKZevSensor,
                     kDraVelloSDKZevInput, kDraVelloSDKAliveService};
  } else {
    // With an unknown tag nothing is sent below, but the timer still runs, so the delegate hears
    // of a failure after five seconds.
    serviceArray_.clear();
  }
  // From here on receiveNew and receiveOld take answers from this address only, apart from search
  // answers. It has to be set before the request goes out.
  tvIP_ = ip;
  // Alive messages of an earlier connection stop here; reportConnect starts them again once the
  // new one is accepted.
  aliveTimer_.stop();
  connectTimer_.startOnce(kConnectMs, [this] { connectTimeOut(); });
  if (connectTag == kConnectNew) {
    isNewService_ = true;
    if (const auto m = DraVelloSDKCodec::connectRequestNew(clientName_))
      send(*m, tvIP_, draVelloSDKControlPort());
  } else if (connectTag == kConnectOld) {
    isNewService_ = false;
    // Only the first service is asked for now. Each acceptance triggers the next request in
    // receiveOld.
    send(DraVelloSDKCodec::connectRequestOld(serviceArray_.first(), clientName_), tvIP_,
         draVelloSDKControlPort());
  }
}

// Only reports. The address and the services still awaited are kept, so an acceptance that comes
// late is still processed and reported as a success after this failure.
void DraVelloSDK::connectTimeOut() {
  connectTimer_.stop();
  delegate_.with([](DraVelloSDKDelegate& d) {
    if (d.respondsToZevConnectTVSuccess()) d.zevConnectTVSuccess(false);
  });
}

// All of it happens inside the delegate call: without a delegate that takes connect reports, the
// connect timer is not stopped and no alive messages start.
void DraVelloSDK::reportConnect(bool success) {
  delegate_.with([&](DraVelloSDKDelegate& d) {
    if (!d.respondsToZevConnectTVSuccess()) return;
    connectTimer_.stop();
    // Only the newer dialect has an alive message here. The timer starts before the delegate is
    // told, so a delegate that disconnects from within its callback also stops it.
    if (success && isNewService_) {
      aliveTimer_.startRepeating(kAliveMs, [this] { ZEVSendAliveMessage(); });
    }
    d.zevConnectTVSuccess(success);
  });
}

void DraVelloSDK::ZEVSendAliveMessage() {
  // Quiet, as this runs every two seconds and would otherwise fill the log.
  if (!checkConnected(false)) return;
  if (!isNewService_) {
    draVelloSDKLog(kTooOld);
    return;
  }
  sendToService(kDraVelloSDKServerService, DraVelloSDKCodec::aliveNew());
}

void DraVelloSDK::zevDisconnectTV() {
  // With no port recorded there is nobody to say goodbye to. This return comes before the timers
  // are stopped, so a connect still waiting for its first answer is not cancelled by it.
  if (tvIP_.isEmpty() || socketList_.empty()) return;
  aliveTimer_.stop();
  connectTimer_.stop();
  // The goodbye has the older form in both dialects and goes to each recorded port. tvIP_ is kept,
  // but with socketList_ emptied afterwards checkConnected fails, and so the commands do nothing
  // until a new handshake.
  for (const auto& [name, entry] : socketList_)
    send(DraVelloSDKCodec::goodbyeOld(), tvIP_, entry.port);
  // Nothing is sent to a TV after its goodbye.
  socketList_.clear();
}

// ---- receiving ------------------------------------------------------------------------------

void DraVelloSDK::receiveData(const QByteArray& data, const QString& host, quint16 port) {
  // Newer dialect first: only what the codec does not recognise as such is tried as an older text
  // record, and then only up to maxRecordBytes, checked before the bytes are turned into text.
  const ZEVLinkLimits limits = ZEVLinkLimits::fromSettings();
  const auto message = DraVelloSDKCodec::parseIncoming(data, limits);
  if (message && message->isNewDialect) {
    receiveNew(message->cmd, message->param, host, port);
    return;
  }
  if (data.size() > limits.maxRecordBytes) return;
  receiveOld(QString::fromUtf8(data), host, port);
}

// Runs a waiting callback at most once. It is moved out and the slot emptied before the call, so a
// callback may ask the same query again: its new callback lands in the free slot and is not wiped
// afterwards. The explicit nullptr matters because a moved-from callable need not be empty.
void DraVelloSDK::call(ObjectCallback& slot, const std::optional<QJsonValue>& value) {
  if (!slot) return;
  ObjectCallback callback = std::move(slot);
  slot = nullptr;
  callback(value);
}

void DraVelloSDK::receiveNew(const QString& cmd, const QJsonValue& paramValue, const QString& host,
                             quint16 port) {
  // The parameter comes as JSON text inside a string or as an object directly; anything else
  // leaves `param` empty. `object` below is then an empty object, so the branches can look up keys
  // without further checks, while callbacks given `param` can tell "nothing readable" from an
  // answer.
  std::optional<QJsonValue> param;
  if (paramValue.isString()) {
    param = parseMessageForNewSDK(paramValue.toString().toUtf8());
  } else if (paramValue.isObject()) {
    param = paramValue;
  }
  const QJsonObject object = param && param->isObject() ? param->toObject() : QJsonObject();

  if (cmd == QLatin1String("FINDSP")) {
    // Anyone on the network may answer a search; the address is where it came from.
    const QJsonValue name = object.value(QStringLiteral("name"));
    const QJsonValue type = object.value(QStringLiteral("deviceType"));
    // The type only has to be present; it is passed on in whatever JSON form the device sent it.
    if (!name.isString() || type.isUndefined()) return;
    delegate_.with([&](DraVelloSDKDelegate& d) {
      d.zevSearchTVCallBack({{QStringLiteral("ZEV_DEV_NAME"), name},
                             {QStringLiteral("ZEV_DEV_TYPE"), type},
                             {QStringLiteral("ZEV_DEV_IP"), host},
                             {QStringLiteral("ZEV_DEV_CONNECT_TAG"), kConnectNew}});
    });
    return;
  }

  // Everything else only from the TV this client connects to.
  if (tvIP_.isEmpty() || host != tvIP_) return;

  if (cmd == QLatin1String("CONNECTSP")) {
    // The port is the one the answer came from, not the control port the request went to. It is
    // recorded before the report below, so the delegate may send a command from within its success
    // callback.
    if (!object.isEmpty()) socketList_[kDraVelloSDKServerService] = ServiceEntry{host, port};
    const QString response = object.value(QStringLiteral("response")).toString();
    if (response == QLatin1String("accepted")) {
      reportConnect(true);
    } else if (response == QLatin1String("refused")) {
      reportConnect(false);
    }
  } else if (cmd == QLatin1String("aliveCheck")) {
    aliveDelegate_.with([](DraVelloSDKAliveDelegate& d) { d.zevAliveCheck(); });
  } else if (cmd == QLatin1String("ZEV_INFO_GET_UPGRADEDATA")) {
    // The callback runs even when the parameter could not be read, with an empty optional. The
    // branches that test `object` for being empty ignore such an answer instead and leave the
    // callback waiting.
    call(getDgInfoBlock_, param);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_APINFO") ||
             cmd == QLatin1String("ZEV_INFO_GET_APLIST") ||
             cmd == QLatin1String("ZEV_INFO_GET_APSTATELIST")) {
    // Three kinds of answer share this slot; whichever arrives first uses up the callback.
    call(getDgCurNetInfoBlock_, param);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_RESOURCEDATA")) {
    if (!object.isEmpty()) call(getDgSourceInfoBlock_, param);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_PLAYDATA")) {
    if (object.isEmpty()) return;
    // A waiting query takes the answer; otherwise it is treated as the dongle's own report of
    // playback and goes to the delegate. The two never both get the same message.
    if (getDgPlayInfoBlock_) {
      call(getDgPlayInfoBlock_, param);
    } else {
      delegate_.with([&](DraVelloSDKDelegate& d) { d.zevDonglePlaySuccess(object); });
    }
  } else if (cmd == QLatin1String("ZEV_INFO_GET_TIMEDATA")) {
    delegate_.with([&](DraVelloSDKDelegate& d) { d.zevSeekInfoCallBack(object); });
  } else if (cmd == QLatin1String("ZEV_INFO_GET_IPINFO")) {
    call(getDgCurIpInfoBlock_, param);
  } else if (cmd == QLatin1String("ZEV_INFO_GET_CONNECTINFO")) {
    call(getDgCurConnectInfoBlock_, param);
  } else if (cmd == QLatin1String("ZEV_COMMAND_APPSTORE_MOBILE_GET_INSTALLED_APPS")) {
    if (object.isEmpty()) return;
    // ZEVSerialize changes the object in place, hence the copy.
    QJsonObject list = object;
    ZEVSerialize(list);
    call(getInstallApkList_, QJsonValue(list));
  }
}

void DraVelloSDK::receiveOld(const QString& text, const QString& host, quint16 port) {
  // A record must be framed by "@str:" and a final ";". The cut of the name below relies on that
  // last character being there.
  if (!text.startsWith(QLatin1String("@str:")) || !text.endsWith(QLatin1Char(';'))) return;
  if (text.startsWith(QLatin1String("@str:command=SF"))) {
    const qsizetype at = text.indexOf(QLatin1String("name="));
    if (at < 0) return;
    // Takes all after "name=" but the closing ";". For "@str:command=SF;name=A|B|C;" (27
    // characters) `at` is 16, so 27 - 21 - 1 = 5 characters from position 21 give "A|B|C". At
    // least three parts are required, though only the first two are used.
    const QString name = text.mid(at + 5, text.size() - (at + 5) - 1);
    const QStringList parts = name.split(QLatin1Char('|'));
    if (parts.size() < 3) return;
    // The address is where the reply came from, not what the TV wrote into it.
    delegate_.with([&](DraVelloSDKDelegate& d) {
      d.zevSearchTVCallBack({{QStringLiteral("ZEV_DEV_NAME"), parts[0]},
                             {QStringLiteral("ZEV_DEV_TYPE"), parts[1]},
                             {QStringLiteral("ZEV_DEV_IP"), host},
                             {QStringLiteral("ZEV_DEV_CONNECT_TAG"), kConnectOld}});
    });
    return;
  }
  // An acceptance does not say which service it is for. It is credited to the front of
  // serviceArray_, which holds because requests go out one at a time.
  if (text != QLatin1String("@str:response=accepted;")) return;
  if (tvIP_.isEmpty() || host != tvIP_ || serviceArray_.isEmpty()) return;
  if (serviceArray_.size() == 1) {
    // The last service's port is not recorded.
    reportConnect(true);
    return;
  }
  // With five services, the first four answers record CommandService, InfoService, ZevSensor and
  // ZevInput, each followed by the request for the next; the fifth finds one name left and reports
  // the connection above.
  socketList_[serviceArray_.first()] = ServiceEntry{host, port};
  serviceArray_.removeFirst();
  send(DraVelloSDKCodec::connectRequestOld(serviceArray_.first(), clientName_), tvIP_,
       draVelloSDKControlPort());
}

// ---- sending --------------------------------------------------------------------------------

bool DraVelloSDK::checkConnected(bool logIt) const {
  // Connected means that at least one port is recorded. In the older dialect that is so from the
  // first acceptance on, before the handshake is complete; a service not yet accepted is caught in
  // sendToService.
  if (!socketList_.empty()) return true;
  if (logIt) draVelloSDKLog(kNotConnected);
  return false;
}

bool DraVelloSDK::checkNewDialect(const QString& message) const {
  if (isNewService_) return true;
  draVelloSDKLog(message);
  return false;
}

// The single way out for messages to a connected TV. Data that could not be packed is dropped
// silently, a service without a recorded port is logged, and the address is the current tvIP_,
// with only the port taken from the entry.
void DraVelloSDK::sendToService(const QString& service, const std::optional<QByteArray>& data) {
  if (!data) return;
  const auto it = socketList_.find(service);
  if (it == socketList_.end()) {
    draVelloSDKLog(QStringLiteral("no port for ") + service);
    return;
  }
  send(*data, tvIP_, it->second.port);
}

// Newer dialect only, as it addresses ServerService. It does not check the connection or the
// dialect; callers do that first.
void DraVelloSDK::command(const QString& cmd, const QJsonObject& params) {
  sendToService(kDraVelloSDKServerService, packMessageWithType_command_message(
                                               QStringLiteral("command"), cmd, packParams(params)));
}

void DraVelloSDK::zevRemoteClickKey(const QString& key) {
  if (!checkConnected()) return;
  if (isNewService_) {
    sendToService(kDraVelloSDKServerService, DraVelloSDKCodec::keyPressNew(key));
  } else {
    sendToService(kDraVelloSDKZevInput, DraVelloSDKCodec::keyPressOld(key));
  }
}

void DraVelloSDK::zevSensor_Y_Z(float x, float y, float z) {
  if (!checkConnected()) return;
  // Sent in the older form whatever the dialect. Only the older handshake records a port for
  // ZevSensor (and for ZevInput, which the mouse uses); without one sendToService logs the missing
  // port and sends nothing.
  sendToService(kDraVelloSDKZevSensor, DraVelloSDKCodec::sensorOld(x, y, z));
}

void DraVelloSDK::zevMouseMove_Y(float y, float x) {
  if (!checkConnected()) return;
  sendToService(kDraVelloSDKZevInput, DraVelloSDKCodec::mouseMoveOld(y, x));
}

void DraVelloSDK::zevMouseClick() {
  if (!checkConnected()) return;
  sendToService(kDraVelloSDKZevInput, DraVelloSDKCodec::mouseClickOld());
}

void DraVelloSDK::zevPushToTV_name_mediaType(const QString& url, const QString& name,
                                             int mediaType) {
  if (!checkConnected()) return;
  if (isNewService_) {
    // The address is sent twice, as `url` and `preUrl`, and the media type by name.
    const auto params = packParams({{QStringLiteral("url"), url},
                                    {QStringLiteral("preUrl"), url},
                                    {QStringLiteral("mediaType"), mediaName(mediaType)},
                                    {QStringLiteral("extra"), QStringLiteral("1")},
                                    {QStringLiteral("name"), name},
                                    {QStringLiteral("parseStatus"), QStringLiteral("1")}});
    sendToService(
        kDraVelloSDKServerService,
        packMessageWithType_command_message(QStringLiteral("command"),
                                            QStringLiteral("ZEV_COMMAND_PLAYER_PLAY"), params));
    return;
  }
  // In the older dialect a live stream is type 99, sent as a video of sub-type "LIVE".
  const bool live = mediaType == 99;
  const QString address = encodeString(url);
  // The five values go into one arg() call on purpose: it fills the places in a single pass. With
  // chained calls, a "%3A" inside an address already filled in would be taken for place %3. For
  // type 99 the record says type=22 and subType=LIVE; for 16, type=16 and an empty subType.
  QString record =
      QStringLiteral(
          "@str:listSubName=;bill=;preLrcUrl=;parseStatus=1;extra=1;caption=;iconurl=;type=%1;"
          "memorytime=;url=%2;id=;subTitleList=[];preUrl=%3;parentID=;level=;movieEnd=;dir=;"
          "description=;name=%4;movieStart=;subType=%5;")
          .arg(QString::number(live ? 22 : mediaType), address, address, encodeString(name),
               live ? QStringLiteral("LIVE") : QString());
  draVelloSDKLog(QStringLiteral("-------------params = ") + record);
  // subTitleList=[] thus becomes subTitleList=%5B%5D. This is done on the finished record, before
  // packString wraps it as the value of `params`.
  record.replace(QLatin1String("["), QLatin1String("%5B"));
  record.replace(QLatin1String("]"), QLatin1String("%5D"));
  sendToService(
      kDraVelloSDKCommandService,
      draVelloSDKUtf8(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_CALL_PLAYER;params=") +
                      DraVelloSDKCodec::packString(record) + QLatin1Char(';')));
}

void DraVelloSDK::zevPushToDongle_name_mediaType_seekTime(const QString& url, const QString& name,
                                                          int mediaType, qint64 seekTime) {
  if (!checkConnected() || !checkNewDialect(kDeviceTooOld)) return;
  // Unlike zevPushToTV_name_mediaType, this sends a start position, the text "null" as preUrl (a
  // string, not a JSON null), and "-2" as `extra` for a live stream (39).
  command(QStringLiteral("ZEV_COMMAND_PLAYER_PLAY"),
          {{QStringLiteral("url"), url},
           {QStringLiteral("preUrl"), QStringLiteral("null")},
           {QStringLiteral("mediaType"), mediaName(mediaType)},
           {QStringLiteral("extra"), mediaType == 39 ? QStringLiteral("-2") : QStringLiteral("1")},
           {QStringLiteral("name"), name},
           {QStringLiteral("parseStatus"), QStringLiteral("1")},
           {QStringLiteral("seekTime"), seekTime}});
}

void DraVelloSDK::zevDongleSetVolume(int volume) {
  if (!checkConnected()) return;
  if (isNewService_) {
    command(QStringLiteral("ZEV_COMMAND_SET_VOLUME"), {{QStringLiteral("volumeValue"), volume}});
  } else {
    sendToService(
        kDraVelloSDKCommandService,
        draVelloSDKUtf8(
            QStringLiteral("@str:action=exec;command=ZEV_COMMAND_PLAYER_VOLUME_SEEK;params=%1")
                .arg(volume)));
  }
}

void DraVelloSDK::zevDongleSeekTo_beginSeek(float seekTime, bool execute) {
  if (!checkConnected()) return;
  // A seek needs a time: nothing is sent rather than a seek to some other place.
  if (!std::isfinite(seekTime)) return;
  if (isNewService_) {
    command(
        QStringLiteral("ZEV_COMMAND_PLAYER_SEEK"),
        {{QStringLiteral("seekTime"), double(seekTime)}, {QStringLiteral("isExecute"), execute}});
    return;
  }
  // "%.f" rounds to whole units, while the newer dialect above keeps the fraction. The record is
  // nested inside another, so its own "=" and ";" are escaped to keep them from reading as the
  // outer one's: 12.6 with execute gives "@str:time%3D13%3Bseek%3DYES%3B".
  QString value =
      QString::asprintf("@str:time=%.f;seek=%s;", double(seekTime), execute ? "YES" : "NO");
  value.replace(QLatin1String("="), QLatin1String("%3D"));
  value.replace(QLatin1String(";"), QLatin1String("%3B"));
  sendToService(
      kDraVelloSDKCommandService,
      draVelloSDKUtf8(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=") +
                      value));
}

void DraVelloSDK::zevDongleSendKey(const QString& command) {
  if (!checkConnected()) return;
  if (isNewService_) {
    // The newer dialect has its own name for the play/pause toggle; other commands pass unchanged.
    // The parameter `command` hides the method of that name here, so the message is packed
    // directly, with an empty string as its parameter.
    const QString cmd = command == QLatin1String("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE")
                            ? QStringLiteral("ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME")
                            : command;
    sendToService(
        kDraVelloSDKServerService,
        packMessageWithType_command_message(QStringLiteral("command"), cmd, QLatin1String("")));
  } else {
    sendToService(
        kDraVelloSDKCommandService,
        draVelloSDKUtf8(QStringLiteral("@str:action=exec;command=%1;params=").arg(command)));
  }
}

void DraVelloSDK::zevRebootDevice() {
  if (!checkConnected() || !checkNewDialect(kDeviceTooOld)) return;
  command(QStringLiteral("ZEV_COMMAND_DONGLE_SYSTEM_CTRL"),
          {{QStringLiteral("subcommand"), QStringLiteral("SYSTEM_CTRL_REBOOT")}});
}

void DraVelloSDK::zevConnectAPToNetwork_password_flags_isConnected(const QString& ssid,
                                                                   const QString& password,
                                                                   const QString& flags,
                                                                   bool isConnected) {
  if (!checkConnected() || !checkNewDialect(kTooOld)) return;
  // `isConnected` travels under the key isNewConnect. An empty password is left out altogether
  // below, so the device sees no password key rather than an empty one.
  QJsonObject params{{QStringLiteral("ssid"), ssid},
                     {QStringLiteral("flags"), flags},
                     {QStringLiteral("isNewConnect"), isConnected}};
  if (!password.isEmpty()) params.insert(QStringLiteral("password"), password);
  command(QStringLiteral("ZEV_COMMAND_CONNECT_AP"), params);
}

void DraVelloSDK::zevDongleClearWIFI(const QString& ssid) {
  if (!checkConnected() || !checkNewDialect(kTooOld)) return;
  command(QStringLiteral("ZEV_COMMAND_FORGET_AP"), {{QStringLiteral("ssid"), ssid}});
}

void DraVelloSDK::zevUpdateDongle(const QJsonObject& d) {
  if (!checkConnected() || !checkNewDialect(kTooOld)) return;
  // Turns the underscored keys of the upgrade information into the names the device expects. A key
  // missing from `d` reads as undefined, which a QJsonObject does not store, so it is missing from
  // the message too.
  command(QStringLiteral("ZEV_COMMAND_SET_UPGRADE"),
          {{QStringLiteral("downloadUrl"), d.value(QStringLiteral("download_url"))},
           {QStringLiteral("md5"), d.value(QStringLiteral("md5"))},
           {QStringLiteral("filesize"), d.value(QStringLiteral("filesize"))},
           {QStringLiteral("finalVersion"), d.value(QStringLiteral("final_version"))},
           {QStringLiteral("packageOwner"), d.value(QStringLiteral("package_owner"))}});
}

// ---- queries --------------------------------------------------------------------------------

void DraVelloSDK::infoQuery(ObjectCallback& slot, ObjectCallback callback, const QString& cmd,
                            const QString& oldMessage) {
  // The callback waits in its slot, also where nothing is sent.
  slot = std::move(callback);
  // When this returns, the callback is neither run nor dropped: it waits until a matching answer
  // arrives or the next query of its kind replaces it, and a replaced callback never runs. There
  // is no time limit, so a caller that needs one must keep it itself.
  if (!checkConnected() || !checkNewDialect(oldMessage)) return;
  sendToService(kDraVelloSDKServerService, DraVelloSDKCodec::infoQueryNew(cmd));
}

void DraVelloSDK::zevGetDongleBasicInfo(ObjectCallback callback) {
  infoQuery(getDgInfoBlock_, std::move(callback), QStringLiteral("ZEV_INFO_GET_UPGRADEDATA"),
            kTooOld);
}

// Asks for APINFO, but receiveNew also hands this callback an APLIST or APSTATELIST answer if one
// comes first.
void DraVelloSDK::zevGetCurNetInfo(ObjectCallback callback) {
  infoQuery(getDgCurNetInfoBlock_, std::move(callback), QStringLiteral("ZEV_INFO_GET_APINFO"),
            kTooOld);
}

void DraVelloSDK::zevGetDongleSourceInfo(ObjectCallback callback) {
  infoQuery(getDgSourceInfoBlock_, std::move(callback), QStringLiteral("ZEV_INFO_GET_RESOURCEDATA"),
            kTooOld);
}

void DraVelloSDK::zevGetDonglePlayInfo(ObjectCallback callback) {
  infoQuery(getDgPlayInfoBlock_, std::move(callback), QStringLiteral("ZEV_INFO_GET_PLAYDATA"),
            kTooOld);
}

void DraVelloSDK::zevDongleGetCurrentConnectInfo(ObjectCallback callback) {
  infoQuery(getDgCurConnectInfoBlock_, std::move(callback),
            QStringLiteral("ZEV_INFO_GET_CONNECTINFO"), kDongleTooOld);
}

void DraVelloSDK::zevDongleGetIpInfo(ObjectCallback callback) {
  infoQuery(getDgCurIpInfoBlock_, std::move(callback), QStringLiteral("ZEV_INFO_GET_IPINFO"),
            kDongleTooOld);
}

void DraVelloSDK::zevGetInstallApkList(ObjectCallback callback) {
  // Stored before the checks, as infoQuery does. The query has its own method because its message
  // carries a session and a mode. The answer is matched by its command name alone; the id sent
  // along is not compared.
  getInstallApkList_ = std::move(callback);
  if (!checkConnected() || !checkNewDialect(kTooOld)) return;
  sendToService(kDraVelloSDKServerService,
                packMessageWithType_command_message_session_mode(
                    QStringLiteral("command"),
                    QStringLiteral("ZEV_COMMAND_APPSTORE_MOBILE_GET_INSTALLED_APPS"),
                    packParams({{QStringLiteral("id"), getUUIDString()}}),
                    QStringLiteral("vorsel_appstore"), QStringLiteral("sync")));
}

void DraVelloSDK::zevOpenApk(const QString& packageName) {
  if (!checkConnected() || !checkNewDialect(kTooOld)) return;
  // The start parameters are packed into a string first and placed as that string in the outer
  // object, so the device gets JSON text within JSON. If the inner part cannot be packed, nothing
  // is sent.
  const auto inner = packParams({{QStringLiteral("pkgname"), packageName},
                                 {QStringLiteral("mainActivity"), QLatin1String("")}});
  if (!inner) return;
  sendToService(
      kDraVelloSDKServerService,
      packMessageWithType_command_message_session_mode(
          QStringLiteral("command"), QStringLiteral("ZEV_COMMAND_APPSTORE_MOBILE_START_APP"),
          packParams({{QStringLiteral("id"), getUUIDString()},
                      {QStringLiteral("params"), *inner},
                      {QStringLiteral("result"), QLatin1String("")}}),
          QStringLiteral("vorsel_appstore"), QStringLiteral("sync")));
}

void DraVelloSDK::zevDongleCheckUpdateInfo_callBack(const QJsonObject& info,
                                                    ObjectCallback callback) {
  if (!checkConnected()) return;
  // Stored only once connected, unlike the UDP queries: a call without a connection leaves an
  // earlier callback in place and lets the new one go.
  getDgUpdateInfoBlock_ = std::move(callback);
  QString server = info.value(QStringLiteral("server")).toString();
  if (!server.startsWith(QLatin1String("http://"))) server.prepend(QLatin1String("http://"));
  const QByteArray address =
      server.toUtf8() +
      "/Framework/tvos/index.php?_r=base/upgrade/upgradeAction/getUpgradeInfo&mac=" +
      platform::net::percentEscape(info.value(QStringLiteral("mac")).toString()) + "&ws&_new";
  platform::net::HttpRequest request;
  // The bytes are already in encoded form, the mac escaped above, so they are read as such and not
  // encoded again. Strict mode turns a malformed address into an invalid one, which the check
  // below refuses.
  request.url = QUrl::fromEncoded(address, QUrl::StrictMode);
  request.timeoutMs = kUpgradeLookupMs;
  request.followRedirects = false;  // the allowed server answers itself or not at all
  request.maxBytes = maxUpgradeInfoBytes();
  // The check is made on the finished address, the very one the request carries, not on the text
  // `server` it was built from.
  if (!isAllowedUpgradeServer(request.url)) {
    draVelloSDKLog(QStringLiteral("zevDongleCheckUpdateInfo_callBack: server not allowed: ") +
                   request.url.host());
    // A refused server drops the callback without running it.
    getDgUpdateInfoBlock_ = nullptr;
    return;
  }
  // The answer may arrive after this object is gone, so the handler tests the weak pointer before
  // it touches a member.
  std::weak_ptr<bool> alive = alive_;
  platform::net::HttpClient::shared().send(
      std::move(request), core::mainQueue(),
      [this, alive](const platform::net::HttpResponse& response) {
        if (alive.expired()) return;
        // On a failed request, as on a status outside 200 to 299, the callback does not run and
        // stays in its slot until a later lookup replaces or answers it.
        if (response.failed()) {
          draVelloSDKLog(QStringLiteral("zevDongleCheckUpdateInfo_callBack: ") +
                         response.error->description);
          return;
        }
        if (response.status < 200 || response.status > 299) {
          // A redirect (not followed) or an error page is no upgrade information.
          draVelloSDKLog(
              QStringLiteral("zevDongleCheckUpdateInfo_callBack: status %1").arg(response.status));
          return;
        }
        // The whole answer, however many pieces it came in.
        ZEVLinkLimits limits = ZEVLinkLimits::fromSettings();
        // The link's own JSON limit is replaced by the lookup's, so a body the HTTP client
        // accepted is not then refused as too long for a datagram message. A body that does not
        // parse still runs the callback, with an empty optional.
        limits.maxJsonBytes = maxUpgradeInfoBytes();
        call(getDgUpdateInfoBlock_, DraVelloSDKCodec::parseMessageForNewSDK(response.body, limits));
      });
}
