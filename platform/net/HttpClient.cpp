#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTemporaryFile>
#include <atomic>
#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

namespace platform::net {

namespace {
class Task;

// Caps when the settings name none, and what is read from a reply at a time.
constexpr qint64 kDefaultMaxAnswerBytes = 8 << 20;
constexpr qint64 kDefaultMaxDownloadBytes = 64 << 20;
constexpr qint64 kReadSlice = 256 * 1024;

// With "http.loopbackOnly" set (tests, fuzzing and local runs), a request or redirect to a
// host that is not this machine fails at once as an unknown host: no name is looked up
// and nothing leaves the machine whatever address an answer hands on.
bool loopbackOnly() {
  return core::Settings::shared().boolean(QStringLiteral("http.loopbackOnly"));
}

bool isLoopbackHost(const QUrl& url) {
  const QString host = url.host();
  const QString scheme = url.scheme().toLower();
  if (host.isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return true;  // nothing to reach: the request fails as it would anyway
  }
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  const QHostAddress address(host);
  return !address.isNull() && address.isLoopback();
}
}  // namespace

// What the client's requests share: the transfer manager (main thread) and the
// requests still running, so that a client going away, or its context closing, can drop
// them.
struct HttpClient::State {
  std::atomic<int> inFlight{0};
  std::atomic<int> sent{0};
  std::atomic<int> begun{0};
  std::atomic<int> unsent{0};
  std::atomic<qint64> taken{0};
  std::mutex mutex;
  std::vector<std::weak_ptr<Task>> live;
  // Set when the context begins to close (under `mutex`): no request starts and no
  // completion runs from then on.
  std::atomic<bool> closed{false};
  std::unique_ptr<QNetworkAccessManager> nam;  // main thread

  QNetworkAccessManager* manager() {
    if (!nam) {
      nam = std::make_unique<QNetworkAccessManager>();
      nam->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
    }
    return nam.get();
  }
};

namespace {

QByteArray findHeader(const HeaderList& headers, const QByteArray& name) {
  for (const auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) return h.second;
  }
  return {};
}

HttpError errorFor(QNetworkReply::NetworkError e, const QString& detail) {
  using K = HttpError::Kind;
  switch (e) {
    case QNetworkReply::ConnectionRefusedError:
      return HttpError::make(K::CannotConnect);
    case QNetworkReply::RemoteHostClosedError:
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
    case QNetworkReply::UnknownNetworkError:
    case QNetworkReply::ContentReSendError:  // a POST that Qt was not allowed to send again
      return HttpError::make(K::ConnectionLost);
    case QNetworkReply::HostNotFoundError:
      return HttpError::make(K::HostNotFound);
    case QNetworkReply::TimeoutError:
      return HttpError::make(K::TimedOut);
    case QNetworkReply::OperationCanceledError:
      return HttpError::make(K::Cancelled);
    case QNetworkReply::SslHandshakeFailedError:
      return HttpError::make(K::SecureConnection);
    case QNetworkReply::ProtocolUnknownError:
    case QNetworkReply::ProtocolInvalidOperationError:
      return HttpError::make(K::BadURL);
    default:
      return HttpError::make(K::Other, detail);
  }
}

// An upload body that cannot be rewound once reading has begun. (Not a QBuffer: Qt
// reads a QBuffer's bytes directly and would rewind them itself.)
class OnceOnlyBody final : public QIODevice {
 public:
  explicit OnceOnlyBody(QByteArray data) : data_(std::move(data)) {}
  bool isSequential() const override { return true; }
  bool reset() override { return read_ == 0; }
  qint64 size() const override { return data_.size(); }
  qint64 bytesAvailable() const override {
    return data_.size() - read_ + QIODevice::bytesAvailable();
  }
  bool atEnd() const override { return read_ >= data_.size() && QIODevice::atEnd(); }

 protected:
  qint64 readData(char* out, qint64 max) override {
    const qint64 n = std::min<qint64>(max, data_.size() - read_);
    if (n <= 0) return read_ >= data_.size() ? -1 : 0;
    memcpy(out, data_.constData() + read_, size_t(n));
    read_ += n;
    return n;
  }
  qint64 writeData(const char*, qint64) override { return -1; }

