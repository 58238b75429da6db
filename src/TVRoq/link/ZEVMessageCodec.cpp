#include "ZEVMessageCodec.h"

#include <QJsonDocument>
#include <QRegularExpression>

#include "BaseSixtyFour.h"
#include "HMIRSharedFunction.h"
#include "HMTextHelpers.h"
#include "platform/core/Json.h"

namespace {

const QString kHead = QStringLiteral("@str:");
const QString kServerService = QStringLiteral("ServerService");
const QString kSession = QStringLiteral("tvroqe_tv");
const QString kSync = QStringLiteral("sync");
const QString kEmpty = QLatin1String("");
const QString kCommand = QStringLiteral("command");
const QString kInfo = QStringLiteral("info");
const QString kInput = QStringLiteral("input");

using Codec = ZEVMessageCodec;

// The leading integer of a text, as the TV's values are read: optional blanks and sign,
// then digits; 0 when there are none.
qint64 intValue(const QString& text) {
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?\\d+)"));
  const auto m = re.match(text);
  return m.hasMatch() ? m.captured(1).toLongLong() : 0;
}

// "YES", "Y", "true", "T" or a leading non-zero digit read as true.
bool boolValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  const QChar c = t.at(0).toUpper();
  if (c == QLatin1Char('Y') || c == QLatin1Char('T')) return true;
  return intValue(t) != 0;
}

QString sixDecimals(float v) { return QString::asprintf("%f", static_cast<double>(v)); }

std::optional<QByteArray> message(const QString& type, const QString& cmd,
                                  const std::optional<QString>& param, bool withSession = false) {
  return withSession ? Codec::packMessageWithType_command_message_session_mode(type, cmd, param,
                                                                               kSession, kSync)
                     : Codec::packMessageWithType_command_message(type, cmd, param);
}

// A message whose param is the JSON text of a parameter object.
std::optional<QByteArray> withParams(const QString& type, const QString& cmd,
                                     const QJsonObject& params, bool withSession = false) {
  const auto p = Codec::packParams(params);
  if (!p) return std::nullopt;
  return message(type, cmd, p, withSession);
}

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// An older record whose packed inner record follows "params=".
QByteArray withPacked(const QString& prefix, const QString& inner) {
  return utf8(prefix + Codec::packString(inner) + QLatin1Char(';'));
}

// Only "[" and "]" escaped, as the upgrade order and the media push do.
QString escapeBrackets(QString text) {
  text.replace(QLatin1String("["), QLatin1String("%5B"));
  text.replace(QLatin1String("]"), QLatin1String("%5D"));
  return text;
}

// A player or app command in the new dialect: its message type, command and parameter.
// `seekRecord` is the "time=…;seek=…;" record a seek carries; `setVolumeToo` also takes
// "ZEV_COMMAND_SET_VOLUME" as a volume change.
struct NewDialectControl {
  QString type;
  QString cmd;
  std::optional<QString> param;
};

NewDialectControl newDialectControl(const QString& command, const QString& value,
                                    const QString& seekRecord, bool setVolumeToo) {
  NewDialectControl c{kCommand, command, value};
  if (command == QLatin1String("ZEV_COMMAND_GET_DONGLEINFO")) {
    c.type = kInfo;
    c.cmd = QStringLiteral("ZEV_INFO_GET_PLAYDATA");
    c.param = kEmpty;
  } else if (command == QLatin1String("ZEV_INFO_GET_RESOURCEDATA")) {
    c.type = kInfo;
    c.param = kEmpty;
  } else if (command == QLatin1String("ZEV_COMMAND_TV_PLAYER_SEEK")) {
    c.cmd = QStringLiteral("ZEV_COMMAND_PLAYER_SEEK");
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_SEEK")) {
    const QJsonObject rec = Codec::messageToDic_parse(seekRecord, false);
    c.param = Codec::packParams(QJsonObject{
        {QStringLiteral("seekTime"), intValue(rec.value(QStringLiteral("time")).toString())},
        {QStringLiteral("isExecute"), boolValue(rec.value(QStringLiteral("seek")).toString())}});
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_VOLUME_SEEK") ||
             (setVolumeToo && command == QLatin1String("ZEV_COMMAND_SET_VOLUME"))) {
    c.cmd = QStringLiteral("ZEV_COMMAND_SET_VOLUME");
    c.param = Codec::packParams(QJsonObject{{QStringLiteral("volumeValue"), intValue(value)}});
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE")) {
    c.cmd = QStringLiteral("ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME");
  }
  return c;
}

