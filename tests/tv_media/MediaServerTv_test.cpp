// The media server with a TV connected: the TV fake at 127.0.0.2 is served, other
// addresses are not; a local push reaches the fake, which fetches the address it carries
// from the server and gets the very bytes that were published.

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

ZEVCurState& state() { return ZEVCurState::sharedManager(); }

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
    ASSERT_TRUE(waitUntil([] { return state().m_isConnected(); }));
    ASSERT_EQ(state().m_connectIp(), fake.host());
  }

  std::unique_ptr<ZEVDevConnect> connect_;
};

}  // namespace

TEST_F(MediaServerTvTest, WhileATvIsConnectedOnlyItsAddressIsServed) {
  const QByteArray photo = pngBytes(50000);
  const QString url = publish("IMG_0004_tvrq.jpg", photo);
  EXPECT_EQ(curl(url).status, 200);  // no TV: anyone on the network

  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  connectTo(fake);
  const CurlAnswer tv = curl(url, {"--interface", "127.0.0.2"});
  EXPECT_EQ(tv.exitCode, 0) << tv.errors.constData();
  EXPECT_EQ(tv.status, 200);
  EXPECT_EQ(tv.body, photo);

  const CurlAnswer other = curl(url, {"--interface", "127.0.0.1"});
  EXPECT_NE(other.exitCode, 0);  // closed without an answer
  EXPECT_EQ(other.status, 0);
  EXPECT_TRUE(other.body.isEmpty());
  EXPECT_TRUE(rawExchange(port, "GET /IMG_0004_tvrq.jpg HTTP/1.1\r\n\r\n", "127.0.0.3").isEmpty());

  // The TV goes: everyone again.
  state().setM_isConnected(false);
  EXPECT_EQ(curl(url).status, 200);
}

TEST_F(MediaServerTvTest, AnOpenConnectionFromAnotherAddressIsRefusedOnceATvConnects) {
  publish("IMG_0005_tvrq.jpg", jpegBytes(1000));
  QTcpSocket early;
  early.connectToHost("127.0.0.1", port);
  ASSERT_TRUE(waitUntil([&] { return server()->openConnections() == 1; }));

  TvFake fake(TvFake::Dialect::New, "127.0.0.2");
  connectTo(fake);
  early.write("GET /IMG_0005_tvrq.jpg HTTP/1.1\r\nHost: phone\r\n\r\n");
  ASSERT_TRUE(waitUntil([&] { return early.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_TRUE(early.readAll().isEmpty());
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