 private:
  QByteArray data_;
  qint64 read_ = 0;
};

// A name that stays inside its folder: no separator, not "." or "..", no control
// characters, no blanks around it.
bool isPlainFileName(const QString& name) {
  if (name.isEmpty() || name == "." || name == ".." || name.trimmed() != name) return false;
  for (const QChar c : name) {
    if (c == '/' || c == '\\' || c.unicode() < 0x20 || c.unicode() == 0x7f) return false;
  }
  return true;
}

bool isHttpUrl(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.host().isEmpty() && (scheme == "http" || scheme == "https");
}

class Task final : public HttpTask, public std::enable_shared_from_this<Task> {
 public:
  Task(std::weak_ptr<HttpClient::State> client, HttpRequest request, core::QueuePtr queue,
       HttpCompletion done, QString folder, std::optional<QString> fileName = std::nullopt)
      : client_(std::move(client)),
        request_(std::move(request)),
        queue_(queue ? std::move(queue) : core::mainQueue()),
        done_(std::move(done)),
        folder_(std::move(folder)),
        fileName_(std::move(fileName)) {}

  void begin() {  // any thread
    // The closing may abandon this task (and reset self_) on the main thread as soon as
    // it is in the client's list; what is dispatched below holds its own reference.
    const std::shared_ptr<Task> self = shared_from_this();
    if (auto c = client_.lock()) {
      std::lock_guard lock(c->mutex);
      if (c->closed) {
        // Nothing starts once the context closes: the completion never runs, as for a
        // request the closing dropped, and goes at once with what it holds (a caller
        // that keeps this task from its own completion would otherwise keep both).
        finished_ = true;
        done_ = nullptr;
        core::Log::debug("net", QStringLiteral("%1 %2%3 refused: the context closes")
                                    .arg(QString::fromLatin1(request_.method), request_.url.host(),
                                         request_.url.path()));
        return;
      }
      self_ = self;
      ++c->inFlight;
      std::erase_if(c->live, [](const std::weak_ptr<Task>& w) { return w.expired(); });
      c->live.push_back(self_);
      ++c->unsent;
      counted_ = true;
    } else {
      self_ = self;
    }
    if (!isHttpUrl(request_.url)) {
      core::runOnMain([self] { self->fail(HttpError::make(HttpError::Kind::BadURL)); });
      return;
    }
    if (fileName_.has_value() && !isPlainFileName(*fileName_)) {
      core::runOnMain([self] { self->fail(HttpError::make(HttpError::Kind::FileFailed)); });
      return;
    }
    maxBytes_ = request_.maxBytes.value_or(core::Settings::shared().integer(
        folder_.isEmpty() ? QStringLiteral("http.maxAnswerBytes")
                          : QStringLiteral("http.maxDownloadBytes"),
        folder_.isEmpty() ? kDefaultMaxAnswerBytes : kDefaultMaxDownloadBytes));
    armTimer();
    core::runOnMain([self] { self->start(); });
  }

  void cancel() override {
    auto t = shared_from_this();
    core::runOnMain([t] { t->fail(HttpError::make(HttpError::Kind::Cancelled)); });
  }

  bool isFinished() const override { return finished_.load(); }

  void resumeReading() override {
    auto t = shared_from_this();
    core::runOnMain([t] { t->resume(); });
  }

  // The client is going away or its context closes (main thread): stop without running
  // the completion.
  void abandon() {
    if (finished_.exchange(true)) return;
    markSent();
    if (auto c = client_.lock()) --c->inFlight;
    stopTimer();
    dropReply(true);
    file_.reset();
    done_ = nullptr;
    self_.reset();  // may release this object: nothing after this line
  }

