#pragma once
// The web-services fake: a real HTTP/1.1 server on 127.0.0.1 (port chosen at run time)
// standing in for every server role of the app. It records every request, answers
// from per-test tables, and can check signatures and decipher bodies with the test
// keys. Lives on the main thread: tests drive it by running the event loop
// (hc::test::waitUntil); delays run on the platform clock (hc::test::advance).
// tools/webservices-fake runs the same server as a local stand-in.
//
//   WebServicesFake fake;            // listening
//   fake.useForAllServers();         // every "servers.*" setting -> this fake
//   fake.on("/v1/account/login/mobile", FakeAnswer::json({{"code", 0}}));
//   ... run the code ...
//   ASSERT_TRUE(fake.waitForCount("/v1/user/profile/get", 1));
//   auto r = fake.last("/v1/user/profile/get");
//   EXPECT_EQ(r->query("ak"), "token");

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QTcpServer;
class QTcpSocket;

namespace hc::fakes {

using Pairs = QList<QPair<QString, QString>>;

struct FakePart {
  QString name;
  QString fileName;  // empty for a plain field
  QByteArray contentType;
  QByteArray data;
};

struct RecordedRequest {
  QByteArray method;
  QString path;         // decoded path, without the query
  QByteArray rawQuery;  // exactly as it came, without "?"
  QList<QPair<QByteArray, QByteArray>> headers;
  QByteArray body;

  QByteArray header(const QByteArray& name) const;  // case-insensitive
  // Query items decoded as a form would be ("+" is a space, %XX a byte), in order.
  Pairs queryItems() const;
  QString query(const QString& key) const;  // first value; null when absent
  bool hasQuery(const QString& key) const;
  QStringList queryKeys() const;
  // A form-encoded body, decoded the same way.
  Pairs formItems() const;
  QString form(const QString& key) const;
  QJsonObject json() const;  // the body as a JSON object; empty when it is not one
  bool bodyIsJson() const;
  // The parts of a multipart/form-data body.
  QList<FakePart> multipart() const;
};

// One answer. Built with the helpers below and given to WebServicesFake::on/queue.
struct FakeAnswer {
  int status = 200;
  QByteArray body;
  QByteArray contentType = "application/json; charset=utf-8";
  QList<QPair<QByteArray, QByteArray>> headers;
  qint64 delayMs = 0;  // answer after this much platform-clock time
  bool stall = false;  // never answer (the client's time-out must end it)
  bool drop = false;   // close the connection without answering
  // A trickle: the headers announce this many bytes (none when negative), then the body
  // comes one byte every `trickleEveryMs` of platform-clock time (never when 0).
  std::optional<qint64> trickleAnnounced;
  qint64 trickleEveryMs = 0;
  // Paced: the headers at once (announcing the whole body), then `paceBytes` of the body
  // every `paceEveryMs` of platform-clock time.
  qint64 paceBytes = 0;
  qint64 paceEveryMs = 0;
  // Paced, sent chunked: no length announced.
  bool paceChunked = false;
  // Paced: no body byte before this much platform-clock time after the headers.
  qint64 paceFromMs = 0;

  static FakeAnswer json(const QJsonValue& value, int status = 200);
  static FakeAnswer text(const QByteArray& body, int status = 200,
                         const QByteArray& contentType = "text/plain; charset=utf-8");
  static FakeAnswer file(const QByteArray& data, const QString& suggestedName);
  static FakeAnswer dropped();
  static FakeAnswer stalled();
  // Headers at once, announcing `announced` bytes (none when negative), then one body byte
  // every `everyMs` (none ever when 0): a slow or silent server.
  static FakeAnswer trickled(qint64 announced, qint64 everyMs,
                             const QByteArray& contentType = "image/png");
  FakeAnswer after(qint64 ms) const;
  // This answer's body sent `bytes` at a time every `everyMs` (a slow link).
  FakeAnswer paced(qint64 bytes, qint64 everyMs) const;
  // Paced, with no length announced (Transfer-Encoding: chunked, a chunk a step).
  FakeAnswer chunked() const;
  // Paced, its first body bytes `ms` after its headers (a server that sends its headers
  // at once and its body later).
  FakeAnswer bodyAfter(qint64 ms) const;
  FakeAnswer withHeader(const QByteArray& name, const QByteArray& value) const;
};

using FakeHandler = std::function<FakeAnswer(const RecordedRequest&)>;

class WebServicesFake : public QObject {
 public:
  // Listens on 127.0.0.1:`port` (0: a free port chosen now).
  explicit WebServicesFake(quint16 port = 0);
  ~WebServicesFake() override;

