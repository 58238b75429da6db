#pragma once
// A self-contained TV control client, kept beside the control channel: one UDP socket for
// everything, a search of one round, a connect in either dialect (one service in the new
// one, five in the older one, each on the port the TV answers from), keep-alive in the new
// dialect, the key, mouse and motion input, media pushes, player and dongle commands,
// dongle queries that answer through a callback, the TV's app store, and the dongle's
// upgrade information over HTTP. Works without ZEVCurState: it keeps its own dialect,
// TV address and service ports. Its messages are the channel's (ZEVMessageCodec).
//
// Replies count only from the TV it connects to; search replies from anyone, each with
// the address it came from. Targets and ports come from the TV settings ("tv.controlPort",
// "tv.discoveryTargets"), the upgrade lookup only goes to "tv.upgradeInfoServers".
// Main thread: the socket delivers there and the timers fire there.

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <QStringList>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"

namespace platform::net {
class UdpSocket;
}

// Results of search and connect, and the TV's play and time data; each is optional.
class DraVelloSDKDelegate {
 public:
  virtual ~DraVelloSDKDelegate() = default;
  // {"ZEV_DEV_NAME", "ZEV_DEV_TYPE", "ZEV_DEV_IP", "ZEV_DEV_CONNECT_TAG"}.
  virtual void zevSearchTVCallBack(const QJsonObject& device) {}
  // A delegate that leaves out zevConnectTVSuccess answers false here: the connect timer
  // then keeps running after an answer.
  virtual bool respondsToZevConnectTVSuccess() const { return true; }
  // True accepted; false refused or no answer within 5 s.
  virtual void zevConnectTVSuccess(bool success) {}
  virtual void zevDonglePlaySuccess(const QJsonObject& play) {}
  virtual void zevSeekInfoCallBack(const QJsonObject& time) {}
};

class DraVelloSDKAliveDelegate {
 public:
  virtual ~DraVelloSDKAliveDelegate() = default;
  // The TV answered a keep-alive.
  virtual void zevAliveCheck() {}
};

// Test access to the client's socket and timers; defined by the tests.
struct DraVelloSDKTestApi;

class DraVelloSDK {
 public:
  // The reply's parameter as it parsed (any JSON value); none when it did not parse.
  using ObjectCallback = std::function<void(const std::optional<QJsonValue>& object)>;

  // A recorded service: where the TV answered its connect request from.
  struct ServiceEntry {
    QString ip;
    quint16 port = 0;
  };

  // The one client, made on first use.
  static DraVelloSDK& sharedManager();
  // initSDK: the older dialect, nothing recorded, the socket bound to a free port.
  DraVelloSDK();
  ~DraVelloSDK();
  DraVelloSDK(const DraVelloSDK&) = delete;
  DraVelloSDK& operator=(const DraVelloSDK&) = delete;

  // Held weakly: a QObject by pointer, or a shared_ptr.
  DraVelloSDKDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(DraVelloSDKDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<DraVelloSDKDelegate>& d) { delegate_.set(d); }
  DraVelloSDKAliveDelegate* alive_delegate() const { return aliveDelegate_.get(); }
  void setAlive_delegate(DraVelloSDKAliveDelegate* d) { aliveDelegate_.set(d); }
  void setAlive_delegate(const std::shared_ptr<DraVelloSDKAliveDelegate>& d) {
    aliveDelegate_.set(d);
  }

  // ---- session ----
  // One search round on a new socket: the older then the new search to every multicast
  // target, then to every broadcast target, all at the control port.
  void zevSearchTV();
  // `connectTag` is "connect_new" or "connect_old" as the search reported; an empty client
  // name is "iOS设备".
  void zevConnectTV_clientName_connectTag(const QString& ip, const QString& clientName,
                                          const QString& connectTag);
  // "@bye" to every recorded service; the services are forgotten, so nothing more is sent.
  void zevDisconnectTV();

  // ---- input ----
  void zevRemoteClickKey(const QString& key);
  void zevSensor_Y_Z(float x, float y, float z);
  // The first value is written as "y", the second as "x".
  void zevMouseMove_Y(float y, float x);
  void zevMouseClick();

  // ---- media ----
  void zevPushToTV_name_mediaType(const QString& url, const QString& name, int mediaType);
  void zevPushToDongle_name_mediaType_seekTime(const QString& url, const QString& name,
                                               int mediaType, qint64 seekTime);

  // ---- player and dongle ----
  void zevDongleSetVolume(int volume);
  void zevDongleSeekTo_beginSeek(float seekTime, bool execute);
  void zevDongleSendKey(const QString& command);
  void zevRebootDevice();
  void zevConnectAPToNetwork_password_flags_isConnected(const QString& ssid,
                                                        const QString& password,
                                                        const QString& flags, bool isConnected);
  void zevDongleClearWIFI(const QString& ssid);
  // `upgrade` holds "download_url", "md5", "filesize", "final_version", "package_owner".
  void zevUpdateDongle(const QJsonObject& upgrade);

