#pragma once
// Asks the upgrade server for incremental updates of ir.db (older layout) and applies
// them. The check is GET "/check" with the upgrade server's application key, the
// installed database version and a random number; each update file the reply lists is
// downloaded and applied with HMGainIrData::databaseIncrementUpdateWithFilePath. Errors
// of the check or of a download are ignored. Nothing in the app starts a check yet.
//
// Update files are taken only from the upgrade and download servers of the settings,
// at most "ir.maxUpdateFiles" per check. Each download lands in a folder of its own
// under tmp/ and is moved into Documents under a name of ours before it is applied: the
// server's suggested name never reaches the Documents folder.

#include <QString>
#include <QStringList>
#include <memory>
#include <optional>

#include "HMNetwork.h"

class HMNetworkUpdateDB : public HMNetwork {
  struct Token {};

 public:
  explicit HMNetworkUpdateDB(Token) {}
  static std::shared_ptr<HMNetworkUpdateDB> sharedInstance();

  // Starts the check and returns at once.
  void requestUpdateDBCheck();
  // Does nothing.
  void requestDownloadDB() {}

  // The update files a check reply lists: the "url" of each element of "data" when
  // "code" is the number 0; nothing for any other reply. From bytes alone.
  static std::optional<QStringList> parseCheckReply(const QByteArray& body);
  // Whether an update file may be fetched from `url`: an http or https address on the
  // origin (scheme, host and port) of the upgrade or the download server.
  static bool isTrustedUpdateUrl(const QString& url);

 protected:
  void responseSuccess(const QByteArray& data) override;
  void responseError(const platform::net::HttpError&) override {}
  void downloadComplete(const QUrl& file) override;
  void downloadError_filePath(const platform::net::HttpError& error, const QUrl& file) override;
  QString getDownloadPositionPath() override;

 private:
  void removeFolder();

  QString folder_;  // a download's own folder under tmp/; empty for the check
};
