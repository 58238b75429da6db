/*
 * Plays the server's half of an XMPP login as a state machine. Bytes from the client collect in
 * buffer_, and process() consumes them according to phase_, answering and moving on: a stream
 * header, optionally STARTTLS and a new header, the login and another header, then IQs. At the
 * stage the script names, startScript() takes over and sets Done, after which further input is
 * thrown away. From then on the socket's write signals drive pushScript(), which tops up the
 * queue. The public script is read live, so it must be set before the client reaches the stage
 * concerned.
 */
#include "ScriptedChatServer.h"

#include <QFile>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>

#include "TestSupport.h"

namespace hc::test {

namespace {

// A batch of fill stays within kSliceBytes unless a single copy is larger; no new batch starts
// while kQueuedBytes or more wait in the socket, plain and encrypted together.
constexpr qint64 kSliceBytes = 64 * 1024;
constexpr qint64 kQueuedBytes = 256 * 1024;

QByteArray attribute(const QByteArray& tag, const char* name) {
  static const QRegularExpression kAttribute(QStringLiteral(R"((\w+)=["']([^"']*)["'])"));
  auto it = kAttribute.globalMatch(QString::fromUtf8(tag));
  while (it.hasNext()) {
    const auto m = it.next();
    if (m.captured(1) == QLatin1String(name)) return m.captured(2).toUtf8();
  }
  return {};
}

}  // namespace

ScriptedChatServer::ScriptedChatServer() = default;

// Port 0 lets the system pick a free port, which serverPort() then tells.
bool ScriptedChatServer::start() { return listen(QHostAddress::LocalHost, 0); }

QByteArray ScriptedChatServer::header() {
  return "<?xml version='1.0'?><stream:stream xmlns='jabber:client' "
         "xmlns:stream='http://etherx.jabber.org/streams' id='s1' from='hc.test' "
         "version='1.0'>";
}

void ScriptedChatServer::incomingConnection(qintptr descriptor) {
  if (client_) client_->abort();
  auto* socket = new QSslSocket(this);
  socket->setSocketDescriptor(descriptor);
  // Still counted as a connection, but client_ and the per-connection state are left alone.
  if (script.hangUp) {
    ++connections_;
    socket->abort();
    socket->deleteLater();
    return;
  }
  client_ = socket;
  ++connections_;
  phase_ = Phase::Header;
  buffer_.clear();
  // Reset only after the old client's abort above, whose disconnected signal can set gone_.
  // Clearing headers_ and scripting_ lets each accepted connection meet the script's stage afresh.
  secured_ = authenticated_ = scripting_ = gone_ = false;
  headers_ = 0;
  written_ = 0;
  part_ = 0;
  connect(socket, &QSslSocket::readyRead, this, &ScriptedChatServer::readable);
  connect(socket, &QSslSocket::bytesWritten, this, &ScriptedChatServer::pushScript);
  // Over TLS the data leaves the socket as encrypted bytes, so this signal too must resume the
  // script.
  connect(socket, &QSslSocket::encryptedBytesWritten, this, &ScriptedChatServer::pushScript);
  connect(socket, &QSslSocket::encrypted, this, &ScriptedChatServer::readable);
  connect(socket, &QSslSocket::disconnected, this, [this, socket] {
    // A replaced socket may still signal later; it must not mark the current client as gone.
    if (socket == client_) gone_ = true;
  });
  connect(socket, &QSslSocket::errorOccurred, this, [this, socket] {
    if (socket == client_) gone_ = true;
  });
}

void ScriptedChatServer::readable() {
  if (!client_) return;
  buffer_ += client_->readAll();
  process();
}

void ScriptedChatServer::process() {
  for (;;) {
    switch (phase_) {
      case Phase::Header: {
        const qsizetype at = buffer_.indexOf("<stream:stream");
        // Searching from the stream tag skips the '>' that ends an XML declaration before it.
        const qsizetype end = at < 0 ? -1 : buffer_.indexOf('>', at);
        if (end < 0) return;
        buffer_.remove(0, end + 1);
        onHeader();
        break;
      }
      case Phase::StartTls: {
        if (!buffer_.contains("<starttls")) return;
        buffer_.clear();
        // Must go out before encryption starts, as the client waits for it in plain text.
        write("<proceed xmlns='urn:ietf:params:xml:ns:xmpp-tls'/>");
        const QString dir = fixturesDir() + QStringLiteral("/chat/");
        QFile key(dir + script.certificate + QStringLiteral(".key"));
        key.open(QIODevice::ReadOnly);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(
            QSslCertificate::fromPath(dir + script.certificate + QStringLiteral(".crt")).value(0));
        conf.setPrivateKey(QSslKey(key.readAll(), QSsl::Ec));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        client_->setSslConfiguration(conf);
        client_->startServerEncryption();
        // Set as the handshake begins, so the header that arrives through TLS is offered the login
        // and not STARTTLS again.
        secured_ = true;
        phase_ = Phase::Header;
        return;
      }
      case Phase::Auth: {
        const qsizetype end = buffer_.indexOf("</auth>");
        if (end < 0) return;
        buffer_.remove(0, end + 7);
        onAuth();
        break;
      }
      case Phase::Online: {
        const qsizetype presence = buffer_.indexOf("<presence");
        const qsizetype at = buffer_.indexOf("<iq");
        // An IQ that came ahead of the presence is still answered first.
        if (script.stage == Stage::OnPresence && presence >= 0 && (at < 0 || presence < at)) {
          startScript();
          break;
        }
        if (at < 0) {
          // Two bytes are enough to recognise an "<iq" split between reads, such as "<i" and then
          // "q".
          buffer_ = buffer_.right(2);
          return;
        }
        const qsizetype tagEnd = buffer_.indexOf('>', at);
        if (tagEnd < 0) return;
        // A self-closing IQ ends with its own tag; any other runs to "</iq>", whose 5 bytes are
        // added to end.
        const bool empty = buffer_[tagEnd - 1] == '/';
        const qsizetype end = empty ? tagEnd + 1 : buffer_.indexOf("</iq>", tagEnd);
        if (end < 0) return;
        const QByteArray iq = buffer_.mid(at, (empty ? end : end + 5) - at);
        buffer_.remove(0, empty ? end : end + 5);
        onIq(iq);
        break;
      }
      case Phase::Done:
        buffer_.clear();
        return;
    }
  }
}

