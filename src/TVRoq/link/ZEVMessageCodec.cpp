/*
 * Builds the datagrams sent to a TV and reads those it sends back, in two dialects: a JSON object
 * with type, cmd and param, and an older text record of "key=value;" pairs after "@str:". Outgoing
 * calls shape their arguments into a parameter object or a record and end in one of the two pack
 * functions or in UTF-8 text. Incoming data goes through parseIncoming, which settles the dialect,
 * and then to the small readers that look at the result. The functions hold no state between
 * calls; a ZEVParseBudget passed by reference carries the inflate allowance through one parse.
 */
#include "ZEVMessageCodec.h"

#include <QJsonDocument>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <cmath>
#include <limits>

#include "BaseSixtyFour.h"
#include "HMIRSharedFunction.h"
#include "HMTextHelpers.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

namespace {

const QString kHead = QStringLiteral("@str:");
const QString kMessageCodecServerService = QStringLiteral("ServerService");
const QString kMessageCodecSession = QStringLiteral("tvroqe_tv");
const QString kSync = QStringLiteral("sync");
const QString kEmpty = QLatin1String("");
const QString kCommand = QStringLiteral("command");
const QString kInfo = QStringLiteral("info");
const QString kInput = QStringLiteral("input");

using Codec = ZEVMessageCodec;

// The leading integer of a text, as the TV's values are read; 0 when there is none.
qint64 intValue(const QString& text) { return Codec::leadingInteger(text).value_or(0); }

// "YES", "Y", "true", "T" or a leading non-zero digit read as true.
bool boolValue(const QString& text) {
  const QString t = text.trimmed();
  if (t.isEmpty()) return false;
  // The first letter alone decides, whatever follows it. Without a Y or T the text counts as a
  // number: "-1" is true, while "0" and "no" are false, the latter because it has no leading
  // integer.
  const QChar c = t.at(0).toUpper();
  if (c == QLatin1Char('Y') || c == QLatin1Char('T')) return true;
  return intValue(t) != 0;
}

// Fixed notation with six decimals, so 1.5 becomes "1.500000" and small values do not switch to an
// exponent.
QString sixDecimals(float v) { return QString::asprintf("%f", static_cast<double>(v)); }

std::optional<QByteArray> message(const QString& type, const QString& cmd,
                                  const std::optional<QString>& param, bool withSession = false) {
  // Both forms carry the same type, command and parameter; the session form adds the fixed session
  // name and "sync" mode.
  return withSession ? Codec::packMessageWithType_command_message_session_mode(
                           type, cmd, param, kMessageCodecSession, kSync)
                     : Codec::packMessageWithType_command_message(type, cmd, param);
}

// A message whose param is the JSON text of a parameter object.
std::optional<QByteArray> withParams(const QString& type, const QString& cmd,
                                     const QJsonObject& params, bool withSession = false) {
  // The object is serialised to text first and that text becomes a JSON string, so it is encoded
  // twice: {"ssid":"a"} travels as "param":"{\"ssid\":\"a\"}". paramObject undoes the same nesting
  // on incoming messages.
  const auto p = Codec::packParams(params);
  if (!p) return std::nullopt;
  return message(type, cmd, p, withSession);
}

QByteArray messageCodecUtf8(const QString& text) { return text.toUtf8(); }

// An older record whose packed inner record follows "params=".
QByteArray withPacked(const QString& prefix, const QString& inner) {
  // The packed text has its "=" padding escaped by packString, so the pair keeps exactly one "=",
  // which is what messageToDic_parse demands of a pair.
  return messageCodecUtf8(prefix + Codec::packString(inner) + QLatin1Char(';'));
}

// Only "[" and "]" escaped, as the upgrade order and the media push do.
QString escapeBrackets(QString text) {
  text.replace(QLatin1String("["), QLatin1String("%5B"));
  text.replace(QLatin1String("]"), QLatin1String("%5D"));
  return text;
}

// A player or app command in the new dialect: its message type, command and parameter.
// `seekRecord` is the "time=…;seek=…;" record a seek carries, read as pairs; a seek
// without a time is not sendable. `setVolumeToo` also takes "ZEV_COMMAND_SET_VOLUME" as
// a volume change.
struct NewDialectControl {
  QString type;
  QString cmd;
  std::optional<QString> param;
  bool sendable = true;  // false for a seek without a time
};

// Both seek names count here because the older-dialect builders send a seek's value raw and escape
// the value of other commands. A new seek command has to be added here, or its separators would be
// escaped.
bool isSeek(const QString& command) {
  return command == QLatin1String("ZEV_COMMAND_PLAYER_SEEK") ||
         command == QLatin1String("ZEV_COMMAND_TV_PLAYER_SEEK");
}

// A seek value record, possibly escaped, with or without its head, as a record.
QJsonObject seekRecordOf(const QString& value) {
  // Unescape before looking for the head and splitting: "@str:time%3D90%3Bseek%3DYES%3B" becomes
  // "time=90;seek=YES;" and then {"time":"90","seek":"YES"}. A bare "90" has no "=" and gives an
  // empty record, which callers read as a seek without a time.
  QString seek = value;
  seek.replace(QLatin1String("%3D"), QLatin1String("="));
  seek.replace(QLatin1String("%3B"), QLatin1String(";"));
  return Codec::messageToDic_parse(Codec::checkMessageHead(seek).value_or(seek), false);
}

NewDialectControl newDialectControl(const QString& command, const QString& value,
                                    const QJsonObject& seekRecord, bool setVolumeToo) {
  // Starts as a plain pass-through (type "command", same name, value as parameter); the branches
  // below change only what differs, so an unlisted command goes out as given.
  NewDialectControl c{kCommand, command, value};
  if (command == QLatin1String("ZEV_COMMAND_GET_DONGLEINFO")) {
    c.type = kInfo;
    c.cmd = QStringLiteral("ZEV_INFO_GET_PLAYDATA");
    c.param = kEmpty;
  } else if (command == QLatin1String("ZEV_INFO_GET_RESOURCEDATA")) {
    c.type = kInfo;
    c.param = kEmpty;
  } else if (command == QLatin1String("ZEV_COMMAND_TV_PLAYER_SEEK")) {
    // Only the name changes. The value stays the parameter as given, without the seekTime object
    // that the next branch builds.
    c.cmd = QStringLiteral("ZEV_COMMAND_PLAYER_SEEK");
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_SEEK")) {
    // "time=90;seek=YES;" gives {"seekTime":90,"isExecute":true}. A missing "seek" reads as false
    // and is still sent, but a missing time stops the command, since 0 would be a real position.
    const auto time = Codec::leadingInteger(seekRecord.value(QStringLiteral("time")).toString());
    if (!time) {
      c.sendable = false;
      return c;
    }
    c.param = Codec::packParams(
        QJsonObject{{QStringLiteral("seekTime"), *time},
                    {QStringLiteral("isExecute"),
                     boolValue(seekRecord.value(QStringLiteral("seek")).toString())}});
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_VOLUME_SEEK") ||
             (setVolumeToo && command == QLatin1String("ZEV_COMMAND_SET_VOLUME"))) {
    // "35" becomes {"volumeValue":35}, and a value without a leading number becomes 0. When
    // setVolumeToo is false, ZEV_COMMAND_SET_VOLUME skips this branch and keeps its value as plain
    // text.
    c.cmd = QStringLiteral("ZEV_COMMAND_SET_VOLUME");
    c.param = Codec::packParams(QJsonObject{{QStringLiteral("volumeValue"), intValue(value)}});
  } else if (command == QLatin1String("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE")) {
    c.cmd = QStringLiteral("ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME");
  }
  return c;
}

// Folds the two seek names into one for the older dialect; other names pass unchanged.
QString oldCommandName(const QString& command) {
  return command == QLatin1String("ZEV_COMMAND_TV_PLAYER_SEEK")
             ? QStringLiteral("ZEV_COMMAND_PLAYER_SEEK")
             : command;
}

// The new dialect's push object; `anyRsid` sends any non-empty rsid as "mediaID".
QJsonObject pushParams(const ZEVMediaPush& p, bool anyRsid) {
  // parseStatus goes out as text here, while the history id and seek time added below are JSON
  // numbers; keep each kind when editing.
  QJsonObject o{{QStringLiteral("url"), p.url},
                {QStringLiteral("preUrl"), p.preURL},
                {QStringLiteral("mediaType"), Codec::getMediaType(p.mediaType)},
                {QStringLiteral("extra"), p.extra},
                {QStringLiteral("name"), p.name},
                {QStringLiteral("parseStatus"), QString::number(p.parseStatus)},
                {QStringLiteral("phone"), QStringLiteral("true")}};
  // Without anyRsid the id must begin with a positive integer: "12ab" is sent whole, "abc" and "0"
  // are left out. With anyRsid all three are sent.
  if (!p.rsid.isEmpty() && (anyRsid || intValue(p.rsid) > 0)) {
    o.insert(QStringLiteral("mediaID"), p.rsid);
  }
  if (p.uid && !p.uid->isEmpty()) o.insert(QStringLiteral("userId"), *p.uid);
  // Zero and negative values leave the key out altogether, so the receiver sees no field rather
  // than a 0.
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

// The older dialect's push record, playing `url`. Every text that comes from outside
// (extra, name and the two addresses) is escaped, so it cannot add fields.
QByteArray oldPushRecord(const ZEVMediaPush& p, const QString& url) {
  // Field values are escaped one by one before they are joined, because the separators written
  // here must stay raw. The address in "url" is the caller's choice, which is the one point where
  // the two old push builders differ.
  const QString record =
      QStringLiteral("@str:listSubName=;bill=;preLrcUrl=;parseStatus=") +
      QString::number(p.parseStatus) + QStringLiteral(";extra=") + Codec::encodeString(p.extra) +
      QStringLiteral(";caption=;iconurl=") + kEmpty + QStringLiteral(";type=") +
      QString::number(p.mediaType) + QStringLiteral(";memorytime=;url=") +
      Codec::encodeString(url) + QStringLiteral(";id=") + kEmpty +
      QStringLiteral(";subTitleList=[];preUrl=") + Codec::encodeString(p.preURL) +
      QStringLiteral(";parentID=;level=;movieEnd=;dir=") + kEmpty +
      QStringLiteral(";description=") + kEmpty + QStringLiteral(";name=") +
      Codec::encodeString(p.name) + QStringLiteral(";movieStart=;subType=;");
  // The bracket escape runs over the whole joined record, so the literal "subTitleList=[]" leaves
  // as "subTitleList=%5B%5D". It must come before packing; afterwards the text is Base64 and has
  // no brackets to find.
  return withPacked(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_CALL_PLAYER;params="),
                    escapeBrackets(record));
}

}  // namespace

// ---- new dialect ----------------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::packMessageWithType_command_message(
    const QString& type, const QString& cmd, const std::optional<QString>& param) {
  // A parameter of none leaves the "param" key out, whereas an empty text is sent as "param":"".
  // QJsonObject keeps its keys sorted, so the text reads cmd, param, type whatever the order here.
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

// Compact JSON text, meant to become the "param" string of a message and not a datagram by itself.
std::optional<QString> ZEVMessageCodec::packParams(const QJsonObject& params) {
  return QString::fromUtf8(QJsonDocument(params).toJson(QJsonDocument::Compact));
}

std::optional<QJsonValue> ZEVMessageCodec::parseMessageForNewSDK(const QByteArray& data) {
  // Uses the built-in default limits, not the stored settings; a caller that wants the settings
  // has to pass them.
  return parseMessageForNewSDK(data, ZEVLinkLimits());
}

std::optional<QJsonValue> ZEVMessageCodec::parseMessageForNewSDK(const QByteArray& data,
                                                                 const ZEVLinkLimits& limits) {
  // The length is tested before parsing, so oversized input costs no parse. With the default limit
  // 32768 bytes are accepted and 32769 are not. Empty input also gives none.
  if (data.isEmpty() || data.size() > limits.maxJsonBytes) return std::nullopt;
  return platform::core::json::parse(data);
}

void ZEVMessageCodec::ZEVSerialize(QJsonObject& params) {
  // Works in place, and on numbers and booleans alone; texts, arrays, objects and nulls stay as
  // they are. Only values change, not keys, so the iterator remains valid.
  for (auto it = params.begin(); it != params.end(); ++it) {
    const QJsonValue v = it.value();
    if (!v.isDouble() && !v.isBool()) continue;
    const double d = v.isBool() ? (v.toBool() ? 1.0 : 0.0) : v.toDouble();
    // The key prefix picks the form: "isOnline": 1 becomes "true", "count": 2.9 becomes "2", and
    // "count": true becomes "1". The test is a bare prefix, so a key such as "issue" is treated as
    // a flag too.
    if (it.key().startsWith(QLatin1String("is"))) {
      it.value() = !std::isnan(d) && d != 0.0 ? QStringLiteral("true") : QStringLiteral("false");
    } else {
      it.value() = QString::number(integerPart(d));
    }
  }
}

qint64 ZEVMessageCodec::integerPart(double value) {
  // Converting a double outside the range of qint64 is undefined behaviour in C++, so range and
  // NaN are settled before the cast. 2^63 is exact as a double while the largest qint64 is not,
  // hence ">=" at the top; -2^63 itself fits, hence the strict "<" below.
  constexpr double kTwoTo63 = 9223372036854775808.0;
  if (std::isnan(value)) return 0;
  if (value >= kTwoTo63) return std::numeric_limits<qint64>::max();
  if (value < -kTwoTo63) return std::numeric_limits<qint64>::min();
  return static_cast<qint64>(value);  // in range: the fraction is dropped
}

std::optional<qint64> ZEVMessageCodec::leadingInteger(const QString& text) {
  // Accepts leading white space and one sign, and ignores what follows the digits: " -42abc" gives
  // -42, "+7" gives 7, and "abc" or "" gives none. None lets callers tell a missing number from a
  // real 0.
  static const QRegularExpression re(QStringLiteral("^\\s*([+-]?)(\\d+)"));
  const auto m = re.match(text);
  if (!m.hasMatch()) return std::nullopt;
  const bool negative = m.capturedView(1) == QLatin1String("-");
  qint64 v = 0;
  for (const QChar c : m.capturedView(2)) {
    const int digit = c.digitValue();
    if (digit < 0) break;  // digits of other scripts end the number
    // Tested before multiplying, so v never overflows. For "-9223372036854775808" v is
    // 922337203685477580 when the last 8 arrives, the bound is 922337203685477579, and the
    // smallest qint64 is returned, which is the exact value. Anything larger in size is clamped to
    // the end its sign points to.
    if (v > (std::numeric_limits<qint64>::max() - digit) / 10) {
      return negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    }
    v = v * 10 + digit;
  }
  // v is at most the largest qint64 here, so negating it cannot overflow.
  return negative ? -v : v;
}

// ---- older dialect --------------------------------------------------------------------

std::optional<QString> ZEVMessageCodec::checkMessageHead(const QString& text) {
  // None means the head is missing; a text that is just the head gives an empty text. Callers rely
  // on that difference.
  if (!text.startsWith(kHead)) return std::nullopt;
  return text.mid(kHead.size());
}

QJsonObject ZEVMessageCodec::messageToDic_parse(const QString& text, bool decode) {
  // Each call gets a fresh budget with the default limits. To make several reads share one
  // allowance, pass the same budget to the overload below.
  ZEVParseBudget budget;
  return messageToDic_parse(text, decode, budget);
}

QJsonObject ZEVMessageCodec::messageToDic_parse(const QString& text, bool decode,
                                                ZEVParseBudget& budget) {
  // Counted in UTF-16 units, not bytes. A text that is too long gives an empty record, which looks
  // the same to the caller as a text without pairs.
  if (text.size() > budget.limits().maxRecordBytes) return QJsonObject();
  // Gathered in key order first (a later duplicate replaces the earlier one), so that
  // the object is built by appending.
  QMap<QString, QString> pairs;
  for (const QStringView piece : QStringView(text).split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
    const qsizetype eq = piece.indexOf(QLatin1Char('='));
    // "a=1;b=2=3;c;d=" gives {"a":"1","d":""}: "b" has two signs and "c" has none, so both are
    // dropped, while an empty value is kept. This is why an "=" inside a value, such as Base64
    // padding, has to travel as "%3D".
    if (eq < 0 || piece.indexOf(QLatin1Char('='), eq + 1) >= 0) continue;  // exactly one "="
    QString value = piece.mid(eq + 1).toString();
    // A value that cannot be unpacked keeps its key with an empty text. Values are unpacked in
    // text order, including ones a later duplicate replaces, and each takes its share of the
    // budget.
    if (decode) value = unpackString(value, budget).value_or(kEmpty);
    pairs.insert(piece.left(eq).toString(), value);
  }
  QJsonObject out;
  for (auto it = pairs.cbegin(); it != pairs.cend(); ++it) out.insert(it.key(), it.value());
  return out;
}

std::optional<QJsonObject> ZEVMessageCodec::parseMessage(const QString& text) {
  ZEVParseBudget budget;
  return parseMessage(text, budget);
}

std::optional<QJsonObject> ZEVMessageCodec::parseMessage(const QString& text,
                                                         ZEVParseBudget& budget) {
  // The outer values stay raw here, because how "value" is encoded depends on "attr". The result
  // has three cases: none for a packed value that cannot be read, an empty object for an attr not
  // handled below, and otherwise the decoded fields.
  const QJsonObject record = messageToDic_parse(text, false, budget);
  const QString attr = record.value(QStringLiteral("attr")).toString();
  const QString value = record.value(QStringLiteral("value")).toString();

  // A packed value holding a record with its head; none otherwise.
  auto packedRecord = [&]() -> std::optional<QString> {
    // Failure to unpack, a missing head and a head with nothing after it all end as none, so the
    // branches below need a single test.
    const auto inner = checkMessageHead(unpackString(value, budget).value_or(kEmpty));
    if (!inner || inner->isEmpty()) return std::nullopt;
    return inner;
  };

  if (attr == QLatin1String("ZEV_SYSTEM_SETTING")) {
    const auto inner = packedRecord();
    if (!inner) return std::nullopt;
    QJsonObject result;
    // Settings are nested: the packed record holds one packed value per group, which this call
    // unpacks, and each group is again a record with its own head. All of these unpackings draw on
    // the same budget, so the number of groups cannot multiply the inflate limit.
    const QJsonObject outer = messageToDic_parse(*inner, true, budget);
    for (auto it = outer.begin(); it != outer.end(); ++it) {
      // Unescaping comes before the head check and the split. A group without the head keeps its
      // key with an empty object, so one bad group does not discard the others.
      const auto rest = checkMessageHead(decodeString(it.value().toString()));
      result.insert(it.key(), rest ? messageToDic_parse(*rest, false, budget) : QJsonObject());
    }
    return result;
  }
  if (attr == QLatin1String("ZEV_INFO_MEDIA_DATA") ||
      attr == QLatin1String("ZEV_INFO_VOLUME_DATA")) {
    const auto inner = packedRecord();
    if (!inner) return std::nullopt;
    // Split first, unescape after: "name=a%3Bb;" must give "a;b" for name. Unescaping the whole
    // record first would turn that into a separator and lose the "b".
    QJsonObject result = messageToDic_parse(*inner, false, budget);
    for (auto it = result.begin(); it != result.end(); ++it) {
      it.value() = decodeString(it.value().toString());
    }
    return result;
  }
  if (attr == QLatin1String("ZEV_INFO_DONGLE_UPDATE") ||
      attr == QLatin1String("ZEV_INFO_DONGLE_DATA") ||
      attr == QLatin1String("ZEV_INFO_DONGLE_CURTIME")) {
    // This value is not packed; the inner record's separators are escaped instead. So the order is
    // the reverse of the media branch: "@str:ver%3D1%3Bsize%3D2%3B" loses its head, is unescaped
    // to "ver=1;size=2;" and is then split. The head is optional here.
    const QString rest = checkMessageHead(value).value_or(value);
    return messageToDic_parse(decodeString(rest), false, budget);
  }
  return QJsonObject();
}

QString ZEVMessageCodec::encodeString(const QString& text) { return HMText::encodeString(text); }

QString ZEVMessageCodec::decodeString(const QString& text) {
  QString s = text;
  // "%25" must be undone last. An escaped literal "%3D" travels as "%253D", and this order brings
  // back "%3D"; with "%25" first it would become "%3D" and then wrongly "=".
  s.replace(QLatin1String("%3D"), QLatin1String("="));
  s.replace(QLatin1String("%2C"), QLatin1String(","));
  s.replace(QLatin1String("%5D"), QLatin1String("]"));
  s.replace(QLatin1String("%5B"), QLatin1String("["));
  s.replace(QLatin1String("%3B"), QLatin1String(";"));
  s.replace(QLatin1String("%25"), QLatin1String("%"));
  return s;
}

QString ZEVMessageCodec::packString(const QString& text) {
  // The empty text packs too: its gzip member is valid, and unpacks to "".
  QString b64 =
      BaseSixtyFour::encode(HMIRSharedFunction::gzipMember(text.toUtf8()).value_or(QByteArray()));
  // Raw padding would give the record pair more than one "=", and messageToDic_parse would drop
  // the pair.
  b64.replace(QLatin1String("="), QLatin1String("%3D"));
  return b64;
}

std::optional<QString> ZEVMessageCodec::unpackString(const QString& value) {
  ZEVParseBudget budget;
  return unpackString(value, budget);
}

std::optional<QString> ZEVMessageCodec::unpackString(const QString& value, ZEVParseBudget& budget) {
  // The allowance is the smaller of the per-value limit and what is left for the datagram. With
  // the defaults of 64 KiB and 256 KiB, four values that use their full limit exhaust it, and a
  // fifth is refused below before it is decoded.
  const qsizetype limit = budget.nextInflateLimit();
  if (limit <= 0) return std::nullopt;
  QString b64 = value;
  // Undoes the padding escape of packString. Text that already has raw "=" passes through
  // unchanged, so both forms are read.
  b64.replace(QLatin1String("%3D"), QLatin1String("="));
  const auto zipped = BaseSixtyFour::decode(b64);
  // Only gzip streams (magic 1f 8b), not bare zlib ones.
  if (!zipped || zipped->size() < 2 || static_cast<unsigned char>(zipped->at(0)) != 0x1f ||
      static_cast<unsigned char>(zipped->at(1)) != 0x8b) {
    return std::nullopt;
  }
  const auto plain = HMIRSharedFunction::gunzipData(*zipped, limit);
  if (!plain) {
    // A value over the limit may have inflated up to it before giving up.
    budget.spendInflated(limit);
    return std::nullopt;
  }
  // Charged at the real size, and before the UTF-8 check, because the inflating has been done even
  // if the text is then refused.
  budget.spendInflated(plain->size());
  // Stateless makes a sequence cut off at the end count as an error; otherwise the decoder would
  // hold it back for a next call that does not come.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
  QString text = utf8(*plain);
  if (utf8.hasError()) return std::nullopt;
  if (text.isNull()) text = QLatin1String("");  // the empty text, not none
  return text;
}

// ---- reading what the TV sends --------------------------------------------------------

std::optional<ZEVIncomingMessage> ZEVMessageCodec::parseIncoming(const QByteArray& data) {
  return parseIncoming(data, ZEVLinkLimits());
}

std::optional<ZEVIncomingMessage> ZEVMessageCodec::parseIncoming(const QByteArray& data,
                                                                 const ZEVLinkLimits& limits) {
  // The first gate: nothing is converted or parsed for a datagram over the limit.
  if (data.size() > limits.maxDatagramBytes) return std::nullopt;
  ZEVIncomingMessage m;
  // JSON is tried first. The order cannot confuse the dialects, since a text starting with "@str:"
  // is not valid JSON. Data that fails as JSON falls through to the head check, and without the
  // head it gives none.
  if (const auto json = parseMessageForNewSDK(data, limits)) {
    // JSON whose top level is not an object is no message of either dialect.
    if (!json->isObject()) return std::nullopt;
    m.isNewDialect = true;
    m.message = json->toObject();
    m.cmd = m.message.value(QStringLiteral("cmd")).toString();
    // The parameter is kept as it came, either a JSON text or an object; paramObject sorts that
    // out when a reader needs it.
    m.param = m.message.value(QStringLiteral("param"));
    return m;
  }
  const auto body = checkMessageHead(QString::fromUtf8(data));
  if (!body) return std::nullopt;
  // Both forms are kept: the fixed replies are compared with the whole body, while other readers
  // look up fields in the record. A body without a valid pair is still a message, with an empty
  // record.
  m.body = *body;
  ZEVParseBudget budget(limits);
  m.record = messageToDic_parse(*body, false, budget);
  return m;
}

bool ZEVMessageCodec::isDiscoveryReply(const ZEVIncomingMessage& m) {
  // The dialect flag decides which field to trust, as cmd is filled in only for JSON messages and
  // the record only for older ones.
  return m.isNewDialect
             ? m.cmd == QLatin1String("FINDSP")
             : m.record.value(QStringLiteral("command")).toString() == QLatin1String("SF");
}

std::optional<QJsonObject> ZEVMessageCodec::discoveredDevice(const ZEVIncomingMessage& m,
                                                             const QString& host) {
  if (m.isNewDialect) {
    auto device = paramObject(m.param);
    if (!device) return std::nullopt;
    // Overwrites a "spIP" the device may have sent, so the entry carries the host given by the
    // caller.
    device->insert(QStringLiteral("spIP"), host);
    return device;
  }
  QString name = m.record.value(QStringLiteral("name")).toString();
  const QStringList parts = name.split(QLatin1Char('|'));
  // From the third part on, everything is replaced by the host: "a|b|c|d" with host "h" becomes
  // "a|b|h". A name with fewer than three parts is kept whole, and an empty one means there is no
  // device to report.
  if (parts.size() >= 3) name = parts[0] + QLatin1Char('|') + parts[1] + QLatin1Char('|') + host;
  if (name.isEmpty()) return std::nullopt;
  return QJsonObject{{QStringLiteral("deviceInfo"), name}};
}

std::optional<ZEVConnectReply> ZEVMessageCodec::connectReply(const ZEVIncomingMessage& m) {
  const auto p = paramObject(m.param);
  if (!p) return std::nullopt;
  // A key that is missing or not a text reads as an empty text; none is kept for a parameter that
  // is no object at all.
  return ZEVConnectReply{p->value(QStringLiteral("response")).toString(),
                         p->value(QStringLiteral("reason")).toString()};
}

bool ZEVMessageCodec::isConnectAccepted(const ZEVIncomingMessage& m) {
  // The whole body has to match, final ";" included, so the same field with another beside it is
  // not taken as acceptance. The two alive tests below compare in the same way.
  return !m.isNewDialect && m.body == QLatin1String("response=accepted;");
}

bool ZEVMessageCodec::isAliveAnswer(const ZEVIncomingMessage& m) {
  return !m.isNewDialect && m.body == QLatin1String("value=yes;");
}

bool ZEVMessageCodec::isAliveCheck(const ZEVIncomingMessage& m) {
  return !m.isNewDialect && m.body == QLatin1String("value=alivecheck;");
}

std::optional<QJsonObject> ZEVMessageCodec::paramObject(const QJsonValue& param) {
  return paramObject(param, ZEVLinkLimits());
}

std::optional<QJsonObject> ZEVMessageCodec::paramObject(const QJsonValue& param,
                                                        const ZEVLinkLimits& limits) {
  // Accepts the parameter both as an object and as JSON text, which is how this class itself sends
  // it. The length limit applies to the text form, since an object has already been parsed with
  // its message.
  if (param.isObject()) return param.toObject();
  if (!param.isString()) return std::nullopt;
  auto v = parseMessageForNewSDK(param.toString().toUtf8(), limits);
  if (!v || !v->isObject()) return std::nullopt;
  return v->toObject();
}

std::optional<QJsonObject> ZEVMessageCodec::splitSeek(const QString& value) {
  // "30/120" gives curTime "30" and totalTime "120", both still texts. "30/" gives an empty total,
  // and parts after the second are ignored. Without a slash the answer is none.
  if (!value.contains(QLatin1Char('/'))) return std::nullopt;
  const QStringList parts = value.split(QLatin1Char('/'));
  return QJsonObject{{QStringLiteral("curTime"), parts.value(0)},
                     {QStringLiteral("totalTime"), parts.value(1)}};
}

// ---- session messages -----------------------------------------------------------------

QByteArray ZEVMessageCodec::searchOld(const std::optional<QStringList>& services) {
  QString text = QStringLiteral("@str:command=SQ;services=");
  if (services && !services->isEmpty()) {
    // Each name is followed by a slash, the last one too: A and B give "services=A/B/;". No list
    // and an empty list both fall back to the fixed set below.
    for (const QString& s : *services) text += s + QLatin1Char('/');
  } else {
    text += QStringLiteral("CommandService/InfoService/ZevSensor/ZevInput/AliveService/");
  }
  text += QLatin1Char(';');
  return messageCodecUtf8(text);
}

QByteArray ZEVMessageCodec::searchNew() {
  // The result is dereferenced without a test, which holds because the pack function returns a
  // value on every path. If it ever gains a failure case, this, aliveNew and goodbyeNew need a
  // check.
  return *message(QStringLiteral("search"), QStringLiteral("FINDSP"), kEmpty);
}

std::optional<QByteArray> ZEVMessageCodec::connectRequestNew(const QString& clientName) {
  const auto p =
      packParams(QJsonObject{{QStringLiteral("clientName"), clientName},
                             {QStringLiteral("servicesName"), kMessageCodecServerService}});
  return message(QStringLiteral("connect"), QStringLiteral("CONNECTSP"), p);
}

QByteArray ZEVMessageCodec::connectRequestOld(const QString& service, const QString& clientName) {
  return messageCodecUtf8(QStringLiteral("@str:service=") + service + QStringLiteral(";client=") +
                          clientName + QStringLiteral(";command=CONREQ;"));
}

QByteArray ZEVMessageCodec::aliveNew() {
  return *message(QStringLiteral("alive"), QStringLiteral("aliveCheck"), kEmpty);
}

// Without its head this is the body isAliveCheck compares with, and the answer below is the one
// isAliveAnswer expects. Change each text together with its test.
QByteArray ZEVMessageCodec::aliveOld() { return QByteArrayLiteral("@str:value=alivecheck;"); }

QByteArray ZEVMessageCodec::aliveAnswerOld() { return QByteArrayLiteral("@str:value=yes;"); }

QByteArray ZEVMessageCodec::goodbyeNew() {
  return *message(QStringLiteral("connect"), QStringLiteral("DISCONNECTSP"), kEmpty);
}

// Has no "@str:" head, unlike the other older messages, so parseIncoming would give none for it.
QByteArray ZEVMessageCodec::goodbyeOld() { return QByteArrayLiteral("@bye"); }

// ---- command catalogue ----------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::keyPressNew(const QString& key) {
  return message(kInput, QStringLiteral("ZEV_COMMAND_INPUT_KEY_PRESS"), key);
}

