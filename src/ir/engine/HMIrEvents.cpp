#include "HMIrEvents.h"

#include <memory>
#include <mutex>

namespace {

std::mutex g_sinkMutex;
std::shared_ptr<const HMIrEventSink> g_sink;

std::shared_ptr<const HMIrEventSink> currentSink() {
  std::lock_guard lock(g_sinkMutex);
  return g_sink;
}

}  // namespace

void HMIrEvents::setSink(HMIrEventSink sink) {
  auto next = std::make_shared<const HMIrEventSink>(std::move(sink));
  std::lock_guard lock(g_sinkMutex);
  g_sink = std::move(next);
}

void HMIrEvents::event(const QString& id, const QVariantMap& attributes) {
  const auto sink = currentSink();
  if (sink && sink->event) sink->event(id, attributes);
}

void HMIrEvents::vibrate() {
  const auto sink = currentSink();
  if (sink && sink->vibrate) sink->vibrate();
}
