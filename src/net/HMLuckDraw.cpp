#include "HMLuckDraw.h"

#include "platform/core/AppContext.h"
#include "platform/core/Preferences.h"

namespace {
platform::core::Preferences& prefs() { return platform::core::Preferences::standard(); }
}  // namespace

HMLuckDraw& HMLuckDraw::sharedInstance() {
  return platform::core::AppContext::current().service<HMLuckDraw>();
}

bool HMLuckDraw::isDrawed() const { return prefs().boolForKey(kIsDrawedKey); }
void HMLuckDraw::setIsDrawed(bool v) { prefs().setBool(kIsDrawedKey, v); }
bool HMLuckDraw::isAwared() const { return prefs().boolForKey(kIsAwaredKey); }
void HMLuckDraw::setIsAwared(bool v) { prefs().setBool(kIsAwaredKey, v); }
QString HMLuckDraw::award_id() const { return prefs().stringForKey(kAwardIdKey); }

void HMLuckDraw::setAward_id(const QString& v) {
  if (v.isNull()) {
    prefs().removeObjectForKey(kAwardIdKey);
  } else {
    prefs().setString(kAwardIdKey, v);
  }
}

void HMLuckDraw::resetValues() {
  setAward_id(QStringLiteral(""));
  setIsDrawed(false);
  setIsAwared(false);
}
