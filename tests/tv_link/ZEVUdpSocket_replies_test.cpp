// The TV's data replies: delegate callbacks, connection state and notifications.

#include "TvLinkFixture.h"
#include "platform/core/NotificationCenter.h"

using namespace tvtest;
using hc::test::waitUntil;

class ZEVReplies : public TvLinkTest {
 protected:
  // Waits until `n` callbacks named `name` arrived, then lets stragglers in.
  bool expectCalls(const char* name, size_t n) {
    const bool ok = waitUntil([&] { return delegate.named(name).size() >= n; });
    settle();
    return ok && delegate.named(name).size() == n;
  }
};

TEST_F(ZEVReplies, PlayDataOfTypeFourAsksForTheResourceAtOnce) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake, 3));
  QVariantList posted;
  auto obs = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_PLAY_INFO", [&](const platform::core::Notification& n) { posted << n.object; });

  struct Case {
    QJsonValue type;
    bool asksResource;
  } cases[] = {{"4", true}, {0, true}, {"1", false}};
  for (const auto& c : cases) {
    fake.clear();
    delegate.calls.clear();
    fake.sendPlayData({{"type", c.type}, {"volumeValue", 35}, {"isPlaying", 1}});
    ASSERT_TRUE(expectCalls("ZEVAppInfo", 1));
    if (c.asksResource) {
      ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_RESOURCEDATA").size() == 1; }));
      EXPECT_EQ(fake.withCmd("ZEV_INFO_GET_RESOURCEDATA")[0].type(), "info");
    } else {
      channel->ZEVRemoteKeyClick("MARK");
      ASSERT_TRUE(waitUntil([&] { return !fake.withCmd("ZEV_COMMAND_INPUT_KEY_PRESS").empty(); }));
      settle();
      EXPECT_TRUE(fake.withCmd("ZEV_INFO_GET_RESOURCEDATA").empty());
    }
  }
  // Volume 35 reaches the state as 35.0 and the delegate as the text "35".
  EXPECT_FLOAT_EQ(state().m_curVloume(), 35.0f);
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
  fake.sendNew("info", "ZEV_INFO_PLAYER_SEEK", "10", {{"session", "tvroqe_tv"}});
  ASSERT_TRUE(expectCalls("ZEVSeekInfo", 2));
  EXPECT_EQ(delegate.named("ZEVSeekInfo")[0].value.toObject(),
            obj(R"({"curTime":"10","totalTime":"100"})"));
  EXPECT_TRUE(delegate.named("ZEVSeekInfo")[1].value.isNull());

  fake.sendTimeData({{"curTime", 12.9}, {"isSeek", 0}});
  ASSERT_TRUE(expectCalls("ZEVSeekInfo", 3));
  EXPECT_EQ(state().m_seekInfo(), obj(R"({"curTime":"12","isSeek":"false"})"));

  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject());
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject{{"devType", 3}});
  ASSERT_TRUE(expectCalls("ZEVDeviceType", 1));
  EXPECT_EQ(delegate.named("ZEVDeviceTypeFailed").size(), 1u);
  EXPECT_EQ(delegate.named("ZEVDeviceType")[0].value, QJsonValue(3));  // not normalised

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
  fake.sendAttribute("ZEV_INFO_PLAYER_STATE", "PLAYING");
  ASSERT_TRUE(expectCalls("ZEVPlayerState", 1));
  EXPECT_EQ(delegate.named("ZEVPlayerState")[0].value.toString(), "PLAYING");
  EXPECT_TRUE(delegate.named("ZEVDongleUpdateInfo").empty());
  EXPECT_TRUE(state().m_appInfo().isEmpty());  // the older dialect writes no state maps
}
