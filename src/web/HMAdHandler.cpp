#include "HMAdHandler.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QUrl>
#include <algorithm>
#include <future>

#include "HMFile.h"
#include "HMHttpAd.h"
#include "HMIRSharedFunction.h"
#include "HMLaunchHandler.h"
#include "HMRedPacketHandler.h"
#include "HMServiceData.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/net/HttpClient.h"

namespace {

const QString kAdHandlerLog = QStringLiteral("ads");

std::optional<qint64> adHandlerOptionalInteger(const QJsonValue& v) {
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isDouble() && !platform::core::json::exactInteger(v)) return std::nullopt;
  return HMBannerObj::adInteger(v);
}

// The launch picture's bytes, fetched while the caller waits (http and https only, within
// the picture limit); empty when the fetch fails.
QByteArray adHandlerFetchPicture(const QString& address) {
  const QUrl url(address);
  if (!url.isValid() ||
      (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https"))) {
    return {};
  }
  platform::net::HttpRequest request;
  request.url = url;
  request.timeoutMs = 10000;
  request.maxBytes = HMLaunchModel::pictureLimit();
  auto promise = std::make_shared<std::promise<QByteArray>>();
  std::future<QByteArray> result = promise->get_future();
  platform::net::HttpClient::shared().send(
      request, platform::core::mainQueue(), [promise](const platform::net::HttpResponse& r) {
        promise->set_value(!r.failed() && r.status >= 200 && r.status < 300 ? r.body
                                                                            : QByteArray());
      });
  if (platform::core::isMainThread()) {
    while (result.wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
      platform::core::drainMainQueue();
    }
    return result.get();
  }
  // A client that goes away drops its requests unanswered: do not wait for ever then.
  if (result.wait_for(std::chrono::seconds(60)) != std::future_status::ready) return {};
  return result.get();
}

bool adHandlerIsPictureSize(const QJsonValue& entry, const QString& size) {
  return entry.toObject().value(QStringLiteral("size")).toString() == size;
}

}  // namespace

struct HMAdHandler::Forwarder : HMHttpAdDelegate {
  HMAdHandler* handler = nullptr;
  void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) override {
    handler->resultOfRequest_parameters(flag, parameters);
  }
};

HMAdHandler& HMAdHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMAdHandler>();
}

HMAdHandler::HMAdHandler() : forwarder_(std::make_shared<Forwarder>()) {
  forwarder_->handler = this;
}

HMAdHandler::~HMAdHandler() = default;

std::shared_ptr<HMHttpAd> HMAdHandler::httpAd() {
  std::lock_guard lock(mutex_);
  if (!httpAd_) {
    httpAd_ = std::make_shared<HMHttpAd>();
    httpAd_->setDelegate(std::static_pointer_cast<HMHttpAdDelegate>(forwarder_));
  }
  return httpAd_;
}

int HMAdHandler::maxItems() {
  return int(std::clamp<qint64>(
      platform::core::Settings::shared().integer(QStringLiteral("ads.maxItems"), 2000), 0,
      1 << 20));
}

qint64 HMAdHandler::maxCacheBytes() {
  return platform::core::Settings::shared().integer(QStringLiteral("ads.maxCacheBytes"),
                                                    4 * 1024 * 1024);
}

void HMAdHandler::requestAdDataWithBlock(Block block) {
  {
    std::lock_guard lock(mutex_);
    adDataBlock_ = std::move(block);
  }
  httpAd()->requestADServiceData();
}

void HMAdHandler::resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) {
  if (flag != 0) return;
  const QJsonValue oplist = parameters.value(QStringLiteral("oplist"));
  if (!oplist.isArray()) return;
  handlerData(oplist.toArray());
  Block block;
  {
    std::lock_guard lock(mutex_);
    block = adDataBlock_;
  }
  if (block) block(0);
}

HMAdHandler::Pass HMAdHandler::distribute(const QJsonArray& oplist, double screenHeight,
                                          int maxItems) {
  Pass pass;
  const QString wanted =
      screenHeight < 568 ? QStringLiteral("640*960") : QStringLiteral("640*1136");
  int read = 0;
  for (const QJsonValue& value : oplist) {
    if (read++ >= maxItems) break;
    if (!value.isObject()) continue;
    const QJsonObject item = value.toObject();
    const qint64 position = HMBannerObj::adInteger(item.value(QStringLiteral("position")), -1);
    const qint64 type = HMBannerObj::adInteger(item.value(QStringLiteral("type")), -1);
    if (position == 1 && type == 2) {
      HMLaunchModel m;
      m.startTime = adHandlerOptionalInteger(item.value(QStringLiteral("start_tick")));
      m.endTime = adHandlerOptionalInteger(item.value(QStringLiteral("end_tick")));
      m.action = adHandlerOptionalInteger(item.value(QStringLiteral("action")));
      m.actionArgs = item.value(QStringLiteral("args")).toObject();
      m.clickable = adHandlerOptionalInteger(item.value(QStringLiteral("clickable")));
      m.weight = adHandlerOptionalInteger(item.value(QStringLiteral("weight")));
      for (const QJsonValue& entry : item.value(QStringLiteral("urls")).toArray()) {
        if (adHandlerIsPictureSize(entry, wanted)) {
          m.imageURL = entry.toObject().value(QStringLiteral("url")).toString();
        }
      }
      pass.launch << m;
    } else if (position == 2 && type == 3) {
      pass.web << *HMBannerObj::fromAdItem(item);
    } else if (position == 3 || position == 16) {
      (position == 3 ? pass.service : pass.roq).append(item);
      if (std::optional<HMBannerObj> record = HMBannerObj::fromAdItem(item)) {
        pass.banners << *record;
      }
    } else if (position >= 4 && position <= 14 && type == 1) {
      const QJsonValue text = item.value(QStringLiteral("text"));
      pass.captions << qMakePair(int(position), text.isString() ? text.toString() : QString());
    } else if (position == 15 && type == 3) {
      pass.redPackets << item;
    }
  }
  return pass;
}

