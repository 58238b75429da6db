// Search, handshakes, keep-alive, the time-out counter and disconnect, against the fake.

#include "TvLinkFixture.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/UdpSocket.h"

using namespace tvtest;
using hc::test::advance;
using hc::test::waitUntil;

namespace {

// Records when (virtual ms) and on which thread each time-out was posted.
struct TimeoutWatch {
  std::vector<qint64> at;
  bool allOnMain = true;
  platform::core::Observation obs = platform::core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_CONNECTTIMEOUT"), [this](const platform::core::Notification&) {
        at.push_back(hc::test::clock().nowMs());
        allOnMain = allOnMain && platform::core::isMainThread();
      });
};

}  // namespace

class ZEVChannelSession : public TvLinkTest {};

TEST_F(ZEVChannelSession, SearchRoundGoesToTheConfiguredTargetsInOrder) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(fake.start());
  channel->setFindDelegate(&delegate);
  channel->ZEVFindSP(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return fake.received().size() == 5; }));
  const QByteArray oldSearch =
      "@str:command=SQ;services=CommandService/InfoService/ZevSensor/ZevInput/AliveService/;";
  const QByteArray newSearch = R"({"cmd":"FINDSP","param":"","type":"search"})";
  // Order holds per port (the fake reads its ports one after the other).
  auto texts = [&](const char* socket) {
    QList<QByteArray> out;
    for (const auto& d : fake.receivedOn(socket)) out << d.raw;
    return out;
  };
  EXPECT_EQ(texts("control"), (QList<QByteArray>{oldSearch, newSearch, oldSearch, newSearch}));
  EXPECT_EQ(texts("dongle"), QList<QByteArray>{newSearch});
  ASSERT_TRUE(waitUntil([&] { return delegate.named("ZEVGetSP").size() == 3; }));
  const QJsonObject device = delegate.named("ZEVGetSP")[0].value.toObject();
  EXPECT_EQ(device.value("spIP").toString(), fake.host());
  EXPECT_EQ(device.value("deviceType").toString(), "AndroidTV");

  channel->ZEVFindSP(QStringList{"ZevInput"});
  ASSERT_TRUE(waitUntil([&] { return fake.received().size() == 10; }));
  EXPECT_EQ(fake.received()[5].raw, "@str:command=SQ;services=ZevInput/;");
}

TEST_F(ZEVChannelSession, OldSearchReplyNameGetsTheSenderAddress) {
  struct Case {
    QString sent, reported;
  } cases[] = {{"TV|zevcast|1.2.3.4|x", "TV|zevcast|127.0.0.2"}, {"TV|zevcast", "TV|zevcast"}};
  for (const auto& c : cases) {
    TvFake fake(TvFake::Dialect::Old);
    fake.setOldName(c.sent);
    ASSERT_TRUE(fake.start());
    delegate.calls.clear();
    channel->setFindDelegate(&delegate);
    channel->ZEVFindSP(std::nullopt);
    ASSERT_TRUE(waitUntil([&] { return delegate.named("ZEVGetSP").size() == 2; }));
    EXPECT_EQ(delegate.named("ZEVGetSP")[0].value.toObject(),
              QJsonObject({{"deviceInfo", c.reported}}));
  }
}

TEST_F(ZEVChannelSession, ASecondSearchDropsRepliesToTheFirst) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(fake.start());
  channel->setFindDelegate(&delegate);
  channel->ZEVFindSP(std::nullopt);
  channel->ZEVFindSP(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return delegate.named("ZEVGetSP").size() >= 3; }));
  settle();
  EXPECT_EQ(delegate.named("ZEVGetSP").size(), 3u);
}

