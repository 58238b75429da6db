/*
 * Sends form-encoded requests and reads JSON answers, with a new SessionClient for every call. GET
 * and POST differ only in the method name they give to send, which copies timeout, content types,
 * header fields and pins into that client. The policy and the header fields are the state kept
 * between calls, so they must be set before the request they are meant for.
 */
#include "VSHTTPSessionManager.h"

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QUrl>

#include "platform/core/AppPaths.h"
#include "platform/net/Reachability.h"
#include "platform/net/SessionClient.h"

using platform::net::HttpTaskPtr;

namespace {
constexpr qint64 kMaxCertificateBytes = 64 * 1024;
}

VSSecurityPolicy VSSecurityPolicy::policyWithPinningMode(PinningMode mode,
                                                         QList<QByteArray> pinned) {
  VSSecurityPolicy p;
  // The certificates are stored whatever the mode; requestPins decides whether a request carries
  // them.
  p.mode_ = mode;
  p.pinned_ = std::move(pinned);
  return p;
}

QList<QByteArray> VSSecurityPolicy::certificatesInBundle() {
  QList<QByteArray> out;
  const QDir bundle(platform::core::paths::resource(QStringLiteral("bundle")));
  for (const QString& name : bundle.entryList({QStringLiteral("*.cer")}, QDir::Files, QDir::Name)) {
    QFile f(bundle.filePath(name));
    // A file that cannot be opened or is over 64 KiB is passed over, and the remaining ones are
    // still read.
    if (!f.open(QIODevice::ReadOnly) || f.size() > kMaxCertificateBytes) continue;
    const QByteArray bytes = f.readAll();
    const QSsl::EncodingFormat format =
        bytes.contains("-----BEGIN CERTIFICATE-----") ? QSsl::Pem : QSsl::Der;
    // A PEM file may hold several certificates, and each one is added. Converting them all to DER
    // gives the pins one common form, whichever encoding the file had.
    for (const QSslCertificate& cert : QSslCertificate::fromData(bytes, format)) {
      if (!cert.isNull()) out << cert.toDer();
    }
  }
  return out;
}

std::optional<QList<QByteArray>> VSSecurityPolicy::requestPins() const {
  // An empty list is not the same as no list: in certificate mode without certificates the request
  // still carries pins, and no server can match them.
  if (mode_ == PinningMode::Certificate) return pinned_;
  return std::nullopt;
}

VSHTTPSessionManager::VSHTTPSessionManager()
    : policy_(VSSecurityPolicy::policyWithPinningMode(VSSecurityPolicy::PinningMode::Certificate)) {
  auto& reachability = platform::net::Reachability::shared();
  // The monitor is shared by the app, so one that is already running is left alone.
  if (!reachability.isMonitoring()) reachability.startMonitoring();
}

const QList<QByteArray>& VSHTTPSessionManager::acceptableContentTypes() {
  static const QList<QByteArray> types = {"application/json", "text/json", "text/javascript"};
  return types;
}

HttpTaskPtr VSHTTPSessionManager::GET(const QString& url, const QJsonObject& parameters,
                                      Success success, Failure failure) const {
  return send("GET", url, parameters, std::move(success), std::move(failure));
}

HttpTaskPtr VSHTTPSessionManager::POST(const QString& url, const QJsonObject& parameters,
                                       Success success, Failure failure) const {
  return send("POST", url, parameters, std::move(success), std::move(failure));
}

HttpTaskPtr VSHTTPSessionManager::send(const QByteArray& method, const QString& url,
                                       const QJsonObject& parameters, Success success,
                                       Failure failure) const {
  platform::net::SessionClient client;
  client.setRequestWriter(platform::net::RequestWriter::Form);
  client.setResponseReader(platform::net::ResponseReader::Json);
  client.setAcceptableContentTypes(acceptableContentTypes());
  client.setTimeoutMs(kTimeoutMs);
  client.setPinnedCertificates(policy_.requestPins());
  for (auto it = headers_.begin(); it != headers_.end(); ++it) {
    client.setHeader(it.key().toUtf8(), it.value().toUtf8());
  }
  // The task is handed to the failure as its context; the holder lets go of it then.
  auto holder = std::make_shared<HttpTaskPtr>();
  *holder = client.request(method, QUrl(url), parameters,
                           [holder, success, failure](const platform::net::SessionResult& r) {
                             const HttpTaskPtr task = std::move(*holder);
                             if (r.ok()) {
                               // Either callback may be empty; the outcome is then dropped.
                               if (success) success(task, r.json);
                             } else if (failure) {
                               failure(task, *r.error);
                             }
                           });
  return *holder;
}
