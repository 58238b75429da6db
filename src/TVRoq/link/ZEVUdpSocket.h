#pragma once
// The phone's one control channel to the TV: discovery probes, the connect and
// disconnect handshakes of both dialects, keep-alive, the time-out counter, every
// command and push sender, and the dispatch of the TV's replies. Lives on the main
// thread: its sockets deliver there and its timers fire there.

#include <QJsonObject>
#include <QString>
#include <QStringList>
#include <atomic>
#include <deque>
#include <map>
#include <memory>
#include <optional>

#include "ZEVMessageCodec.h"
#include "ZEVUdpSocketDelegates.h"
#include "platform/core/Clock.h"

namespace platform::net {
class UdpSocket;
}

class ZEVUdpSocket {
 public:
  using SocketPtr = std::shared_ptr<platform::net::UdpSocket>;

  // A connected (or connecting) service: the local socket made for its connect request
  // and the address and port the TV answered from.
  struct ServiceEntry {
    SocketPtr socket;
    QString ip;
    quint16 port = 0;
  };

  // The one channel, made on first use and kept for the life of the process.
  static ZEVUdpSocket& sharedManager();

  // Tests make their own channels; the app uses sharedManager().
  ZEVUdpSocket();
  ~ZEVUdpSocket();
  ZEVUdpSocket(const ZEVUdpSocket&) = delete;
  ZEVUdpSocket& operator=(const ZEVUdpSocket&) = delete;

