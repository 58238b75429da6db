#include "HMPageRegistry.h"

#include "platform/core/AppContext.h"

HMPageRegistry& HMPageRegistry::sharedInstance() {
  return platform::core::AppContext::current().service<HMPageRegistry>();
}

void HMPageRegistry::registerPage(const QString& className, PageMaker maker) {
  if (className.isEmpty() || !maker) return;
  pages_.insert(className, std::move(maker));
}

platform::ui::ViewController* HMPageRegistry::pageWithClassName(const QString& className) const {
  const auto it = pages_.constFind(className);
  return it == pages_.cend() ? nullptr : (*it)();
}

void HMPageRegistry::registerActionPage(qint64 actionId, ArgsPageMaker maker) {
  if (!maker) return;
  actionPages_.insert(actionId, std::move(maker));
}

platform::ui::ViewController* HMPageRegistry::pageForAction(qint64 actionId,
                                                            const QJsonObject& args) const {
  const auto it = actionPages_.constFind(actionId);
  return it == actionPages_.cend() ? nullptr : (*it)(args);
}

bool HMPageRegistry::runAdAction(platform::ui::ViewController* host, qint64 actionId,
                                 const QJsonObject& args) const {
  if (!runner_) return false;
  runner_(host, actionId, args);
  return true;
}
