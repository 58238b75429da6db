/*
 * Runs a small HTTP/1.1 server on the caller's event loop and recomputes request signatures and
 * ciphers for tests. Bytes from each socket gather in a per-connection buffer; once a whole
 * request is there it is parsed, recorded, shown to the observer, matched to an answer and written
 * back. Answers that take time run as jobs on the platform clock, which hold a guarded socket
 * pointer and shared counters instead of the server object. Routes and queued answers must be set
 * before the request arrives, because matching happens as soon as it is complete. The signature
 * and decryption helpers keep no state and work on the recorded requests.
 */
#include "WebServicesFake.h"

#include <openssl/evp.h>
#include <openssl/md5.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUrl>
#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Settings.h"

namespace hc::fakes {

namespace {

// The first matching header wins. An absent header and one with an empty value both give an empty
// result.
QByteArray findHeader(const QList<QPair<QByteArray, QByteArray>>& headers, const QByteArray& name) {
  for (const auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  }
  return {};
}

QString formDecode(QByteArray text) {
  // Plus signs must be replaced before the percent escapes are decoded, otherwise an escaped plus
  // would also turn into a space: "a+b%2Bc" gives "a b+c".
  text.replace('+', ' ');
  return QString::fromUtf8(QByteArray::fromPercentEncoding(text));
}

Pairs decodePairs(const QByteArray& text) {
  Pairs out;
  // Splitting an empty array yields one empty element, which would show up as a pair with an empty
  // key.
  if (text.isEmpty()) return out;
  for (const QByteArray& pair : text.split('&')) {
    const int eq = pair.indexOf('=');
    if (eq < 0) {
      // A key without "=" gets an empty but non-null value, so it can be told from an absent key,
      // for which firstOf returns null. Only the first "=" separates: "c=x=y" is key "c" with
      // value "x=y".
      out.append({formDecode(pair), QString("")});
    } else {
      out.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
  }
  return out;
}

QString firstOf(const Pairs& items, const QString& key) {
  for (const auto& p : items) {
    if (p.first == key) return p.second;
  }
  return QString();
}

QByteArray reasonFor(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 201:
      return "Created";
    case 204:
      return "No Content";
    case 301:
      return "Moved Permanently";
    case 302:
      return "Found";
    case 400:
      return "Bad Request";
    case 401:
      return "Unauthorized";
    case 403:
      return "Forbidden";
    case 404:
      return "Not Found";
    case 500:
      return "Internal Server Error";
    case 502:
      return "Bad Gateway";
    case 503:
      return "Service Unavailable";
    // Any other status still gets a reason phrase, so the status line keeps its three parts.
    default:
      return "Status";
  }
}

QByteArray aesEcb(bool encrypt, const QByteArray& key, const QByteArray& in, bool padding,
                  bool* ok) {
  *ok = false;
  // The cipher reads 16 key bytes from a bare pointer without knowing the length, so any other key
  // size is turned away here.
  if (key.size() != 16) return {};
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  // Update and Final together can write up to one block more than the input; the 32 extra bytes
  // cover that.
  QByteArray out(in.size() + 32, '\0');
  int len = 0, total = 0;
  if (EVP_CipherInit_ex(ctx, EVP_aes_128_ecb(), nullptr,
                        reinterpret_cast<const unsigned char*>(key.constData()), nullptr,
                        encrypt ? 1 : 0) == 1) {
    // With padding off, Final fails unless the input is whole 16-byte blocks: for 20 bytes Update
    // writes 16, Final refuses the other 4 and *ok stays false. With padding on, decryption checks
    // and strips the filler in Final.
    EVP_CIPHER_CTX_set_padding(ctx, padding ? 1 : 0);
    if (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &len,
                         reinterpret_cast<const unsigned char*>(in.constData()),
                         int(in.size())) == 1) {
      total = len;
      if (EVP_CipherFinal_ex(ctx, reinterpret_cast<unsigned char*>(out.data()) + total, &len) ==
          1) {
        total += len;
        *ok = true;
      }
    }
  }
  EVP_CIPHER_CTX_free(ctx);
  // Blocks already written by Update are discarded when a later step fails, so no partial text
  // gets out.
  out.resize(*ok ? total : 0);
  return out;
}

}  // namespace

