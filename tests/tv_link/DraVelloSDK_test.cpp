// The self-contained TV client against TV fakes on loopback: search, both connects, who may
// answer, keep-alive, goodbye, the commands of both dialects, the callback queries and the
// upgrade lookup over HTTP.

#include "DraVelloSDK.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <functional>

#include "TvConnectFixture.h"
#include "WebServicesFake.h"
#include "platform/core/Settings.h"

using namespace tvconnect;
using hc::fakes::FakeAnswer;
using hc::fakes::WebServicesFake;
using hc::test::advance;
using hc::test::waitUntil;

namespace {

// QJsonObject keeps its keys sorted, so the bytes do not depend on the order written in the test:
// type, cmd, param comes out as cmd, param, type.
QByteArray compact(const QJsonObject& o) { return QJsonDocument(o).toJson(QJsonDocument::Compact); }

// The param of this dialect is JSON text inside a string, not a nested object, hence the inner
// compact call.
QByteArray newAccept() {
  return compact({{"type", "connect"},
                  {"cmd", "CONNECTSP"},
                  {"param", QString::fromUtf8(compact({{"response", "accepted"}}))}});
}

// Keeps every callback rather than the latest, so a test can show that a connect was reported
// exactly once. The tests declare it before the client, so the client is destroyed first.
class SdkRecorder : public QObject, public DraVelloSDKDelegate, public DraVelloSDKAliveDelegate {
 public:
  std::vector<QJsonObject> found;
  std::vector<bool> connects;
  int alives = 0;
  void zevSearchTVCallBack(const QJsonObject& device) override { found.push_back(device); }
  void zevConnectTVSuccess(bool success) override { connects.push_back(success); }
  void zevAliveCheck() override { ++alives; }
};

// A client connected to `fake` in the fake's dialect.
void connectTo(DraVelloSDK& sdk, SdkRecorder& rec, const TvFake& fake) {
  // Both delegates are set before the connect, so no report can come before the recorder listens.
  // ASSERT needs a void function, and its failure returns from this helper only, not from the
  // calling test.
  sdk.setDelegate(&rec);
  sdk.setAlive_delegate(&rec);
  sdk.zevConnectTV_clientName_connectTag(
      fake.host(), "Phone", fake.dialect() == TvFake::Dialect::New ? "connect_new" : "connect_old");
  ASSERT_TRUE(waitUntil([&] { return !rec.connects.empty(); }));
  ASSERT_TRUE(rec.connects.back());
}

// Compares datagrams as the exact bytes sent, which the parsed fields would not show.
std::vector<QByteArray> rawOn(const TvFake& fake, const QString& socket) {
  std::vector<QByteArray> out;
  for (const auto& d : fake.receivedOn(socket)) out.push_back(d.raw);
  return out;
}

}  // namespace

TEST(DraVelloSDK, ASearchSendsFourDatagramsToTheControlPort) {
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());  // the fake is the multicast and the broadcast target
  DraVelloSDK sdk;
  sdk.zevSearchTV();
  ASSERT_TRUE(waitUntil([&] { return fake.received().size() == 4; }));
  // Goes on running after the fourth datagram, so that a surplus one would show up in the exact
  // list below.
  settle();
  const QByteArray oldSearch =
      "@str:command=SQ;services=CommandService/InfoService/ZevSensor/ZevInput/AliveService/;";
  const QByteArray newSearch = R"({"cmd":"FINDSP","param":"","type":"search"})";
  EXPECT_EQ(rawOn(fake, "control"),
            (std::vector<QByteArray>{oldSearch, newSearch, oldSearch, newSearch}));
  EXPECT_TRUE(fake.receivedOn("dongle").empty());
}