QByteArray ZEVMessageCodec::keyPressOld(const QString& key) {
  // Input records name their command in "action" with type=input; player and app records have
  // action=exec and name it in "command".
  return messageCodecUtf8(
      QStringLiteral("@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=") + key +
      QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::mouseMoveNew(float y, float x) {
  // The arguments come as y, then x. Both are floats, so swapped arguments would compile without a
  // warning. The coordinates go out as JSON numbers here, and as six-decimal texts in the older
  // form.
  return withParams(kInput, QStringLiteral("ZEV_COMMAND_INPUT_MOVE"),
                    QJsonObject{{QStringLiteral("x"), static_cast<double>(x)},
                                {QStringLiteral("y"), static_cast<double>(y)}});
}

QByteArray ZEVMessageCodec::mouseMoveOld(float y, float x) {
  return messageCodecUtf8(QStringLiteral("@str:action=ZEV_COMMAND_INPUT_MOVE;type=input;params=") +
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
  // The axes are sent as six-decimal texts rather than numbers, matching the digits of the older
  // record.
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SENSOR_CHANGED"),
                    QJsonObject{{QStringLiteral("x"), sixDecimals(x)},
                                {QStringLiteral("y"), sixDecimals(y)},
                                {QStringLiteral("z"), sixDecimals(z)},
                                {QStringLiteral("accuracy"), QStringLiteral("1")},
                                {QStringLiteral("sensorType"), QStringLiteral("1")}});
}

QByteArray ZEVMessageCodec::sensorOld(float x, float y, float z) {
  return messageCodecUtf8(
      QStringLiteral("@str:action=exec;command=ZEV_COMMAND_SENSOR_CHANGED;params=") +
      packSensorValue_Y_Z(x, y, z) + QLatin1Char(';'));
}

QString ZEVMessageCodec::packSensorValue_Y_Z(float x, float y, float z) {
  // The list closes with a comma before the bracket: 1, 0 and -2.5 give
  // "[1.000000,0.000000,-2.500000,]". Its brackets and commas are escaped next, so the field
  // starts "%5B1.000000%2C", and then the whole record is packed.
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
  // The value is read as a seek record for every command, but only the seek branch uses the
  // result. Passing true also turns ZEV_COMMAND_SET_VOLUME into a volumeValue object.
  const NewDialectControl c = newDialectControl(command, value, seekRecordOf(value), true);
  if (!c.sendable || !c.param) return std::nullopt;
  return message(c.type, c.cmd, c.param, withSession);
}

std::optional<QByteArray> ZEVMessageCodec::tvControlOld(const QString& command,
                                                        const QString& value) {
  // Only this seek name needs a readable time. ZEV_COMMAND_TV_PLAYER_SEEK passes with its value as
  // given, just as it does in the new dialect.
  if (command == QLatin1String("ZEV_COMMAND_PLAYER_SEEK") && !isSeekRecord(value)) {
    return std::nullopt;
  }
  // Values such as the voice text come from outside: escaped, so they cannot add fields.
  // The seek values are built by the callers and sent as they are.
  return messageCodecUtf8(QStringLiteral("@str:action=exec;command=") + oldCommandName(command) +
                          QStringLiteral(";params=") +
                          (isSeek(command) ? value : encodeString(value)));
}

bool ZEVMessageCodec::isSeekRecord(const QString& value) {
  // "time=90;seek=YES;" qualifies, also in escaped form or with the head; "90" and "time=;" do
  // not, as neither yields a leading integer for time.
  return leadingInteger(seekRecordOf(value).value(QStringLiteral("time")).toString()).has_value();
}

bool ZEVMessageCodec::isPowerKey(const QString& command) {
  return command == QLatin1String("ZEV_KEY_POWER") ||
         command == QLatin1String("ZEV_COMMAND_POWER_OFF");
}

std::optional<QByteArray> ZEVMessageCodec::watchTvControlNew(const QString& command,
                                                             const QString& value) {
  // Power is sent as a key press of type "input", so it has to be caught before the player command
  // mapping, which would send it as type "command".
  if (isPowerKey(command)) return keyPressNew(command);
  QJsonObject seekRecord;
  if (command == QLatin1String("ZEV_COMMAND_PLAYER_SEEK")) {
    bool ok = false;
    const double seconds = value.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(seconds)) return std::nullopt;
    // The seconds are rounded to a whole number and put in the record form the shared mapping
    // reads: "12.6" becomes time "13" and ends as {"seekTime":13,"isExecute":true}.
    seekRecord = {{QStringLiteral("time"), QString::asprintf("%.f", seconds)},
                  {QStringLiteral("seek"), QStringLiteral("YES")}};
  }
  // The last argument is false, so ZEV_COMMAND_SET_VOLUME keeps its plain text value here, unlike
  // in tvControlNew.
  const NewDialectControl c = newDialectControl(command, value, seekRecord, false);
  if (!c.sendable) return std::nullopt;
  return message(c.type, c.cmd, c.param);
}

QByteArray ZEVMessageCodec::watchTvControlOld(const QString& command, const QString& value) {
  if (isPowerKey(command)) return keyPressOld(command);
  // The seek value here is a number, sent as given.
  return messageCodecUtf8(QStringLiteral("@str:action=exec;command=") + oldCommandName(command) +
                          QStringLiteral(";params=") +
                          (isSeek(command) ? value : encodeString(value)));
}

std::optional<QByteArray> ZEVMessageCodec::settingNew(const QString& key, const QString& value) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_CHANG_SETTING"),
                    QJsonObject{{QStringLiteral("value"), value}, {QStringLiteral("config"), key}});
}

