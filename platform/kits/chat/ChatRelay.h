#pragma once
// The chat kit's connection to its server, between the server and the XMPP library: the
// library speaks a plain stream to a loopback port of this relay, and the relay speaks to
// the server. It opens the stream itself and secures it (STARTTLS, with the certificate
// checks of the library: the system's trusted certificates and the configured CA file,
// the chat domain's name, no partial wildcards), then passes the library's bytes to the
// server and the server's to the library through a ChatStreamGuard, so that the library
// never builds a stanza deeper or longer than the guard lets through, nor reads a
// document type declaration. The server's stanzas reach the library whole, each once its
// end was read; one over a limit is dropped (once the session stands: before, the library
// waits for the server's own stanzas, and the connection ends instead). A refusal of the
// stream ends both sides and tells why; so does a stream error of the library's own (its
// parser stopped at XML it could not read, and it would keep the connection without
// reading any more); the library still reads the stanzas it was given before. The
// loopback port takes one connection: the library's own socket's (checked by its
// address), and stops listening then. Between a SASL success and the library's new
// stream header the server's bytes wait, so that the guard starts its new document where
// the library starts its new parser. Main thread.

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <memory>

#include "platform/core/Clock.h"
#include "platform/kits/chat/ChatStreamGuard.h"

class QTcpServer;
class QTcpSocket;

namespace platform::kits {

class ChatRelay final : public QObject {
  Q_OBJECT
 public:
  struct Config {
    QString host;
    quint16 port = 5222;
    QString domain;
    bool tls = true;
    QString caFile;  // trusted beside the system's certificates (PEM), optional
    ChatStreamGuard::Limits limits;
    qint64 openTimeoutMs = 30000;  // until the library may connect
  };
  enum class Failure {
    None,
    Unreachable,  // no connection, a broken one, or no answer in time
    Tls,          // no STARTTLS offered, refused, or the handshake or certificate failed
    StreamError,  // the server ended the stream while it was opened
    Refused,      // the guard refused the server's stream (refusal() says why)
    OverLimit,    // a stanza over a limit before the session stood
    Unreadable,   // the library could not read what passed the guard (it sent a stream error)
  };

  explicit ChatRelay(Config config, QObject* parent = nullptr);
  ~ChatRelay() override;

  // Connects to the server; `ready` names the loopback port for the library.
  void start();
  // The library's socket (from its socket-option callback): the one peer the loopback
  // port accepts.
  void expectLibrarySocket(int fd);
  // Ends both sides without a failure.
  void close();
  // The library's session stands: from now on a stanza over a limit is dropped alone.
  void sessionStarted() { skipsStanzas_ = true; }

  Failure failure() const { return failure_; }
  // The guard's verdict on the server's stream (for Failure::Refused).
  const ChatStreamGuard& guard() const { return guard_; }
  QString failureDetail() const { return detail_; }
  // The server answered the library's authentication with a SASL failure (and no success
  // followed).
  bool authenticationRefused() const { return authRefused_; }

 signals:
  void ready(quint16 port);
  // The relay ended with failure(): both sides are closed.
  void failed();

 private:
  enum class Phase { Idle, Connecting, Opening, StartingTls, Handshaking, Relaying, Closed };
  struct Tls;

  void serverConnected();
  void serverReadable();
  void serverClosed();
  void libraryConnecting();
  void libraryReadable();
  void libraryWritten();
  bool isLibrary(const QTcpSocket& socket) const;
  void opening(const char* data, qsizetype size);
  void openingStanza(const QByteArray& xml);
  void startTls();
  bool handshake();
  void drainTls();
  void flushTls();
  void fromServer(const char* data, qsizetype size);
  void toServer(const QByteArray& bytes);
  void toLibrary(const char* data, qsizetype size);
  qsizetype backlog() const;
  void becomeReady();
  void fail(Failure failure, const QString& detail);

  Config config_;
  Phase phase_ = Phase::Idle;
  QPointer<QTcpSocket> server_;
  QPointer<QTcpServer> listener_;
  QPointer<QTcpSocket> library_;
  int libraryFd_ = -1;
  std::unique_ptr<Tls> tls_;
  ChatStreamGuard guard_;
  QByteArray unit_;         // the server's stanza being read, until its end
  QByteArray pending_;      // for the library, before it connected
  QByteArray held_;         // the server's bytes after a SASL success, until the restart
  QByteArray libraryTail_;  // the end of what the library sent, to find its stream header
  bool holding_ = false;
  bool restarted_ = false;
  bool authRefused_ = false;
  bool serverGone_ = false;
  bool skipsStanzas_ = false;
  Failure failure_ = Failure::None;
  QString detail_;
  core::TimerId openTimer_ = 0;
};

}  // namespace platform::kits
