/*
 * Forwards the app's calls on the TV channel to the parts the object owns, and joins those parts
 * together. Outgoing commands go through sender_, which sends by the routes of session_. Incoming
 * datagrams enter session_, which deals with search, connect and keep-alive traffic itself and
 * passes data replies through two callbacks to dispatch_, and from there to the delegates.
 * Ordinary commands need a connected service, so a connect handshake has to succeed first; the
 * Watch variants carry the description of their TV instead. Hardly any logic lives here, so a
 * change in behaviour usually belongs in one of the parts.
 */
#include "ZEVUdpSocket.h"

#include <QRegularExpression>
#include <QUuid>

#include "ZEVMessageCodec.h"
#include "platform/core/AppContext.h"

// ---- life -----------------------------------------------------------------------------

ZEVUdpSocket& ZEVUdpSocket::sharedManager() {
  // The application context holds the instance, so callers share one session and one set of
  // delegates. Keep the reference, not a copy: the class can't be copied.
  return platform::core::AppContext::current().service<ZEVUdpSocket>();
}

ZEVUdpSocket::ZEVUdpSocket() {
  // Closes the loop between the parts: session_ is built before dispatch_ and can't refer to it,
  // so the link is made here, once all members exist. The lambdas hold a bare this, which stays
  // valid because the channel can be neither copied nor moved. Without this call data replies
  // would have nowhere to go.
  session_.setDataReplyHandlers(
      {[this](const ZEVIncomingMessage& m) { dispatch_.dispatchNewDataReply(m); },
       [this](const QString& body) { dispatch_.dispatchOldAttributeReply(body); }});
}

// Members die in reverse order of declaration: dispatch_ and sender_ first, then session_, and
// delegates_ last, since the others refer to it. Reordering the fields in the class would break
// that.
ZEVUdpSocket::~ZEVUdpSocket() = default;

// ---- session --------------------------------------------------------------------------

void ZEVUdpSocket::ZEVFindSP(const std::optional<QStringList>& services) {
  session_.findSP(services);
}

void ZEVUdpSocket::ZEVStopFindSP() { session_.stopFindSP(); }

void ZEVUdpSocket::ZEVConnectSP_spType_services_password_clientName(
    const QString& ip, int spType, const std::optional<QStringList>& services,
    const QString& password, const QString& clientName) {
  // The parameter stays in the signature for callers, but its value goes no further than this
  // line.
  Q_UNUSED(password);
  session_.connectSP(ip, spType, services, clientName);
}

void ZEVUdpSocket::createService(const QString& serviceName) {
  session_.createService(serviceName);
}

// Meant for a handshake that has not finished; to leave an established link use ZEVDisconnectSP,
// which says goodbye to the TV.
void ZEVUdpSocket::ZEVCancelConnectSP() { session_.cancelConnectSP(); }

void ZEVUdpSocket::ZEVDisconnectSP() { session_.disconnectSP(); }

void ZEVUdpSocket::ZEVSendAliveMessage() { session_.sendAliveMessage(); }

void ZEVUdpSocket::ZEVSendAliveRequestMessage() { session_.sendAliveRequestMessage(); }

// A call made while a count is running does not replace it: the session keeps a queue for the
// later ones.
void ZEVUdpSocket::startTimeoutCheck(quint64 limit) { session_.startTimeoutCheck(limit); }

bool ZEVUdpSocket::checkRepeatMessage(quint16 port) { return session_.checkRepeatMessage(port); }

void ZEVUdpSocket::udpSocket_didReceiveData_fromAddress_withFilterContext(
    platform::net::UdpSocket* socket, const QByteArray& data, const QString& host, quint16 port) {
  // The socket pointer matters as much as the bytes: the session works out from it which kind of
  // socket was hit, and so what the datagram may carry.
  session_.receive(socket, data, host, port);
}

void ZEVUdpSocket::receiveDatagram(const QByteArray& data, const QString& host, quint16 port,
                                   SocketKind on) {
  // Joins the path of the method above just after the socket has been told apart, so the caller's
  // `on` is taken as given.
  session_.receiveOn(on, data, host, port);
}

void ZEVUdpSocket::ZEVStartListen() { session_.startListen(); }

bool ZEVUdpSocket::checkIP(const QString& text) {
  static const QRegularExpression re(QStringLiteral("d+.d+.d+.d+"),
                                     QRegularExpression::CaseInsensitiveOption);
  return re.match(text).hasMatch();
}

QString ZEVUdpSocket::getUUIDString() {
  // Qt writes the UUID in lower case; the result here is 36 characters, four of them hyphens, with
  // the hex letters in capitals. Each call makes a new one, so a caller that needs a stable id
  // must keep it.
  return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}

// ---- command catalogue ----------------------------------------------------------------

void ZEVUdpSocket::ZEVRemoteKeyClick(const QString& key) { sender_.remoteKeyClick(key); }

// Takes y before x, unlike ZEVSensor_Y_Z, which goes x, y, z. All are floats, so swapped arguments
// would still compile.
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

// The Get methods return nothing. The TV's answer arrives later as a datagram and travels through
// session_ and dispatch_ to a delegate, which must be set, and still alive, by then.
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
  // The number is handed on as an int and not turned into text here; use the string variant when
  // the value is text.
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
  // Four strings in a row, from the widest area to the narrowest: the compiler won't notice two
  // that change places.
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
  // The fourth argument is passed as isNewConnect, so follow the parameter's name and not the
  // isConnected in the method's name.
  sender_.connectAPToNetwork(ssid, password, flags, isNewConnect, freq);
}

void ZEVUdpSocket::testAsyncSession() { sender_.testAsyncSession(); }

void ZEVUdpSocket::testSyncSession() { sender_.testSyncSession(); }

void ZEVUdpSocket::ZEVWatchTVControl_withValue_deviceInfo(const QString& command,
                                                          const QString& value,
                                                          const QJsonObject& deviceInfo) {
  // `deviceInfo` picks the receiver for this one call, so the command doesn't depend on which TV
  // the session is connected to.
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
  // The push travels as one struct, so its many fields are set by name; the long method name does
  // not give an argument order.
  sender_.pushMedia(push);
}

void ZEVUdpSocket::zevPushLocalMedia_mediaType_name_url_preURL(const QString& extra, int mediaType,
                                                               const QString& name,
                                                               const QString& url,
                                                               const QString& preURL) {
  // Here the fields are separate arguments, `extra` first and the media type second, before the
  // name and the two URLs.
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
  // Takes the same struct as the ordinary media push, so a caller can fill it once and choose the
  // route by the method it calls.
  sender_.watchPushMedia(push, deviceInfo);
}
