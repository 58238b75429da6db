/*
 * Fetches the brand rows of one appliance type, stores them through HMGainIrData and then moves
 * the type's stored version forward. A request sends the stored version as "vc"; the reply is
 * unsealed and split into rows and version by a parser that touches no shared state, so it can run
 * on the background queue. The type table is the one member shared between threads, and mutex_
 * guards it.
 */
#include "HMNetBrandListUpdate.h"

#include <QJsonObject>
#include <limits>

#include "HMDownloadBounds.h"
#include "HMGainIrData.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

HMNetBrandListUpdate& HMNetBrandListUpdate::sharedInstance() {
  return platform::core::AppContext::current().service<HMNetBrandListUpdate>();
}

HMNetBrandListUpdate::HMNetBrandListUpdate()
    : typeIndexs_{
          {1, QStringLiteral("tv")},     {2, QStringLiteral("stb")},   {3, QStringLiteral("ac")},
          {4, QStringLiteral("dvd")},    {5, QStringLiteral("fan")},   {6, QStringLiteral("amp")},
          {7, QStringLiteral("aud")},    {8, QStringLiteral("w_ac")},  {9, QStringLiteral("proj")},
          {10, QStringLiteral("vcr")},   {11, QStringLiteral("auto")}, {12, QStringLiteral("bath")},
          {13, QStringLiteral("air_p")}, {0, QStringLiteral("others")}} {}

// Returns a copy made under the lock, so a caller can go on reading it while another thread
// replaces the table.
QHash<qint64, QString> HMNetBrandListUpdate::typeIndexs() const {
  std::lock_guard lock(mutex_);
  return typeIndexs_;
}

void HMNetBrandListUpdate::setTypeIndexs(const QHash<qint64, QString>& table) {
  std::lock_guard lock(mutex_);
  typeIndexs_ = table;
}

QString HMNetBrandListUpdate::versionKey(qint64 typeId) {
  return QStringLiteral("%1_%2").arg(QStringLiteral("BRANDLIST_VERIONCODE")).arg(typeId);
}

std::optional<HMNetBrandListUpdate::Reply> HMNetBrandListUpdate::parseBrandListReply(
    const QByteArray& body, const QString& hexKey, qsizetype maxBytes) {
  // A body that fails to unseal and one that unseals to something other than an object end the
  // same way, with no reply.
  const QJsonValue unsealed = HMDBDao::unseal(body, hexKey, maxBytes);
  if (!unsealed.isObject()) return std::nullopt;
  const QJsonObject object = unsealed.toObject();
  Reply reply;
  reply.list = object.value(QStringLiteral("list"));
  const QJsonValue version = object.value(QStringLiteral("version"));
  // A version past a 64-bit integer is no version.
  if (version.isDouble()) {
    // toInteger gives back its default for a number that is no exact 64-bit integer, such as 3.5
    // or 1e30. The smallest qint64 serves as that default, so a version of exactly that value also
    // counts as none.
    constexpr qint64 kNotExact = std::numeric_limits<qint64>::min();
    if (const qint64 v = version.toInteger(kNotExact); v != kNotExact) reply.version = v;
  }
  return reply;
}

void HMNetBrandListUpdate::requestBrandListUpdate(qint64 typeId,
                                                  std::function<void(bool stored)> done) {
  auto& prefs = platform::core::Preferences::standard();
  const QString key = versionKey(typeId);
  // A type without a stored version asks with 1, whereas integerForKey alone could not tell a
  // missing value from a stored one.
  const qint64 vc = prefs.hasStoredValue(key) ? prefs.integerForKey(key) : 1;
  const QString server =
      platform::core::Settings::shared().string(QStringLiteral("servers.irUpgrade"));
  const QString address =
      QStringLiteral("%1/duro/brand_list/%2/update").arg(server, typeIndexs().value(typeId));
  platform::net::HttpRequest request;
  request.url = QUrl(QStringLiteral("%1?vc=%2&t=%3")
                         .arg(address)
                         .arg(vc)
                         .arg(platform::core::Random::shared().uniform(10000)));
  request.timeoutMs = 10000;
  // A server trickling its answer is given up by the download's deadline and pace floor.
  const auto bounds = HMDownloadBounds::make();
  bounds->watch(request);
  // The completion captures bounds, which keeps the deadline alive until the request ends.
  // Watching comes before the send because it works on the request, and starting comes after
  // because it needs the task.
  const platform::net::HttpTaskPtr task = platform::net::HttpClient::shared().send(
      request, platform::core::globalQueue(platform::core::QueuePriority::Background),
      [key, done, bounds](const platform::net::HttpResponse& response) {
        bounds->stop();
        bool stored = false;
        if (!response.failed() && response.status >= 200 && response.status < 300 &&
            !response.body.isEmpty()) {
          const auto reply = parseBrandListReply(response.body, HMDBDao::downloadKey(),
                                                 HMDBDao::maxUnsealedBytes());
          // The order matters: rows first, version second. If the insert fails, or the reply has
          // no version, the old version stays and the next request asks with the same "vc" again.
          if (reply && HMGainIrData::sharedInstance().databaseBrandListInsertWith(reply->list) &&
              reply->version) {
            platform::core::Preferences::standard().setInteger(key, *reply->version);
            stored = true;
          }
        }
        // Reached on every outcome, so a caller also hears of a failed request, an empty body or
        // an unreadable reply, as false.
        if (done) done(stored);
      });
  bounds->start(task);
}
