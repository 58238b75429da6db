/*
 * Supplies the home's entries from the cache or the bundled default, and refreshes the cache over
 * the network. A request does not hand back records: it stores a good reply and reports the
 * outcome, and the caller then reads the list through getCategoryDatas. Cached and bundled text go
 * through the same parser, recordsFromText, so both must be a bare JSON array.
 */
#include "HMRoqHomeHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include "HMFile.h"
#include "HMHttpService.h"
#include "HMIRSharedFunction.h"
#include "HMUserData.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Json.h"

using platform::net::SessionClient;
using platform::net::SessionResult;

SessionClient HMRoqHomeHandler::manager() {
  SessionClient m;
  m.setRequestWriter(platform::net::RequestWriter::Json);
  m.setResponseReader(platform::net::ResponseReader::Json);
  m.setTimeoutMs(10000);
  return m;
}

void HMRoqHomeHandler::roqRequestListdataWithBlock(Completion completion) {
  HMUserData& user = HMUserData::sharedInstance();
  const QJsonObject table{{"appkey", HMHttpService::appKey()},
                          {"time", HMIRSharedFunction::getCurrentTimeSince1970()},
                          {"uid", user.sh_UserID()},
                          {"ak", user.sh_AccessToken()},
                          {"vuid", HMIRSharedFunction::getUUIDString()}};
  const QString url = HMHttpService::signedUrl(
      HMHttpService::serverAddress(QStringLiteral("adOperation")) + QLatin1String(kPath), table,
      HMHttpService::key(QStringLiteral("pointsSuffix")));
  // The table goes in a second time as the request's parameters, which gives the unsigned copy
  // after the signed query.
  manager().get(QUrl(url), table, [completion](const SessionResult& r) {
    if (!r.ok()) {
      if (completion) completion(false, r.error);
      return;
    }
    const QJsonObject reply = r.json.toObject();
    const auto code = platform::core::json::exactInteger(reply.value(QLatin1String("code")));
    const QJsonValue data = reply.value(QLatin1String("data"));
    // The code must be an exact integer 0; a reply without one counts as a failure, not as zero.
    const bool good = r.json.isObject() && code && *code == 0 && data.isArray();
    if (good) storeRoqDataToFile(data);
    // Runs after the store, so the caller can reread the list at once. A refused or malformed
    // reply arrives as false with no error, so callers must test the flag and not the error.
    if (completion) completion(good, std::nullopt);
  });
}

QList<HMRoqHomeCategoryModel> HMRoqHomeHandler::recordsFromText(const QString& text) {
  QList<HMRoqHomeCategoryModel> out;
  const auto parsed = platform::core::json::parse(text.toUtf8());
  // A parse failure and a non-array both give an empty list, which getCategoryDatas treats like a
  // missing cache.
  if (!parsed || !parsed->isArray()) return out;
  for (const QJsonValue& v : parsed->toArray()) {
    if (!v.isObject()) continue;
    if (auto m = HMRoqHomeCategoryModel::fromJson(v.toObject())) out.append(*m);
  }
  return out;
}

QList<HMRoqHomeCategoryModel> HMRoqHomeHandler::getCategoryDatas() {
  const auto cached = HMFile::sharedInstance().readCacheMessageDirectory_fileName(
      QLatin1String(kCacheFolder), QLatin1String(kCacheFile));
  if (cached) {
    QList<HMRoqHomeCategoryModel> records = recordsFromText(*cached);
    // Falls through on an empty list, so a cached "[]" shows the default entries instead of a
    // blank home.
    if (!records.isEmpty()) return records;
  }
  return getLocalDatas();
}

QList<HMRoqHomeCategoryModel> HMRoqHomeHandler::getLocalDatas() {
  const auto text = roqDataWithLocalFile();
  return text ? recordsFromText(*text) : QList<HMRoqHomeCategoryModel>{};
}

std::optional<QString> HMRoqHomeHandler::roqDataWithLocalFile() {
  QFile f(platform::core::paths::resource(QStringLiteral("bundle/tvroq_home.json")));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // Reads at most 1 << 20 bytes (1,048,576); a longer resource would be cut off and no longer
  // parse as an array.
  return QString::fromUtf8(f.read(1 << 20));
}

bool HMRoqHomeHandler::storeRoqDataToFile(const QJsonValue& data) {
  // An object is accepted as well, but recordsFromText makes no records from one.
  if (!data.isArray() && !data.isObject()) return false;
  // The server's list as it came: compact, never indented.
  const QByteArray text = platform::core::json::compact(data);
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(text), QLatin1String(kCacheFolder), QLatin1String(kCacheFile));
}
