#pragma once
// Where the TV-assistant home gets its top banner's items: the catalogue banner cache of
// the ad list (HMAdHandler::getRoqStorageData, in the web module, which this module does
// not link), turned into banner items of HMSevAdView. The shell sets the provider at
// start-up; without one the list is empty. A service of the application context; main
// thread.

#include <QJsonObject>
#include <QList>
#include <functional>

struct HMRoqBannerSource {
  using Provider = std::function<QList<QJsonObject>()>;
  static HMRoqBannerSource& shared();
  void setProvider(Provider p) { provider = std::move(p); }
  QList<QJsonObject> getRoqStorageData() const {
    return provider ? provider() : QList<QJsonObject>();
  }
  Provider provider;
};
