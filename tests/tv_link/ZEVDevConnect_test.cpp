// Connecting to TV fakes: attempts on the virtual clock, refusal, the success fill-in, the
// type query, the information queries of each device code, the history, the unattended
// connect (remembered device, dongle hotspot) and the reconnect after a time-out.

#include <QThread>
#include <thread>

#include "HMRoqSearchDB.h"
#include "TvConnectFixture.h"
#include "ZEVDevAboutInfo.h"
#include "ZEVDevOperation.h"
#include "ZEVUdpSocket.h"
#include "ZEVUdpSocketTestApi.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

using namespace tvconnect;
using hc::test::advance;
using hc::test::waitUntil;

namespace {

HMRoqSearchDB& history() { return HMRoqSearchDB::sharedInstance(); }

// Info and player queries a new-dialect fake got on its ServerService port, in order.
QStringList queriesAt(const TvFake& fake) {
  QStringList out;
  // Keep-alives reach the same port on their own timer. They are left out, or the exact list
  // comparisons would depend on how long a test ran.
  for (const auto& d : fake.receivedOn("ServerService")) {
    if (d.isJson && d.type() != "alive") out << d.cmd();
  }
  return out;
}

// Commands an older fake got, as "<service>:<attr or command>".
QStringList oldQueriesAt(const TvFake& fake) {
  QStringList out;
  for (const auto& d : fake.received()) {
    // The control and dongle sockets take connect requests and AliveService takes keep-alives, so
    // skipping the three leaves the queries.
    if (!d.isRecord || d.socket == "control" || d.socket == "dongle") continue;
    if (d.socket == "AliveService") continue;
    // A record with an attr is named by it, otherwise by its command, which gives entries such as
    // "InfoService:ZEV_INFO_DONGLE_UPDATE".
    const QString what =
        d.record.contains("attr") ? d.record.value("attr") : d.record.value("command");
    out << d.socket + ":" + what;
  }
  return out;
}

// Both lists grow by one for each notice, so equal indexes describe the same one. The callback
// holds this object's address, so it must stay where it was made.
struct DevConnectPosted {
  QStringList names;
  std::vector<bool> onMain;
  platform::core::Observation obs = platform::core::NotificationCenter::defaultCenter().observe(
      QString(), [this](const platform::core::Notification& n) {
        names << n.name;
        // Asked inside the callback, so it tells which thread delivered the notice, whatever
        // thread the test reads it from.
        onMain.push_back(platform::core::isMainThread());
      });
  int count(const QString& n) const { return int(names.count(n)); }
};

}  // namespace

TEST(ZEVDevConnect, SilenceGivesTwoRequestsFiveSecondsApartThenFailure) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(fake.start());
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  const qint64 start = now();
  connect.zevConnectDev(device("TV", fake.host(), 3));
  // The flag is up as soon as the call returns, before an answer could have been read.
  EXPECT_TRUE(state().m_isOperConnect());
  // The clock is virtual but the datagrams are real, so the first request has to be read before
  // time moves. Otherwise it could be stamped 5000 and not 0.
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("CONNECTSP").size() == 1; }));
  advance(5000);
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("CONNECTSP").size() == 2; }));
  // 5000 + 4999 is 9999 ms and still silent; the next millisecond completes the second five-second
  // wait and brings the failure.
  advance(4999);
  EXPECT_TRUE(rec.events.empty());
  advance(1);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].name, "failed");
  EXPECT_EQ(rec.events[0].atMs - start, 10000);
  EXPECT_EQ(timesOf(fake, "CONNECTSP", start), (std::vector<qint64>{0, 5000}));
  EXPECT_FALSE(state().m_isConnected());
  EXPECT_FALSE(state().m_isOperConnect());
  // Long enough for four more five-second waits: a connect that has failed sends no third request
  // and does not report again.
  advance(20000);
  settle();
  EXPECT_EQ(fake.withCmd("CONNECTSP").size(), 2u);
  EXPECT_EQ(rec.events.size(), 1u);
}

TEST(ZEVDevConnect, ARefusalStoresItsReasonAndReportsMax) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setConnectAnswer(TvFake::ConnectAnswer::Refuse, "too many phones");
  ASSERT_TRUE(fake.start());
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  connect.zevConnectDev(device("TV", fake.host(), 3));
  // No clock step is needed here: the refusal itself ends the attempt, well before the first five
  // seconds are over.
  ASSERT_TRUE(waitUntil([&] { return !rec.events.empty(); }));
  EXPECT_EQ(rec.events[0].name, "max");
  EXPECT_EQ(state().m_refusedConnect(), "too many phones");
  EXPECT_FALSE(state().m_isConnected());
  EXPECT_FALSE(connect.isConnTimerActive());
  // A device that refused is not remembered, so an unattended connect will not look for it later.
  EXPECT_EQ(history().db_getDeviceInfo(), nullptr);
}

