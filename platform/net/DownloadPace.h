#pragma once
// The bounds of a download's time: a floor on the pace its answer keeps over a rate window
// once its first body byte came, and a deadline from when the request left that grows
// with what arrives (never a fixed total while there is a floor).

#include <QString>
#include <QtGlobal>
#include <algorithm>

namespace platform::net {

struct DownloadPace {
  qint64 deadlineMs = 30000;
  qint64 windowMs = 2000;
  qint64 minBytesPerSecond = 4096;  // 0: no floor

  // `defaults` with what the settings "<group>.downloadDeadlineMs",
  // "<group>.downloadRateWindowMs" and "<group>.downloadMinBytesPerSecond" say.
  static DownloadPace fromSettings(const QString& group, DownloadPace defaults);

  // Whether `received` bytes in `elapsedMs` keep to the floor.
  bool keepsTo(qint64 received, qint64 elapsedMs) const {
    return received * 1000 >= minBytesPerSecond * elapsedMs;
  }
  // The deadline, from sending, of a download whose server announced `announced` bytes
  // (none when negative) and has sent `received`: the deadline setting, and the time the
  // larger of the two takes at the floor. So a body that keeps above the floor always
  // arrives, whether its length was announced or not (chunked): what came buys more time.
  // Without a floor, the deadline setting alone.
  qint64 deadlineFor(qint64 announced, qint64 received = 0) const {
    const qint64 bytes = std::max(announced, received);
    if (bytes <= 0 || minBytesPerSecond <= 0) return deadlineMs;
    return deadlineMs + bytes * 1000 / minBytesPerSecond;
  }
};

}  // namespace platform::net