 private:
  void start() {  // main thread
    if (finished_) return;
    const bool keepLocal = loopbackOnly();
    QNetworkRequest req(request_.url);
    // Kept on the machine, each redirect waits for the check below before it is followed.
    req.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                     !request_.followRedirects ? QNetworkRequest::ManualRedirectPolicy
                     : keepLocal               ? QNetworkRequest::UserVerifiedRedirectPolicy
                                               : QNetworkRequest::NoLessSafeRedirectPolicy);
    for (const auto& h : request_.headers) req.setRawHeader(h.first, h.second);
    // The cap applies to the answer as it inflates, read a slice at a time (onData). The
    // transfer layer's own check of compressed answers would inflate all that arrived to
    // count it, then report an error the reply never finishes after: a small compressed
    // answer that inflates past the cap would wait out the whole time-out.
    req.setDecompressedSafetyCheckThreshold(-1);
    if (request_.body && request_.header("Content-Type").isEmpty()) {
      req.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    }
    if (!pinTo(req)) {
      fail(HttpError::make(HttpError::Kind::SecureConnection));
      return;
    }
    if (keepLocal && !isLoopbackHost(request_.url)) {
      fail(HttpError::make(HttpError::Kind::HostNotFound));
      return;
    }
    auto client = client_.lock();
    if (!client) {
      fail(HttpError::make(HttpError::Kind::Cancelled));
      return;
    }
    QNetworkAccessManager* nam = client->manager();
    if (!request_.body && request_.method == "GET") {
      reply_ = nam->get(req);
    } else if (!request_.body && request_.method == "HEAD") {
      reply_ = nam->head(req);
    } else {
      const QByteArray m = request_.method.toUpper();
      if (m == "GET" || m == "HEAD" || m == "PUT" || m == "DELETE" || m == "OPTIONS") {
        reply_ = nam->sendCustomRequest(req, request_.method, request_.body.value_or(QByteArray()));
      } else {
        // Qt silently sends a request again when the connection closes before any answer.
        // A body that cannot be rewound stops that for methods that are not idempotent
        // (POST, PATCH …): the request goes out once and the loss is reported.
        auto* body = new OnceOnlyBody(request_.body.value_or(QByteArray()));
        body->open(QIODevice::ReadOnly);
        req.setHeader(QNetworkRequest::ContentLengthHeader, body->size());
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        reply_ = nam->sendCustomRequest(req, request_.method, body);
        body->setParent(reply_);  // lives as long as the reply reads from it
      }
    }
    if (!folder_.isEmpty()) {
      core::paths::ensureDir(folder_);
      file_ = std::make_unique<QTemporaryFile>(QDir(folder_).filePath(".download-XXXXXX"));
      if (!file_->open()) {
        fail(HttpError::make(HttpError::Kind::FileFailed));
        return;
      }
    }
    // Read as it comes, so no more than a slice waits inside the reply.
    reply_->setReadBufferSize(slice());
    connections_ = {
        QObject::connect(reply_, &QNetworkReply::metaDataChanged, reply_,
                         [this] {
                           // A redirect about to be followed is not the answer: its
                           // headers say nothing of the body to come.
                           if (redirectFollowed()) return;
                           checkAnnouncedLength();
                           announceHeaders();
                         }),
        QObject::connect(reply_, &QNetworkReply::requestSent, reply_,
                         [this] {
                           if (const auto c = client_.lock()) ++c->sent;
                           markSent();
                           if (request_.requestSent) request_.requestSent();
                         }),
        QObject::connect(reply_, &QNetworkReply::readyRead, reply_, [this] { onData(); }),
        QObject::connect(reply_, &QNetworkReply::uploadProgress, reply_,
                         [this](qint64 sent, qint64 total) {
                           // Progress reaches this thread late: a step that leaves bytes
                           // to send restarts the idle timer, the last one does not, so
                           // the wait for the answer still runs from the earlier step.
                           if (sent < total) armTimer();
                           if (request_.uploadProgress && total > 0) {
                             request_.uploadProgress(sent, total);
                           }
                         }),
        QObject::connect(reply_, &QNetworkReply::finished, reply_, [this] { onFinished(); })};
    if (keepLocal) {
      connections_ << QObject::connect(reply_, &QNetworkReply::redirected, reply_,
                                       [this](const QUrl& to) {
                                         if (isLoopbackHost(to)) {
                                           emit reply_->redirectAllowed();
                                           return;
                                         }
                                         offMachine_ = true;
                                         reply_->abort();
                                       });
    }
    if (!pinned_.isEmpty()) {
      connections_ << QObject::connect(reply_, &QNetworkReply::encrypted, reply_, [this] {
        if (pinned_.contains(reply_->sslConfiguration().peerCertificate())) return;
        pinRefused_ = true;
        reply_->abort();
      });
    }
  }