  // ---- queries: one waiting callback per kind; a new query replaces the waiting one ----
  void zevGetDongleBasicInfo(ObjectCallback callback);
  void zevGetCurNetInfo(ObjectCallback callback);
  void zevGetDongleSourceInfo(ObjectCallback callback);
  void zevGetDonglePlayInfo(ObjectCallback callback);
  void zevDongleGetCurrentConnectInfo(ObjectCallback callback);
  void zevDongleGetIpInfo(ObjectCallback callback);
  void zevGetInstallApkList(ObjectCallback callback);
  void zevOpenApk(const QString& packageName);
  // GET of the dongle's upgrade information from `info` "server" (an allow-listed origin)
  // for `info` "mac"; the whole answer, parsed as JSON, goes to the callback.
  void zevDongleCheckUpdateInfo_callBack(const QJsonObject& info, ObjectCallback callback);

  // ---- message building blocks (the channel's formats) ----
  static std::optional<QByteArray> packMessageWithType_command_message(
      const QString& type, const QString& cmd, const std::optional<QString>& param);
  static std::optional<QByteArray> packMessageWithType_command_message_session_mode(
      const QString& type, const QString& cmd, const std::optional<QString>& param,
      const QString& session, const QString& mode);
  static std::optional<QString> packParams(const QJsonObject& params);
  static std::optional<QJsonValue> parseMessageForNewSDK(const QByteArray& data);
  static void ZEVSerialize(QJsonObject& params);
  static QString encodeString(const QString& text);
  static QString packSensorValue_Y_Z(float x, float y, float z);
  static QString packMouseMoveValue_Y(float y, float x);
  static QString getUUIDString();

  // ---- timer targets ----
  void connectTimeOut();
  void ZEVSendAliveMessage();

  // ---- state ----
  bool m_isNewService() const { return isNewService_; }
  const QStringList& m_serviceArray() const { return serviceArray_; }
  const QString& m_tvIP() const { return tvIP_; }
  const QString& m_clientName() const { return clientName_; }
  const std::map<QString, ServiceEntry>& m_socketList() const { return socketList_; }
  bool isConnected() const { return !socketList_.empty(); }

  // Every datagram the socket receives: sender address and port.
  void receiveData(const QByteArray& data, const QString& host, quint16 port);

 private:
  friend struct DraVelloSDKTestApi;

  std::unique_ptr<platform::net::UdpSocket> setupSocket(const char* bindFailure);
  void receiveNew(const QString& cmd, const QJsonValue& param, const QString& host, quint16 port);
  void receiveOld(const QString& text, const QString& host, quint16 port);
  void reportConnect(bool success);
  void send(const QByteArray& data, const QString& host, quint16 port);
  // Sends to the recorded port of `service`; nothing when it has none.
  void sendToService(const QString& service, const std::optional<QByteArray>& data);
  // Logs and answers false when no service is recorded.
  bool checkConnected(bool log = true) const;
  // Logs `message` and answers false on an older-dialect connection.
  bool checkNewDialect(const QString& message) const;
  void command(const QString& cmd, const QJsonObject& params);
  void infoQuery(ObjectCallback& slot, ObjectCallback callback, const QString& cmd,
                 const QString& oldMessage);
  static void call(ObjectCallback& slot, const std::optional<QJsonValue>& value);

  platform::core::WeakDelegate<DraVelloSDKDelegate> delegate_;
  platform::core::WeakDelegate<DraVelloSDKAliveDelegate> aliveDelegate_;
  bool isNewService_ = false;
  std::unique_ptr<platform::net::UdpSocket> udpSocket_;
  QStringList serviceArray_;
  QString tvIP_{QLatin1String("")};
  QString clientName_{QLatin1String("")};
  platform::core::Timer connectTimer_;
  platform::core::Timer aliveTimer_;
  std::map<QString, ServiceEntry> socketList_;

  ObjectCallback getDgInfoBlock_;
  ObjectCallback getDgCurNetInfoBlock_;
  ObjectCallback getDgSourceInfoBlock_;
  ObjectCallback getDgPlayInfoBlock_;
  ObjectCallback getDgCurIpInfoBlock_;
  ObjectCallback getDgCurConnectInfoBlock_;
  ObjectCallback getDgUpdateInfoBlock_;
  ObjectCallback getInstallApkList_;

  // Cleared on destruction: socket handlers and HTTP answers that outlive it do nothing.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};