QString oldCommandName(const QString& command) {
  return command == QLatin1String("ZEV_COMMAND_TV_PLAYER_SEEK")
             ? QStringLiteral("ZEV_COMMAND_PLAYER_SEEK")
             : command;
}

// The new dialect's push object; `anyRsid` sends any non-empty rsid as "mediaID".
QJsonObject pushParams(const ZEVMediaPush& p, bool anyRsid) {
  QJsonObject o{{QStringLiteral("url"), p.url},
                {QStringLiteral("preUrl"), p.preURL},
                {QStringLiteral("mediaType"), Codec::getMediaType(p.mediaType)},
                {QStringLiteral("extra"), p.extra},
                {QStringLiteral("name"), p.name},
                {QStringLiteral("parseStatus"), QString::number(p.parseStatus)},
                {QStringLiteral("phone"), QStringLiteral("true")}};
  if (!p.rsid.isEmpty() && (anyRsid || intValue(p.rsid) > 0)) {
    o.insert(QStringLiteral("mediaID"), p.rsid);
  }
  if (p.uid && !p.uid->isEmpty()) o.insert(QStringLiteral("userId"), *p.uid);
  if (p.hid > 0) o.insert(QStringLiteral("historyId"), p.hid);
  if (p.seekTime > 0) o.insert(QStringLiteral("seekTime"), p.seekTime);
  if (!p.currentSegment.isEmpty()) o.insert(QStringLiteral("childId"), p.currentSegment);
  o.insert(QStringLiteral("isOnline"),
           p.mediaFrom == 11 ? QStringLiteral("0") : QStringLiteral("1"));
  o.insert(QStringLiteral("content_providers"), Codec::getMediaProvider(p.mediaProvider));
  if (p.parseSource && !p.parseSource->isEmpty()) {
    o.insert(QStringLiteral("source"), *p.parseSource);
  }
  return o;
}

// The older dialect's push record, playing `url`.
QByteArray oldPushRecord(const ZEVMediaPush& p, const QString& url) {
  const QString record = QStringLiteral("@str:listSubName=;bill=;preLrcUrl=;parseStatus=") +
                         QString::number(p.parseStatus) + QStringLiteral(";extra=") + p.extra +
                         QStringLiteral(";caption=;iconurl=") + kEmpty + QStringLiteral(";type=") +
                         QString::number(p.mediaType) + QStringLiteral(";memorytime=;url=") +
                         Codec::encodeString(url) + QStringLiteral(";id=") + kEmpty +
                         QStringLiteral(";subTitleList=[];preUrl=") +
                         Codec::encodeString(p.preURL) +
                         QStringLiteral(";parentID=;level=;movieEnd=;dir=") + kEmpty +
                         QStringLiteral(";description=") + kEmpty + QStringLiteral(";name=") +
                         p.name + QStringLiteral(";movieStart=;subType=;");
  return withPacked(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_CALL_PLAYER;params="),
                    escapeBrackets(record));
}

}  // namespace