TEST(ZEVDevConnect, SuccessFillsTheStateStoresTheDeviceAndAnnounces) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.answerDeviceQueries("AndroidTV");
  ASSERT_TRUE(fake.start());
  // Raised beforehand so that finding it down after the connect shows that the success cleared it.
  state().setM_isReview(true);
  DevConnectPosted posted;
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  connect.zevConnectDev(device("Living room", fake.host(), 3));
  ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
  ZEVCurState& s = state();
  EXPECT_TRUE(s.m_isConnected());
  EXPECT_FALSE(s.m_isOperConnect());
  EXPECT_FALSE(s.m_isReview());
  EXPECT_EQ(s.m_deviceName(), "Living room");
  EXPECT_EQ(s.m_connectIp(), fake.host());
  EXPECT_EQ(s.m_deviceIP(), fake.host());  // not on a hotspot
  EXPECT_EQ(s.m_deviceType(), 3);
  EXPECT_EQ(s.m_currentSSID(), kHomeName);
  EXPECT_TRUE(platform::core::Preferences::standard().boolForKey("USERKEY_FIRST_DEVICE_CONNECT"));
  EXPECT_GE(posted.count("NOTIFICATION_CONNECTSTATECHANGE"), 1);
  EXPECT_GE(posted.count("NOTIFICATION_DEVICENAME_CHANGE"), 1);
  // Read without a wait: with a known type the row is already written when the finish is reported.
  // An unknown type has to be resolved first, as the next test shows.
  const auto stored = history().db_getDeviceInfo();
  ASSERT_NE(stored, nullptr);
  EXPECT_EQ(stored->m_spName(), "Living room");
  EXPECT_EQ(stored->m_spType(), 3);
  // The about answer reaches the state.
  ASSERT_TRUE(waitUntil([&] { return s.m_deviceMac() == TvFake::kMac; }));
  // One wait on the mac covers the three values, as the model and password are there by the time
  // it ends.
  EXPECT_EQ(s.m_deviceModel(), TvFake::kModel);
  EXPECT_EQ(s.m_devicePwd(), TvFake::kDevicePassword);
}

TEST(ZEVDevConnect, TypeAnswersMapWithoutRegardToCase) {
  struct Case {
    const char* answer;
    int code;
  } cases[] = {{"ZEVCAST", 0}, {"ZevDgTv", 1},     {"linuxtv", 2},      {"androidtv", 3},
               {"TVRQTV", 4},  {"thirdparttv", 5}, {"ANDROIDTVNEW", 6}, {"MysteryBox", 8}};
  int host = 10;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.answer);
    playNetwork(Network::Home);
    TvFake fake(TvFake::Dialect::New, QString("127.0.0.%1").arg(host++));
    fake.answerDeviceQueries(c.answer);
    ASSERT_TRUE(fake.start());
    ZEVDevConnect connect;
    // The name differs from case to case because the history outlives the loop pass. With one
    // shared name, the row of the case before would satisfy the wait below.
    const QString name = QString("Unknown %1").arg(c.answer);
    // Code 8 stands for an unknown type and is what makes the connect ask the device.
    connect.zevConnectDev(device(name, fake.host(), 8));
    ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_DEVTYPE").size() == 1; }));
    // The history waits for the type answer, and keeps the resolved code.
    ASSERT_TRUE(waitUntil([&] {
      const auto stored = history().db_getDeviceInfo();
      return stored && stored->m_spName() == name;
    }));
    EXPECT_EQ(state().m_deviceType(), c.code);
    EXPECT_EQ(history().db_getDeviceInfo()->m_spType(), c.code);
  }
}

TEST(ZEVDevConnect, EachDeviceCodeAsksItsInformationQueries) {
  struct Case {
    // The code handed to the connect. With code 8 the later queries follow from the answer:
    // "zevdgtv" resolves to 1 and brings that code's three queries, while "MysteryBox" stays 8 and
    // brings none.
    int code;
    TvFake::Dialect dialect;
    QStringList asked;
    const char* typeAnswer = "";  // code 8: what the device says it is
  } cases[] = {
      {0, TvFake::Dialect::New, {"ZEV_INFO_GET_UPGRADEDATA", "ZEV_INFO_GET_IPINFO"}},
      {1,
       TvFake::Dialect::New,
       {"ZEV_INFO_GET_ABOUT", "ZEV_INFO_GET_IPINFO", "ZEV_INFO_GET_PLAYDATA"}},
      {2, TvFake::Dialect::New, {"ZEV_INFO_GET_UPGRADEDATA"}},
      {3, TvFake::Dialect::New, {"ZEV_INFO_GET_ABOUT", "ZEV_INFO_GET_PLAYDATA"}},
      {4, TvFake::Dialect::New, {"ZEV_INFO_GET_ABOUT", "ZEV_INFO_GET_PLAYDATA"}},
      {5, TvFake::Dialect::New, {"ZEV_INFO_GET_UPGRADEDATA"}},
      {6, TvFake::Dialect::New, {"ZEV_INFO_GET_ABOUT", "ZEV_INFO_GET_PLAYDATA"}},
      {7, TvFake::Dialect::New, {}},
      // A device of unknown type is asked once it has said what it is.
      {8, TvFake::Dialect::New, {"ZEV_INFO_GET_DEVTYPE"}, "MysteryBox"},
      {8,
       TvFake::Dialect::New,
       {"ZEV_INFO_GET_DEVTYPE", "ZEV_INFO_GET_ABOUT", "ZEV_INFO_GET_IPINFO",
        "ZEV_INFO_GET_PLAYDATA"},
       "zevdgtv"},
      // The older dialect: the player queries go to the command service.
      {3,
       TvFake::Dialect::Old,
       {"CommandService:ZEV_COMMAND_GET_APPINFO", "CommandService:ZEV_COMMAND_PLAYER_SEEKMODEL"}},
      {0, TvFake::Dialect::Old, {"InfoService:ZEV_INFO_DONGLE_UPDATE"}},
  };
  int host = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "code " << c.code << " answer " << c.typeAnswer
                                    << (c.dialect == TvFake::Dialect::Old ? " older" : ""));
    playNetwork(Network::Home);
    TvFake fake(c.dialect, QString("127.0.0.%1").arg(host++));
    fake.answerDeviceQueries(c.typeAnswer);
    ASSERT_TRUE(fake.start());
    ConnectRecorder rec;
    ZEVDevConnect connect;
    connect.setConnDelegate(&rec);
    connect.zevConnectDev(device("TV", fake.host(), c.code, c.dialect == TvFake::Dialect::New));
    ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
    const auto asked = [&] {
      return c.dialect == TvFake::Dialect::New ? queriesAt(fake) : oldQueriesAt(fake);
    };
    // Waits for at least the expected number, then lets stray datagrams in before comparing
    // exactly. For code 7 the expected list is empty and this wait passes at once, so settle is
    // what gives an unwanted query time to show.
    ASSERT_TRUE(waitUntil([&] { return asked().size() >= c.asked.size(); }));
    settle();
    EXPECT_EQ(asked(), c.asked);
  }
}

