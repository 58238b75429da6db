#include "ZEVUdpSocket.h"

#include <QJsonObject>
#include <QRegularExpression>
#include <QUuid>
#include <QVariant>

#include "ZEVCurState.h"
#include "ZEVMessageCodec.h"
#include "platform/core/NotificationCenter.h"

namespace {

const QString kEmpty = QLatin1String("");
const QString kSession = QStringLiteral("tvroqe_tv");
// The TV model whose about reply renames the 3D-movie sound mode.
const QString kGeekSoundModel = QStringLiteral("ZEV-GK65");

QVariant asObject(const QJsonObject& o) { return QVariant::fromValue(o); }

}  // namespace

// ---- life -----------------------------------------------------------------------------

ZEVUdpSocket& ZEVUdpSocket::sharedManager() {
  static ZEVUdpSocket channel;
  return channel;
}

ZEVUdpSocket::ZEVUdpSocket() {
  session_.setDataReplyHandlers({[this](const ZEVIncomingMessage& m) { dispatchNewDataReply(m); },
                                 [this](const QString& body) { dispatchOldAttributeReply(body); }});
}

ZEVUdpSocket::~ZEVUdpSocket() = default;

// ---- session --------------------------------------------------------------------------

void ZEVUdpSocket::ZEVFindSP(const std::optional<QStringList>& services) {
  session_.findSP(services);
}

void ZEVUdpSocket::ZEVConnectSP_spType_services_password_clientName(
    const QString& ip, int spType, const std::optional<QStringList>& services,
    const QString& password, const QString& clientName) {
  Q_UNUSED(password);
  session_.connectSP(ip, spType, services, clientName);
}

void ZEVUdpSocket::createService(const QString& serviceName) {
  session_.createService(serviceName);
}

void ZEVUdpSocket::ZEVDisconnectSP() { session_.disconnectSP(); }

void ZEVUdpSocket::ZEVSendAliveMessage() { session_.sendAliveMessage(); }

void ZEVUdpSocket::ZEVSendAliveRequestMessage() { session_.sendAliveRequestMessage(); }

void ZEVUdpSocket::startTimeoutCheck(quint64 limit) { session_.startTimeoutCheck(limit); }

bool ZEVUdpSocket::checkRepeatMessage(quint16 port) { return session_.checkRepeatMessage(port); }

void ZEVUdpSocket::udpSocket_didReceiveData_fromAddress_withFilterContext(
    platform::net::UdpSocket* socket, const QByteArray& data, const QString& host, quint16 port) {
  session_.receive(socket, data, host, port);
}

void ZEVUdpSocket::ZEVStartListen() { session_.startListen(); }

