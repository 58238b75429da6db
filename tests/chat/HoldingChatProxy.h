#pragma once
// A TCP proxy on 127.0.0.1 in front of a chat server, for the tests that need the chat
// kit's connection in a given state: what the server sends can be held (from now, or on
// each connection from the moment the client sent a given text, such as the start of
// its authentication on a plain stream) and let through later, and every connection can
// be cut as a broken network would. It counts the connections made through it, so a
// test can tell whether the kit tried to log in.

#include <QByteArray>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <memory>

namespace platform::kits {
class XmppChatKit;
}

namespace hc::test {

class HoldingChatProxy final : public QTcpServer {
 public:
  explicit HoldingChatProxy(quint16 targetPort);
  ~HoldingChatProxy() override;
  // Listens on a free port of 127.0.0.1.
  bool start();

  // Every connection (open now and later) holds what the server sends from the moment
  // its client sent `marker`.
  void holdAfterClientSends(const QByteArray& marker);
  // Every connection holds what the server sends from now on.
  void holdNow();
  // Lets what was held through and holds nothing more.
  void release();
  // Closes every connection, both ways, without a word.
  void cutAll();

  // Connections made through the proxy so far, and those open now.
  int connections() const { return connections_; }
  int openConnections() const;
  // Whether some connection holds what the server sent.
  bool holding() const;
  // What the client of a connection sent through the proxy (0: the first connection made).
  QByteArray clientSent(int connection) const;

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  struct Link {
    QPointer<QTcpSocket> client;
    QPointer<QTcpSocket> server;
    QByteArray toServer;  // what the client sent before the server was reached
    QByteArray held;      // what the server sent while held
    QByteArray seen;      // the client's latest bytes, to find the marker across reads
    QByteArray sent;      // everything the client sent
    bool holding = false;
  };
  void fromClient(Link& link);
  void fromServer(Link& link);
  void close(Link& link);

  quint16 targetPort_;
  QByteArray marker_;
  bool holdAll_ = false;
  int connections_ = 0;
  std::vector<std::unique_ptr<Link>> links_;
};

// The states a chat kit can be in when its user leaves.
enum class ChatKitState {
  Online,                  // its session stands
  WaitingToLogInAgain,     // the connection broke; the pause before its login again runs
  FirstHandshake,          // a login it was asked for, its handshake not answered yet
  HandshakeOfALoginAgain,  // its own login again, its handshake not answered yet
};

// Puts `kit`, online as `account` through `proxy` (in plain), in `state`. For the first
// handshake the kit logs off, then `login` asks it to log in as `account` (the app's own
// login, say). False when the state was not reached.
bool putChatKitIn(ChatKitState state, platform::kits::XmppChatKit& kit, HoldingChatProxy& proxy,
                  const QString& account, const std::function<void()>& login);

// Lets the virtual clock run past every pause a login again could wait for, a second at a
// time (each due timer fires in its turn).
void passMinutes(int minutes);

}  // namespace hc::test