TEST(ZEVDevConnect, ACodeOneDeviceAnnouncesItsMacEvenWhenUnchanged) {
  playNetwork(Network::Home);
  // Set before the observer exists, because setting a filled mac posts a notice itself. The one
  // notice counted below therefore comes from the connect.
  state().setM_deviceMac(TvFake::kMac);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.answerDeviceQueries("zevdgtv");
  ASSERT_TRUE(fake.start());
  DevConnectPosted posted;
  ZEVDevConnect connect;
  connect.zevConnectDev(device("Dongle TV", fake.host(), 1));
  ASSERT_TRUE(waitUntil([&] { return posted.count("NOTIFICATION_GETMACSUCCESS") == 1; }));
  EXPECT_EQ(state().m_deviceMac(), TvFake::kMac);
  // The address ends up as the one in the fake's answer, replacing what the connect had filled in.
  ASSERT_TRUE(waitUntil([&] { return state().m_deviceIP() == TvFake::kRouterIp; }));
}

TEST(ZEVDevConnect, TypeQueryTimesOutToCodeZeroAndALateAnswerCorrectsIt) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());  // no answer to the type query
  ZEVDevConnect connect;
  std::vector<std::pair<std::optional<QString>, std::optional<QString>>> heard;
  connect.zevConnectDev(device("Silent type", fake.host(), 8));
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_DEVTYPE").size() == 1; }));
  EXPECT_EQ(history().db_getDeviceInfo(), nullptr);  // waits for the type
  // The type query gives up after five seconds. The device is then taken as code 0 and stored as
  // such, and the queries of code 0 go out.
  advance(5000);
  EXPECT_EQ(state().m_deviceType(), 0);
  ASSERT_NE(history().db_getDeviceInfo(), nullptr);
  EXPECT_EQ(history().db_getDeviceInfo()->m_spType(), 0);
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("ZEV_INFO_GET_IPINFO").size() == 1; }));

  // The answer arrives after the time-out and still counts: both the state and the stored row move
  // from 0 to 3.
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject{{"devType", "AndroidTV"}});
  ASSERT_TRUE(waitUntil([&] { return state().m_deviceType() == 3; }));
  EXPECT_EQ(history().db_getDeviceInfo()->m_spType(), 3);
  settle();
  // Code 3 would normally ask for the about data. The queries already went out for code 0, and the
  // correction does not send a second set.
  EXPECT_EQ(fake.withCmd("ZEV_INFO_GET_ABOUT").size(), 0u);  // asked once, for code 0
}

TEST(ZEVDevAboutInfo, QuestionsTimeOutWithTheirTexts) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(fake.start());
  ZEVDevConnect connect;
  // Code 7 sends no information queries of its own, so the questions in this test are the ones
  // asked below.
  connect.zevConnectDev(device("TV", fake.host(), 7));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));

  ZEVDevAboutInfo about;
  std::vector<std::pair<QString, QString>> types;  // (type, error)
  about.ZEVDevGetType([&](const std::optional<QString>& t, const std::optional<QString>& e) {
    types.push_back({t.value_or("<none>"), e.value_or("<none>")});
  });
  std::vector<QString> dongle;
  about.ZEVCheckDongleUpdateInfo(
      [&](const std::optional<QJsonObject>&, const std::optional<QString>& e) {
        dongle.push_back(e.value_or("<none>"));
      });
  // Both questions were asked at the same virtual time and share the five-second limit: nothing at
  // 4999, both time-out texts at 5000.
  advance(4999);
  EXPECT_TRUE(types.empty());
  advance(1);
  ASSERT_EQ(types.size(), 1u);
  EXPECT_EQ(types[0].second, "获取设备类型超时");
  EXPECT_EQ(dongle, std::vector<QString>{"检测超时"});

  // A late answer calls the completion once more; a failure reply gives its own text.
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QJsonObject{{"devType", "linuxTV"}});
  // The completion runs again after it has already reported a time-out. Whatever it captures must
  // therefore live longer than the first call, as types does here.
  ASSERT_TRUE(waitUntil([&] { return types.size() == 2; }));
  EXPECT_EQ(types[1], (std::pair<QString, QString>{"linuxTV", "<none>"}));
  // A reply that carries text in place of an object with devType gives the failure text, which
  // differs from the time-out text.
  fake.sendNew("info", "ZEV_INFO_GET_DEVTYPE", QString());
  ASSERT_TRUE(waitUntil([&] { return types.size() == 3; }));
  EXPECT_EQ(types[2].second, "获取设备类型失败");

  // The upgrade answer fills the state although no upgrade follows.
  DevConnectPosted posted;
  fake.sendNew("info", "ZEV_INFO_GET_UPGRADEDATA",
               QJsonObject{{"version", "4.0.1"},
                           {"devSN", "SN9"},
                           {"mac", "02:00:00:00:00:09"},
                           {"apPwd", "secret-ap"},
                           {"server", "upgrade.example.test"}});
  ASSERT_TRUE(waitUntil([&] { return state().m_deviceVer() == "4.0.1"; }));
  EXPECT_EQ(state().m_deviceSN(), "SN9");
  EXPECT_EQ(state().m_deviceMac(), "02:00:00:00:00:09");
  EXPECT_EQ(state().m_devicePwd(), "secret-ap");
  EXPECT_EQ(posted.count("NOTIFICATION_GETMACSUCCESS"), 1);
  // Unlike the type question, the upgrade question does not call its completion again for a late
  // answer. The state is filled, but the list stays at the one time-out entry.
  EXPECT_EQ(dongle.size(), 1u);
}

