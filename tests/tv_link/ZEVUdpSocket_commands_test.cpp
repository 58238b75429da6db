// Every sender of the catalogue and the pushes: operation → exact datagram and port.

#include "TvLinkFixture.h"

using namespace tvtest;
using hc::test::waitUntil;

namespace {

using Op = std::function<void(ZEVUdpSocket&)>;

// One operation and the single datagram it must cause. The device type is written into the shared
// state just before the operation runs, since several senders choose their message form by it.
struct UdpSocketCommandsRow {
  const char* what;
  int deviceType;
  Op op;
  const char* socket;    // the fake's port it must arrive on; nullptr: nothing is sent
  const char* expected;  // new dialect: JSON with "param" shown parsed when it is JSON
                         // text; old dialect: the text with a packed "params" shown as
                         // <unpacked>
};

// What a datagram looks like in the table's notation.
QString udpSocketCommandsShown(const TvFake::Datagram& d) {
  if (d.isJson) {
    QJsonObject o = d.json;
    // On the wire the param is text even when it holds an object. A nested object here would mean
    // that the sender had skipped the packing step, so the form is checked before the param is
    // replaced for display.
    const QJsonValue p = o.value("param");
    EXPECT_TRUE(p.isUndefined() || p.isString()) << "param must travel as text";
    // Text that parsed as an object is shown as that object, so rows need no escaped quotes:
    // "{\"volumeValue\":35}" is shown as {"volumeValue":35}. Other text, such as "95" for the TV
    // seek, stays a string.
    if (d.paramObject) o.insert("param", *d.paramObject);
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
  }
  QString text = QString::fromUtf8(d.raw);
  const QString params = d.record.value("params");
  // Packed text cannot be compared directly, so its content is shown between angle brackets; plain
  // params such as ZEV_KEY_UP do not unpack and stay as they are. The empty check matters for
  // queries that end in "params=;", because QString::replace with an empty search text would
  // insert the replacement around every character.
  if (const auto inner = TvFake::unpack(params); inner && !params.isEmpty()) {
    text.replace(params, "<" + *inner + ">");
  }
  return text;
}

// Parses and prints the expected JSON just as the received JSON is printed. QJsonObject keeps its
// keys sorted, so neither the order of members nor the spacing in a row matters.
QString normalisedJson(const char* json) {
  return QString::fromUtf8(
      QJsonDocument(QJsonDocument::fromJson(json).object()).toJson(QJsonDocument::Compact));
}

// Runs a table of operations against one fake TV over one connection. Rows are therefore not
// independent: they share the channel, the state and the fake's list of received datagrams, and
// the loop resets what a row depends on before it starts.
class ZEVCatalogue : public TvLinkTest {
 protected:
  void runTable(TvFake::Dialect dialect, const std::vector<UdpSocketCommandsRow>& rows) {
    TvFake fake(dialect);
    // The connection is made with the first row's device type, so a table must have at least one
    // row. Later rows change the type in the state without connecting again.
    ASSERT_TRUE(connectTo(fake, rows.front().deviceType));
    if (dialect == TvFake::Dialect::Old) {
      // In the older dialect the rows start only after the delegate has been told that the
      // connection succeeded; an operation run earlier could find the channel not yet ready.
      ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVConnectSPSuccess").empty(); }));
    }
    for (const UdpSocketCommandsRow& r : rows) {
      SCOPED_TRACE(r.what);
      state().setM_deviceType(r.deviceType);
      // Events still queued from the row before are handled first, so that what they cause falls
      // before the clear and is not counted for this row.
      hc::test::processEvents();
      fake.clear();
      r.op(*channel);
      // A key press after each operation shows that everything before it arrived.
      channel->ZEVRemoteKeyClick("MARK");
      // A wait on the marker also serves the rows that expect nothing: there is no datagram of
      // their own to wait for, and a fixed pause would not show that the channel was still
      // sending.
      ASSERT_TRUE(waitUntil([&] {
        for (const auto& d : fake.received()) {
          if (d.raw.contains("MARK")) return true;
        }
        return false;
      }));
      settle();
      std::vector<TvFake::Datagram> got;
      // The marker is itself a key press. It is told apart by its text and not by its command, so
      // the rows that test key presses still count their own datagram.
      for (const auto& d : fake.received()) {
        if (!d.raw.contains("MARK")) got.push_back(d);
      }
      // A row without a port passes when the marker was all that arrived. Its expected text is not
      // looked at.
      if (!r.socket) {
        EXPECT_TRUE(got.empty()) << udpSocketCommandsShown(got[0]).toStdString();
        continue;
      }
      // Exactly one: an operation that sent its message twice, or in both dialects, fails here.
      // The check also guards the reads of got[0].
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].socket.toStdString(), r.socket);
      // Chosen by the datagram and not by the table's dialect, because the older dialect sends its
      // screenshot request as JSON. Text of the older dialect is compared character by character,
      // so the order of its fields and the closing ";" count.
      const QString expected = got[0].isJson ? normalisedJson(r.expected) : r.expected;
      EXPECT_EQ(udpSocketCommandsShown(got[0]).toStdString(), expected.toStdString());
    }
  }
};

}  // namespace

