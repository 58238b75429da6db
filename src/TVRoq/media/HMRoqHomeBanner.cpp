#include "HMRoqHomeBanner.h"

#include "platform/core/AppContext.h"

HMRoqBannerStorage& HMRoqBannerStorage::shared() {
  return platform::core::AppContext::current().service<HMRoqBannerStorage>();
}