// The remembered device is the one at its address under its name, of any code: a device
// of its name elsewhere is not connected to, a dongle's code included.
TEST(ZEVDevConnect, UnattendedConnectFindsTheRememberedDevice) {
  struct Case {
    const char* product;
    bool sameAddress;
    bool connects;
  } cases[] = {{"AndroidTV", true, true},
               {"AndroidTV", false, false},
               {"zevdgtv", true, true},
               {"zevdgtv", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.product << (c.sameAddress ? " same" : " other"));
    playNetwork(Network::Home);
    // The state is shared by the cases, so a connection left by the one before is taken down
    // first.
    state().setM_isConnected(false);
    TvFake fake(TvFake::Dialect::New, "127.0.0.2");
    fake.setDeviceInfo(deviceObject("Remembered", c.product));
    fake.answerDeviceQueries(c.product);
    ASSERT_TRUE(TvFake::startGroup({&fake}));
    history().db_updateDevice_ip_type_isNewDe(
        "Remembered", c.sameAddress ? "127.0.0.2" : "127.0.0.77",
        ZEVDevModel::typeForNewDialectProduct(c.product), true);
    ConnectRecorder rec;
    ZEVDevConnect connect;
    connect.setConnDelegate(&rec);
    connect.zevConnectWithType(1);
    // Both search datagrams arrive without the clock being moved, so the outcome is settled within
    // the first pass.
    ASSERT_TRUE(waitUntil([&] { return fake.withCmd("FINDSP").size() >= 2; }));
    if (c.connects) {
      ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
      EXPECT_EQ(state().m_connectIp(), "127.0.0.2");
      // The connect ends the search.
      EXPECT_FALSE(state().m_isOperSearch());
    } else {
      settle();
      EXPECT_TRUE(fake.withCmd("CONNECTSP").empty());
      // Without a match the search would go on with its later passes, so it is stopped before the
      // next case begins.
      connect.m_devSearch().zevCancelSearchDev();
    }
  }
}

// A host answering the first pass with many names, the remembered TV's among them,
// neither hides the remembered TV nor is connected in its place: the TV answers the next
// pass from its own address and is connected.
TEST(ZEVDevConnect, TheRememberedTvIsReconnectedBesideAHostNamingManyDevices) {
  // 64 is the number of replies that fills the search in the forged-address test below, and 3000
  // goes far beyond it.
  for (int names : {64, 3000}) {
    SCOPED_TRACE(names);
    playNetwork(Network::Home);
    state().setM_isConnected(false);
    state().setM_connectIp("");
    TvFake decoy(TvFake::Dialect::New, "127.0.0.2");
    TvFake real(TvFake::Dialect::New, "127.0.0.3");
    // The decoy gives the same name and product as the real TV, which leaves the address as the
    // only difference.
    decoy.setDeviceInfo(deviceObject("Remembered", "zevdgtv"));
    real.setDeviceInfo(deviceObject("Remembered", "zevdgtv"));
    real.answerDeviceQueries("zevdgtv");
    // The real TV stays quiet during the first pass, so that the flood is taken in before its
    // answer.
    real.setAnswerSearch(false);
    ASSERT_TRUE(TvFake::startGroup({&decoy, &real}));
    history().db_updateDevice_ip_type_isNewDe("Remembered", "127.0.0.3", ZEVDeviceZevdgtv, true);
    ConnectRecorder rec;
    ZEVDevConnect connect;
    connect.setConnDelegate(&rec);
    connect.zevConnectWithType(1);
    ASSERT_TRUE(waitUntil([&] { return decoy.withCmd("FINDSP").size() >= 2; }));
    floodSearchReplies(decoy, names, "Flood");

    real.setAnswerSearch(true);
    // Passes are two seconds apart, so this starts the second one, which the real TV now answers.
    advance(2000);
    ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
    EXPECT_EQ(state().m_connectIp(), "127.0.0.3");
    // Being found first under the right name is not enough: the decoy was not even asked for a
    // connection.
    EXPECT_TRUE(decoy.withCmd("CONNECTSP").empty());
  }
}

