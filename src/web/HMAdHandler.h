#pragma once
// The ad list: one request at launch (HMHttpAd), and the pass over its "oplist" that
// hands every item by its position to what uses it: launch ads (HMLaunchHandler), web
// dialogs and banners (HMServiceData), captions, the red packet, and the two banner
// caches Documents/ad_banner/ad_banner.json (position 3) and
// Documents/roq_ad_banner/roq_ad_banner.json (position 16, the TV-assistant home).
//
// The pass runs on the request's queue (launch pictures are fetched there, one after
// another, before the launch list is stored); only the web-dialog notification goes to
// the main queue. The reply, the items and the caches are read within limits
// ("ads.maxReplyBytes", "ads.maxItems", "ads.maxCacheBytes"). A service of the
// application context; any thread.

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
  // on the request's queue, once a usable reply has been processed; nothing else calls it.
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

  // The pass over "oplist".
  void handlerData(const QJsonArray& oplist);

  // What the pass takes from "oplist" before anything is stored: launch models with
  // their picture chosen (not fetched), web-dialog and banner records, raw cache items,
  // captions by position (null: "text" missing) and the red-packet items, in order.
  struct Pass {
    QList<HMLaunchModel> launch;
    QList<HMBannerObj> web;
    QList<HMBannerObj> banners;
    QJsonArray service;
    QJsonArray roq;
    QList<QPair<int, QString>> captions;
    QList<QJsonObject> redPackets;
  };
  // `screenHeight` in points picks the launch picture: below 568 "640*960", else
  // "640*1136". Items past `maxItems` are not read.
  static Pass distribute(const QJsonArray& oplist, double screenHeight, int maxItems);
  static int maxItems();
  static qint64 maxCacheBytes();

  // Delegate callback of the request.
  void resultOfRequest_parameters(qint64 flag, const QJsonObject& parameters);

  std::shared_ptr<HMHttpAd> httpAd();

 private:
  struct Forwarder;
  std::shared_ptr<Forwarder> forwarder_;
  mutable std::mutex mutex_;
  std::shared_ptr<HMHttpAd> httpAd_;
  Block adDataBlock_;
};
