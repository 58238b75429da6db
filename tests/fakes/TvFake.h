#pragma once
// A TV on a loopback address of its own, speaking either dialect of the TV link. It
// answers searches and connect requests (accept, refuse, stay silent, accept twice),
// answers keep-alive or goes silent, sends its own alive checks and scripted data
// replies, and records every datagram it gets with the port it arrived on, decoded.
//
// start() binds the control and dongle ports on free ports and points the settings
// ("tv.controlPort", "tv.dongleControlPort", "tv.discoveryTargets") at the fake, so the
// app's search and connect reach it. startGroup() starts several fakes, each on its own
// loopback address, on the same control and dongle ports, and lists every one of them as
// a discovery target.
// It decodes packed fields with its own code, independent of the app's.

#include <QByteArray>
#include <QJsonObject>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace platform::net {
class UdpSocket;
}

namespace hc::test {

class TvFake {
 public:
  enum class Dialect { New, Old };
  enum class ConnectAnswer { Accept, Refuse, Silent, AcceptTwice };

  struct Datagram {
    QString socket;         // the fake's socket: "control", "dongle", or a service name
    quint16 localPort = 0;  // the fake's port it arrived on
    QString fromHost;
    quint16 fromPort = 0;
    qint64 atMs = 0;  // platform clock time when the fake read it
    QByteArray raw;
    // New dialect: the message and its "param" parsed when it holds JSON text.
    bool isJson = false;
    QJsonObject json;
    std::optional<QJsonObject> paramObject;
    // Old dialect: the record's pairs as sent (values not unpacked).
    bool isRecord = false;
    QMap<QString, QString> record;

    QString type() const { return json.value(QStringLiteral("type")).toString(); }
    QString cmd() const { return json.value(QStringLiteral("cmd")).toString(); }
    QString param() const { return json.value(QStringLiteral("param")).toString(); }
    // The unpacked record text of a packed "params" value ("@str:…").
    QString unpackedParams() const;
  };

  // The services of the old dialect, each on its own port.
  static const QStringList& oldServices();

  explicit TvFake(Dialect dialect = Dialect::New,
                  const QString& host = QStringLiteral("127.0.0.2"));
  ~TvFake();
  TvFake(const TvFake&) = delete;
  TvFake& operator=(const TvFake&) = delete;

  // Binds every socket and overrides the settings. Answers false when binding failed.
  bool start() { return startOn(0, 0); }
  // The same on the given control and dongle ports (0: a free one).
  bool startOn(quint16 control, quint16 dongle);
  // Starts every fake (each on its own host) on one pair of control and dongle ports and
  // points the settings at them: the ports, and every host as a multicast discovery target
  // (no broadcast target). Answers false when binding failed.
  static bool startGroup(const std::vector<TvFake*>& fakes);

  QString host() const { return host_; }
  Dialect dialect() const { return dialect_; }
  quint16 controlPort() const;
  quint16 dongleControlPort() const;
  // The port a service answers from: "ServerService" (new) or an old service name.
  quint16 servicePort(const QString& service) const;

  // ---- script ----
  void setConnectAnswer(ConnectAnswer answer, const QString& reason = QStringLiteral("busy"));
  // The answer to one service's connect request, over the general one (old dialect).
  void setConnectAnswerFor(const QString& service, ConnectAnswer answer) {
    serviceAnswers_[service] = answer;
  }
  void clearConnectAnswersFor() { serviceAnswers_.clear(); }
  void setAnswerAlive(bool answer) { answerAlive_ = answer; }
  void setAnswerSearch(bool answer) { answerSearch_ = answer; }
  // New-dialect search reply's device object ("deviceName", "deviceType", …).
  void setDeviceInfo(const QJsonObject& device) { deviceInfo_ = device; }
  // Old-dialect search reply's "name" ("name|product|address").
  void setOldName(const QString& name) { oldName_ = name; }
  // New dialect: answers an "info" query with this cmd with `param` (an object is sent
  // as JSON text), from the ServerService port.
  void setInfoAnswer(const QString& cmd, const QJsonValue& param);
  void clearInfoAnswers() { infoAnswers_.clear(); }
  // Answers the device queries: the type query with `typeText`, the about, IP-info and
  // upgrade queries with the fake's own facts (see the constants below).
  void answerDeviceQueries(const QString& typeText);
  static constexpr const char* kMac = "02:00:00:00:00:2a";
  static constexpr const char* kModel = "FAKE-TV-1";
  static constexpr const char* kDevicePassword = "fake-ap-pass";
  static constexpr const char* kVersion = "3.2.1";
  static constexpr const char* kSerial = "SN-FAKE-0001";
  static constexpr const char* kRouterIp = "192.0.2.10";
  // Called with every datagram the fake gets, after it was recorded and answered.
  void setReceiveObserver(std::function<void(const Datagram& d)> observer) {
    receiveObserver_ = std::move(observer);
  }
  // Called with every datagram the fake sends, right before it is sent.
  void setSendObserver(std::function<void(const QByteArray& data)> observer) {
    sendObserver_ = std::move(observer);
  }

