#include "HMLuckDraw.h"

#include "platform/core/AppContext.h"
#include "platform/core/Preferences.h"

namespace {
platform::core::Preferences& luckDrawPrefs() { return platform::core::Preferences::standard(); }
}  // namespace

HMLuckDraw& HMLuckDraw::sharedInstance() {
  return platform::core::AppContext::current().service<HMLuckDraw>();
}

bool HMLuckDraw::isDrawed() const { return luckDrawPrefs().boolForKey(kIsDrawedKey); }
void HMLuckDraw::setIsDrawed(bool v) { luckDrawPrefs().setBool(kIsDrawedKey, v); }
bool HMLuckDraw::isAwared() const { return luckDrawPrefs().boolForKey(kIsAwaredKey); }
void HMLuckDraw::setIsAwared(bool v) { luckDrawPrefs().setBool(kIsAwaredKey, v); }
QString HMLuckDraw::award_id() const { return luckDrawPrefs().stringForKey(kAwardIdKey); }

void HMLuckDraw::setAward_id(const QString& v) {
  if (v.isNull()) {
    luckDrawPrefs().removeObjectForKey(kAwardIdKey);
  } else {
    luckDrawPrefs().setString(kAwardIdKey, v);
  }
}

void HMLuckDraw::resetValues() {
  setAward_id(QStringLiteral(""));
  setIsDrawed(false);
  setIsAwared(false);
}
