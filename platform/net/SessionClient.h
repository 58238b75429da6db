#pragma once
// The session-style client: a request writer (form or JSON), an answer reader (raw
// bytes or JSON), a time-out, and completions on the main thread. An answer outside
// 200–299, or a JSON answer that does not parse, is a failure here.

#include <QJsonObject>
#include <QJsonValue>

#include "platform/net/HttpClient.h"
#include "platform/net/HttpWriters.h"

namespace platform::net {

struct SessionResult {
  HttpResponse response;           // status, headers and raw bytes as they came
  QJsonValue json;                 // the parsed answer with the JSON reader
  std::optional<HttpError> error;  // transport failure, BadStatus or Unreadable

  bool ok() const { return !error.has_value(); }
  int status() const { return response.status; }
  const QByteArray& data() const { return response.body; }
};

using SessionCompletion = std::function<void(const SessionResult&)>;
// filePath is empty when nothing was stored.
using DownloadCompletion =
    std::function<void(const QString& filePath, const std::optional<HttpError>& error)>;

class SessionClient {
 public:
  SessionClient() = default;

  void setRequestWriter(RequestWriter w) { writer_ = w; }
  void setResponseReader(ResponseReader r) { reader_ = r; }
  void setTimeoutMs(qint64 ms) { timeoutMs_ = ms; }
  // Media types (without parameters, lower case) an answer must have; an answer of
  // another type, or without one but with a body, fails with BadContentType.
  // Empty (the default): any type.
  void setAcceptableContentTypes(const QList<QByteArray>& types) { acceptable_ = types; }
  const QList<QByteArray>& acceptableContentTypes() const { return acceptable_; }
  void setHeader(const QByteArray& name, const QByteArray& value);
  // https answers only from a server whose certificate is one of these (DER); see
  // HttpRequest::pinnedCertificates. None (the default): the system's trust store.
  void setPinnedCertificates(std::optional<QList<QByteArray>> certificates) {
    pinned_ = std::move(certificates);
  }
  // Where completions run; the main queue unless set.
  void setCompletionQueue(core::QueuePtr queue) { queue_ = std::move(queue); }

  HttpTaskPtr get(const QUrl& url, const QJsonObject& params, SessionCompletion done) const;
  HttpTaskPtr post(const QUrl& url, const QJsonObject& params, SessionCompletion done) const;
  // Multipart POST: the fields of `params` first, then whatever `build` adds (files).
  HttpTaskPtr postMultipart(const QUrl& url, const QJsonObject& params,
                            const std::function<void(MultipartForm&)>& build,
                            SessionCompletion done) const;
  HttpTaskPtr request(const QByteArray& method, const QUrl& url, const QJsonObject& params,
                      SessionCompletion done) const;
  // GET into `folder` under the server's suggested file name.
  HttpTaskPtr download(const QUrl& url, const QString& folder, DownloadCompletion done) const;

  // The reader's judgement of an answer (also for callers of HttpClient directly).
  static SessionResult read(ResponseReader reader, const HttpResponse& response);
  static SessionResult read(ResponseReader reader, const HttpResponse& response,
                            const QList<QByteArray>& acceptableContentTypes);

 private:
  HttpRequest base(const QByteArray& method, const QUrl& url) const;
  HttpTaskPtr sendRead(HttpRequest request, SessionCompletion done) const;

  RequestWriter writer_ = RequestWriter::Form;
  ResponseReader reader_ = ResponseReader::Json;
  qint64 timeoutMs_ = 60000;
  HeaderList headers_;
  core::QueuePtr queue_;
  QList<QByteArray> acceptable_;
  std::optional<QList<QByteArray>> pinned_;
};

}  // namespace platform::net