// ---- new dialect ----------------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::packMessageWithType_command_message(
    const QString& type, const QString& cmd, const std::optional<QString>& param) {
  QJsonObject o{{QStringLiteral("type"), type}, {QStringLiteral("cmd"), cmd}};
  if (param) o.insert(QStringLiteral("param"), *param);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QByteArray> ZEVMessageCodec::packMessageWithType_command_message_session_mode(
    const QString& type, const QString& cmd, const std::optional<QString>& param,
    const QString& session, const QString& mode) {
  QJsonObject o{{QStringLiteral("type"), type},
                {QStringLiteral("cmd"), cmd},
                {QStringLiteral("session"), session},
                {QStringLiteral("mode"), mode}};
  if (param) o.insert(QStringLiteral("param"), *param);
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

std::optional<QString> ZEVMessageCodec::packParams(const QJsonObject& params) {
  return QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
}

std::optional<QJsonValue> ZEVMessageCodec::parseMessageForNewSDK(const QByteArray& data) {
  if (data.isEmpty()) return std::nullopt;
  return platform::core::json::parse(data);
}

void ZEVMessageCodec::ZEVSerialize(QJsonObject& params) {
  for (auto it = params.begin(); it != params.end(); ++it) {
    const QJsonValue v = it.value();
    if (!v.isDouble() && !v.isBool()) continue;
    const double d = v.isBool() ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
    if (it.key().startsWith(QLatin1String("is"))) {
      it.value() = d != 0.0 ? QStringLiteral("true") : QStringLiteral("false");
    } else {
      it.value() = QString::number(static_cast<qint64>(d));
    }
  }
}

// ---- older dialect --------------------------------------------------------------------

std::optional<QString> ZEVMessageCodec::checkMessageHead(const QString& text) {
  if (!text.startsWith(kHead)) return std::nullopt;
  return text.mid(kHead.size());
}

QJsonObject ZEVMessageCodec::messageToDic_parse(const QString& text, bool decode) {
  QJsonObject out;
  for (const QString& piece : text.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const QStringList kv = piece.split(QLatin1Char('='));
    if (kv.size() != 2) continue;
    QString value = kv[1];
    if (decode) value = unpackString(value).value_or(kEmpty);
    out.insert(kv[0], value);
  }
  return out;
}

std::optional<QJsonObject> ZEVMessageCodec::parseMessage(const QString& text) {
  const QJsonObject record = messageToDic_parse(text, false);
  const QString attr = record.value(QStringLiteral("attr")).toString();
  const QString value = record.value(QStringLiteral("value")).toString();

  // A packed value holding a record with its head; none otherwise.
  auto packedRecord = [&]() -> std::optional<QString> {
    const auto inner = checkMessageHead(unpackString(value).value_or(kEmpty));
    if (!inner || inner->isEmpty()) return std::nullopt;
    return inner;
  };

  if (attr == QLatin1String("ZEV_SYSTEM_SETTING")) {
    const auto inner = packedRecord();
    if (!inner) return std::nullopt;
    QJsonObject result;
    const QJsonObject outer = messageToDic_parse(*inner, true);
    for (auto it = outer.begin(); it != outer.end(); ++it) {
      const auto rest = checkMessageHead(decodeString(it.value().toString()));
      result.insert(it.key(), rest ? messageToDic_parse(*rest, false) : QJsonObject());
    }
    return result;
  }
  if (attr == QLatin1String("ZEV_INFO_MEDIA_DATA") ||
      attr == QLatin1String("ZEV_INFO_VOLUME_DATA")) {
    const auto inner = packedRecord();
    if (!inner) return std::nullopt;
    QJsonObject result = messageToDic_parse(*inner, false);
    for (auto it = result.begin(); it != result.end(); ++it) {
      it.value() = decodeString(it.value().toString());
    }
    return result;
  }
  if (attr == QLatin1String("ZEV_INFO_DONGLE_UPDATE") ||
      attr == QLatin1String("ZEV_INFO_DONGLE_DATA") ||
      attr == QLatin1String("ZEV_INFO_DONGLE_CURTIME")) {
    const QString rest = checkMessageHead(value).value_or(value);
    return messageToDic_parse(decodeString(rest), false);
  }
  return QJsonObject();
}

QString ZEVMessageCodec::encodeString(const QString& text) { return HMText::encodeString(text); }

QString ZEVMessageCodec::decodeString(const QString& text) {
  QString s = text;
  s.replace(QLatin1String("%3D"), QLatin1String("="));
  s.replace(QLatin1String("%2C"), QLatin1String(","));
  s.replace(QLatin1String("%5D"), QLatin1String("]"));
  s.replace(QLatin1String("%5B"), QLatin1String("["));
  s.replace(QLatin1String("%3B"), QLatin1String(";"));
  s.replace(QLatin1String("%25"), QLatin1String("%"));
  return s;
}

QString ZEVMessageCodec::packString(const QString& text) {
  QString b64 =
      BaseSixtyFour::encode(HMIRSharedFunction::gzipData(text.toUtf8()).value_or(QByteArray()));
  b64.replace(QLatin1String("="), QLatin1String("%3D"));
  return b64;
}

std::optional<QString> ZEVMessageCodec::unpackString(const QString& value) {
  QString b64 = value;
  b64.replace(QLatin1String("%3D"), QLatin1String("="));
  const auto zipped = BaseSixtyFour::decode(b64);
  if (!zipped) return std::nullopt;
  const auto plain = HMIRSharedFunction::gunzipData(*zipped);
  if (!plain) return std::nullopt;
  return QString::fromUtf8(*plain);
}

// ---- reading what the TV sends --------------------------------------------------------

std::optional<ZEVIncomingMessage> ZEVMessageCodec::parseIncoming(const QByteArray& data) {
  ZEVIncomingMessage m;
  if (const auto json = parseMessageForNewSDK(data)) {
    // JSON whose top level is not an object is no message of either dialect.
    if (!json->isObject()) return std::nullopt;
    m.isNewDialect = true;
    m.message = json->toObject();
    m.cmd = m.message.value(QStringLiteral("cmd")).toString();
    m.param = m.message.value(QStringLiteral("param"));
    return m;
  }
  const auto body = checkMessageHead(QString::fromUtf8(data));
  if (!body) return std::nullopt;
  m.body = *body;
  m.record = messageToDic_parse(*body, false);
  return m;
}

bool ZEVMessageCodec::isDiscoveryReply(const ZEVIncomingMessage& m) {
  return m.isNewDialect
             ? m.cmd == QLatin1String("FINDSP")
             : m.record.value(QStringLiteral("command")).toString() == QLatin1String("SF");
}

std::optional<QJsonObject> ZEVMessageCodec::discoveredDevice(const ZEVIncomingMessage& m,
                                                             const QString& host) {
  if (m.isNewDialect) {
    auto device = paramObject(m.param);
    if (!device) return std::nullopt;
    device->insert(QStringLiteral("spIP"), host);
    return device;
  }
  QString name = m.record.value(QStringLiteral("name")).toString();
  const QStringList parts = name.split(QLatin1Char('|'));
  if (parts.size() >= 3) name = parts[0] + QLatin1Char('|') + parts[1] + QLatin1Char('|') + host;
  if (name.isEmpty()) return std::nullopt;
  return QJsonObject{{QStringLiteral("deviceInfo"), name}};
}

std::optional<ZEVConnectReply> ZEVMessageCodec::connectReply(const ZEVIncomingMessage& m) {
  const auto p = paramObject(m.param);
  if (!p) return std::nullopt;
  return ZEVConnectReply{p->value(QStringLiteral("response")).toString(),
                         p->value(QStringLiteral("reason")).toString()};
}

bool ZEVMessageCodec::isConnectAccepted(const ZEVIncomingMessage& m) {
  return !m.isNewDialect && m.body == QLatin1String("response=accepted;");
}

bool ZEVMessageCodec::isAliveAnswer(const ZEVIncomingMessage& m) {
  return !m.isNewDialect && m.body == QLatin1String("value=yes;");
}

bool ZEVMessageCodec::isAliveCheck(const ZEVIncomingMessage& m) {
  return !m.isNewDialect && m.body == QLatin1String("value=alivecheck;");
}

std::optional<QJsonObject> ZEVMessageCodec::paramObject(const QJsonValue& param) {
  if (param.isObject()) return param.toObject();
  if (!param.isString()) return std::nullopt;
  auto v = platform::core::json::parse(param.toString().toUtf8());
  if (!v || !v->isObject()) return std::nullopt;
  return v->toObject();
}

std::optional<QJsonObject> ZEVMessageCodec::splitSeek(const QString& value) {
  if (!value.contains(QLatin1Char('/'))) return std::nullopt;
  const QStringList parts = value.split(QLatin1Char('/'));
  return QJsonObject{{QStringLiteral("curTime"), parts.value(0)},
                     {QStringLiteral("totalTime"), parts.value(1)}};
}

// ---- session messages -----------------------------------------------------------------

QByteArray ZEVMessageCodec::searchOld(const std::optional<QStringList>& services) {
  QString text = QStringLiteral("@str:command=SQ;services=");
  if (services && !services->isEmpty()) {
    for (const QString& s : *services) text += s + QLatin1Char('/');
  } else {
    text += QStringLiteral("CommandService/InfoService/ZevSensor/ZevInput/AliveService/");
  }
  text += QLatin1Char(';');
  return utf8(text);
}

QByteArray ZEVMessageCodec::searchNew() {
  return *message(QStringLiteral("search"), QStringLiteral("FINDSP"), kEmpty);
}

std::optional<QByteArray> ZEVMessageCodec::connectRequestNew(const QString& clientName) {
  const auto p = packParams(QJsonObject{{QStringLiteral("clientName"), clientName},
                                        {QStringLiteral("servicesName"), kServerService}});
  return message(QStringLiteral("connect"), QStringLiteral("CONNECTSP"), p);
}

QByteArray ZEVMessageCodec::connectRequestOld(const QString& service, const QString& clientName) {
  return utf8(QStringLiteral("@str:service=") + service + QStringLiteral(";client=") + clientName +
              QStringLiteral(";command=CONREQ;"));
}

QByteArray ZEVMessageCodec::aliveNew() {
  return *message(QStringLiteral("alive"), QStringLiteral("aliveCheck"), kEmpty);
}

QByteArray ZEVMessageCodec::aliveOld() { return QByteArrayLiteral("@str:value=alivecheck;"); }

QByteArray ZEVMessageCodec::aliveAnswerOld() { return QByteArrayLiteral("@str:value=yes;"); }

QByteArray ZEVMessageCodec::goodbyeNew() {
  return *message(QStringLiteral("connect"), QStringLiteral("DISCONNECTSP"), kEmpty);
}

QByteArray ZEVMessageCodec::goodbyeOld() { return QByteArrayLiteral("@bye"); }

// ---- command catalogue ----------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::keyPressNew(const QString& key) {
  return message(kInput, QStringLiteral("ZEV_COMMAND_INPUT_KEY_PRESS"), key);
}

QByteArray ZEVMessageCodec::keyPressOld(const QString& key) {
  return utf8(QStringLiteral("@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=") + key +
              QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::mouseMoveNew(float y, float x) {
  return withParams(kInput, QStringLiteral("ZEV_COMMAND_INPUT_MOVE"),
                    QJsonObject{{QStringLiteral("x"), static_cast<double>(x)},
                                {QStringLiteral("y"), static_cast<double>(y)}});
}

QByteArray ZEVMessageCodec::mouseMoveOld(float y, float x) {
  return utf8(QStringLiteral("@str:action=ZEV_COMMAND_INPUT_MOVE;type=input;params=") +
              packMouseMoveValue_Y(y, x) + QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::mouseClickNew() {
  return message(kInput, QStringLiteral("ZEV_COMMAND_INPUT_MOUSE_CLICK"),
                 QStringLiteral("ZEV_KEY_MOUSE_OK"));
}

QByteArray ZEVMessageCodec::mouseClickOld() {
  return QByteArrayLiteral(
      "@str:action=ZEV_COMMAND_INPUT_MOUSE_CLICK;type=input;params=ZEV_KEY_MOUSE_OK;");
}

std::optional<QByteArray> ZEVMessageCodec::sensorNew(float x, float y, float z) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SENSOR_CHANGED"),
                    QJsonObject{{QStringLiteral("x"), sixDecimals(x)},
                                {QStringLiteral("y"), sixDecimals(y)},
                                {QStringLiteral("z"), sixDecimals(z)},
                                {QStringLiteral("accuracy"), QStringLiteral("1")},
                                {QStringLiteral("sensorType"), QStringLiteral("1")}});
}

QByteArray ZEVMessageCodec::sensorOld(float x, float y, float z) {
  return utf8(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_SENSOR_CHANGED;params=") +
              packSensorValue_Y_Z(x, y, z) + QLatin1Char(';'));
}

QString ZEVMessageCodec::packSensorValue_Y_Z(float x, float y, float z) {
  QString list = QLatin1Char('[') + sixDecimals(x) + QLatin1Char(',') + sixDecimals(y) +
                 QLatin1Char(',') + sixDecimals(z) + QStringLiteral(",]");
  // Every record escape but "=".
  list.replace(QLatin1String("%"), QLatin1String("%25"));
  list.replace(QLatin1String(";"), QLatin1String("%3B"));
  list.replace(QLatin1String("["), QLatin1String("%5B"));
  list.replace(QLatin1String("]"), QLatin1String("%5D"));
  list.replace(QLatin1String(","), QLatin1String("%2C"));
  return packString(QStringLiteral("@str:accuracy=1;sensorType=1;values=") + list +
                    QLatin1Char(';'));
}

QString ZEVMessageCodec::packMouseMoveValue_Y(float y, float x) {
  return packString(QStringLiteral("@str:y=") + sixDecimals(y) + QStringLiteral(";x=") +
                    sixDecimals(x) + QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::inputNew(const QString& command, const QString& value) {
  return message(kInput, command, value);
}

std::optional<QByteArray> ZEVMessageCodec::tvControlNew(const QString& command,
                                                        const QString& value, bool withSession) {
  QString seek = value;
  seek.replace(QLatin1String("%3D"), QLatin1String("="));
  seek.replace(QLatin1String("%3B"), QLatin1String(";"));
  const NewDialectControl c =
      newDialectControl(command, value, checkMessageHead(seek).value_or(seek), true);
  if (!c.param) return std::nullopt;
  return message(c.type, c.cmd, c.param, withSession);
}

QByteArray ZEVMessageCodec::tvControlOld(const QString& command, const QString& value) {
  return utf8(QStringLiteral("@str:action=exec;command=") + oldCommandName(command) +
              QStringLiteral(";params=") + value);
}

bool ZEVMessageCodec::isPowerKey(const QString& command) {
  return command == QLatin1String("ZEV_KEY_POWER") ||
         command == QLatin1String("ZEV_COMMAND_POWER_OFF");
}

std::optional<QByteArray> ZEVMessageCodec::watchTvControlNew(const QString& command,
                                                             const QString& value) {
  if (isPowerKey(command)) return keyPressNew(command);
  const NewDialectControl c = newDialectControl(
      command, value, QString::asprintf("time=%.f;seek=YES;", value.toDouble()), false);
  return message(c.type, c.cmd, c.param);
}

QByteArray ZEVMessageCodec::watchTvControlOld(const QString& command, const QString& value) {
  if (isPowerKey(command)) return keyPressOld(command);
  return tvControlOld(command, value);
}

std::optional<QByteArray> ZEVMessageCodec::settingNew(const QString& key, const QString& value) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_CHANG_SETTING"),
                    QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("config"), key}});
}

QByteArray ZEVMessageCodec::settingOld(const QString& key, const QString& value) {
  return withPacked(
      QStringLiteral("@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params="),
      QStringLiteral("@str:value=") + value + QStringLiteral(";config=") + key + QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::systemControlNew(const QString& subcommand) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_TV_SYSTEM_CTRL"),
                    QJsonObject{{QStringLiteral("subcommand"), subcommand}});
}

std::optional<QByteArray> ZEVMessageCodec::displayModeNew(const QString& mode, bool bare) {
  const QString cmd = QStringLiteral("ZEV_COMMAND_SET_DISPLAY_MODE");
  if (bare) return message(kCommand, cmd, mode);
  return withParams(kCommand, cmd, QJsonObject{{QStringLiteral("displayMode"), mode}});
}

std::optional<QByteArray> ZEVMessageCodec::screenShot(bool withSession) {
  const auto p =
      packParams(QJsonObject{{QStringLiteral("width"), 640}, {QStringLiteral("height"), 480}});
  return message(kCommand, QStringLiteral("ZEV_COMMAND_SCREENSHOT"), p, withSession);
}

std::optional<QByteArray> ZEVMessageCodec::infoQueryNew(const QString& cmd) {
  return message(kInfo, cmd, kEmpty);
}

QByteArray ZEVMessageCodec::upgradeQueryOld() {
  return QByteArrayLiteral("@str:action=query;attr=ZEV_INFO_DONGLE_UPDATE;params=;");
}

QByteArray ZEVMessageCodec::systemSettingsQueryOld() {
  return QByteArrayLiteral("@str:action=query;attr=ZEV_SYSTEM_SETTING;params=;");
}

std::optional<QByteArray> ZEVMessageCodec::upgradeNew(const ZEVDongleUpgrade& u) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SET_UPGRADE"),
                    QJsonObject{{QStringLiteral("downloadUrl"), u.url},
                                {QStringLiteral("md5"), u.md5},
                                {QStringLiteral("filesize"), u.fileSize},
                                {QStringLiteral("finalVersion"), u.version},
                                {QStringLiteral("packageOwner"), u.owner}});
}

