// Wire formats of both dialects, driven through the codec alone: no socket, no state.

#include "ZEVMessageCodec.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>
#include <limits>
#include <vector>

#include "HMIRSharedFunction.h"
#include "TvFake.h"

using Codec = ZEVMessageCodec;
using hc::test::TvFake;

namespace {

// Text that does not parse gives an empty object and no failure, so a mistyped literal would
// quietly compare as {}. Keep the literals valid JSON.
QJsonObject messageCodecObj(const char* json) {
  return QJsonDocument::fromJson(QByteArray(json)).object();
}

// A datagram in the tables' notation. New dialect: the compact JSON with a "param" that
// holds JSON text shown parsed (it must travel as text). Older dialect: the text with a
// packed "params" value shown unpacked, by the TV side's own inflater, as <…>.
QString messageCodecShown(const QByteArray& wire) {
  const QJsonDocument doc = QJsonDocument::fromJson(wire);
  if (doc.isObject()) {
    QJsonObject o = doc.object();
    const QJsonValue p = o.value("param");
    // A non-fatal check, since the ASSERT macros cannot be used in a function that returns a
    // value. A message without any "param" passes as well, because that member may be left out.
    EXPECT_TRUE(p.isUndefined() || p.isString()) << "param must travel as text";
    const QJsonDocument inner = QJsonDocument::fromJson(p.toString().toUtf8());
    // Only text that holds a JSON object is replaced. A plain parameter such as "ZEV_KEY_UP" does
    // not parse to an object and is shown as the text it is.
    if (inner.isObject()) o.insert("param", inner.object());
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
  }
  QString text = QString::fromUtf8(wire);
  if (const auto record = TvFake::parseRecord(text)) {
    const QString params = record->value("params");
    // An empty value must not reach the replace below: replacing an empty string in a QString
    // inserts the new text between all characters. The query messages with "params=;" are such a
    // case. A value that does not unpack is also left as it stands.
    if (const auto inner = TvFake::unpack(params); inner && !params.isEmpty()) {
      // The mouse message thus reads "params=<@str:y=5.000000;x=-3.000000;>;", so a table row can
      // show the inner record and not compressed bytes, which could differ between zlib builds.
      text.replace(params, "<" + *inner + ">");
    }
  }
  return text;
}

// The table's expectation in the same notation (JSON rows normalised).
QString expected(const char* row) {
  const QJsonDocument doc = QJsonDocument::fromJson(row);
  if (!doc.isObject()) return QString::fromUtf8(row);
  // Qt keeps the members of a JSON object sorted by key. Reading and writing the row again gives
  // the same order as messageCodecShown, so a table may list members in whatever order reads best.
  return QString::fromUtf8(doc.toJson(QJsonDocument::Compact));
}

// One line of a table. The message is built by a function and not stored ready-made, so the codec
// call runs inside the loop of checkWire, where the trace already names the row.
struct WireRow {
  const char* what;
  std::function<std::optional<QByteArray>()> build;
  const char* wire;
};

// Builds the message of each row and compares it in readable notation. A row whose build gives no
// message ends the whole table, because ASSERT returns from this function; a mere difference in
// text lets the later rows run.
void checkWire(const std::vector<WireRow>& rows) {
  for (const WireRow& r : rows) {
    SCOPED_TRACE(r.what);
    const auto bytes = r.build();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(messageCodecShown(*bytes).toStdString(), expected(r.wire).toStdString());
  }
}

}  // namespace

// ---- escapes, packed fields, records ------------------------------------------------

TEST(ZEVMessageCodec, EscapeRoundTripsAndKeepsLiteralEscapes) {
  // The escapes cover the characters that separate records and lists, and "%" itself. In the
  // address row ":", "/" and "?" stay as they are, while "%20" becomes "%2520" and comes back as
  // "%20". Without escaping "%", decoding could not tell a literal "%3B" from an escaped ";".
  struct Case {
    QString plain, escaped;
  } cases[] = {
      {"a;b=c", "a%3Bb%3Dc"},
      {"[1,2]", "%5B1%2C2%5D"},
      {"100%", "100%25"},
      {"%3B", "%253B"},  // a literal escape stays literal
      {"http://h/p?a=1;b=[x],%20", "http://h/p?a%3D1%3Bb%3D%5Bx%5D%2C%2520"},
      {"", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Codec::encodeString(c.plain), c.escaped) << c.plain.toStdString();
    EXPECT_EQ(Codec::decodeString(c.escaped), c.plain) << c.escaped.toStdString();
  }
}

TEST(ZEVMessageCodec, PackedFieldIsRealGzipInBase64WithoutEquals) {
  const QString text = QStringLiteral("@str:url=http://h/a%3Bb;name=电视;");
  const QString packed = Codec::packString(text);
  // "=" separates a key from its value in a record, so the padding of Base64 has to travel as
  // "%3D". The lines below undo that step by hand to look at the raw bytes.
  EXPECT_FALSE(packed.contains(QLatin1Char('=')));
  QString b64 = packed;
  b64.replace("%3D", "=");
  const QByteArray zipped = QByteArray::fromBase64(b64.toLatin1());
  // A gzip member has a header of 10 bytes and a trailer of 8, so 18 is the least size before any
  // content.
  ASSERT_GE(zipped.size(), 18);
  EXPECT_EQ(static_cast<unsigned char>(zipped[0]), 0x1f);  // gzip magic
  EXPECT_EQ(static_cast<unsigned char>(zipped[1]), 0x8b);
  // The TV side decodes it with its own inflater (gzip framing only).
  EXPECT_EQ(TvFake::unpack(packed), text);
  EXPECT_EQ(Codec::unpackString(TvFake::pack(text)), text);
  EXPECT_EQ(Codec::unpackString(QStringLiteral("not packed")), std::nullopt);
}

TEST(ZEVMessageCodec, TheEmptyTextPacksToTheEmptyGzipMemberAndBack) {
  const QString packed = Codec::packString(QStringLiteral(""));
  // Empty text still packs to a real gzip member and not to an empty value, so the receiver can
  // tell "empty" from "nothing sent".
  ASSERT_FALSE(packed.isEmpty());
  QString b64 = packed;
  b64.replace("%3D", "=");
  const QByteArray zipped = QByteArray::fromBase64(b64.toLatin1());
  EXPECT_TRUE(zipped.startsWith("\x1f\x8b"));
  EXPECT_EQ(HMIRSharedFunction::gunzipData(zipped), QByteArray(""));
  const std::optional<QString> back = Codec::unpackString(packed);
  ASSERT_TRUE(back.has_value());
  // Needed beside the comparison below, since Qt treats a null QString and an empty one as equal.
  // The optional says whether unpacking worked; the text in it must be empty but not null.
  EXPECT_FALSE(back->isNull());
  EXPECT_EQ(*back, "");
  EXPECT_EQ(TvFake::unpack(packed), QString(""));
  // In a record the value is the empty text too.
  EXPECT_EQ(Codec::messageToDic_parse("v=" + packed + ";", true), messageCodecObj(R"({"v":""})"));
}

