#pragma once
// The usage-analytics kit: events by id ("id_…") with optional attributes. Events are
// kept in memory (the last few hundred) and written to the debug log; nothing leaves
// the machine.

#include <QString>
#include <QVariantMap>

#include <mutex>
#include <vector>

namespace platform::kits {

struct AnalyticsEvent {
  QString id;
  QVariantMap attributes;
};

class Analytics {
 public:
  static Analytics& shared();

  // The kit's start: application key, report policy (how events are batched; 6 sends
  // each start's events together) and channel id (none: the default channel).
  void startWithAppkey_reportPolicy_channelId(const QString& appKey, int reportPolicy,
                                              const QString& channelId);
  void setAppVersion(const QString& version);
  QString appKey() const;
  int reportPolicy() const;
  QString channelId() const;
  QString appVersion() const;

  void event(const QString& id, const QVariantMap& attributes = QVariantMap());
  std::vector<AnalyticsEvent> events() const;
  int count(const QString& id) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
  QString appKey_, channelId_, appVersion_;
  int reportPolicy_ = 0;
};

// Short vibrations. Recorded, and a no-op on machines that cannot vibrate.
class Haptics {
 public:
  static Haptics& shared();
  void vibrate();
  int vibrationCount() const { return count_; }
  void resetCount() { count_ = 0; }

 private:
  std::atomic<int> count_{0};
};

}  // namespace platform::kits