QByteArray ZEVMessageCodec::upgradeOld(const ZEVDongleUpgrade& u) {
  const QString inner = QStringLiteral("@str:download_url=") + u.url + QStringLiteral(";md5=") +
                        u.md5 + QStringLiteral(";desc=") + u.desc + QStringLiteral(";filesize=") +
                        u.fileSize + QStringLiteral(";final_version=") + u.version +
                        QStringLiteral(";package_owner=") + u.owner + QLatin1Char(';');
  return withPacked(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_EXEC_UPGRADE;params="),
                    escapeBrackets(inner));
}

std::optional<QByteArray> ZEVMessageCodec::dgtvSettingNew(const QString& key, const QString& type,
                                                          const QJsonValue& value) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_DGTV_SETTING"),
                    QJsonObject{{QStringLiteral("type"), type},
                                {QStringLiteral("config"), key},
                                {QStringLiteral("value"), value}});
}

std::optional<QByteArray> ZEVMessageCodec::bluetoothNew(const QString& subcommand) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_BLUETOOTH_SETTING"),
                    QJsonObject{{QStringLiteral("subcommand"), subcommand}});
}

std::optional<QByteArray> ZEVMessageCodec::bluetoothDeviceNew(const QString& subcommand,
                                                              const QString& name, int type) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_BLUETOOTH_SETTING"),
                    QJsonObject{{QStringLiteral("subcommand"), subcommand},
                                {QStringLiteral("devType"), type},
                                {QStringLiteral("devName"), name}});
}

