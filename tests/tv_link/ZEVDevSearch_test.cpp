// Discovery against TV fakes on their own loopback addresses: passes, duplicates, the
// hotspot's early end, no Wi-Fi, the one running search, and the subnet scan.

#include <QTcpServer>
#include <algorithm>

#include "TvConnectFixture.h"
#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/net/HostProbes.h"

using namespace tvconnect;
using hc::test::advance;
using hc::test::waitUntil;

namespace {

// Runs the search's passes: waits for each pass to reach every fake, then moves 2 s on.
void runPasses(std::initializer_list<const TvFake*> fakes, int passes) {
  for (int p = 1; p <= passes; ++p) {
    ASSERT_TRUE(waitUntil([&] {
      for (const TvFake* f : fakes) {
        if (f->withCmd("FINDSP").size() < size_t(2 * p)) return false;
      }
      return true;
    }));
    advance(2000);
  }
}

}  // namespace

TEST(ZEVDevSearch, FivePassesTwoSecondsApartThenTheOutcome) {
  playNetwork(Network::Home);
  TvFake living(TvFake::Dialect::New, "127.0.0.2");
  TvFake bedroom(TvFake::Dialect::New, "127.0.0.3");
  living.setDeviceInfo(deviceObject("Living room", "AndroidTV"));
  bedroom.setDeviceInfo(deviceObject("Bedroom", "zevdgtv"));
  ASSERT_TRUE(TvFake::startGroup({&living, &bedroom}));

  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  const qint64 start = now();
  search.zevStartSearchDev();
  EXPECT_TRUE(state().m_isOperSearch());
  ASSERT_TRUE(waitUntil([&] { return rec.devices.size() == 2; }));
  runPasses({&living, &bedroom}, 5);

  // Each pass reaches each fake on its control and dongle ports.
  const std::vector<qint64> passes = {0, 0, 2000, 2000, 4000, 4000, 6000, 6000, 8000, 8000};
  EXPECT_EQ(timesOf(living, "FINDSP", start), passes);
  EXPECT_EQ(timesOf(bedroom, "FINDSP", start), passes);
  ASSERT_EQ(rec.names(), (std::vector<QString>{"device", "device", "finished"}));
  EXPECT_EQ(rec.events.back().atMs - start, 10000);
  EXPECT_FALSE(state().m_isOperSearch());
  EXPECT_EQ(search.m_devArr().size(), 2);

  std::map<QString, std::shared_ptr<ZEVDevModel>> byIp;
  for (const auto& d : rec.devices) byIp[d->m_spIp()] = d;
  ASSERT_TRUE(byIp.count("127.0.0.2") && byIp.count("127.0.0.3"));
  EXPECT_EQ(byIp["127.0.0.2"]->m_spName(), "Living room");
  EXPECT_EQ(byIp["127.0.0.2"]->m_spType(), 3);
  EXPECT_EQ(byIp["127.0.0.3"]->m_spType(), 1);
  EXPECT_TRUE(byIp["127.0.0.3"]->m_isNewDEService());
  EXPECT_EQ(byIp["127.0.0.3"]->m_spProd(), "zevdgtv");

  // Nothing more is sent once the search is over.
  advance(10000);
  settle();
  EXPECT_EQ(living.withCmd("FINDSP").size(), 10u);
}

TEST(ZEVDevSearch, NoAnswerFailsTenSecondsAfterTheStart) {
  playNetwork(Network::Home);
  TvFake quiet(TvFake::Dialect::New, "127.0.0.2");
  quiet.setAnswerSearch(false);
  ASSERT_TRUE(TvFake::startGroup({&quiet}));
  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  const qint64 start = now();
  search.zevStartSearchDev();
  runPasses({&quiet}, 5);
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].name, "failed");
  EXPECT_EQ(rec.events[0].reason, 0);
  EXPECT_EQ(rec.events[0].atMs - start, 10000);
}

TEST(ZEVDevSearch, TheSameNameIsOneDeviceOnlyForCodesKnownByName) {
  struct Case {
    const char* product;
    size_t listed;
  } cases[] = {{"zevcast", 1},   {"zevdgtv", 1}, {"linuxTV", 1},      {"thirdPartTV", 1},
               {"AndroidTV", 2}, {"TVRqTV", 2},  {"AndroidTVNew", 2}, {"SomeOtherTV", 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.product);
    playNetwork(Network::Home);
    TvFake a(TvFake::Dialect::New, "127.0.0.2");
    TvFake b(TvFake::Dialect::New, "127.0.0.3");
    a.setDeviceInfo(deviceObject("TV", c.product));
    b.setDeviceInfo(deviceObject("TV", c.product));
    ASSERT_TRUE(TvFake::startGroup({&a, &b}));
    SearchRecorder rec;
    ZEVDevSearch search;
    search.setSearchDelegate(&rec);
    search.zevStartSearchDev();
    // Both fakes answer on two ports: four replies, the same address twice each.
    ASSERT_TRUE(waitUntil(
        [&] { return a.withCmd("FINDSP").size() == 2 && b.withCmd("FINDSP").size() == 2; }));
    ASSERT_TRUE(waitUntil([&] { return rec.devices.size() >= c.listed; }));
    settle();
    EXPECT_EQ(rec.devices.size(), c.listed);
    EXPECT_EQ(search.m_devArr().size(), qsizetype(c.listed));
    search.zevCancelSearchDev();
  }
}