TEST(ZEVMessageCodec, RecordParsingKeepsOnlyWellFormedPairs) {
  // Traced by pieces: the empty one and "noequals" are skipped, "two=x=y" is dropped because it
  // holds two "=", the second "a" replaces the first, and "e=" stays as an empty value.
  const QJsonObject r =
      Codec::messageToDic_parse(QStringLiteral("a=1;;noequals;two=x=y;b=2;a=3;e=;"), false);
  EXPECT_EQ(r, messageCodecObj(R"({"a":"3","b":"2","e":""})"));

  // A ";" inside a packed value does not split the record, because unpacking happens after the
  // split. A value that cannot be unpacked, such as "###", keeps its key and reads as empty text.
  const QString packed = Codec::packString(QStringLiteral("x;y"));
  const QJsonObject d =
      Codec::messageToDic_parse(QStringLiteral("p=") + packed + ";bad=###;", true);
  EXPECT_EQ(d, messageCodecObj(R"({"p":"x;y","bad":""})"));

  // Gives the text behind the head "@str:", or none when the head is missing. The goodbye "@bye"
  // starts with the same sign but carries no head, so it is none too.
  EXPECT_EQ(Codec::checkMessageHead(QStringLiteral("@str:a=1;")), QStringLiteral("a=1;"));
  EXPECT_EQ(Codec::checkMessageHead(QStringLiteral("a=1;")), std::nullopt);
  EXPECT_EQ(Codec::checkMessageHead(QStringLiteral("@bye")), std::nullopt);
}

TEST(ZEVMessageCodec, NewDialectParamIsJsonTextAndMayBeLeftOut) {
  const auto p = Codec::packParams(messageCodecObj(R"({"volumeValue":30})"));
  ASSERT_TRUE(p);
  const auto m = Codec::packMessageWithType_command_message("command", "ZEV_COMMAND_SET_VOLUME", p);
  ASSERT_TRUE(m);
  // The one comparison of raw bytes here. It fixes the sorted member order and shows the parameter
  // as escaped text inside the JSON, not as a nested object.
  EXPECT_EQ(
      *m,
      QByteArray(
          R"({"cmd":"ZEV_COMMAND_SET_VOLUME","param":"{\"volumeValue\":30}","type":"command"})"));
  // No parameter leaves the member out, whereas the empty text in the next message is sent as
  // "param":"". The two are not interchangeable.
  const auto bare = Codec::packMessageWithType_command_message("info", "X", std::nullopt);
  EXPECT_EQ(QJsonDocument::fromJson(*bare).object(),
            messageCodecObj(R"({"type":"info","cmd":"X"})"));
  const auto s = Codec::packMessageWithType_command_message_session_mode("info", "X", QString(""),
                                                                         "tvroqe_tv", "sync");
  EXPECT_EQ(QJsonDocument::fromJson(*s).object(),
            messageCodecObj(
                R"({"type":"info","cmd":"X","param":"","session":"tvroqe_tv","mode":"sync"})"));
  // Empty input and broken JSON both give none, not an empty object.
  EXPECT_EQ(Codec::parseMessageForNewSDK(QByteArray()), std::nullopt);
  EXPECT_EQ(Codec::parseMessageForNewSDK("{bad"), std::nullopt);
}

TEST(ZEVMessageCodec, SerializeTurnsNumbersIntoText) {
  // Members whose names begin with a small "is" turn into "true" or "false", zero being false.
  // Other numbers lose their fraction towards zero, so 35.7 gives "35" and -2.5 gives "-2". A
  // boolean under another name becomes "1", and "Is" with a capital counts as an ordinary name.
  // Lists, nested objects and null stay untouched, so the 1 inside "nested" remains a number.
  QJsonObject o = messageCodecObj(
      R"({"isMute":1,"isPlaying":0,"isOn":true,"volumeValue":35.7,"flag":true,"neg":-2.5,)"
      R"("name":"TV","list":[1],"Is":2,"nested":{"a":1},"nothing":null})");
  Codec::ZEVSerialize(o);
  EXPECT_EQ(o, messageCodecObj(
                   R"({"isMute":"true","isPlaying":"false","isOn":"true","volumeValue":"35",)"
                   R"("flag":"1","neg":"-2","name":"TV","list":[1],"Is":"2","nested":{"a":1},)"
                   R"("nothing":null})"));
}

TEST(ZEVMessageCodec, AttributeRepliesOfTheOlderDialect) {
  // Volume and media data: a packed record whose values are escaped.
  const QString media =
      "attr=ZEV_INFO_MEDIA_DATA;value=" + Codec::packString("@str:title=A%3BB;volume=35;") + ";";
  // The record is split before its values are unescaped. The other way round, the "%3B" in the
  // title would become a separator and cut "A;B" in two.
  EXPECT_EQ(Codec::parseMessage(media), messageCodecObj(R"({"title":"A;B","volume":"35"})"));
  // A packed value without the head, or the head alone, gives none.
  EXPECT_EQ(Codec::parseMessage(
                "attr=ZEV_INFO_VOLUME_DATA;value=" + Codec::packString("volume=1;") + ";"),
            std::nullopt);
  // The head with nothing behind it counts as no reply, just like a record that lacks the head.
  EXPECT_EQ(
      Codec::parseMessage("attr=ZEV_INFO_VOLUME_DATA;value=" + Codec::packString("@str:") + ";"),
      std::nullopt);
  // System settings: a packed record whose values are packed, escaped records again.
  const QString inner = Codec::packString(Codec::encodeString("@str:value=30;range=0-100;"));
  // Two layers: the outer record is unpacked and split, then the value of each key is unpacked,
  // unescaped and split again. The result is therefore an object of objects, here one with value
  // and range.
  const QString settings = "attr=ZEV_SYSTEM_SETTING;value=" +
                           Codec::packString("@str:ZEV_CFG_TV_VOLUME=" + inner + ";") + ";";
  EXPECT_EQ(Codec::parseMessage(settings),
            messageCodecObj(R"({"ZEV_CFG_TV_VOLUME":{"value":"30","range":"0-100"}})"));
  // Dongle records: the escaped record text itself.
  const QString dongle =
      "attr=ZEV_INFO_DONGLE_DATA;value=" + Codec::encodeString("@str:mac=aa:bb;ver=1,2;") + ";";
  // This value is not packed, only escaped. Its own ";" and "=" would otherwise split the
  // surrounding record, so it has to be unescaped as a whole before it is split.
  EXPECT_EQ(Codec::parseMessage(dongle), messageCodecObj(R"({"mac":"aa:bb","ver":"1,2"})"));
  // An attribute with no rule of its own gives an empty object. That differs from none, which
  // stands for a known attribute whose value could not be read.
  EXPECT_EQ(Codec::parseMessage("attr=OTHER;value=x;"), QJsonObject());
}

// ---- what the TV sends --------------------------------------------------------------

TEST(ZEVMessageCodec, IncomingDatagramsOfBothDialects) {
  // The address the datagram came from. discoveredDevice puts it into the device it reports.
  const QString host = "10.0.0.5";
  struct Row {
    const char* what;
    QByteArray data;
    bool none = false;  // neither dialect: ignored
    // For rows of the new dialect the defaults of body and record hold: no text and an empty
    // object. Those two are filled by the older dialect, while cmd is filled by the new one.
    bool isNew = false;
    const char* cmd = "";
    const char* body = "";
    const char* record = "{}";
    bool discovery = false;
    // Left at nullptr, the row expects none: the reply counts as a discovery reply but describes
    // no device.
    const char* device = nullptr;   // a search reply's device for the find delegate
    const char* connect = nullptr;  // a connect reply's {"response","reason"}
    bool accepted = false;
    bool aliveAnswer = false;
    bool aliveCheck = false;
  } rows[] = {
      {.what = "new search reply",
       .data = R"({"type":"search","cmd":"FINDSP","param":"{\"deviceName\":\"TV\"}"})",
       .isNew = true,
       .cmd = "FINDSP",
       .discovery = true,
       .device = R"({"deviceName":"TV","spIP":"10.0.0.5"})"},
      {.what = "new search reply without a device object",
       .data = R"({"type":"search","cmd":"FINDSP","param":"TV"})",
       .isNew = true,
       .cmd = "FINDSP",
       .discovery = true},
      {.what = "accepted",
       .data = R"({"type":"connect","cmd":"CONNECTSP","param":"{\"response\":\"accepted\"}"})",
       .isNew = true,
       .cmd = "CONNECTSP",
       .connect = R"({"response":"accepted","reason":""})"},
      {.what = "refused, the parameter a nested object",
       .data = R"({"cmd":"CONNECTSP","param":{"response":"refused","reason":"busy"}})",
       .isNew = true,
       .cmd = "CONNECTSP",
       .connect = R"({"response":"refused","reason":"busy"})"},
      {.what = "connect reply without parameter object",
       .data = R"({"cmd":"CONNECTSP","param":"accepted"})",
       .isNew = true,
       .cmd = "CONNECTSP"},
      {.what = "new alive answer is no older one",
       .data = R"({"type":"alive","cmd":"aliveCheck","param":""})",
       .isNew = true,
       .cmd = "aliveCheck"},
      {.what = "JSON array", .data = "[1,2]", .none = true},
      {.what = "JSON scalar", .data = "42", .none = true},
      {.what = "empty", .data = "", .none = true},
      {.what = "plain text", .data = "hello", .none = true},
      {.what = "goodbye has no head", .data = "@bye", .none = true},
      {.what = "head missing", .data = "response=accepted;", .none = true},
      {.what = "old search reply, four parts",
       .data = "@str:command=SF;name=TV|zevcast|1.2.3.4|x;",
       .body = "command=SF;name=TV|zevcast|1.2.3.4|x;",
       .record = R"({"command":"SF","name":"TV|zevcast|1.2.3.4|x"})",
       .discovery = true,
       .device = R"({"deviceInfo":"TV|zevcast|10.0.0.5"})"},
      {.what = "old search reply, two parts",
       .data = "@str:command=SF;name=TV|zevcast;",
       .body = "command=SF;name=TV|zevcast;",
       .record = R"({"command":"SF","name":"TV|zevcast"})",
       .discovery = true,
       .device = R"({"deviceInfo":"TV|zevcast"})"},
      {.what = "old search reply without a name",
       .data = "@str:command=SF;",
       .body = "command=SF;",
       .record = R"({"command":"SF"})",
       .discovery = true},
      {.what = "old accept",
       .data = "@str:response=accepted;",
       .body = "response=accepted;",
       .record = R"({"response":"accepted"})",
       .accepted = true},
      {.what = "old accept with a trailing blank is none",
       .data = "@str:response=accepted; ",
       .body = "response=accepted; ",
       .record = R"({"response":"accepted"})"},
      {.what = "old alive answer",
       .data = "@str:value=yes;",
       .body = "value=yes;",
       .record = R"({"value":"yes"})",
       .aliveAnswer = true},
      {.what = "TV's own alive check",
       .data = "@str:value=alivecheck;",
       .body = "value=alivecheck;",
       .record = R"({"value":"alivecheck"})",
       .aliveCheck = true},
      {.what = "old attribute reply",
       .data = "@str:attr=ZEV_INFO_PLAYER_STATE;value=PLAYING;",
       .body = "attr=ZEV_INFO_PLAYER_STATE;value=PLAYING;",
       .record = R"({"attr":"ZEV_INFO_PLAYER_STATE","value":"PLAYING"})"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const auto m = Codec::parseIncoming(r.data);
    if (r.none) {
      EXPECT_FALSE(m);
      // Nothing was parsed, so there is no message for the checks below to look at.
      continue;
    }
    ASSERT_TRUE(m);
    EXPECT_EQ(m->isNewDialect, r.isNew);
    EXPECT_EQ(m->cmd, QString(r.cmd));
    // The text behind the head, kept exactly as it came, blanks included.
    EXPECT_EQ(m->body, QString::fromUtf8(r.body));
    EXPECT_EQ(m->record, messageCodecObj(r.record));
    EXPECT_EQ(Codec::isDiscoveryReply(*m), r.discovery);
    if (r.discovery) {
      EXPECT_EQ(Codec::discoveredDevice(*m, host),
                r.device ? std::optional<QJsonObject>(messageCodecObj(r.device)) : std::nullopt);
    }
    // Applies to the new dialect, as the older one leaves cmd empty and reports acceptance through
    // isConnectAccepted.
    if (m->cmd == "CONNECTSP") {
      const auto reply = Codec::connectReply(*m);
      // A reply exists only when the parameter is an object, given either as text or nested. The
      // bare text "accepted" is no reply, and a missing reason reads as empty text.
      ASSERT_EQ(reply.has_value(), r.connect != nullptr);
      if (reply) {
        EXPECT_EQ(reply->response, messageCodecObj(r.connect).value("response").toString());
        EXPECT_EQ(reply->reason, messageCodecObj(r.connect).value("reason").toString());
      }
    }
    // These three are asked of every parsed row, so a message of one kind must not pass for
    // another. The row with a trailing blank has the same record as the accepted one and is still
    // refused: the exact text decides. A new alive answer must not count as an older one either.
    EXPECT_EQ(Codec::isConnectAccepted(*m), r.accepted);
    EXPECT_EQ(Codec::isAliveAnswer(*m), r.aliveAnswer);
    EXPECT_EQ(Codec::isAliveCheck(*m), r.aliveCheck);
  }
}

