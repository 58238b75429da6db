/*
 * Serves the service-page captions and the banner and web-dialog lists filled from the ad data.
 * One table ties a caption's name, preference key, default text and ad position together, and the
 * getters and setters reach it by row index. Caption reads go to the preferences store on each
 * call, while caption writes funnel into storeCaptions. The two lists stay in memory behind mutex_
 * and are handed out as copies.
 */
#include "HMServiceData.h"

#include "platform/core/AppContext.h"

#include "platform/core/Dispatch.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"

namespace {

struct Caption {
  const char* name;
  const char* key;
  const char* fallback;
  // Runs from 4 to 14 in step with the row index, but lookups search for it instead of computing
  // it.
  int adPosition;
};

// Indexed like HMServiceData::captions_.
const Caption kCaptions[11] = {
    {"dynJifen", "USERDEFAULT_SERVICEDATA_JIFEN", "6s plus 免费送", 4},
    {"dynBuy", "USERDEFAULT_SERVICEDATA_BUY", "0.99元秒杀", 5},
    {"dynCircle", "USERDEFAULT_SERVICEDATA_CIRCLE", "洗脚盆的秘密", 6},
    {"dynQingxi", "USERDEFAULT_SERVICEDATA_QINGXI", "深、沪地区已经开设服务", 7},
    {"dynWeixiu", "USERDEFAULT_SERVICEDATA_WEIXIU", "德澜全系列产品正品授权", 8},
    {"dynMendian", "USERDEFAULT_SERVICEDATA_MENDIAN", "随时随地的专属门店", 9},
    {"dynLeftLogin", "USERDEFAULT_SERVICEDATA_LEFTLOGIN", "登录有礼", 10},
    {"dynMoreRecommend", "USERDEFAULT_SERVICEDATA_MORERECOMMEND", "推荐有礼", 11},
    {"dynAnZhuang", "USERDEFAULT_SERVICEDATA_ANZHUANG", "入户搬迁，限量低价活动", 12},
    {"dynWeixiuXin", "USERDEFAULT_SERVICEDATA_WEIXIUXIN", "德澜全系列产品正品授权", 13},
    {"dynBaoxiu", "USERDEFAULT_SERVICEDATA_BAOXIU", "用户家电的电子保修卡、在线家电说明书", 14},
};

}  // namespace

HMServiceData& HMServiceData::sharedInstance() { return platform::core::AppContext::current().service<HMServiceData>(); }

QString HMServiceData::caption(int index) const {
  const QString stored = platform::core::Preferences::standard().stringForKey(
      QString::fromLatin1(kCaptions[index].key));
  // Only a null result selects the default; a caption stored as an empty text is returned empty.
  return stored.isNull() ? QString::fromUtf8(kCaptions[index].fallback) : stored;
}

void HMServiceData::setCaption(int index, const QString& v) { storeCaptions({{index, v}}); }

// Each index must be 0 to 10, as nothing checks it here. Map insertion replaces, so index 0 with
// "a" and then with "b" leaves "b" for that key.
void HMServiceData::storeCaptions(const QList<QPair<int, QString>>& byIndex) {
  QVariantMap stored;
  {
    std::lock_guard lock(mutex_);
    for (const auto& [index, text] : byIndex) {
      captions_[index] = text;
      // Null and empty part ways here: a null text goes in as an invalid QVariant, an empty one as
      // a string.
      stored.insert(QString::fromLatin1(kCaptions[index].key),
                    text.isNull() ? QVariant() : QVariant(text));
    }
  }
  // Runs after the lock is released, so list readers do not wait for the store; an empty batch
  // writes nothing.
  if (!stored.isEmpty()) platform::core::Preferences::standard().setObjects(stored);
}

// The index must be that of the matching kCaptions row, since nothing else links a property to its
// key and default.
#define HM_CAPTION(getter, setter, index)                          \
  QString HMServiceData::getter() const { return caption(index); } \
  void HMServiceData::setter(const QString& v) { setCaption(index, v); }

HM_CAPTION(dynJifen, setDynJifen, 0)
HM_CAPTION(dynBuy, setDynBuy, 1)
HM_CAPTION(dynCircle, setDynCircle, 2)
HM_CAPTION(dynQingxi, setDynQingxi, 3)
HM_CAPTION(dynWeixiu, setDynWeixiu, 4)
HM_CAPTION(dynMendian, setDynMendian, 5)
HM_CAPTION(dynLeftLogin, setDynLeftLogin, 6)
HM_CAPTION(dynMoreRecommend, setDynMoreRecommend, 7)
HM_CAPTION(dynAnZhuang, setDynAnZhuang, 8)
HM_CAPTION(dynWeixiuXin, setDynWeixiuXin, 9)
HM_CAPTION(dynBaoxiu, setDynBaoxiu, 10)
#undef HM_CAPTION

QString HMServiceData::captionNameForAdPosition(int position) {
  for (const Caption& c : kCaptions) {
    if (c.adPosition == position) return QString::fromLatin1(c.name);
  }
  return QString();
}

namespace {
// The caption index of an ad position, or -1.
int captionIndexForAdPosition(int position) {
  // The bound must follow the row count of kCaptions. Position 9, for example, is found at index
  // 5.
  for (int i = 0; i < 11; ++i) {
    if (kCaptions[i].adPosition == position) return i;
  }
  return -1;
}
}  // namespace

bool HMServiceData::setCaptionForAdPosition(int position, const QString& text) {
  const int i = captionIndexForAdPosition(position);
  if (i < 0) return false;
  setCaption(i, text);
  return true;
}

void HMServiceData::setCaptionsForAdPositions(const QList<QPair<int, QString>>& captions) {
  QList<QPair<int, QString>> byIndex;
  for (const auto& [position, text] : captions) {
    const int i = captionIndexForAdPosition(position);
    if (i >= 0) byIndex << qMakePair(i, text);
  }
  storeCaptions(byIndex);
}

QVariantList HMServiceData::arrayBanner() const {
  std::lock_guard lock(mutex_);
  return arrayBanner_;
}
void HMServiceData::setArrayBanner(const QVariantList& v) {
  std::lock_guard lock(mutex_);
  arrayBanner_ = v;
}
void HMServiceData::addBanner(const QVariant& banner) {
  std::lock_guard lock(mutex_);
  arrayBanner_.append(banner);
}

QVariantList HMServiceData::arrayWeb() const {
  std::lock_guard lock(mutex_);
  return arrayWeb_;
}
void HMServiceData::setArrayWeb(const QVariantList& v) {
  std::lock_guard lock(mutex_);
  arrayWeb_ = v;
}
void HMServiceData::addWeb(const QVariant& web) {
  std::lock_guard lock(mutex_);
  arrayWeb_.append(web);
}

bool HMServiceData::postWebDialogIfAny() const {
  QVariant first;
  {
    // Copies the element, so the queued block needs neither this object nor the lock, and later
    // list changes do not alter what is posted.
    std::lock_guard lock(mutex_);
    if (arrayWeb_.isEmpty()) return false;
    first = arrayWeb_.first();
  }
  platform::core::mainQueue()->async([first] {
    platform::core::NotificationCenter::defaultCenter().post(
        QStringLiteral("NOTIFICATION_LUCK_DRAW_SHOW"), first);
  });
  // The notification is queued, not necessarily delivered, and the element stays in arrayWeb_, so
  // another call queues it again.
  return true;
}
