// The relay between the chat server and the XMPP library: its loopback port serves the
// library's own socket only, whoever connects first.

#include "platform/kits/chat/ChatRelay.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QTcpSocket>

#include "ScriptedChatServer.h"
#include "TestSupport.h"

using platform::kits::ChatRelay;
using namespace hc::test;

namespace {

// A blocking TCP connection to 127.0.0.1:port from a socket made before it connects, as
// the library makes its own (the relay is told the socket first).
int connectedSocket(quint16 port, const std::function<void(int)>& beforeConnect) {
  const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
  beforeConnect(fd);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (::connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(ChatRelay, ItsLoopbackPortServesTheLibrarysSocketAloneWhoeverComesFirst) {
  ScriptedChatServer server;
  ASSERT_TRUE(server.start());
  ChatRelay::Config config;
  config.host = QStringLiteral("127.0.0.1");
  config.port = server.serverPort();
  config.domain = QStringLiteral("hc.test");
  config.tls = false;
  ChatRelay relay(config);
  quint16 port = 0;
  QObject::connect(&relay, &ChatRelay::ready, [&](quint16 p) { port = p; });
  relay.start();
  ASSERT_TRUE(waitUntil([&] { return port != 0; }));

  // Another process of this machine comes first: it is let go, and hears nothing.
  QTcpSocket intruder;
  intruder.connectToHost(QHostAddress::LocalHost, port);
  ASSERT_TRUE(waitUntil([&] { return intruder.state() == QAbstractSocket::UnconnectedState; }));
  EXPECT_EQ(intruder.bytesAvailable(), 0);

  // The library's socket, told to the relay before it connects, opens the stream.
  const int fd = connectedSocket(port, [&](int s) { relay.expectLibrarySocket(s); });
  ASSERT_GE(fd, 0);
  QTcpSocket library;
  ASSERT_TRUE(library.setSocketDescriptor(fd));
  library.write(
      "<?xml version='1.0'?><stream:stream to='hc.test' version='1.0' "
      "xmlns='jabber:client' xmlns:stream='http://etherx.jabber.org/streams'>");
  QByteArray heard;
  ASSERT_TRUE(waitUntil([&] {
    heard += library.readAll();
    return heard.contains("</stream:features>");
  }));
  EXPECT_TRUE(heard.startsWith(ScriptedChatServer::header()));

  // Once the library is in, the port takes no one else.
  const int late = connectedSocket(port, [](int) {});
  EXPECT_LT(late, 0);
  EXPECT_EQ(relay.failure(), ChatRelay::Failure::None);
}

}  // namespace
