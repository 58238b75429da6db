/*
 * Sends real datagrams between sockets on the loopback network and checks delivery, binding,
 * broadcast, closing and the size limit. Sockets bind to port 0 to get a free port, and senders
 * then ask the receiver for its number. Arrived datagrams go through a receive handler into a
 * vector. Delivery needs the event loop, so tests wait for the vector or a counter to change, and
 * run further events where they must show that nothing more arrives.
 */
#include "platform/net/UdpSocket.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "TestSupport.h"
#include "platform/core/Dispatch.h"

using platform::net::UdpSocket;

namespace {

struct Received {
  QByteArray data;
  QString host;
  quint16 port;
  bool onMain;
};

// The vector is captured by reference, so it must stay alive for as long as the socket can still
// deliver.
void record(UdpSocket& s, std::vector<Received>& into) {
  s.setReceiveHandler([&into](const QByteArray& d, const QString& h, quint16 p) {
    into.push_back({d, h, p, platform::core::isMainThread()});
  });
}

}  // namespace

TEST(UdpSocket, DeliversDatagramsWithSenderAddressAndPortOnMainThread) {
  UdpSocket receiver, sender;
  // The two sockets get different loopback addresses, so the host reported below can be told apart
  // as the sender's and not the receiver's own.
  ASSERT_TRUE(receiver.bind(0, "127.0.0.2"));
  ASSERT_TRUE(sender.bind(0, "127.0.0.3"));
  EXPECT_NE(receiver.localPort(), 0);
  EXPECT_EQ(receiver.localAddress(), "127.0.0.2");
  std::vector<Received> got;
  record(receiver, got);

  ASSERT_TRUE(sender.send("one", "127.0.0.2", receiver.localPort()));
  ASSERT_TRUE(sender.send("two", "127.0.0.2", receiver.localPort()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[0].data, "one");
  EXPECT_EQ(got[1].data, "two");
  for (const auto& r : got) {
    EXPECT_EQ(r.host, "127.0.0.3");
    EXPECT_EQ(r.port, sender.localPort());
    EXPECT_TRUE(r.onMain);
  }
}

TEST(UdpSocket, SendBindsAnUnboundSocketToAFreePort) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0, "127.0.0.1"));
  std::vector<Received> got;
  record(receiver, got);
  EXPECT_FALSE(sender.isBound());
  ASSERT_TRUE(sender.send("x", "127.0.0.1", receiver.localPort()));
  EXPECT_TRUE(sender.isBound());
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 1; }));
  // The port chosen during send() is the one the receiver sees, so a reply to it would reach this
  // socket.
  EXPECT_EQ(got[0].port, sender.localPort());
}

TEST(UdpSocket, BindingATakenPortFailsWithAReason) {
  UdpSocket a, b;
  ASSERT_TRUE(a.bind(0, "127.0.0.1"));
  EXPECT_FALSE(b.bind(a.localPort(), "127.0.0.1"));
  EXPECT_FALSE(b.errorString().isEmpty());
  EXPECT_FALSE(b.isBound());
}

TEST(UdpSocket, BroadcastNeedsToBeEnabled) {
  // The loopback network's broadcast address stays on this machine.
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0));
  std::vector<Received> got;
  record(receiver, got);
  ASSERT_TRUE(sender.bind(0));
  ASSERT_TRUE(sender.enableBroadcast(false));
  EXPECT_FALSE(sender.send("no", "127.255.255.255", receiver.localPort()));
  ASSERT_TRUE(sender.enableBroadcast(true));
  EXPECT_TRUE(sender.send("yes", "127.255.255.255", receiver.localPort()));
  // The single arrival is "yes": the refused "no" did not leave the sender, or it would have come
  // first.
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0].data, "yes");
}

TEST(UdpSocket, JoiningRefusesAnAddressThatIsNoMulticastGroup) {
  UdpSocket s;
  // The socket is bound first, so the refusal below is due to the address and not to a missing
  // bind.
  ASSERT_TRUE(s.bind(0, "127.0.0.1"));
  EXPECT_FALSE(s.joinMulticastGroup("127.0.0.1"));
  EXPECT_FALSE(s.errorString().isEmpty());
}

TEST(UdpSocket, CloseAfterSendingDeliversWhatWasSentAndStopsReceiving) {
  UdpSocket receiver;
  auto sender = std::make_unique<UdpSocket>();
  ASSERT_TRUE(receiver.bind(0, "127.0.0.1"));
  ASSERT_TRUE(sender->bind(0, "127.0.0.1"));
  // The port is saved now because the socket gives it up when it closes, and the late datagram
  // below is aimed at it.
  const quint16 senderPort = sender->localPort();
  std::vector<Received> got, back;
  record(receiver, got);
  record(*sender, back);
  ASSERT_TRUE(sender->send("last", "127.0.0.1", receiver.localPort()));
  sender->closeAfterSending();
  EXPECT_FALSE(sender->isBound());
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 1; }));
  EXPECT_EQ(got[0].data, "last");
  receiver.send("late", "127.0.0.1", senderPort);
  hc::test::processEvents();
  EXPECT_TRUE(back.empty());
}

TEST(UdpSocket, HandlerMayDestroyItsSocketWhileDatagramsAreQueued) {
  auto receiver = std::make_unique<UdpSocket>();
  UdpSocket sender;
  ASSERT_TRUE(receiver->bind(0, "127.0.0.1"));
  int calls = 0;
  receiver->setReceiveHandler([&](const QByteArray&, const QString&, quint16) {
    ++calls;
    // This destroys the socket in the middle of its own delivery. The counter is raised first, and
    // nothing of the socket is used afterwards.
    receiver.reset();
  });
  // Sending does not run the receiver's handler, so the receiver still exists on each pass and
  // three datagrams are waiting when events run. The first destroys the socket and the other two
  // must be dropped, which leaves the count at 1.
  for (int i = 0; i < 3; ++i) sender.send("x", "127.0.0.1", receiver->localPort());
  ASSERT_TRUE(hc::test::waitUntil([&] { return calls > 0; }));
  hc::test::processEvents();
  EXPECT_EQ(calls, 1);
}

TEST(UdpSocket, DropsDatagramsOverTheSizeLimitUnread) {
  UdpSocket receiver, sender;
  ASSERT_TRUE(receiver.bind(0, "127.0.0.1"));
  // The limit is inclusive: of the 1001, 60000 and 1000 bytes sent below, only the last gets
  // through.
  receiver.setMaxDatagramSize(1000);
  std::vector<Received> got;
  record(receiver, got);
  ASSERT_TRUE(sender.send(QByteArray(1001, 'a'), "127.0.0.1", receiver.localPort()));
  ASSERT_TRUE(sender.send(QByteArray(60000, 'b'), "127.0.0.1", receiver.localPort()));
  ASSERT_TRUE(sender.send(QByteArray(1000, 'c'), "127.0.0.1", receiver.localPort()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return !got.empty(); }));
  // Extra rounds give a wrongly accepted datagram time to appear before the count is checked.
  for (int i = 0; i < 3; ++i) hc::test::processEvents();
  ASSERT_EQ(got.size(), 1u);
  EXPECT_EQ(got[0].data, QByteArray(1000, 'c'));

  // A negative size lifts the limit, so the 60000 bytes dropped before now arrive in full.
  receiver.setMaxDatagramSize(-1);
  ASSERT_TRUE(sender.send(QByteArray(60000, 'b'), "127.0.0.1", receiver.localPort()));
  ASSERT_TRUE(hc::test::waitUntil([&] { return got.size() == 2; }));
  EXPECT_EQ(got[1].data.size(), 60000);
}
