#pragma once
// A small base over the HTTP client for plain calls whose answers are not the signed
// JSON of the web services: GET, form POST, multipart POST and file downloads. It
// parses nothing; the outcome goes to the overridable hooks, on the main thread.
//
// Make subclass objects with std::make_shared: a call in flight holds its object until
// its hook has run.

#include <QJsonObject>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>

#include "platform/net/HttpClient.h"

class HMNetwork : public std::enable_shared_from_this<HMNetwork> {
 public:
  virtual ~HMNetwork() = default;

  // Type 0: GET of the URL unchanged (parameters unused); 1: POST of the parameters as
  // a form; 2: POST of the parameters as a multipart form; anything else: nothing.
  // 10 s time-out; a status outside 200–299 goes to responseError.
  void requestOperationWithURL_requestType_parameters(const QString& url, qint64 requestType,
                                                      const std::optional<QJsonObject>& parameters);
  // GET into getDownloadPositionPath() under the server's suggested file name.
  void requestDownloadTaskWithURL(const QString& url);

 protected:
  virtual void responseSuccess(const QByteArray& data) {}
  virtual void responseError(const platform::net::HttpError& error) {}
  // `file` is a file URL.
  virtual void downloadComplete(const QUrl& file) {}
  // `file` is empty when nothing was stored.
  virtual void downloadError_filePath(const platform::net::HttpError& error, const QUrl& file) {}
  // The folder downloads go into: the Documents folder unless a subclass says otherwise.
  virtual QString getDownloadPositionPath();
};