QByteArray ZEVMessageCodec::settingOld(const QString& key, const QString& value) {
  // The value is escaped inside the inner record before packing; after unpacking, the reader still
  // needs those escapes to split the fields correctly.
  return withPacked(QStringLiteral("@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params="),
                    QStringLiteral("@str:value=") + encodeString(value) +
                        QStringLiteral(";config=") + key + QLatin1Char(';'));
}

std::optional<QByteArray> ZEVMessageCodec::systemControlNew(const QString& subcommand) {
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_TV_SYSTEM_CTRL"),
                    QJsonObject{{QStringLiteral("subcommand"), subcommand}});
}

std::optional<QByteArray> ZEVMessageCodec::displayModeNew(const QString& mode, bool bare) {
  const QString cmd = QStringLiteral("ZEV_COMMAND_SET_DISPLAY_MODE");
  // The bare form sends the mode itself as the parameter; the other wraps it as
  // {"displayMode":mode}.
  if (bare) return message(kCommand, cmd, mode);
  return withParams(kCommand, cmd, QJsonObject{{QStringLiteral("displayMode"), mode}});
}

std::optional<QByteArray> ZEVMessageCodec::screenShot(bool withSession) {
  const auto p =
      packParams(QJsonObject{{QStringLiteral("width"), 640}, {QStringLiteral("height"), 480}});
  return message(kCommand, QStringLiteral("ZEV_COMMAND_SCREENSHOT"), p, withSession);
}

