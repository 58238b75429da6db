#pragma once
// Local notifications: the app schedules a notice for a moment on the platform clock;
// when it comes, the notice is delivered (kept, logged, handed to the delivery handler
// on the main thread) and the application badge takes its number. The user may refuse
// notifications; nothing is scheduled then. Main thread only.

#include <QString>
#include <QVariantMap>
#include <functional>
#include <map>
#include <vector>

#include "platform/core/Clock.h"

namespace platform::kits {

struct LocalNotification {
  qint64 fireDateMs = 0;  // platform clock time
  QString timeZone;       // empty: the device's zone at delivery
  QString soundName;      // "default" for the default sound; empty for none
  QString alertBody;
  QString alertAction;
  int applicationIconBadgeNumber = 0;
  QVariantMap userInfo;
};

class LocalNotifications {
 public:
  static constexpr const char* kDefaultSoundName = "default";

  static LocalNotifications& shared();
  LocalNotifications() = default;
  ~LocalNotifications();
  LocalNotifications(const LocalNotifications&) = delete;
  LocalNotifications& operator=(const LocalNotifications&) = delete;

  // Answers false, scheduling nothing, when the user has refused notifications.
  bool scheduleLocalNotification(const LocalNotification& notification);
  // Delivers the notice at once (its fire date is not looked at), badge included, so
  // the next notice can count on from the badge.
  bool presentLocalNotificationNow(const LocalNotification& notification);
  std::vector<LocalNotification> scheduledLocalNotifications() const;
  const std::vector<LocalNotification>& deliveredLocalNotifications() const { return delivered_; }
  int applicationIconBadgeNumber() const { return badge_; }

  // Whether the user allows notifications (true until refused).
  void setAuthorized(bool authorized) { authorized_ = authorized; }
  bool isAuthorized() const { return authorized_; }
  using DeliveryHandler = std::function<void(const LocalNotification&)>;
  void setDeliveryHandler(DeliveryHandler handler) { handler_ = std::move(handler); }

 private:
  bool allowed() const;
  void deliver(core::TimerId id);
  void present(const LocalNotification& n);

  bool authorized_ = true;
  int badge_ = 0;
  std::map<core::TimerId, LocalNotification> scheduled_;
  std::vector<LocalNotification> delivered_;
  DeliveryHandler handler_;
};

}  // namespace platform::kits
