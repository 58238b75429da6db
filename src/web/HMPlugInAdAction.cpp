#include "HMPlugInAdAction.h"

#include <QJsonArray>

#include "HMPageRegistry.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/ui/Navigation.h"

HMPlugInAdAction::HMPlugInAdAction(platform::ui::ViewController* host) : host_(host) {}

QList<HMPlugInAdAction::Ran>& HMPlugInAdAction::ranActions() {
  struct Holder {
    QList<Ran> list;
  };
  return platform::core::AppContext::current().service<Holder>().list;
}

void HMPlugInAdAction::record(qint64 actionId, const QJsonValue& args, const QString& jsCallBack) {
  platform::core::Log::info(QStringLiteral("adaction"),
                            QStringLiteral("action %1 (no action table yet)").arg(actionId));
  ranActions().append({actionId, args, jsCallBack, host_});
}

void HMPlugInAdAction::onAdActionWithId_args(qint64 actionId, const QJsonObject& args) {
  record(actionId, args, QString());
  openRegisteredPage(actionId, args);
}

void HMPlugInAdAction::openRegisteredPage(qint64 actionId, const QJsonObject& args,
                                          const QString& jsCallBack) {
  // Only pages in the registry's allow list: a name from a server makes nothing else.
  platform::ui::ViewController* page = nullptr;
  if (actionId == 2) {
    page = HMPageRegistry::sharedInstance().pageWithClassName(QStringLiteral("HMBuyAccessoryVC"));
  } else if (actionId == 6) {
    page = HMPageRegistry::sharedInstance().pageWithClassName(
        args.value(QLatin1String("clzName")).toString(), pageProperties(args));
  } else if (actionId == 7) {
    // The page reports to the asking web page through its bridge, by the callback's name.
    PageFunctionCaller caller = pageFunctionCaller_;
    page = HMPageRegistry::sharedInstance().pageForAction_callback(
        actionId, args, [caller, jsCallBack](const QJsonArray& callArgs) {
          if (jsCallBack.isEmpty() || !caller || !caller(jsCallBack, callArgs)) {
            platform::core::Log::info(QStringLiteral("adaction"),
                                      QStringLiteral("no page callback to call"));
          }
        });
  } else if (actionId == 8 || actionId == 101 || actionId == 201) {
    page = HMPageRegistry::sharedInstance().pageForAction(actionId, args);
  }
  if (!page) return;
  if (!host_ || !host_->navigationController()) {
    delete page;
    return;
  }
  host_->navigationController()->pushViewController(page, true);
}

QJsonObject HMPlugInAdAction::pageProperties(const QJsonObject& args) {
  const QJsonValue names = args.value(QLatin1String("paraNames"));
  const QJsonValue values = args.value(QLatin1String("paraValues"));
  if (!names.isArray() || !values.isArray()) return {};
  const QJsonArray n = names.toArray(), v = values.toArray();
  if (n.isEmpty() || n.size() != v.size()) return {};
  QJsonObject properties;
  for (qsizetype i = 0; i < n.size(); ++i) {
    if (n[i].isString()) properties.insert(n[i].toString(), v[i]);
  }
  return properties;
}

void HMPlugInAdAction::onAdActionWithId_args_jsCallBack(qint64 actionId, const QJsonValue& args,
                                                        const QString& jsCallBack) {
  record(actionId, args, jsCallBack);
  if (args.isObject()) openRegisteredPage(actionId, args.toObject(), jsCallBack);
}