// Replies from 64 forged sender addresses fill the reconnect's search before the
// remembered TV answers: the TV is reconnected all the same, and when it never answers
// the reconnect fails as its search ends (the search itself ends with devices found).
TEST(ZEVDevConnect, ForgedAddressesFillingTheSearchNeitherHideNorSilenceTheReconnect) {
  for (bool tvAnswers : {true, false}) {
    SCOPED_TRACE(tvAnswers ? "the TV answers" : "the TV is silent");
    playNetwork(Network::Home);
    state().setM_isConnected(false);
    state().setM_connectIp("");
    TvFake real(TvFake::Dialect::New, "127.0.0.3");
    real.setDeviceInfo(deviceObject("Remembered", "zevdgtv"));
    real.answerDeviceQueries("zevdgtv");
    real.setAnswerSearch(false);
    ASSERT_TRUE(TvFake::startGroup({&real}));
    history().db_updateDevice_ip_type_isNewDe("Remembered", "127.0.0.3", ZEVDeviceZevdgtv, true);
    ConnectRecorder rec;
    ZEVDevConnect connect;
    connect.setConnDelegate(&rec);
    const qint64 start = now();
    connect.zevConnectWithType(1);
    ASSERT_TRUE(waitUntil([&] { return real.withCmd("FINDSP").size() >= 2; }));
    forgeSearchReplies(real, 64, 1, "Forged");
    // The test means something only if the list is full before the TV answers, so this is required
    // before going on.
    ASSERT_EQ(connect.m_devSearch().m_devArr().size(), ZEVDevSearch::maxDevices());

    real.setAnswerSearch(tvAnswers);
    if (tvAnswers) {
      advance(2000);
      ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
      EXPECT_EQ(state().m_connectIp(), "127.0.0.3");
      continue;
    }
    // Five passes of two seconds make up the whole search. Settling after each step lets the
    // datagrams of that pass be read before the next begins.
    for (int i = 0; i < 5; ++i) {
      advance(2000);
      settle();
    }
    ASSERT_EQ(rec.events.size(), 1u);
    // The failure has to come from the end of the search, 10000 ms after the start. The forged
    // devices were found but not tried, so no connect time-out could have brought it.
    EXPECT_EQ(rec.events[0].name, "failed");
    EXPECT_EQ(rec.events[0].atMs - start, 10000);
    EXPECT_TRUE(real.withCmd("CONNECTSP").empty());
  }
}

TEST(ZEVDevConnect, UnattendedConnectWithoutADeviceFails) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  // The TV hears the search and stays silent, so its stored address alone does not lead to a
  // connect.
  fake.setAnswerSearch(false);
  ASSERT_TRUE(TvFake::startGroup({&fake}));
  history().db_updateDevice_ip_type_isNewDe("Gone", "127.0.0.2", 3, true);
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  const qint64 start = now();
  connect.zevConnectWithType(1);
  // Five passes, 2000 ms each, give the 10000 ms checked below.
  for (int i = 0; i < 5; ++i) advance(2000);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].name, "failed");
  EXPECT_EQ(rec.events[0].atMs - start, 10000);
}

TEST(ZEVDevConnect, OnAHotspotTheStoredTypeFourConnectsToTheSecondPort) {
  playNetwork(Network::Hotspot);
  // A marker value: if the connect wrote the address on a hotspot, the marker would be gone.
  state().setM_deviceIP("kept");
  TvFake dongle(TvFake::Dialect::New, "127.0.0.2");  // the setting "tv.hotspotAddress"
  dongle.answerDeviceQueries("TVRqTV");
  ASSERT_TRUE(dongle.start());

  // First connect: no history, so the dongle at its fixed address, type unknown.
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  connect.zevConnectWithType(0);
  ASSERT_TRUE(waitUntil([&] { return rec.count("finished") == 1; }));
  // With no stored type the request goes to the ordinary control port.
  EXPECT_EQ(dongle.receivedOn("control").size(), 1u);
  EXPECT_EQ(connect.m_connectType(), 0);
  EXPECT_EQ(state().m_deviceIP(), "kept");  // not learned on a hotspot
  EXPECT_EQ(state().m_deviceName(), kHotspotName);
  // The type query runs after the connect is reported, so the row has to be waited for. "TVRqTV"
  // resolves to code 4, which the second half of the test relies on.
  ASSERT_TRUE(waitUntil([&] {
    const auto stored = history().db_getDeviceInfo();
    return stored && stored->m_spType() == 4;
  }));
  EXPECT_EQ(history().db_getDeviceInfo()->m_spName(), kHotspotName);

  // Next time the remembered type 4 sends the request to the second control port.
  dongle.clear();
  // A new object has no memory of the first connect, so the type that picks the port has to come
  // from the history.
  ZEVDevConnect again;
  again.zevConnectWithType(0);
  // The fake was cleared above, so this counts the second connect's request alone.
  ASSERT_TRUE(waitUntil([&] { return dongle.withCmd("CONNECTSP").size() == 1; }));
  EXPECT_EQ(dongle.withCmd("CONNECTSP")[0].socket, "dongle");
}

