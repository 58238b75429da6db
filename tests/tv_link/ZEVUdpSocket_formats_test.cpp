// Wire formats of both dialects, without sockets.

#include "TvLinkFixture.h"

using namespace tvtest;

// The percent sign has to be escaped along with ; = [ ] and the comma. Otherwise a literal %3B
// would come back as ";". Decoding must also be a single pass: %253B becomes %3B and stops there.
TEST(ZEVFormats, EscapeRoundTripsAndKeepsLiteralEscapes) {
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
    EXPECT_EQ(ZEVUdpSocket::encodeString(c.plain), c.escaped) << c.plain.toStdString();
    EXPECT_EQ(ZEVUdpSocket::decodeString(c.escaped), c.plain) << c.escaped.toStdString();
  }
}

TEST(ZEVFormats, PackedFieldIsRealGzipInBase64WithoutEquals) {
  const QString text = QStringLiteral("@str:url=http://h/a%3Bb;name=电视;");
  const QString packed = ZEVUdpSocket::packString(text);
  EXPECT_FALSE(packed.contains(QLatin1Char('=')));
  // Base64 pads with "=", which parts key and value in a record, so the padding travels as %3D and
  // is put back before decoding.
  QString b64 = packed;
  b64.replace("%3D", "=");
  const QByteArray zipped = QByteArray::fromBase64(b64.toLatin1());
  // A gzip stream has a 10-byte header and an 8-byte trailer, so fewer than 18 bytes cannot be
  // one. The check also guards the two reads below.
  ASSERT_GE(zipped.size(), 18);
  EXPECT_EQ(static_cast<unsigned char>(zipped[0]), 0x1f);  // gzip magic
  EXPECT_EQ(static_cast<unsigned char>(zipped[1]), 0x8b);
  // The TV side decodes it with its own inflater (gzip framing only).
  EXPECT_EQ(TvFake::unpack(packed), text);
  EXPECT_EQ(ZEVUdpSocket::unpackString(TvFake::pack(text)), text);
  EXPECT_EQ(ZEVUdpSocket::unpackString(QStringLiteral("not packed")), std::nullopt);
}

TEST(ZEVFormats, RecordParsingKeepsOnlyWellFormedPairs) {
  const QJsonObject r =
      ZEVUdpSocket::messageToDic_parse(QStringLiteral("a=1;;noequals;two=x=y;b=2;a=3;e=;"), false);
  // Dropped are the empty piece, the one without "=" and the one with two. A repeated key keeps
  // its last value, so a is "3", and an empty value is kept.
  EXPECT_EQ(r, obj(R"({"a":"3","b":"2","e":""})"));

  const QString packed = ZEVUdpSocket::packString(QStringLiteral("x;y"));
  const QJsonObject d =
      ZEVUdpSocket::messageToDic_parse(QStringLiteral("p=") + packed + ";bad=###;", true);
  // With unpacking on, a value that cannot be unpacked keeps its key and becomes empty, so one bad
  // field does not cost the record.
  EXPECT_EQ(d, obj(R"({"p":"x;y","bad":""})"));

  EXPECT_EQ(ZEVUdpSocket::checkMessageHead(QStringLiteral("@str:a=1;")), QStringLiteral("a=1;"));
  EXPECT_EQ(ZEVUdpSocket::checkMessageHead(QStringLiteral("a=1;")), std::nullopt);
  EXPECT_EQ(ZEVUdpSocket::checkMessageHead(QStringLiteral("@bye")), std::nullopt);
}

