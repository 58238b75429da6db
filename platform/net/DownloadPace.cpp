/*
 * Overrides a download's time limits with the settings' values, none below its least allowed
 * value.
 */
#include "platform/net/DownloadPace.h"

#include <algorithm>

#include "platform/core/Settings.h"

namespace platform::net {

DownloadPace DownloadPace::fromSettings(const QString& group, DownloadPace pace) {
  auto& settings = core::Settings::shared();
  const auto read = [&](const char* name, qint64 fallback, qint64 least) {
    return std::max<qint64>(
        least, settings.integer(group + QLatin1Char('.') + QLatin1String(name), fallback));
  };
  // A time set to 0 or below becomes 1 ms; the floor may be 0, which turns it off.
  pace.deadlineMs = read("downloadDeadlineMs", pace.deadlineMs, 1);
  pace.windowMs = read("downloadRateWindowMs", pace.windowMs, 1);
  pace.minBytesPerSecond = read("downloadMinBytesPerSecond", pace.minBytesPerSecond, 0);
  return pace;
}

}  // namespace platform::net
