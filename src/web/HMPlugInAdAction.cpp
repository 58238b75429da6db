/*
 * Turns an action id and its JSON arguments into one step: a page pushed on the host's navigation
 * stack, or an address handed to the system. The short entry point wraps its optional arguments as
 * a JSON value and forwards with an empty callback, so the choice is made in one switch. Pages are
 * built here or requested from the registry, and both kinds go through push, which settles who
 * owns them. Nothing is kept here between calls.
 */
#include "HMPlugInAdAction.h"

#include <QJsonArray>

#include "CreditWebViewController.h"
#include "HMAppData.h"
#include "HMCircleVC.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralMallUrl.h"
#include "HMRedPacketHandler.h"
#include "HMRedPacketVC.h"
#include "HMServerActionObj.h"
#include "HMWebAdVC.h"
#include "platform/ui/Navigation.h"
#include "platform/web/ScriptValues.h"

using platform::ui::ViewController;

namespace {
// A text argument; a script null or another kind counts as absent.
std::optional<QString> text(const QJsonObject& args, const char* key) {
  // A missing key reads as undefined and so gives nothing, while an empty string still counts as
  // present: action 1 opens its page even for an empty "url".
  const QJsonValue v = args.value(QLatin1String(key));
  if (v.isString()) return v.toString();
  return std::nullopt;
}
}  // namespace

HMPlugInAdAction::HMPlugInAdAction(ViewController* host) : HMPlugInBase(host) {}

void HMPlugInAdAction::onAdActionWithId_args(qint64 actionId,
                                             const std::optional<QJsonObject>& args) {
  // Undefined keeps "no arguments" distinct from an empty object, which action 4 treats
  // differently.
  onAdActionWithId_args_jsCallBack(
      actionId, args ? QJsonValue(*args) : QJsonValue(QJsonValue::Undefined), {});
}

// Takes over the page: it goes to the navigation controller, or is deleted here when there is no
// host or stack to receive it. A null page is ignored, so callers can pass on a registry result
// unchecked.
void HMPlugInAdAction::push(ViewController* page) {
  if (!page) return;
  ViewController* host = viewController();
  if (!host || !host->navigationController()) {
    delete page;
    return;
  }
  host->navigationController()->pushViewController(page, true);
}

QString HMPlugInAdAction::creditUrlRedirect(const QString& redirectUrl) {
  return HMIntegralMallUrl::loginUrlWithRedirect(redirectUrl);
}

QJsonObject HMPlugInAdAction::pageProperties(const QJsonObject& args) {
  const QJsonValue names = args.value(QLatin1String("paraNames"));
  const QJsonValue values = args.value(QLatin1String("paraValues"));
  if (!names.isArray() || !values.isArray()) return {};
  const QJsonArray n = names.toArray(), v = values.toArray();
  if (n.isEmpty() || n.size() != v.size()) return {};
  QJsonObject properties;
  for (qsizetype i = 0; i < n.size(); ++i) {
    // A name that is not text is skipped with its value, and later pairs keep their positions:
    // names ["a", 3, "b"] with values [1, 2, 3] give a = 1 and b = 3. For a repeated name the last
    // value wins.
    if (n[i].isString()) properties.insert(n[i].toString(), v[i]);
  }
  return properties;
}

void HMPlugInAdAction::onAdActionWithId_args_jsCallBack(qint64 actionId, const QJsonValue& value,
                                                        HMPageRegistry::ScriptCallback jsCallBack) {
  // Any value that is not an object, an array or a string included, counts as no arguments;
  // toObject then yields an empty object, so the lookups below need no check.
  const bool hasArgs = value.isObject();
  const QJsonObject args = value.toObject();
  HMPageRegistry& registry = HMPageRegistry::sharedInstance();
  switch (actionId) {
    case 1:
      if (const auto url = text(args, "url"); hasArgs && url) {
        auto* circle = new HMCircleVC;
        circle->setWeb_url(*url);
        push(circle);
      }
      break;
    case 2:
      push(registry.pageWithClassName(QStringLiteral("HMBuyAccessoryVC")));
      break;
    case 4: {
      if (!hasArgs) break;
      const QString url = text(args, "url").value_or(QString());
      // An absent "open" compares unequal, so it leads to the web-ad page like any other value but
      // "out".
      if (text(args, "open") == QStringLiteral("out")) {
        // A "tel:" address asks the call prompt first (HMIRSharedFunction::openUrl).
        HMIRSharedFunction::openUrl(url);
        break;
      }
      auto* page = new HMWebAdVC;
      page->setWeb_url(url);
      page->setWeb_title(HMServerActionObj::displayText(text(args, "title").value_or(QString())));
      push(page);
      break;
    }
    case 5:
      HMIRSharedFunction::openUrl(HMAppData::sharedInstance().appStoreUrl());
      break;
    case 6:
      if (const auto name = text(args, "clzName"); hasArgs && name) {
        push(registry.pageWithClassName(*name, pageProperties(args)));
      }
      break;
    // The callback is moved into the registry call, so it must not be used after this.
    case 7:
      // Without arguments the form has no order id (it refuses to submit then).
      push(registry.pageForAction_callback(actionId, args, std::move(jsCallBack)));
      break;
    case 8: {
      const QString redirect = text(args, "redirectUrl").value_or(QString());
      // An absent, non-text or empty redirect all open the mall's default page.
      push(redirect.isEmpty() ? CreditWebViewController::init()
                              : CreditWebViewController::initWithUrl(creditUrlRedirect(redirect)));
      break;
    }
    case 101: {
      // The category's id and name as text, read the way the script bridge reads its
      // arguments: servers send the id as a number as often as as text.
      namespace script = platform::web::script;
      const auto id = script::toText(args.value(QLatin1String("categoryId")));
      const auto name = script::toText(args.value(QLatin1String("categoryName")));
      if (hasArgs && id && name) {
        // The copy keeps the other arguments for the page and replaces just these two, so a
        // numeric id reaches it as text. If either cannot be read as text, no page opens.
        QJsonObject category = args;
        category.insert(QLatin1String("categoryId"), *id);
        category.insert(QLatin1String("categoryName"), HMServerActionObj::displayText(*name));
        push(registry.pageForAction(actionId, category));
      }
      break;
    }
    case 201:
      push(new HMRedPacketVC(HMRedPacketHandler::hm_redpacketUrl()));
      break;
    default:
      break;
  }
}