void HMAdHandler::handlerData(const QJsonArray& oplist) {
  const double height = platform::core::DeviceInfo::shared().profile().size().height();
  Pass pass = distribute(oplist, height, maxItems());
  auto& data = HMServiceData::sharedInstance();
  for (const HMBannerObj& web : pass.web) data.addWeb(QVariant::fromValue(web));
  for (const HMBannerObj& banner : pass.banners) data.addBanner(QVariant::fromValue(banner));
  data.setCaptionsForAdPositions(pass.captions);
  for (const QJsonObject& item : pass.redPackets) HMRedPacketHandler::hm_setRedpacketInfoWith(item);
  for (HMLaunchModel& m : pass.launch) {
    if (!m.imageURL.isEmpty() && !m.setImageWithData(adHandlerFetchPicture(m.imageURL))) {
      platform::core::Log::info(
          kAdHandlerLog, QStringLiteral("launch picture not usable: %1").arg(m.imageURL.left(200)));
    }
  }
  HMLaunchHandler::sharedInstance().saveLaunchArrayToUserDefault(pass.launch);
  storeDataToFile(pass.service);
  storeRoqDataToFile(pass.roq);
  data.postWebDialogIfAny();
}

bool HMAdHandler::storeDataToFile(const QJsonArray& items) const {
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::pretty(items)), kBannerDirectory, kBannerFile);
}

bool HMAdHandler::storeRoqDataToFile(const QJsonArray& items) const {
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::pretty(items)), kRoqBannerDirectory, kRoqBannerFile);
}

bool HMAdHandler::checkTimeIntervalWithData_now(const QJsonObject& item, double now) {
  const QJsonValue s = item.value(QStringLiteral("start_tick"));
  const QJsonValue e = item.value(QStringLiteral("end_tick"));
  const double start = s.isString() ? s.toString().trimmed().toDouble() : s.toDouble();
  const double end = e.isString() ? e.toString().trimmed().toDouble() : e.toDouble();
  if (start == -1 && end == -1) return true;
  return start <= now && now <= end;
}

bool HMAdHandler::checkTimeIntervalWithData(const QJsonObject& item) {
  return checkTimeIntervalWithData_now(item, double(platform::core::clock().nowMs()) / 1000.0);
}

QList<HMBannerObj> HMAdHandler::recordsFromCacheText(const QString& text, double now) {
  QList<HMBannerObj> out;
  if (text.size() > maxCacheBytes()) return out;
  const std::optional<QJsonValue> parsed = platform::core::json::parse(text.toUtf8());
  if (!parsed || !parsed->isArray()) return out;
  int read = 0;
  const int limit = maxItems();
  for (const QJsonValue& value : parsed->toArray()) {
    if (read++ >= limit) break;
    const QJsonObject item = value.toObject();
    const qint64 type = HMBannerObj::adInteger(item.value(QStringLiteral("type")), -1);
    if (type == 3) {
      HMBannerObj record = *HMBannerObj::fromAdItem(item);
      record.start_tick = -1;
      record.end_tick = -1;
      out << record;
    } else if (type == 2 && checkTimeIntervalWithData_now(item, now)) {
      out << *HMBannerObj::fromAdItem(item);
    }
  }
  return out;
}

namespace {

QList<HMBannerObj> adHandlerReadCache(const QString& directory, const QString& file) {
  // A file past the limit is not read at all.
  const QFileInfo info(platform::core::paths::documents() + QLatin1Char('/') + directory +
                       QLatin1Char('/') + file);
  if (info.exists() && info.size() > HMAdHandler::maxCacheBytes()) return {};
  const std::optional<QString> text =
      HMFile::sharedInstance().readCacheMessageDirectory_fileName(directory, file);
  if (!text) return {};
  return HMAdHandler::recordsFromCacheText(*text, double(platform::core::clock().nowMs()) / 1000.0);
}

}  // namespace

QList<HMBannerObj> HMAdHandler::getStorageData() const {
  return adHandlerReadCache(kBannerDirectory, kBannerFile);
}

QList<HMBannerObj> HMAdHandler::getRoqStorageData() const {
  return adHandlerReadCache(kRoqBannerDirectory, kRoqBannerFile);
}