std::optional<QByteArray> ZEVMessageCodec::cityInfoNew(const QString& province, const QString& city,
                                                       const QString& district,
                                                       const QString& address) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SET_CITYINFO"),
                    QJsonObject{{QStringLiteral("province"), province},
                                {QStringLiteral("city"), city},
                                {QStringLiteral("district"), district},
                                {QStringLiteral("address"), address}});
}

std::optional<QByteArray> ZEVMessageCodec::systemRestoreNew(bool retainApps) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SET_SYSTEM_RESTORE"),
                    QJsonObject{{QStringLiteral("retainAppFlag"), retainApps}});
}

std::optional<QByteArray> ZEVMessageCodec::networkCommandNew(const QString& cmd,
                                                             const QString& ssid) {
  return withParams(kCommand, cmd, QJsonObject{{QStringLiteral("ssid"), ssid}});
}

std::optional<QByteArray> ZEVMessageCodec::connectNetworkNew(const QString& ssid,
                                                             const QString& password,
                                                             const QString& flags,
                                                             bool isNewConnect,
                                                             const QString& freq) {
  QJsonObject o{{QStringLiteral("ssid"), ssid},
                {QStringLiteral("flags"), flags},
                {QStringLiteral("isNewConnect"), isNewConnect}};
  if (!password.isEmpty()) {
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("freq"), freq);
  }
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_CONNECT_AP"), o);
}