  // An https request with pinned certificates trusts those alone; false when none of
  // them reads (no server can then be accepted).
  bool pinTo(QNetworkRequest& req) {
    if (!request_.pinnedCertificates ||
        request_.url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0) {
      return true;
    }
    for (const QByteArray& der : *request_.pinnedCertificates) {
      const QSslCertificate cert(der, QSsl::Der);
      if (!cert.isNull()) pinned_ << cert;
    }
    if (pinned_.isEmpty()) return false;
    QSslConfiguration conf = req.sslConfiguration();
    conf.setCaCertificates(pinned_);
    conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
    req.setSslConfiguration(conf);
    return true;
  }

  // A Content-Length over the cap ends the request before its body is read.
  void checkAnnouncedLength() {
    // A HEAD answer announces the length of a body it does not carry.
    if (!reply_ || finished_ || request_.method.compare("HEAD", Qt::CaseInsensitive) == 0) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    if (length.isValid() && length.toLongLong() > maxBytes_) tooLarge();
  }

  // Whether the headers now in the reply are a redirect's that the client follows.
  bool redirectFollowed() const {
    if (!reply_ || !request_.followRedirects) return false;
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400 && reply_->hasRawHeader("Location");
  }

  // The answer's headers have come: whoever asked hears it once.
  void announceHeaders() {
    if (!reply_ || finished_ || headersAnnounced_ || redirectFollowed()) return;
    headersAnnounced_ = true;
    if (const auto c = client_.lock()) ++c->begun;
    if (!request_.headersReceived) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    request_.headersReceived(length.isValid() ? length.toLongLong() : -1);
  }

  qint64 slice() const { return request_.readSlice > 0 ? request_.readSlice : kReadSlice; }

  // Takes what arrived (into the file, or the body), up to the cap, a slice at a time as
  // the request's flow control allows.
  void onData() {
    if (!reply_ || finished_) return;
    announceHeaders();
    if (paused_) return;  // the bytes wait with the connection; no idle time-out meanwhile
    armTimer();
    while (reply_ && !paused_ && reply_->bytesAvailable() > 0) {
      const qint64 n = std::min({slice(), reply_->bytesAvailable(), maxBytes_ - taken_ + 1});
      if (request_.mayRead && !request_.mayRead(n)) {
        paused_ = true;
        pausedSlice_ = n;
        stopTimer();
        return;
      }
      const Slice read = readSlice(n);
      if (read == Slice::Ended) return;
      if (read == Slice::Empty) break;
    }
  }

  enum class Slice { Read, Empty, Ended };
  // Reads `n` bytes (allowed already). Ended: the request ended (past its cap).
  Slice readSlice(qint64 n) {
    const QByteArray chunk = reply_->read(n);
    if (chunk.isEmpty()) return Slice::Empty;
    taken_ += chunk.size();
    if (const auto c = client_.lock()) c->taken += chunk.size();
    if (taken_ > maxBytes_) {
      tooLarge();
      return Slice::Ended;
    }
    if (file_) {
      if (file_->write(chunk) != chunk.size()) fileError_ = true;
    } else {
      body_ += chunk;
    }
    reportProgress();
    return finished_ ? Slice::Ended : Slice::Read;
  }

  // The flow control allows the slice it paused on: read it, then on as before.
  void resume() {  // main thread
    if (!paused_ || finished_ || !reply_) return;
    paused_ = false;
    armTimer();
    if (readSlice(std::exchange(pausedSlice_, 0)) == Slice::Ended) return;
    onData();
    if (!paused_ && finishPending_ && reply_ && reply_->bytesAvailable() == 0) onFinished();
  }

  void reportProgress() {
    if (!request_.downloadProgress || !reply_) return;
    // A download's progress is the file's: an error page's body is not reported.
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    if (file_ && status.isValid() && (status.toInt() < 200 || status.toInt() > 299)) return;
    const QVariant length = reply_->header(QNetworkRequest::ContentLengthHeader);
    request_.downloadProgress(taken_, length.isValid() ? length.toLongLong() : -1);
  }

