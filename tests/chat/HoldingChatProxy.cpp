/*
 * Relays TCP between a client and a server on this machine and can hold back what the server says.
 * Each accepted client gets a Link with a second socket to the target port; socket signals drive
 * fromClient, which passes bytes on even while the link holds, and fromServer, which then stores
 * them in held. The relay works only while the event loop runs. putChatKitIn combines holding and
 * cutting with the kit's own calls to bring it into a wanted state.
 */
#include "HoldingChatProxy.h"

#include <QHostAddress>

#include "TestSupport.h"
#include "platform/kits/chat/XmppChatKit.h"

namespace hc::test {

HoldingChatProxy::HoldingChatProxy(quint16 targetPort) : targetPort_(targetPort) {}

// Closes the sockets while the links still exist, because their signal handlers work on those Link
// objects.
HoldingChatProxy::~HoldingChatProxy() { cutAll(); }

bool HoldingChatProxy::start() { return listen(QHostAddress::LocalHost, 0); }

// The search runs in fromClient as bytes arrive. What a client sent while no marker was set is not
// kept in seen, so an open connection starts to hold at the next time the text is sent.
void HoldingChatProxy::holdAfterClientSends(const QByteArray& marker) { marker_ = marker; }

void HoldingChatProxy::holdNow() {
  // The flag covers connections still to come, the loop those already made.
  holdAll_ = true;
  for (auto& link : links_) link->holding = true;
}

void HoldingChatProxy::release() {
  holdAll_ = false;
  marker_.clear();
  for (auto& link : links_) {
    link->holding = false;
    if (link->client && !link->held.isEmpty()) link->client->write(link->held);
    link->held.clear();
  }
}

void HoldingChatProxy::cutAll() {
  // Links stay in the list after a cut, so the indexes of clientSent keep their meaning.
  for (auto& link : links_) close(*link);
}

int HoldingChatProxy::openConnections() const {
  int n = 0;
  for (const auto& link : links_) {
    if (link->client && link->client->state() == QAbstractSocket::ConnectedState) ++n;
  }
  return n;
}

bool HoldingChatProxy::holding() const {
  for (const auto& link : links_) {
    // True once a link is set to hold, even if nothing has been held yet. A cut link keeps its
    // flag but has no client, so it does not count.
    if (link->holding && link->client) return true;
  }
  return false;
}

QByteArray HoldingChatProxy::clientSent(int connection) const {
  if (connection < 0 || connection >= int(links_.size())) return {};
  return links_[connection]->sent;
}

void HoldingChatProxy::incomingConnection(qintptr descriptor) {
  ++connections_;
  auto link = std::make_unique<Link>();
  // The handlers below capture this plain pointer. It stays valid when links_ grows, since the
  // vector moves the unique_ptr and not the Link.
  Link* l = link.get();
  l->holding = holdAll_;
  l->client = new QTcpSocket(this);
  l->client->setSocketDescriptor(descriptor);
  l->server = new QTcpSocket(this);
  connect(l->client, &QTcpSocket::readyRead, this, [this, l] { fromClient(*l); });
  connect(l->client, &QTcpSocket::disconnected, this, [this, l] { close(*l); });
  connect(l->server, &QTcpSocket::connected, this, [l] {
    l->server->write(l->toServer);
    l->toServer.clear();
  });
  connect(l->server, &QTcpSocket::readyRead, this, [this, l] { fromServer(*l); });
  connect(l->server, &QTcpSocket::disconnected, this, [this, l] { close(*l); });
  l->server->connectToHost(QHostAddress::LocalHost, targetPort_);
  links_.push_back(std::move(link));
}

void HoldingChatProxy::fromClient(Link& link) {
  if (!link.client) return;
  const QByteArray bytes = link.client->readAll();
  link.sent += bytes;
  if (!marker_.isEmpty() && !link.holding) {
    // The marker can be split between reads: "<au" and then "th" match "<auth" only once joined.
    // The bytes that complete it are still sent on below, so the server answers them and that
    // answer is held.
    link.seen = (link.seen + bytes).right(4096);
    if (link.seen.contains(marker_)) link.holding = true;
  }
  if (link.server && link.server->state() == QAbstractSocket::ConnectedState) {
    link.server->write(bytes);
  } else {
    link.toServer += bytes;
  }
}

void HoldingChatProxy::fromServer(Link& link) {
  if (!link.server) return;
  const QByteArray bytes = link.server->readAll();
  if (link.holding) {
    link.held += bytes;
  } else if (link.client) {
    link.client->write(bytes);
  }
}

void HoldingChatProxy::close(Link& link) {
  // The link's pointers are cleared before abort, which can emit disconnected and so call close
  // again for the same link; that second call then finds nothing to do. deleteLater is needed
  // because this may run inside a signal of the very socket being closed.
  QPointer<QTcpSocket> client = link.client, server = link.server;
  link.client = nullptr;
  link.server = nullptr;
  link.held.clear();
  if (client) {
    client->abort();
    client->deleteLater();
  }
  if (server) {
    server->abort();
    server->deleteLater();
  }
}

bool putChatKitIn(ChatKitState state, platform::kits::XmppChatKit& kit, HoldingChatProxy& proxy,
                  const QString& account, const std::function<void()>& login) {
  if (!kit.isConnected() || !kit.isLoggedInAs(account)) return false;
  switch (state) {
    case ChatKitState::Online:
      return true;
    case ChatKitState::WaitingToLogInAgain:
      proxy.cutAll();
      return waitUntil([&] { return !kit.isConnected(); }) && kit.isLoggedInAs(account);
    case ChatKitState::FirstHandshake: {
      // Shared with the completion, which may still come after the wait has given up and this
      // function has returned.
      auto off = std::make_shared<bool>(false);
      kit.asyncLogoffWithUnbindDeviceToken(true,
                                           [off](const std::optional<QString>&) { *off = true; });
      if (!waitUntil([&] { return *off; })) return false;
      proxy.holdAfterClientSends("<auth");
      login();
      return waitUntil([&] { return proxy.holding(); }) && !kit.isConnected();
    }
    case ChatKitState::HandshakeOfALoginAgain:
      // The marker is set before the cut so that the kit's next connection is already watched when
      // it authenticates. The link just cut cannot satisfy holding(), as its client is gone.
      proxy.holdAfterClientSends("<auth");
      proxy.cutAll();
      if (!waitUntil([&] { return !kit.isConnected(); })) return false;
      advance(1000);  // the first pause before a login again
      return waitUntil([&] { return proxy.holding(); }) && !kit.isConnected();
  }
  return false;
}

void passMinutes(int minutes) {
  for (int i = 0; i < minutes * 60; ++i) advance(1000);
  processEvents();
}

}  // namespace hc::test
