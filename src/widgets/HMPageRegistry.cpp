/*
 * Keeps makers in separate tables, keyed by class name or action id, and calls them to build pages
 * on request. The tables do not see each other: a name registered for arguments is not found by
 * the plain lookup. A second registration under the same key replaces the first, and a lookup that
 * misses answers null. Actions themselves are handed to runners that must be set beforehand.
 */
#include "HMPageRegistry.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

HMPageRegistry& HMPageRegistry::sharedInstance() {
  return platform::core::AppContext::current().service<HMPageRegistry>();
}

void HMPageRegistry::registerPage(const QString& className, PageMaker maker,
                                  PropertySetters setters) {
  // pageWithClassName calls the maker without testing it, and calling an empty std::function
  // throws, so empty ones are kept out here.
  if (className.isEmpty() || !maker) return;
  // Maker and setters are replaced together: registering a name again without setters drops the
  // earlier ones.
  pages_.insert(className, {std::move(maker), std::move(setters)});
}

platform::ui::ViewController* HMPageRegistry::pageWithClassName(
    const QString& className, const QJsonObject& properties) const {
  const auto it = pages_.constFind(className);
  if (it == pages_.cend()) return nullptr;
  platform::ui::ViewController* page = it->maker();
  if (!page) return nullptr;
  // QJsonObject iterates in key order, not in the order the data was written, so a setter must not
  // count on another having run first.
  for (auto p = properties.constBegin(); p != properties.constEnd(); ++p) {
    const auto setter = it->setters.constFind(p.key());
    if (setter == it->setters.cend()) {
      platform::core::Log::info(
          QStringLiteral("pages"),
          QStringLiteral("%1 has no settable property \"%2\"").arg(className, p.key().left(64)));
      continue;
    }
    (*setter)(page, p.value());
  }
  return page;
}

void HMPageRegistry::registerArgsPage(const QString& className, ArgsPageMaker maker) {
  // An empty maker is stored as it is, and hasArgsPage then answers true; the lookup tests the
  // maker before calling it.
  argsPages_.insert(className, std::move(maker));
}

platform::ui::ViewController* HMPageRegistry::pageWithClassName_args(
    const QString& className, const QJsonObject& args) const {
  const auto it = argsPages_.constFind(className);
  return it == argsPages_.cend() || !*it ? nullptr : (*it)(args);
}

QStringList HMPageRegistry::propertyNames(const QString& className) const {
  const auto it = pages_.constFind(className);
  return it == pages_.cend() ? QStringList() : it->setters.keys();
}

void HMPageRegistry::registerActionPage(qint64 actionId, ArgsPageMaker maker) {
  // pageForAction relies on this test and calls what it finds directly.
  if (!maker) return;
  actionPages_.insert(actionId, std::move(maker));
}

platform::ui::ViewController* HMPageRegistry::pageForAction(qint64 actionId,
                                                            const QJsonObject& args) const {
  const auto it = actionPages_.constFind(actionId);
  return it == actionPages_.cend() ? nullptr : (*it)(args);
}

void HMPageRegistry::registerCallbackActionPage(qint64 actionId, CallbackPageMaker maker) {
  if (!maker) return;
  callbackPages_.insert(actionId, std::move(maker));
}

platform::ui::ViewController* HMPageRegistry::pageForAction_callback(
    qint64 actionId, const QJsonObject& args, ScriptCallback callback) const {
  const auto it = callbackPages_.constFind(actionId);
  // With no maker for the action the callback is dropped uncalled, so a null result is the
  // caller's only sign.
  return it == callbackPages_.cend() ? nullptr : (*it)(args, std::move(callback));
}

bool HMPageRegistry::runAdAction(platform::ui::ViewController* host, qint64 actionId,
                                 const std::optional<QJsonObject>& args) const {
  if (!runner_) return false;
  runner_(host, actionId, args);
  // True means that the runner was called, not that the action succeeded.
  return true;
}

bool HMPageRegistry::runAdAction_callback(platform::ui::ViewController* host, qint64 actionId,
                                          const QJsonValue& args, ScriptCallback callback) const {
  // This runner is set apart from the one runAdAction uses; setting one does not enable the other.
  if (!callbackRunner_) return false;
  callbackRunner_(host, actionId, args, std::move(callback));
  return true;
}
