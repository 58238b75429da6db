// The TV's data replies: delegate callbacks, connection state and notifications.

#include "TvLinkFixture.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"

using namespace tvtest;
using hc::test::waitUntil;

// Drives the channel's reply handling from the TV side and checks which delegate callbacks, state
// values and notifications come out. Four tests connect to a fake TV, send replies, wait on a
// callback name and then read the recorded values by index. The recorder keeps its calls until a
// test clears them, so counts and indexes run on. Where a reply should be dropped, a good one
// tends to follow it, and the exact count then shows that the first left no trace. The last test
// calls the receive handler directly and so needs no waiting.
class ZEVReplies : public TvLinkTest {
 protected:
  // Waits until `n` callbacks named `name` arrived, then lets stragglers in.
  bool expectCalls(const char* name, size_t n) {
    // Waiting for at least n, not exactly n, lets a surplus callback end the wait at once; the
    // exact comparison after settling then turns it into a failure.
    const bool ok = waitUntil([&] { return delegate.named(name).size() >= n; });
    settle();
    return ok && delegate.named(name).size() == n;
  }
};

TEST_F(ZEVReplies, PlayDataOfTypeFourAsksForTheResourceAtOnce) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake, 3));
  // Declared before the observation, so it outlives the callback that writes to it. It is not
  // cleared between cases and gathers one entry for each of the three.
  QVariantList posted;
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_PLAY_INFO", [&](const platform::core::Notification& n) { posted << n.object; });

  // The type arrives as text or as a number. Text "4" and number 0 lead to a resource request,
  // text "1" does not.
  struct Case {
    QJsonValue type;
    bool asksResource;
  } cases[] = {{"4", true}, {0, true}, {"1", false}};
  for (const auto& c : cases) {
    // Both recorders start each case empty, so the size checks and index 0 below refer to this
    // case alone.
    fake.clear();
    delegate.calls.clear();
    fake.sendPlayData({{"type", c.type}, {"volumeValue", 35}, {"isPlaying", 1}});
    ASSERT_TRUE(expectCalls("ZEVAppInfo", 1));
    if (c.asksResource) {
      ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_RESOURCEDATA").size() == 1; }));
      EXPECT_EQ(fake.withCmd("ZEV_INFO_GET_RESOURCEDATA")[0].type(), "info");
    } else {
      // An absence can't be waited for, so a key press is sent as a marker: once it has reached
      // the fake, a resource request made before it should have arrived too.
      channel->ZEVRemoteKeyClick("MARK");
      ASSERT_TRUE(waitUntil([&] { return !fake.withCmd("ZEV_COMMAND_INPUT_KEY_PRESS").empty(); }));
      settle();
      EXPECT_TRUE(fake.withCmd("ZEV_INFO_GET_RESOURCEDATA").empty());
    }
  }
  // Volume 35 reaches the state as 35.0 and the delegate as the text "35".
  EXPECT_FLOAT_EQ(state().m_curVloume(), 35.0f);
  // The recorder was cleared at the start of the last case, so index 0 is the type "1" reply.
  // Number 35 has become "35" and isPlaying 1 has become "true".
  const QJsonObject play = delegate.named("ZEVAppInfo")[0].value.toObject();
  EXPECT_EQ(play, obj(R"({"type":"1","volumeValue":"35","isPlaying":"true"})"));
  EXPECT_EQ(state().m_appInfo(), play);
  ASSERT_EQ(posted.size(), 3);
  EXPECT_EQ(posted.back().value<QJsonObject>(), play);
}

