/*
 * Passes positions, headings and failures to whichever handlers are set, and supplies the source
 * that reads them from the settings. Handlers need to be in place before the queued answer runs,
 * since an answer without a handler is dropped. A start queues a task on the main queue, and a
 * flag shared with that task tells it whether the source still exists and still wants an answer.
 */
#include "platform/kits/LocationSource.h"

#include <mutex>

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Settings.h"

namespace platform::kits {

namespace {
// The factory a test installed, kept by the context so it goes with the test.
struct InstalledFactory {
  std::mutex mutex;
  LocationSource::Factory factory;
};
InstalledFactory& installedLocation() { return core::AppContext::current().service<InstalledFactory>(); }
}  // namespace

LocationSource::~LocationSource() = default;

void LocationSource::setHandlers(UpdateHandler onUpdate, FailureHandler onFailure) {
  onUpdate_ = std::move(onUpdate);
  onFailure_ = std::move(onFailure);
}

void LocationSource::setHeadingHandler(HeadingHandler onHeading) {
  onHeading_ = std::move(onHeading);
}

void LocationSource::deliverHeading(double degrees) const {
  if (onHeading_) onHeading_(degrees);
}

void LocationSource::deliverUpdate(const QList<GeoPosition>& positions) const {
  if (onUpdate_) onUpdate_(positions);
}

void LocationSource::deliverFailure(int code) const {
  if (onFailure_) onFailure_(code);
}

bool LocationSource::locationServicesEnabled() const {
  return core::Settings::shared().boolean(QStringLiteral("location.servicesEnabled"), true);
}

LocationSource::AuthorizationStatus LocationSource::authorizationStatus() const {
  const qint64 v = core::Settings::shared().integer(QStringLiteral("location.authorization"),
                                                    kAuthorizedWhenInUse);
  // A stored 2 gives denied; 7 or -1 falls back to when-in-use, so the cast never sees a value
  // outside the enum.
  return v >= kNotDetermined && v <= kAuthorizedWhenInUse ? AuthorizationStatus(v)
                                                          : kAuthorizedWhenInUse;
}

std::unique_ptr<LocationSource> LocationSource::create() {
  Factory f;
  {
    auto& i = installedLocation();
    std::lock_guard lock(i.mutex);
    // Copied under the lock and called after its release, so a factory that itself calls
    // setFactory() does not deadlock on the mutex.
    f = i.factory;
  }
  if (f) return f();
  return std::make_unique<SettingsLocationSource>();
}

void LocationSource::setFactory(Factory f) {
  auto& i = installedLocation();
  std::lock_guard lock(i.mutex);
  i.factory = std::move(f);
}

SettingsLocationSource::~SettingsLocationSource() { *running_ = false; }

void SettingsLocationSource::startUpdatingLocation() {
  *running_ = true;
  // Held weakly so the queued task does not keep the flag alive: once the source is gone, lock()
  // gives null and the task returns before touching this.
  std::weak_ptr<bool> alive = running_;
  core::mainQueue()->async([this, alive] {
    auto running = alive.lock();
    if (!running || !*running) return;
    const AuthorizationStatus status = authorizationStatus();
    if (!locationServicesEnabled() || status == kRestricted || status == kAuthorizationDenied) {
      deliverFailure(kDenied);
      return;
    }
    const auto& s = core::Settings::shared();
    const QJsonValue lat = s.value(QStringLiteral("location.latitude"));
    const QJsonValue lon = s.value(QStringLiteral("location.longitude"));
    // Both must be numbers; a latitude alone, or one stored as text, counts as position unknown.
    if (lat.isDouble() && lon.isDouble()) {
      deliverUpdate({GeoPosition{lat.toDouble(), lon.toDouble()}});
      const QJsonValue heading = s.value(QStringLiteral("location.heading"));
      // The update handler may have stopped updates, so the flag is read again before the heading
      // goes out.
      if (heading.isDouble() && *running) deliverHeading(heading.toDouble());
    } else {
      deliverFailure(kPositionUnknown);
    }
  });
}

void SettingsLocationSource::stopUpdatingLocation() { *running_ = false; }

}  // namespace platform::kits
