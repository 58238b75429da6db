#pragma once
// The time a download of the infrared engine (a code set, a brand list) may take: the
// download's bounds (platform/net/DownloadBounds.h) with the settings
// "ir.downloadDeadlineMs" (from when it was sent, grown by the time what is announced or
// has come takes at the floor), "ir.downloadRateWindowMs" and
// "ir.downloadMinBytesPerSecond".

#include <memory>

#include "platform/net/DownloadBounds.h"

namespace HMDownloadBounds {
platform::net::DownloadPace limitsFromSettings();
std::shared_ptr<platform::net::DownloadBounds> make();
}  // namespace HMDownloadBounds
