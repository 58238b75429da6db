#pragma once
// The phone's one control channel to the TV. A facade over its parts:
// - ZEVMessageCodec: the bytes of both dialects (pure functions);
// - ZEVSession: sockets, search, connect handshakes, keep-alive, the time-out counter,
//   goodbye, and the checks on who may answer;
// - ZEVCommandSender: the command catalogue and the media pushes;
// - ZEVReplyDispatch: the TV's data replies, by reply name, to the delegates.
// Lives on the main thread: its sockets deliver there and its timers fire there.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "ZEVCommandSender.h"
#include "ZEVMessageCodec.h"
#include "ZEVReplyDispatch.h"
#include "ZEVSession.h"
#include "ZEVUdpSocketDelegates.h"

namespace platform::net {
class UdpSocket;
}

// Test access to the channel's inner state; defined by the tests.
struct ZEVUdpSocketTestApi;

class ZEVUdpSocket {
 public:
  using SocketPtr = ZEVSession::SocketPtr;
  using ServiceEntry = ZEVSession::ServiceEntry;
  using SocketKind = ZEVSession::SocketKind;

  // The one channel, made on first use and kept for the life of the process.
  static ZEVUdpSocket& sharedManager();

  // Tests make their own channels; the app uses sharedManager().
  ZEVUdpSocket();
  ~ZEVUdpSocket();
  ZEVUdpSocket(const ZEVUdpSocket&) = delete;
  ZEVUdpSocket& operator=(const ZEVUdpSocket&) = delete;

  // ---- message formats (ZEVMessageCodec) ------------------------------------------
  // Reading takes the limits of the settings ("tv.max…").

  static std::optional<QByteArray> packMessageWithType_command_message(
      const QString& type, const QString& cmd, const std::optional<QString>& param) {
    return ZEVMessageCodec::packMessageWithType_command_message(type, cmd, param);
  }
  static std::optional<QByteArray> packMessageWithType_command_message_session_mode(
      const QString& type, const QString& cmd, const std::optional<QString>& param,
      const QString& session, const QString& mode) {
    return ZEVMessageCodec::packMessageWithType_command_message_session_mode(type, cmd, param,
                                                                             session, mode);
  }
  static std::optional<QString> packParams(const QJsonObject& params) {
    return ZEVMessageCodec::packParams(params);
  }
  static std::optional<QJsonValue> parseMessageForNewSDK(const QByteArray& data) {
    return ZEVMessageCodec::parseMessageForNewSDK(data, ZEVLinkLimits::fromSettings());
  }
  static void ZEVSerialize(QJsonObject& params) { ZEVMessageCodec::ZEVSerialize(params); }
  static std::optional<QString> checkMessageHead(const QString& text) {
    return ZEVMessageCodec::checkMessageHead(text);
  }
  static QJsonObject messageToDic_parse(const QString& text, bool decode) {
    ZEVParseBudget budget(ZEVLinkLimits::fromSettings());
    return ZEVMessageCodec::messageToDic_parse(text, decode, budget);
  }
  static std::optional<QJsonObject> parseMessage(const QString& text) {
    ZEVParseBudget budget(ZEVLinkLimits::fromSettings());
    return ZEVMessageCodec::parseMessage(text, budget);
  }
  static QString encodeString(const QString& text) { return ZEVMessageCodec::encodeString(text); }
  static QString decodeString(const QString& text) { return ZEVMessageCodec::decodeString(text); }
  static QString packString(const QString& text) { return ZEVMessageCodec::packString(text); }
  static std::optional<QString> unpackString(const QString& value) {
    ZEVParseBudget budget(ZEVLinkLimits::fromSettings());
    return ZEVMessageCodec::unpackString(value, budget);
  }

  // ---- session (ZEVSession) -------------------------------------------------------