// Here each row expects the one port ServerService. Device type 4 adds session and mode to the
// control, query and screenshot messages but not to key presses; type 6 sends the display mode as
// bare text where type 3 wraps it in an object.
TEST_F(ZEVCatalogue, NewDialect) {
  runTable(
      TvFake::Dialect::New,
      {
          {"key", 3, [](auto& c) { c.ZEVRemoteKeyClick("ZEV_KEY_UP"); }, "ServerService",
           R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_KEY_UP"})"},
          {"mouse: the first argument is vertical", 3, [](auto& c) { c.ZEVMouseMove_Y(5, -3); },
           "ServerService",
           R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_MOVE","param":{"x":-3,"y":5}})"},
          {"click", 3, [](auto& c) { c.ZEVMouseClick(); }, "ServerService",
           R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_MOUSE_CLICK","param":"ZEV_KEY_MOUSE_OK"})"},
          {"sensor", 3, [](auto& c) { c.ZEVSensor_Y_Z(1, 2.5, -3); }, "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SENSOR_CHANGED","param":{"x":"1.000000",)"
           R"("y":"2.500000","z":"-3.000000","accuracy":"1","sensorType":"1"}})"},
          {"seek carried out", 3,
           [](auto& c) {
             // The record is taken apart and sent as typed members: time=95 becomes the number 95
             // and seek=YES becomes isExecute true. The TV seek row below goes out under the same
             // command, but with its value left as text.
             c.ZEVTVControl_withValue("ZEV_COMMAND_PLAYER_SEEK", "@str:time=95;seek=YES;");
           },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":{"seekTime":95,"isExecute":true}})"},
          {"seek while dragging, escaped", 3,
           [](auto& c) {
             // The same kind of record with its separators escaped: %3D stands for "=" and %3B for
             // ";". It must be decoded before it is split, which gives time=12 and seek=NO, so
             // isExecute is false.
             c.ZEVTVControl_withValue("ZEV_COMMAND_PLAYER_SEEK", "@str:time%3D12%3Bseek%3DNO%3B");
           },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":{"seekTime":12,"isExecute":false}})"},
          {"TV seek", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_TV_PLAYER_SEEK", "95"); },
           "ServerService", R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_SEEK","param":"95"})"},
          {"volume is a number", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_SET_VOLUME", "35"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":35}})"},
          {"volume seek", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_PLAYER_VOLUME_SEEK", "abc"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":0}})"},
          {"play or pause", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE", "x"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME","param":"x"})"},
          {"play data query", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_GET_DONGLEINFO", "v"); },
           "ServerService", R"({"type":"info","cmd":"ZEV_INFO_GET_PLAYDATA","param":""})"},
          {"other command", 3,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_VOICE_TEXT", "hi"); },
           "ServerService", R"({"type":"command","cmd":"ZEV_COMMAND_VOICE_TEXT","param":"hi"})"},
          {"type 4 control carries the session", 4,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_SET_VOLUME", "7"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":{"volumeValue":7},)"
           R"("session":"tvroqe_tv","mode":"sync"})"},
          {"type 4 resource query", 4,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_INFO_GET_RESOURCEDATA", ""); },
           "ServerService",
           R"({"type":"info","cmd":"ZEV_INFO_GET_RESOURCEDATA","param":"","session":"tvroqe_tv","mode":"sync"})"},
          {"type 4 key has no session", 4, [](auto& c) { c.ZEVRemoteKeyClick("ZEV_KEY_BACK"); },
           "ServerService",
           R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_KEY_BACK"})"},
          {"type 4 screenshot", 4, [](auto& c) { c.ZEVTVScreenShot(); }, "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SCREENSHOT","param":{"width":640,"height":480},)"
           R"("session":"tvroqe_tv","mode":"sync"})"},
          {"screenshot", 6, [](auto& c) { c.ZEVTVScreenShot(); }, "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SCREENSHOT","param":{"width":640,"height":480}})"},
          {"type 6 bare display mode", 6, [](auto& c) { c.ZEVDGTVDiaplayChange("MODE_16_9"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_DISPLAY_MODE","param":"MODE_16_9"})"},
          {"display mode", 3, [](auto& c) { c.ZEVDGTVDiaplayChange("MODE_16_9"); }, "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_DISPLAY_MODE","param":{"displayMode":"MODE_16_9"}})"},
          {"system control", 3,
           [](auto& c) { c.ZEVTVSystemControl("ZEV_CFG_SYSTEM_CTRL_SUSPEND"); }, "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_TV_SYSTEM_CTRL","param":{"subcommand":"ZEV_CFG_SYSTEM_CTRL_SUSPEND"}})"},
          {"setting", 3, [](auto& c) { c.ZEVSetSystemInfo_itemValue("ZEV_CFG_TV_VOLUME", "30"); },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_CHANG_SETTING","param":{"value":"30","config":"ZEV_CFG_TV_VOLUME"}})"},
          {"device type", 3, [](auto& c) { c.ZEVGetDevType(); }, "ServerService",
           R"({"type":"info","cmd":"ZEV_INFO_GET_DEVTYPE","param":""})"},
          {"upgrade leaves the description out", 3,
           [](auto& c) {
             // The fields are given by position: address, MD5, description, file size, version,
             // owner. The "d" in third place is the one that must not appear in the expected
             // param.
             c.ZEVUpdateDongle_MD5_desc_fileSize_version_owner({"u", "m", "d", "9", "2.0", "o"});
           },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SET_UPGRADE","param":{"downloadUrl":"u","md5":"m",)"
           R"("filesize":"9","finalVersion":"2.0","packageOwner":"o"}})"},
          {"slide show", 3,
           [](auto& c) { c.ZEVPushPPT_value("ZEV_COMMAND_INPUT_KEY_PRESS", "ZEV_KEY_LEFT"); },
           "ServerService",
           R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS","param":"ZEV_KEY_LEFT"})"},
          {"access point", 3,
           [](auto& c) {
             // The empty password and the frequency "5" have no member in the expected param,
             // while the flag true is sent as isNewConnect.
             c.ZEVConnectAPToNetwork_password_flags_isConnected_freq("home", "", "WPA", true, "5");
           },
           "ServerService",
           R"({"type":"command","cmd":"ZEV_COMMAND_CONNECT_AP","param":{"ssid":"home","flags":"WPA","isNewConnect":true}})"},
      });
}

