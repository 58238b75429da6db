#pragma once
// STAND-IN until the ad module's banner pieces are built: the cached TV-assistant banners
// (HMAdHandler::getRoqStorageData; none until the ad module fills this service). A banner
// record is a banner item of HMSevAdView (src/widgets).

#include <QJsonObject>
#include <QList>

#include "HMSevAdView.h"

struct HMRoqBannerStorage {
  static HMRoqBannerStorage& shared();
  QList<QJsonObject> getRoqStorageData() const { return banners; }
  QList<QJsonObject> banners;
};