TEST(ZEVDevSearch, OlderDialectRepliesAndRouters) {
  playNetwork(Network::Home);
  TvFake older(TvFake::Dialect::Old, "127.0.0.2");
  older.setOldName("Old TV|linuxTV|0.0.0.0");
  TvFake router(TvFake::Dialect::New, "127.0.0.3");
  router.setDeviceInfo(deviceObject("Router", "router"));
  ASSERT_TRUE(TvFake::startGroup({&older, &router}));
  platform::core::Observation routerPosts;
  int routers = 0;
  routerPosts = platform::core::NotificationCenter::defaultCenter().observe(
      "NOTIFICATION_ROUTER", [&](const platform::core::Notification&) { ++routers; });

  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  search.zevStartSearchDev();
  ASSERT_TRUE(waitUntil([&] { return rec.devices.size() == 1 && routers == 1; }));
  // An older reply's product other than "zevcast" is code 3, its address the sender's.
  EXPECT_EQ(rec.devices[0]->m_spName(), "Old TV");
  EXPECT_EQ(rec.devices[0]->m_spType(), 3);
  EXPECT_EQ(rec.devices[0]->m_spIp(), "127.0.0.2");
  EXPECT_FALSE(rec.devices[0]->m_isNewDEService());
  EXPECT_TRUE(state().m_isRouter());
  EXPECT_EQ(state().m_routerName(), "Router");

  // The router answers every pass; it is announced once per process and never listed.
  advance(2000);
  ASSERT_TRUE(waitUntil([&] { return router.withCmd("FINDSP").size() == 4; }));
  settle();
  EXPECT_EQ(routers, 1);
  EXPECT_EQ(rec.devices.size(), 1u);
}

TEST(ZEVDevSearch, NoWifiFailsAtOnceAndSendsNothing) {
  playNetwork(Network::NoWifi);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  ASSERT_TRUE(TvFake::startGroup({&fake}));
  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  search.zevStartSearchDev();
  ASSERT_EQ(rec.events.size(), 1u);
  EXPECT_EQ(rec.events[0].name, "failed");
  EXPECT_EQ(rec.events[0].reason, 1);
  EXPECT_FALSE(state().m_isOperSearch());
  advance(10000);
  settle();
  EXPECT_TRUE(fake.received().empty());
}

TEST(ZEVDevSearch, OnADongleHotspotTheFirstReplyEndsTheSearch) {
  playNetwork(Network::Hotspot);
  TvFake dongle(TvFake::Dialect::New, "127.0.0.2");
  dongle.setDeviceInfo(deviceObject(kHotspotName, "zevcast"));
  ASSERT_TRUE(TvFake::startGroup({&dongle}));
  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  search.zevStartSearchDev();
  ASSERT_TRUE(waitUntil([&] { return rec.count("finished") >= 1; }));
  EXPECT_EQ(rec.names().front(), "device");
  EXPECT_EQ(rec.names()[1], "finished");
  EXPECT_FALSE(state().m_isOperSearch());
  EXPECT_FALSE(search.isSearchTimerActive());
  advance(10000);
  settle();
  EXPECT_EQ(dongle.withCmd("FINDSP").size(), 2u);  // the first pass only
  EXPECT_EQ(rec.devices.size(), 1u);
}

TEST(ZEVDevSearch, ANewSearchCancelsTheRunningOneWithoutAReport) {
  playNetwork(Network::Home);
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setAnswerSearch(false);
  ASSERT_TRUE(TvFake::startGroup({&fake}));
  SearchRecorder first, second;
  ZEVDevSearch a, b;
  a.setSearchDelegate(&first);
  b.setSearchDelegate(&second);
  a.zevStartSearchDev();
  advance(2000);
  b.zevStartSearchDev();
  EXPECT_FALSE(a.isSearchTimerActive());
  EXPECT_TRUE(b.isSearchTimerActive());
  advance(20000);
  EXPECT_TRUE(first.events.empty());
  ASSERT_EQ(second.events.size(), 1u);
  EXPECT_EQ(second.events[0].name, "failed");
}

