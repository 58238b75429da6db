/*
 * Sorts the items of an ad reply into launch ads, web dialogs, banners, captions and two cache
 * files, and reads those caches back as records. A reply goes from the forwarder through
 * resultOfRequest_parameters to runPass, which sorts it with distribute, fetches the launch
 * pictures and ends in finishPass, where the stores are made. Passes can overlap, so each takes a
 * rising number and stores only while that number is still the newest. Display windows are not
 * checked when the caches are written but when they are read, in recordsFromCacheText.
 */
#include "HMAdHandler.h"

#include <QFileInfo>
#include <QUrl>
#include <algorithm>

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
#include "platform/ui/PictureDownload.h"

namespace {

const QString kAdHandlerLog = QStringLiteral("ads");

// Keeps "not given" apart from zero: a missing or null field gives no value, and so does text that
// is no whole number, while 12.7 passes the check and becomes 12.
std::optional<qint64> adHandlerOptionalInteger(const QJsonValue& v) {
  if (v.isUndefined() || v.isNull()) return std::nullopt;
  if (!v.isDouble() && !platform::core::json::exactInteger(v)) return std::nullopt;
  return HMBannerObj::adInteger(v);
}

// A launch picture's address that may be fetched: http and https only.
bool adHandlerFetchable(const QString& address) {
  const QUrl url(address);
  // QUrl lowercases the scheme while parsing, so an address written with HTTP in capitals passes
  // too; one without a scheme does not.
  return url.isValid() &&
         (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

void adHandlerLogUnusable(const HMLaunchModel& m) {
  platform::core::Log::info(kAdHandlerLog,
                            QStringLiteral("launch picture not usable: %1")
                                .arg(platform::core::Log::oneLine(m.imageURL.left(200))));
}

// An entry that is not an object reads as an empty one, so its size matches neither wanted text.
bool adHandlerIsPictureSize(const QJsonValue& entry, const QString& size) {
  return entry.toObject().value(QStringLiteral("size")).toString() == size;
}

}  // namespace

// State shared by overlapping passes. The first mutex guards the number, the fetches and the block
// and is held briefly; storing is held through a whole round of stores. finishPass takes storing
// first and the other inside it, and new code must keep that order.
struct HMAdHandler::Passes {
  std::mutex mutex;
  quint64 newest = 0;
  QList<platform::ui::PictureDownloadPtr> fetches;
  Block adDataBlock;
  // One pass's later steps at a time, so that the newest pass's stores come last.
  std::mutex storing;
};

// The request's delegate is this small object rather than the handler itself. Its pointer back
// owns nothing, so the handler must be alive when an answer comes.
struct HMAdHandler::Forwarder : HMHttpAdDelegate {
  HMAdHandler* handler = nullptr;
  void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) override {
    handler->resultOfRequest_parameters(flag, parameters);
  }
};

HMAdHandler& HMAdHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMAdHandler>();
}

HMAdHandler::HMAdHandler()
    : forwarder_(std::make_shared<Forwarder>()), passes_(std::make_shared<Passes>()) {
  forwarder_->handler = this;
}

HMAdHandler::~HMAdHandler() = default;

std::shared_ptr<HMHttpAd> HMAdHandler::httpAd() {
  std::lock_guard lock(mutex_);
  // Made on first use under the lock, so threads asking at once share one request object whose
  // delegate is already set.
  if (!httpAd_) {
    httpAd_ = std::make_shared<HMHttpAd>();
    httpAd_->setDelegate(std::static_pointer_cast<HMHttpAdDelegate>(forwarder_));
  }
  return httpAd_;
}

int HMAdHandler::maxItems() {
  // Clamped to 0 to 1048576, so the narrowing to int cannot overflow; a setting of 0 means no item
  // is read.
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
    // The block is kept before the request goes out, so that even a quick reply finds it. The lock
    // ends first, as sending needs no pass state.
    std::lock_guard lock(passes_->mutex);
    passes_->adDataBlock = std::move(block);
  }
  httpAd()->requestADServiceData();
}