TEST(ZEVDevConnect, ConnectingWhileConnectedDisconnectsFirst) {
  playNetwork(Network::Home);
  TvFake first(TvFake::Dialect::New, "127.0.0.2");
  TvFake second(TvFake::Dialect::New, "127.0.0.3");
  ASSERT_TRUE(first.start());
  ZEVDevConnect connect;
  connect.zevConnectDev(device("First", first.host(), 7));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  ASSERT_TRUE(second.start());
  std::vector<bool> states;
  // Watching starts after the first connection is up, so the first value recorded belongs to the
  // second connect call.
  platform::core::Observation watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_CONNECTSTATECHANGE",
      [&](const platform::core::Notification&) { states.push_back(state().m_isConnected()); });
  connect.zevConnectDev(device("Second", second.host(), 7));
  // Already filled when the call returns: the old connection is dropped inside zevConnectDev and
  // not on a later turn of the event loop.
  ASSERT_FALSE(states.empty());
  EXPECT_FALSE(states.front());
  ASSERT_TRUE(waitUntil([&] { return first.withCmd("DISCONNECTSP").size() == 1; }));
  // The flag was just seen to go down, so its coming up again means the second device.
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  EXPECT_EQ(state().m_connectIp(), second.host());
}

TEST(ZEVDevConnect, CancelNotificationAndEmptyAddressEndWithoutReport) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setConnectAnswer(TvFake::ConnectAnswer::Silent);
  ASSERT_TRUE(fake.start());
  ConnectRecorder rec;
  ZEVDevConnect connect;
  connect.setConnDelegate(&rec);
  connect.zevConnectDev(device("TV", "", 3));
  // An empty address starts no timer, so no failure can follow from it either.
  EXPECT_FALSE(connect.isConnTimerActive());
  connect.zevConnectDev(device("TV", fake.host(), 3));
  EXPECT_TRUE(connect.isConnTimerActive());
  // The notice takes effect during the post: the timer and the flag are down on the very next
  // lines.
  platform::core::NotificationCenter::defaultCenter().post("NOTIFICATION_CANCEL_CONNECT");
  EXPECT_FALSE(connect.isConnTimerActive());
  EXPECT_FALSE(state().m_isOperConnect());
  // Twice the ten seconds after which a silent connect reports its failure, so a timer left
  // running would have shown up.
  advance(20000);
  EXPECT_TRUE(rec.events.empty());
}

TEST(ZEVDevOperation, ATimeOutDisconnectsAndReconnectsOnTheMainThread) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
  fake.answerDeviceQueries("AndroidTV");
  ASSERT_TRUE(TvFake::startGroup({&fake}));
  history().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3, true);

  ZEVDevOperation operation;
  operation.devOperationStart();
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  ASSERT_EQ(fake.withCmd("CONNECTSP").size(), 1u);

  // The TV stops answering keep-alive: about 11 s later the channel posts its time-out.
  fake.setAnswerAlive(false);
  DevConnectPosted posted;
  std::vector<bool> connectedStates;
  // Reads the flag at the moment of the notice, because the notice's name does not say which way
  // the connection changed.
  platform::core::Observation watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_CONNECTSTATECHANGE", [&](const platform::core::Notification&) {
        connectedStates.push_back(state().m_isConnected());
      });
  // Goes in one-second steps so that keep-alives are really sent and read on the way. It stops at
  // the time-out, since further steps would already run the reconnect.
  for (int i = 0; i < 12 && posted.count("NOTIFICATION_CONNECTTIMEOUT") == 0; ++i) {
    advance(1000);
    settle();
  }
  ASSERT_EQ(posted.count("NOTIFICATION_CONNECTTIMEOUT"), 1);
  ASSERT_FALSE(connectedStates.empty());
  EXPECT_FALSE(connectedStates.front());
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("DISCONNECTSP").size() == 1; }));
  // The search for the remembered device runs again and connects again.
  ASSERT_TRUE(waitUntil([&] { return fake.withCmd("CONNECTSP").size() == 2; }));
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  // Covers the notices of every name posted since the TV went silent, not just the time-out.
  for (bool main : posted.onMain) EXPECT_TRUE(main);
}

namespace {

// The remembered TV at 127.0.0.2, connected by the driver's unattended connect.
struct DriverWithItsTv {
  // The members are built before this body runs, so the network and the history are laid before
  // devOperationStart, not before the driver exists. The checks are EXPECT because an ASSERT
  // returns from its function, which a constructor does not allow.
  DriverWithItsTv() {
    playNetwork(Network::Home);
    fake.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
    fake.answerDeviceQueries("AndroidTV");
    EXPECT_TRUE(TvFake::startGroup({&fake}));
    history().db_updateDevice_ip_type_isNewDe("Living room", "127.0.0.2", 3, true);
    operation.devOperationStart();
    EXPECT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  }
  // The TV goes away (nothing answered), or comes back.
  void answer(bool on) {
    // The three answers change together. With only the keep-alive off, the search would find the
    // TV and reconnect it at once.
    fake.setAnswerAlive(on);
    fake.setAnswerSearch(on);
    fake.setConnectAnswer(on ? TvFake::ConnectAnswer::Accept : TvFake::ConnectAnswer::Silent);
  }
  // Runs the clock a second at a time until the channel posts its time-out; when it came.
  qint64 untilTimeOut(DevConnectPosted& posted) {
    // Gives up after 15 steps, so a time-out that does not come fails the check below and does not
    // hang. The time returned is the end of the step in which the notice came.
    for (int i = 0; i < 15 && posted.count("NOTIFICATION_CONNECTTIMEOUT") == 0; ++i) {
      advance(1000);
      settle();
    }
    EXPECT_EQ(posted.count("NOTIFICATION_CONNECTTIMEOUT"), 1);
    return now();
  }
  // Runs the clock to `at` (virtual ms) a second at a time.
  static void runTo(qint64 at) {
    // The last step is cut to what remains, so the clock stops exactly at the given time: from
    // 14000 to 24500 it takes ten full steps and one of 500. A time already past returns at once.
    while (now() < at) {
      advance(std::min<qint64>(1000, at - now()));
      settle();
    }
  }
  // Declared before the driver and so destroyed after it: the TV is still there while the driver
  // shuts down.
  TvFake fake{TvFake::Dialect::New, "127.0.0.2"};
  ZEVDevOperation operation;
};

}  // namespace

