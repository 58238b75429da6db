/*
 * Turns each operation into a message built by ZEVMessageCodec and hands it to the session.
 * Operations that exist in both dialects ask ZEVCurState at the moment of the call: the new form
 * goes through sendNew, the older one through sendToService with a service name and a choice of
 * socket. Operations with only a new form go straight to sendNew. The watch variants take the
 * dialect from the device record passed in and send through sendToDevice. The class holds no state
 * of its own beyond the session reference.
 */
#include "ZEVCommandSender.h"

#include "ZEVCurState.h"
#include "ZEVDevModel.h"
#include "ZEVSession.h"

namespace {

using CommandSenderCodec = ZEVMessageCodec;

// These names choose the route of the older dialect in sendToService; ServerService is the
// exception, used only to select a socket in watchTvControl.
const QString kCommandSenderServerService = QStringLiteral("ServerService");
const QString kCommandSenderCommandService = QStringLiteral("CommandService");
const QString kCommandSenderZevInput = QStringLiteral("ZevInput");
const QString kCommandSenderInfoService = QStringLiteral("InfoService");
const QString kCommandSenderZevSensor = QStringLiteral("ZevSensor");

// Sends from the named service's own socket, which stays the current one.
constexpr bool kServiceSocket = true;
// Sends from the current socket as it stands.
constexpr bool kCurrentSocket = false;

// Asked on each call and not kept, so a change to a TV of the other dialect takes effect with the
// next command.
bool commandSenderIsNewDialect() { return ZEVCurState::sharedManager().m_isNewDEService(); }
// Devices that want "session" and "mode" on player messages.
bool isSessionDevice() { return ZEVCurState::sharedManager().m_deviceType() == ZEVDeviceTVRqTV; }

bool isNewDialectDevice(const QJsonObject& deviceInfo) {
  // An absent "isNewDE", or one that is not a JSON boolean, such as the text "true" or the number
  // 1, reads as false, and the device is handled in the older dialect.
  return deviceInfo.value(QStringLiteral("isNewDE")).toBool();
}

// The pushes hand every text argument to the parameter check, which leaves it as given.
void checkTexts(std::initializer_list<QJsonValue> texts) {
  const QJsonValue empty(QLatin1String(""));
  for (const QJsonValue& v : texts) {
    CommandSenderCodec::checkParam_isKindOfClass_defaultValue(v, QJsonValue::String, empty);
  }
}

QJsonValue textOrNone(const std::optional<QString>& text) {
  // An absent text becomes JSON null, which is not the same as an empty text. pushLocalMedia uses
  // both: its uid is absent, its parseSource empty.
  return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

void checkPushTexts(const ZEVMediaPush& p) {
  // Only text fields are listed; numbers such as mediaType and seekTime are not checked.
  // needHistory belongs here because it travels as text, "false" and not a JSON boolean.
  checkTexts({p.extra, p.name, p.url, p.preURL, textOrNone(p.uid), p.rsid, p.currentSegment,
              p.thirdResource, textOrNone(p.parseSource), p.needHistory});
}

}  // namespace

// ---- input ------------------------------------------------------------------------------

void ZEVCommandSender::remoteKeyClick(const QString& key) {
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::keyPressNew(key));
  } else {
    session_.sendToService(kCommandSenderZevInput, CommandSenderCodec::keyPressOld(key),
                           kCurrentSocket);
  }
}

void ZEVCommandSender::mouseMove(float y, float x) {
  if (commandSenderIsNewDialect()) {
    // The arguments run y before x, unlike the x, y, z of sensor. Both are floats, so the compiler
    // cannot catch a swap; keep the order from the caller through to the codec.
    session_.sendNew(CommandSenderCodec::mouseMoveNew(y, x));
  } else {
    session_.sendToService(kCommandSenderZevInput, CommandSenderCodec::mouseMoveOld(y, x),
                           kCurrentSocket);
  }
}

void ZEVCommandSender::mouseClick() {
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::mouseClickNew());
  } else {
    session_.sendToService(kCommandSenderZevInput, CommandSenderCodec::mouseClickOld(),
                           kCurrentSocket);
  }
}

void ZEVCommandSender::sensor(float x, float y, float z) {
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::sensorNew(x, y, z));
  } else {
    // In the older dialect sensor readings have a service of their own, while keys and mouse share
    // ZevInput.
    session_.sendToService(kCommandSenderZevSensor, CommandSenderCodec::sensorOld(x, y, z),
                           kCurrentSocket);
  }
}

