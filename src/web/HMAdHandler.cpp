#include "HMAdHandler.h"

#include "platform/core/AppContext.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"

HMAdHandler& HMAdHandler::sharedInstance() {
  return platform::core::AppContext::current().service<HMAdHandler>();
}

void HMAdHandler::requestAdDataWithBlock(std::function<void()> completion) {
  ++requests_;
  platform::core::Log::info(QStringLiteral("ads"), QStringLiteral("no ad list request yet"));
  if (completion) platform::core::mainQueue()->async(std::move(completion));
}