// A TV away for longer than the reconnect's search is found by a later try: one 15 s
// after the time-out, the next 30 s after that. A try that finds nothing announces
// nothing (the first search's failure announces, as an unattended connect does).
TEST(ZEVDevOperation, ATvBackAfterTheFirstSearchIsFoundByALaterTry) {
  DriverWithItsTv tv;
  ASSERT_TRUE(state().m_isConnected());
  tv.answer(false);
  DevConnectPosted posted;
  QStringList states;
  platform::core::Observation watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_CONNECTSTATECHANGE", [&](const platform::core::Notification&) {
        states << (state().m_isConnected() ? "connected" : "not connected");
      });
  const qint64 timedOut = tv.untilTimeOut(posted);
  // Already set when the time-out notice has been handled, before the first search has found or
  // missed the TV.
  EXPECT_TRUE(tv.operation.isReconnecting());
  // The first search (10 s) and the first try (at 15 s, 10 s) find nothing.
  DriverWithItsTv::runTo(timedOut + 26000);
  // One entry is from the time-out and one from the failed first search. The try that ran from 15
  // s to 25 s added none.
  EXPECT_EQ(states, (QStringList{"not connected", "not connected"}));
  const size_t searchesSoFar = tv.fake.withCmd("FINDSP").size();
  tv.answer(true);
  // The second try is due at 15 + 30 = 45 s. One millisecond earlier no new search has gone out,
  // although the TV has been answering since 26 s.
  DriverWithItsTv::runTo(timedOut + 44999);
  EXPECT_FALSE(state().m_isConnected());
  EXPECT_EQ(tv.fake.withCmd("FINDSP").size(), searchesSoFar);
  advance(1);
  ASSERT_TRUE(waitUntil([&] { return state().m_isConnected(); }));
  EXPECT_EQ(state().m_connectIp(), "127.0.0.2");
  EXPECT_EQ(states, (QStringList{"not connected", "not connected", "connected"}));
  // Connected again: no more tries.
  DriverWithItsTv::runTo(now() + 120000);
  EXPECT_FALSE(tv.operation.isReconnecting());
  // One request is from the constructor and one from the reconnect; the two minutes that follow
  // add none.
  EXPECT_EQ(tv.fake.withCmd("CONNECTSP").size(), 2u);
}

// A try leaves a search already running alone (the search screen's, which connects the
// remembered TV itself); after the user chose to disconnect no try runs.
TEST(ZEVDevOperation, TriesLeaveAnotherSearchAloneAndEndWithTheUsersDisconnect) {
  DriverWithItsTv tv;
  tv.answer(false);
  DevConnectPosted posted;
  const qint64 timedOut = tv.untilTimeOut(posted);
  // One second before the first try is due, so that the screen's search is running when the try
  // comes at 15 s.
  DriverWithItsTv::runTo(timedOut + 14000);
  SearchRecorder screen;
  ZEVDevSearch screensSearch;
  screensSearch.setSearchDelegate(&screen);
  screensSearch.zevStartSearchDev();
  // The screen's search ends at 24 s, and the extra half second leaves room for its report.
  DriverWithItsTv::runTo(timedOut + 24500);
  // The screen's search ran its five passes to their end, not cut short by a try.
  ASSERT_EQ(screen.count("failed"), 1);
  // A try that broke in at 15 s would have ended this search early, or started its time anew.
  EXPECT_EQ(screen.events[0].atMs - (timedOut + 14000), 10000);
  // Stepping aside for the other search does not use up the tries: the driver goes on
  // reconnecting.
  EXPECT_TRUE(tv.operation.isReconnecting());

  // The user disconnects (the search screen's bar): the next try ends the tries.
  state().setM_isNotAutoConnect(true);
  // The TV answers again, so that the user's choice is the one thing left that can hold back a
  // reconnect.
  tv.answer(true);
  // Cleared so that a search heard from here on would have to come from after the disconnect.
  tv.fake.clear();
  DriverWithItsTv::runTo(now() + 120000);
  EXPECT_FALSE(tv.operation.isReconnecting());
  EXPECT_TRUE(tv.fake.withCmd("FINDSP").empty());
  EXPECT_FALSE(state().m_isConnected());
}

