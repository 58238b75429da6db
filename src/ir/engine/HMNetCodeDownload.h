#pragma once
// Fetches one code set by code id from the download server and imports it into
// ir.db, off the main thread (importQueue). Every request is its own object with
// its own completion, which runs once on the main thread: YES only when the code
// set was stored under the id asked for and is in the database afterwards. A code id
// is downloaded once at a time: a request for an id already under way sends nothing
// and hears the result of the download under way. That download is bounded in time
// (HMDownloadBounds: its deadline and pace floor), so everyone waiting for it hears its
// result, a failure when a bound ended it; a request after a failure sends again.

#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

#include "HMNetwork.h"
#include "platform/core/Dispatch.h"

class HMNetCodeDownload : public HMNetwork {
  struct Token {};

 public:
  using ResultBlock = std::function<void(bool downloaded)>;
  // By code id under way: the askers that came after the first (main thread).
  using Waiting = QHash<QString, QList<ResultBlock>>;

  explicit HMNetCodeDownload(Token) {}
  static std::shared_ptr<HMNetCodeDownload> sharedInstance();

  // Starts the download and returns at once (main thread); for a code id under way it
  // only joins that download. A code id that cannot name a file
  // (only letters, digits, "_" and "-", at most 64) fails without a request.
  void requestCodeDownload_withBlock(const QString& codeId, ResultBlock block);

  // The file a downloaded code set is kept in until it is imported: a name made
  // from the code id in the Documents folder, never the server's suggested
  // name.
  static QString downloadedFilePath(const QString& codeId);
  static bool isValidCodeId(const QString& codeId);
  // The serial queue downloaded files are imported on, one at a time (a test
  // holds it to see the main thread go on meanwhile).
  static platform::core::QueuePtr importQueue();

 protected:
  void downloadComplete(const QUrl& file) override;
  void downloadError_filePath(const platform::net::HttpError& error, const QUrl& file) override;
  // A folder of this request's own under tmp/, so the server's file name never
  // reaches the Documents folder.
  QString getDownloadPositionPath() override;

 private:
  void finish(bool ok);

  QString codeId_;
  QString folder_;
  ResultBlock resultOfDownloadBlock_;
  // The askers of downloads under way, shared by every request; set while this request
  // is the download of its code id.
  std::shared_ptr<Waiting> inFlight_;
};