TEST_F(ZEVChannelSession, NewDialectConnectLearnsThePortAndKeepsAlive) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake));
  // The request went to the configured control port with the client name.
  const auto req = fake.withCmd("CONNECTSP");
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].socket, "control");
  EXPECT_EQ(req[0].type(), "connect");
  EXPECT_EQ(req[0].paramObject->value("servicesName").toString(), "ServerService");
  EXPECT_EQ(req[0].paramObject->value("clientName").toString(), "Home Companion");
  // The reply's source port is the port of everything after.
  const quint16 serverPort = fake.servicePort("ServerService");
  EXPECT_NE(serverPort, fake.controlPort());
  EXPECT_EQ(inside().m_socketList().at("ServerService").port, serverPort);
  EXPECT_EQ(state().m_devicePort(), serverPort);
  ASSERT_EQ(delegate.named("ZEVConnectSPSuccess").size(), 1u);
  EXPECT_TRUE(delegate.named("ZEVConnectSPSuccess")[0].value.toBool());

  channel->ZEVRemoteKeyClick("ZEV_KEY_UP");
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_COMMAND_INPUT_KEY_PRESS").size() == 1; }));
  EXPECT_EQ(fake.withCmd("ZEV_COMMAND_INPUT_KEY_PRESS")[0].localPort, serverPort);

  // Keep-alive every 2 s; answers every 2 s: never a time-out.
  TimeoutWatch watch;
  for (int i = 1; i <= 15; ++i) {
    advance(2000);
    ASSERT_TRUE(waitUntil([&] { return fake.withCmd("aliveCheck").size() == size_t(i); }));
    ASSERT_TRUE(waitUntil([&] { return inside().m_timeoutCounts() == 0; }));
  }
  for (const auto& d : fake.withCmd("aliveCheck")) {
    EXPECT_EQ(d.socket, "ServerService");
    EXPECT_EQ(d.raw, R"({"cmd":"aliveCheck","param":"","type":"alive"})");
  }
  EXPECT_TRUE(watch.at.empty());
}

TEST_F(ZEVChannelSession, DongleTypeConnectsOnTheSecondPort) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake, 4));
  EXPECT_EQ(fake.withCmd("CONNECTSP")[0].socket, "dongle");
  EXPECT_EQ(inside().m_spPort(), fake.dongleControlPort());
}

TEST_F(ZEVChannelSession, SilentTvTimesOutOnceElevenSecondsAfterConnect) {
  TvFake fake(TvFake::Dialect::New);
  fake.setAnswerAlive(false);
  ASSERT_TRUE(connectTo(fake));
  const qint64 t0 = hc::test::clock().nowMs();
  TimeoutWatch watch;
  for (int i = 0; i < 30; ++i) advance(1000);
  ASSERT_EQ(watch.at.size(), 1u);
  EXPECT_EQ(watch.at[0] - t0, 11000);
  EXPECT_TRUE(watch.allOnMain);
  EXPECT_TRUE(inside().m_isTimeout());
  // Keep-alive went out at 2..10 s, then stopped itself.
  EXPECT_FALSE(inside().aliveTimerActive());
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("aliveCheck").size() >= 5; }));
  settle();
  EXPECT_EQ(fake.withCmd("aliveCheck").size(), 5u);
}