TEST(ZEVDevOperation, ATimeOutPostedElsewhereStillReconnectsOnMain) {
  // With no network the reconnect ends in a cancel, so the test needs no TV.
  playNetwork(Network::NoWifi);
  // Set before the observer below is made, since setting it posts the very notice the test
  // collects.
  state().setM_isConnected(true);
  ZEVDevOperation operation;
  std::vector<bool> onMain;
  platform::core::Observation watch = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_CONNECTSTATECHANGE", [&](const platform::core::Notification&) {
        onMain.push_back(platform::core::isMainThread());
      });
  std::thread poster([] {
    platform::core::NotificationCenter::defaultCenter().post("NOTIFICATION_CONNECTTIMEOUT");
  });
  // The join makes sure the post has returned and the thread is gone. What is still to be done
  // must then come from the main thread's event loop, which the wait runs.
  poster.join();
  ASSERT_TRUE(waitUntil([&] { return !onMain.empty(); }));
  EXPECT_FALSE(state().m_isConnected());
  // No usable network: every connect is cancelled, and the state is announced again later.
  advance(500);
  // One notice for the dropped connection and at least one for the repeat half a second later.
  ASSERT_GE(onMain.size(), 2u);
  for (bool m : onMain) EXPECT_TRUE(m);
}

TEST(ZEVDevOperation, WithoutANetworkCancelsAndAnnouncesAgainHalfASecondLater) {
  playNetwork(Network::NoWifi);
  ZEVDevOperation operation;
  DevConnectPosted posted;
  operation.devOperationStart();
  // The whole list is compared, so apart from the cancel nothing is posted during the call. The
  // state notice follows from a timer at 500 ms.
  EXPECT_EQ(posted.names, QStringList{"NOTIFICATION_CANCEL_CONNECT"});
  advance(499);
  EXPECT_EQ(posted.count("NOTIFICATION_CONNECTSTATECHANGE"), 0);
  advance(1);
  EXPECT_EQ(posted.count("NOTIFICATION_CONNECTSTATECHANGE"), 1);
}

TEST(ZEVCurStateOwnConnect, ResultsAnnounceAndForgetTheActiveModel) {
  playNetwork(Network::Home);
  struct Case {
    TvFake::ConnectAnswer answer;
    const char* posted;
  } cases[] = {{TvFake::ConnectAnswer::Accept, "NOTIFICATION_ADB_CONNECTEDSUCCESS"},
               {TvFake::ConnectAnswer::Refuse, "NOTIFICATION_ADB_CONNECTEDFAILED"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posted);
    TvFake fake(TvFake::Dialect::New, "127.0.0.2");
    fake.setConnectAnswer(c.answer);
    ASSERT_TRUE(fake.start());
    DevConnectPosted posted;
    // The active model is what startConnectDevice connects to, so it is set first. Code 7 keeps
    // information queries out of the way.
    state().setM_activeModel(device("Box", fake.host(), 7));
    state().startConnectDevice();
    ASSERT_TRUE(waitUntil([&] { return posted.count(c.posted) == 1; }));
    // Forgotten after a refusal as well as after a success, so a caller has to set the model again
    // before another attempt.
    EXPECT_EQ(state().m_activeModel(), nullptr);
  }
}

TEST(ZEVDevConnect, ACancelledConnectLeavesTheChannelDeafToALateAccept) {
  for (auto dialect : {TvFake::Dialect::New, TvFake::Dialect::Old}) {
    const bool isNew = dialect == TvFake::Dialect::New;
    SCOPED_TRACE(isNew ? "new" : "old");
    playNetwork(Network::Home);
    TvFake fake(dialect, "127.0.0.2");
    // The older TV accepts its first service, then falls silent.
    fake.setConnectAnswer(isNew ? TvFake::ConnectAnswer::Silent : TvFake::ConnectAnswer::Accept);
    // Overrides the general answer for this one service. In the new dialect the general answer is
    // silent already.
    fake.setConnectAnswerFor("ZevInput", TvFake::ConnectAnswer::Silent);
    ASSERT_TRUE(fake.start());
    ConnectRecorder rec;
    ZEVDevConnect connect;
    connect.setConnDelegate(&rec);
    connect.zevConnectDev(device("TV", fake.host(), isNew ? 3 : 0, isNew));
    const QString silent = isNew ? "ServerService" : "ZevInput";
    // The fake can send a late answer only once it knows the port the request came from, so the
    // test waits for a port other than 0.
    ASSERT_TRUE(waitUntil([&] { return fake.clientOf(silent).second != 0; }));
    ZEVUdpSocketTestApi channel{ZEVUdpSocket::sharedManager()};
    // Shows how far the connect got before the cancel: nothing accepted in the new dialect, one
    // service in the older.
    EXPECT_EQ(channel.m_socketList().size(), isNew ? 0u : 1u);

    connect.zevCancelConnect();
    EXPECT_TRUE(channel.m_socketList().empty());
    // Empties the fake's record, so that whatever it holds at the end was sent after the cancel.
    fake.clear();
    // The accept is written in each dialect's own form. In the new one, param is JSON text inside
    // JSON, which is why its quotes are escaped.
    fake.sendRaw(
        silent,
        isNew ? QByteArray(
                    R"({"cmd":"CONNECTSP","param":"{\"response\":\"accepted\"}","type":"connect"})")
              : QByteArray("@str:response=accepted;"));
    settle();
    // Runs past the five-second mark at which an unanswered request would be sent again, so a
    // resend timer left behind would show in the fake's record.
    advance(6000);
    settle();
    EXPECT_TRUE(rec.events.empty());
    EXPECT_TRUE(channel.m_socketList().empty());
    // Each dialect has its own keep-alive timer, and both must be at rest whichever dialect was
    // used.
    EXPECT_FALSE(channel.aliveTimerActive());
    EXPECT_FALSE(channel.aliveTimerOldActive());
    EXPECT_FALSE(state().m_isConnected());
    EXPECT_TRUE(fake.received().empty());  // no keep-alive, no further request
  }
}
