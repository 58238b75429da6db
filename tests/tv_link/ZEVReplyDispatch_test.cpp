// Every row of the reply tables, fed straight to the dispatch: reply → delegate callback.
// (The replies' way in through the session's checks is ZEVUdpSocket_replies_test.)

#include "ZEVReplyDispatch.h"

#include <QJsonArray>

#include "TvLinkFixture.h"
#include "ZEVCommandSender.h"
#include "ZEVMessageCodec.h"
#include "ZEVSession.h"

using namespace tvtest;

namespace {

// Feeds reply text through the codec's parser into the dispatch and records which delegate
// callbacks come out. The members are built in the order they are declared, and that order
// matters: the session takes the roles, the sender takes the session, and the dispatch takes both
// roles and sender. The delegate stands first, so it is destroyed last.
class ZEVDispatchTable : public ::testing::Test {
 protected:
  // One delegate fills all seven roles, so the rows can check which callback was made but not
  // through which role it came. googletest builds a new fixture for each test, so a role cleared
  // in one test is set again in the next.
  void SetUp() override {
    roles.find.set(&delegate);
    roles.connect.set(&delegate);
    roles.info.set(&delegate);
    roles.apInfo.set(&delegate);
    roles.playData.set(&delegate);
    roles.screenShot.set(&delegate);
    roles.bluetoothInfo.set(&delegate);
  }

  // Feeds one datagram's text as the session hands it on; answers the calls it made.
  std::vector<Call> feed(const QByteArray& data) {
    // Rows share the delegate. Without this a row that expects no call would see the calls of the
    // row before it.
    delegate.calls.clear();
    const auto m = ZEVMessageCodec::parseIncoming(data);
    // EXPECT with a plain return, because googletest's ASSERT macros return nothing and so do not
    // compile in a function that answers a value.
    EXPECT_TRUE(m);
    if (!m) return {};
    // The parser decides the dialect from the text itself. A new-dialect reply is passed on whole,
    // since its cmd and param are both needed; an older one is passed on as its body text, which
    // the dispatch still has to parse.
    if (m->isNewDialect) {
      dispatch.dispatchNewDataReply(*m);
    } else {
      dispatch.dispatchOldAttributeReply(m->body);
    }
    return delegate.calls;
  }