void HMAdHandler::resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters) {
  // A failed request or a reply without a list starts no pass, so stores, running fetches and
  // block stay untouched. An empty list does start one, and it empties both cache files.
  if (flag != 0) return;
  const QJsonValue oplist = parameters.value(QStringLiteral("oplist"));
  if (!oplist.isArray()) return;
  runPass(oplist.toArray(), true);
}

HMAdHandler::Pass HMAdHandler::distribute(const QJsonArray& oplist, double screenHeight,
                                          int maxItems, int maxLaunchAds) {
  Pass pass;
  const QString wanted =
      screenHeight < 568 ? QStringLiteral("640*960") : QStringLiteral("640*1136");
  int read = 0;
  for (const QJsonValue& value : oplist) {
    // Entries that are not objects count towards the limit too: with a limit of 3, a number
    // followed by three ads yields two ads.
    if (read++ >= maxItems) break;
    if (!value.isObject()) continue;
    const QJsonObject item = value.toObject();
    const qint64 position = HMBannerObj::adInteger(item.value(QStringLiteral("position")), -1);
    const qint64 type = HMBannerObj::adInteger(item.value(QStringLiteral("type")), -1);
    if (position == 1 && type == 2) {
      if (pass.launch.size() >= maxLaunchAds) {
        ++pass.launchLeftOut;
        continue;
      }
      HMLaunchModel m;
      m.startTime = adHandlerOptionalInteger(item.value(QStringLiteral("start_tick")));
      m.endTime = adHandlerOptionalInteger(item.value(QStringLiteral("end_tick")));
      m.action = adHandlerOptionalInteger(item.value(QStringLiteral("action")));
      m.actionArgs = item.value(QStringLiteral("args")).toObject();
      m.clickable = adHandlerOptionalInteger(item.value(QStringLiteral("clickable")));
      m.weight = adHandlerOptionalInteger(item.value(QStringLiteral("weight")));
      for (const QJsonValue& entry : item.value(QStringLiteral("urls")).toArray()) {
        // The search does not stop at a match, so the last entry of the wanted size wins. Without
        // a match the address stays empty, and the ad is still kept, just never fetched.
        if (adHandlerIsPictureSize(entry, wanted)) {
          m.imageURL = entry.toObject().value(QStringLiteral("url")).toString();
        }
      }
      pass.launch << m;
    } else if (position == 2 && type == 3) {
      // The dereference relies on fromAdItem giving a record for type 3, which the branch has just
      // checked with the same reading of the field.
      pass.web << *HMBannerObj::fromAdItem(item);
    } else if (position == 3 || position == 16) {
      (position == 3 ? pass.service : pass.roq).append(item);
      // The raw item goes to its cache whatever its type; a banner record exists only for types 2
      // and 3.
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

void HMAdHandler::finishPass(const std::weak_ptr<Passes>& weak, quint64 id, const Pass& pass,
                             bool thenBlock) {
  // Downloads hold the state weakly, so an answer arriving after the handler is gone ends here.
  const std::shared_ptr<Passes> passes = weak.lock();
  if (!passes) return;
  Block block;
  {
    // Held until the last store is done. If a newer pass starts after the check below, its own
    // finishPass waits here and so writes after this one.
    std::lock_guard storing(passes->storing);
    {
      std::lock_guard lock(passes->mutex);
      if (passes->newest != id) {
        platform::core::Log::info(kAdHandlerLog,
                                  QStringLiteral("a newer ad list came meanwhile: not stored"));
        return;
      }
      passes->fetches.clear();
      // Copied, not taken: the block stays for later passes, and one set while the pictures were
      // loading replaces the earlier one.
      block = passes->adDataBlock;
    }
    // Only the newest pass adds its web dialogs and banners, captions and red packet: a
    // pass overtaken while its pictures came would otherwise add them once more beside
    // the newer pass's.
    auto& data = HMServiceData::sharedInstance();
    for (const HMBannerObj& web : pass.web) data.addWeb(QVariant::fromValue(web));
    for (const HMBannerObj& banner : pass.banners) data.addBanner(QVariant::fromValue(banner));
    data.setCaptionsForAdPositions(pass.captions);
    for (const QJsonObject& item : pass.redPackets)
      HMRedPacketHandler::hm_setRedpacketInfoWith(item);
    auto& handler = HMAdHandler::sharedInstance();
    HMLaunchHandler::sharedInstance().saveLaunchArrayToUserDefault(pass.launch);
    handler.storeDataToFile(pass.service);
    handler.storeRoqDataToFile(pass.roq);
    HMServiceData::sharedInstance().postWebDialogIfAny();
  }
  platform::core::Log::info(kAdHandlerLog, QStringLiteral("ad list stored"));
  // Called with both locks released, so the block may itself send a new request without
  // deadlocking.
  if (thenBlock && block) block(0);
}

void HMAdHandler::handlerData(const QJsonArray& oplist) { runPass(oplist, false); }

// Runs on the caller's thread up to the start of the downloads. The pass is shared because the
// picture callbacks outlive this call.
void HMAdHandler::runPass(const QJsonArray& oplist, bool thenBlock) {
  const double height = platform::core::DeviceInfo::shared().profile().size().height();
  auto pass = std::make_shared<Pass>(
      distribute(oplist, height, maxItems(), HMLaunchHandler::maxLaunchAds()));
  if (pass->launchLeftOut > 0) {
    platform::core::Log::info(kAdHandlerLog, QStringLiteral("%1 launch ads kept, %2 left out")
                                                 .arg(pass->launch.size())
                                                 .arg(pass->launchLeftOut));
  }

  // This pass is now the newest: the pictures an earlier one still waits for are not wanted.
  quint64 id = 0;
  QList<platform::ui::PictureDownloadPtr> stale;
  {
    std::lock_guard lock(passes_->mutex);
    id = ++passes_->newest;
    // Swapped out under the lock but cancelled after it, so that cancelling never runs with the
    // mutex held.
    stale.swap(passes_->fetches);
  }
  for (const platform::ui::PictureDownloadPtr& download : stale) download->cancel();

  QList<qsizetype> fetch;
  for (qsizetype i = 0; i < pass->launch.size(); ++i) {
    const HMLaunchModel& m = pass->launch.at(i);
    if (adHandlerFetchable(m.imageURL)) {
      fetch << i;
    } else if (!m.imageURL.isEmpty()) {
      adHandlerLogUnusable(m);
    }
  }
  const std::weak_ptr<Passes> weak = passes_;
  // With nothing to fetch no callback would ever end the pass, so it ends here, before this call
  // returns.
  if (fetch.isEmpty()) {
    finishPass(weak, id, *pass, thenBlock);
    return;
  }
  // The answers come one at a time on this queue; the last one ends the pass. From here
  // on only they touch the pass's launch models.
  const platform::core::QueuePtr queue =
      platform::core::makeSerialQueue(QStringLiteral("ad pictures"));
  // A plain counter is enough, because after this line only steps on the serial queue change it.
  auto pending = std::make_shared<qsizetype>(fetch.size());
  QList<platform::net::HttpRequest> requests;
  // The requests are all built before the first download starts; after that the queue may be
  // changing the launch models, and the loop below must not read them.
  for (qsizetype i : fetch) {
    platform::net::HttpRequest request;
    request.url = QUrl(pass->launch.at(i).imageURL);
    request.timeoutMs = 10000;
    request.maxBytes = HMLaunchModel::pictureLimit();
    requests << request;
  }
  // Each picture is downloaded on a connection of the pictures' in its host's turn, its
  // bytes held in their one bound and its time bounded as every picture download's; the
  // bytes are held until its picture is read on the pass's queue.
  QList<platform::ui::PictureDownloadPtr> tasks;
  for (qsizetype n = 0; n < fetch.size(); ++n) {
    const qsizetype i = fetch.at(n);
    const platform::net::HttpRequest& request = requests.at(n);
    tasks << platform::ui::downloadPicture(
        request, platform::ui::PictureDecoder::sourceOf(request.url),
        [weak, id, pass, pending, i, thenBlock, queue](
            const platform::net::HttpResponse& r,
            platform::ui::PictureDecoder::ConnectionPtr connection) {
          // Moves the answer to the serial queue; the captured pointers keep the pass, the counter
          // and the queue alive until then.
          queue->async([weak, id, pass, pending, i, thenBlock, r, connection] {
            HMLaunchModel& m = pass->launch[i];
            const bool fetched = !r.failed() && r.status >= 200 && r.status < 300;
            // A failed download skips the decoding, and its ad stays in the list without a new
            // picture.
            if (!fetched || !m.setImageWithData(r.body)) adHandlerLogUnusable(m);
            // Released only after the bytes have been read, and on failure as well; there may be
            // no connection at all.
            if (connection) connection->release();
            // Failures count down too, so one bad picture cannot hold up the pass: with three
            // fetches the counter goes 2, 1, 0 and the third answer finishes.
            if (--*pending == 0) finishPass(weak, id, *pass, thenBlock);
          });
        });
  }
  std::lock_guard lock(passes_->mutex);
  // Another pass may have started while these downloads were being set up. It could not see them
  // in the shared list, so they are cancelled here instead.
  if (passes_->newest == id) {
    passes_->fetches = tasks;
  } else {
    for (const platform::ui::PictureDownloadPtr& download : tasks) download->cancel();
  }
}

bool HMAdHandler::storeDataToFile(const QJsonArray& items) const {
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::compact(items)), kBannerDirectory, kBannerFile);
}

bool HMAdHandler::storeRoqDataToFile(const QJsonArray& items) const {
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::compact(items)), kRoqBannerDirectory, kRoqBannerFile);
}

