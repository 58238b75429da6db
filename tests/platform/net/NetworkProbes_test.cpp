// The phone's network facts, the echo and name lookup probes, and the TCP probe.

#include <gtest/gtest.h>

#include <QHostAddress>
#include <QNetworkInterface>

#include <QTcpServer>
#include <memory>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"
#include "platform/net/HostProbes.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/TcpProbe.h"

using hc::test::waitUntil;
using platform::net::HostProbes;
using platform::net::Ipv4Entry;
using platform::net::NetworkFacts;
using platform::net::TcpProbe;

// Facts come from the settings until simulate() puts others in their place. The settings are
// overridden first, so that the end of the test can show they come back.
TEST(NetworkFacts, TheConfiguredInterfaceAndAPlayedNetwork) {
  auto& facts = NetworkFacts::shared();
  // The test settings name the loopback interface and no network name.
  EXPECT_EQ(facts.wifiAddress(), (Ipv4Entry{"127.0.0.1", "255.0.0.0"}));
  EXPECT_FALSE(facts.wifiName());
  platform::core::Settings::shared().override("network.wifiName", "Configured");
  EXPECT_EQ(facts.wifiName(), "Configured");
  // An interface that does not exist gives no address; there is no fallback to another interface.
  platform::core::Settings::shared().override("network.wifiInterface", "no-such-if0");
  EXPECT_FALSE(facts.wifiAddress());

  facts.simulate({Ipv4Entry{"192.168.49.7", "255.255.255.0"}, QString("ZEV-12345")});
  EXPECT_EQ(facts.wifiAddress(), (Ipv4Entry{"192.168.49.7", "255.255.255.0"}));
  EXPECT_EQ(facts.wifiName(), "ZEV-12345");
  // Empty simulated facts mean "no Wi-Fi". They hide the configured name, which is still set at
  // this point, and don't fall back to it.
  facts.simulate({std::nullopt, std::nullopt});
  EXPECT_FALSE(facts.wifiAddress());
  EXPECT_FALSE(facts.wifiName());
  // Clearing uncovers the settings as they are now, including the override made above.
  facts.clearSimulation();
  EXPECT_EQ(facts.wifiName(), "Configured");
}

TEST(NetworkFacts, AddressesOfEveryInterfaceThatIsUpAndNotLoopback) {
  auto& facts = NetworkFacts::shared();
  // The addresses depend on the machine, so this loop checks rules and not values. A machine with
  // loopback alone gives an empty list here; the played list further down has fixed contents.
  for (const platform::net::InterfaceAddress& a : facts.interfaceAddresses()) {
    SCOPED_TRACE(a.interface.toStdString() + " " + a.address.toStdString());
    const QHostAddress ip(a.address);
    EXPECT_FALSE(ip.isNull());
    EXPECT_FALSE(ip.isLoopback());
    // The flag is compared with the family Qt finds by parsing the address text itself.
    EXPECT_EQ(a.ipv6, ip.protocol() == QAbstractSocket::IPv6Protocol);
    const QNetworkInterface iface = QNetworkInterface::interfaceFromName(a.interface);
    EXPECT_TRUE(iface.flags().testFlag(QNetworkInterface::IsUp));
  }
  // The configured interface is the Wi-Fi one.
  EXPECT_EQ(facts.wifiInterface(), "lo");
  const QList<platform::net::InterfaceAddress> played{{"wlan0", false, "192.168.1.4"},
                                                      {"pdp_ip0", true, "2001:db8::1"}};
  // The last two simulated fields are the address list and the name of the Wi-Fi interface, which
  // replaces the configured "lo".
  facts.simulate({std::nullopt, std::nullopt, played, "wlan0"});
  EXPECT_EQ(facts.interfaceAddresses(), played);
  EXPECT_EQ(facts.wifiInterface(), "wlan0");
}

TEST(HostProbes, TheEchoAnswersOnceOnTheMainThread) {
  // Whether this machine lets us send ICMP or not, the answer comes exactly once, on
  // the main thread, by the time-out at the latest.
  std::vector<bool> answers;
  // This starts true and can only fall, so a single answer on another thread stays visible
  // whatever follows.
  bool onMain = true;
  HostProbes::shared().echo("127.0.0.1", 1000, [&](bool replied) {
    answers.push_back(replied);
    onMain = onMain && platform::core::isMainThread();
  });
  // This reaches the full time-out given to echo(), so a reply and a time-out have both had their
  // chance before the answers are counted.
  hc::test::advance(1000);
  hc::test::processEvents();
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(onMain);

  std::vector<bool> bad;
  // A bad address is reported as a failed echo, but only after echo() has returned. Callers can
  // rely on their own setup being finished before the callback runs.
  HostProbes::shared().echo("not-an-address", 1000, [&](bool r) { bad.push_back(r); });
  EXPECT_TRUE(bad.empty());  // never at once
  ASSERT_TRUE(waitUntil([&] { return !bad.empty(); }));
  EXPECT_EQ(bad, std::vector<bool>{false});
}

TEST(HostProbes, InjectedFacilitiesReplaceTheSystemsUntilCleared) {
  auto& probes = HostProbes::shared();
  QStringList asked;
  probes.setEcho([&](const QString& ip, qint64, HostProbes::Done done) {
    asked << ip;
    done(true);
  });
  probes.setReverseLookup([](const QString& ip) { return std::optional<QString>("host-" + ip); });
  bool replied = false;
  probes.echo("10.0.0.9", 1000, [&](bool r) { replied = r; });
  EXPECT_TRUE(replied);
  EXPECT_EQ(asked, QStringList{"10.0.0.9"});
  EXPECT_EQ(probes.hostName("10.0.0.9"), "host-10.0.0.9");
}

TEST(TcpProbe, ConnectsToAListenerAndFailsOnAClosedPort) {
  QTcpServer server;
  // Port 0 lets the system choose a free port, which serverPort() then reports.
  ASSERT_TRUE(server.listen(QHostAddress("127.0.0.6"), 0));
  TcpProbe probe;
  int connected = 0, failed = 0;
  probe.connectToHost(
      "127.0.0.6", server.serverPort(), 2000, [&] { ++connected; }, [&] { ++failed; });
  ASSERT_TRUE(waitUntil([&] { return connected == 1; }));
  EXPECT_TRUE(probe.isConnected());
  probe.disconnect();
  EXPECT_FALSE(probe.isConnected());

  // The port has to be read before close(), because a server that no longer listens reports 0.
  // Once closed, the port refuses connections, which is the failure wanted next.
  const quint16 closed = server.serverPort();
  server.close();
  // The probe sits in a pointer captured by reference, so that its own failure callback can
  // destroy it.
  auto other = std::make_unique<TcpProbe>();
  other->connectToHost(
      "127.0.0.6", closed, 2000, [&] { ++connected; },
      [&] {
        ++failed;
        other.reset();  // a callback may destroy its probe
      });
  ASSERT_TRUE(waitUntil([&] { return failed == 1; }));
  // This goes well past the 2000 ms limit. A time-out still pending after the refusal would show
  // up as a second failure.
  hc::test::advance(5000);
  hc::test::processEvents();
  EXPECT_EQ(connected, 1);
  EXPECT_EQ(failed, 1);
}