void ScriptedChatServer::onHeader() {
  ++headers_;
  const bool first = headers_ == 1;
  // Later headers on the same connection, after TLS or the login, get the normal answer.
  if (first && script.stage == Stage::InsteadOfHeader) return startScript();
  write(header());
  if (first && script.stage == Stage::AfterHeader) return startScript();
  if (script.tls && !secured_) {
    write(
        "<stream:features><starttls xmlns='urn:ietf:params:xml:ns:xmpp-tls'><required/>"
        "</starttls></stream:features>");
    phase_ = Phase::StartTls;
  } else if (!authenticated_) {
    write(
        "<stream:features><mechanisms xmlns='urn:ietf:params:xml:ns:xmpp-sasl'>"
        "<mechanism>PLAIN</mechanism></mechanisms></stream:features>");
    phase_ = Phase::Auth;
  } else {
    write("<stream:features><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'/></stream:features>");
    phase_ = Phase::Online;
  }
}

void ScriptedChatServer::onAuth() {
  if (script.refuseLogin) {
    write("<failure xmlns='urn:ietf:params:xml:ns:xmpp-sasl'><not-authorized/></failure>");
    phase_ = Phase::Done;
    return;
  }
  authenticated_ = true;
  write("<success xmlns='urn:ietf:params:xml:ns:xmpp-sasl'/>");
  phase_ = Phase::Header;
  // Comes after phase_ is set, because startScript() must leave it at Done.
  if (script.stage == Stage::AfterSuccess) startScript();
}

void ScriptedChatServer::onIq(const QByteArray& iq) {
  const QByteArray tag = iq.left(iq.indexOf('>') + 1);
  const QByteArray id = attribute(tag, "id");
  if (iq.contains("urn:ietf:params:xml:ns:xmpp-bind")) {
    // The id is echoed so that the client can match the answer to its request; the address is the
    // same whatever name logged in.
    write("<iq type='result' id='" + id +
          "'><bind xmlns='urn:ietf:params:xml:ns:xmpp-bind'><jid>user@hc.test/app</jid></bind>"
          "</iq>");
  } else {
    write("<iq type='result' id='" + id + "' from='hc.test'/>");
  }
}

void ScriptedChatServer::write(const QByteArray& bytes) {
  if (client_) client_->write(bytes);
}

void ScriptedChatServer::sendScript() { startScript(); }

void ScriptedChatServer::dropClient() {
  if (client_) client_->abort();
}

void ScriptedChatServer::startScript() {
  // One script per connection: scripting_ stays set until the next client is accepted.
  if (scripting_) return;
  scripting_ = true;
  phase_ = Phase::Done;
  part_ = 0;
  fillsLeft_ = script.repeat;
  pushScript();
}

// Writes on while the socket takes it: the script never waits whole in memory.
void ScriptedChatServer::pushScript() {
  if (!scripting_ || !client_ || part_ > 2) return;
  while (client_->bytesToWrite() + client_->encryptedBytesToWrite() < kQueuedBytes && part_ <= 2) {
    if (part_ == 0) {
      write(script.head);
      written_ += script.head.size();
      part_ = 1;
    } else if (part_ == 1) {
      // An empty fill must stop here, before its size is used as a divisor.
      if (fillsLeft_ <= 0 || script.fill.isEmpty()) {
        part_ = 2;
        continue;
      }
      // A 3-byte fill repeated 150,000 times goes out 21,845 copies at a time, in seven batches,
      // the last of 18,930. The lower bound of 1 keeps a fill larger than the slice from yielding
      // 0 copies and looping without progress.
      const qint64 n =
          std::min<qint64>(fillsLeft_, std::max<qint64>(1, kSliceBytes / script.fill.size()));
      write(script.fill.repeated(n));
      written_ += script.fill.size() * n;
      fillsLeft_ -= n;
    } else {
      write(script.tail);
      written_ += script.tail.size();
      // Set before the close, so write signals that arrive while the socket drains find nothing
      // left to send. disconnectFromHost() lets pending data go out first, unlike abort().
      part_ = 3;
      if (script.closeAfter) client_->disconnectFromHost();
    }
  }
}

}  // namespace hc::test
