// The media server and its TV: before any TV nobody is served, then only the TV's
// address (while connected, and after it disconnected), and the connections of an old TV
// go when another connects; a local push reaches the TV fake at 127.0.0.2, which fetches
// the address it carries from the server and gets the very bytes that were published.

#include <functional>

#include "MediaServerFixture.h"
#include "TvFake.h"
#include "ZEVCurState.h"
#include "ZEVDevConnect.h"
#include "ZEVUdpSocket.h"
#include "platform/net/NetworkFacts.h"
#include "platform/net/Reachability.h"

using namespace mediatest;
using hc::test::TvFake;
using hc::test::waitUntil;

namespace {

ZEVCurState& mediaServerTvState() { return ZEVCurState::sharedManager(); }

class MediaServerTvTest : public MediaServerTest {
 protected:
  void SetUp() override {
    MediaServerTest::SetUp();
    // The phone on a home network whose address is the loopback one the server is on.
    platform::net::NetworkFacts::shared().simulate(
        {platform::net::Ipv4Entry{"127.0.0.1", "255.0.0.0"}, QString("HomeNet")});
    platform::net::Reachability::shared().simulate(platform::net::Reachability::Status::ViaWiFi);
  }

  // Connects the phone to `fake` the way the TV screens do.
  void connectTo(TvFake& fake) {
    ASSERT_TRUE(fake.start());
    auto device = std::make_shared<ZEVDevModel>();
    device->setM_spName("Living room");
    device->setM_spIp(fake.host());
    device->setM_spType(3);
    device->setM_isNewDEService(true);
    connect_ = std::make_unique<ZEVDevConnect>();
    connect_->zevConnectDev(device);
    ASSERT_TRUE(waitUntil([] { return mediaServerTvState().m_isConnected(); }));
    ASSERT_EQ(mediaServerTvState().m_connectIp(), fake.host());
  }

  std::unique_ptr<ZEVDevConnect> connect_;
};

}  // namespace

// The server with no TV played before the test: what the tool does from its start.
class MediaServerPeersTest : public MediaServerTest {
 protected:
  void SetUp() override {
    settings().override("mediaServer.maxConnections", 2);
    tvCameAndWent_ = false;
    MediaServerTest::SetUp();
  }
  // Whether a GET from `from` is answered 200 (a refused one is closed unanswered).
  bool served(const QString& url, const QString& from) {
    const CurlAnswer a = curl(url, {"--interface", from});
    EXPECT_TRUE(a.status == 200 || (a.status == 0 && a.exitCode != 0)) << a.status;
    return a.status == 200;
  }
};

TEST_F(MediaServerPeersTest, OnlyTheTvIsServedBeforeWhileAndAfterItsLink) {
  const QString url = publish("IMG_0004_tvrq.jpg", pngBytes(50000));
  const QString tv = "127.0.0.2", other = "127.0.0.1", third = "127.0.0.3";
  struct Step {
    const char* when;
    std::function<void()> change;
    bool tvServed;
  } steps[] = {
      {"before any TV", [] {}, false},
      {"with the TV connected", [&] { tvConnects(tv); }, true},
      {"after it disconnected", [] { tvDisconnects(); }, true},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.when);
    step.change();
    EXPECT_EQ(served(url, tv), step.tvServed);
    EXPECT_FALSE(served(url, other));
    EXPECT_FALSE(served(url, third));
    EXPECT_TRUE(rawExchange(port, "GET /IMG_0004_tvrq.jpg HTTP/1.1\r\n\r\n", third).isEmpty());
  }
}

TEST_F(MediaServerPeersTest, ConnectionsOfTheOldTvAreClosedWhenAnotherConnects) {
  const QString url = publish("IMG_0005_tvrq.jpg", jpegBytes(1000));
  tvConnects("127.0.0.2");
  // Two senders from the old TV's address that never finish their request hold every
  // slot there is.
  QTcpSocket slow[2];
  for (QTcpSocket& s : slow) {
    s.bind(QHostAddress("127.0.0.2"), 0);
    s.connectToHost("127.0.0.1", port);
    s.write("GET /IMG_0005_tvrq.jpg HT");
  }
  ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == 2; }));

  tvDisconnects();
  tvConnects("127.0.0.3");
  ASSERT_TRUE(waitUntil([&] {
    return slow[0].state() == QAbstractSocket::UnconnectedState &&
           slow[1].state() == QAbstractSocket::UnconnectedState;
  }));
  EXPECT_TRUE(slow[0].readAll().isEmpty());
  EXPECT_TRUE(served(url, "127.0.0.3"));
}

TEST_F(MediaServerTvTest, ALocalPushIsFetchedByTheTvWithIdenticalBytes) {
  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  fake.setFetchPushedMedia(true);
  connectTo(fake);

  // What the photo item does: the photo (PNG data under its ".jpg" name) into the served
  // folder, then the push of its address.
  const QString name = "IMG_0006_tvrq.jpg";
  const QByteArray photo = pngBytes(1500000);
  ASSERT_TRUE(tool().publishFile(name, photo));
  ZEVUdpSocket::sharedManager().zevPushLocalMedia_mediaType_name_url_preURL(
      "1", 16, name, *ZEVUnityClass::getIPAddress() + name, "null");

  ASSERT_TRUE(waitUntil([&] { return !fake.fetched().empty() && fake.fetched()[0].completed; }));
  const TvFake::Fetch& f = fake.fetched()[0];
  EXPECT_EQ(f.url, base + name);
  EXPECT_EQ(f.status, 200);
  EXPECT_EQ(f.headers.value("content-type"), "image/png");
  EXPECT_EQ(f.body.size(), photo.size());
  EXPECT_TRUE(f.body == photo);
}