// Any host that hears the search may answer it, as often and with names as long as it
// likes: a search lists a bounded number of devices with bounded names, and once it has
// ended it takes nothing more, while the next search works as before. (The one host
// stands for many here: its address's own bound is lifted.)
TEST(ZEVDevSearch, WhatASearchTakesFromAnyHostIsBounded) {
  playNetwork(Network::Home);
  platform::core::Settings::shared().override("tv.search.maxDevices", 5);
  platform::core::Settings::shared().override("tv.search.maxDevicesPerAddress", 1000);
  platform::core::Settings::shared().override("tv.search.maxNameChars", 12);
  TvFake host(TvFake::Dialect::New, "127.0.0.2");
  host.setDeviceInfo(deviceObject(QString(15000, u'N'), QString(15000, u'P')));
  ASSERT_TRUE(TvFake::startGroup({&host}));
  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  search.zevStartSearchDev();
  ASSERT_TRUE(waitUntil([&] { return rec.devices.size() == 1; }));
  // A 15,000-character name and product are cut to the bound.
  EXPECT_EQ(rec.devices[0]->m_spName(), QString(12, u'N'));
  EXPECT_EQ(rec.devices[0]->m_spProd(), QString(12, u'P'));

  // 200 devices more: five are listed in all.
  floodSearchReplies(host, 200, "Flood");
  EXPECT_EQ(rec.devices.size(), 5u);
  EXPECT_EQ(search.m_devArr().size(), 5);

  // After the search's end, replies to its socket list and report nothing.
  runPasses({&host}, 5);
  ASSERT_EQ(rec.names().back(), "finished");
  const size_t events = rec.events.size();
  floodSearchReplies(host, 40, "Late");
  EXPECT_EQ(rec.events.size(), events);
  EXPECT_EQ(search.m_devArr().size(), 5);

  // The next search asks and lists again.
  host.setDeviceInfo(deviceObject("Kitchen", "AndroidTV"));
  search.zevStartSearchDev();
  ASSERT_TRUE(waitUntil([&] { return rec.events.size() == events + 1; }));
  EXPECT_EQ(rec.devices.back()->m_spName(), "Kitchen");
  search.zevCancelSearchDev();
}

// One host answering the first pass with many names, one of them the remembered TV's,
// fills neither the list nor the remembered TV's place: the real TV, at an address of its
// own, answers the next pass and is listed.
TEST(ZEVDevSearch, OneHostNamingManyDevicesHidesNoOtherTv) {
  struct Case {
    int names;
    const char* decoyName;
  } cases[] = {{64, "Decoy"}, {3000, "Living room"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.names << " names beside " << c.decoyName);
    playNetwork(Network::Home);
    TvFake decoy(TvFake::Dialect::New, "127.0.0.2");
    TvFake real(TvFake::Dialect::New, "127.0.0.3");
    decoy.setDeviceInfo(deviceObject(c.decoyName, "zevdgtv"));
    real.setDeviceInfo(deviceObject("Living room", "zevdgtv"));
    real.setAnswerSearch(false);
    ASSERT_TRUE(TvFake::startGroup({&decoy, &real}));
    SearchRecorder rec;
    ZEVDevSearch search;
    search.setSearchDelegate(&rec);
    search.setRememberedDevice(device("Living room", "127.0.0.3", ZEVDeviceZevdgtv));
    search.zevStartSearchDev();
    ASSERT_TRUE(waitUntil([&] { return rec.devices.size() == 1; }));
    floodSearchReplies(decoy, c.names, "Flood");

    real.setAnswerSearch(true);
    advance(2000);
    ASSERT_TRUE(waitUntil([&] {
      return std::any_of(rec.devices.begin(), rec.devices.end(),
                         [](const auto& d) { return d->m_spIp() == "127.0.0.3"; });
    }));
    settle();
    const auto fromDecoy = std::count_if(search.m_devArr().begin(), search.m_devArr().end(),
                                         [](const auto& d) { return d->m_spIp() == "127.0.0.2"; });
    EXPECT_EQ(fromDecoy, ZEVDevSearch::maxDevicesPerAddress());
    EXPECT_EQ(search.m_devArr().size(), ZEVDevSearch::maxDevicesPerAddress() + 1);
    search.zevCancelSearchDev();
  }
}

TEST(ZEVDevSearch, SubnetHostsOfAPass) {
  struct Case {
    const char* ip;
    const char* mask;
    int count;
    const char* first;
    const char* last;
  } cases[] = {
      {"192.168.1.23", "255.255.255.0", 253, "192.168.1.1", "192.168.1.254"},
      {"10.0.10.5", "255.255.254.0", 509, "10.0.10.1", "10.0.11.254"},
      {"10.0.7.1", "255.255.255.252", 1, "10.0.7.2", "10.0.7.2"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mask);
    const QStringList hosts = ZEVDevSearch::adbTargets(c.ip, c.mask);
    EXPECT_EQ(hosts.size(), c.count);
    EXPECT_FALSE(hosts.contains(c.ip));
    EXPECT_EQ(hosts.value(0), c.first);
    EXPECT_EQ(hosts.value(hosts.size() - 1), c.last);
  }
  EXPECT_TRUE(ZEVDevSearch::adbTargets("192.168.1", "255.255.255.0").isEmpty());
}

