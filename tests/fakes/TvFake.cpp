/*
 * Plays a TV on UDP sockets, one per named service, in either of two dialects: JSON messages or
 * "@str:" records. Once bound, every datagram passes through onDatagram(), which records it,
 * answers it if it fits the dialect, and then tells the observer. A connect request stores the
 * sender's address for its service, and the later pushes such as sendPlayData() go to that
 * address. A push made before any connect has no address and is dropped in sendFrom().
 */
#include "TvFake.h"

#include <zlib.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "platform/core/Clock.h"
#include "platform/core/Settings.h"
#include "platform/net/UdpSocket.h"

namespace hc::test {

namespace {

const QString kHead = QStringLiteral("@str:");
const QString kServer = QStringLiteral("ServerService");

QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// Inflates a gzip text piece by piece through a fixed buffer. `*out` is written only when the
// stream reached its proper end, so broken or cut-off input leaves it untouched.
bool inflateGzip(const QByteArray& in, QByteArray* out) {
  z_stream zs{};
  // 31 is the largest window, 15, plus 16, which makes zlib expect a gzip header and trailer;
  // deflateGzip() uses the same number to write them.
  if (inflateInit2(&zs, 31) != Z_OK) return false;
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  zs.avail_in = static_cast<uInt>(in.size());
  QByteArray result;
  char buf[8192];
  int rc = Z_OK;
  // Input that ends early makes inflate() return an error once it can get no further, so the loop
  // ends in that case too.
  while (rc == Z_OK) {
    zs.next_out = reinterpret_cast<Bytef*>(buf);
    zs.avail_out = sizeof buf;
    rc = inflate(&zs, Z_NO_FLUSH);
    if (rc == Z_OK || rc == Z_STREAM_END)
      result.append(buf, static_cast<qsizetype>(sizeof buf - zs.avail_out));
  }
  inflateEnd(&zs);
  if (rc != Z_STREAM_END) return false;
  *out = result;
  return true;
}

QByteArray deflateGzip(const QByteArray& in) {
  z_stream zs{};
  deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 31, 8, Z_DEFAULT_STRATEGY);
  // The bound leaves room for the whole result, as the single deflate() call below has to finish
  // the stream.
  QByteArray out(static_cast<qsizetype>(deflateBound(&zs, static_cast<uLong>(in.size())) + 64), 0);
  zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(in.constData()));
  zs.avail_in = static_cast<uInt>(in.size());
  zs.next_out = reinterpret_cast<Bytef*>(out.data());
  zs.avail_out = static_cast<uInt>(out.size());
  deflate(&zs, Z_FINISH);
  out.resize(static_cast<qsizetype>(zs.total_out));
  deflateEnd(&zs);
  return out;
}

}  // namespace

// In the old dialect each of these names gets a socket of its own, where the new one has a single
// ServerService.
const QStringList& TvFake::oldServices() {
  static const QStringList s = {"CommandService", "ZevInput", "InfoService", "ZevSensor",
                                "AliveService"};
  return s;
}

// A record without "params" and one whose value does not unpack both give an empty text.
QString TvFake::Datagram::unpackedParams() const {
  return unpack(record.value(QStringLiteral("params"))).value_or(QString());
}