std::optional<QByteArray> ZEVMessageCodec::infoQueryNew(const QString& cmd) {
  // The parameter is an empty text, so the "param" key is present in the message rather than left
  // out.
  return message(kInfo, cmd, kEmpty);
}

QByteArray ZEVMessageCodec::upgradeQueryOld() {
  // parseMessage has a branch for this attr and for the one in the settings query below, so a
  // reply naming the same attr can be decoded there.
  return QByteArrayLiteral("@str:action=query;attr=ZEV_INFO_DONGLE_UPDATE;params=;");
}

QByteArray ZEVMessageCodec::systemSettingsQueryOld() {
  return QByteArrayLiteral("@str:action=query;attr=ZEV_SYSTEM_SETTING;params=;");
}

std::optional<QByteArray> ZEVMessageCodec::upgradeNew(const ZEVDongleUpgrade& u) {
  // Five fields travel here; the description goes out in the older record alone, and the key names
  // differ between the two.
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_SET_UPGRADE"),
                    QJsonObject{{QStringLiteral("downloadUrl"), u.url},
                                {QStringLiteral("md5"), u.md5},
                                {QStringLiteral("filesize"), u.fileSize},
                                {QStringLiteral("finalVersion"), u.version},
                                {QStringLiteral("packageOwner"), u.owner}});
}