TEST(DraVelloSDK, SearchRepliesReportTheAddressTheyCameFrom) {
  TvFake newer(TvFake::Dialect::New, "127.0.0.2");
  newer.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
  TvFake older(TvFake::Dialect::Old, "127.0.0.3");
  // The older reply names another address than the one it comes from.
  older.setOldName("Bedroom|zevcast|192.168.1.20");
  // The two fakes sit on different loopback addresses, so the source address of a reply tells them
  // apart.
  ASSERT_TRUE(TvFake::startGroup({&newer, &older}));
  SdkRecorder rec;
  DraVelloSDK sdk;
  sdk.setDelegate(&rec);
  sdk.zevSearchTV();
  ASSERT_TRUE(waitUntil([&] { return rec.found.size() == 2; }));
  // The replies may come in either order, so they are looked up by name. A missing name yields an
  // empty object, which fails the comparison.
  std::map<QString, QJsonObject> byName;
  for (const auto& f : rec.found) byName[f.value("ZEV_DEV_NAME").toString()] = f;
  EXPECT_EQ(byName["Living room"], (QJsonObject{{"ZEV_DEV_NAME", "Living room"},
                                                {"ZEV_DEV_TYPE", "AndroidTV"},
                                                {"ZEV_DEV_IP", "127.0.0.2"},
                                                {"ZEV_DEV_CONNECT_TAG", "connect_new"}}));
  EXPECT_EQ(byName["Bedroom"], (QJsonObject{{"ZEV_DEV_NAME", "Bedroom"},
                                            {"ZEV_DEV_TYPE", "zevcast"},
                                            {"ZEV_DEV_IP", "127.0.0.3"},
                                            {"ZEV_DEV_CONNECT_TAG", "connect_old"}}));
}

TEST(DraVelloSDK, NewConnectRecordsServerServiceAndKeepsAliveEveryTwoSeconds) {
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  SdkRecorder rec;
  DraVelloSDK sdk;
  connectTo(sdk, rec, fake);
  EXPECT_TRUE(sdk.m_isNewService());
  ASSERT_EQ(sdk.m_socketList().size(), 1u);
  EXPECT_EQ(sdk.m_socketList().at("ServerService").ip, "127.0.0.2");
  // The recorded port is that of the service which accepted, not the control port the request went
  // to.
  EXPECT_EQ(sdk.m_socketList().at("ServerService").port, fake.servicePort("ServerService"));
  const auto request = fake.withCmd("CONNECTSP");
  ASSERT_EQ(request.size(), 1u);
  EXPECT_EQ(request[0].socket, "control");
  EXPECT_EQ(request[0].paramObject,
            (QJsonObject{{"clientName", "Phone"}, {"servicesName", "ServerService"}}));

  const qint64 start = now();
  // The clock stands still while each keep-alive crosses the real sockets and is answered, so the
  // send times come out as exact multiples of 2000. Three rounds reach 6000 ms, past the 5000 ms
  // at which an unanswered connect fails.
  for (int i = 1; i <= 3; ++i) {
    advance(2000);
    ASSERT_TRUE(waitUntil([&] { return rec.alives == i; }));
  }
  EXPECT_EQ(timesOf(fake, "aliveCheck", start), (std::vector<qint64>{2000, 4000, 6000}));
  // No connect time-out after an accept.
  EXPECT_EQ(rec.connects, std::vector<bool>{true});
}

TEST(DraVelloSDK, RefusalAndSilenceReportFailureWithoutKeepAlive) {
  for (auto answer : {TvFake::ConnectAnswer::Refuse, TvFake::ConnectAnswer::Silent}) {
    TvFake fake(TvFake::Dialect::New, "127.0.0.2");
    fake.setConnectAnswer(answer);
    ASSERT_TRUE(fake.start());
    SdkRecorder rec;
    DraVelloSDK sdk;
    sdk.setDelegate(&rec);
    const qint64 start = now();
    // The empty client name makes the client send its default one, checked below.
    sdk.zevConnectTV_clientName_connectTag(fake.host(), "", "connect_new");
    ASSERT_TRUE(waitUntil([&] { return fake.withCmd("CONNECTSP").size() == 1; }));
    EXPECT_EQ(fake.withCmd("CONNECTSP")[0].paramObject->value("clientName"), "iOS设备");
    if (answer == TvFake::ConnectAnswer::Refuse) {
      ASSERT_TRUE(waitUntil([&] { return !rec.connects.empty(); }));
      // A refusal is reported as soon as it arrives, without any clock time passing.
      EXPECT_EQ(now(), start);
    } else {
      // Pins the time-out from both sides: nothing is reported at 4999 ms, and failure at 5000.
      advance(4999);
      settle();
      EXPECT_TRUE(rec.connects.empty());
      advance(1);
    }
    EXPECT_EQ(rec.connects, std::vector<bool>{false});
    // Long enough for five keep-alives and a second time-out, had the failed connect left either
    // timer running.
    advance(10000);
    settle();
    EXPECT_TRUE(fake.withCmd("aliveCheck").empty());
    EXPECT_EQ(rec.connects.size(), 1u);
  }
}