// Undoes pack(): padding back to "=", then base64, gzip and UTF-8. Decoding is strict, so a stray
// character gives nullopt instead of being skipped.
std::optional<QString> TvFake::unpack(const QString& value) {
  QString b64 = value;
  b64.replace(QLatin1String("%3D"), QLatin1String("="));
  auto decoded =
      QByteArray::fromBase64Encoding(b64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  QByteArray plain;
  if (!inflateGzip(*decoded, &plain)) return std::nullopt;
  return QString::fromUtf8(plain);
}

// The "=" of the base64 padding is written as "%3D", which keeps the sign that parts key from
// value in a record out of the packed text.
QString TvFake::pack(const QString& text) {
  QString b64 = QString::fromLatin1(deflateGzip(text.toUtf8()).toBase64());
  b64.replace(QLatin1String("="), QLatin1String("%3D"));
  return b64;
}

// Cuts at ";" and then at the first "=" of each piece, so "@str:attr=a;value=b=c;" gives attr "a"
// and value "b=c". Pieces without "=" are skipped and a repeated key keeps its last value. Text
// without the head is no record, while the head alone is an empty one.
std::optional<QMap<QString, QString>> TvFake::parseRecord(const QString& text) {
  if (!text.startsWith(kHead)) return std::nullopt;
  QMap<QString, QString> out;
  for (const QString& piece : text.mid(kHead.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    if (eq < 0) continue;
    out.insert(piece.left(eq), piece.mid(eq + 1));
  }
  return out;
}

// Nothing is bound yet: until startOn(), startGroup() or bindAll() has run, the ports read as 0
// and sends are dropped.
TvFake::TvFake(Dialect dialect, const QString& host)
    : dialect_(dialect),
      host_(host),
      deviceInfo_{{QStringLiteral("deviceName"), QStringLiteral("Fake TV")},
                  {QStringLiteral("deviceType"), QStringLiteral("AndroidTV")}},
      oldName_(QStringLiteral("Fake TV|zevcast|0.0.0.0")) {}

// A failed bind only clears ok_, and bindAll() reports it after trying the rest. The handler
// carries the service's name, which is how onDatagram() knows where a datagram arrived.
void TvFake::bindSocket(const QString& name, quint16 port) {
  auto s = std::make_unique<platform::net::UdpSocket>();
  if (!s->bind(port, host_)) {
    ok_ = false;
    return;
  }
  s->setReceiveHandler([this, name](const QByteArray& data, const QString& h, quint16 p) {
    onDatagram(name, data, h, p);
  });
  sockets_[name] = std::move(s);
}

bool TvFake::bindAll(quint16 controlPort, quint16 donglePort) {
  // The old sockets are closed first, so that a second start can bind the ports they held.
  sockets_.clear();
  ok_ = true;
  bindSocket(QStringLiteral("control"), controlPort);
  bindSocket(QStringLiteral("dongle"), donglePort);
  if (dialect_ == Dialect::New) {
    bindSocket(kServer);
  } else {
    for (const QString& s : oldServices()) bindSocket(s);
  }
  return ok_;
}

// Starts one TV and points the app's settings at it. They are overridden only after every bind
// worked, so a failed start leaves them as they were.
bool TvFake::startOn(quint16 control, quint16 dongle) {
  if (!bindAll(control, dongle)) return false;
  auto& settings = platform::core::Settings::shared();
  // The bound ports are read back instead of using the arguments, since port 0 asks the system for
  // a free one.
  settings.override(QStringLiteral("tv.controlPort"), controlPort());
  settings.override(QStringLiteral("tv.dongleControlPort"), dongleControlPort());
  settings.override(QStringLiteral("tv.discoveryTargets"),
                    QJsonObject{{QStringLiteral("multicast"), QJsonArray{host_}},
                                {QStringLiteral("broadcast"), QJsonArray{host_}}});
  return true;
}

// Starts several TVs that share one pair of ports, as the settings hold a single control port and
// a single dongle port for all of them. The fakes therefore need different hosts.
bool TvFake::startGroup(const std::vector<TvFake*>& fakes) {
  if (fakes.empty()) return false;
  // The first fake takes free ports; the others bind the same ports on their own hosts.
  // A port another socket holds on every address makes a retry with new ports.
  for (int attempt = 0; attempt < 20; ++attempt) {
    bool ok = fakes.front()->bindAll(0, 0);
    const quint16 control = fakes.front()->controlPort();
    const quint16 dongle = fakes.front()->dongleControlPort();
    for (std::size_t i = 1; ok && i < fakes.size(); ++i) ok = fakes[i]->bindAll(control, dongle);
    if (!ok) {
      // All sockets are released, also those of fakes that did bind, so the next attempt starts
      // clean with a new pair of ports.
      for (TvFake* f : fakes) f->sockets_.clear();
      continue;
    }
    QJsonArray hosts;
    for (TvFake* f : fakes) hosts.append(f->host());
    auto& settings = platform::core::Settings::shared();
    settings.override(QStringLiteral("tv.controlPort"), control);
    settings.override(QStringLiteral("tv.dongleControlPort"), dongle);
    settings.override(QStringLiteral("tv.discoveryTargets"),
                      QJsonObject{{QStringLiteral("multicast"), hosts},
                                  {QStringLiteral("broadcast"), QJsonArray()}});
    return true;
  }
  return false;
}

// Keeps one answer per command, a later one replacing the earlier. onDatagram() uses them in the
// new dialect alone, for "info" messages that reach ServerService.
void TvFake::setInfoAnswer(const QString& cmd, const QJsonValue& param) {
  infoAnswers_[cmd] = param;
}

// Prepares answers for four information queries in one go. Answers set earlier for these commands
// are replaced, so a test that wants its own sets it afterwards.
void TvFake::answerDeviceQueries(const QString& typeText) {
  setInfoAnswer(QStringLiteral("ZEV_INFO_GET_DEVTYPE"),
                QJsonObject{{QStringLiteral("devType"), typeText}});
  setInfoAnswer(QStringLiteral("ZEV_INFO_GET_ABOUT"),
                QJsonObject{{QStringLiteral("mac"), QLatin1String(kMac)},
                            {QStringLiteral("model"), QLatin1String(kModel)},
                            {QStringLiteral("devPwd"), QLatin1String(kDevicePassword)}});
  setInfoAnswer(QStringLiteral("ZEV_INFO_GET_IPINFO"),
                QJsonObject{{QStringLiteral("routerIp"), QLatin1String(kRouterIp)}});
  setInfoAnswer(QStringLiteral("ZEV_INFO_GET_UPGRADEDATA"),
                QJsonObject{{QStringLiteral("version"), QLatin1String(kVersion)},
                            {QStringLiteral("devSN"), QLatin1String(kSerial)},
                            {QStringLiteral("mac"), QLatin1String(kMac)},
                            {QStringLiteral("apPwd"), QLatin1String(kDevicePassword)},
                            {QStringLiteral("server"), host_}});
}

quint16 TvFake::controlPort() const { return servicePort(QStringLiteral("control")); }
quint16 TvFake::dongleControlPort() const { return servicePort(QStringLiteral("dongle")); }

// 0 stands for a service that is not bound, which includes the services of the other dialect.
quint16 TvFake::servicePort(const QString& service) const {
  auto it = sockets_.find(service);
  return it == sockets_.end() ? 0 : it->second->localPort();
}

// Holds for each service that has no entry of its own in serviceAnswers_.
void TvFake::setConnectAnswer(ConnectAnswer answer, const QString& reason) {
  connectAnswer_ = answer;
  refuseReason_ = reason;
}

// Parsing comes first, then recording, answering and the observer. A datagram that is neither JSON
// nor a record, or that belongs to the other dialect, is still recorded but gets no answer.
void TvFake::onDatagram(const QString& socket, const QByteArray& data, const QString& host,
                        quint16 port) {
  Datagram d;
  d.socket = socket;
  d.localPort = servicePort(socket);
  d.fromHost = host;
  d.fromPort = port;
  d.atMs = platform::core::clock().nowMs();
  d.raw = data;
  QJsonParseError err{};
  const QJsonDocument doc = QJsonDocument::fromJson(data, &err);
  if (err.error == QJsonParseError::NoError && doc.isObject()) {
    d.isJson = true;
    d.json = doc.object();
    // "param" carries a JSON object written out as text, so it is parsed a second time. A plain
    // text there leaves paramObject unset.
    const QJsonDocument p =
        QJsonDocument::fromJson(d.json.value(QStringLiteral("param")).toString().toUtf8());
    if (p.isObject()) d.paramObject = p.object();
  } else if (auto rec = parseRecord(QString::fromUtf8(data))) {
    d.isRecord = true;
    d.record = *rec;
  }
  // Recorded before any answer goes out, so a send observer already finds the request among those
  // received.
  received_.push_back(d);
  if (fetchPushes_ && d.isJson && d.cmd() == QLatin1String("ZEV_COMMAND_PLAYER_PLAY") &&
      d.paramObject) {
    fetch(d.paramObject->value(QStringLiteral("url")).toString());
  }

  // Searches are answered on whichever socket they reach, connect requests only on these two.
  const bool isControl = socket == QLatin1String("control") || socket == QLatin1String("dongle");
  if (dialect_ == Dialect::New && d.isJson) {
    if (d.cmd() == QLatin1String("FINDSP")) {
      answerSearch(socket, d);
    } else if (d.cmd() == QLatin1String("CONNECTSP") && isControl) {
      answerConnect(socket, d);
    } else if (d.cmd() == QLatin1String("aliveCheck") && socket == kServer && answerAlive_) {
      sendFrom(kServer,
               compact({{QStringLiteral("type"), QStringLiteral("alive")},
                        {QStringLiteral("cmd"), QStringLiteral("aliveCheck")},
                        {QStringLiteral("param"), QString()}}),
               host, port);
    } else if (d.type() == QLatin1String("info") && socket == kServer &&
               infoAnswers_.count(d.cmd())) {
      // An object is sent as text inside "param", the same nesting that is parsed above; other
      // values go as they are. The key is known to exist here, so the lookup adds nothing.
      const QJsonValue& p = infoAnswers_[d.cmd()];
      sendFrom(kServer,
               compact({{QStringLiteral("type"), QStringLiteral("info")},
                        {QStringLiteral("cmd"), d.cmd()},
                        {QStringLiteral("param"),
                         p.isObject() ? QJsonValue(QString::fromUtf8(compact(p.toObject()))) : p}}),
               host, port);
    }
  } else if (dialect_ == Dialect::Old && d.isRecord) {
    if (d.record.value(QStringLiteral("command")) == QLatin1String("SQ")) {
      answerSearch(socket, d);
    } else if (d.record.value(QStringLiteral("command")) == QLatin1String("CONREQ") && isControl) {
      answerConnect(socket, d);
    } else if (socket == QLatin1String("AliveService") &&
               data == QByteArrayLiteral("@str:value=alivecheck;") && answerAlive_) {
      // The old check is compared byte for byte with the whole datagram, not parsed, so a record
      // with a further field is not answered.
      sendFrom(socket, QByteArrayLiteral("@str:value=yes;"), host, port);
    }
  }
  // Runs last, when the answers have already been handed to the sockets. It gets the local copy,
  // so changes to received_ do not affect it.
  if (receiveObserver_) receiveObserver_(d);
}

// The answer leaves from the socket that was asked and goes back to the asker's own port. The new
// dialect describes the device with deviceInfo_, the old one with oldName_ alone.
void TvFake::answerSearch(const QString& socket, const Datagram& d) {
  if (!answerSearch_) return;
  if (dialect_ == Dialect::New) {
    sendFrom(socket,
             compact({{QStringLiteral("type"), QStringLiteral("search")},
                      {QStringLiteral("cmd"), QStringLiteral("FINDSP")},
                      {QStringLiteral("param"), QString::fromUtf8(compact(deviceInfo_))}}),
             d.fromHost, d.fromPort);
  } else {
    sendFrom(socket,
             (QStringLiteral("@str:command=SF;name=") + oldName_ + QLatin1Char(';')).toUtf8(),
             d.fromHost, d.fromPort);
  }
}

// Decides which service the request is for, notes the client and then answers as set.
void TvFake::answerConnect(const QString&, const Datagram& d) {
  // An old request names the service it wants, while a new one means ServerService. A name without
  // a socket is ignored: no client is stored and nothing is sent.
  const QString service =
      dialect_ == Dialect::New ? kServer : d.record.value(QStringLiteral("service"));
  if (!sockets_.count(service)) return;
  // Stored before the answer is chosen, so even a refused or unanswered client can be sent pushes
  // afterwards.
  clients_[service] = {d.fromHost, d.fromPort};
  const auto own = serviceAnswers_.find(service);
  const ConnectAnswer answer = own == serviceAnswers_.end() ? connectAnswer_ : own->second;
  QByteArray reply;
  if (dialect_ == Dialect::New) {
    QJsonObject p{{QStringLiteral("response"), QStringLiteral("accepted")}};
    if (answer == ConnectAnswer::Refuse) {
      p = {{QStringLiteral("response"), QStringLiteral("refused")},
           {QStringLiteral("reason"), refuseReason_}};
    }
    reply = compact({{QStringLiteral("type"), QStringLiteral("connect")},
                     {QStringLiteral("cmd"), QStringLiteral("CONNECTSP")},
                     {QStringLiteral("param"), QString::fromUtf8(compact(p))}});
  } else {
    reply = answer == ConnectAnswer::Refuse
                ? (QStringLiteral("@str:response=refused;reason=") + refuseReason_ + ";").toUtf8()
                : QByteArrayLiteral("@str:response=accepted;");
  }
  if (answer == ConnectAnswer::Silent) return;
  // The reply comes from the service's socket, not from the control socket that took the request,
  // so its sender port is the service's own.
  sendFrom(service, reply, d.fromHost, d.fromPort);
  if (answer == ConnectAnswer::AcceptTwice) sendFrom(service, reply, d.fromHost, d.fromPort);
}

// Everything this fake sends passes here. An unbound socket or a port of 0 drops the data before
// the observer is told, so the observer sees no dropped pushes.
void TvFake::sendFrom(const QString& socket, const QByteArray& data, const QString& host,
                      quint16 port) {
  auto it = sockets_.find(socket);
  if (it == sockets_.end() || port == 0) return;
  if (sendObserver_) sendObserver_(data);
  it->second->send(data, host, port);
}

// Port 0 means that nobody has asked to connect to the service.
std::pair<QString, quint16> TvFake::clientOf(const QString& service) const {
  auto it = clients_.find(service);
  return it == clients_.end() ? std::pair<QString, quint16>{QString(), 0} : it->second;
}

// The address is looked up under the sending service first, then ServerService, then
// CommandService. With only CommandService connected, a push from InfoService still leaves from
// InfoService's socket but goes to the CommandService client's address.
void TvFake::sendRaw(const QString& fromSocket, const QByteArray& data) {
  auto client = clientOf(fromSocket);
  if (client.second == 0) client = clientOf(kServer);
  if (client.second == 0) client = clientOf(QStringLiteral("CommandService"));
  sendFrom(fromSocket, data, client.first, client.second);
}

// Reaches a port that made no connect request. The host is taken from the first stored client, or
// is the loopback address when there is none.
void TvFake::sendRawTo(const QString& fromSocket, const QByteArray& data, quint16 phonePort) {
  QString host = QStringLiteral("127.0.0.1");
  if (!clients_.empty()) host = clients_.begin()->second.first;
  sendFrom(fromSocket, data, host, phonePort);
}

void TvFake::sendNew(const QString& type, const QString& cmd, const QJsonValue& param,
                     const QJsonObject& extra) {
  // `extra` goes in first, so the three fixed fields win over fields of the same name in it.
  QJsonObject m = extra;
  m.insert(QStringLiteral("type"), type);
  m.insert(QStringLiteral("cmd"), cmd);
  m.insert(QStringLiteral("param"),
           param.isObject() ? QJsonValue(QString::fromUtf8(compact(param.toObject()))) : param);
  sendRaw(kServer, compact(m));
}

// AliveService is bound in the old dialect only, so in the new one this sends nothing.
void TvFake::sendAliveCheck() {
  sendRaw(QStringLiteral("AliveService"), QByteArrayLiteral("@str:value=alivecheck;"));
}

// The value is put in unescaped, and a ";" in it would end it for a reader such as parseRecord().
// Like sendAliveCheck(), this has a socket only in the old dialect.
void TvFake::sendAttribute(const QString& attr, const QString& value) {
  sendRaw(QStringLiteral("InfoService"), (QStringLiteral("@str:attr=") + attr +
                                          QStringLiteral(";value=") + value + QLatin1Char(';'))
                                             .toUtf8());
}

namespace {
// Writes an object as a record, keys in sorted order: {"b": "x", "a": 5} becomes "@str:a=5;b=x;".
// Numbers are printed with six significant digits, so longer ones should come as strings. Other
// kinds of value, such as true, come out as 0.
QString oldRecordOf(const QJsonObject& o) {
  QString r = QStringLiteral("@str:");
  for (auto it = o.begin(); it != o.end(); ++it) {
    const QString v =
        it.value().isString() ? it.value().toString() : QString::number(it.value().toDouble());
    r += it.key() + QLatin1Char('=') + v + QLatin1Char(';');
  }
  return r;
}
}  // namespace

void TvFake::sendPlayData(const QJsonObject& play) {
  if (dialect_ == Dialect::New) {
    sendNew(QStringLiteral("info"), QStringLiteral("ZEV_INFO_GET_PLAYDATA"), play);
  } else {
    // Packing hides the inner record's ";" and "=" from the record around it.
    sendAttribute(QStringLiteral("ZEV_INFO_MEDIA_DATA"), pack(oldRecordOf(play)));
  }
}

void TvFake::sendTimeData(const QJsonObject& time) {
  if (dialect_ == Dialect::New) {
    sendNew(QStringLiteral("info"), QStringLiteral("ZEV_INFO_GET_TIMEDATA"), time);
  } else {
    sendAttribute(QStringLiteral("ZEV_INFO_DONGLE_CURTIME"), oldRecordOf(time));
  }
}

void TvFake::sendVolume(int volume) {
  if (dialect_ == Dialect::New) {
    // The new dialect has no volume message here; the volume goes out as play data with just this
    // one field. The old one uses an attribute of its own, where 30 is the packed form of
    // "@str:volume=30;".
    sendPlayData({{QStringLiteral("volumeValue"), volume}});
  } else {
    sendAttribute(QStringLiteral("ZEV_INFO_VOLUME_DATA"),
                  pack(QStringLiteral("@str:volume=%1;").arg(volume)));
  }
}

// Both dialects send the position as one text, "10/200" for 10 of 200. `withSession` matters in
// the new dialect only, where it adds two fields beside "param".
void TvFake::sendSeek(const QString& curTime, const QString& totalTime, bool withSession) {
  const QString value = curTime + QLatin1Char('/') + totalTime;
  if (dialect_ == Dialect::New) {
    QJsonObject extra;
    if (withSession) {
      extra.insert(QStringLiteral("session"), QStringLiteral("tvroqe_tv"));
      extra.insert(QStringLiteral("mode"), QStringLiteral("sync"));
    }
    sendNew(QStringLiteral("info"), QStringLiteral("ZEV_INFO_PLAYER_SEEK"), value, extra);
  } else {
    sendAttribute(QStringLiteral("ZEV_INFO_PLAYER_SEEK"), value);
  }
}

// Returns copies in order of arrival, so the result stays valid while further datagrams come in.
std::vector<TvFake::Datagram> TvFake::receivedOn(const QString& socket) const {
  std::vector<Datagram> out;
  for (const auto& d : received_) {
    if (d.socket == socket) out.push_back(d);
  }
  return out;
}

// Looks at JSON messages alone; an old record keeps its command under "command" and is not found
// this way.
std::vector<TvFake::Datagram> TvFake::withCmd(const QString& cmd) const {
  std::vector<Datagram> out;
  for (const auto& d : received_) {
    if (d.isJson && d.cmd() == cmd) out.push_back(d);
  }
  return out;
}

// Counts datagrams equal to `text` in every byte, on whichever socket they came.
int TvFake::countText(const QByteArray& text) const {
  int n = 0;
  for (const auto& d : received_) n += d.raw == text ? 1 : 0;
  return n;
}

}  // namespace hc::test