  // One search round to the configured multicast group and broadcast address.
  void ZEVFindSP(const std::optional<QStringList>& services = std::nullopt);
  // Ends the search round: the search socket closes, so its replies are not read.
  void ZEVStopFindSP();
  // Starts a connect handshake. `password` is not used.
  void ZEVConnectSP_spType_services_password_clientName(
      const QString& ip, int spType, const std::optional<QStringList>& services = std::nullopt,
      const QString& password = QString(), const QString& clientName = QString());
  void createService(const QString& serviceName);
  // Abandons the connect handshake under way; a late accept is then ignored.
  void ZEVCancelConnectSP();
  void ZEVDisconnectSP();
  void ZEVSendAliveMessage();
  void ZEVSendAliveRequestMessage();
  // Time-out counter: one tick a second on the platform clock, the first at once. When it
  // reaches `limit` the link ends (the goodbye, the services forgotten, ZEVCurState not
  // connected, announced once), then "NOTIFICATION_CONNECTTIMEOUT" on the main thread.
  void startTimeoutCheck(quint64 limit);
  bool checkRepeatMessage(quint16 port);
  // Receive handler of every socket of the channel.
  void udpSocket_didReceiveData_fromAddress_withFilterContext(platform::net::UdpSocket* socket,
                                                              const QByteArray& data,
                                                              const QString& host, quint16 port);
  // The receive handler for a datagram that came in on a socket of the given kind, with
  // no socket needed: search and discovery replies, connect replies, keep-alive and the
  // data replies of both dialects go through every check the sockets' datagrams do.
  void receiveDatagram(const QByteArray& data, const QString& host, quint16 port, SocketKind on);
  // Listener on the configured listen port and group (nothing in the app opens it).
  void ZEVStartListen();

  static bool checkIP(const QString& text);
  static QString getUUIDString();

  // ---- command catalogue (ZEVCommandSender) -------------------------------------

  void ZEVRemoteKeyClick(const QString& key);
  void ZEVMouseMove_Y(float y, float x);
  void ZEVMouseClick();
  void ZEVSensor_Y_Z(float x, float y, float z);
  void ZEVPushPPT_value(const QString& command, const QString& value);
  void ZEVTVControl_withValue(const QString& command, const QString& value);
  void ZEVSetSystemInfo_itemValue(const QString& key, const QString& value);
  void ZEVTVSystemControl(const QString& subcommand);
  void ZEVDGTVDiaplayChange(const QString& mode);
  void ZEVTVScreenShot();
  void ZEVGetDevType();
  void ZEVGetDongleIpInfo();
  void ZEVGetDGTVAbout();
  void ZEVGetDongleUpdateInfo();
  void ZEVUpdateDongle_MD5_desc_fileSize_version_owner(const ZEVDongleUpgrade& upgrade);
  void ZEVGetSystemSetInfo();
  void ZEVGetDGTVSettingInfo();
  void ZEVDGTVSetByKey_type_strValue(const QString& key, const QString& type, const QString& value);
  void ZEVDGTVSetByKey_type_intValue(const QString& key, const QString& type, int value);
  void ZEVBluetoothOpenOrClose(bool open);
  void ZEVBluetoothFindSP();
  void ZEVBluetoothGetStatus();
  void ZEVBluetoothConnectDevice_type(const QString& name, int type);
  void ZEVBluetoothDisconnectDevice_type(const QString& name, int type);
  void ZEVBluetoothPairDevice_type(const QString& name, int type);
  void ZEVBluetoothUnPairDevice_type(const QString& name, int type);
  void ZEVDGTVSetCountry_city_district_address(const QString& province, const QString& city,
                                               const QString& district, const QString& address);
  void ZEVDGTVSystemRestore(bool retainApps);
  void ZEVGetDongleNetworkInfo();
  void ZEVGetAPNetworkState();
  void ZEVGetConnectInfo();
  void ZEVDisconnectAPNetWork(const QString& ssid);
  void ZEVForgetAPNetwork(const QString& ssid);
  void ZEVConnectAPToNetwork_password_flags_isConnected_freq(const QString& ssid,
                                                             const QString& password,
                                                             const QString& flags,
                                                             bool isNewConnect,
                                                             const QString& freq);
  void testAsyncSession();
  void testSyncSession();
  // Sends to a TV without a connection; `deviceInfo` holds "ip", "port" and "isNewDE".
  void ZEVWatchTVControl_withValue_deviceInfo(const QString& command, const QString& value,
                                              const QJsonObject& deviceInfo);
  void ZEVWatchSetSystemInfo_itemValue_deviceInfo(const QString& key, const QString& value,
                                                  const QJsonObject& deviceInfo);

