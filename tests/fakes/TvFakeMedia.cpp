// The TV fake's side of media pushes: it fetches a pushed address over HTTP/1.1 from its
// own loopback address, as a TV on the network would, and keeps the answer. Its own
// small client (not the app's): one GET per connection, read until the server closes.

#include <QHostAddress>
#include <QTcpSocket>
#include <QUrl>

#include "TvFake.h"
#include "platform/net/UdpSocket.h"

namespace hc::test {

namespace {

// A fetch keeps at most this much of an answer.
constexpr qsizetype kMaxAnswer = 512 * 1024 * 1024;

// Splits a whole answer into status, headers and body.
void readAnswer(const QByteArray& raw, TvFake::Fetch& f) {
  const qsizetype end = raw.indexOf("\r\n\r\n");
  if (end < 0) return;
  const QList<QByteArray> lines = raw.left(end).split('\n');
  const QList<QByteArray> status = lines.value(0).trimmed().split(' ');
  if (status.size() < 2 || !status[0].startsWith("HTTP/1.")) return;
  f.status = status[1].toInt();
  for (qsizetype i = 1; i < lines.size(); ++i) {
    const qsizetype colon = lines[i].indexOf(':');
    if (colon > 0) {
      f.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
  }
  f.body = raw.mid(end + 4);
  bool known = false;
  const qsizetype length = f.headers.value("content-length").toLongLong(&known);
  f.completed = !known || f.body.size() == length;
}

}  // namespace

TvFake::~TvFake() {
  // A socket still open says "disconnected" while it is destroyed, after its transfer's
  // buffer has gone: nothing may hear it then.
  for (auto& t : transfers_) t->socket.disconnect();
}

void TvFake::fetch(const QString& url) {
  const std::size_t index = fetched_.size();
  fetched_.push_back(Fetch{url});
  const QUrl u(url);
  if (u.scheme() != QLatin1String("http") || u.host().isEmpty()) return;
  auto t = std::make_unique<Transfer>();
  Transfer* transfer = t.get();
  QTcpSocket& s = transfer->socket;
  if (!s.bind(QHostAddress(host_), 0)) return;
  const QByteArray target = u.path(QUrl::FullyEncoded).isEmpty()
                                ? QByteArray("/")
                                : u.path(QUrl::FullyEncoded).toLatin1();
  const QByteArray request = "GET " + target + " HTTP/1.1\r\nHost: " + u.authority().toLatin1() +
                             "\r\nUser-Agent: FakeTV/1.0\r\nConnection: close\r\n\r\n";
  QObject::connect(&s, &QTcpSocket::connected, &s,
                   [transfer, request] { transfer->socket.write(request); });
  QObject::connect(&s, &QTcpSocket::readyRead, &s, [transfer] {
    transfer->raw += transfer->socket.read(kMaxAnswer - transfer->raw.size());
    if (transfer->raw.size() >= kMaxAnswer) transfer->socket.abort();
  });
  auto finish = [this, transfer, index] {
    if (fetched_[index].status != 0 || transfer->raw.isEmpty()) return;
    transfer->raw += transfer->socket.readAll().left(kMaxAnswer - transfer->raw.size());
    readAnswer(transfer->raw, fetched_[index]);
  };
  QObject::connect(&s, &QTcpSocket::disconnected, &s, finish);
  QObject::connect(&s, &QTcpSocket::errorOccurred, &s, finish);
  s.connectToHost(u.host(), static_cast<quint16>(u.port(80)));
  transfers_.push_back(std::move(t));
}

}  // namespace hc::test
