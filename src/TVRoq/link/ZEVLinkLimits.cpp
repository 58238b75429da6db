/*
 * Reads the limits for parsing TV datagrams from the shared settings, each with the struct's own
 * default as fallback.
 */
#include "ZEVLinkLimits.h"

#include "platform/core/Settings.h"

namespace {

qsizetype setting(const char* key, qsizetype fallback) {
  const qint64 v = platform::core::Settings::shared().integer(
      QLatin1String("tv.") + QLatin1String(key), fallback);
  // Negative settings fall back, but zero is kept: -1 for maxJsonBytes gives 32768, while 0
  // refuses all JSON.
  return v < 0 ? fallback : static_cast<qsizetype>(v);
}

}  // namespace

ZEVLinkLimits ZEVLinkLimits::fromSettings() {
  const ZEVLinkLimits d;
  ZEVLinkLimits l;
  l.maxDatagramBytes = setting("maxDatagramBytes", d.maxDatagramBytes);
  l.maxJsonBytes = setting("maxJsonBytes", d.maxJsonBytes);
  l.maxRecordBytes = setting("maxRecordBytes", d.maxRecordBytes);
  l.maxInflatedValueBytes = setting("maxInflatedValueBytes", d.maxInflatedValueBytes);
  l.maxInflatedDatagramBytes = setting("maxInflatedDatagramBytes", d.maxInflatedDatagramBytes);
  return l;
}
