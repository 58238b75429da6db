/*
 * Sends plain calls and downloads through a client made for each call, and passes the raw outcome
 * to the virtual hooks. Every call first takes a shared_ptr to its own object and is not sent
 * without one.
 */
#include "HMNetwork.h"

#include "platform/core/AppPaths.h"
#include "platform/core/Log.h"
#include "platform/net/SessionClient.h"

using platform::net::SessionClient;
using platform::net::SessionResult;

void HMNetwork::requestOperationWithURL_requestType_parameters(
    const QString& url, qint64 requestType, const std::optional<QJsonObject>& parameters) {
  if (requestType < 0 || requestType > 2) return;
  SessionClient client;
  client.setRequestWriter(platform::net::RequestWriter::Form);
  client.setResponseReader(platform::net::ResponseReader::Raw);
  client.setTimeoutMs(10000);
  // Locking the weak pointer gives null for an object no shared_ptr owns, where shared_from_this
  // would throw.
  std::shared_ptr<HMNetwork> self = weak_from_this().lock();
  if (!self) {
    platform::core::Log::error("net", "HMNetwork: object not owned by a shared_ptr; not sent");
    return;
  }
  // The copy of self in this closure keeps the object alive while the client holds the callback,
  // so the hooks never run on a destroyed object.
  auto done = [self](const SessionResult& r) {
    if (r.ok()) {
      self->responseSuccess(r.data());
    } else {
      self->responseError(*r.error);
    }
  };
  const QUrl address(url);
  const QJsonObject params = parameters.value_or(QJsonObject());
  switch (requestType) {
    case 0:
      client.get(address, QJsonObject(), done);
      break;
    case 1:
      client.post(address, params, done);
      break;
    case 2:
      client.postMultipart(address, params, nullptr, done);
      break;
  }
}

void HMNetwork::requestDownloadTaskWithURL(const QString& url) {
  SessionClient client;
  client.setResponseReader(platform::net::ResponseReader::Raw);
  std::shared_ptr<HMNetwork> self = weak_from_this().lock();
  if (!self) {
    platform::core::Log::error("net", "HMNetwork: object not owned by a shared_ptr; not sent");
    return;
  }
  // The folder is asked for when the download starts, so a subclass's override decides it per
  // call.
  client.download(QUrl(url), getDownloadPositionPath(),
                  [self](const QString& path, const std::optional<platform::net::HttpError>& e) {
                    // A failed download may still come with a path; the hook gets a file URL for
                    // it, or an empty URL when there is none.
                    if (e) {
                      self->downloadError_filePath(
                          *e, path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path));
                    } else {
                      self->downloadComplete(QUrl::fromLocalFile(path));
                    }
                  });
}

QString HMNetwork::getDownloadPositionPath() { return platform::core::paths::documents(); }