TEST_F(ZEVReplies, NewDialectRows) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake, 4));

  fake.sendSeek("10", "100", /*withSession=*/false);  // ignored without the session
  fake.sendSeek("10", "100");
  // Here param is the plain text "10" instead of an object with times. It still causes a callback,
  // but with a null value. As the sessionless seek is dropped, three sends give two callbacks, and
  // this one is at index 1.
  fake.sendNew("info", "ZEV_INFO_PLAYER_SEEK", "10", {{"session", "tvroqe_tv"}});
  ASSERT_TRUE(expectCalls("ZEVSeekInfo", 2));
  EXPECT_EQ(delegate.named("ZEVSeekInfo")[0].value.toObject(),
            obj(R"({"curTime":"10","totalTime":"100"})"));
  EXPECT_TRUE(delegate.named("ZEVSeekInfo")[1].value.isNull());

  // Fractions are cut off, not rounded: 12.9 becomes "12". The flag 0 becomes "false". The count
  // of 3 awaited next includes the two earlier seek callbacks.
  fake.sendTimeData({{"curTime", 12.9}, {"isSeek", 0}});
  ASSERT_TRUE(expectCalls("ZEVSeekInfo", 3));
  EXPECT_EQ(state().m_seekInfo(), obj(R"({"curTime":"12","isSeek":"false"})"));

  // An empty object has no devType and goes to the failure callback; the second reply goes to the
  // normal one. Sending the bad reply first means it has been handled by the time the good one is
  // seen.
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject());
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject{{"devType", 3}});
  ASSERT_TRUE(expectCalls("ZEVDeviceType", 1));
  EXPECT_EQ(delegate.named("ZEVDeviceTypeFailed").size(), 1u);
  EXPECT_EQ(delegate.named("ZEVDeviceType")[0].value, QJsonValue(3));  // not normalised

  // Two different commands end in the same callback as a boolean: the bare text "failed" gives
  // false, and an object whose connectState is "connected" gives true.
  fake.sendNew("info", "ZEV_INFO_CONNECTAP_STATE", "failed");
  fake.sendNew("info", "ZEV_INFO_GET_NETCONNECT", QJsonObject{{"connectState", "connected"}});
  ASSERT_TRUE(expectCalls("ZEVAPConnectNetwork", 2));
  EXPECT_FALSE(delegate.named("ZEVAPConnectNetwork")[0].value.toBool());
  EXPECT_TRUE(delegate.named("ZEVAPConnectNetwork")[1].value.toBool());

  // An about reply from the one model renames a sound mode's label.
  fake.sendNew("info", "ZEV_INFO_GET_ABOUT", QJsonObject{{"model", "ZEV-GK65"}, {"isNew", 1}});
  ASSERT_TRUE(expectCalls("ZEVDGTVAboutInfo", 1));
  EXPECT_EQ(delegate.named("ZEVDGTVAboutInfo")[0].value.toObject(),
            obj(R"({"model":"ZEV-GK65","isNew":"true"})"));
  EXPECT_EQ(state().m_linkDic().value("ZEV_CFG_TV_SOUND_MODE_3D_MOVIE_EFFECT").toString(),
            QStringLiteral("Geek音效"));

  // Bluetooth notices carry a nested object; the connect notice needs the discovery
  // callback too.
  delegate.answersFindSPInfo = false;
  fake.sendRaw(
      "ServerService",
      R"({"type":"info","cmd":"ZEV_SETTING_BLUETOOTH_A2DP_CONNECTSTATE_CHANGED","param":{"state":1}})");
  fake.sendRaw(
      "ServerService",
      R"({"type":"info","cmd":"ZEV_SETTING_BLUETOOTH_BONDSTATE_CHANGED","param":{"isBond":1}})");
  ASSERT_TRUE(expectCalls("ZEVBluetoothPairInfo", 1));
  EXPECT_EQ(delegate.named("ZEVBluetoothPairInfo")[0].value.toObject(),
            obj(R"({"isBond":"true"})"));
  // The connect notice was sent before the pairing notice, which has arrived and settled by now,
  // so an empty list means it was dropped and not merely late.
  EXPECT_TRUE(delegate.named("ZEVBluetoothConnectInfo").empty());

  fake.sendNew("info", "ZEV_INFO_PLAYER_STATE", "PAUSED");
  ASSERT_TRUE(expectCalls("ZEVPlayerState", 1));
  EXPECT_EQ(delegate.named("ZEVPlayerState")[0].value.toString(), "PAUSED");
}

