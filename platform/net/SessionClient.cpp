/*
 * Builds HTTP requests from the client's settings and judges the answers. Requests start from
 * base(), get their parameters or multipart body, and go through sendRead(), whose completion
 * hands the answer to read() and the result to the caller. Downloads share base() but skip read(),
 * so the status, content-type and JSON checks made there do not apply to them. Settings are copied
 * into each request as it is made, so later changes affect only later requests.
 */
#include "platform/net/SessionClient.h"

#include <QJsonDocument>
#include <QJsonParseError>

#include "platform/core/Json.h"

namespace platform::net {

void SessionClient::setHeader(const QByteArray& name, const QByteArray& value) {
  for (auto& h : headers_) {
    // Header names match without regard to case, so setting "accept" after "Accept" replaces the
    // value and keeps the first spelling, rather than sending two headers.
    if (h.first.compare(name, Qt::CaseInsensitive) == 0) {
      h.second = value;
      return;
    }
  }
  headers_.append({name, value});
}

HttpRequest SessionClient::base(const QByteArray& method, const QUrl& url) const {
  HttpRequest r;
  r.method = method;
  r.url = url;
  r.headers = headers_;
  r.timeoutMs = timeoutMs_;
  r.pinnedCertificates = pinned_;
  // The default Accept is added only when setHeader() gave none, so a caller's own value wins.
  if (reader_ == ResponseReader::Json && r.header("Accept").isEmpty()) {
    r.setHeader("Accept", "application/json, text/json, text/javascript");
  }
  return r;
}

SessionResult SessionClient::read(ResponseReader reader, const HttpResponse& response) {
  return read(reader, response, QList<QByteArray>());
}

// The first failure found is the one kept, in the order transport, status, content type, JSON.
// Only a transport failure ends the reading early.
SessionResult SessionClient::read(ResponseReader reader, const HttpResponse& response,
                                  const QList<QByteArray>& acceptableContentTypes) {
  SessionResult out;
  out.response = response;
  if (response.error) {
    out.error = response.error;
    return out;
  }
  if (response.status < 200 || response.status > 299) {
    out.error =
        HttpError::make(HttpError::Kind::BadStatus, QStringLiteral("Request failed: %1 (%2)")
                                                        .arg(statusText(response.status))
                                                        .arg(response.status));
  }
  if (!out.error && !acceptableContentTypes.isEmpty()) {
    // Parameters and case are dropped before comparing: "Application/JSON; charset=utf-8" is
    // looked up as "application/json". An answer with neither a type nor a body passes, as there
    // is nothing to misread.
    const QByteArray type = response.header("Content-Type").split(';').first().trimmed().toLower();
    if (!acceptableContentTypes.contains(type) && !(type.isEmpty() && response.body.isEmpty())) {
      out.error = HttpError::make(
          HttpError::Kind::BadContentType,
          QStringLiteral("Request failed: unacceptable content-type: %1")
              .arg(QString::fromLatin1(type.isEmpty() ? QByteArray("none") : type)));
    }
  }
  // Error answers are parsed too, so a 400 with a JSON body gives the caller both BadStatus and
  // the parsed details. An empty or blank body is no error and leaves json null.
  if (reader == ResponseReader::Json && !response.body.trimmed().isEmpty()) {
    QJsonParseError pe;
    const QJsonDocument doc = core::json::document(response.body, &pe);
    if (pe.error == QJsonParseError::NoError) {
      out.json = doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object());
    } else if (!out.error) {
      out.error = HttpError::make(HttpError::Kind::Unreadable);
    }
  }
  return out;
}

HttpTaskPtr SessionClient::sendRead(HttpRequest request, SessionCompletion done) const {
  // The completion captures copies instead of this client, so the client may be changed or
  // destroyed while the request is under way.
  const ResponseReader reader = reader_;
  const QList<QByteArray> acceptable = acceptable_;
  return HttpClient::shared().send(std::move(request), queue_ ? queue_ : core::mainQueue(),
                                   [reader, acceptable, done](const HttpResponse& r) {
                                     if (done) done(read(reader, r, acceptable));
                                   });
}

HttpTaskPtr SessionClient::request(const QByteArray& method, const QUrl& url,
                                   const QJsonObject& params, SessionCompletion done) const {
  HttpRequest r = base(method, url);
  writeParameters(writer_, r, params);
  return sendRead(std::move(r), std::move(done));
}

HttpTaskPtr SessionClient::get(const QUrl& url, const QJsonObject& params,
                               SessionCompletion done) const {
  return request("GET", url, params, std::move(done));
}

HttpTaskPtr SessionClient::post(const QUrl& url, const QJsonObject& params,
                                SessionCompletion done) const {
  return request("POST", url, params, std::move(done));
}

HttpTaskPtr SessionClient::postMultipart(const QUrl& url, const QJsonObject& params,
                                         const std::function<void(MultipartForm&)>& build,
                                         SessionCompletion done) const {
  MultipartForm form;
  form.addFields(params);
  // Runs before this call returns, and must: the body and the content type are taken from the
  // finished form.
  if (build) build(form);
  HttpRequest r = base("POST", url);
  r.body = form.body();
  r.setHeader("Content-Type", form.contentType());
  return sendRead(std::move(r), std::move(done));
}

HttpTaskPtr SessionClient::download(const QUrl& url, const QString& folder,
                                    DownloadCompletion done) const {
  HttpRequest r = base("GET", url);
  // Removes the JSON default that base() may have added, since a download can be of any type; an
  // Accept set through setHeader() goes as well.
  r.headers.removeIf(
      [](const auto& h) { return h.first.compare("Accept", Qt::CaseInsensitive) == 0; });
  return HttpClient::shared().download(std::move(r), folder, queue_ ? queue_ : core::mainQueue(),
                                       [done](const HttpResponse& resp) {
                                         if (done) done(resp.filePath, resp.error);
                                       });
}

}  // namespace platform::net