std::optional<QByteArray> ZEVMessageCodec::testSessionNew(const QString& mode) {
  return packMessageWithType_command_message_session_mode(
      kInput, QStringLiteral("testcmd"), QStringLiteral("testparam"), QStringLiteral("test"), mode);
}

// ---- media push -----------------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::mediaPushNew(const ZEVMediaPush& push,
                                                        bool withSession) {
  QJsonObject o = pushParams(push, false);
  o.insert(QStringLiteral("needHistory"), push.needHistory);
  return message(kCommand, QStringLiteral("ZEV_COMMAND_PLAYER_PLAY"), packParams(o), withSession);
}

QByteArray ZEVMessageCodec::mediaPushOld(const ZEVMediaPush& push) {
  // Without a parse source (none, not empty) the TV plays the page address.
  return oldPushRecord(push, push.parseSource.has_value() ? push.url : push.preURL);
}

std::optional<QByteArray> ZEVMessageCodec::watchMediaPushNew(const ZEVMediaPush& push) {
  return message(kCommand, QStringLiteral("ZEV_COMMAND_PLAYER_PLAY"),
                 packParams(pushParams(push, true)));
}

QByteArray ZEVMessageCodec::watchMediaPushOld(const ZEVMediaPush& push) {
  return oldPushRecord(push, push.url);
}