TEST_F(ZEVReplies, OldDialectAttributeReplies) {
  TvFake fake(TvFake::Dialect::Old);
  ASSERT_TRUE(connectTo(fake, 0));

  fake.sendVolume(35);
  ASSERT_TRUE(expectCalls("ZEVVolumeChange", 1));
  EXPECT_FLOAT_EQ(state().m_curVloume(), 35.0f);
  EXPECT_EQ(delegate.named("ZEVVolumeChange")[0].value.toObject(), obj(R"({"volume":"35"})"));

  // A semicolon ends a field in this dialect's records, so one inside a value travels as %3B and
  // is decoded after the split: "A%3BB" comes out as "A;B".
  fake.sendPlayData({{"title", "A%3BB"}, {"type", "4"}});
  ASSERT_TRUE(expectCalls("ZEVAppInfo", 1));
  EXPECT_EQ(delegate.named("ZEVAppInfo")[0].value.toObject(), obj(R"({"title":"A;B","type":"4"})"));

  fake.sendSeek("5", "50");
  ASSERT_TRUE(expectCalls("ZEVSeekInfo", 1));
  EXPECT_EQ(delegate.named("ZEVSeekInfo")[0].value.toObject(),
            obj(R"({"curTime":"5","totalTime":"50"})"));

  // Upgrade data is not taken; a data record from another service port neither.
  fake.sendAttribute("ZEV_INFO_DONGLE_UPDATE", ZEVUdpSocket::encodeString("@str:ver=2;"));
  fake.sendRaw("CommandService", "@str:attr=ZEV_INFO_PLAYER_STATE;value=WRONG_PORT;");
  // Sent last as the valid reply: exactly one callback carrying "PLAYING" proves that the record
  // from the CommandService port was dropped.
  fake.sendAttribute("ZEV_INFO_PLAYER_STATE", "PLAYING");
  ASSERT_TRUE(expectCalls("ZEVPlayerState", 1));
  EXPECT_EQ(delegate.named("ZEVPlayerState")[0].value.toString(), "PLAYING");
  EXPECT_TRUE(delegate.named("ZEVDongleUpdateInfo").empty());
  EXPECT_TRUE(state().m_appInfo().isEmpty());  // the older dialect writes no state maps
}

// What reading one datagram may take comes from the settings: longer datagrams are not
// read, packed values that inflate past the limit read as nothing.
TEST_F(ZEVReplies, DatagramsAndPackedValuesOverTheLimitsAreDropped) {
  auto& settings = platform::core::Settings::shared();
  settings.override("tv.maxDatagramBytes", 300);
  settings.override("tv.maxInflatedValueBytes", 500);
  TvFake fake(TvFake::Dialect::Old);
  ASSERT_TRUE(connectTo(fake, 0));

  // This text is 620 characters long, over the 500 byte inflate limit, yet the repeated x packs
  // very small. The check below keeps the packed form under 200, so that the 300 byte datagram
  // limit isn't what stops it.
  const QString padded = "@str:volume=35;pad=" + QString(600, 'x') + ";";
  ASSERT_LT(TvFake::pack(padded).size(), 200);
  fake.sendAttribute("ZEV_INFO_VOLUME_DATA", TvFake::pack(padded));
  fake.sendAttribute("ZEV_INFO_VOLUME_DATA", TvFake::pack("@str:volume=36;"));
  // A value over the inflate limit still produces its callback, with an empty object, so two are
  // expected. An oversized datagram, tried further down, produces none.
  ASSERT_TRUE(expectCalls("ZEVVolumeChange", 2));
  EXPECT_EQ(delegate.named("ZEVVolumeChange")[0].value.toObject(), QJsonObject());
  EXPECT_EQ(delegate.named("ZEVVolumeChange")[1].value.toObject(), obj(R"({"volume":"36"})"));

  // The value alone fills the 300 bytes, so with its attribute wrapper the datagram is over the
  // limit.
  fake.sendAttribute("ZEV_INFO_PLAYER_STATE", QString(300, 'p'));
  fake.sendAttribute("ZEV_INFO_PLAYER_STATE", "PLAYING");
  ASSERT_TRUE(expectCalls("ZEVPlayerState", 1));
  EXPECT_EQ(delegate.named("ZEVPlayerState")[0].value.toString(), "PLAYING");
}

