#include "HMWebPages.h"

#include "HMPageRegistry.h"
#include "HMPlugInAdAction.h"
#include "HMWebAdVC.h"

namespace HMWebPages {

void registerPages() {
  HMPageRegistry::sharedInstance().registerPage(
      QStringLiteral("HMWebAdVC"), [] { return new HMWebAdVC; },
      {{QStringLiteral("web_url"), HMPageRegistry::textProperty(&HMWebAdVC::setWeb_url)},
       {QStringLiteral("web_title"), HMPageRegistry::textProperty(&HMWebAdVC::setWeb_title)}});
  // The modules below this one run the action table through the registry.
  HMPageRegistry::sharedInstance().setAdActionRunner(
      [](platform::ui::ViewController* host, qint64 actionId, const QJsonObject& args) {
        HMPlugInAdAction(host).onAdActionWithId_args(actionId, args);
      });
  HMPageRegistry::sharedInstance().setAdActionCallbackRunner(
      [](platform::ui::ViewController* host, qint64 actionId, const QJsonValue& args,
         HMPageRegistry::ScriptCallback callback) {
        HMPlugInAdAction(host).onAdActionWithId_args_jsCallBack(actionId, args,
                                                                std::move(callback));
      });
}

}  // namespace HMWebPages