QByteArray ZEVMessageCodec::upgradeOld(const ZEVDongleUpgrade& u) {
  // Every value comes from the upgrade server: escaped, so none can add fields.
  const QString inner = QStringLiteral("@str:download_url=") + encodeString(u.url) +
                        QStringLiteral(";md5=") + encodeString(u.md5) + QStringLiteral(";desc=") +
                        encodeString(u.desc) + QStringLiteral(";filesize=") +
                        encodeString(u.fileSize) + QStringLiteral(";final_version=") +
                        encodeString(u.version) + QStringLiteral(";package_owner=") +
                        encodeString(u.owner) + QLatin1Char(';');
  return withPacked(QStringLiteral("@str:action=exec;command=ZEV_COMMAND_EXEC_UPGRADE;params="),
                    escapeBrackets(inner));
}

std::optional<QByteArray> ZEVMessageCodec::dgtvSettingNew(const QString& key, const QString& type,
                                                          const QJsonValue& value) {
  // The value keeps its own JSON kind, so a number or boolean is not turned into text.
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
  // An open network sends neither password nor frequency: the frequency depends on the password
  // too, so one given without a password is not sent.
  if (!password.isEmpty()) {
    o.insert(QStringLiteral("password"), password);
    o.insert(QStringLiteral("freq"), freq);
  }
  return withParams(kCommand, QStringLiteral("ZEV_COMMAND_CONNECT_AP"), o);
}