// The channel's receive handler without sockets: a session adopted by the test and
// datagrams fed with the kind of socket they came on, through every check.
TEST_F(ZEVReplies, ReplyEntryPointNeedsNoSocket) {
  using Kind = ZEVUdpSocket::SocketKind;
  setAllDelegates();
  const QString tv = "10.1.2.3";
  const QByteArray playing = R"({"type":"info","cmd":"ZEV_INFO_PLAYER_STATE","param":"P"})";
  const QByteArray found = R"({"type":"search","cmd":"FINDSP","param":"{\"deviceName\":\"A\"}"})";
  const QByteArray refused =
      R"({"type":"connect","cmd":"CONNECTSP","param":"{\"response\":\"refused\"}"})";
  const QByteArray attribute = "@str:attr=ZEV_INFO_PLAYER_STATE;value=P;";
  const QByteArray accepted = "@str:response=accepted;";
  struct Row {
    const char* what;
    bool newDialect;
    QByteArray data;
    QString host;
    quint16 port;
    Kind on;
    const char* call;  // the one callback expected; nullptr for none
  } rows[] = {
      {"new data reply", true, playing, tv, 5000, Kind::Session, "ZEVPlayerState"},
      {"on the socket that asked", true, playing, tv, 5000, Kind::Asking, "ZEVPlayerState"},
      {"another address", true, playing, "10.1.2.4", 5000, Kind::Session, nullptr},
      {"another port", true, playing, tv, 5001, Kind::Session, nullptr},
      {"a socket outside the session", true, playing, tv, 5000, Kind::Other, nullptr},
      {"the search socket", true, playing, tv, 5000, Kind::Search, nullptr},
      {"discovery on the search socket", true, found, "10.9.9.9", 1, Kind::Search, "ZEVGetSP"},
      {"discovery on the listener", true, found, "10.9.9.9", 1, Kind::Listener, "ZEVGetSP"},
      {"discovery on a session socket", true, found, tv, 5000, Kind::Session, nullptr},
      {"refusal on the socket that asked", true, refused, tv, 7, Kind::Asking,
       "ZEVConnectSPSuccess"},
      {"refusal on another session socket", true, refused, tv, 7, Kind::Session, nullptr},
      {"old attribute reply", false, attribute, tv, 6003, Kind::Session, "ZEVPlayerState"},
      {"from another service's port", false, attribute, tv, 6001, Kind::Session, nullptr},
      {"from another address", false, attribute, "10.1.2.4", 6003, Kind::Session, nullptr},
      {"on the search socket", false, attribute, tv, 6003, Kind::Search, nullptr},
      {"old discovery", false, "@str:command=SF;name=A|b|c;", "10.9.9.9", 1, Kind::Search,
       "ZEVGetSP"},
      {"an accept on the socket that asked", false, accepted, tv, 6100, Kind::Asking,
       "ZEVConnectSPSuccess"},
      {"an accept on another session socket", false, accepted, tv, 6101, Kind::Session, nullptr},
      {"an accept from another address", false, accepted, "10.1.2.4", 6102, Kind::Asking, nullptr},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    // The dialect and session are set again for every row, because a refusal or an accept in one
    // row may change the session that the next relies on.
    state().setM_isNewDEService(r.newDialect);
    if (r.newDialect) {
      inside().adoptSession(tv, {{"ServerService", 5000}});
    } else {
      inside().adoptSession(tv, {{"CommandService", 6001},
                                 {"ZevInput", 6002},
                                 {"InfoService", 6003},
                                 {"ZevSensor", 6004},
                                 {"AliveService", 6005}});
    }
    delegate.calls.clear();
    channel->receiveDatagram(r.data, r.host, r.port, r.on);
    if (r.call) {
      // The handler's callbacks are expected before it returns, so nothing is awaited here.
      // Counting calls of every name also catches a second, unexpected callback, and the assertion
      // guards the index below.
      ASSERT_EQ(delegate.calls.size(), 1u);
      EXPECT_EQ(delegate.calls[0].name, QString(r.call));
    } else {
      EXPECT_TRUE(delegate.calls.empty());
    }
  }
}
