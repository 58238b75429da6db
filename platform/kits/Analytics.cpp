/*
 * Keeps analytics events and start-up settings in memory and writes a log line when the kit starts
 * and for each event. The settings and the event list share one mutex, which each access takes for
 * itself, so two getter calls in a row may straddle a new start. Haptics stands apart: its
 * vibration only raises a counter.
 */
#include "platform/kits/Analytics.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace platform::kits {

namespace {
constexpr std::size_t kKeep = 500;
}

Analytics& Analytics::shared() { return core::AppContext::current().service<Analytics>(); }

void Analytics::startWithAppkey_reportPolicy_channelId(const QString& appKey, int reportPolicy,
                                                        const QString& channelId) {
  core::Log::info(QStringLiteral("analytics"), QStringLiteral("started, policy %1").arg(reportPolicy));
  std::lock_guard lock(mutex_);
  appKey_ = appKey;
  reportPolicy_ = reportPolicy;
  channelId_ = channelId;
}

void Analytics::setAppVersion(const QString& version) {
  std::lock_guard lock(mutex_);
  appVersion_ = version;
}

QString Analytics::appKey() const {
  std::lock_guard lock(mutex_);
  return appKey_;
}

int Analytics::reportPolicy() const {
  std::lock_guard lock(mutex_);
  return reportPolicy_;
}

QString Analytics::channelId() const {
  std::lock_guard lock(mutex_);
  return channelId_;
}

QString Analytics::appVersion() const {
  std::lock_guard lock(mutex_);
  return appVersion_;
}

// Once 500 events are held, the oldest goes before the new one is added: the 501st event pushes
// out the first and the list stays at 500.
void Analytics::event(const QString& id, const QVariantMap& attributes) {
  core::Log::debug(QStringLiteral("analytics"), id);
  std::lock_guard lock(mutex_);
  if (events_.size() >= kKeep) events_.erase(events_.begin());
  events_.push_back({id, attributes});
}

std::vector<AnalyticsEvent> Analytics::events() const {
  std::lock_guard lock(mutex_);
  return events_;
}

// Counts only the events still held, so the result never passes 500 and can fall as old ones drop
// out.
int Analytics::count(const QString& id) const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (const auto& e : events_) n += e.id == id;
  return n;
}

void Analytics::clear() {
  std::lock_guard lock(mutex_);
  events_.clear();
}

Haptics& Haptics::shared() { return core::AppContext::current().service<Haptics>(); }

void Haptics::vibrate() { ++count_; }

}  // namespace platform::kits
