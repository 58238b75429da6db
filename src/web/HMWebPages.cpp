#include "HMWebPages.h"

#include "HMCircleVC.h"
#include "HMMomentsVC.h"
#include "platform/web/WebView.h"

#include "HMPageRegistry.h"
#include "HMPlugInAdAction.h"
#include "HMWebAdVC.h"

namespace HMWebPages {

void registerPages() {
  HMPageRegistry::sharedInstance().registerPage(
      QStringLiteral("HMWebAdVC"), [] { return new HMWebAdVC; },
      {{QStringLiteral("web_url"), HMPageRegistry::textProperty(&HMWebAdVC::setWeb_url)},
       {QStringLiteral("web_title"),
        HMPageRegistry::displayTextProperty(&HMWebAdVC::setWeb_title)}});
  // The appliance circle's home on the product web site (the shipped layout's community
  // entry: the site's address comes from the settings, so it is no address of the layout).
  HMPageRegistry::sharedInstance().registerPage(QStringLiteral("HMCircleVC"),
                                                [] { return new HMCircleVC; });
  // The community list, opened by action 6 only.
  HMPageRegistry::sharedInstance().registerPage(QStringLiteral("HMMomentsVC"),
                                                [] { return new HMMomentsVC; });
  // The modules below this one run the action table through the registry.
  HMPageRegistry::sharedInstance().setAdActionRunner([](platform::ui::ViewController* host,
                                                        qint64 actionId,
                                                        const std::optional<QJsonObject>& args) {
    HMPlugInAdAction(host).onAdActionWithId_args(actionId, args);
  });
  HMPageRegistry::sharedInstance().setAdActionCallbackRunner(
      [](platform::ui::ViewController* host, qint64 actionId, const QJsonValue& args,
         HMPageRegistry::ScriptCallback callback) {
        HMPlugInAdAction(host).onAdActionWithId_args_jsCallBack(actionId, args,
                                                                std::move(callback));
      });
  // The banners' "web" pages (HMSevAdView lives below the browser engine).
  HMPageRegistry::sharedInstance().setBannerWebPageMaker(
      [](const QUrl& url, QWidget* parent) -> QWidget* {
        auto* page = new platform::web::WebView(parent);
        page->loadRequest(url);
        return page;
      });
}

}  // namespace HMWebPages