// Here the port depends on the kind of message: keys and mouse go to ZevInput, the sensor to
// ZevSensor, orders to CommandService, queries and the screenshot to InfoService. Plain orders end
// without ";" (params=95), whereas packed ones close with it. The display mode row uses type 6,
// which does send in the new dialect, so its silence here comes from the dialect alone.
TEST_F(ZEVCatalogue, OldDialect) {
  runTable(
      TvFake::Dialect::Old,
      {
          {"key", 0, [](auto& c) { c.ZEVRemoteKeyClick("ZEV_KEY_UP"); }, "ZevInput",
           "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_KEY_UP;"},
          {"mouse", 0, [](auto& c) { c.ZEVMouseMove_Y(5, -3); }, "ZevInput",
           "@str:action=ZEV_COMMAND_INPUT_MOVE;type=input;params=<@str:y=5.000000;x=-3.000000;>;"},
          {"click", 0, [](auto& c) { c.ZEVMouseClick(); }, "ZevInput",
           "@str:action=ZEV_COMMAND_INPUT_MOUSE_CLICK;type=input;params=ZEV_KEY_MOUSE_OK;"},
          {"sensor", 0, [](auto& c) { c.ZEVSensor_Y_Z(1, 2.5, -3); }, "ZevSensor",
           "@str:action=exec;command=ZEV_COMMAND_SENSOR_CHANGED;params=<@str:accuracy=1;sensorType="
           "1;"
           "values=%5B1.000000%2C2.500000%2C-3.000000%2C%5D;>;"},
          {"TV seek", 0,
           [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_TV_PLAYER_SEEK", "95"); },
           "CommandService", "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=95"},
          {"volume", 0, [](auto& c) { c.ZEVTVControl_withValue("ZEV_COMMAND_SET_VOLUME", "35"); },
           "CommandService", "@str:action=exec;command=ZEV_COMMAND_SET_VOLUME;params=35"},
          {"setting", 0, [](auto& c) { c.ZEVSetSystemInfo_itemValue("ZEV_CFG_TV_VOLUME", "30"); },
           "CommandService",
           "@str:command=ZEV_COMMAND_CHANG_SETTING;action=exec;params=<@str:value=30;config=ZEV_"
           "CFG_TV_VOLUME;>;"},
          {"screenshot goes to InfoService as JSON", 0, [](auto& c) { c.ZEVTVScreenShot(); },
           "InfoService",
           R"({"type":"command","cmd":"ZEV_COMMAND_SCREENSHOT","param":{"width":640,"height":480}})"},
          {"upgrade query", 0, [](auto& c) { c.ZEVGetDongleUpdateInfo(); }, "InfoService",
           "@str:action=query;attr=ZEV_INFO_DONGLE_UPDATE;params=;"},
          {"settings query", 0, [](auto& c) { c.ZEVGetSystemSetInfo(); }, "InfoService",
           "@str:action=query;attr=ZEV_SYSTEM_SETTING;params=;"},
          {"upgrade order", 0,
           [](auto& c) {
             // The brackets in the address have to be escaped inside the record, so a[1].bin
             // travels as a%5B1%5D.bin. Unlike the new dialect, this order carries the description
             // as well.
             c.ZEVUpdateDongle_MD5_desc_fileSize_version_owner(
                 {"http://h/a[1].bin", "m", "new", "9", "2", "o"});
           },
           "CommandService",
           "@str:action=exec;command=ZEV_COMMAND_EXEC_UPGRADE;params=<@str:download_url=http://h/"
           "a%5B1%5D.bin;"
           "md5=m;desc=new;filesize=9;final_version=2;package_owner=o;>;"},
          {"system control: new dialect only", 0, [](auto& c) { c.ZEVTVSystemControl("X"); },
           nullptr, ""},
          {"display mode: new dialect only", 6, [](auto& c) { c.ZEVDGTVDiaplayChange("M"); },
           nullptr, ""},
          {"device type: new dialect only", 0, [](auto& c) { c.ZEVGetDevType(); }, nullptr, ""},
          {"slide show: new dialect only", 0, [](auto& c) { c.ZEVPushPPT_value("A", "B"); },
           nullptr, ""},
          {"bluetooth: new dialect only", 0, [](auto& c) { c.ZEVBluetoothFindSP(); }, nullptr, ""},
          {"live push: new dialect only", 0,
           [](auto& c) {
             // The push is filled in well enough to be sent, so nothing arriving shows that the
             // dialect stops it and not a missing value.
             c.zevPushLiveInfo_mediaType_name_url_preURL_parseStatus_mediaID_mediaParams_thirdResource_urlInfo_urlListInfo_version_userID(
                 {.extra = "1",
                  .mediaType = 39,
                  .name = "n",
                  .url = "u",
                  .preURL = "p",
                  .mediaID = "7"});
           },
           nullptr, ""},
      });
}

// ---- media push ----
// The members of each push are the codec's (ZEVMessageCodec_test); here: where a push
// goes, in which dialect, and what the local push fills in.

class ZEVPush : public TvLinkTest {
 protected:
  // The push that both dialect tests start from. In the new dialect type 22 is sent as
  // MEDIA_VIDEO, rsid as the text mediaID "12", and hid and seekTime as the numbers historyId 5
  // and seekTime 30. The older test replaces the addresses and the parse source.
  static ZEVMediaPush onlineVideo() {
    ZEVMediaPush p;
    p.extra = "x";
    p.mediaType = 22;
    p.name = "Film";
    p.url = "http://v/1";
    p.preURL = "http://p/1";
    p.rsid = "12";
    p.hid = 5;
    p.seekTime = 30;
    p.mediaFrom = 12;
    p.mediaProvider = 2;
    p.thirdResource = "third";
    // An optional field: no value and an empty text are different cases, which the older dialect's
    // test tells apart.
    p.parseSource = QString("site");
    p.needHistory = "true";
    return p;
  }
  void pushMedia(const ZEVMediaPush& push) {
    channel
        ->zevPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_needHistory(
            push);
  }
};

TEST_F(ZEVPush, NewDialectPushGoesToTheServerServiceWithTheSessionOfTypeFour) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake, 3));
  // Both types run over one connection, so the session members must follow the type held in the
  // state at the time of the push, not the type used for connecting.
  for (const int deviceType : {3, 4}) {
    SCOPED_TRACE(deviceType);
    state().setM_deviceType(deviceType);
    // Without the clear, the second round would count the first round's push as well and the wait
    // for exactly one would fail.
    fake.clear();
    pushMedia(onlineVideo());
    ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_COMMAND_PLAYER_PLAY").size() == 1; }));
    const auto d = fake.withCmd("ZEV_COMMAND_PLAYER_PLAY").at(0);
    EXPECT_EQ(d.socket, "ServerService");
    EXPECT_EQ(d.type(), "command");
    EXPECT_EQ(*d.paramObject,
              obj(R"({"url":"http://v/1","preUrl":"http://p/1","mediaType":"MEDIA_VIDEO",)"
                  R"("extra":"x","name":"Film","parseStatus":"0","phone":"true",)"
                  R"("needHistory":"true","isOnline":"1","content_providers":"iqiyi",)"
                  R"("mediaID":"12","historyId":5,"seekTime":30,"source":"site"})"));
    // A missing member reads as an undefined value, whose toString is empty. Comparing with ""
    // thus covers type 3, where session and mode are left out.
    EXPECT_EQ(d.json.value("session").toString(), deviceType == 4 ? "tvroqe_tv" : "");
    EXPECT_EQ(d.json.value("mode").toString(), deviceType == 4 ? "sync" : "");
  }

  // A local photo.
  state().setM_deviceType(3);
  fake.clear();
  channel->zevPushLocalMedia_mediaType_name_url_preURL("1", 16, "a.jpg", "http://127.0.0.1:1/a.jpg",
                                                       "null");
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_COMMAND_PLAYER_PLAY").size() == 1; }));
  // The caller gave five values; the push adds parseStatus "1", needHistory "false" and isOnline
  // "0", and leaves out mediaID, historyId, seekTime and source. The preview address "null" is
  // passed through as ordinary text.
  EXPECT_EQ(
      *fake.withCmd("ZEV_COMMAND_PLAYER_PLAY")[0].paramObject,
      obj(R"({"url":"http://127.0.0.1:1/a.jpg","preUrl":"null","mediaType":"MEDIA_PICTURE",)"
          R"("extra":"1","name":"a.jpg","parseStatus":"1","phone":"true","needHistory":"false",)"
          R"("isOnline":"0","content_providers":"vorsel"})"));
}

