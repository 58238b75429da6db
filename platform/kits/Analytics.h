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

  void event(const QString& id, const QVariantMap& attributes = QVariantMap());
  std::vector<AnalyticsEvent> events() const;
  int count(const QString& id) const;
  void clear();

 private:
  mutable std::mutex mutex_;
  std::vector<AnalyticsEvent> events_;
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