std::optional<QByteArray> ZEVMessageCodec::testSessionNew(const QString& mode) {
  // Everything but the mode is a fixed test text, including a session name other than the one real
  // commands use.
  return packMessageWithType_command_message_session_mode(
      kInput, QStringLiteral("testcmd"), QStringLiteral("testparam"), QStringLiteral("test"), mode);
}

// ---- media push -----------------------------------------------------------------------

std::optional<QByteArray> ZEVMessageCodec::mediaPushNew(const ZEVMediaPush& push,
                                                        bool withSession) {
  // Passing false holds back an rsid without a positive leading integer. needHistory is added here
  // rather than in the shared object, so the watch push below goes out without it.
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
  // Plays the given address whether or not there is a parse source, where mediaPushOld would
  // switch to the page address.
  return oldPushRecord(push, push.url);
}

std::optional<QByteArray> ZEVMessageCodec::livePushNew(const ZEVLivePush& push, bool withSession) {
  QString typeName;
  // Not interchangeable with getMediaType: a code outside this list gives an empty type name here,
  // while that function answers MEDIA_VIDEO.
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
  // Leaves out just the absent and null values; an empty text, 0 or false counts as given and is
  // sent.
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
      // Video is the fallback, so 22 and unknown codes end up here as well.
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

void ZEVMessageCodec::checkParam_isKindOfClass_defaultValue(const QJsonValue& value,
                                                            QJsonValue::Type kind,
                                                            const QJsonValue& defaultValue) {
  Q_UNUSED(defaultValue);
  // Compares the exact JSON kind. Integers and fractions are both Double, and a missing value is
  // Undefined, which differs from Null. A mismatch is logged and the caller carries on with its
  // value unchanged.
  if (value.type() != kind) {
    platform::core::Log::debug(QStringLiteral("tv-link"),
                               QStringLiteral("push argument of another kind, sent as given"));
  }
}