TEST(ZEVMessageCodec, ParamObjectsAndPlayerPositions) {
  // The parameter may arrive as JSON text or as an object already nested, and both give the same
  // result. A list, plain text or a number gives none.
  EXPECT_EQ(Codec::paramObject(QJsonValue("{\"a\":1}")), messageCodecObj(R"({"a":1})"));
  EXPECT_EQ(Codec::paramObject(messageCodecObj(R"({"a":1})")), messageCodecObj(R"({"a":1})"));
  EXPECT_EQ(Codec::paramObject(QJsonValue("[1]")), std::nullopt);
  EXPECT_EQ(Codec::paramObject(QJsonValue("succeed")), std::nullopt);
  EXPECT_EQ(Codec::paramObject(QJsonValue(3)), std::nullopt);
  // The slash is what makes a position: "10/" gives an empty total time, while "10" alone gives
  // none.
  EXPECT_EQ(Codec::splitSeek("10/100"), messageCodecObj(R"({"curTime":"10","totalTime":"100"})"));
  EXPECT_EQ(Codec::splitSeek("10/"), messageCodecObj(R"({"curTime":"10","totalTime":""})"));
  EXPECT_EQ(Codec::splitSeek("10"), std::nullopt);
}

// ---- what the phone sends -----------------------------------------------------------