TEST(DraVelloSDK, OldConnectAsksFiveServicesAndRecordsAllButTheLast) {
  TvFake fake(TvFake::Dialect::Old, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  SdkRecorder rec;
  DraVelloSDK sdk;
  connectTo(sdk, rec, fake);
  EXPECT_FALSE(sdk.m_isNewService());
  // The requests are compared in the order they were sent.
  QStringList asked;
  for (const auto& d : fake.receivedOn("control")) {
    EXPECT_EQ(d.record.value("client"), "Phone");
    EXPECT_EQ(d.record.value("command"), "CONREQ");
    asked << d.record.value("service");
  }
  EXPECT_EQ(asked, QStringList(
                       {"CommandService", "InfoService", "ZevSensor", "ZevInput", "AliveService"}));
  // The recorded services come out in alphabetical order, so ZevInput stands before ZevSensor here
  // although it was asked for after it. AliveService is asked for but gets no entry.
  QStringList recorded;
  for (const auto& [name, entry] : sdk.m_socketList()) {
    recorded << name;
    EXPECT_EQ(entry.port, fake.servicePort(name)) << name.toStdString();
  }
  EXPECT_EQ(recorded, QStringList({"CommandService", "InfoService", "ZevInput", "ZevSensor"}));
  // No keep-alive in the older dialect.
  advance(6000);
  // Three periods of the newer dialect's keep-alive have passed by now; settling lets a datagram
  // sent in that time reach the fake before the check.
  settle();
  EXPECT_TRUE(fake.receivedOn("AliveService").empty());
}

TEST(DraVelloSDK, AcceptsFromAnotherAddressAreIgnored) {
  TvFake tv(TvFake::Dialect::New, "127.0.0.2");
  tv.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  TvFake spoof(TvFake::Dialect::New, "127.0.0.3");
  ASSERT_TRUE(TvFake::startGroup({&tv, &spoof}));
  SdkRecorder rec;
  DraVelloSDK sdk;
  sdk.setDelegate(&rec);
  sdk.setAlive_delegate(&rec);
  sdk.zevConnectTV_clientName_connectTag(tv.host(), "Phone", "connect_new");
  ASSERT_TRUE(waitUntil([&] { return tv.withCmd("CONNECTSP").size() == 1; }));
  // The port the client really listens on is taken from its own request, so the other device's
  // datagrams do reach it and only their source address can rule them out.
  const quint16 phonePort = tv.withCmd("CONNECTSP")[0].fromPort;

  // One accept in each dialect and one keep-alive answer: the address check has to come before any
  // of these is handled.
  spoof.sendRawTo("control", newAccept(), phonePort);
  spoof.sendRawTo("control", "@str:response=accepted;", phonePort);
  spoof.sendRawTo("control", compact({{"type", "alive"}, {"cmd", "aliveCheck"}, {"param", ""}}),
                  phonePort);
  // Something that must not happen gives no condition to wait for, so the datagrams are given time
  // to arrive instead.
  settle();
  EXPECT_TRUE(rec.connects.empty());
  EXPECT_EQ(rec.alives, 0);
  EXPECT_TRUE(sdk.m_socketList().empty());

  // The TV itself is heard.
  tv.sendRaw("ServerService", newAccept());
  // These are the same bytes as the first accept above, now from the right address. A count of one
  // also shows that the earlier accepts were not kept and reported late.
  ASSERT_TRUE(waitUntil([&] { return rec.connects.size() == 1; }));
  EXPECT_TRUE(rec.connects[0]);
  EXPECT_EQ(sdk.m_socketList().at("ServerService").port, tv.servicePort("ServerService"));
}

TEST(DraVelloSDK, DisconnectSaysGoodbyeAndForgetsTheServices) {
  for (auto dialect : {TvFake::Dialect::New, TvFake::Dialect::Old}) {
    TvFake fake(dialect, "127.0.0.2");
    ASSERT_TRUE(fake.start());
    SdkRecorder rec;
    DraVelloSDK sdk;
    connectTo(sdk, rec, fake);
    // Counted before the disconnect, because one goodbye is due for each recorded service: one in
    // the newer dialect, four in the older.
    const size_t services = sdk.m_socketList().size();
    // Drops the connect traffic, so that the counts below cover only what follows.
    fake.clear();
    sdk.zevDisconnectTV();
    ASSERT_TRUE(waitUntil([&] { return fake.countText("@bye") == int(services); }));
    EXPECT_FALSE(sdk.isConnected());
    // Nothing goes to the TV after its goodbye: no key, no keep-alive.
    sdk.zevRemoteClickKey("ZEV_KEY_OK");
    sdk.zevDongleSetVolume(3);
    advance(4000);
    settle();
    // The total equals the number of goodbyes, so neither the two commands nor 4000 ms, two
    // keep-alive periods, added a datagram.
    EXPECT_EQ(fake.received().size(), services);
  }
}

TEST(DraVelloSDK, CommandsInEachDialect) {
  struct Case {
    const char* name;
    std::function<void(DraVelloSDK&)> op;
    // New dialect, at ServerService: type, cmd and param (an object for JSON text); no
    // type: nothing is sent.
    QString type, cmd;
    QJsonValue param;
    // Older dialect: the service and the record; empty: nothing is sent.
    QString oldService;
    QByteArray oldBytes;
  };
  // The dialects differ in more than form. Seeking to 125.6 keeps the fraction in the newer one,
  // as the float widened to double, but is rounded to 126 in the older, where the inner record is
  // percent-encoded (= as %3D, ; as %3B) so that it fits in one field. Play or pause also has
  // another command name in the newer dialect.
  const Case cases[] = {
      {"key", [](DraVelloSDK& s) { s.zevRemoteClickKey("ZEV_KEY_OK"); }, "input",
       "ZEV_COMMAND_INPUT_KEY_PRESS", "ZEV_KEY_OK", "ZevInput",
       "@str:action=ZEV_COMMAND_INPUT_KEY_PRESS;type=input;params=ZEV_KEY_OK;"},
      {"volume", [](DraVelloSDK& s) { s.zevDongleSetVolume(7); }, "command",
       "ZEV_COMMAND_SET_VOLUME", QJsonObject{{"volumeValue", 7}}, "CommandService",
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_VOLUME_SEEK;params=7"},
      {"seek", [](DraVelloSDK& s) { s.zevDongleSeekTo_beginSeek(125.6f, true); }, "command",
       "ZEV_COMMAND_PLAYER_SEEK", QJsonObject{{"seekTime", double(125.6f)}, {"isExecute", true}},
       "CommandService",
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_SEEK;params=@str:time%3D126%3Bseek%3DYES%3B"},
      {"play or pause",
       [](DraVelloSDK& s) { s.zevDongleSendKey("ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE"); }, "command",
       "ZEV_COMMAND_PLAYER_PAUSE_OR_RESUME", "", "CommandService",
       "@str:action=exec;command=ZEV_COMMAND_PLAYER_PLAY_OR_PAUSE;params="},
      {"reboot", [](DraVelloSDK& s) { s.zevRebootDevice(); }, "command",
       "ZEV_COMMAND_DONGLE_SYSTEM_CTRL", QJsonObject{{"subcommand", "SYSTEM_CTRL_REBOOT"}}, "", ""},
      {"Wi-Fi without password",
       [](DraVelloSDK& s) {
         // The empty password is left out of the param altogether; the comparison is of whole
         // objects, so an empty password field would fail it.
         s.zevConnectAPToNetwork_password_flags_isConnected("Home", "", "[WPA]", true);
       },
       "command", "ZEV_COMMAND_CONNECT_AP",
       QJsonObject{{"ssid", "Home"}, {"flags", "[WPA]"}, {"isNewConnect", true}}, "", ""},
      {"mouse click",
       [](DraVelloSDK& s) { s.zevMouseClick(); },
       "",
       "",
       {},
       "ZevInput",
       "@str:action=ZEV_COMMAND_INPUT_MOUSE_CLICK;type=input;params=ZEV_KEY_MOUSE_OK;"},
  };
  for (auto dialect : {TvFake::Dialect::New, TvFake::Dialect::Old}) {
    const bool isNew = dialect == TvFake::Dialect::New;
    TvFake fake(dialect, "127.0.0.2");
    ASSERT_TRUE(fake.start());
    SdkRecorder rec;
    DraVelloSDK sdk;
    connectTo(sdk, rec, fake);
    // All cases run over one connection, so the fake is cleared before each and a case sees only
    // its own datagrams.
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.name) + (isNew ? " new" : " old"));
      fake.clear();
      c.op(sdk);
      settle();
      // An empty type or empty bytes marks a command the dialect lacks; the settle above gives a
      // wrongly sent datagram time to show.
      if (isNew ? c.type.isEmpty() : c.oldBytes.isEmpty()) {
        EXPECT_TRUE(fake.received().empty());
        continue;
      }
      ASSERT_TRUE(waitUntil([&] { return !fake.received().empty(); }));
      if (!isNew) {
        EXPECT_EQ(rawOn(fake, c.oldService), std::vector<QByteArray>{c.oldBytes});
        continue;
      }
      const auto got = fake.receivedOn("ServerService");
      ASSERT_EQ(got.size(), 1u);
      EXPECT_EQ(got[0].type(), c.type);
      EXPECT_EQ(got[0].cmd(), c.cmd);
      // An object param is compared after parsing, so key order and spacing do not matter; a plain
      // one is compared as text.
      if (c.param.isObject()) {
        EXPECT_EQ(got[0].paramObject, c.param.toObject());
      } else {
        EXPECT_EQ(got[0].param(), c.param.toString());
      }
    }
  }
}