  // ---- sending to the phone (to the socket that made the connect request) ----
  // New dialect, from the ServerService port; extra members (e.g. "session") added.
  void sendNew(const QString& type, const QString& cmd, const QJsonValue& param,
               const QJsonObject& extra = QJsonObject());
  // Any bytes, from the named socket (a service name, "control" or "dongle") to the
  // phone socket that connected that service (or the ServerService one).
  void sendRaw(const QString& fromSocket, const QByteArray& data);
  // Any bytes, from the named socket to any port of the phone.
  void sendRawTo(const QString& fromSocket, const QByteArray& data, quint16 phonePort);
  // Old dialect: the TV's own alive check from the AliveService port.
  void sendAliveCheck();
  // Old dialect: an attribute reply "@str:attr=…;value=…;" from the InfoService port.
  void sendAttribute(const QString& attr, const QString& value);
  // Scripted data replies in the fake's dialect.
  void sendPlayData(const QJsonObject& play);
  void sendTimeData(const QJsonObject& time);
  void sendVolume(int volume);
  void sendSeek(const QString& curTime, const QString& totalTime, bool withSession = true);

  // ---- media the phone pushes (TvFakeMedia.cpp) ----
  // One fetch of a pushed address: what the phone's media server answered.
  struct Fetch {
    QString url;
    bool completed = false;                // the answer was read to its end
    int status = 0;                        // 0 when there was no answer
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
  };
  // Fetches the address of every media push it gets ("ZEV_COMMAND_PLAYER_PLAY" in the
  // new dialect) over HTTP from its own address, as a TV does, and keeps what came.
  // Off by default.
  void setFetchPushedMedia(bool fetch) { fetchPushes_ = fetch; }
  // The fetches in the order the pushes came; a fetch is listed once it started.
  const std::vector<Fetch>& fetched() const { return fetched_; }
  // Fetches `url` now (the same way).
  void fetch(const QString& url);

  // ---- record ----
  const std::vector<Datagram>& received() const { return received_; }
  std::vector<Datagram> receivedOn(const QString& socket) const;
  // New-dialect datagrams with this cmd.
  std::vector<Datagram> withCmd(const QString& cmd) const;
  // Old-dialect datagrams whose text equals `text`.
  int countText(const QByteArray& text) const;
  void clear() { received_.clear(); }
  // Where the phone sent a service's connect request from (host, port); port 0 when none.
  std::pair<QString, quint16> clientOf(const QString& service) const;

  // Packed-field codec of the TV side ("%3D" for "=", Base64, gzip, UTF-8).
  static std::optional<QString> unpack(const QString& value);
  static QString pack(const QString& text);
  // Parses "@str:k=v;…" into pairs (none without the head).
  static std::optional<QMap<QString, QString>> parseRecord(const QString& text);

 private:
  void bindSocket(const QString& name, quint16 port = 0);
  // Binds the control and dongle sockets on the given ports (0: free ones) and the
  // service sockets on free ports.
  bool bindAll(quint16 controlPort, quint16 donglePort);
  void onDatagram(const QString& socket, const QByteArray& data, const QString& host, quint16 port);
  void answerSearch(const QString& socket, const Datagram& d);
  void answerConnect(const QString& socket, const Datagram& d);
  void sendFrom(const QString& socket, const QByteArray& data, const QString& host, quint16 port);

  Dialect dialect_;
  QString host_;
  std::map<QString, std::unique_ptr<platform::net::UdpSocket>> sockets_;
  std::map<QString, std::pair<QString, quint16>> clients_;
  std::vector<Datagram> received_;
  ConnectAnswer connectAnswer_ = ConnectAnswer::Accept;
  std::map<QString, ConnectAnswer> serviceAnswers_;
  QString refuseReason_;
  bool answerAlive_ = true;
  bool answerSearch_ = true;
  QJsonObject deviceInfo_;
  QString oldName_;
  std::map<QString, QJsonValue> infoAnswers_;
  std::function<void(const QByteArray&)> sendObserver_;
  std::function<void(const Datagram&)> receiveObserver_;
  bool ok_ = true;
  struct Transfer {
    QTcpSocket socket;
    QByteArray raw;
  };
  bool fetchPushes_ = false;
  std::vector<Fetch> fetched_;
  std::vector<std::unique_ptr<Transfer>> transfers_;
};

}  // namespace hc::test
