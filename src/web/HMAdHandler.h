#pragma once
// The ad list: one request at launch (HMHttpAd), and the pass over its "oplist" that
// hands every item by its position to what uses it: launch ads (HMLaunchHandler), web
// dialogs and banners (HMServiceData), captions, the red packet, and the two banner
// caches Documents/ad_banner/ad_banner.json (position 3) and
// Documents/roq_ad_banner/roq_ad_banner.json (position 16, the TV-assistant home).
//
// The pass runs on the request's queue. Of the reply's launch ads only the first
// "ads.maxLaunchAds" are kept, and only their pictures are fetched: side by side, without
// waiting. When the last one is in (or has failed) the pass's later steps follow on the
// fetches' queue: the launch list is stored, then both caches, then the web-dialog
// notification (posted to the main queue) and the block. A pass overtaken by a newer one
// meanwhile stores none of these (the newer one does), and a pass whose pictures never
// arrive (the app quit) leaves the stores as they were. The reply, the items and the
// caches are read within limits ("ads.maxReplyBytes", "ads.maxItems",
// "ads.maxCacheBytes"). A service of the application context; any thread.

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "HMBannerObj.h"
#include "HMLaunchModel.h"

class HMHttpAd;

class HMAdHandler {
 public:
  static inline const QString kBannerDirectory = QStringLiteral("ad_banner");
  static inline const QString kBannerFile = QStringLiteral("ad_banner.json");
  static inline const QString kRoqBannerDirectory = QStringLiteral("roq_ad_banner");
  static inline const QString kRoqBannerFile = QStringLiteral("roq_ad_banner.json");

  static HMAdHandler& sharedInstance();
  HMAdHandler();
  ~HMAdHandler();

  using Block = std::function<void(qint64)>;
  // Keeps `block` (replacing an earlier one) and sends the request. The block gets 0,
  // off the main thread, once a usable reply has been processed (its launch pictures
  // included); nothing else calls it.
  void requestAdDataWithBlock(Block block);

  // The banner records of the position-3 and position-16 caches, in the file's order:
  // type 3 with its ticks read as -1, type 2 only while its window holds. Empty when the
  // file is missing or unreadable.
  QList<HMBannerObj> getStorageData() const;
  QList<HMBannerObj> getRoqStorageData() const;
  // The same from a cache file's text at `now` (seconds since 1970).
  static QList<HMBannerObj> recordsFromCacheText(const QString& text, double now);

  // Both ticks -1, or start <= now <= end (now with its fraction).
  static bool checkTimeIntervalWithData(const QJsonObject& item);
  static bool checkTimeIntervalWithData_now(const QJsonObject& item, double now);

  // Write the raw items, pretty-printed, replacing the file (also with an empty list).
  bool storeDataToFile(const QJsonArray& items) const;
  bool storeRoqDataToFile(const QJsonArray& items) const;

  // The pass over "oplist" (the block is not called). Returns once the pictures of the
  // kept launch ads are asked for; the pass ends when they are in.
  void handlerData(const QJsonArray& oplist);

  // What the pass takes from "oplist" before anything is stored: the launch models kept
  // with their picture chosen (not fetched) and how many more the reply offered,
  // web-dialog and banner records, raw cache items, captions by position (null: "text"
  // missing) and the red-packet items, in order.
  struct Pass {
    QList<HMLaunchModel> launch;
    int launchLeftOut = 0;
    QList<HMBannerObj> web;
    QList<HMBannerObj> banners;
    QJsonArray service;
    QJsonArray roq;
    QList<QPair<int, QString>> captions;
    QList<QJsonObject> redPackets;
  };
  // `screenHeight` in points picks the launch picture: below 568 "640*960", else
  // "640*1136". Items past `maxItems` are not read; launch ads past the first
  // `maxLaunchAds` are counted, not kept.
  static Pass distribute(const QJsonArray& oplist, double screenHeight, int maxItems,
                         int maxLaunchAds);
  static int maxItems();
  static qint64 maxCacheBytes();

  // Delegate callback of the request.
  void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters);

  std::shared_ptr<HMHttpAd> httpAd();

 private:
  struct Forwarder;
  struct Passes;
  void runPass(const QJsonArray& oplist, bool thenBlock);
  // The steps after the walk, for pass `id` when it is still the newest: the web dialogs,
  // banners, captions and red packet into their holders, the launch list, both caches,
  // the web-dialog notification, then (`thenBlock`) the kept block.
  static void finishPass(const std::weak_ptr<Passes>& passes, quint64 id, const Pass& pass,
                         bool thenBlock);

  std::shared_ptr<Forwarder> forwarder_;
  // Which pass is the newest, the fetches it has out and the kept block; the fetches
  // hold it weakly.
  std::shared_ptr<Passes> passes_;
  mutable std::mutex mutex_;
  std::shared_ptr<HMHttpAd> httpAd_;
};