// A silent TV's link ends in the channel itself, whoever watches it (here no driver and
// no screen): the goodbye, the services forgotten so no key goes out, and a connection
// state that said connected says not connected, announced once and before the time-out.
TEST_F(ZEVChannelSession, ATimeOutEndsTheLinkAndSaysNotConnectedOnce) {
  for (auto dialect : {TvFake::Dialect::New, TvFake::Dialect::Old}) {
    for (bool connectedBefore : {true, false}) {
      const bool isNew = dialect == TvFake::Dialect::New;
      SCOPED_TRACE(std::string(isNew ? "new" : "old") + (connectedBefore ? ", connected" : ""));
      TvFake fake(dialect);
      fake.setAnswerAlive(false);
      ASSERT_TRUE(connectTo(fake, isNew ? 3 : 0));
      state().setM_isConnected(connectedBefore);
      QStringList posted;
      platform::core::Observation watch =
          platform::core::NotificationCenter::defaultCenter().observe(
              QString(), [&](const platform::core::Notification& n) {
                if (n.name == "NOTIFICATION_CONNECTSTATECHANGE") {
                  posted << (state().m_isConnected() ? "connected" : "not connected");
                } else if (n.name == "NOTIFICATION_CONNECTTIMEOUT") {
                  posted << "time-out";
                }
              });
      for (int i = 0; i < 30; ++i) advance(1000);
      const QStringList expected =
          connectedBefore ? QStringList{"not connected", "time-out"} : QStringList{"time-out"};
      EXPECT_EQ(posted, expected);
      EXPECT_FALSE(state().m_isConnected());
      EXPECT_TRUE(inside().m_socketList().empty());
      // The goodbye: the new dialect's on its one service, "@bye" on each older service.
      ASSERT_TRUE(waitUntil([&] {
        if (isNew) return fake.withCmd("DISCONNECTSP").size() == 1;
        return std::count_if(fake.received().begin(), fake.received().end(),
                             [](const auto& d) { return d.raw == "@bye"; }) == 5;
      }));
      fake.clear();
      channel->ZEVRemoteKeyClick("ZEV_KEY_UP");
      settle();
      EXPECT_TRUE(fake.received().empty());
    }
  }
}

TEST_F(ZEVChannelSession, TimeOutFollowsTheLastAnswer) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake));
  TimeoutWatch watch;
  for (int i = 1; i <= 3; ++i) {
    advance(2000);
    ASSERT_TRUE(waitUntil([&] { return inside().m_timeoutCounts() == 0; }));
  }
  const qint64 lastAnswer = hc::test::clock().nowMs();
  fake.setAnswerAlive(false);
  for (int i = 0; i < 20; ++i) advance(1000);
  ASSERT_EQ(watch.at.size(), 1u);
  EXPECT_GE(watch.at[0] - lastAnswer, 11000);
  EXPECT_LE(watch.at[0] - lastAnswer, 12000);
}

// A count started while another runs (a reconnect without a disconnect) waits for it;
// the time-out ends the link, and the waiting count with it: one time-out, not two.
TEST_F(ZEVChannelSession, ACountStartedWhileOneRunsWaitsForIt) {
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(connectTo(fake));
  const qint64 t0 = hc::test::clock().nowMs();
  advance(2000);
  ASSERT_TRUE(waitUntil([&] { return inside().m_timeoutCounts() == 0; }));
  fake.setAnswerAlive(false);
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 3);
  ASSERT_TRUE(waitUntil([&] { return delegate.named("ZEVConnectSPSuccess").size() == 2; }));
  TimeoutWatch watch;
  for (int i = 0; i < 40; ++i) advance(1000);
  ASSERT_EQ(watch.at.size(), 1u);
  EXPECT_EQ(watch.at[0] - t0, 14000);
  EXPECT_TRUE(inside().m_socketList().empty());
  EXPECT_FALSE(inside().timeoutCheckRunning());
}

TEST_F(ZEVChannelSession, DisconnectSendsGoodbyeAndEndsTheCount) {
  TvFake fake(TvFake::Dialect::New);
  fake.setAnswerAlive(false);
  ASSERT_TRUE(connectTo(fake));
  TimeoutWatch watch;
  advance(5000);
  channel->ZEVDisconnectSP();
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("DISCONNECTSP").size() == 1; }));
  const auto bye = fake.withCmd("DISCONNECTSP")[0];
  EXPECT_EQ(bye.socket, "ServerService");
  EXPECT_EQ(bye.type(), "connect");
  EXPECT_EQ(bye.param(), "");
  EXPECT_TRUE(inside().m_socketList().empty());
  advance(30000);
  EXPECT_TRUE(watch.at.empty());
  EXPECT_FALSE(inside().timeoutCheckRunning());
  // Nothing is sent without a session.
  fake.clear();
  channel->ZEVRemoteKeyClick("ZEV_KEY_UP");
  channel->ZEVTVControl_withValue("ZEV_COMMAND_SET_VOLUME", "3");
  settle();
  EXPECT_TRUE(fake.received().empty());
}