// Walks both strings in step, comparing one character or one whole digit run at a time. "p9" sorts
// before "p10", where plain character order would put "p10" first.
bool numericLess(const QString& a, const QString& b) {
  int i = 0, j = 0;
  while (i < a.size() && j < b.size()) {
    // isDigit also accepts digits of other scripts; the limit of 128 keeps the run comparison to
    // ASCII 0-9.
    if (a[i].isDigit() && b[j].isDigit() && a[i].unicode() < 128 && b[j].unicode() < 128) {
      int ei = i, ej = j;
      while (ei < a.size() && a[ei].isDigit() && a[ei].unicode() < 128) ++ei;
      while (ej < b.size() && b[ej].isDigit() && b[ej].unicode() < 128) ++ej;
      // Compare the runs by value: strip leading zeros, then longer is larger.
      QString ra = a.mid(i, ei - i), rb = b.mid(j, ej - j);
      while (ra.size() > 1 && ra[0] == '0') ra.remove(0, 1);
      while (rb.size() > 1 && rb[0] == '0') rb.remove(0, 1);
      // Without leading zeros the longer run is the larger number, and runs of equal length order
      // correctly as text. No integer conversion takes place, so runs of any length cannot
      // overflow.
      if (ra.size() != rb.size()) return ra.size() < rb.size();
      if (ra != rb) return ra < rb;
      // Runs of equal value are skipped whole even when their widths differ, so "a01" and "a1"
      // come out as equivalent, neither less than the other.
      i = ei, j = ej;
      continue;
    }
    if (a[i] != b[j]) return a[i].unicode() < b[j].unicode();
    ++i, ++j;
  }
  // One string has run out with everything equal so far, so the one with less left is smaller:
  // "ab" comes before "abc".
  return (a.size() - i) < (b.size() - j);
}

// --- RecordedRequest -------------------------------------------------------------

QByteArray RecordedRequest::header(const QByteArray& name) const {
  return findHeader(headers, name);
}
Pairs RecordedRequest::queryItems() const { return decodePairs(rawQuery); }
QString RecordedRequest::query(const QString& key) const { return firstOf(queryItems(), key); }
bool RecordedRequest::hasQuery(const QString& key) const { return queryKeys().contains(key); }
QStringList RecordedRequest::queryKeys() const {
  QStringList keys;
  for (const auto& p : queryItems()) keys << p.first;
  return keys;
}
Pairs RecordedRequest::formItems() const { return decodePairs(body); }
QString RecordedRequest::form(const QString& key) const { return firstOf(formItems(), key); }
QJsonObject RecordedRequest::json() const { return QJsonDocument::fromJson(body).object(); }
// Accepts a top-level array too, although json() gives an empty object for such a body.
bool RecordedRequest::bodyIsJson() const {
  QJsonParseError e;
  QJsonDocument::fromJson(body, &e);
  return e.error == QJsonParseError::NoError;
}

// Goes from delimiter to delimiter, with pos at the start of one each time round. A body that
// breaks off or lacks the expected separators ends the walk, and the parts completed until then
// are returned.
QList<FakePart> RecordedRequest::multipart() const {
  QList<FakePart> parts;
  const QByteArray type = header("Content-Type");
  const int at = type.indexOf("boundary=");
  if (at < 0) return parts;
  QByteArray boundary = type.mid(at + 9).trimmed();
  if (boundary.startsWith('"')) boundary = boundary.mid(1, boundary.size() - 2);
  const QByteArray delimiter = "--" + boundary;
  int pos = body.indexOf(delimiter);
  while (pos >= 0) {
    pos += delimiter.size();
    // Two dashes right after the delimiter mark the end of the last part.
    if (body.mid(pos, 2) == "--") break;
    pos += 2;  // CRLF
    const int headEnd = body.indexOf("\r\n\r\n", pos);
    if (headEnd < 0) break;
    // The CRLF before a delimiter belongs to the delimiter, so data that ends in its own line
    // break keeps it. The search starts directly after the blank line, which lets an empty part
    // match at once with no data.
    const int next = body.indexOf("\r\n" + delimiter, headEnd + 4);
    if (next < 0) break;
    FakePart part;
    for (const QByteArray& line : body.mid(pos, headEnd - pos).split('\n')) {
      const QByteArray l = line.trimmed();
      // Lower case is used only for matching the header name; the value is cut from the original
      // line and keeps its case. 13 is the length of "content-type:".
      if (l.toLower().startsWith("content-type:")) part.contentType = l.mid(13).trimmed();
      if (l.toLower().startsWith("content-disposition:")) {
        for (const QByteArray& attr : l.split(';')) {
          const QByteArray a = attr.trimmed();
          auto unquote = [](QByteArray v) {
            if (v.startsWith('"') && v.endsWith('"')) v = v.mid(1, v.size() - 2);
            return QString::fromUtf8(v);
          };
          if (a.startsWith("name=")) part.name = unquote(a.mid(5));
          if (a.startsWith("filename=")) part.fileName = unquote(a.mid(9));
        }
      }
    }
    part.data = body.mid(headEnd + 4, next - headEnd - 4);
    parts.append(part);
    // Skips just the CRLF, leaving pos on the dashes of the next delimiter, where the loop expects
    // it.
    pos = next + 2;
  }
  return parts;
}

