/*
 * Hands the shared page registry factories rather than finished pages: two keyed by class name,
 * and one by action number, which builds its page from the action's arguments.
 */
#include "HMRoqPages.h"

#include "HMLocalMediaMainVC.h"
#include "HMPageRegistry.h"
#include "HMRoqHomeVC.h"
#include "HMRoqMediaVC.h"

void HMRoqPages::registerPages() {
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  registry.registerPage(QStringLiteral("HMRoqHomeVC"), [] { return new HMRoqHomeVC; });
  // The home's local media entry.
  registry.registerPage(QStringLiteral("HMLocalMediaMainVC"),
                        [] { return new HMLocalMediaMainVC; });
  registry.registerActionPage(101, [](const QJsonObject& args) -> platform::ui::ViewController* {
    const QJsonValue id = args.value(QLatin1String("categoryId"));
    const QJsonValue name = args.value(QLatin1String("categoryName"));
    // A missing key reads as an undefined value, so absent and non-text arguments both end here
    // without a page; an empty text still passes.
    if (!id.isString() || !name.isString()) return nullptr;
    ZEVMediaCategoryModel model;
    model.setM_mediaCategoryId(id.toString());
    model.setM_mediaCategoryName(name.toString());
    return new HMRoqMediaVC(model);
  });
}
