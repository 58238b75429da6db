#pragma once
// The command catalogue and the media pushes: for each operation, the message of the
// link's dialect (ZEVMessageCodec) sent on the route it takes (ZEVSession). Reads the
// dialect and the device-type code from ZEVCurState. Nothing is sent while no TV is
// connected, except by the connection-less variants; new-dialect-only operations send
// nothing on an older link.

#include <QJsonObject>
#include <QString>

#include "ZEVMessageCodec.h"

class ZEVSession;

class ZEVCommandSender {
 public:
  // `session` must outlive the sender.
  explicit ZEVCommandSender(ZEVSession& session) : session_(session) {}
  ZEVCommandSender(const ZEVCommandSender&) = delete;
  ZEVCommandSender& operator=(const ZEVCommandSender&) = delete;

  // ---- input ----
  void remoteKeyClick(const QString& key);
  void mouseMove(float y, float x);
  void mouseClick();
  void sensor(float x, float y, float z);
  void pushPPT(const QString& command, const QString& value);

  // ---- player, settings, system and display ----
  void tvControl(const QString& command, const QString& value);
  void setSystemInfo(const QString& key, const QString& value);
  void tvSystemControl(const QString& subcommand);
  void dgtvDisplayChange(const QString& mode);
  void tvScreenShot();

  // ---- device information and upgrade ----
  void getDevType();
  void getDongleIpInfo();
  void getDGTVAbout();
  void getDongleUpdateInfo();
  void updateDongle(const ZEVDongleUpgrade& upgrade);
  void getSystemSetInfo();

  // ---- new dialect only, nothing calls them ----
  void getDGTVSettingInfo();
  void dgtvSetByKey(const QString& key, const QString& type, const QJsonValue& value);
  void bluetoothOpenOrClose(bool open);
  void bluetoothFindSP();
  void bluetoothGetStatus();
  void bluetoothConnectDevice(const QString& name, int type);
  void bluetoothDisconnectDevice(const QString& name, int type);
  void bluetoothPairDevice(const QString& name, int type);
  void bluetoothUnPairDevice(const QString& name, int type);
  void dgtvSetCountry(const QString& province, const QString& city, const QString& district,
                      const QString& address);
  void dgtvSystemRestore(bool retainApps);
  void getDongleNetworkInfo();
  void getAPNetworkState();
  void getConnectInfo();
  void disconnectAPNetwork(const QString& ssid);
  void forgetAPNetwork(const QString& ssid);
  void connectAPToNetwork(const QString& ssid, const QString& password, const QString& flags,
                          bool isNewConnect, const QString& freq);
  void testAsyncSession();
  void testSyncSession();

  // ---- without a connection ----
  void watchTvControl(const QString& command, const QString& value, const QJsonObject& deviceInfo);
  void watchSetSystemInfo(const QString& key, const QString& value, const QJsonObject& deviceInfo);
  void watchPushMedia(const ZEVMediaPush& push, const QJsonObject& deviceInfo);

  // ---- media push ----
  void pushMedia(const ZEVMediaPush& push);
  // A file served by the phone: a full push with the local defaults.
  void pushLocalMedia(const QString& extra, int mediaType, const QString& name, const QString& url,
                      const QString& preURL);
  void pushLive(const ZEVLivePush& push);

 private:
  // An "info" query without parameter; new dialect only.
  void infoQuery(const QString& cmd);
  void bluetooth(const QString& subcommand);
  void bluetoothDevice(const QString& subcommand, const QString& name, int type);
  void networkCommand(const QString& cmd, const QString& ssid);

  ZEVSession& session_;
};