// --- FakeAnswer ------------------------------------------------------------------

FakeAnswer FakeAnswer::json(const QJsonValue& value, int status) {
  FakeAnswer a;
  a.status = status;
  // Anything other than an array is sent as an object, so a bare string or number becomes "{}".
  a.body = value.isArray() ? QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact)
                           : QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
  return a;
}

FakeAnswer FakeAnswer::text(const QByteArray& body, int status, const QByteArray& contentType) {
  FakeAnswer a;
  a.status = status;
  a.body = body;
  a.contentType = contentType;
  return a;
}

FakeAnswer FakeAnswer::file(const QByteArray& data, const QString& suggestedName) {
  FakeAnswer a = text(data, 200, "application/octet-stream");
  a.headers.append(
      {"Content-Disposition", "attachment; filename=\"" + suggestedName.toUtf8() + "\""});
  return a;
}

FakeAnswer FakeAnswer::dropped() {
  FakeAnswer a;
  a.drop = true;
  return a;
}

FakeAnswer FakeAnswer::stalled() {
  FakeAnswer a;
  a.stall = true;
  return a;
}

FakeAnswer FakeAnswer::trickled(qint64 announced, qint64 everyMs, const QByteArray& contentType) {
  FakeAnswer a;
  a.contentType = contentType;
  a.trickleAnnounced = announced;
  a.trickleEveryMs = everyMs;
  return a;
}

// This and the modifiers below change a copy, so they can be chained and the original answer
// reused. The delay is read only for answers sent whole; trickled and paced ones write their
// headers at once.
FakeAnswer FakeAnswer::after(qint64 ms) const {
  FakeAnswer a = *this;
  a.delayMs = ms;
  return a;
}

FakeAnswer FakeAnswer::paced(qint64 bytes, qint64 everyMs) const {
  FakeAnswer a = *this;
  a.paceBytes = bytes;
  a.paceEveryMs = everyMs;
  return a;
}

// Has an effect only together with paced(); an answer without a pace is sent with its length. The
// same holds for bodyAfter().
FakeAnswer FakeAnswer::chunked() const {
  FakeAnswer a = *this;
  a.paceChunked = true;
  return a;
}

FakeAnswer FakeAnswer::bodyAfter(qint64 ms) const {
  FakeAnswer a = *this;
  a.paceFromMs = ms;
  return a;
}

FakeAnswer FakeAnswer::withHeader(const QByteArray& name, const QByteArray& value) const {
  FakeAnswer a = *this;
  a.headers.append({name, value});
  return a;
}

// --- WebServicesFake -------------------------------------------------------------

WebServicesFake::WebServicesFake(quint16 port) : server_(std::make_unique<QTcpServer>()) {
  // Port 0 lets the system choose a free one, which port() then reports. A failed listen is not
  // signalled here; isListening() tells.
  server_->listen(QHostAddress::LocalHost, port);
  connect(server_.get(), &QTcpServer::newConnection, this, [this] { accept(); });
}