TEST_F(ZEVPush, OldDialectRecordSurvivesSeparatorsInAddresses) {
  TvFake fake(TvFake::Dialect::Old);
  ASSERT_TRUE(connectTo(fake, 0));
  // Holds the characters that part fields, pairs and lists in a record. Left unescaped, the ";"
  // would end the url field after a=1 and the rest would be lost or read as another field.
  const QString url = "http://h/v?a=1;b=[2],c";
  // Sends one push and answers its record as the TV would see it, with the params unpacked but the
  // values still escaped. The source is optional so that both cases below can share this code.
  auto push = [&](std::optional<QString> source) {
    fake.clear();
    ZEVMediaPush p = onlineVideo();
    p.url = url;
    p.preURL = "http://page/x=y";
    p.parseSource = source;
    pushMedia(p);
    // EXPECT and not ASSERT, since the lambda answers a record and ASSERT would return nothing.
    EXPECT_TRUE(waitUntil([&] { return fake.receivedOn("CommandService").size() == 1; }));
    const auto d = fake.receivedOn("CommandService").at(0);
    EXPECT_TRUE(d.raw.startsWith("@str:action=exec;command=ZEV_COMMAND_CALL_PLAYER;params="));
    return TvFake::parseRecord(d.unpackedParams());
  };
  // The TV reads the addresses back from the record; the type is the number.
  const auto rec = push(QString(""));
  // The empty parse source counts as given, so url must still be the media address. Compare the
  // push with no source at all further down, where the page address takes its place.
  ASSERT_TRUE(rec);
  EXPECT_EQ(ZEVUdpSocket::decodeString(rec->value("url")), url);
  EXPECT_EQ(ZEVUdpSocket::decodeString(rec->value("preUrl")), "http://page/x=y");
  EXPECT_EQ(rec->value("type"), "22");
  // Without a parse source the TV plays the page address.
  const auto noSource = push(std::nullopt);
  ASSERT_TRUE(noSource);
  EXPECT_EQ(ZEVUdpSocket::decodeString(noSource->value("url")), "http://page/x=y");
}

