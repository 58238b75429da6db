#pragma once
// The warranty module's HTTP client manager: form-encoded requests (the query for GET,
// the body for POST) with the header fields it is given, JSON answers of the types
// "application/json", "text/json" and "text/javascript" with a status of 200–299, 60 s
// without progress, and answers on the main thread. An https server is accepted only with
// a certificate equal to one of the package's pinned certificates (every "*.cer" file of
// resources/bundle; none is shipped, so no https server is accepted). Main thread.

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QMap>
#include <QString>
#include <functional>
#include <optional>

#include "platform/net/HttpClient.h"

class VSSecurityPolicy {
 public:
  enum class PinningMode { None = 0, Certificate = 2 };

  // Certificate mode: the server's whole certificate must equal one of `pinned` (DER);
  // its chain and host name are checked against those alone.
  static VSSecurityPolicy policyWithPinningMode(PinningMode mode,
                                                QList<QByteArray> pinned = certificatesInBundle());
  // Every "*.cer" file (DER or PEM) of the package's bundle folder, as DER.
  static QList<QByteArray> certificatesInBundle();

  PinningMode pinningMode() const { return mode_; }
  const QList<QByteArray>& pinnedCertificates() const { return pinned_; }
  // What a request carries: the pinned set in certificate mode, none otherwise.
  std::optional<QList<QByteArray>> requestPins() const;

 private:
  PinningMode mode_ = PinningMode::None;
  QList<QByteArray> pinned_;
};

class VSHTTPSessionManager {
 public:
  using Success =
      std::function<void(const platform::net::HttpTaskPtr& task, const QJsonValue& answer)>;
  using Failure = std::function<void(const platform::net::HttpTaskPtr& task,
                                     const platform::net::HttpError& error)>;

  // Certificate pinning with the package's certificates; starts the app's reachability
  // monitor when nothing has started it yet.
  VSHTTPSessionManager();

  const VSSecurityPolicy& securityPolicy() const { return policy_; }
  void setSecurityPolicy(const VSSecurityPolicy& policy) { policy_ = policy; }
  // A fresh request serialiser carrying these header fields.
  void setRequestSerializerHeaders(const QMap<QString, QString>& headers) { headers_ = headers; }
  const QMap<QString, QString>& requestSerializerHeaders() const { return headers_; }

  static const QList<QByteArray>& acceptableContentTypes();
  static constexpr qint64 kTimeoutMs = 60000;

  platform::net::HttpTaskPtr GET(const QString& url, const QJsonObject& parameters, Success success,
                                 Failure failure) const;
  platform::net::HttpTaskPtr POST(const QString& url, const QJsonObject& parameters,
                                  Success success, Failure failure) const;

 private:
  platform::net::HttpTaskPtr send(const QByteArray& method, const QString& url,
                                  const QJsonObject& parameters, Success success,
                                  Failure failure) const;

  VSSecurityPolicy policy_;
  QMap<QString, QString> headers_;
};