  bool isListening() const;
  quint16 port() const;
  QString baseUrl() const;  // "http://127.0.0.1:<port>"
  // Points every "servers.*" setting at this fake (Settings::override, until the next
  // test's reload).
  void useForAllServers();
  // Points one role ("passport") at this fake.
  void useFor(const QString& role);

  // Routing, by exact path. A later call for the same method and path replaces the
  // earlier one; `method` empty matches any method. One-shot answers given by queue()
  // are used first, in order. A path with no route answers 404 with an HTML page.
  void on(const QString& path, const FakeAnswer& answer);
  void on(const QByteArray& method, const QString& path, const FakeAnswer& answer);
  void on(const QString& path, FakeHandler handler);
  // Every path that starts with `prefix` and has no exact route.
  void onPrefix(const QString& prefix, FakeHandler handler);
  void queue(const QString& path, const FakeAnswer& answer);
  // Routes from a JSON table: {"/path": {"status": 200, "json": {...}} or
  // {"body": "text", "contentType": "...", "delayMs": 0, "drop": false, "stall": false}}.
  // "{{base}}" anywhere in an answer reads as baseUrl().
  void loadAnswers(const QJsonObject& table);

  // What was received, in arrival order. A dropped connection may be tried again by
  // the client, so a dropped route can record the same request more than once.
  const QList<RecordedRequest>& requests() const { return requests_; }
  QList<RecordedRequest> requests(const QString& path) const;
  int count(const QString& path) const;
  std::optional<RecordedRequest> last(const QString& path) const;
  void clearRequests() { requests_.clear(); }
  // Called with every request as it arrives, before it is answered.
  void setRequestObserver(std::function<void(const RecordedRequest&)> observer) {
    observer_ = std::move(observer);
  }
  // Runs the event loop until `path` was asked `n` times (false on the guard time).
  bool waitForCount(const QString& path, int n);
  // Connections still open (a stalled answer keeps one).
  int openConnections() const;
  // Answer body bytes written so far (whole bodies, paced and trickled bytes).
  qint64 bodyBytesWritten() const { return bodyBytes_; }
  // Answers whose headers were written so far.
  int answersWritten() const { return answersWritten_; }
  // Every answer waits at least `ms` of platform-clock time after its request came (0:
  // as the route says), so a test can act several times before any answer arrives.
  void holdAnswers(qint64 ms) { holdMs_ = ms; }

  // Signing schemes, recomputed independently of the app's code.
  // MD5 hex (lower case) of key+value pairs sorted with numeric comparison, + suffix.
  static QString signatureOf(const Pairs& items, const QString& suffix);
  // True when the query's last item is "sign" and it signs every other item.
  static bool signatureValid(const RecordedRequest& r, const QString& suffix);
  // True when the query is exactly client_id, time, sign and sign matches.
  static bool groupedSignatureValid(const RecordedRequest& r, const QString& clientId,
                                    const QString& secret);
  // Upper-case MD5 of "k=v&" pairs (sorted, lower-cased) + "key=" + partnerKey.
  static QString cleanSignatureOf(const Pairs& items, const QString& partnerKey);
  // AES-128-ECB without padding under a key written as 32 hex characters; empty when
  // the body is not whole blocks.
  static QByteArray decryptStatistics(const QByteArray& body, const QByteArray& hexKey);
  // Base64 text -> AES-128-ECB with PKCS#7 under the UTF-8 bytes of `secret`.
  static std::optional<QString> decryptTvBrandPassword(const QString& base64,
                                                       const QString& secret);
  static QString md5Hex(const QByteArray& bytes);

 private:
  struct Connection;
  void accept();
  void readFrom(QTcpSocket* socket);
  void respond(QTcpSocket* socket, const RecordedRequest& request);
  FakeAnswer answerFor(const RecordedRequest& request);

  struct Route {
    QByteArray method;
    QString path;
    FakeHandler handler;
  };
  std::unique_ptr<QTcpServer> server_;
  QHash<QTcpSocket*, QByteArray> buffers_;
  QList<Route> routes_;
  QList<Route> prefixRoutes_;
  QHash<QString, std::deque<FakeAnswer>> queued_;
  QList<RecordedRequest> requests_;
  QList<quint64> timers_;
  qint64 holdMs_ = 0;
  std::shared_ptr<qint64> bodyBytesShared_ = std::make_shared<qint64>(0);
  qint64& bodyBytes_ = *bodyBytesShared_;
  std::shared_ptr<int> answersShared_ = std::make_shared<int>(0);
  int& answersWritten_ = *answersShared_;
  std::function<void(const RecordedRequest&)> observer_;
};

// Numeric string comparison: character codes, except that runs of decimal digits
// compare by their value.
bool numericLess(const QString& a, const QString& b);

}  // namespace hc::fakes