TEST(ZEVFormats, NewDialectParamIsJsonTextAndMayBeLeftOut) {
  const auto p = ZEVUdpSocket::packParams(obj(R"({"volumeValue":30})"));
  ASSERT_TRUE(p);
  const auto m =
      ZEVUdpSocket::packMessageWithType_command_message("command", "ZEV_COMMAND_SET_VOLUME", p);
  ASSERT_TRUE(m);
  // The param is a string inside the message, hence the escaped quotes. The bytes can be compared
  // because QJsonObject writes its keys in sorted order.
  EXPECT_EQ(
      *m,
      QByteArray(
          R"({"cmd":"ZEV_COMMAND_SET_VOLUME","param":"{\"volumeValue\":30}","type":"command"})"));
  // No param leaves the member out; an empty text, as in the next message, sends "param":"".
  const auto bare = ZEVUdpSocket::packMessageWithType_command_message("info", "X", std::nullopt);
  EXPECT_EQ(QJsonDocument::fromJson(*bare).object(), obj(R"({"type":"info","cmd":"X"})"));
  const auto s = ZEVUdpSocket::packMessageWithType_command_message_session_mode(
      "info", "X", QString(""), "tvroqe_tv", "sync");
  EXPECT_EQ(QJsonDocument::fromJson(*s).object(),
            obj(R"({"type":"info","cmd":"X","param":"","session":"tvroqe_tv","mode":"sync"})"));
  EXPECT_EQ(ZEVUdpSocket::parseMessageForNewSDK(QByteArray()), std::nullopt);
  EXPECT_EQ(ZEVUdpSocket::parseMessageForNewSDK("{bad"), std::nullopt);
}

TEST(ZEVFormats, SerializeTurnsNumbersIntoText) {
  QJsonObject o =
      obj(R"({"isMute":1,"isPlaying":0,"isOn":true,"volumeValue":35.7,"flag":true,"neg":-2.5,)"
          R"("name":"TV","list":[1],"Is":2,"nested":{"a":1},"nothing":null})");
  ZEVUdpSocket::ZEVSerialize(o);
  // Keys beginning with lower-case "is" become "true" or "false"; "Is" does not count and gives
  // "2". Other numbers lose their fraction towards zero (35.7 to "35", -2.5 to "-2"), and a plain
  // true becomes "1". Text, lists, nested objects and null stay as they are.
  EXPECT_EQ(o, obj(R"({"isMute":"true","isPlaying":"false","isOn":"true","volumeValue":"35",)"
                   R"("flag":"1","neg":"-2","name":"TV","list":[1],"Is":"2","nested":{"a":1},)"
                   R"("nothing":null})"));
}

TEST(ZEVFormats, AttributeRepliesOfTheOlderDialect) {
  using S = ZEVUdpSocket;
  // Volume and media data: a packed record whose values are escaped.
  const QString media =
      "attr=ZEV_INFO_MEDIA_DATA;value=" + S::packString("@str:title=A%3BB;volume=35;") + ";";
  // The title shows the order of steps: the record is split first and its values decoded
  // afterwards. Decoding first would turn A%3BB into A;B and cut the title in two.
  EXPECT_EQ(S::parseMessage(media), obj(R"({"title":"A;B","volume":"35"})"));
  // A packed value without the head, or the head alone, gives none.
  EXPECT_EQ(S::parseMessage("attr=ZEV_INFO_VOLUME_DATA;value=" + S::packString("volume=1;") + ";"),
            std::nullopt);
  EXPECT_EQ(S::parseMessage("attr=ZEV_INFO_VOLUME_DATA;value=" + S::packString("@str:") + ";"),
            std::nullopt);
  // System settings: a packed record whose values are packed, escaped records again.
  const QString inner = S::packString(S::encodeString("@str:value=30;range=0-100;"));
  const QString settings =
      "attr=ZEV_SYSTEM_SETTING;value=" + S::packString("@str:ZEV_CFG_TV_VOLUME=" + inner + ";") +
      ";";
  // Each level is opened in turn: unpack the outer record, then unpack, decode and split the value
  // of each setting.
  EXPECT_EQ(S::parseMessage(settings),
            obj(R"({"ZEV_CFG_TV_VOLUME":{"value":"30","range":"0-100"}})"));
  // Dongle records: the escaped record text itself.
  const QString dongle =
      "attr=ZEV_INFO_DONGLE_DATA;value=" + S::encodeString("@str:mac=aa:bb;ver=1,2;") + ";";
  EXPECT_EQ(S::parseMessage(dongle), obj(R"({"mac":"aa:bb","ver":"1,2"})"));
  // An unknown attribute gives an empty object, not the missing result that an unreadable value
  // gives, so callers can tell the two apart.
  EXPECT_EQ(S::parseMessage("attr=OTHER;value=x;"), QJsonObject());
}

TEST(ZEVFormats, MediaTypeAndProviderNames) {
  EXPECT_EQ(ZEVUdpSocket::getMediaType(16), "MEDIA_PICTURE");
  EXPECT_EQ(ZEVUdpSocket::getMediaType(22), "MEDIA_VIDEO");
  EXPECT_EQ(ZEVUdpSocket::getMediaType(23), "MEDIA_AUDIO");
  EXPECT_EQ(ZEVUdpSocket::getMediaType(39), "MEDIA_LIVE");
  // A number outside the known types falls back to video.
  EXPECT_EQ(ZEVUdpSocket::getMediaType(99), "MEDIA_VIDEO");
  EXPECT_EQ(ZEVUdpSocket::getMediaProvider(1), "voole");
  EXPECT_EQ(ZEVUdpSocket::getMediaProvider(2), "iqiyi");
  EXPECT_EQ(ZEVUdpSocket::getMediaProvider(0), "vorsel");
}