bool HMAdHandler::checkTimeIntervalWithData_now(const QJsonObject& item, double now) {
  const QJsonValue s = item.value(QStringLiteral("start_tick"));
  const QJsonValue e = item.value(QStringLiteral("end_tick"));
  // Ticks may be numbers or text. A missing or unparsable one reads as 0, not -1, so an item
  // without ticks has a window that ended in 1970.
  const double start = s.isString() ? s.toString().trimmed().toDouble() : s.toDouble();
  const double end = e.isString() ? e.toString().trimmed().toDouble() : e.toDouble();
  if (start == -1 && end == -1) return true;
  // Both ends count: with 100 to 200, 200 is inside and 200.5 is outside.
  return start <= now && now <= end;
}

bool HMAdHandler::checkTimeIntervalWithData(const QJsonObject& item) {
  return checkTimeIntervalWithData_now(item, double(platform::core::clock().nowMs()) / 1000.0);
}

QList<HMBannerObj> HMAdHandler::recordsFromCacheText(const QString& text, double now) {
  QList<HMBannerObj> out;
  // Counts UTF-16 units rather than bytes; adHandlerReadCache checks the file's size in bytes
  // before loading.
  if (text.size() > maxCacheBytes()) return out;
  const std::optional<QJsonValue> parsed = platform::core::json::parse(text.toUtf8());
  if (!parsed || !parsed->isArray()) return out;
  int read = 0;
  const int limit = maxItems();
  for (const QJsonValue& value : parsed->toArray()) {
    if (read++ >= limit) break;
    const QJsonObject item = value.toObject();
    const qint64 type = HMBannerObj::adInteger(item.value(QStringLiteral("type")), -1);
    // Web pages are kept whatever their window, and the ticks of -1 tell later readers there is
    // none.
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