  void tooLarge() {
    core::Log::warn("net", QStringLiteral("%1%2: the answer is longer than %3 bytes; dropped")
                               .arg(request_.url.host(), request_.url.path())
                               .arg(maxBytes_));
    body_.clear();
    fail(HttpError::make(HttpError::Kind::TooLarge));
  }

  void onFinished() {  // main thread
    if (finished_ || !reply_) return;
    HttpResponse r;
    r.url = reply_->url();
    const QVariant status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const auto err = reply_->error();
    // Network-layer errors (codes below 100) are transport failures even when a status
    // line had arrived; protocol and content errors come with an answer.
    const bool transport = err != QNetworkReply::NoError && (int(err) < 100 || !status.isValid());
    if (pinRefused_ || offMachine_) {
      r.error = HttpError::make(pinRefused_ ? HttpError::Kind::SecureConnection
                                            : HttpError::Kind::HostNotFound);
      finish(std::move(r));
      return;
    }
    if (transport) {
      r.error = errorFor(err, reply_->errorString());
      finish(std::move(r));
      return;
    }
    onData();
    if (finished_) return;  // the rest passed the cap
    if (paused_) {
      // The rest waits for the flow control; the answer ends once it is read.
      finishPending_ = true;
      return;
    }
    finishPending_ = false;
    r.status = status.toInt();
    r.reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray();
    r.headers = reply_->rawHeaderPairs();
    if (file_) {
      storeDownload(r);
    } else {
      r.body = std::move(body_);
    }
    finish(std::move(r));
  }

  void storeDownload(HttpResponse& r) {
    if (r.status < 200 || r.status > 299) {
      r.error = HttpError::make(
          HttpError::Kind::BadStatus,
          QStringLiteral("Request failed: %1 (%2)").arg(statusText(r.status)).arg(r.status));
      return;
    }
    const QString name = fileName_.value_or(HttpClient::suggestedFileName(r, request_.url));
    const QString target = QDir(folder_).filePath(name);
    file_->flush();
    if (fileError_ || (QFileInfo::exists(target) && !QFile::remove(target)) ||
        !file_->rename(target)) {
      r.error = HttpError::make(HttpError::Kind::FileFailed);
      return;
    }
    file_->setAutoRemove(false);
    file_->close();
    r.filePath = target;
  }

  void fail(HttpError error) {  // main thread
    if (finished_) return;
    HttpResponse r;
    r.url = request_.url;
    r.error = std::move(error);
    finish(std::move(r));
  }

  void finish(HttpResponse r) {  // main thread
    if (finished_.exchange(true)) return;
    markSent();
    stopTimer();
    dropReply(false);
    file_.reset();
    core::Log::debug("net", QStringLiteral("%1 %2%3 -> %4")
                                .arg(QString::fromLatin1(request_.method), request_.url.host(),
                                     request_.url.path(),
                                     r.error ? r.error->description : QString::number(r.status)));
    // The request stays in flight until its completion has run, on whatever queue: whoever
    // waits for none in flight then sees all that the completions did.
    // A completion still waiting for its queue when the context begins to close (or the
    // client has gone) is dropped too: none runs, asks for services or sends again then.
    auto done = std::move(done_);
    queue_->async([done, r, client = client_] {
      const auto c = client.lock();
      if (done && c && !c->closed) done(r);
      if (c) --c->inFlight;
    });
    self_.reset();  // may release this object: nothing after this line
  }

  // No longer waiting to be sent (sent, or ended before).
  void markSent() {
    if (!counted_.exchange(false)) return;
    if (const auto c = client_.lock()) --c->unsent;
  }

  void stopTimer() {
    std::lock_guard lock(timerMutex_);
    if (timer_) core::clock().cancel(timer_);
    timer_ = 0;
  }

  void dropReply(bool now) {
    if (!reply_) return;
    QNetworkReply* reply = reply_;
    reply_ = nullptr;
    for (const auto& c : connections_) QObject::disconnect(c);
    if (!reply->isFinished()) reply->abort();
    if (now) {
      delete reply;
    } else {
      reply->deleteLater();
    }
  }