void ZEVCommandSender::pushPPT(const QString& command, const QString& value) {
  // There is no dialect test because there is no older form to fall back on: the message goes to
  // sendNew whatever the link is, and an older link gets nothing.
  session_.sendNew(CommandSenderCodec::inputNew(command, value));
}

// ---- player, settings, system and display -----------------------------------------------

void ZEVCommandSender::tvControl(const QString& command, const QString& value) {
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::tvControlNew(command, value, isSessionDevice()));
  } else {
    // A malformed seek record sends nothing (not a seek to 0).
    if (const auto m = CommandSenderCodec::tvControlOld(command, value)) {
      // Player control leaves from the CommandService socket, while setSystemInfo reaches the same
      // service from the current socket. The last argument decides this, not the service name.
      session_.sendToService(kCommandSenderCommandService, *m, kServiceSocket);
    }
  }
}

void ZEVCommandSender::setSystemInfo(const QString& key, const QString& value) {
  if (commandSenderIsNewDialect()) {
    // settingNew may give no message. sendNew takes the result as it is, so no test is needed
    // here, whereas watchSetSystemInfo must test before it dereferences.
    session_.sendNew(CommandSenderCodec::settingNew(key, value));
  } else {
    session_.sendToService(kCommandSenderCommandService, CommandSenderCodec::settingOld(key, value),
                           kCurrentSocket);
  }
}

void ZEVCommandSender::tvSystemControl(const QString& subcommand) {
  session_.sendNew(CommandSenderCodec::systemControlNew(subcommand));
}

void ZEVCommandSender::dgtvDisplayChange(const QString& mode) {
  // The exact device type decides this, not the dialect: every type other than
  // ZEVDeviceAndroidTVNew passes false.
  const bool bare = ZEVCurState::sharedManager().m_deviceType() == ZEVDeviceAndroidTVNew;
  session_.sendNew(CommandSenderCodec::displayModeNew(mode, bare));
}

void ZEVCommandSender::tvScreenShot() {
  // One message serves both dialects, so it is built before the branch. When the codec gives none,
  // the return below covers both routes and makes the later dereference valid.
  const auto m = CommandSenderCodec::screenShot(isSessionDevice());
  if (!m) return;
  if (commandSenderIsNewDialect()) {
    session_.sendNew(m);
  } else {
    session_.sendToService(kCommandSenderInfoService, *m, kCurrentSocket);
  }
}

// ---- device information and upgrade ----------------------------------------------------

void ZEVCommandSender::infoQuery(const QString& cmd) {
  // The callers differ only in the command text they pass. One with an older counterpart, such as
  // getSystemSetInfo, must test the dialect before it comes here.
  session_.sendNew(CommandSenderCodec::infoQueryNew(cmd));
}

void ZEVCommandSender::getDevType() { infoQuery(QStringLiteral("ZEV_INFO_GET_DEVTYPE")); }

void ZEVCommandSender::getDongleIpInfo() { infoQuery(QStringLiteral("ZEV_INFO_GET_IPINFO")); }

void ZEVCommandSender::getDGTVAbout() { infoQuery(QStringLiteral("ZEV_INFO_GET_ABOUT")); }

void ZEVCommandSender::getDongleUpdateInfo() {
  if (commandSenderIsNewDialect()) {
    infoQuery(QStringLiteral("ZEV_INFO_GET_UPGRADEDATA"));
  } else {
    // The older dialect has a query message of its own, asked of InfoService; the upgrade itself
    // goes to CommandService in updateDongle. Both leave from the socket of the service named.
    session_.sendToService(kCommandSenderInfoService, CommandSenderCodec::upgradeQueryOld(),
                           kServiceSocket);
  }
}

void ZEVCommandSender::updateDongle(const ZEVDongleUpgrade& upgrade) {
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::upgradeNew(upgrade));
  } else {
    session_.sendToService(kCommandSenderCommandService, CommandSenderCodec::upgradeOld(upgrade),
                           kServiceSocket);
  }
}

void ZEVCommandSender::getSystemSetInfo() {
  if (commandSenderIsNewDialect()) {
    infoQuery(QStringLiteral("ZEV_INFO_SYSTEM_SETTING"));
  } else {
    session_.sendToService(kCommandSenderInfoService, CommandSenderCodec::systemSettingsQueryOld(),
                           kServiceSocket);
  }
}