TEST_F(ZEVChannelSession, RefusalRecordsTheReason) {
  TvFake fake(TvFake::Dialect::New);
  fake.setConnectAnswer(TvFake::ConnectAnswer::Refuse, "too many phones");
  ASSERT_TRUE(fake.start());
  setAllDelegates();
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 3);
  ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVConnectSPSuccess").empty(); }));
  EXPECT_FALSE(delegate.named("ZEVConnectSPSuccess")[0].value.toBool());
  EXPECT_EQ(state().m_refusedConnect(), "too many phones");
  EXPECT_TRUE(inside().m_socketList().empty());
}

TEST_F(ZEVChannelSession, OldDialectConnectsFiveServicesInOrder) {
  TvFake fake(TvFake::Dialect::Old);
  fake.setConnectAnswer(TvFake::ConnectAnswer::AcceptTwice);  // repeats are dropped
  ASSERT_TRUE(connectTo(fake, 0));
  ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVConnectSPSuccess").empty(); }));
  settle();
  QStringList order;
  for (const auto& d : fake.received()) {
    if (d.record.value("command") == "CONREQ") {
      EXPECT_EQ(d.socket, "control");
      EXPECT_EQ(d.raw, ("@str:service=" + d.record.value("service") +
                        ";client=" + inside().m_clientName() + ";command=CONREQ;")
                           .toUtf8());
      order << d.record.value("service");
    }
  }
  EXPECT_EQ(order, TvFake::oldServices());
  for (const QString& s : TvFake::oldServices()) {
    EXPECT_EQ(inside().m_socketList().at(s).port, fake.servicePort(s)) << s.toStdString();
  }
  EXPECT_EQ(delegate.named("ZEVConnectSPSuccess").size(), 1u);
  EXPECT_EQ(state().m_devicePort(), fake.servicePort("ZevInput"));

  // Keep-alive every second to the AliveService port; the TV's own check is answered.
  fake.clear();
  advance(1000);
  ASSERT_TRUE(waitUntil([&] { return fake.countText("@str:value=alivecheck;") == 1; }));
  EXPECT_EQ(fake.receivedOn("AliveService").size(), 1u);
  fake.sendAliveCheck();
  ASSERT_TRUE(waitUntil([&] { return fake.countText("@str:value=yes;") == 1; }));
  EXPECT_EQ(fake.receivedOn("AliveService").back().raw, "@str:value=yes;");

  fake.clear();
  channel->ZEVDisconnectSP();
  ASSERT_TRUE(waitUntil([&] { return fake.countText("@bye") == 5; }));
  for (const QString& s : TvFake::oldServices()) EXPECT_EQ(fake.receivedOn(s).size(), 1u);
}

TEST_F(ZEVChannelSession, OldDialectWithoutConnectDelegateStartsNoTimers) {
  TvFake fake(TvFake::Dialect::Old);
  ASSERT_TRUE(connectTo(fake, 0, /*withDelegate=*/false));
  settle();
  EXPECT_FALSE(inside().aliveTimerOldActive());
  EXPECT_FALSE(inside().timeoutCheckRunning());
}

TEST_F(ZEVChannelSession, OldDialectSilenceTimesOut) {
  TvFake fake(TvFake::Dialect::Old);
  fake.setAnswerAlive(false);
  ASSERT_TRUE(connectTo(fake, 0));
  ASSERT_TRUE(waitUntil([&] { return inside().timeoutCheckRunning(); }));
  TimeoutWatch watch;
  for (int i = 0; i < 20; ++i) advance(1000);
  EXPECT_EQ(watch.at.size(), 1u);
  EXPECT_FALSE(inside().aliveTimerOldActive());
}

