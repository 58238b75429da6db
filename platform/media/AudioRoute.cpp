/*
 * Keeps the audio route, the category and the active flag in one shared object, all under one
 * mutex. A route set by changeRoute() wins over the setting until reset(), which does not call the
 * listener.
 */
#include "platform/media/AudioRoute.h"

#include "platform/core/AppContext.h"
#include "platform/core/Settings.h"

namespace platform::media {

AudioRoute& AudioRoute::shared() { return core::AppContext::current().service<AudioRoute>(); }

QString AudioRoute::currentRouteName() const {
  {
    std::lock_guard lock(mutex_);
    if (route_) return *route_;
  }
  return core::Settings::shared().boolean(QStringLiteral("audio.headsetPresent"), false)
             ? QStringLiteral("Headphones")
             : QStringLiteral("Speaker");
}

void AudioRoute::setRouteChangeListener(Listener listener) {
  std::lock_guard lock(mutex_);
  listener_ = std::move(listener);
}

void AudioRoute::changeRoute(const QString& routeName, int reason) {
  Listener l;
  {
    std::lock_guard lock(mutex_);
    route_ = routeName;
    // The listener is copied and called outside the lock, since it may well ask for
    // currentRouteName(), which takes the same non-recursive mutex. It sees the new route, already
    // stored above.
    l = listener_;
  }
  if (l) l(reason);
}

void AudioRoute::reset() {
  std::lock_guard lock(mutex_);
  route_.reset();
}

void AudioRoute::setCategory(Category category) {
  std::lock_guard<std::mutex> lock(mutex_);
  category_ = category;
}

AudioRoute::Category AudioRoute::category() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return category_;
}

void AudioRoute::setActive(bool active) {
  std::lock_guard<std::mutex> lock(mutex_);
  active_ = active;
}

bool AudioRoute::isActive() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return active_;
}

}  // namespace platform::media
