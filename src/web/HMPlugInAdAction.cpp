#include "HMPlugInAdAction.h"

#include "platform/core/AppContext.h"
#include "platform/core/Log.h"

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
}

void HMPlugInAdAction::onAdActionWithId_args_jsCallBack(qint64 actionId, const QJsonValue& args,
                                                        const QString& jsCallBack) {
  record(actionId, args, jsCallBack);
}
