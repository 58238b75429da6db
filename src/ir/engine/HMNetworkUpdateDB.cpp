/*
 * Asks the upgrade server which update files exist, downloads the accepted ones and applies each
 * to the database. One object makes the check; its reply comes back in responseSuccess, which
 * creates a further object for each file, because folder_ belongs to a single download. A finished
 * download is moved to Documents, applied by HMGainIrData, and its temporary folder is removed
 * whether or not that worked.
 */
#include "HMNetworkUpdateDB.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <QUuid>
#include <mutex>

#include "HMFile.h"
#include "HMGainIrData.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"

namespace {
// The shared instance is held by the context; requests in flight hold it too.
struct SharedUpdater {
  std::once_flag made;
  std::shared_ptr<HMNetworkUpdateDB> instance;
};

// Hosts compare without regard to case, and a missing port counts as the scheme's default: https
// without a port equals https with 443, but not https with 8443. http and https on the same host
// differ already by scheme.
bool sameOrigin(const QUrl& a, const QUrl& b) {
  return a.scheme() == b.scheme() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
         a.port(a.scheme() == QLatin1String("https") ? 443 : 80) ==
             b.port(b.scheme() == QLatin1String("https") ? 443 : 80);
}
}  // namespace

std::shared_ptr<HMNetworkUpdateDB> HMNetworkUpdateDB::sharedInstance() {
  auto& holder = platform::core::AppContext::current().service<SharedUpdater>();
  // call_once lets threads that ask at the same moment share one instance; the loser waits until
  // it is made.
  std::call_once(holder.made,
                 [&] { holder.instance = std::make_shared<HMNetworkUpdateDB>(Token{}); });
  return holder.instance;
}

void HMNetworkUpdateDB::requestUpdateDBCheck() {
  const auto& settings = platform::core::Settings::shared();
  const QString address = settings.string(QStringLiteral("servers.irUpgrade")) + "/check";
  const qint64 vc = platform::core::Preferences::standard().integerForKey(
      QStringLiteral("USERDEFAULT_DATABASE_VERSION"));
  const QString url = QStringLiteral("%1?appkey=%2&vc=%3&rd=%4")
                          .arg(address, settings.string(QStringLiteral("keys.irUpgradeAppKey")))
                          .arg(vc)
                          .arg(platform::core::Random::shared().uniform(10000));
  requestOperationWithURL_requestType_parameters(url, 0, std::nullopt);
}

std::optional<QStringList> HMNetworkUpdateDB::parseCheckReply(const QByteArray& body) {
  QJsonParseError error{};
  const QJsonDocument doc = platform::core::json::document(body, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return std::nullopt;
  const QJsonValue code = doc.object().value(QStringLiteral("code"));
  // The code must be a JSON number: the text "0" or a missing code is refused.
  if (!code.isDouble() || code.toDouble() != 0.0) return std::nullopt;
  QStringList urls;
  // Missing or non-array "data" gives an empty list, not nullopt, and an element without a text
  // "url" is passed over while the others are kept.
  for (const QJsonValue& v : doc.object().value(QStringLiteral("data")).toArray()) {
    const QJsonValue url = v.toObject().value(QStringLiteral("url"));
    if (url.isString()) urls << url.toString();
  }
  return urls;
}

bool HMNetworkUpdateDB::isTrustedUpdateUrl(const QString& url) {
  // StrictMode makes a malformed address invalid; the tolerant default would repair it and then
  // compare something other than the text received.
  const QUrl u(url, QUrl::StrictMode);
  if (!u.isValid() ||
      (u.scheme() != QLatin1String("http") && u.scheme() != QLatin1String("https"))) {
    return false;
  }
  const auto& settings = platform::core::Settings::shared();
  for (const char* role : {"servers.irUpgrade", "servers.irDownload"}) {
    const QUrl server(settings.string(QString::fromLatin1(role)));
    // A server setting that is empty or has no host matches nothing, so it cannot widen what is
    // accepted.
    if (server.isValid() && !server.host().isEmpty() && sameOrigin(u, server)) return true;
  }
  return false;
}

void HMNetworkUpdateDB::responseSuccess(const QByteArray& data) {
  const std::optional<QStringList> urls = parseCheckReply(data);
  if (!urls) return;
  const qint64 most =
      platform::core::Settings::shared().integer(QStringLiteral("ir.maxUpdateFiles"), 20);
  qint64 started = 0;
  for (const QString& url : *urls) {
    if (started >= most) break;
    // Refused addresses are skipped before the count, so they use up none of the limit: with a
    // limit of 20 and 25 addresses of which 5 are refused, the other 20 all start.
    if (!isTrustedUpdateUrl(url)) continue;
    ++started;
    auto download = std::make_shared<HMNetworkUpdateDB>(Token{});
    download->folder_ = platform::core::paths::tmp() + QStringLiteral("/ir_db_update/") +
                        QUuid::createUuid().toString(QUuid::Id128);
    // The folder must be set and made before the download starts, since getDownloadPositionPath
    // hands it out as the destination.
    QDir().mkpath(download->folder_);
    download->requestDownloadTaskWithURL(url);
  }
}

QString HMNetworkUpdateDB::getDownloadPositionPath() {
  return folder_.isEmpty() ? HMNetwork::getDownloadPositionPath() : folder_;
}

void HMNetworkUpdateDB::downloadComplete(const QUrl& file) {
  const QString name =
      QStringLiteral("ir_db_update_%1.json").arg(QUuid::createUuid().toString(QUuid::Id128));
  const QString target = HMFile::sharedInstance().getDocumentDirectoryPath() + '/' + name;
  // QFile::rename does not overwrite, and the fresh UUID in the name keeps targets apart. If the
  // move fails nothing is applied, and the download goes away with its folder.
  if (QFile::rename(file.toLocalFile(), target)) {
    // Applying deletes the file; one that cannot be read stays.
    HMGainIrData::sharedInstance().databaseIncrementUpdateWithFilePath(name);
  }
  removeFolder();
}

void HMNetworkUpdateDB::downloadError_filePath(const platform::net::HttpError&, const QUrl&) {
  removeFolder();
}

void HMNetworkUpdateDB::removeFolder() {
  // The check object has an empty folder_, and QDir of an empty path means the current directory,
  // so without this test its contents would be deleted.
  if (!folder_.isEmpty()) QDir(folder_).removeRecursively();
}