WebServicesFake::~WebServicesFake() {
  // The clock is shared and outlives this object, so repeating jobs would otherwise stay scheduled
  // on it.
  for (quint64 id : timers_) platform::core::clock().cancel(id);
  // keys() gives a separate list, and the signals are cut before abort(), because abort() emits
  // disconnected, whose handler would change buffers_ and schedule the deletion a second time.
  for (QTcpSocket* s : buffers_.keys()) {
    s->disconnect(this);
    s->abort();
    s->deleteLater();
  }
  server_->close();
}

bool WebServicesFake::isListening() const { return server_->isListening(); }

quint16 WebServicesFake::port() const { return server_->serverPort(); }

QString WebServicesFake::baseUrl() const {
  return QStringLiteral("http://127.0.0.1:%1").arg(port());
}

void WebServicesFake::useForAllServers() {
  const QJsonObject servers = platform::core::Settings::shared().object("servers");
  // Only roles already present in the settings are redirected. The loop runs over an object
  // fetched beforehand, not over the settings being overridden.
  for (auto it = servers.begin(); it != servers.end(); ++it) {
    useFor(it.key());
  }
}

void WebServicesFake::useFor(const QString& role) {
  platform::core::Settings::shared().override("servers." + role, baseUrl());
}

void WebServicesFake::on(const QString& path, const FakeAnswer& answer) {
  on(QByteArray(), path, answer);
}

void WebServicesFake::on(const QByteArray& method, const QString& path, const FakeAnswer& answer) {
  routes_.removeIf([&](const Route& r) { return r.method == method && r.path == path; });
  routes_.append({method, path, [answer](const RecordedRequest&) { return answer; }});
}

void WebServicesFake::on(const QString& path, FakeHandler handler) {
  // Replaces just the any-method route. One registered for a specific method on the same path
  // stays and still wins in answerFor().
  routes_.removeIf([&](const Route& r) { return r.method.isEmpty() && r.path == path; });
  routes_.append({QByteArray(), path, std::move(handler)});
}

void WebServicesFake::onPrefix(const QString& prefix, FakeHandler handler) {
  prefixRoutes_.removeIf([&](const Route& r) { return r.path == prefix; });
  prefixRoutes_.append({QByteArray(), prefix, std::move(handler)});
}

void WebServicesFake::loadAnswers(const QJsonObject& table) {
  // "{{base}}" in an answer stands for this fake's own address.
  const QByteArray tableText =
      QJsonDocument(table).toJson(QJsonDocument::Compact).replace("{{base}}", baseUrl().toUtf8());
  const QJsonObject answers = QJsonDocument::fromJson(tableText).object();
  for (auto it = answers.begin(); it != answers.end(); ++it) {
    const QJsonObject a = it.value().toObject();
    FakeAnswer answer =
        a.contains("json")
            ? FakeAnswer::json(a.value("json"), a.value("status").toInt(200))
            : FakeAnswer::text(a.value("body").toString().toUtf8(), a.value("status").toInt(200));
    // Set only when given, so the default stands otherwise: JSON for a "json" entry, plain text
    // for a "body" entry.
    if (a.contains("contentType")) answer.contentType = a.value("contentType").toString().toUtf8();
    answer.delayMs = a.value("delayMs").toInteger();
    answer.drop = a.value("drop").toBool();
    answer.stall = a.value("stall").toBool();
    on(it.key(), answer);
  }
}

void WebServicesFake::queue(const QString& path, const FakeAnswer& answer) {
  // Queued answers are kept by path alone, so a request with any method uses up the next one.
  queued_[path].push_back(answer);
}

QList<RecordedRequest> WebServicesFake::requests(const QString& path) const {
  QList<RecordedRequest> out;
  for (const auto& r : requests_) {
    if (r.path == path) out.append(r);
  }
  return out;
}

int WebServicesFake::count(const QString& path) const { return int(requests(path).size()); }

std::optional<RecordedRequest> WebServicesFake::last(const QString& path) const {
  // Searches from the newest request backwards and stops at the first match.
  for (auto it = requests_.rbegin(); it != requests_.rend(); ++it) {
    if (it->path == path) return *it;
  }
  return std::nullopt;
}