  RecordingDelegate delegate;
  ZEVUdpSocketDelegateRoles roles;
  ZEVSession session{roles};  // not connected: the dispatch's own requests go nowhere
  ZEVCommandSender sender{session};
  ZEVReplyDispatch dispatch{roles, sender};
};

struct ReplyDispatchRow {
  const char* what;
  QByteArray data;
  const char* call;   // the one callback expected; nullptr for none
  const char* value;  // its argument as JSON ("null" for none); unused without a call
};

// The param is pasted in as raw JSON, so a row chooses its form: R"("{\"n\":1}")" gives text that
// holds JSON, R"({"n":1})" gives a nested object. The bluetooth rows depend on that difference.
QByteArray newReply(const char* cmd, const char* paramJsonValue) {
  return QByteArray(R"({"type":"info","cmd":")") + cmd + R"(","param":)" + paramJsonValue + "}";
}

// The value is pasted in unescaped, so a value holding ";" or "=" must be packed or encoded by the
// caller first. With "5/50" the datagram reads @str:attr=ZEV_INFO_PLAYER_SEEK;value=5/50; and
// needs neither.
QByteArray attribute(const char* attr, const QString& value) {
  return (QStringLiteral("@str:attr=") + attr + QStringLiteral(";value=") + value + ";").toUtf8();
}

// A QJsonDocument has an object or an array at its top, so a bare true, null or "text" is wrapped
// in brackets and taken out again: "true" is parsed as [true].
QJsonValue valueOf(const char* json) {
  return QJsonDocument::fromJson(QByteArray("[") + json + "]").array().at(0);
}

}  // namespace

TEST_F(ZEVDispatchTable, NewDialectRows) {
  // "As sent" rows keep numbers as numbers ({"size":5}), "normalised" rows turn them into text (3
  // becomes "3", isOn 1 becomes "true"). Unreadable text ends differently by command: an empty
  // object for the network states, a failure callback for the device type, null for the connect
  // info.
  const ReplyDispatchRow rows[] = {
      {"upgrade data, as sent", newReply("ZEV_INFO_GET_UPGRADEDATA", R"("{\"size\":5}")"),
       "ZEVDongleUpdateInfo", R"({"size":5})"},
      {"network info", newReply("ZEV_INFO_GET_APINFO", R"("{\"ssid\":\"a\"}")"),
       "ZEVDongleNetworkInfo", R"({"ssid":"a"})"},
      {"network list", newReply("ZEV_INFO_GET_APLIST", R"("{}")"), "ZEVDongleNetworkInfo", "{}"},
      {"network states", newReply("ZEV_INFO_GET_APSTATELIST", R"("bad")"), "ZEVDongleNetworkInfo",
       "{}"},
      {"device type", newReply("ZEV_INFO_GET_DEVTYPE", R"("{\"devType\":\"AndroidTV\"}")"),
       "ZEVDeviceType", R"("AndroidTV")"},
      {"device type unreadable", newReply("ZEV_INFO_GET_DEVTYPE", R"("junk")"),
       "ZEVDeviceTypeFailed", "null"},
      {"IP info", newReply("ZEV_INFO_GET_IPINFO", R"("{\"ip\":\"1.2.3.4\"}")"), "ZEVDongleIpInfo",
       R"({"ip":"1.2.3.4"})"},
      {"joined", newReply("ZEV_INFO_CONNECTAP_STATE", R"("succeed")"), "ZEVAPConnectNetwork",
       "true"},
      {"join state of another text", newReply("ZEV_INFO_CONNECTAP_STATE", R"("maybe")"), nullptr,
       ""},
      {"left", newReply("ZEV_INFO_DISCONNECTAP_STATE", R"("succeed")"), "ZEVAPDisconnectNetwork",
       "true"},
      {"not forgotten", newReply("ZEV_INFO_FORGETAP_STATE", R"("failed")"), "ZEVAPForgetNetwork",
       "false"},
      {"net disconnected",
       newReply("ZEV_INFO_GET_NETCONNECT", R"("{\"connectState\":\"disconnected\"}")"),
       "ZEVAPConnectNetwork", "false"},
      {"net state unknown", newReply("ZEV_INFO_GET_NETCONNECT", R"("{\"connectState\":\"x\"}")"),
       nullptr, ""},
      {"connect info of any kind", newReply("ZEV_INFO_GET_CONNECTINFO", R"("[1,2]")"),
       "ZEVConnectInfo", "[1,2]"},
      {"connect info unreadable", newReply("ZEV_INFO_GET_CONNECTINFO", R"("{bad")"),
       "ZEVConnectInfo", "null"},
      {"resource, normalised", newReply("ZEV_INFO_GET_RESOURCEDATA", R"("{\"id\":3}")"),
       "ZEVDgResourceInfo", R"({"id":"3"})"},
      {"resource empty", newReply("ZEV_INFO_GET_RESOURCEDATA", R"("{}")"), nullptr, ""},
      {"TV settings, normalised", newReply("ZEV_INFO_GET_DGTV_SETTING", R"("{\"isOn\":1}")"),
       "ZEVDGTVSetInfo", R"({"isOn":"true"})"},
      {"TV settings empty", newReply("ZEV_INFO_GET_DGTV_SETTING", R"("")"), nullptr, ""},
      {"about, normalised", newReply("ZEV_INFO_GET_ABOUT", R"("{\"ver\":2}")"), "ZEVDGTVAboutInfo",
       R"({"ver":"2"})"},
      {"bluetooth discovery, nested",
       newReply("ZEV_SETTING_BLUETOOTH_START_DISCOVERY", R"({"n":1})"), "ZEVBluetoothFindSPInfo",
       R"({"n":"1"})"},
      {"bluetooth notice as text is none",
       newReply("ZEV_SETTING_BLUETOOTH_START_DISCOVERY", R"("{\"n\":1}")"), nullptr, ""},
      {"bluetooth connect state",
       newReply("ZEV_SETTING_BLUETOOTH_A2DP_CONNECTSTATE_CHANGED", R"({"s":1})"),
       "ZEVBluetoothConnectInfo", R"({"s":"1"})"},
      {"system settings, normalised", newReply("ZEV_INFO_SYSTEM_SETTING", R"("{\"a\":1}")"),
       "ZEVSystemSetInfo", R"({"a":"1"})"},
      {"player state as it came", newReply("ZEV_INFO_PLAYER_STATE", R"("{\"x\":1}")"),
       "ZEVPlayerState", R"("{\"x\":1}")"},
      {"screenshot, as sent", newReply("ZEV_COMMAND_SCREENSHOT", R"("{\"w\":640}")"),
       "ZEVTVScreenShotWithImgInfo", R"({"w":640})"},
      {"screenshot empty", newReply("ZEV_COMMAND_SCREENSHOT", R"("{}")"), nullptr, ""},
      {"app info: dropped", newReply("ZEV_COMMAND_GET_APPINFO", R"("{\"a\":1}")"), nullptr, ""},
      {"seek model: dropped", newReply("ZEV_COMMAND_PLAYER_SEEKMODEL", R"("{\"a\":1}")"), nullptr,
       ""},
      {"unknown: dropped", newReply("ZEV_INFO_SOMETHING_ELSE", R"("{\"a\":1}")"), nullptr, ""},
  };
  for (const ReplyDispatchRow& r : rows) {
    SCOPED_TRACE(r.what);
    const auto calls = feed(r.data);
    if (!r.call) {
      // The streamed part is evaluated only when the expectation fails, that is when calls is not
      // empty, so calls[0] exists whenever it is read.
      EXPECT_TRUE(calls.empty()) << calls[0].name.toStdString();
      continue;
    }
    // Guards the two reads of calls[0] below. A failure leaves the whole test, so later rows do
    // not run; the trace names the row that stopped it.
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, r.call);
    EXPECT_EQ(calls[0].value, valueOf(r.value));
  }
  // The value comes from the "resource, normalised" row. The "resource empty" row after it made no
  // callback and must also have left the stored value alone.
  EXPECT_EQ(state().m_resourceInfo(), obj(R"({"id":"3"})"));
}

TEST_F(ZEVDispatchTable, OlderAttributeRows) {
  using Codec = ZEVMessageCodec;
  // Values come in three wrappings here: packed, merely escaped, or plain text. The system
  // settings are packed twice, an outer record whose value K is itself a packed record, and so
  // arrive as an object within an object.
  const ReplyDispatchRow rows[] = {
      {"system settings",
       attribute("ZEV_SYSTEM_SETTING",
                 Codec::packString("@str:K=" + Codec::packString("@str:value=1;") + ";")),
       "ZEVSystemSetInfo", R"({"K":{"value":"1"}})"},
      {"dongle data", attribute("ZEV_INFO_DONGLE_DATA", Codec::encodeString("@str:mac=a,b;")),
       "ZEVAppInfo", R"({"mac":"a,b"})"},
      {"media data", attribute("ZEV_INFO_MEDIA_DATA", Codec::packString("@str:t=1;")), "ZEVAppInfo",
       R"({"t":"1"})"},
      {"current time", attribute("ZEV_INFO_DONGLE_CURTIME", Codec::encodeString("@str:curTime=4;")),
       "ZEVSeekInfo", R"({"curTime":"4"})"},
      {"position without \"/\"", attribute("ZEV_INFO_PLAYER_SEEK", "5"), "ZEVSeekInfo", "null"},
      {"position", attribute("ZEV_INFO_PLAYER_SEEK", "5/50"), "ZEVSeekInfo",
       R"({"curTime":"5","totalTime":"50"})"},
      {"player state", attribute("ZEV_INFO_PLAYER_STATE", "STOPPED"), "ZEVPlayerState",
       R"("STOPPED")"},
      {"volume", attribute("ZEV_INFO_VOLUME_DATA", Codec::packString("@str:volume=12;")),
       "ZEVVolumeChange", R"({"volume":"12"})"},
      {"upgrade data: dropped",
       attribute("ZEV_INFO_DONGLE_UPDATE", Codec::encodeString("@str:ver=2;")), nullptr, ""},
      {"unknown: dropped", attribute("ZEV_INFO_OTHER", "x"), nullptr, ""},
  };
  for (const ReplyDispatchRow& r : rows) {
    SCOPED_TRACE(r.what);
    const auto calls = feed(r.data);
    if (!r.call) {
      EXPECT_TRUE(calls.empty()) << calls[0].name.toStdString();
      continue;
    }
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].name, r.call);
    EXPECT_EQ(calls[0].value, valueOf(r.value));
  }
  // Written by the volume row: the callback carries the text "12", while the state keeps it as a
  // number.
  EXPECT_FLOAT_EQ(state().m_curVloume(), 12.0f);
}

// A role that is not set, or whose delegate has gone, is skipped.
TEST_F(ZEVDispatchTable, RolesNotSetOrGoneAreSkipped) {
  // The reply itself is well formed, so the missing callback can come only from the cleared role.
  roles.info.clear();
  EXPECT_TRUE(feed(newReply("ZEV_INFO_GET_IPINFO", R"("{}")")).empty());
  auto gone = std::make_unique<RecordingDelegate>();
  roles.playData.set(gone.get());
  // The delegate is destroyed while its role still names it. The dispatch has to notice this and
  // must not call through the old pointer.
  gone.reset();
  EXPECT_TRUE(feed(newReply("ZEV_INFO_PLAYER_STATE", R"("PLAYING")")).empty());
  // The state is written whoever listens.
  feed(newReply("ZEV_INFO_GET_TIMEDATA", R"("{\"curTime\":7}")"));
  EXPECT_EQ(state().m_seekInfo(), obj(R"({"curTime":"7"})"));
}
