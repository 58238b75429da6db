/*
 * Makes map managers through a factory held by the application context, with the recording manager
 * as fallback. Changing the factory affects only later create() calls.
 */
#include "platform/kits/MapKit.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

namespace platform::kits {

namespace {
struct InstalledMapFactory {
  MapManager::Factory factory;
};
}  // namespace

std::unique_ptr<MapManager> MapManager::create() {
  const auto& f = core::AppContext::current().service<InstalledMapFactory>().factory;
  if (f) return f();
  return std::make_unique<RecordingMapManager>();
}

void MapManager::setFactory(Factory factory) {
  core::AppContext::current().service<InstalledMapFactory>().factory = std::move(factory);
}

MapManager::~MapManager() = default;

// Accepts any key, even an empty one, and keeps the latest. The delegate is only noted as given or
// not; it is neither stored nor called.
bool RecordingMapManager::start(const QString& key, QObject* generalDelegate) {
  ++startCount;
  startedKey = key;
  hadDelegate = generalDelegate != nullptr;
  core::Log::info(QStringLiteral("map"), QStringLiteral("would start the map kit"));
  return true;
}

}  // namespace platform::kits
