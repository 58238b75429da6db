/*
 * Hands out the banner source held by the current application context.
 */
#include "HMRoqHomeBanner.h"

#include "platform/core/AppContext.h"

HMRoqBannerSource& HMRoqBannerSource::shared() {
  return platform::core::AppContext::current().service<HMRoqBannerSource>();
}