TEST(DraVelloSDK, OlderPushOfALiveStreamIsAVideoOfSubTypeLive) {
  TvFake fake(TvFake::Dialect::Old, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  SdkRecorder rec;
  DraVelloSDK sdk;
  connectTo(sdk, rec, fake);
  fake.clear();
  // The address and the name both hold the record's own separators, and 99 is the media type
  // expected to come out as type 22 with subType LIVE.
  sdk.zevPushToTV_name_mediaType("http://127.0.0.1/a;b=c", "News; live", 99);
  ASSERT_TRUE(waitUntil([&] { return fake.receivedOn("CommandService").size() == 1; }));
  const auto d = fake.receivedOn("CommandService")[0];
  EXPECT_EQ(d.record.value("command"), "ZEV_COMMAND_CALL_PLAYER");
  // Only the outer encoding is undone here; the values keep their own, which is why %3B and %5B%5D
  // are still seen below.
  const QString record = d.unpackedParams();
  const auto pairs = TvFake::parseRecord(record);
  ASSERT_TRUE(pairs);
  EXPECT_EQ(pairs->value("type"), "22");
  EXPECT_EQ(pairs->value("subType"), "LIVE");
  EXPECT_EQ(pairs->value("subTitleList"), "%5B%5D");
  // Outside text cannot add fields to the record.
  EXPECT_EQ(pairs->value("url"), "http://127.0.0.1/a%3Bb%3Dc");
  EXPECT_EQ(pairs->value("name"), "News%3B live");
  // Left unencoded, the semicolon in "News; live" would end the name and start a field called "
  // live".
  EXPECT_FALSE(pairs->contains(" live"));
}

TEST(DraVelloSDK, AQueryCallbackWaitsAndASecondReplacesTheFirst) {
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  SdkRecorder rec;
  DraVelloSDK sdk;
  connectTo(sdk, rec, fake);
  int first = 0;
  std::vector<QJsonValue> second;
  sdk.zevDongleGetIpInfo([&](const std::optional<QJsonValue>&) { ++first; });
  sdk.zevDongleGetIpInfo([&](const std::optional<QJsonValue>& v) { second.push_back(*v); });
  // Both queries go out; only the callback is replaced, not the request.
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_IPINFO").size() == 2; }));
  fake.sendNew("info", "ZEV_INFO_GET_IPINFO", QJsonObject{{"ip", "127.0.0.2"}});
  // The second answer finds no callback waiting: a callback serves one answer and is then dropped,
  // so "again" must not appear in the result.
  fake.sendNew("info", "ZEV_INFO_GET_IPINFO", QJsonObject{{"ip", "again"}});
  ASSERT_TRUE(waitUntil([&] { return second.size() == 1; }));
  settle();
  EXPECT_EQ(first, 0);
  const std::vector<QJsonValue> expected{QJsonObject{{"ip", "127.0.0.2"}}};
  EXPECT_EQ(second, expected);
}

TEST(DraVelloSDK, UpgradeLookupReadsTheWholeAnswerOnlyFromAllowedServers) {
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  SdkRecorder rec;
  DraVelloSDK sdk;
  connectTo(sdk, rec, fake);

  WebServicesFake server;
  // Both servers give the same answer, so the request count of this one is what shows whether it
  // was asked.
  WebServicesFake other;
  ASSERT_TRUE(server.isListening() && other.isListening());
  // Only the first server is put on the list, with its scheme, while the lookup below names it
  // without one.
  platform::core::Settings::shared().override("tv.upgradeInfoServers",
                                              QJsonArray{server.baseUrl()});
  // An answer far larger than any one read of the socket.
  QJsonArray versions;
  // Some 300,000 characters of JSON, so comparing the whole object below fails if the answer is
  // handled after its first part.
  for (int i = 0; i < 20000; ++i) versions.append(QStringLiteral("version-%1").arg(i));
  const QJsonObject answer{{"versions", versions}, {"final_version", "9.9"}};
  server.on("/Framework/tvos/index.php", FakeAnswer::json(answer));
  other.on("/Framework/tvos/index.php", FakeAnswer::json(answer));

  std::vector<std::optional<QJsonValue>> got;
  const QString host = server.baseUrl().mid(7);  // "127.0.0.1:<port>", no scheme
  sdk.zevDongleCheckUpdateInfo_callBack({{"server", host}, {"mac", "02:00:00:00:00:2a&x=1"}},
                                        [&](const auto& v) { got.push_back(v); });
  ASSERT_TRUE(waitUntil([&] { return got.size() == 1; }));
  ASSERT_TRUE(got[0] && got[0]->isObject());
  EXPECT_EQ(got[0]->toObject(), answer);
  const auto r = server.last("/Framework/tvos/index.php");
  ASSERT_TRUE(r);
  // The & and = inside the mac value are encoded as %26 and %3D, so "x=1" stays part of the value
  // and does not become a query field of its own.
  EXPECT_EQ(r->rawQuery,
            "_r=base/upgrade/upgradeAction/getUpgradeInfo&mac=02%3A00%3A00%3A00%3A00%3A2a%26x%3D1"
            "&ws&_new");

  // A server off the list is never asked.
  sdk.zevDongleCheckUpdateInfo_callBack({{"server", other.baseUrl()}, {"mac", "m"}},
                                        [&](const auto& v) { got.push_back(v); });
  // Moves the clock on by 11 seconds, so that a callback made late by a timer would be counted
  // too.
  advance(11000);
  settle();
  EXPECT_EQ(other.count("/Framework/tvos/index.php"), 0);
  // A lookup that is turned down is met with silence: the callback is not called, not even with an
  // empty value.
  EXPECT_EQ(got.size(), 1u);

  // Nor through a redirect of an allowed one.
  server.on("/Framework/tvos/index.php",
            FakeAnswer::text("", 302).withHeader(
                "Location", (other.baseUrl() + "/Framework/tvos/index.php?x=1").toUtf8()));
  sdk.zevDongleCheckUpdateInfo_callBack({{"server", host}, {"mac", "m"}},
                                        [&](const auto& v) { got.push_back(v); });
  // Two requests are the first lookup and this one. Waiting for the second makes sure the redirect
  // was really served before the other server is checked.
  ASSERT_TRUE(waitUntil([&] { return server.count("/Framework/tvos/index.php") == 2; }));
  advance(11000);
  settle();
  EXPECT_EQ(other.count("/Framework/tvos/index.php"), 0);
  // An unfollowed redirect ends like a server off the list, with no callback, so the only result
  // is still that of the first lookup.
  EXPECT_EQ(got.size(), 1u);
}
