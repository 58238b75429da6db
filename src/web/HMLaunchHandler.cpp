#include "HMLaunchHandler.h"

#include "platform/core/AppContext.h"
#include "platform/core/Clock.h"

HMLaunchHandler& HMLaunchHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMLaunchHandler>();
}

void HMLaunchHandler::getAvailableLaunchModelWithBlock(const Block& block) const {
  if (!block) return;
  const qint64 now = platform::core::clock().nowSeconds();
  QList<HMLaunchModel> due;
  for (const HMLaunchModel& m : models_) {
    if (m.start_tick <= now && now <= m.end_tick) due << m;
  }
  if (due.isEmpty()) {
    block(false, std::nullopt);
    return;
  }
  block(true, due.at(int(platform::core::Random::shared().uniform(quint32(due.size())))));
}
