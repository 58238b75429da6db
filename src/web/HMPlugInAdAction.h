#pragma once
// Runs one entry of the action table (a numeric id and an argument object) on its host
// screen: pages are pushed, animated, on the host's navigation stack; an id or arguments
// that do not apply do nothing and report nothing. Main thread.
//
//   1    "url": the community page on that address
//   2    the accessory shop
//   4    "open" "out": "url" in the system browser (a "tel:" address only through the
//        call prompt, HMCallPrompt: nothing dials without its 确定); otherwise the web-ad
//        page with "url" and "title" (either may be absent); nothing without arguments
//   5    this application's page in the App Store, through the system
//   6    a page registered by "clzName" (HMPageRegistry's allow list), its registered
//        properties set from "paraNames" / "paraValues" (two lists of the same length)
//   7    the prize delivery address page for "orderId", reporting to the asking page
//   8    the points mall, on creditUrlRedirect("redirectUrl") when that is not empty
//   101  the catalogue category of "categoryId" and "categoryName"
//   201  the red-packet page on the stored record's address
// Pages of modules this one cannot link (2, 6, 7, 101) come from HMPageRegistry. The texts
// an action shows (4's "title", 101's "categoryName", and 6's title properties, which
// their pages register as display texts) are cut to "actions.maxTitleChars" characters
// (HMServerActionObj::displayText).

#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

#include "HMPageRegistry.h"
#include "HMPlugInBase.h"

class HMPlugInAdAction : public HMPlugInBase {
  Q_OBJECT
 public:
  // initWithViewController
  explicit HMPlugInAdAction(platform::ui::ViewController* host);

  // `args` none: no arguments (an empty dictionary is arguments all the same).
  void onAdActionWithId_args(qint64 actionId, const std::optional<QJsonObject>& args);
  // `args` undefined or null: no arguments. `jsCallBack` reaches the web page that asked
  // (only action 7 uses it); none for callers that are no page.
  void onAdActionWithId_args_jsCallBack(qint64 actionId, const QJsonValue& args,
                                        HMPageRegistry::ScriptCallback jsCallBack);
  // The signed points-mall login address that leads on to `redirectUrl` (escaped there as
  // one query value, after the signed items).
  static QString creditUrlRedirect(const QString& redirectUrl);

 private:
  void push(platform::ui::ViewController* page);
  // Action 6's properties: "paraNames" and "paraValues", two non-empty lists of the same
  // length, paired by position; anything else sets nothing.
  static QJsonObject pageProperties(const QJsonObject& args);
};
