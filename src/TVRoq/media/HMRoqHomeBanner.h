#pragma once
// STAND-IN until the ad module's banner pieces are built: the cached TV-assistant banners
// (HMAdHandler::getRoqStorageData; none until the ad module fills this service) and a
// plain paged banner with the size and callbacks the home uses (HMSevAdView). A banner
// record is the ad module's JSON object; "size" is "<width>x<height>" or a ratio text.

#include <QJsonObject>
#include <QList>
#include <QSizeF>
#include <functional>

#include "platform/ui/View.h"

struct HMRoqBannerStorage {
  static HMRoqBannerStorage& shared();
  QList<QJsonObject> getRoqStorageData() const { return banners; }
  QList<QJsonObject> banners;
};

class HMSevAdView : public platform::ui::View {
  Q_OBJECT
 public:
  // The action a banner names: "target" (an action id) and "args".
  struct Action {
    QJsonValue target;
    QJsonObject args;
  };
  // The screen's width and a height from the first record's "size" ("W*H" or "WxH" scales
  // to the width; anything else is a 2:1 strip); zero for no record.
  static QSizeF getAdBannerSizeWith(const QList<QJsonObject>& items, double screenWidth);
  HMSevAdView(const QRect& frame, const QList<QJsonObject>& items, QWidget* parent = nullptr);
  void addBannerClickedBlock(std::function<void(const Action&)> block) {
    clicked_ = std::move(block);
  }
  void addBannerEndDecelerationBlock(std::function<void()> block) { ended_ = std::move(block); }
  void clickBanner(int index);

 private:
  QList<QJsonObject> items_;
  std::function<void(const Action&)> clicked_;
  std::function<void()> ended_;
};
