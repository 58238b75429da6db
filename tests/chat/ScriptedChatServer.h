#pragma once
// A small XMPP server of the tests on loopback, for what Prosody never sends. It opens
// streams (offering STARTTLS with a fixture certificate when asked), takes any PLAIN
// login (or refuses it), binds the resource, answers every IQ with an empty result, and
// sends the bytes a test scripts at the stage it names, written as the socket drains, so
// that a long script costs the test process no memory (and, when asked, ends the
// connection behind it). One client at a time; it can drop the client, or hang up on every
// new one.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSslSocket>
#include <QTcpServer>

namespace hc::test {

class ScriptedChatServer final : public QTcpServer {
 public:
  enum class Stage {
    InsteadOfHeader,  // the client's first stream header gets the script as the answer
    AfterHeader,      // the first header is answered, then the script comes
    AfterSuccess,     // right behind the SASL success, before the client restarts
    Online,           // when the test calls sendScript(), after the login
    OnPresence,       // instead of answering the client's first presence and what follows it
  };
  struct Script {
    bool tls = false;                                 // offer STARTTLS, require it
    QString certificate = QStringLiteral("hc.test");  // tests/fixtures/chat/<name>.crt
    bool refuseLogin = false;
    Stage stage = Stage::Online;
    // head, then fill `repeat` times, then tail.
    QByteArray head, fill, tail;
    qint64 repeat = 0;
    bool closeAfter = false;  // the server ends the connection once the script is written
    bool hangUp = false;      // every connection is closed as soon as it is made
  };

  ScriptedChatServer();
  // Listens on 127.0.0.1 (a free port).
  bool start();

  Script script;
  // Sends the script now (Stage::Online).
  void sendScript();
  // Drops the client's connection at once (a broken network).
  void dropClient();
  qint64 scriptBytes() const {
    return script.head.size() + script.fill.size() * script.repeat + script.tail.size();
  }
  // How much of the script went to the socket, and whether the client left.
  qint64 scriptWritten() const { return written_; }
  bool clientGone() const { return gone_; }
  int connections() const { return connections_; }

  // A stream header of this server.
  static QByteArray header();

 protected:
  void incomingConnection(qintptr descriptor) override;

 private:
  enum class Phase { Header, StartTls, Auth, Online, Done };
  void readable();
  void process();
  void onHeader();
  void onAuth();
  void onIq(const QByteArray& iq);
  void write(const QByteArray& bytes);
  void startScript();
  void pushScript();

  QPointer<QSslSocket> client_;
  Phase phase_ = Phase::Header;
  QByteArray buffer_;
  bool secured_ = false;
  bool authenticated_ = false;
  int headers_ = 0;
  bool scripting_ = false;
  qint64 written_ = 0;
  qint64 fillsLeft_ = 0;
  int part_ = 0;  // 0 head, 1 fill, 2 tail, 3 done
  bool gone_ = false;
  int connections_ = 0;
};

}  // namespace hc::test
