#pragma once
// The one HTTP client of the app: one request per call with method, headers, body and
// time-out; the completion runs once, on the queue the caller names.
//
// Requests may be started from any thread; the transfers themselves run on the main
// thread's event loop. Time-outs are measured on the platform clock, so a test's
// virtual clock decides when a stalled request gives up.

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

#include "platform/core/Dispatch.h"

namespace platform::core {
class AppContext;
}

namespace platform::net {

using HeaderList = QList<QPair<QByteArray, QByteArray>>;

// A transport failure (or, for the session client, a refused answer; or an answer longer
// than the request allows). Codes follow
// the phone platform's URL error codes so that callers can tell the cases apart.
struct HttpError {
  enum class Kind {
    TimedOut,          // -1001
    CannotConnect,     // -1004
    ConnectionLost,    // -1005
    HostNotFound,      // -1003
    Cancelled,         // -999
    SecureConnection,  // -1200
    BadURL,            // -1000
    BadStatus,         // -1011: the session client's answer outside 200–299
    Unreadable,        // 3840: the session client's JSON reader could not parse
    FileFailed,        // -3000: a download could not be stored
    BadContentType,    // -1016: the session client's answer of a type it does not take
    TooLarge,          // -1103: the answer is longer than the request allows
    Other,             // -1
  };
  Kind kind = Kind::Other;
  int code = -1;
  QString description;  // the user-facing text ("The request timed out.")

  static HttpError make(Kind kind, const QString& description = QString());
};

struct HttpRequest {
  QByteArray method = "GET";
  QUrl url;
  HeaderList headers;
  std::optional<QByteArray> body;  // none: no body at all
  // Gives up when nothing moved for this long (measured on the platform clock).
  qint64 timeoutMs = 10000;
  // False: a redirect answer ends the request as a failure instead of being followed
  // (for requests that may only reach the address they name).
  bool followRedirects = true;
  // The most answer bytes taken (after any content decoding): a larger Content-Length is
  // refused when the headers arrive, and reading stops once the bytes pass it; either
  // ends the request with HttpError::Kind::TooLarge and keeps nothing (no body, no
  // file). None: the setting "http.maxAnswerBytes" for send(), "http.maxDownloadBytes"
  // for download(). Callers that need more raise it.
  std::optional<qint64> maxBytes;
  // For an https address: the certificates (DER) the server's own certificate must be
  // one of; its chain and host name are checked against these alone. An empty list
  // accepts no https server. None (the default): the system's trust store decides.
  std::optional<QList<QByteArray>> pinnedCertificates;
  // Called on the main thread as the body goes out: bytes sent and the body's size.
  std::function<void(qint64 sent, qint64 total)> uploadProgress;
  // Called on the main thread as the answer's body comes in: bytes received so far and
  // the announced length (-1 when the server announces none).
  std::function<void(qint64 received, qint64 total)> downloadProgress;
  // Called on the main thread when the request has gone out to its server (a request
  // waiting for one of the host's connections has not: the transfer manager runs at most
  // six at once per host and port).
  std::function<void()> requestSent;
  // Called on the main thread once, when the answer's headers come (its first bytes):
  // the announced length (-1 when the server announces none). A redirect that is followed
  // is not the answer: its headers are not reported.
  std::function<void(qint64 announced)> headersReceived;
  // Flow control (main thread): asked before each slice of the answer is read, with the
  // slice's size. False leaves the bytes with the connection (its buffers fill and the
  // server's sending stops) until the task's resumeReading(), which reads that slice
  // without asking again; the idle time-out does not run meanwhile (the wait is this
  // side's). None: every slice is read as it comes.
  std::function<bool(qint64 bytes)> mayRead;
  // The most read at a time, and held unread inside the transfer layer (0: 256 KiB).
  qint64 readSlice = 0;

  void setHeader(const QByteArray& name, const QByteArray& value);
  QByteArray header(const QByteArray& name) const;  // case-insensitive; empty if absent
};

struct HttpResponse {
  int status = 0;  // 0 when the exchange failed before an answer
  QByteArray reason;
  HeaderList headers;
  QByteArray body;
  QUrl url;          // the address that answered (after redirects)
  QString filePath;  // downloads: where the file was stored
  std::optional<HttpError> error;

  bool failed() const { return error.has_value(); }
  QByteArray header(const QByteArray& name) const;  // case-insensitive; empty if absent
};

using HttpCompletion = std::function<void(const HttpResponse&)>;

// A request in flight. Holding it is optional: the client keeps the request alive
// until its completion has run.
class HttpTask {
 public:
  virtual ~HttpTask() = default;
  // Stops the request; the completion then reports HttpError::Kind::Cancelled (unless it
  // already ran).
  virtual void cancel() = 0;
  virtual bool isFinished() const = 0;
  // Reads on after HttpRequest::mayRead said no (any thread; a no-op otherwise).
  virtual void resumeReading() = 0;
};
using HttpTaskPtr = std::shared_ptr<HttpTask>;

class HttpClient {
 public:
  // The context's client.
  static HttpClient& shared();
  // Once `context` begins to close, requests still running are dropped, as are
  // completions not yet run, and later requests are refused: no completion runs from
  // then on (nothing it does can ask for a service or send again while services go).
  explicit HttpClient(core::AppContext& context);
  // Requests still running are dropped: their completions never run.
  ~HttpClient();

  // Sends one request. Any HTTP status is an answer (response.status, body); only a
  // transport failure or the time-out sets response.error. `done` runs once on `queue`.
  HttpTaskPtr send(HttpRequest request, core::QueuePtr queue, HttpCompletion done);

  // GET into a file inside `folder`, named after the server's suggested file name
  // (see suggestedFileName). A status outside 200–299 stores nothing and fails with
  // BadStatus; a file of the same name is replaced. The answer body stays empty and
  // response.filePath names the stored file.
  HttpTaskPtr download(HttpRequest request, const QString& folder, core::QueuePtr queue,
                       HttpCompletion done);
  // The same, stored under `fileName` (the caller's choice, not the server's). A name
  // that is not a plain file name (empty, with a folder, "." or "..") fails with
  // FileFailed before anything is sent.
  HttpTaskPtr download(HttpRequest request, const QString& folder, const QString& fileName,
                       core::QueuePtr queue, HttpCompletion done);

  // Requests whose completion has not run yet (for tests and diagnostics).
  int inFlight() const;
  // Requests gone out to their servers, answers begun, and answer bytes taken, since the
  // client was made
  // (for tests and diagnostics: a test on the virtual clock moves it on once the servers'
  // bytes have come).
  int requestsSent() const;
  int answersBegun() const;        // answers whose headers have come
  int requestsNotYetSent() const;  // in flight, not gone out yet
  qint64 answerBytesTaken() const;

  // The file name a server suggests for an answer: the Content-Disposition file name,
  // else the last path component of the URL, else "Unknown". Always a plain name:
  // folders, "." and ".." never come through.
  static QString suggestedFileName(const HttpResponse& response, const QUrl& requestUrl);

  // What the client's requests share (HttpClient.cpp).
  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Text form of a status for error descriptions ("not found" for 404).
QString statusText(int status);

}  // namespace platform::net