// Session and data messages count only from the TV's address and port, on the
// session's sockets.
TEST_F(ZEVChannelSession, SpoofedAnswersChangeNothing) {
  TvFake fake(TvFake::Dialect::New);
  fake.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(fake.start());
  setAllDelegates();
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 3);
  ASSERT_TRUE(waitUntil([&] { return fake.clientOf("ServerService").second != 0; }));
  const quint16 phonePort = fake.clientOf("ServerService").second;

  platform::net::UdpSocket spoof;
  ASSERT_TRUE(spoof.bind(0, "127.0.0.3"));
  const QByteArray accepted =
      R"({"type":"connect","cmd":"CONNECTSP","param":"{\"response\":\"accepted\"}"})";
  spoof.send(accepted, "127.0.0.1", phonePort);
  // A search reply on a session socket is no discovery either.
  spoof.send(R"({"type":"search","cmd":"FINDSP","param":"{\"deviceName\":\"X\"}"})", "127.0.0.1",
             phonePort);
  // A TV that answered once; a spoofer then feeds alive answers and play data.
  platform::net::UdpSocket realTv;  // the TV's address, not its session port
  ASSERT_TRUE(realTv.bind(0, fake.host()));
  realTv.send(accepted, "127.0.0.1", phonePort);
  ASSERT_TRUE(waitUntil([&] { return inside().m_socketList().size() == 1; }));
  settle();
  EXPECT_EQ(inside().m_socketList().at("ServerService").port, realTv.localPort());
  EXPECT_EQ(delegate.named("ZEVConnectSPSuccess").size(), 1u);
  EXPECT_TRUE(delegate.named("ZEVGetSP").empty());

  TimeoutWatch watch;
  platform::net::UdpSocket sameHostOtherPort;
  ASSERT_TRUE(sameHostOtherPort.bind(0, fake.host()));
  const QByteArray alive = R"({"type":"alive","cmd":"aliveCheck","param":""})";
  for (int i = 0; i < 8; ++i) {
    advance(2000);
    spoof.send(alive, "127.0.0.1", phonePort);
    sameHostOtherPort.send(alive, "127.0.0.1", phonePort);
    spoof.send(R"({"type":"info","cmd":"ZEV_INFO_PLAYER_STATE","param":"PLAYING"})", "127.0.0.1",
               phonePort);
    settle();
  }
  EXPECT_EQ(watch.at.size(), 1u);
  EXPECT_TRUE(delegate.named("ZEVPlayerState").empty());
}

// A connect that never finished must not leave its accepted port behind: the retry's
// first accept comes from the same port and must count.
TEST_F(ZEVChannelSession, OldDialectRetryAfterAHalfFinishedConnectCompletes) {
  TvFake fake(TvFake::Dialect::Old);
  fake.setConnectAnswerFor("ZevInput", TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(fake.start());
  state().setM_isNewDEService(false);
  state().setM_deviceType(0);
  setAllDelegates();
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 0);
  ASSERT_TRUE(waitUntil([&] { return fake.clientOf("ZevInput").second != 0; }));
  settle();
  EXPECT_EQ(inside().m_socketList().size(), 1u);

  fake.clearConnectAnswersFor();
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 0);
  ASSERT_TRUE(waitUntil([&] { return inside().m_socketList().size() == 5; }));
  ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVConnectSPSuccess").empty(); }));
  EXPECT_TRUE(delegate.named("ZEVConnectSPSuccess")[0].value.toBool());
}