// ---- new dialect only -------------------------------------------------------------------

void ZEVCommandSender::getDGTVSettingInfo() {
  infoQuery(QStringLiteral("ZEV_INFO_GET_DGTV_SETTING"));
}

void ZEVCommandSender::dgtvSetByKey(const QString& key, const QString& type,
                                    const QJsonValue& value) {
  session_.sendNew(CommandSenderCodec::dgtvSettingNew(key, type, value));
}

void ZEVCommandSender::bluetooth(const QString& subcommand) {
  session_.sendNew(CommandSenderCodec::bluetoothNew(subcommand));
}

void ZEVCommandSender::bluetoothDevice(const QString& subcommand, const QString& name, int type) {
  // Connect, disconnect, pair and unpair all pass through here with the same name and type; only
  // the subcommand tells them apart.
  session_.sendNew(CommandSenderCodec::bluetoothDeviceNew(subcommand, name, type));
}

void ZEVCommandSender::bluetoothOpenOrClose(bool open) {
  bluetooth(open ? QStringLiteral("ZEV_SETTING_BLUETOOTH_SET_ENABLE")
                 : QStringLiteral("ZEV_SETTING_BLUETOOTH_SET_DISABLE"));
}

void ZEVCommandSender::bluetoothFindSP() {
  bluetooth(QStringLiteral("ZEV_SETTING_BLUETOOTH_START_DISCOVERY"));
}

void ZEVCommandSender::bluetoothGetStatus() {
  bluetooth(QStringLiteral("ZEV_SETTING_BLUETOOTH_IS_ENABLED"));
}

void ZEVCommandSender::bluetoothConnectDevice(const QString& name, int type) {
  bluetoothDevice(QStringLiteral("ZEV_SETTING_BLUETOOTH_CONNECT_DEVICE"), name, type);
}

void ZEVCommandSender::bluetoothDisconnectDevice(const QString& name, int type) {
  bluetoothDevice(QStringLiteral("ZEV_SETTING_BLUETOOTH_DISCONNECT_DEVICE"), name, type);
}

void ZEVCommandSender::bluetoothPairDevice(const QString& name, int type) {
  bluetoothDevice(QStringLiteral("ZEV_SETTING_BLUETOOTH_PAIR_DEVICE"), name, type);
}

void ZEVCommandSender::bluetoothUnPairDevice(const QString& name, int type) {
  bluetoothDevice(QStringLiteral("ZEV_SETTING_BLUETOOTH_UNPAIR_DEVICE"), name, type);
}

void ZEVCommandSender::dgtvSetCountry(const QString& province, const QString& city,
                                      const QString& district, const QString& address) {
  session_.sendNew(CommandSenderCodec::cityInfoNew(province, city, district, address));
}

void ZEVCommandSender::dgtvSystemRestore(bool retainApps) {
  session_.sendNew(CommandSenderCodec::systemRestoreNew(retainApps));
}

void ZEVCommandSender::getDongleNetworkInfo() { infoQuery(QStringLiteral("ZEV_INFO_GET_APINFO")); }

void ZEVCommandSender::getAPNetworkState() { infoQuery(QStringLiteral("ZEV_INFO_GET_NETCONNECT")); }

void ZEVCommandSender::getConnectInfo() { infoQuery(QStringLiteral("ZEV_INFO_GET_CONNECTINFO")); }

void ZEVCommandSender::networkCommand(const QString& cmd, const QString& ssid) {
  // Disconnect and forget need nothing but the ssid and differ only in cmd. Joining a network
  // carries more fields, so connectAPToNetwork uses its own builder.
  session_.sendNew(CommandSenderCodec::networkCommandNew(cmd, ssid));
}

void ZEVCommandSender::disconnectAPNetwork(const QString& ssid) {
  networkCommand(QStringLiteral("ZEV_COMMAND_DISCONNECT_AP"), ssid);
}

void ZEVCommandSender::forgetAPNetwork(const QString& ssid) {
  networkCommand(QStringLiteral("ZEV_COMMAND_FORGET_AP"), ssid);
}

void ZEVCommandSender::connectAPToNetwork(const QString& ssid, const QString& password,
                                          const QString& flags, bool isNewConnect,
                                          const QString& freq) {
  session_.sendNew(
      CommandSenderCodec::connectNetworkNew(ssid, password, flags, isNewConnect, freq));
}

