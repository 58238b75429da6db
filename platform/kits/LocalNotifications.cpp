/*
 * Pending notices sit in a map keyed by their clock timer. Scheduled and immediate notices pass
 * the same permission check and end in the same step, which records the notice, sets the badge,
 * logs and calls the handler. Permission is checked when a notice is handed in, not when its timer
 * fires.
 */
#include "platform/kits/LocalNotifications.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace platform::kits {

LocalNotifications& LocalNotifications::shared() {
  return core::AppContext::current().service<LocalNotifications>();
}

LocalNotifications::~LocalNotifications() {
  // The queued tasks capture this, so timers still pending are cancelled before the object goes.
  for (const auto& [id, n] : scheduled_) core::clock().cancel(id);
}

bool LocalNotifications::allowed() const {
  if (!authorized_) {
    core::Log::info(QStringLiteral("notifications"),
                    QStringLiteral("local notification not scheduled: not allowed"));
  }
  return authorized_;
}

bool LocalNotifications::scheduleLocalNotification(const LocalNotification& notification) {
  if (!allowed()) return false;
  // A date already past gives no wait: at 5000 with a date of 3000, -2000 becomes 0.
  const qint64 delay = qMax<qint64>(notification.fireDateMs - core::clock().nowMs(), 0);
  // The id is known only once scheduled; the task looks it up through a shared slot.
  auto slot = std::make_shared<core::TimerId>(0);
  const core::TimerId id = core::clock().schedule(delay, 0, [this, slot] { deliver(*slot); });
  *slot = id;
  scheduled_[id] = notification;
  return true;
}

std::vector<LocalNotification> LocalNotifications::scheduledLocalNotifications() const {
  std::vector<LocalNotification> out;
  for (const auto& [id, n] : scheduled_) out.push_back(n);
  return out;
}

bool LocalNotifications::presentLocalNotificationNow(const LocalNotification& notification) {
  if (!allowed()) return false;
  present(notification);
  return true;
}

void LocalNotifications::deliver(core::TimerId id) {
  auto it = scheduled_.find(id);
  if (it == scheduled_.end()) return;
  // Copied before the erase, which would leave a reference dangling. The entry is gone before the
  // handler runs.
  const LocalNotification n = it->second;
  scheduled_.erase(it);
  present(n);
}

void LocalNotifications::present(const LocalNotification& n) {
  delivered_.push_back(n);
  badge_ = n.applicationIconBadgeNumber;
  core::Log::info(QStringLiteral("notifications"),
                  QStringLiteral("local notification: ") + n.alertBody);
  if (handler_) handler_(n);
}

}  // namespace platform::kits
