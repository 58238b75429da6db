/*
 * Passes the engine's reports to whichever sink is installed. Each report takes its own shared
 * hold on the sink under the mutex and calls it after the lock is released, so a callback may
 * itself call setSink without deadlock, and a replaced sink lives until its last report ends.
 */
#include "HMIrEvents.h"

#include "platform/core/AppContext.h"

#include <memory>
#include <mutex>

namespace {

// The sink in force, kept by the application context.
struct InstalledSink {
  std::mutex mutex;
  std::shared_ptr<const HMIrEventSink> sink;
};

InstalledSink& installed() { return platform::core::AppContext::current().service<InstalledSink>(); }

std::shared_ptr<const HMIrEventSink> currentSink() {
  auto& i = installed();
  std::lock_guard lock(i.mutex);
  return i.sink;
}

}  // namespace

void HMIrEvents::setSink(HMIrEventSink sink) {
  auto next = std::make_shared<const HMIrEventSink>(std::move(sink));
  auto& i = installed();
  std::lock_guard lock(i.mutex);
  i.sink = std::move(next);
}

void HMIrEvents::event(const QString& id, const QVariantMap& attributes) {
  const auto sink = currentSink();
  if (sink && sink->event) sink->event(id, attributes);
}

void HMIrEvents::vibrate() {
  const auto sink = currentSink();
  if (sink && sink->vibrate) sink->vibrate();
}
