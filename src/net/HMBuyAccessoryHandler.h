#pragma once
// The accessory page's own handler (not shared): fetches the purchase document, turns
// its "ios" list into offers, hands them to the page on the main thread and keeps the
// list in the cache file Documents/buyaccessory/buyaccessory.json, so the next opening
// starts with the newest offers. A failed or unreadable answer tells the page nothing
// and leaves the cache as it was.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <memory>
#include <optional>

#include "CLBuyAccessory.h"
#include "HMHttpServiceBuyAccessory.h"
#include "platform/core/WeakDelegate.h"

class HMBuyAccessoryHandlerDelegate {
 public:
  virtual ~HMBuyAccessoryHandlerDelegate() = default;
  // The fresh offers, on the main thread.
  virtual void responesData(const QList<CLBuyAccessory>& offers) = 0;
};

class HMBuyAccessoryHandler : public HMHttpServiceBuyAccessoryDelegate,
                              public std::enable_shared_from_this<HMBuyAccessoryHandler> {
 public:
  static constexpr const char* kCacheDirectory = "buyaccessory";
  static constexpr const char* kCacheFile = "buyaccessory.json";

  // A new handler with its own request object, whose delegate it is.
  static std::shared_ptr<HMBuyAccessoryHandler> init();

  void setDelegate(const std::shared_ptr<HMBuyAccessoryHandlerDelegate>& d) { delegate_.set(d); }
  void setDelegate(HMBuyAccessoryHandlerDelegate* d) { delegate_.set(d); }  // a QObject

  const std::shared_ptr<HMHttpServiceBuyAccessory>& httpService() const { return httpService_; }

  void requestData();
  // The cached offers; empty when there is no cache or it cannot be read.
  QList<CLBuyAccessory> getStorageData() const;

  // On the request's queue: flag 0 with an "ios" list hands it to handlerData; anything
  // else is ignored.
  void resultOfMoments_parameters(int flag, const std::optional<QJsonObject>& dic) override;
  // Parses the list, hands the offers to the delegate on the main queue and writes the
  // list to the cache.
  void handlerData(const QJsonArray& list);
  static QList<CLBuyAccessory> parseData(const QJsonArray& list);
  bool storeDataToFile(const QJsonArray& list) const;
  // Hands the offers to the delegate on the main queue.
  void responesData(const QList<CLBuyAccessory>& offers);

 private:
  HMBuyAccessoryHandler() = default;

  std::shared_ptr<HMHttpServiceBuyAccessory> httpService_;
  platform::core::WeakDelegate<HMBuyAccessoryHandlerDelegate> delegate_;
};