std::optional<QByteArray> ZEVMessageCodec::livePushNew(const ZEVLivePush& push, bool withSession) {
  QString typeName;
  switch (push.mediaType) {
    case 16:
      typeName = QStringLiteral("MEDIA_PICTURE");
      break;
    case 22:
      typeName = QStringLiteral("MEDIA_VIDEO");
      break;
    case 23:
      typeName = QStringLiteral("MEDIA_AUDIO");
      break;
    case 39:
      typeName = QStringLiteral("MEDIA_LIVE");
      break;
    default:
      typeName = kEmpty;
      break;
  }
  QJsonObject o{{QStringLiteral("url"), push.url},
                {QStringLiteral("preUrl"), push.preURL},
                {QStringLiteral("mediaType"), typeName},
                {QStringLiteral("extra"), push.extra},
                {QStringLiteral("name"), push.name},
                {QStringLiteral("parseStatus"), QString::number(push.parseStatus)},
                {QStringLiteral("mediaID"), push.mediaID},
                {QStringLiteral("phone"), QStringLiteral("true")},
                {QStringLiteral("content_providers"), QStringLiteral("voole")}};
  auto given = [](const QJsonValue& v) { return !v.isUndefined() && !v.isNull(); };
  if (given(push.urlInfo)) o.insert(QStringLiteral("urlInfo"), push.urlInfo);
  if (given(push.urlListInfo)) o.insert(QStringLiteral("urlListInfo"), push.urlListInfo);
  if (given(push.version)) o.insert(QStringLiteral("version"), push.version);
  if (given(push.thirdResource)) o.insert(QStringLiteral("thirdResource"), push.thirdResource);
  if (given(push.userID)) o.insert(QStringLiteral("userId"), push.userID);
  return message(kCommand, QStringLiteral("ZEV_COMMAND_PLAYER_PLAY"), packParams(o), withSession);
}

QString ZEVMessageCodec::getMediaType(int code) {
  switch (code) {
    case 16:
      return QStringLiteral("MEDIA_PICTURE");
    case 23:
      return QStringLiteral("MEDIA_AUDIO");
    case 39:
      return QStringLiteral("MEDIA_LIVE");
    default:
      return QStringLiteral("MEDIA_VIDEO");
  }
}

QString ZEVMessageCodec::getMediaProvider(int code) {
  switch (code) {
    case 1:
      return QStringLiteral("voole");
    case 2:
      return QStringLiteral("iqiyi");
    default:
      return QStringLiteral("vorsel");
  }
}