  static QString packSensorValue_Y_Z(float x, float y, float z) {
    return ZEVMessageCodec::packSensorValue_Y_Z(x, y, z);
  }
  static QString packMouseMoveValue_Y(float y, float x) {
    return ZEVMessageCodec::packMouseMoveValue_Y(y, x);
  }

  // ---- media push (ZEVCommandSender) --------------------------------------------

  void
  zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
      const ZEVMediaPush& push);
  // Pushes a file served by the phone.
  void zevPushLocalMedia_mediaType_name_url_preURL(const QString& extra, int mediaType,
                                                   const QString& name, const QString& url,
                                                   const QString& preURL);
  // Live-stream push, new dialect only.
  void
  zevPushLiveInfo_mediaType_name_url_preURL_parseStatus_mediaID_mediaParams_thirdResource_urlInfo_urlListInfo_version_userID(
      const ZEVLivePush& push);
  // Push without a connection: `push.needHistory` is not sent; `deviceInfo` as above.
  void
  ZEVWatchPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_deviceInfo(
      const ZEVMediaPush& push, const QJsonObject& deviceInfo);
  static QString getMediaType(int code) { return ZEVMessageCodec::getMediaType(code); }
  static QString getMediaProvider(int code) { return ZEVMessageCodec::getMediaProvider(code); }
  static void checkParam_isKindOfClass_defaultValue(const QJsonValue& value, QJsonValue::Type kind,
                                                    const QJsonValue& defaultValue) {
    ZEVMessageCodec::checkParam_isKindOfClass_defaultValue(value, kind, defaultValue);
  }

  // ---- delegates ------------------------------------------------------------------
  // Held weakly (platform::core::WeakDelegate): a shared_ptr's object, or a raw pointer
  // to an object that is also a QObject. The getters are for the main thread.

#define ZEV_DELEGATE_ROLE(Type, getter, setter, role)                     \
  Type* getter() const { return delegates_.role.get(); }                  \
  void setter(Type* d) { delegates_.role.set(d); }                        \
  void setter(const std::shared_ptr<Type>& d) { delegates_.role.set(d); } \
  void setter(std::nullptr_t) { delegates_.role.clear(); }
  ZEV_DELEGATE_ROLE(ZEVUdpSocketFindDelegate, findDelegate, setFindDelegate, find)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketConnectDelegate, connectDelegate, setConnectDelegate, connect)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketInfoDelegate, infoDelegate, setInfoDelegate, info)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketAPInfoDelegate, apInfoDelegate, setApInfoDelegate, apInfo)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketAppStoreDelegate, appStoreDelegate, setAppStoreDelegate, appStore)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketPlayDataDelegate, playDataDelegate, setPlayDataDelegate, playData)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketScreenShotDelegate, screenShotDelegate, setScreenShotDelegate,
                    screenShot)
  ZEV_DELEGATE_ROLE(ZEVUdpSocketBluetoothDelegate, bluetoothInfoDelegate, setBluetoothInfoDelegate,
                    bluetoothInfo)
#undef ZEV_DELEGATE_ROLE

 private:
  friend struct ZEVUdpSocketTestApi;

  // Declared in the order they are made: each part refers only to those above it.
  ZEVUdpSocketDelegateRoles delegates_;
  ZEVSession session_{delegates_};
  ZEVCommandSender sender_{session_};
  ZEVReplyDispatch dispatch_{delegates_, sender_};
};