// Sends to a TV named by a device description, without a session.
TEST_F(ZEVPush, ConnectionlessVariantsSendToTheDescribedTv) {
  for (const bool isNew : {true, false}) {
    TvFake fake(isNew ? TvFake::Dialect::New : TvFake::Dialect::Old);
    ASSERT_TRUE(fake.start());
    // The description is all the sender has to go by: address, port and the flag that picks the
    // dialect. The channel is not connected, so nothing can be taken from a session.
    const QJsonObject tv{{"ip", fake.host()}, {"port", fake.controlPort()}, {"isNewDE", isNew}};
    channel->ZEVWatchTVControl_withValue_deviceInfo("ZEV_COMMAND_POWER_OFF", "", tv);
    // A position with a fraction shows the difference between the dialects: the new one sends the
    // whole number 95, the older one passes the text 95.4 on unchanged.
    channel->ZEVWatchTVControl_withValue_deviceInfo("ZEV_COMMAND_PLAYER_SEEK", "95.4", tv);
    channel->ZEVWatchTVControl_withValue_deviceInfo("ZEV_COMMAND_SET_VOLUME", "35", tv);
    ZEVMediaPush photo;
    photo.extra = "1";
    photo.mediaType = 16;
    photo.name = "a.jpg";
    photo.url = "http://h/a.jpg";
    photo.preURL = "null";
    photo.parseStatus = 1;
    photo.rsid = "0";
    photo.mediaFrom = 11;
    channel
        ->ZEVWatchPushMedia_mediaType_name_url_preURL_parseStatus_uid_hid_seekTime_rsid_currentSegment_mediaFrom_mediaProvider_thirdResource_parseSource_deviceInfo(
            photo, tv);
    ASSERT_TRUE(waitUntil([&] { return fake.receivedOn("control").size() == 4; }));
    // The checks below go by index, so they rely on the four datagrams arriving in the order in
    // which they were sent.
    const auto got = fake.receivedOn("control");
    if (isNew) {
      // The power command is turned into a key press, with the command name as its param, in both
      // dialects.
      EXPECT_EQ(got[0].json, obj(R"({"type":"input","cmd":"ZEV_COMMAND_INPUT_KEY_PRESS",)"
                                 R"("param":"ZEV_COMMAND_POWER_OFF"})"));
      EXPECT_EQ(*got[1].paramObject, obj(R"({"seekTime":95,"isExecute":true})"));
      // The volume goes out as the bare text "35" here, whereas the connected channel wraps it as
      // {"volumeValue":35}.
      EXPECT_EQ(got[2].json,
                obj(R"({"type":"command","cmd":"ZEV_COMMAND_SET_VOLUME","param":"35"})"));
      // Any non-empty rsid is sent; no needHistory, no session.
      EXPECT_EQ(got[3].paramObject->value("mediaID").toString(), "0");
      EXPECT_FALSE(got[3].paramObject->contains("needHistory"));
      EXPECT_FALSE(got[3].json.contains("session"));
    } else {
      EXPECT_EQ(got[0].raw,
                "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_COMMAND_POWER_OFF;");
      EXPECT_EQ(got[1].raw, "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=95.4");
      EXPECT_EQ(got[2].raw, "@str:action=exec;command=ZEV_COMMAND_SET_VOLUME;params=35");
      // This address holds none of the escaped characters, so it can be looked for in plain form.
      // The ";" after it shows that the field ends there.
      EXPECT_TRUE(got[3].unpackedParams().contains("url=http://h/a.jpg;"));
    }
  }
}