void ZEVCommandSender::testAsyncSession() {
  session_.sendNew(CommandSenderCodec::testSessionNew(QStringLiteral("async")));
}

void ZEVCommandSender::testSyncSession() {
  session_.sendNew(CommandSenderCodec::testSessionNew(QStringLiteral("sync")));
}

// ---- without a connection ---------------------------------------------------------------

void ZEVCommandSender::watchTvControl(const QString& command, const QString& value,
                                      const QJsonObject& deviceInfo) {
  // The older branch returns early and sends without a test, because watchTvControlOld gives a
  // message directly. The power-key step and the test for an empty message below concern the new
  // dialect only.
  if (!isNewDialectDevice(deviceInfo)) {
    session_.sendToDevice(CommandSenderCodec::watchTvControlOld(command, value), deviceInfo);
    return;
  }
  // A power key goes from the ServerService socket when there is a session.
  if (CommandSenderCodec::isPowerKey(command))
    session_.selectServiceSocket(kCommandSenderServerService);
  // This must stay after the socket selection above, or a power key would be sent before its
  // socket is chosen. A command without a new-dialect message sends nothing.
  if (const auto m = CommandSenderCodec::watchTvControlNew(command, value)) {
    session_.sendToDevice(*m, deviceInfo);
  }
}

void ZEVCommandSender::watchSetSystemInfo(const QString& key, const QString& value,
                                          const QJsonObject& deviceInfo) {
  if (isNewDialectDevice(deviceInfo)) {
    if (const auto m = CommandSenderCodec::settingNew(key, value))
      session_.sendToDevice(*m, deviceInfo);
  } else {
    session_.sendToDevice(CommandSenderCodec::settingOld(key, value), deviceInfo);
  }
}

void ZEVCommandSender::watchPushMedia(const ZEVMediaPush& push, const QJsonObject& deviceInfo) {
  checkPushTexts(push);
  if (isNewDialectDevice(deviceInfo)) {
    // Unlike in pushMedia no session flag goes in: isSessionDevice answers for the TV in
    // ZEVCurState, which need not be the one described by deviceInfo.
    if (const auto m = CommandSenderCodec::watchMediaPushNew(push))
      session_.sendToDevice(*m, deviceInfo);
  } else {
    session_.sendToDevice(CommandSenderCodec::watchMediaPushOld(push), deviceInfo);
  }
}

// ---- media push -------------------------------------------------------------------------

void ZEVCommandSender::pushMedia(const ZEVMediaPush& push) {
  checkPushTexts(push);
  if (commandSenderIsNewDialect()) {
    session_.sendNew(CommandSenderCodec::mediaPushNew(push, isSessionDevice()));
  } else {
    // The older form takes no session flag and leaves from the CommandService socket, the same
    // route tvControl uses for player commands.
    session_.sendToService(kCommandSenderCommandService, CommandSenderCodec::mediaPushOld(push),
                           kServiceSocket);
  }
}

void ZEVCommandSender::pushLocalMedia(const QString& extra, int mediaType, const QString& name,
                                      const QString& url, const QString& preURL) {
  ZEVMediaPush push;
  push.extra = extra;
  push.mediaType = mediaType;
  push.name = name;
  push.url = url;
  push.preURL = preURL;
  // From here on the values are fixed, so a local push does not vary with the defaults of
  // ZEVMediaPush; only the five arguments above change from call to call.
  push.parseStatus = 1;
  push.uid = std::nullopt;
  push.hid = 0;
  push.seekTime = 0;
  push.rsid = QLatin1String("");
  push.currentSegment = QLatin1String("");
  push.mediaFrom = 11;
  push.mediaProvider = 0;
  push.thirdResource = QLatin1String("");
  push.parseSource = QLatin1String("");  // empty, not none: the url is played
  push.needHistory = QStringLiteral("false");
  // Going through pushMedia gives a local file the same text check and dialect choice as a full
  // push.
  pushMedia(push);
}

void ZEVCommandSender::pushLive(const ZEVLivePush& push) {
  checkTexts({push.extra, push.name, push.url, push.preURL});
  // A live push has only the new form, so there is no older branch as in pushMedia; the session
  // flag is still worked out for each call.
  session_.sendNew(CommandSenderCodec::livePushNew(push, isSessionDevice()));
}