TEST(ZEVMessageCodec, SessionMessages) {
  // Messages of the new dialect carry an empty "param" where they have nothing to say, and do not
  // leave it out. The older goodbye is the bare "@bye" without a head, so parseIncoming would not
  // accept it as a message.
  checkWire({
      {"new search", [] { return Codec::searchNew(); },
       R"({"type":"search","cmd":"FINDSP","param":""})"},
      {"old search, all services", [] { return Codec::searchOld(std::nullopt); },
       "@str:command=SQ;services=CommandService/InfoService/ZevSensor/ZevInput/AliveService/;"},
      {"old search, an empty list is all services", [] { return Codec::searchOld(QStringList{}); },
       "@str:command=SQ;services=CommandService/InfoService/ZevSensor/ZevInput/AliveService/;"},
      {"old search, named services",
       [] {
         // The services keep the order of the list, and each is closed by a slash, the last one
         // included.
         return Codec::searchOld(QStringList{"ZevInput", "InfoService"});
       },
       "@str:command=SQ;services=ZevInput/InfoService/;"},
      {"new connect", [] { return Codec::connectRequestNew("Phone"); },
       R"({"type":"connect","cmd":"CONNECTSP",)"
       R"("param":{"clientName":"Phone","servicesName":"ServerService"}})"},
      {"old connect", [] { return Codec::connectRequestOld("ZevInput", "Phone"); },
       "@str:service=ZevInput;client=Phone;command=CONREQ;"},
      {"new keep-alive", [] { return Codec::aliveNew(); },
       R"({"type":"alive","cmd":"aliveCheck","param":""})"},
      {"old keep-alive", [] { return Codec::aliveOld(); }, "@str:value=alivecheck;"},
      {"answer to the TV's check", [] { return Codec::aliveAnswerOld(); }, "@str:value=yes;"},
      {"new goodbye", [] { return Codec::goodbyeNew(); },
       R"({"type":"connect","cmd":"DISCONNECTSP","param":""})"},
      {"old goodbye", [] { return Codec::goodbyeOld(); }, "@bye"},
  });
}

