#pragma once
// Fetches the infrared database's update log from the upgrade server ("/historylog" with
// the server's application key and a random number 0–9999, no signature) and keeps its
// "items" as pretty-printed JSON in Documents/historyLogs/historyLogs.json, replacing the
// old file. A refusal, a reply whose "items" is no array, or a transport failure writes
// nothing, so an earlier file stays. The history page calls it when it opens, and shows
// the new file when kLogStored is posted (on the main queue, after each write).
//
// One instance for the process (held by the context; a request in flight holds it too).

#include <QByteArray>
#include <memory>

#include "HMNetwork.h"

class HMNetworkUpdateInfo : public HMNetwork {
  struct Token {};

 public:
  static constexpr const char* kLogStored = "NOTIFICATION_HISTORY_LOG_STORED";

  explicit HMNetworkUpdateInfo(Token) {}
  static std::shared_ptr<HMNetworkUpdateInfo> sharedInstance();

  // Starts the request and returns at once.
  void requestUpdateDBInfo();
  // Writes the reply's items to the cache file; answers whether it wrote.
  static bool storeReply(const QByteArray& body);

 protected:
  void responseSuccess(const QByteArray& data) override;
  void responseError(const platform::net::HttpError&) override {}
  void downloadComplete(const QUrl&) override {}
  void downloadError_filePath(const platform::net::HttpError&, const QUrl&) override {}
};