// The older dialect's answers count only from the TV's address and the service's port,
// on the session's own sockets, and a connect reply only on the socket that asked.
TEST_F(ZEVChannelSession, SpoofedOldDialectAnswersChangeNothing) {
  TvFake fake(TvFake::Dialect::Old);
  fake.setConnectAnswerFor("ZevInput", TvFake::ConnectAnswer::Silent);
  fake.setAnswerAlive(false);
  fake.setAnswerSearch(false);
  ASSERT_TRUE(fake.start());
  state().setM_isNewDEService(false);
  state().setM_deviceType(0);
  setAllDelegates();
  channel->ZEVConnectSP_spType_services_password_clientName(fake.host(), 0);
  ASSERT_TRUE(waitUntil([&] { return fake.clientOf("ZevInput").second != 0; }));
  const quint16 commandSocket = fake.clientOf("CommandService").second;
  const quint16 inputSocket = fake.clientOf("ZevInput").second;  // the one asking now
  const QByteArray accepted = "@str:response=accepted;";

  // Another address, from the port number the TV's ZevInput answers from.
  platform::net::UdpSocket otherHost;
  ASSERT_TRUE(otherHost.bind(fake.servicePort("ZevInput"), "127.0.0.3"));
  otherHost.send(accepted, "127.0.0.1", inputSocket);
  // The TV's address, to the session socket that asked for the previous service.
  platform::net::UdpSocket tvAddress;
  ASSERT_TRUE(tvAddress.bind(0, fake.host()));
  tvAddress.send(accepted, "127.0.0.1", commandSocket);
  settle();
  EXPECT_EQ(inside().m_socketList().size(), 1u);
  EXPECT_TRUE(delegate.named("ZEVConnectSPSuccess").empty());

  // The TV's address to the socket that asked: the handshake goes on.
  tvAddress.send(accepted, "127.0.0.1", inputSocket);
  ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVConnectSPSuccess").empty(); }));
  EXPECT_EQ(inside().m_socketList().at("ZevInput").port, tvAddress.localPort());
  EXPECT_EQ(inside().m_socketList().size(), 5u);

  // Attribute replies: from another address with the InfoService port number, and from
  // the TV's InfoService port to a socket outside the session (the search socket).
  const QByteArray spoofed = "@str:attr=ZEV_INFO_PLAYER_STATE;value=SPOOFED;";
  platform::net::UdpSocket otherInfo;
  ASSERT_TRUE(otherInfo.bind(fake.servicePort("InfoService"), "127.0.0.3"));
  otherInfo.send(spoofed, "127.0.0.1", fake.clientOf("InfoService").second);
  fake.clear();
  channel->ZEVFindSP(std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !fake.receivedOn("control").empty(); }));
  fake.sendRawTo("InfoService", spoofed, fake.receivedOn("control")[0].fromPort);
  settle();
  fake.sendAttribute("ZEV_INFO_PLAYER_STATE", "PLAYING");
  ASSERT_TRUE(waitUntil([&] { return !delegate.named("ZEVPlayerState").empty(); }));
  settle();
  ASSERT_EQ(delegate.named("ZEVPlayerState").size(), 1u);
  EXPECT_EQ(delegate.named("ZEVPlayerState")[0].value.toString(), "PLAYING");

  // Keep-alive answers from another address with the AliveService port number: the TV
  // itself stays silent, so the link times out.
  platform::net::UdpSocket otherAlive;
  ASSERT_TRUE(otherAlive.bind(fake.servicePort("AliveService"), "127.0.0.3"));
  TimeoutWatch watch;
  for (int i = 0; i < 14; ++i) {
    advance(1000);
    otherAlive.send("@str:value=yes;", "127.0.0.1", fake.clientOf("AliveService").second);
    settle();
  }
  EXPECT_EQ(watch.at.size(), 1u);
}

// Each connects the shared channel to a TV fake after checking that nothing of the
// other's connection is left: whichever runs second shows that a test never sees
// another's connected TV.
static void connectSharedChannelOnce() {
  ZEVUdpSocket& shared = ZEVUdpSocket::sharedManager();
  EXPECT_TRUE(ZEVUdpSocketTestApi{shared}.m_socketList().empty());
  EXPECT_FALSE(state().m_isConnected());
  TvFake fake(TvFake::Dialect::New);
  ASSERT_TRUE(fake.start());
  state().setM_isNewDEService(true);
  state().setM_deviceType(3);
  shared.ZEVConnectSP_spType_services_password_clientName(fake.host(), 3);
  ASSERT_TRUE(waitUntil([&] { return ZEVUdpSocketTestApi{shared}.m_socketList().size() == 1; }));
  state().setM_isConnected(true);
}

TEST(ZEVSessionIsolation, FirstConnectsTheSharedChannel) { connectSharedChannelOnce(); }
TEST(ZEVSessionIsolation, SecondConnectsTheSharedChannel) { connectSharedChannelOnce(); }