  void armTimer() {  // any thread
    std::lock_guard lock(timerMutex_);
    if (finished_) return;
    auto& clk = core::clock();
    if (timer_) clk.cancel(timer_);
    std::weak_ptr<Task> weak = weak_from_this();
    timer_ = clk.schedule(request_.timeoutMs, 0, [weak] {
      if (auto t = weak.lock()) t->fail(HttpError::make(HttpError::Kind::TimedOut));
    });
  }

  std::weak_ptr<HttpClient::State> client_;
  HttpRequest request_;
  core::QueuePtr queue_;
  HttpCompletion done_;
  QString folder_;
  std::optional<QString> fileName_;  // downloads: the caller's file name
  std::shared_ptr<Task> self_;       // keeps the task alive until its completion is posted
  std::atomic<bool> finished_{false};
  std::mutex timerMutex_;
  core::TimerId timer_ = 0;
  QNetworkReply* reply_ = nullptr;  // owned by the manager; deleted through deleteLater
  QList<QMetaObject::Connection> connections_;
  std::unique_ptr<QTemporaryFile> file_;
  bool fileError_ = false;
  qint64 maxBytes_ = 0;
  qint64 taken_ = 0;               // answer bytes read so far
  QByteArray body_;                // send(): the answer so far
  QList<QSslCertificate> pinned_;  // main thread
  bool pinRefused_ = false;
  bool offMachine_ = false;  // a redirect left the machine under "http.loopbackOnly"
  bool headersAnnounced_ = false;
  bool paused_ = false;  // the flow control said no to `pausedSlice_` bytes
  qint64 pausedSlice_ = 0;
  bool finishPending_ = false;        // the reply finished while reading was paused
  std::atomic<bool> counted_{false};  // counted in the client's requests not yet sent
};

}  // namespace

HttpError HttpError::make(Kind kind, const QString& description) {
  HttpError e;
  e.kind = kind;
  switch (kind) {
    case Kind::TimedOut:
      e.code = -1001, e.description = "The request timed out.";
      break;
    case Kind::CannotConnect:
      e.code = -1004, e.description = "Could not connect to the server.";
      break;
    case Kind::ConnectionLost:
      e.code = -1005, e.description = "The network connection was lost.";
      break;
    case Kind::HostNotFound:
      e.code = -1003, e.description = "A server with the specified hostname could not be found.";
      break;
    case Kind::Cancelled:
      e.code = -999, e.description = "cancelled";
      break;
    case Kind::SecureConnection:
      e.code = -1200,
      e.description =
          "An SSL error has occurred and a secure connection to the server cannot be made.";
      break;
    case Kind::BadURL:
      e.code = -1000, e.description = "unsupported URL";
      break;
    case Kind::BadStatus:
      e.code = -1011, e.description = "Request failed";
      break;
    case Kind::Unreadable:
      e.code = 3840,
      e.description = "The data couldn't be read because it isn't in the correct format.";
      break;
    case Kind::FileFailed:
      e.code = -3000, e.description = "The file couldn't be saved.";
      break;
    case Kind::BadContentType:
      e.code = -1016, e.description = "Request failed: unacceptable content-type";
      break;
    case Kind::TooLarge:
      e.code = -1103, e.description = "The resource exceeds the maximum size.";
      break;
    case Kind::Other:
      e.code = -1, e.description = "An unknown error occurred.";
      break;
  }
  if (!description.isEmpty()) e.description = description;
  return e;
}

void HttpRequest::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& h : headers) {
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers.append({name, value});
}

QByteArray HttpRequest::header(const QByteArray& name) const { return findHeader(headers, name); }
QByteArray HttpResponse::header(const QByteArray& name) const { return findHeader(headers, name); }

HttpClient& HttpClient::shared() { return core::AppContext::current().service<HttpClient>(); }

namespace {

// Drops every request still running (main thread); with `close`, refuses any later one.
void dropRequests(HttpClient::State& state, bool close) {
  std::vector<std::shared_ptr<Task>> live;
  {
    std::lock_guard lock(state.mutex);
    if (close) state.closed = true;
    for (const auto& w : state.live) {
      if (auto t = w.lock()) live.push_back(std::move(t));
    }
    state.live.clear();
  }
  for (const auto& t : live) t->abandon();
}

}  // namespace

