/*
 * Hands out the one draw state the application context keeps.
 */
#include "HMLuckDraw.h"

#include "platform/core/AppContext.h"

HMLuckDraw& HMLuckDraw::sharedInstance() {
  return platform::core::AppContext::current().service<HMLuckDraw>();
}
