/*
 * Two routes end in the same kind of offer list. A network answer passes through
 * resultOfMoments_parameters into handlerData, which parses it, queues the delegate call and then
 * writes the raw array to the cache; getStorageData reads that file back through the same
 * parseData. Because the file holds the server's array and not the parsed offers, one parser
 * serves both routes.
 */
#include "HMBuyAccessoryHandler.h"

#include <QJsonDocument>

#include "HMFile.h"
#include "HMHttpService.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"

std::shared_ptr<HMBuyAccessoryHandler> HMBuyAccessoryHandler::init() {
  // The constructor is private, so std::make_shared cannot reach it. Handing the new object to a
  // shared_ptr also sets up weak_from_this, which responesData relies on.
  std::shared_ptr<HMBuyAccessoryHandler> handler(new HMBuyAccessoryHandler());
  handler->httpService_ = std::make_shared<HMHttpServiceBuyAccessory>();
  handler->httpService_->setDelegate(
      std::static_pointer_cast<HMHttpServiceBuyAccessoryDelegate>(handler));
  return handler;
}

void HMBuyAccessoryHandler::requestData() { httpService_->requestBuyAccessory(); }

QList<CLBuyAccessory> HMBuyAccessoryHandler::getStorageData() const {
  const std::optional<QString> text =
      HMFile::sharedInstance().readCacheMessageDirectory_fileName(kCacheDirectory, kCacheFile);
  if (!text) return {};
  const QJsonDocument doc = platform::core::json::document(text->toUtf8());
  return doc.isArray() ? parseData(doc.array()) : QList<CLBuyAccessory>();
}

void HMBuyAccessoryHandler::resultOfMoments_parameters(int flag,
                                                       const std::optional<QJsonObject>& dic) {
  if (flag != 0 || !dic) return;
  const QJsonValue list = dic->value("ios");
  if (list.isArray()) handlerData(list.toArray());
}

void HMBuyAccessoryHandler::handlerData(const QJsonArray& list) {
  responesData(parseData(list));
  storeDataToFile(list);
}

QList<CLBuyAccessory> HMBuyAccessoryHandler::parseData(const QJsonArray& list) {
  QList<CLBuyAccessory> out;
  // An element that is not an object becomes an empty one, so the result has one offer per
  // element.
  for (const QJsonValue& v : list) out.append(CLBuyAccessory::fromOffer(v.toObject()));
  return out;
}

bool HMBuyAccessoryHandler::storeDataToFile(const QJsonArray& list) const {
  // The server's list as it came: compact, never indented.
  return HMFile::sharedInstance().writeCacheMessage_directory_fileName(
      QString::fromUtf8(platform::core::json::compact(list)), kCacheDirectory, kCacheFile);
}

void HMBuyAccessoryHandler::responesData(const QList<CLBuyAccessory>& offers) {
  // The queued block holds only a weak reference: if the handler is gone before the main queue
  // runs it, the offers are dropped.
  std::weak_ptr<HMBuyAccessoryHandler> weak = weak_from_this();
  platform::core::dispatchMain([weak, offers] {
    if (auto self = weak.lock()) {
      self->delegate_.with([&](HMBuyAccessoryHandlerDelegate& d) { d.responesData(offers); });
    }
  });
}
