#include "HMServerHandler.h"

#include <QFile>

#include "HMFile.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Clock.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"

HMServerHandler& HMServerHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMServerHandler>();
}

HMServerHandler::HMServerHandler() { initResources(); }

HMHttpServiceDynamic& HMServerHandler::httpService() {
  if (!httpService_) {
    httpService_ = std::make_shared<HMHttpServiceDynamic>();
    httpService_->setDelegate(static_cast<HMHttpServiceDelegate*>(this));
  }
  return *httpService_;
}

void HMServerHandler::requestServerDataWithBlock(Block block) {
  serverDataBlock_ = std::move(block);
  httpService().requestWithId(dynamicObj_ ? dynamicObj_->version_id : 0);
}

bool HMServerHandler::checkTimeIntervalWithStartTime_EndTime(qint64 start, qint64 end) {
  if (start == -1 && end == -1) return true;
  const double now = platform::core::clock().now();
  return double(start) <= now && now <= double(end);
}

std::optional<QByteArray> HMServerHandler::serverDynamicDataWithLocalFile() {
  QFile f(platform::core::paths::resource(kDefaultResource));
  if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
  // One byte past the limit is enough for the reader to refuse an oversized file.
  return f.read(HMServerDynmicObj::limits().maxBytes + 1);
}

void HMServerHandler::storeDataToFile(const QJsonObject& document) {
  HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::compact(document)), kCacheFolder, kCacheFile);
}

void HMServerHandler::deleteDataFile() {
  HMFile::sharedInstance().deleteCacheMessageDirectory_fileName(kCacheFolder, kCacheFile);
}

void HMServerHandler::initResources() {
  const HMServerDynmicObj::Limits limits = HMServerDynmicObj::limits();
  const std::optional<QByteArray> defaultText = serverDynamicDataWithLocalFile();
  std::optional<QByteArray> text;
  if (const auto cached =
          HMFile::sharedInstance().readCacheMessageDirectory_fileName(kCacheFolder, kCacheFile)) {
    const QByteArray cacheText = cached->toUtf8();
    const auto document = HMServerDynmicObj::documentWithText(cacheText, limits);
    // An absent tick reads as 0.
    const bool current =
        document && checkTimeIntervalWithStartTime_EndTime(
                        HMServerDynmicObj::integerOf(document->value("start_tick")).value_or(0),
                        HMServerDynmicObj::integerOf(document->value("end_tick")).value_or(0));
    // An unreadable or not yet (or no longer) current cache waits on disk.
    text = current ? std::optional<QByteArray>(cacheText) : defaultText;
  } else {
    text = defaultText;
  }
  if (!text) return;  // neither gives a text: the current document stays
  dynamicObj_ = HMServerDynmicObj::modelWithText(*text, limits);
  if (dynamicObj_ && !dynamicObj_->items.isEmpty()) return;
  // The text gave no rows: the default document, and the cache goes.
  dynamicObj_ = defaultText ? HMServerDynmicObj::modelWithText(*defaultText, limits) : std::nullopt;
  deleteDataFile();
}

int HMServerHandler::handleReply(const QJsonObject& reply) {
  const auto code = HMServerDynmicObj::integerOf(reply.value(QStringLiteral("code")));
  if (!code || *code != 0) return 1;
  const auto action = HMServerDynmicObj::integerOf(reply.value(QStringLiteral("action")));
  if (!action) return 1;
  switch (*action) {
    case 3:
      deleteDataFile();
      initResources();
      return 0;
    case 2: {
      // Without a document the reply is not usable (the requester would wait forever).
      // The document is read as the cache file will hold it.
      const QJsonValue data = reply.value(QStringLiteral("data"));
      if (!data.isObject() || !HMServerDynmicObj::modelWithText(platform::core::json::compact(data),
                                                                HMServerDynmicObj::limits())) {
        platform::core::Log::warn(QStringLiteral("service"),
                                  QStringLiteral("layout reply without a readable document"));
        return 1;
      }
      storeDataToFile(data.toObject());
      initResources();
      return 0;
    }
    case 1:
      if (!dynamicObj_ || dynamicObj_->version_id == 0) return 3;
      if (checkTimeIntervalWithStartTime_EndTime(dynamicObj_->start_tick, dynamicObj_->end_tick)) {
        return 3;
      }
      initResources();
      return 0;
    default:
      return 1;  // an action the app does not know: nothing usable
  }
}

void HMServerHandler::resultOfRequest_parameters(qint64 type, const QJsonValue& parameters) {
  int result = 0;
  switch (type) {
    case 0:
      result = handleReply(parameters.toObject());
      break;
    case 1:
      result = 1;
      break;
    case 2:
      result = 2;
      break;
    default:
      return;
  }
  // A copy: the block may make the next request, which replaces it.
  const Block block = serverDataBlock_;
  if (block) block(result, QVariant());
}
