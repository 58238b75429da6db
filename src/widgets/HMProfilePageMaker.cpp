/*
 * Looks the maker up among the current application context's services.
 */
#include "HMProfilePageMaker.h"

#include "platform/core/AppContext.h"

HMProfilePageMaker& HMProfilePageMaker::shared() {
  return platform::core::AppContext::current().service<HMProfilePageMaker>();
}
