/*
 * Builds the pace limits of infrared downloads, starting from a 60-second deadline, a 5-second
 * window and a floor of 1024 bytes per second.
 */
#include "HMDownloadBounds.h"

namespace HMDownloadBounds {

platform::net::DownloadPace limitsFromSettings() {
  platform::net::DownloadPace defaults;
  defaults.deadlineMs = 60000;
  defaults.windowMs = 5000;
  defaults.minBytesPerSecond = 1024;
  return platform::net::DownloadPace::fromSettings(QStringLiteral("ir"), defaults);
}

std::shared_ptr<platform::net::DownloadBounds> make() {
  return platform::net::DownloadBounds::make(limitsFromSettings(), QStringLiteral("ir"));
}

}  // namespace HMDownloadBounds