  // ---- message formats (ZEVMessageCodec) ------------------------------------------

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
    return ZEVMessageCodec::parseMessageForNewSDK(data);
  }
  static void ZEVSerialize(QJsonObject& params) { ZEVMessageCodec::ZEVSerialize(params); }
  static std::optional<QString> checkMessageHead(const QString& text) {
    return ZEVMessageCodec::checkMessageHead(text);
  }
  static QJsonObject messageToDic_parse(const QString& text, bool decode) {
    return ZEVMessageCodec::messageToDic_parse(text, decode);
  }
  static std::optional<QJsonObject> parseMessage(const QString& text) {
    return ZEVMessageCodec::parseMessage(text);
  }
  static QString encodeString(const QString& text) { return ZEVMessageCodec::encodeString(text); }
  static QString decodeString(const QString& text) { return ZEVMessageCodec::decodeString(text); }
  static QString packString(const QString& text) { return ZEVMessageCodec::packString(text); }
  static std::optional<QString> unpackString(const QString& value) {
    return ZEVMessageCodec::unpackString(value);
  }

  // ---- session --------------------------------------------------------------------

  // One search round to the configured multicast group and broadcast address.
  void ZEVFindSP(const std::optional<QStringList>& services = std::nullopt);
  // Starts a connect handshake. `password` is not used.
  void ZEVConnectSP_spType_services_password_clientName(
      const QString& ip, int spType, const std::optional<QStringList>& services = std::nullopt,
      const QString& password = QString(), const QString& clientName = QString());
  void createService(const QString& serviceName);
  void ZEVDisconnectSP();
  void ZEVSendAliveMessage();
  void ZEVSendAliveRequestMessage();
  // Time-out counter: one tick a second on the platform clock, the first at once;
  // "NOTIFICATION_CONNECTTIMEOUT" on the main thread when it reaches `limit`.
  void startTimeoutCheck(quint64 limit);
  bool checkRepeatMessage(quint16 port);
  // Receive handler of every socket of the channel.
  void udpSocket_didReceiveData_fromAddress_withFilterContext(platform::net::UdpSocket* socket,
                                                              const QByteArray& data,
                                                              const QString& host, quint16 port);
  // Listener on the configured listen port and group (nothing in the app opens it).
  void ZEVStartListen();

  static bool checkIP(const QString& text);
  static QString getUUIDString();

  // ---- command catalogue ----------------------------------------------------------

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
  void ZEVUpdateDongle_MD5_desc_fileSize_version_owner(const QString& url, const QString& md5,
                                                       const QString& desc, const QString& fileSize,
                                                       const QString& version,
                                                       const QString& owner);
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

  // ---- media push -----------------------------------------------------------------

  void
  zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
      const QString& extra, int mediaType, const QString& name, const QString& url,
      const QString& preURL, int parseStatus, const std::optional<QString>& uid, qint64 hid,
      qint64 seekTime, const QString& rsid, const QString& currentSegment, int mediaFrom,
      int mediaProvider, const QString& thirdResource, const std::optional<QString>& parseSource,
      const QString& needHistory);
  void zevPushLocalMedia_mediaType_name_url_preURL(const QString& extra, int mediaType,
                                                   const QString& name, const QString& url,
                                                   const QString& preURL);
  // Live-stream push, new dialect only; the JSON values are sent when not undefined.
  void
  zevPushLiveInfo_mediaType_name_url_preURL_parseStatus_mediaID_mediaParams_thirdResource_urlInfo_urlListInfo_version_userID(
      const QString& extra, int mediaType, const QString& name, const QString& url,
      const QString& preURL, int parseStatus, const QJsonValue& mediaID,
      const QJsonValue& mediaParams, const QJsonValue& thirdResource, const QJsonValue& urlInfo,
      const QJsonValue& urlListInfo, const QJsonValue& version, const QJsonValue& userID);
  void
  ZEVWatchPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_deviceInfo(
      const QString& extra, int mediaType, const QString& name, const QString& url,
      const QString& preURL, int parseStatus, const std::optional<QString>& uid, qint64 hid,
      qint64 seekTime, const QString& rsid, const QString& currentSegment, int mediaFrom,
      int mediaProvider, const QString& thirdResource, const std::optional<QString>& parseSource,
      const QJsonObject& deviceInfo);
  static QString getMediaType(int code) { return ZEVMessageCodec::getMediaType(code); }
  static QString getMediaProvider(int code) { return ZEVMessageCodec::getMediaProvider(code); }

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

  // ---- state (read by the connect driver and by tests) ----------------------------

  const std::map<QString, ServiceEntry>& m_socketList() const { return socketList_; }
  const QString& m_spIP() const { return spIP_; }
  quint16 m_spPort() const { return spPort_; }
  const QString& m_clientName() const { return clientName_; }
  const QStringList& m_services() const { return services_; }
  quint64 m_timeoutCounts() const { return timeoutCounts_.load(); }
  bool m_isTimeout() const { return isTimeout_.load(); }
  bool m_disconnect() const { return disconnect_.load(); }
  bool aliveTimerActive() const { return aliveTimer_.isActive(); }
  bool aliveTimerOldActive() const { return aliveTimerOld_.isActive(); }
  bool timeoutCheckRunning() const { return timeoutCheck_.isActive(); }
  // Local port of the latest search socket (0 when it could not be made).
  quint16 findSocketPort() const;

 private:
  SocketPtr setupSocket();
  bool isSessionSocket(const platform::net::UdpSocket* s) const;
  const ServiceEntry* entry(const QString& service) const;
  // Sends through `entry`'s socket (made current) to its port.
  void sendToService(const QString& service, const QByteArray& data, bool selectSocket);
  // New dialect to the ServerService entry; nothing on an old-dialect link.
  void sendNew(const std::optional<QByteArray>& message);
  void sendNewCommand(const QString& type, const QString& cmd, const QJsonObject& params);
  // An "info" query without parameters, in the new dialect.
  void sendInfoQuery(const QString& cmd);
  void sendCurrent(const QByteArray& data, const QString& host, quint16 port);
  void handleNewDialect(const QJsonObject& message, const QString& host, quint16 port,
                        bool onFindSocket, const platform::net::UdpSocket* socket);
  void handleOldDialect(const QString& text, const QString& host, quint16 port, bool onFindSocket,
                        const platform::net::UdpSocket* socket);
  void dispatchNewDataReply(const QString& cmd, const QJsonObject& message);
  void dispatchOldAttributeReply(const QString& textWithoutHead);
  void connectSucceededNew(const QString& host, quint16 port);
  void timeoutTick();
  void beginTimeoutCheck(quint64 limit);
  void watchSend(const QByteArray& data, const QJsonObject& deviceInfo);

  ZEVUdpSocketDelegateRoles delegates_;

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
  SocketPtr findSocket_;
  // The time-out counter: the running tick and the counts started while it ran.
  platform::core::Timer timeoutCheck_;
  quint64 timeoutLimit_ = 0;
  std::deque<quint64> queuedTimeoutChecks_;
  // Cleared on destruction so that socket handlers outliving the channel do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