TEST(ZEVDevSearch, SubnetScanProbesHostsThatAnswerTheEcho) {
  platform::net::NetworkFacts::shared().simulate(
      {platform::net::Ipv4Entry{"127.0.0.1", "255.255.255.0"}, QString(kHomeName)});
  QTcpServer adb;
  ASSERT_TRUE(adb.listen(QHostAddress("127.0.0.5"), 0));
  platform::core::Settings::shared().override("tv.adbPort", adb.serverPort());
  QStringList echoed;
  auto& probes = platform::net::HostProbes::shared();
  probes.setEcho([&](const QString& ip, qint64 timeoutMs, platform::net::HostProbes::Done done) {
    EXPECT_EQ(timeoutMs, 1000);
    echoed << ip;
    done(ip == "127.0.0.5");
  });
  probes.setReverseLookup([](const QString& ip) -> std::optional<QString> {
    return ip == "127.0.0.5" ? std::optional<QString>("adb-box") : std::nullopt;
  });

  SearchRecorder rec;
  ZEVDevSearch search;
  search.setSearchDelegate(&rec);
  const qint64 start = now();
  search.startADBSearch();
  advance(2000);
  EXPECT_EQ(echoed.size(), 253);
  EXPECT_FALSE(echoed.contains("127.0.0.1"));
  ASSERT_TRUE(waitUntil([&] { return rec.adbDevices.size() == 1; }));
  const auto& found = rec.adbDevices[0];
  EXPECT_EQ(found->m_spName(), "adb-box");
  EXPECT_EQ(found->m_spIp(), "127.0.0.5");
  EXPECT_EQ(found->m_spType(), 7);
  EXPECT_TRUE(found->m_isNewDEService());
  EXPECT_TRUE(found->m_spProd().isNull());

  advance(8000);  // passes at 4, 6, 8 and 10 s; the known host is not probed again
  EXPECT_EQ(echoed.size(), 5 * 253);
  settle();
  EXPECT_EQ(rec.adbDevices.size(), 1u);
  advance(2000);
  ASSERT_EQ(rec.names().back(), "finished");
  EXPECT_EQ(rec.events.back().atMs - start, 12000);

  // An address typed in counts as answered: listed again at once.
  search.zevAdbSearchIp("127.0.0.5");
  ASSERT_TRUE(waitUntil([&] { return rec.adbDevices.size() == 2; }));
}

// Replies from forged sender addresses fill the list before the real TV answers (64
// addresses naming one device each, or 32 naming two): the remembered TV, at its address
// under its name, is listed all the same; a TV nobody remembers stays out, the bound
// holding for it.
TEST(ZEVDevSearch, TheRememberedTvIsListedWhateverFillsTheList) {
  struct Case {
    int addresses, namesEach;
    bool remembered;
  } cases[] = {{64, 1, true}, {32, 2, true}, {64, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.addresses << " x " << c.namesEach
                                    << (c.remembered ? ", remembered" : ", not remembered"));
    playNetwork(Network::Home);
    TvFake real(TvFake::Dialect::New, "127.0.0.3");
    real.setDeviceInfo(deviceObject("Living room", "zevdgtv"));
    real.setAnswerSearch(false);
    ASSERT_TRUE(TvFake::startGroup({&real}));
    SearchRecorder rec;
    ZEVDevSearch search;
    search.setSearchDelegate(&rec);
    if (c.remembered) {
      search.setRememberedDevice(device("Living room", "127.0.0.3", ZEVDeviceZevdgtv));
    }
    search.zevStartSearchDev();
    ASSERT_TRUE(waitUntil([&] { return real.withCmd("FINDSP").size() >= 2; }));
    forgeSearchReplies(real, c.addresses, c.namesEach, "Forged");
    ASSERT_EQ(search.m_devArr().size(), ZEVDevSearch::maxDevices());

    real.setAnswerSearch(true);
    advance(2000);
    ASSERT_TRUE(waitUntil([&] { return real.withCmd("FINDSP").size() >= 4; }));
    settle();
    const bool listed = std::any_of(rec.devices.begin(), rec.devices.end(),
                                    [](const auto& d) { return d->m_spIp() == "127.0.0.3"; });
    EXPECT_EQ(listed, c.remembered);
    search.zevCancelSearchDev();
  }
}