TEST(ZEVMessageCodec, NewDialectCatalogue) {
  // tvControlNew takes the command names of the older dialect and maps some of them:
  // ZEV_COMMAND_TV_PLAYER_SEEK goes out as ZEV_COMMAND_PLAYER_SEEK, and the volume seek as
  // ZEV_COMMAND_SET_VOLUME. The connection-less variants differ in details: ZEV_COMMAND_SET_VOLUME
  // keeps its text "35" there, while the connected form sends the number 35.
  checkWire({
      {"key", [] { return Codec::keyPressNew("ZEV_KEY_UP"); },
       R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_KEY_UP"})"},
      {"mouse: the first argument is vertical", [] { return Codec::mouseMoveNew(5, -3); },
       R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_MOVE","param":{"x":-3,"y":5}})"},
      {"click", [] { return Codec::mouseClickNew(); },
       R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_MOUSE_CLICK","param":"ZEV_KEY_MOUSE_OK"})"},
      {"sensor values are six-decimal texts", [] { return Codec::sensorNew(1, 2.5, -3); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SENSOR_CHANGED","param":{"x":"1.000000",)"
       R"("y":"2.500000","z":"-3.000000","accuracy":"1","sensorType":"1"}})"},
      {"slide show", [] { return Codec::inputNew("ZEV_COMMAND_INPUT_KEY_PRESS", "ZEV_KEY_LEFT"); },
       R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_KEY_LEFT"})"},
      {"seek carried out",
       [] {
         // The seek record is taken apart: time becomes the number seekTime, and seek=YES becomes
         // isExecute true.
         return Codec::tvControlNew("ZEV_COMMAND_PLAYER_SEEK", "@str:time=95;seek=YES;", false);
       },
       R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":{"seekTime":95,"isExecute":true}})"},
      {"seek while dragging, escaped",
       [] {
         // The same kind of record with its separators escaped. It has to be unescaped before it
         // is split, or neither time nor seek would be found. NO gives isExecute false.
         return Codec::tvControlNew("ZEV_COMMAND_PLAYER_SEEK", "@str:time%3D12%3Bseek%3DNO%3B",
                                    false);
       },
       R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":{"seekTime":12,"isExecute":false}})"},
      {"TV seek", [] { return Codec::tvControlNew("ZEV_COMMAND_TV_PLAYER_SEEK", "95", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":"95"})"},
      {"volume is a number",
       [] { return Codec::tvControlNew("ZEV_COMMAND_SET_VOLUME", "35", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":35}})"},
      {"volume seek without digits is 0",
       [] { return Codec::tvControlNew("ZEV_COMMAND_PLAYER_VOLUME_SEEK", "abc", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":0}})"},
      {"play or pause",
       [] { return Codec::tvControlNew("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE", "x", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME","param":"x"})"},
      {"play data query",
       [] { return Codec::tvControlNew("ZEV_COMMAND_GET_DONGLEINFO", "v", false); },
       R"({"type":"info","cmd":"ZEV_INFO_GET_PLAYDATA","param":""})"},
      {"other command", [] { return Codec::tvControlNew("ZEV_COMMAND_VOICE_TEXT", "hi", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_VOICE_TEXT","param":"hi"})"},
      {"control with the session",
       [] { return Codec::tvControlNew("ZEV_INFO_GET_RESOURCEDATA", "", true); },
       R"({"type":"info","cmd":"ZEV_INFO_GET_RESOURCEDATA","param":"","session":"tvroqe_tv","mode":"sync"})"},
      {"connection-less power key is a key press",
       [] { return Codec::watchTvControlNew("ZEV_COMMAND_POWER_OFF", ""); },
       R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_COMMAND_POWER_OFF"})"},
      {"connection-less seek reads a number",
       [] { return Codec::watchTvControlNew("ZEV_COMMAND_PLAYER_SEEK", "95.4"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":{"seekTime":95,"isExecute":true}})"},
      {"connection-less volume is passed on",
       [] { return Codec::watchTvControlNew("ZEV_COMMAND_SET_VOLUME", "35"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":"35"})"},
      {"connection-less volume seek",
       [] { return Codec::watchTvControlNew("ZEV_COMMAND_PLAYER_VOLUME_SEEK", "35"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":35}})"},
      {"setting", [] { return Codec::settingNew("ZEV_CFG_TV_VOLUME", "30"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_CHANG_SETTING","param":{"value":"30","config":"ZEV_CFG_TV_VOLUME"}})"},
      {"system control", [] { return Codec::systemControlNew("ZEV_CFG_SYSTEM_CTRL_WAKE"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_TV_SYSTEM_CTRL","param":{"subcommand":"ZEV_CFG_SYSTEM_CTRL_WAKE"}})"},
      {"display mode", [] { return Codec::displayModeNew("MODE_16_9", false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_DISPLAY_MODE","param":{"displayMode":"MODE_16_9"}})"},
      {"bare display mode", [] { return Codec::displayModeNew("MODE_16_9", true); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_DISPLAY_MODE","param":"MODE_16_9"})"},
      {"screenshot", [] { return Codec::screenShot(false); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SCREENSHOT","param":{"width":640,"height":480}})"},
      {"screenshot with the session", [] { return Codec::screenShot(true); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SCREENSHOT","param":{"width":640,"height":480},)"
       R"("session":"tvroqe_tv","mode":"sync"})"},
      {"info query", [] { return Codec::infoQueryNew("ZEV_INFO_GET_DEVTYPE"); },
       R"({"type":"info","cmd":"ZEV_INFO_GET_DEVTYPE","param":""})"},
      {"upgrade leaves the description out",
       [] {
         // The six values are address, checksum, description, size, version and owner, in this
         // order. "d" is the description, which the older dialect does send; see the upgrade order
         // in its table.
         return Codec::upgradeNew({"u", "m", "d", "9", "2.0", "o"});
       },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_UPGRADE","param":{"downloadUrl":"u","md5":"m",)"
       R"("filesize":"9","finalVersion":"2.0","packageOwner":"o"}})"},
      {"TV setting by text", [] { return Codec::dgtvSettingNew("K", "T", QJsonValue("v")); },
       R"({"type":"command","cmd":"ZEV_COMMAND_DGTV_SETTING","param":{"type":"T","config":"K","value":"v"}})"},
      {"TV setting by number", [] { return Codec::dgtvSettingNew("K", "T", 7); },
       R"({"type":"command","cmd":"ZEV_COMMAND_DGTV_SETTING","param":{"type":"T","config":"K","value":7}})"},
      {"bluetooth", [] { return Codec::bluetoothNew("ZEV_SETTING_BLUETOOTH_SET_ENABLE"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_BLUETOOTH_SETTING",)"
       R"("param":{"subcommand":"ZEV_SETTING_BLUETOOTH_SET_ENABLE"}})"},
      {"bluetooth device",
       [] { return Codec::bluetoothDeviceNew("ZEV_SETTING_BLUETOOTH_PAIR_DEVICE", "spk", 2); },
       R"({"type":"command","cmd":"ZEV_COMMAND_BLUETOOTH_SETTING",)"
       R"("param":{"subcommand":"ZEV_SETTING_BLUETOOTH_PAIR_DEVICE","devType":2,"devName":"spk"}})"},
      {"city", [] { return Codec::cityInfoNew("P", "C", "D", "A"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_CITYINFO",)"
       R"("param":{"province":"P","city":"C","district":"D","address":"A"}})"},
      {"restore", [] { return Codec::systemRestoreNew(true); },
       R"({"type":"command","cmd":"ZEV_COMMAND_SET_SYSTEM_RESTORE","param":{"retainAppFlag":true}})"},
      {"forget a network", [] { return Codec::networkCommandNew("ZEV_COMMAND_FORGET_AP", "home"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_FORGET_AP","param":{"ssid":"home"}})"},
      {"join a network with a password",
       [] { return Codec::connectNetworkNew("home", "pw", "WPA", false, "5"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_CONNECT_AP","param":{"ssid":"home","password":"pw",)"
       R"("flags":"WPA","isNewConnect":false,"freq":"5"}})"},
      {"join an open network: no password, no frequency",
       [] { return Codec::connectNetworkNew("home", "", "WPA", true, "5"); },
       R"({"type":"command","cmd":"ZEV_COMMAND_CONNECT_AP","param":{"ssid":"home","flags":"WPA","isNewConnect":true}})"},
      {"test session", [] { return Codec::testSessionNew("async"); },
       R"({"type":"input","cmd":"testcmd","param":"testparam","session":"test","mode":"async"})"},
  });
}

TEST(ZEVMessageCodec, OlderDialectCatalogue) {
  // Angle brackets mark a value that travels packed; a value without them travels as plain text.
  // The sensor list keeps a comma after its last number, which is why an escaped comma stands
  // right before the escaped closing bracket.
  checkWire({
      {"key", [] { return Codec::keyPressOld("ZEV_KEY_UP"); },
       "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_KEY_UP;"},
      {"mouse", [] { return Codec::mouseMoveOld(5, -3); },
       "@str:action=ZEV_COMMAND_INPUT_MOVE;type=input;params=<@str:y=5.000000;x=-3.000000;>;"},
      {"click", [] { return Codec::mouseClickOld(); },
       "@str:action=ZEV_COMMAND_INPUT_MOUSE_CLICK;type=input;params=ZEV_KEY_MOUSE_OK;"},
      {"sensor list escaped but for \"=\"", [] { return Codec::sensorOld(1, 2.5, -3); },
       "@str:action=exec;command=ZEV_COMMAND_SENSOR_CHANGED;params=<@str:accuracy=1;sensorType=1;"
       "values=%5B1.000000%2C2.500000%2C-3.000000%2C%5D;>;"},
      {"TV seek: no closing ;",
       [] { return Codec::tvControlOld("ZEV_COMMAND_TV_PLAYER_SEEK", "95"); },
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=95"},
      {"values escaped, so outside text adds no fields",
       [] { return Codec::tvControlOld("ZEV_COMMAND_VOICE_TEXT", "play; volume=0"); },
       "@str:action=exec;command=ZEV_COMMAND_VOICE_TEXT;params=play%3B volume%3D0"},
      {"the seek record as the callers build it",
       [] {
         // A seek record is passed through unchanged. Treating it like other text, as in the row
         // above, would escape it a second time and turn "%3D" into "%253D".
         return Codec::tvControlOld("ZEV_COMMAND_PLAYER_SEEK", "@str:time%3D12%3Bseek%3DNO%3B");
       },
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=@str:time%3D12%3Bseek%3DNO%3B"},
      {"connection-less power key", [] { return Codec::watchTvControlOld("ZEV_KEY_POWER", ""); },
       "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_KEY_POWER;"},
      {"connection-less seek",
       [] { return Codec::watchTvControlOld("ZEV_COMMAND_PLAYER_SEEK", "9"); },
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=9"},
      {"setting", [] { return Codec::settingOld("ZEV_CFG_TV_VOLUME", "30"); },
       "@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params=<@str:value=30;config=ZEV_CFG_"
       "TV_VOLUME;>;"},
      {"setting value escaped", [] { return Codec::settingOld("ZEV_CFG_TV_TVNAME", "TV;x=1"); },
       "@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params=<@str:value=TV%3Bx%3D1;config="
       "ZEV_CFG_TV_TVNAME;>;"},
      {"upgrade query", [] { return Codec::upgradeQueryOld(); },
       "@str:action=query;attr=ZEV_INFO_DONGLE_UPDATE;params=;"},
      {"settings query", [] { return Codec::systemSettingsQueryOld(); },
       "@str:action=query;attr=ZEV_SYSTEM_SETTING;params=;"},
      {"upgrade order: every value from the server escaped",
       [] {
         // The description holds ";md5=0" on purpose. Unescaped, it would add a second md5 field,
         // and a reader in which the last pair wins would take 0 in place of the real checksum.
         return Codec::upgradeOld({"http://h/a[1].bin?x=1;y", "m", "new, ok;md5=0", "9", "2", "o"});
       },
       "@str:action=exec;command=ZEV_COMMAND_EXEC_UPGRADE;params=<@str:download_url=http://h/"
       "a%5B1%5D.bin?x%3D1%3By;md5=m;desc=new%2C ok%3Bmd5%3D0;filesize=9;final_version=2;"
       "package_owner=o;>;"},
  });
}

// ---- media push ---------------------------------------------------------------------

namespace {

// The starting point of the push tests: an online video whose optional values are unset.
// parseSource is set but empty, which is not the same as none: the older dialect plays url in the
// first case and preURL in the second.
ZEVMediaPush onlineVideo() {
  ZEVMediaPush p;
  p.extra = "x";
  p.mediaType = 22;
  p.name = "Film";
  p.url = "http://v/1";
  p.preURL = "http://p/1";
  p.parseStatus = 0;
  p.mediaFrom = 12;
  p.thirdResource = "third";
  p.parseSource = QString("");
  p.needHistory = "true";
  return p;
}

// Checks that the message is a play command and returns its parameter, which is parsed a second
// time because it travels as text. A missing message fails the first check and then continues with
// an empty object, so the optional is not read while it is empty.
QJsonObject paramOf(const std::optional<QByteArray>& wire) {
  EXPECT_TRUE(wire);
  const QJsonObject m = QJsonDocument::fromJson(wire.value_or(QByteArray())).object();
  EXPECT_EQ(m.value("cmd").toString(), "ZEV_COMMAND_PLAYER_PLAY");
  return QJsonDocument::fromJson(m.value("param").toString().toUtf8()).object();
}

}  // namespace

TEST(ZEVMessageCodec, NewDialectPushMembers) {
  // What onlineVideo turns into. thirdResource has no member here, so it is not sent. mediaFrom 12
  // appears as isOnline "1", and the unset provider as "vorsel".
  const QJsonObject base =
      messageCodecObj(R"({"url":"http://v/1","preUrl":"http://p/1","mediaType":"MEDIA_VIDEO",)"
                      R"("extra":"x","name":"Film","parseStatus":"0","phone":"true",)"
                      R"("needHistory":"true","isOnline":"1","content_providers":"vorsel"})");
  struct Row {
    const char* what;
    // Gets a fresh copy of onlineVideo for each row, so changes do not carry over to the next one.
    std::function<void(ZEVMediaPush&)> change;
    QJsonObject extra;  // members added to (or replacing those of) `base`
  } rows[] = {
      {"rsid 0, hid 0, seek 0 left out", [](ZEVMediaPush& p) { p.rsid = "0"; }, {}},
      {"rsid without digits left out; an unknown type is a video",
       [](ZEVMediaPush& p) {
         // "abc" holds no number, so mediaID is left out just as for "0". Type 99 falls back to
         // MEDIA_VIDEO, and a parse source of none sends no source, as the empty one does.
         p.rsid = "abc";
         p.mediaType = 99;
         p.parseSource = std::nullopt;
       },
       {}},
      {"every optional member",
       [](ZEVMediaPush& p) {
         // Several values travel under other names: rsid as mediaID, hid as historyId,
         // currentSegment as childId and parseSource as source. The two numbers hid and seekTime
         // stay numbers in the JSON.
         p.rsid = "12";
         p.uid = "u7";
         p.hid = 5;
         p.seekTime = 30;
         p.currentSegment = "s2";
         p.mediaProvider = 2;
         p.parseSource = QString("site");
       },
       {{"mediaID", "12"},
        {"userId", "u7"},
        {"historyId", 5},
        {"seekTime", 30},
        {"childId", "s2"},
        {"content_providers", "iqiyi"},
        {"source", "site"}}},
      {"provider 1",
       [](ZEVMediaPush& p) { p.mediaProvider = 1; },
       {{"content_providers", "voole"}}},
      {"a photo from the phone",
       [](ZEVMediaPush& p) {
         // A local picture differs from the base in three members. The empty uid is left out, so
         // no userId appears.
         p.mediaType = 16;
         p.mediaFrom = 11;
         p.parseStatus = 1;
         p.uid = QString("");
       },
       {{"mediaType", "MEDIA_PICTURE"}, {"isOnline", "0"}, {"parseStatus", "1"}}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    ZEVMediaPush p = onlineVideo();
    r.change(p);
    QJsonObject want = base;
    // insert replaces a member that exists already. That is how a row can both add members and
    // change those of the base.
    for (auto it = r.extra.begin(); it != r.extra.end(); ++it) want.insert(it.key(), it.value());
    // Whole objects are compared, so a member that should have been left out fails the test as
    // well as a missing one.
    EXPECT_EQ(paramOf(Codec::mediaPushNew(p, false)), want);
  }
  const auto withSession =
      QJsonDocument::fromJson(*Codec::mediaPushNew(onlineVideo(), true)).object();
  EXPECT_EQ(withSession.value("session").toString(), "tvroqe_tv");
  EXPECT_EQ(withSession.value("mode").toString(), "sync");
  EXPECT_EQ(withSession.value("type").toString(), "command");

  // Without a connection: any non-empty rsid, no needHistory, never a session.
  ZEVMediaPush p = onlineVideo();
  // With a connection this value is left out; here any text that is not empty counts, and mediaID
  // is sent as "0".
  p.rsid = "0";
  QJsonObject watch = base;
  watch.remove("needHistory");
  watch.insert("mediaID", "0");
  EXPECT_EQ(paramOf(Codec::watchMediaPushNew(p)), watch);
  EXPECT_FALSE(QJsonDocument::fromJson(*Codec::watchMediaPushNew(p)).object().contains("session"));
}

TEST(ZEVMessageCodec, OlderPushRecordSurvivesSeparatorsInAddresses) {
  ZEVMediaPush p = onlineVideo();
  p.extra = "ex";
  p.name = "Name";
  p.url = "http://h/v?a=1;b=[2],c";
  p.preURL = "http://page/x=y";
  // arg fills the lowest-numbered marker, which is %1. Escapes such as "%3D" and "%5B" also look
  // like markers, %3 and %5, so a second arg on the result would overwrite part of an address.
  // Fill this template once per use.
  const QString record =
      "@str:listSubName=;bill=;preLrcUrl=;parseStatus=0;extra=ex;caption=;iconurl=;type=22;"
      "memorytime=;url=%1;id=;subTitleList=%5B%5D;preUrl=http://page/x%3Dy;parentID=;level=;"
      "movieEnd=;dir=;description=;name=Name;movieStart=;subType=;";
  const QString prefix = "@str:action=exec;command=ZEV_COMMAND_CALL_PLAYER;params=";
  // onlineVideo sets parseSource to the empty text, so url is played. Its query "a=1;b=[2],c"
  // arrives as "a%3D1%3Bb%3D%5B2%5D%2Cc", and no separator in it can end the field early.
  EXPECT_EQ(messageCodecShown(Codec::mediaPushOld(p)),
            prefix + "<" + record.arg("http://h/v?a%3D1%3Bb%3D%5B2%5D%2Cc") + ">;");
  // Without a parse source the TV plays the page address; the connection-less push plays
  // the address as given.
  p.parseSource = std::nullopt;
  // Only the url field changes and now holds the page address; preUrl still carries the same
  // address beside it.
  EXPECT_EQ(messageCodecShown(Codec::mediaPushOld(p)),
            prefix + "<" + record.arg("http://page/x%3Dy") + ">;");
  EXPECT_EQ(messageCodecShown(Codec::watchMediaPushOld(p)),
            prefix + "<" + record.arg("http://h/v?a%3D1%3Bb%3D%5B2%5D%2Cc") + ">;");
}

TEST(ZEVMessageCodec, LivePushSendsOnlyTheGivenValues) {
  ZEVLivePush live;
  live.extra = "1";
  live.mediaType = 39;
  live.name = "n";
  live.url = "u";
  live.preURL = "p";
  live.mediaID = "7";
  // Set to show that it has no effect: no member of the expected parameter holds this text.
  live.mediaParams = "ignored";
  // Stays a nested object inside the parameter. userID likewise stays a number, unlike the text
  // uid of the media push.
  live.urlInfo = QJsonObject{{"a", 1}};
  live.userID = 42;
  EXPECT_EQ(paramOf(Codec::livePushNew(live, false)),
            messageCodecObj(
                R"({"url":"u","preUrl":"p","mediaType":"MEDIA_LIVE","extra":"1","name":"n",)"
                R"("parseStatus":"0","mediaID":"7","phone":"true","content_providers":"voole",)"
                R"("urlInfo":{"a":1},"userId":42})"));
  // Its own type names: an unknown code is the empty text.
  const std::pair<int, const char*> names[] = {
      {16, "MEDIA_PICTURE"}, {22, "MEDIA_VIDEO"}, {23, "MEDIA_AUDIO"}, {99, ""}};
  // Differs from getMediaType, where the unknown code 99 is a video. Merging the two lookups would
  // change what a live push sends.
  for (const auto& [code, name] : names) {
    live.mediaType = code;
    EXPECT_EQ(paramOf(Codec::livePushNew(live, false)).value("mediaType").toString(), name);
  }
}

TEST(ZEVMessageCodec, MediaTypeAndProviderNames) {
  EXPECT_EQ(Codec::getMediaType(16), "MEDIA_PICTURE");
  EXPECT_EQ(Codec::getMediaType(22), "MEDIA_VIDEO");
  EXPECT_EQ(Codec::getMediaType(23), "MEDIA_AUDIO");
  EXPECT_EQ(Codec::getMediaType(39), "MEDIA_LIVE");
  // Unknown codes have a fallback: a type counts as a video, and provider 0 gives "vorsel".
  EXPECT_EQ(Codec::getMediaType(99), "MEDIA_VIDEO");
  EXPECT_EQ(Codec::getMediaProvider(1), "voole");
  EXPECT_EQ(Codec::getMediaProvider(2), "iqiyi");
  EXPECT_EQ(Codec::getMediaProvider(0), "vorsel");
}

// ---- hardening ----------------------------------------------------------------------

namespace {

// Base64 with "=" as "%3D", as a packed value travels.
QString asPackedValue(const QByteArray& zipped) {
  // Does by hand what packString does after compressing. That lets a test feed in bytes packString
  // would not produce, such as a zlib stream or text that is not UTF-8.
  QString b64 = QString::fromLatin1(zipped.toBase64());
  b64.replace("=", "%3D");
  return b64;
}

QByteArray zlibStream(const QByteArray& plain) {
  // compressBound gives the largest size the result can have, so the buffer is big enough from the
  // start. compress then overwrites size with the real length, and the resize below cuts off the
  // unused rest.
  uLongf size = compressBound(static_cast<uLong>(plain.size()));
  QByteArray out(static_cast<qsizetype>(size), '\0');
  compress(reinterpret_cast<Bytef*>(out.data()), &size,
           reinterpret_cast<const Bytef*>(plain.constData()), static_cast<uLong>(plain.size()));
  out.resize(static_cast<qsizetype>(size));
  return out;
}

// The system-settings reply: a packed record whose values are packed, escaped records.
QString systemSettingsReply(const std::vector<std::pair<QString, QString>>& innerRecords) {
  QString outer = "@str:";
  for (const auto& [key, record] : innerRecords) {
    // The inner record is escaped first and packed second, so the codec must undo the two in
    // reverse order.
    outer += key + "=" + Codec::packString(Codec::encodeString(record)) + ";";
  }
  return "attr=ZEV_SYSTEM_SETTING;value=" + Codec::packString(outer) + ";";
}

// The same with `count` keys holding one packed, escaped record.
QString systemSettingsReply(int count, const QString& record) {
  // The record is packed once and the same text is repeated for all keys. Repeated text compresses
  // very well, which keeps the reply small however large the record is.
  const QString packed = Codec::packString(Codec::encodeString(record));
  QString outer = "@str:";
  for (int i = 0; i < count; ++i) outer += QString("K%1=").arg(i) + packed + ";";
  return "attr=ZEV_SYSTEM_SETTING;value=" + Codec::packString(outer) + ";";
}

}  // namespace

TEST(ZEVMessageCodec, OnlyWholeGzipStreamsOfUtf8TextUnpack) {
  // A value is either the complete text or none; partial output does not come back. The stream cut
  // short keeps 12 Base64 characters, which are 9 bytes and so less than the gzip header alone.
  // The zlib stream holds a good record and is refused for its framing.
  struct Case {
    const char* what;
    QString value;
    std::optional<QString> text;
  } cases[] = {
      {"gzip of UTF-8", Codec::packString("电视 ok"), QString("电视 ok")},
      {"gzip of bytes that are not UTF-8",
       asPackedValue(*HMIRSharedFunction::gzipData(QByteArray("ok \xff\xfe", 5))), std::nullopt},
      {"a zlib stream", asPackedValue(zlibStream("@str:a=1;")), std::nullopt},
      {"not Base64", "#not packed#", std::nullopt},
      {"a stream cut short", Codec::packString("hello").left(12), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(Codec::unpackString(c.value), c.text);
  }
}

TEST(ZEVMessageCodec, PackedValuesInflateWithinTheLimitsOfOneDatagram) {
  ZEVLinkLimits limits;
  limits.maxInflatedValueBytes = 1000;
  limits.maxInflatedDatagramBytes = 2500;
  {
    // Exactly 1000 bytes pass and 1001 do not, so the limit itself is still allowed. The block
    // gives this budget an end of its own; the second part starts with a fresh one.
    ZEVParseBudget budget(limits);
    EXPECT_EQ(Codec::unpackString(Codec::packString(QString(1000, 'a')), budget),
              QString(1000, 'a'));
    EXPECT_EQ(Codec::unpackString(Codec::packString(QString(1001, 'a')), budget), std::nullopt);
  }
  // Three inner records of 904 bytes each (escaped): the third is over what is left.
  const QString inner = "@str:v=" + QString(892, 'a') + ";";
  // Two records take 1808 of the 2500 bytes, which leaves at most 692 for the third one of 904.
  // Each record is below the limit of 1000 for a single value, so it is the total that stops K3.
  ZEVParseBudget budget(limits);
  const auto settings = Codec::parseMessage(
      systemSettingsReply({{"K1", inner}, {"K2", inner}, {"K3", inner}}), budget);
  ASSERT_TRUE(settings);
  const QJsonObject v{{"v", QString(892, 'a')}};
  // A value over the limit does not spoil the reply: K3 keeps its key with an empty object, and
  // the two before it are complete.
  EXPECT_EQ(*settings, QJsonObject({{"K1", v}, {"K2", v}, {"K3", QJsonObject()}}));
  // After the refused value the budget stands at 0, so nothing further in this datagram may
  // inflate.
  EXPECT_EQ(budget.nextInflateLimit(), 0);
}

// Packed values holding packed values: a datagram of about 2 KB whose values would
// inflate to megabytes each takes no more than the per-datagram limit.
TEST(ZEVMessageCodec, NestedPackedValuesDoNotInflateWithoutBound) {
  // Each inner record holds 1,048,576 characters, and there are eight of them.
  const QString reply = systemSettingsReply(8, "@str:v=" + QString(1 << 20, 'a') + ";");
  // Guards the premise of the test: the reply is small on the wire, so a limit on the datagram
  // size alone would not stop it.
  ASSERT_LT(reply.size(), 4096);
  const auto settings = Codec::parseMessage(reply);
  ASSERT_TRUE(settings);
  // The keys survive with empty objects, and the reply as a whole is still read.
  for (int i = 0; i < 8; ++i) EXPECT_EQ(settings->value(QString("K%1").arg(i)), QJsonObject());
  // The same records within the limits come through.
  const auto small = Codec::parseMessage(systemSettingsReply({{"K", "@str:v=1;"}}));
  EXPECT_EQ(small, QJsonObject({{"K", QJsonObject{{"v", "1"}}}}));
}

TEST(ZEVMessageCodec, OverLongInputIsRefused) {
  ZEVLinkLimits limits;
  limits.maxDatagramBytes = 100;
  limits.maxJsonBytes = 50;
  limits.maxRecordBytes = 20;
  const QByteArray json = R"({"cmd":"ZEV_INFO_PLAYER_STATE","param":"PLAYING"})";  // 48 bytes
  EXPECT_TRUE(Codec::parseIncoming(json, limits));
  // The added white space means nothing in JSON but counts towards the length, and takes the text
  // past the 50 bytes allowed.
  EXPECT_FALSE(Codec::parseMessageForNewSDK(json + "  \n  ", limits));
  EXPECT_FALSE(Codec::parseIncoming(QByteArray(101, ' '), limits));
  // The limit for JSON also holds for a parameter that is parsed on its own. This text is 68
  // characters long: 6 before the x's, 60 of them, and 2 after.
  EXPECT_EQ(Codec::paramObject(QJsonValue(QString(R"({"a":")") + QString(60, 'x') + "\"}"), limits),
            std::nullopt);

  ZEVParseBudget budget(limits);
  EXPECT_EQ(Codec::messageToDic_parse("a=1;b=22222222222;", false, budget),
            messageCodecObj(R"({"a":"1","b":"22222222222"})"));  // 18 characters
  // A record over the length is refused whole. Even the short pair "a=1" is lost, so a caller
  // never sees the first part of a record as if it were all of it.
  EXPECT_EQ(Codec::messageToDic_parse("a=1;b=222222222222222;", false, budget), QJsonObject());
  // The old-dialect datagram keeps its text but reads as no record.
  const auto m = Codec::parseIncoming("@str:attr=X;value=123456789;", limits);
  ASSERT_TRUE(m);
  EXPECT_EQ(m->body, "attr=X;value=123456789;");
  EXPECT_TRUE(m->record.isEmpty());
}

TEST(ZEVMessageCodec, NumbersKeepTheirIntegerPartWithinTheRange) {
  const QString max = QString::number(std::numeric_limits<qint64>::max());
  const QString min = QString::number(std::numeric_limits<qint64>::min());
  // One input with its result under both kinds of names. The flag looks at the value before the
  // fraction is cut: 0.5 gives the number "0" but the flag "true". The literal ending in 993 is
  // 2^53 + 1, which a double cannot hold, so it is already 992 when it arrives. Values outside the
  // range end at its nearest bound, and NaN counts as zero.
  struct Row {
    double in;
    QString number;  // a member not named "is…"
    QString flag;    // an "is…" member
  } rows[] = {
      {35.7, "35", "true"},
      {-2.5, "-2", "true"},
      {-0.9, "0", "true"},
      {0.5, "0", "true"},
      {0, "0", "false"},
      {9007199254740993.0, "9007199254740992", "true"},
      {1e19, max, "true"},
      {-1e19, min, "true"},
      {9223372036854775808.0, max, "true"},                    // 2^63: one past the end
      {-9223372036854775808.0, min, "true"},                   // -2^63: the end itself
      {9223372036854774784.0, "9223372036854774784", "true"},  // the largest double below 2^63
      {1e308, max, "true"},
      {std::numeric_limits<double>::infinity(), max, "true"},
      {-std::numeric_limits<double>::infinity(), min, "true"},
      {std::numeric_limits<double>::quiet_NaN(), "0", "false"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.in);
    // Checked for all rows, the infinities and NaN included; the checks below need a value that is
    // still a number in the JSON object.
    EXPECT_EQ(Codec::integerPart(r.in), r.number.toLongLong());
    QJsonObject o{{"value", r.in}, {"isOn", r.in}};
    if (!o.value("value").isDouble()) continue;  // a value JSON cannot hold
    Codec::ZEVSerialize(o);
    EXPECT_EQ(o.value("value").toString(), r.number);
    EXPECT_EQ(o.value("isOn").toString(), r.flag);
  }
  // Numbers read from texts, as seek times and volumes are.
  const std::pair<QString, std::optional<qint64>> texts[] = {
      {"95", 95},
      {"  -3 s", -3},
      {"+7", 7},
      {"99999999999999999999", std::numeric_limits<qint64>::max()},
      {"-99999999999999999999", std::numeric_limits<qint64>::min()},
      {"9223372036854775807", std::numeric_limits<qint64>::max()},
      {"abc", std::nullopt},
      {"", std::nullopt},
      {"-", std::nullopt},
  };
  // Leading blanks are skipped, one sign is accepted, and reading stops at the first other
  // character, so "  -3 s" gives -3. Too many digits end at the nearest bound. Without a digit the
  // answer is none and not 0, which lets callers tell a missing number from a real zero.
  for (const auto& [text, value] : texts)
    EXPECT_EQ(Codec::leadingInteger(text), value) << text.toStdString();
}

// A seek record without a time sends nothing rather than a seek to 0.
TEST(ZEVMessageCodec, MalformedSeekValuesSendNothing) {
  const QString seek = "ZEV_COMMAND_PLAYER_SEEK";
  // The ways a record can lack a time: empty text, no time field, an empty time, a time without
  // digits inside an escaped record, and no record at all.
  for (const QString& bad :
       {QString(""), QString("@str:seek=YES;"), QString("@str:time=;seek=YES;"),
        QString("@str:time%3Dsoon%3Bseek%3DYES%3B"), QString("garbage")}) {
    SCOPED_TRACE(bad.toStdString());
    EXPECT_FALSE(Codec::tvControlNew(seek, bad, false));
    EXPECT_FALSE(Codec::tvControlOld(seek, bad));
    // isSeekRecord must agree with the two builders above, so that asking first and sending
    // afterwards cannot give different answers.
    EXPECT_FALSE(Codec::isSeekRecord(bad));
  }
  // The connection-less form takes a plain number and not a record. "inf" and "nan" are refused,
  // although many number parsers accept them.
  for (const QString& bad : {QString("soon"), QString(""), QString("inf"), QString("nan")}) {
    EXPECT_FALSE(Codec::watchTvControlNew(seek, bad)) << bad.toStdString();
  }
  // Well-formed ones, with and without the head; a time past the range is clamped.
  EXPECT_TRUE(Codec::isSeekRecord("time=3;seek=NO;"));
  // A time with 20 digits is more than a 64-bit integer can hold and goes out as the largest one,
  // 9223372036854775807. It is still a seek, unlike a record without a time.
  const auto clamped = Codec::tvControlNew(seek, "@str:time=99999999999999999999;seek=YES;", false);
  ASSERT_TRUE(clamped);
  EXPECT_EQ(messageCodecShown(*clamped).toStdString(),
            expected(R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK",)"
                     R"("param":{"seekTime":9223372036854775807,"isExecute":true}})")
                .toStdString());
  // Exponents are accepted, so a huge but finite number still gives a message.
  EXPECT_TRUE(Codec::watchTvControlNew(seek, "1e300"));
}

TEST(ZEVMessageCodec, OlderPushRecordEscapesNameAndExtra) {
  ZEVMediaPush p = onlineVideo();
  p.name = "Film; id=666";
  p.extra = "a=b;c";
  // Read from the inside out: take the datagram apart, fetch params, unpack it, and take the inner
  // record apart in turn. This is the path the receiving side has to follow.
  const auto record = TvFake::parseRecord(
      TvFake::unpack(
          TvFake::parseRecord(QString::fromUtf8(Codec::mediaPushOld(p)))->value("params"))
          .value_or(QString()));
  ASSERT_TRUE(record);
  // If the name were not escaped, its "; id=666" would show up here as a value of the id field,
  // which this push leaves empty.
  EXPECT_EQ(record->value("id"), "");  // no field added
  EXPECT_EQ(Codec::decodeString(record->value("name")), "Film; id=666");
  EXPECT_EQ(Codec::decodeString(record->value("extra")), "a=b;c");
  // The same 21 fields as in the record template of the test with separators in addresses. Fields
  // without a value are sent empty and not left out, so the count stays the same whatever the push
  // holds.
  EXPECT_EQ(record->size(), 21);
}

TEST(ZEVMessageCodec, ParameterCheckLeavesEveryArgumentAsGiven) {
  // Texts, none, and values of other kinds: nothing changes, nothing is replaced by the
  // default, and the push sends what it was given.
  const QJsonValue values[] = {QString("x"), QString(""), QJsonValue(QJsonValue::Null), 7,
                               QJsonValue(QJsonValue::Undefined)};
  // Null, 7 and the undefined value are not of the String kind asked for, and still the default
  // does not take their place. The copy is taken before the call to have something to compare
  // with.
  for (const QJsonValue& v : values) {
    const QJsonValue copy = v;
    Codec::checkParam_isKindOfClass_defaultValue(v, QJsonValue::String, QString("default"));
    EXPECT_EQ(v, copy);
  }
}
