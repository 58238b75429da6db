/*
 * Fetches the history log with a plain GET, stores its entries in a cache file and then posts a
 * notification. The base class carries the request and calls responseSuccess with the raw body;
 * storeReply checks and writes it. Listeners are told only after the file is written.
 */
#include "HMNetworkUpdateInfo.h"

#include <QJsonDocument>
#include <mutex>

#include "HMFile.h"
#include "HMHistoryLog.h"
#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"

namespace {
struct SharedUpdateInfo {
  std::once_flag made;
  std::shared_ptr<HMNetworkUpdateInfo> instance;
};
}  // namespace

std::shared_ptr<HMNetworkUpdateInfo> HMNetworkUpdateInfo::sharedInstance() {
  auto& holder = platform::core::AppContext::current().service<SharedUpdateInfo>();
  // The holder is a service of the application context, and the once flag lets concurrent first
  // callers share one instance. It must be owned by a shared_ptr, since the base class refuses to
  // send otherwise.
  std::call_once(holder.made,
                 [&] { holder.instance = std::make_shared<HMNetworkUpdateInfo>(Token{}); });
  return holder.instance;
}

void HMNetworkUpdateInfo::requestUpdateDBInfo() {
  const auto& settings = platform::core::Settings::shared();
  const QString address =
      settings.string(QStringLiteral("servers.irUpgrade")) + QStringLiteral("/historylog");
  // The two-text arg fills %1 and %2 in one pass, which leaves %3 for the random number.
  const QString url = QStringLiteral("%1?appkey=%2&rd=%3")
                          .arg(address, settings.string(QStringLiteral("keys.irUpgradeAppKey")))
                          .arg(platform::core::Random::shared().uniform(10000));
  requestOperationWithURL_requestType_parameters(url, 0, std::nullopt);
}

bool HMNetworkUpdateInfo::storeReply(const QByteArray& body) {
  const auto items = HMHistoryLog::itemsOfReply(body, HMHistoryLog::limits());
  // A reply without usable entries stops here, before the write, so the log stored earlier stays
  // as it was.
  if (!items) return false;
  // The server's entries as they came: compact, never indented.
  const QString text = QString::fromUtf8(platform::core::json::compact(*items));
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(text, HMHistoryLog::kFolder,
                                                                       HMHistoryLog::kFileName);
}

void HMNetworkUpdateInfo::responseSuccess(const QByteArray& data) {
  if (!storeReply(data)) return;
  platform::core::mainQueue()->async([] {
    // The block runs later on the main queue, and the application context may be gone by then.
    if (!platform::core::AppContext::exists()) return;
    platform::core::NotificationCenter::defaultCenter().post(QLatin1String(kLogStored));
  });
}
