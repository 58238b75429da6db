#pragma once
// State of the platform core that only tests read or reset; the classes keep these
// members private and name these structs as friends.

#include <QString>
#include <cstddef>

#include "platform/core/Clock.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"

namespace platform::core {

struct ClockTestApi {
  // Timers still waiting.
  static std::size_t pendingCount(const Clock& clock) { return clock.pendingCount(); }
};

struct NotificationCenterTestApi {
  static std::size_t observerCount(const NotificationCenter& center, const QString& name) {
    return center.observerCount(name);
  }
};

struct PreferencesTestApi {
  static void clearRegisteredDefaults(Preferences& prefs) { prefs.clearRegisteredDefaults(); }
};

}  // namespace platform::core