bool WebServicesFake::waitForCount(const QString& path, int n) {
  QElapsedTimer guard;  // against hangs only, never a timing
  guard.start();
  // Counts everything recorded since the last clearRequests(), so requests that arrived before the
  // call count too, and the event loop may not run at all. The server lives on this thread, so
  // processing events is what lets new requests be read.
  while (count(path) < n) {
    if (guard.elapsed() > 10000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

int WebServicesFake::openConnections() const { return int(buffers_.size()); }

void WebServicesFake::accept() {
  // One newConnection signal can stand for several waiting connections, so all of them are taken.
  while (QTcpSocket* s = server_->nextPendingConnection()) {
    buffers_.insert(s, QByteArray());
    connect(s, &QTcpSocket::readyRead, this, [this, s] { readFrom(s); });
    connect(s, &QTcpSocket::disconnected, this, [this, s] {
      buffers_.remove(s);
      // The socket is still emitting its signal here, so it must not be deleted directly.
      s->deleteLater();
    });
  }
}

void WebServicesFake::readFrom(QTcpSocket* socket) {
  QByteArray& buf = buffers_[socket];
  buf += socket->readAll();
  for (;;) {
    const int headEnd = buf.indexOf("\r\n\r\n");
    // A partial request stays in the buffer, and the next readyRead parses it again from its
    // start.
    if (headEnd < 0) return;
    const QList<QByteArray> lines = buf.left(headEnd).split('\n');
    RecordedRequest r;
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    r.method = first.value(0);
    const QByteArray target = first.value(1);
    for (int i = 1; i < lines.size(); ++i) {
      const QByteArray line = lines[i].trimmed();
      const int colon = line.indexOf(':');
      if (colon > 0) r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    // A missing Content-Length reads as 0, meaning no body. With the head ending at offset 100 and
    // a length of 20, the request is complete at 124 bytes.
    const qsizetype length = r.header("Content-Length").toLongLong();
    if (buf.size() < headEnd + 4 + length) return;  // body not complete yet
    r.body = buf.mid(headEnd + 4, length);
    // Removed before answering, so what is left in the buffer is the start of the next request on
    // the same connection, which the loop then handles.
    buf.remove(0, headEnd + 4 + length);
    const int q = target.indexOf('?');
    // The target is split at "?" before decoding, so an escaped "%3F" remains part of the path. A
    // plus sign is kept here, unlike in query items.
    r.path = QString::fromUtf8(QByteArray::fromPercentEncoding(q < 0 ? target : target.left(q)));
    r.rawQuery = q < 0 ? QByteArray() : target.mid(q + 1);
    requests_.append(r);
    if (observer_) observer_(r);
    respond(socket, r);
    // A dropped answer has removed this socket's entry, leaving buf a dangling reference, so the
    // loop must not go round again.
    if (!buffers_.contains(socket)) return;
  }
}

// Tries a queued answer first, then a route for the exact method, an any-method route, the longest
// matching prefix, and at last the 404 page.
FakeAnswer WebServicesFake::answerFor(const RecordedRequest& request) {
  auto queued = queued_.find(request.path);
  if (queued != queued_.end() && !queued->empty()) {
    FakeAnswer a = queued->front();
    queued->pop_front();
    return a;
  }
  const Route* any = nullptr;
  for (const Route& r : routes_) {
    if (r.path != request.path) continue;
    if (r.method == request.method) return r.handler(request);
    // Only remembered for now, since a route for the exact method may come later in the list.
    if (r.method.isEmpty()) any = &r;
  }
  if (any) return any->handler(request);
  const Route* longest = nullptr;
  for (const Route& r : prefixRoutes_) {
    // With prefixes "/a/" and "/a/b/", a request for "/a/b/c" goes to the second, whatever the
    // order of registration.
    if (request.path.startsWith(r.path) && (!longest || r.path.size() > longest->path.size())) {
      longest = &r;
    }
  }
  if (longest) return longest->handler(request);
  return FakeAnswer::text("<html><body><h1>404 Not Found</h1></body></html>", 404,
                          "text/html; charset=utf-8");
}

void WebServicesFake::respond(QTcpSocket* socket, const RecordedRequest& request) {
  const FakeAnswer a = answerFor(request);
  // Nothing is written and the socket keeps its entry in buffers_, so it still counts as an open
  // connection.
  if (a.stall) return;
  if (a.drop) {
    // The entry is removed by hand because the disconnect below cuts the handler that would do it.
    buffers_.remove(socket);
    socket->disconnect(this);
    socket->abort();
    socket->deleteLater();
    return;
  }
  QByteArray out = "HTTP/1.1 " + QByteArray::number(a.status) + ' ' + reasonFor(a.status) + "\r\n";
  if (!a.contentType.isEmpty()) out += "Content-Type: " + a.contentType + "\r\n";
  for (const auto& h : a.headers) out += h.first + ": " + h.second + "\r\n";
  // Tests whether a value is present, not its size: an announced length of 0 is still a trickle.
  if (a.trickleAnnounced) {
    if (*a.trickleAnnounced >= 0) out += "Content-Length: " + QByteArray::number(*a.trickleAnnounced) + "\r\n";
    out += "Connection: close\r\n\r\n";
    socket->write(out);
    ++answersWritten_;
    if (a.trickleEveryMs <= 0) return;
    QPointer<QTcpSocket> guarded(socket);
    // The client may close and the socket be deleted between ticks, which the guarded pointer
    // detects. The job does not end itself; after a close its ticks do nothing until the
    // destructor cancels it.
    timers_.append(platform::core::clock().schedule(
        a.trickleEveryMs, a.trickleEveryMs, [guarded, written = bodyBytesShared_] {
          if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) return;
          guarded->write("x");
          ++*written;
        }));
    return;
  }
  // A HEAD answer carries no body, so it takes the ordinary path below even when a pace is set.
  const bool paced = a.paceBytes > 0 && a.paceEveryMs > 0 && request.method != "HEAD";
  if (paced && a.paceChunked) {
    out += "Transfer-Encoding: chunked\r\n";
  } else {
    // For HEAD this still announces the length of the body that is left out.
    out += "Content-Length: " + QByteArray::number(a.body.size()) + "\r\n";
  }
  out += "Connection: keep-alive\r\n\r\n";
  if (paced) {
    socket->write(out);
    ++answersWritten_;
    QPointer<QTcpSocket> guarded(socket);
    auto sent = std::make_shared<qint64>(0);
    // The callback cancels its own job, but the id exists only once schedule() has returned. The
    // shared box lets the callback read the id afterwards.
    auto timer = std::make_shared<quint64>(0);
    auto ticks = std::make_shared<qint64>(0);
    *timer = platform::core::clock().schedule(
        a.paceEveryMs, a.paceEveryMs,
        [guarded, body = a.body, bytes = a.paceBytes, every = a.paceEveryMs, from = a.paceFromMs,
         chunked = a.paceChunked, sent, timer, ticks, written = bodyBytesShared_] {
          if (!guarded || guarded->state() != QAbstractSocket::ConnectedState ||
              *sent >= body.size()) {
            platform::core::clock().cancel(*timer);
            return;
          }
          // Ticks are counted even while the body is held back. With a step of 100 ms and a start
          // of 250 ms, the ticks at 100 and 200 send nothing and the first bytes go out at 300.
          if (++*ticks * every < from) return;
          // The last piece may be shorter: 10 bytes at 4 a step go out as 4, 4 and 2.
          const QByteArray chunk = body.mid(*sent, bytes);
          if (chunked) {
            // Chunk sizes are written in hexadecimal, so 20 bytes are announced as "14". The
            // zero-size chunk that ends the body goes out with the last piece.
            QByteArray framed = QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
            if (*sent + chunk.size() >= body.size()) framed += "0\r\n\r\n";
            guarded->write(framed);
          } else {
            guarded->write(chunk);
          }
          *sent += chunk.size();
          *written += chunk.size();
        });
    timers_.append(*timer);
    return;
  }
  const qint64 body = request.method != "HEAD" ? a.body.size() : 0;
  if (body) out += a.body;
  // The longer wait wins, they are not added: a route delay of 50 with a hold of 200 gives 200.
  const qint64 delayMs = std::max(a.delayMs, holdMs_);
  if (delayMs <= 0) {
    socket->write(out);
    bodyBytes_ += body;
    ++answersWritten_;
    return;
  }
  QPointer<QTcpSocket> guarded(socket);
  timers_.append(platform::core::clock().schedule(
      delayMs, 0, [guarded, out, body, written = bodyBytesShared_, answers = answersShared_] {
        // A client that left during the wait gets nothing, and neither counter moves.
        if (!guarded || guarded->state() != QAbstractSocket::ConnectedState) return;
        guarded->write(out);
        *written += body;
        ++*answers;
      }));
}

// --- signing and ciphers ---------------------------------------------------------

QString WebServicesFake::md5Hex(const QByteArray& bytes) {
  unsigned char digest[MD5_DIGEST_LENGTH];
  EVP_Digest(bytes.constData(), bytes.size(), digest, nullptr, EVP_md5(), nullptr);
  return QString::fromLatin1(
      QByteArray(reinterpret_cast<const char*>(digest), MD5_DIGEST_LENGTH).toHex());
}

QString WebServicesFake::signatureOf(const Pairs& items, const QString& suffix) {
  Pairs sorted = items;
  // The stable sort leaves pairs with equal keys in request order, which affects the signed text.
  // Pairs "p10=a" and "p2=b" give "p2bp10a" followed by the suffix.
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return numericLess(x.first, y.first); });
  QString text;
  for (const auto& p : sorted) text += p.first + p.second;
  return md5Hex((text + suffix).toUtf8());
}

bool WebServicesFake::signatureValid(const RecordedRequest& r, const QString& suffix) {
  Pairs items = r.queryItems();
  // The empty check must come first, since last() needs at least one item.
  if (items.isEmpty() || items.last().first != "sign") return false;
  const QString sign = items.takeLast().second;
  return sign == signatureOf(items, suffix);
}

bool WebServicesFake::groupedSignatureValid(const RecordedRequest& r, const QString& clientId,
                                            const QString& secret) {
  const Pairs items = r.queryItems();
  if (items.size() != 3 || items[0].first != "client_id" || items[1].first != "time" ||
      items[2].first != "sign" || items[0].second != clientId) {
    return false;
  }
  // The signed text is rebuilt from the decoded values, with the secret appended directly and no
  // separator.
  const QString q = "client_id=" + items[0].second + "&time=" + items[1].second;
  return items[2].second == md5Hex((q + secret).toUtf8());
}

QString WebServicesFake::cleanSignatureOf(const Pairs& items, const QString& partnerKey) {
  Pairs sorted = items;
  std::stable_sort(sorted.begin(), sorted.end(),
                   [](const auto& x, const auto& y) { return numericLess(x.first, y.first); });
  QString text;
  for (const auto& p : sorted) text += p.first + '=' + p.second + '&';
  // Lower-casing covers keys and values but not the partner key, and comes after the sort, so the
  // order follows the original case. A pair "A=Xy" is signed as "a=xy&key=" plus the partner key.
  return md5Hex((text.toLower() + "key=" + partnerKey).toUtf8()).toUpper();
}

QByteArray WebServicesFake::decryptStatistics(const QByteArray& body, const QByteArray& hexKey) {
  bool ok = false;
  // Padding is off, so any filler at the end stays in the returned text. A hex key that does not
  // decode to 16 bytes gives an empty result.
  const QByteArray plain = aesEcb(false, QByteArray::fromHex(hexKey), body, false, &ok);
  return ok ? plain : QByteArray();
}

std::optional<QString> WebServicesFake::decryptTvBrandPassword(const QString& base64,
                                                               const QString& secret) {
  // Strict decoding: a stray character makes the whole text invalid instead of being skipped.
  const auto decoded =
      QByteArray::fromBase64Encoding(base64.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
  if (!decoded) return std::nullopt;
  bool ok = false;
  const QByteArray plain = aesEcb(false, secret.toUtf8(), *decoded, true, &ok);
  // Reached for a secret that is not 16 bytes in UTF-8, for incomplete blocks or for bad padding.
  // Returning no value keeps these cases apart from a password that is really empty.
  if (!ok) return std::nullopt;
  return QString::fromUtf8(plain);
}

}  // namespace hc::fakes