bool ZEVUdpSocket::checkIP(const QString& text) {
  static const QRegularExpression re(QStringLiteral("d+.d+.d+.d+"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}

QString ZEVUdpSocket::getUUIDString() {
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- reply dispatch -------------------------------------------------------------------

void ZEVUdpSocket::dispatchNewDataReply(const ZEVIncomingMessage& m) {
  const QString& cmd = m.cmd;
  const QJsonObject& message = m.message;
  const QJsonValue param = m.param;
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

// ---- command catalogue ----------------------------------------------------------------

void ZEVUdpSocket::ZEVRemoteKeyClick(const QString& key) { sender_.remoteKeyClick(key); }

void ZEVUdpSocket::ZEVMouseMove_Y(float y, float x) { sender_.mouseMove(y, x); }

void ZEVUdpSocket::ZEVMouseClick() { sender_.mouseClick(); }

void ZEVUdpSocket::ZEVSensor_Y_Z(float x, float y, float z) { sender_.sensor(x, y, z); }

void ZEVUdpSocket::ZEVPushPPT_value(const QString& command, const QString& value) {
  sender_.pushPPT(command, value);
}

void ZEVUdpSocket::ZEVTVControl_withValue(const QString& command, const QString& value) {
  sender_.tvControl(command, value);
}

void ZEVUdpSocket::ZEVSetSystemInfo_itemValue(const QString& key, const QString& value) {
  sender_.setSystemInfo(key, value);
}

void ZEVUdpSocket::ZEVTVSystemControl(const QString& subcommand) {
  sender_.tvSystemControl(subcommand);
}

void ZEVUdpSocket::ZEVDGTVDiaplayChange(const QString& mode) { sender_.dgtvDisplayChange(mode); }

void ZEVUdpSocket::ZEVTVScreenShot() { sender_.tvScreenShot(); }

void ZEVUdpSocket::ZEVGetDevType() { sender_.getDevType(); }

void ZEVUdpSocket::ZEVGetDongleIpInfo() { sender_.getDongleIpInfo(); }

void ZEVUdpSocket::ZEVGetDGTVAbout() { sender_.getDGTVAbout(); }

void ZEVUdpSocket::ZEVGetDongleUpdateInfo() { sender_.getDongleUpdateInfo(); }

void ZEVUdpSocket::ZEVUpdateDongle_MD5_desc_fileSize_version_owner(
    const ZEVDongleUpgrade& upgrade) {
  sender_.updateDongle(upgrade);
}

void ZEVUdpSocket::ZEVGetSystemSetInfo() { sender_.getSystemSetInfo(); }

void ZEVUdpSocket::ZEVGetDGTVSettingInfo() { sender_.getDGTVSettingInfo(); }

void ZEVUdpSocket::ZEVDGTVSetByKey_type_strValue(const QString& key, const QString& type,
                                                 const QString& value) {
  sender_.dgtvSetByKey(key, type, value);
}

void ZEVUdpSocket::ZEVDGTVSetByKey_type_intValue(const QString& key, const QString& type,
                                                 int value) {
  sender_.dgtvSetByKey(key, type, value);
}

void ZEVUdpSocket::ZEVBluetoothOpenOrClose(bool open) { sender_.bluetoothOpenOrClose(open); }

void ZEVUdpSocket::ZEVBluetoothFindSP() { sender_.bluetoothFindSP(); }

void ZEVUdpSocket::ZEVBluetoothGetStatus() { sender_.bluetoothGetStatus(); }

void ZEVUdpSocket::ZEVBluetoothConnectDevice_type(const QString& name, int type) {
  sender_.bluetoothConnectDevice(name, type);
}

void ZEVUdpSocket::ZEVBluetoothDisconnectDevice_type(const QString& name, int type) {
  sender_.bluetoothDisconnectDevice(name, type);
}

void ZEVUdpSocket::ZEVBluetoothPairDevice_type(const QString& name, int type) {
  sender_.bluetoothPairDevice(name, type);
}

void ZEVUdpSocket::ZEVBluetoothUnPairDevice_type(const QString& name, int type) {
  sender_.bluetoothUnPairDevice(name, type);
}

void ZEVUdpSocket::ZEVDGTVSetCountry_city_district_address(const QString& province,
                                                           const QString& city,
                                                           const QString& district,
                                                           const QString& address) {
  sender_.dgtvSetCountry(province, city, district, address);
}

void ZEVUdpSocket::ZEVDGTVSystemRestore(bool retainApps) { sender_.dgtvSystemRestore(retainApps); }

void ZEVUdpSocket::ZEVGetDongleNetworkInfo() { sender_.getDongleNetworkInfo(); }

void ZEVUdpSocket::ZEVGetAPNetworkState() { sender_.getAPNetworkState(); }

void ZEVUdpSocket::ZEVGetConnectInfo() { sender_.getConnectInfo(); }

void ZEVUdpSocket::ZEVDisconnectAPNetWork(const QString& ssid) {
  sender_.disconnectAPNetwork(ssid);
}

void ZEVUdpSocket::ZEVForgetAPNetwork(const QString& ssid) { sender_.forgetAPNetwork(ssid); }

void ZEVUdpSocket::ZEVConnectAPToNetwork_password_flags_isConnected_freq(const QString& ssid,
                                                                         const QString& password,
                                                                         const QString& flags,
                                                                         bool isNewConnect,
                                                                         const QString& freq) {
  sender_.connectAPToNetwork(ssid, password, flags, isNewConnect, freq);
}

void ZEVUdpSocket::testAsyncSession() { sender_.testAsyncSession(); }

void ZEVUdpSocket::testSyncSession() { sender_.testSyncSession(); }

void ZEVUdpSocket::ZEVWatchTVControl_withValue_deviceInfo(const QString& command,
                                                          const QString& value,
                                                          const QJsonObject& deviceInfo) {
  sender_.watchTvControl(command, value, deviceInfo);
}

void ZEVUdpSocket::ZEVWatchSetSystemInfo_itemValue_deviceInfo(const QString& key,
                                                              const QString& value,
                                                              const QJsonObject& deviceInfo) {
  sender_.watchSetSystemInfo(key, value, deviceInfo);
}

// ---- media push -----------------------------------------------------------------------

void ZEVUdpSocket::
    zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
        const ZEVMediaPush& push) {
  sender_.pushMedia(push);
}

void ZEVUdpSocket::zevPushLocalMedia_mediaType_name_url_preURL(const QString& extra, int mediaType,
                                                               const QString& name,
                                                               const QString& url,
                                                               const QString& preURL) {
  sender_.pushLocalMedia(extra, mediaType, name, url, preURL);
}

void ZEVUdpSocket::
    zevPushLiveInfo_mediaType_name_url_preURL_parseStatus_mediaID_mediaParams_thirdResource_urlInfo_urlListInfo_version_userID(
        const ZEVLivePush& push) {
  sender_.pushLive(push);
}

void ZEVUdpSocket::
    ZEVWatchPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_deviceInfo(
        const ZEVMediaPush& push, const QJsonObject& deviceInfo) {
  sender_.watchPushMedia(push, deviceInfo);
}