HttpClient::HttpClient(core::AppContext& context) : state_(std::make_shared<State>()) {
  context.whenClosing([weak = std::weak_ptr<State>(state_)] {
    if (auto s = weak.lock()) dropRequests(*s, true);
  });
}

HttpClient::~HttpClient() {
  dropRequests(*state_, false);
  state_->nam.reset();
}

HttpTaskPtr HttpClient::send(HttpRequest request, core::QueuePtr queue, HttpCompletion done) {
  auto task = std::make_shared<Task>(state_, std::move(request), std::move(queue), std::move(done),
                                     QString());
  task->begin();
  return task;
}

HttpTaskPtr HttpClient::download(HttpRequest request, const QString& folder, core::QueuePtr queue,
                                 HttpCompletion done) {
  auto task = std::make_shared<Task>(state_, std::move(request), std::move(queue), std::move(done),
                                     folder.isEmpty() ? core::paths::tmp() : folder);
  task->begin();
  return task;
}

HttpTaskPtr HttpClient::download(HttpRequest request, const QString& folder,
                                 const QString& fileName, core::QueuePtr queue,
                                 HttpCompletion done) {
  auto task = std::make_shared<Task>(state_, std::move(request), std::move(queue), std::move(done),
                                     folder.isEmpty() ? core::paths::tmp() : folder, fileName);
  task->begin();
  return task;
}

int HttpClient::inFlight() const { return state_->inFlight.load(); }
int HttpClient::requestsSent() const { return state_->sent.load(); }
int HttpClient::answersBegun() const { return state_->begun.load(); }
int HttpClient::requestsNotYetSent() const { return state_->unsent.load(); }
qint64 HttpClient::answerBytesTaken() const { return state_->taken.load(); }

namespace {

QString dispositionName(const QByteArray& header) {
  // filename*=charset''percent-encoded wins over filename=
  QString plain;
  for (const QByteArray& raw : header.split(';')) {
    const QByteArray part = raw.trimmed();
    const int eq = part.indexOf('=');
    if (eq < 0) continue;
    const QByteArray key = part.left(eq).trimmed().toLower();
    QByteArray value = part.mid(eq + 1).trimmed();
    if (key == "filename*") {
      const int quote = value.indexOf("''");
      if (quote >= 0) value = value.mid(quote + 2);
      return QString::fromUtf8(QByteArray::fromPercentEncoding(value));
    }
    if (key == "filename") {
      if (value.size() >= 2 && value.startsWith('"') && value.endsWith('"')) {
        value = value.mid(1, value.size() - 2);
      }
      plain = QString::fromUtf8(value);
    }
  }
  return plain;
}

QString plainName(QString name) {
  name.replace('\\', '/');
  name = name.section('/', -1);
  QString out;
  for (const QChar c : name) {
    if (c.unicode() >= 0x20 && c.unicode() != 0x7f) out.append(c);
  }
  out = out.trimmed();
  if (out.isEmpty() || out == "." || out == "..") return QString();
  return out;
}

}  // namespace

QString HttpClient::suggestedFileName(const HttpResponse& response, const QUrl& requestUrl) {
  QString name = plainName(dispositionName(response.header("Content-Disposition")));
  if (name.isEmpty()) {
    const QUrl& url = response.url.isValid() && !response.url.isEmpty() ? response.url : requestUrl;
    name = plainName(url.path(QUrl::FullyDecoded).section('/', -1));
  }
  return name.isEmpty() ? QStringLiteral("Unknown") : name;
}

QString statusText(int status) {
  switch (status) {
    case 400:
      return "bad request";
    case 401:
      return "unauthorized";
    case 403:
      return "forbidden";
    case 404:
      return "not found";
    case 405:
      return "method not allowed";
    case 408:
      return "request timed out";
    case 409:
      return "conflict";
    case 410:
      return "gone";
    case 413:
      return "request too large";
    case 429:
      return "too many requests";
    case 500:
      return "internal server error";
    case 501:
      return "unimplemented";
    case 502:
      return "bad gateway";
    case 503:
      return "service unavailable";
    case 504:
      return "gateway timed out";
    default:
      return status >= 300 && status < 400 ? "redirected" : "unknown";
  }
}

}  // namespace platform::net
