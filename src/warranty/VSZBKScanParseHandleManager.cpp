#include "VSZBKScanParseHandleManager.h"

#include <QJsonObject>

#include "VSBaseHttpManager.h"
#include "VSJsonHelper.h"
#include "VSJsonParm.h"
#include "VSScanResultParseManager.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

void VSZBKScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                     VSScanBlock success,
                                                                     VSScanBlock failed) {
  const QString address = VSScanResultParseManager::addresses().keyAddress;
  const qsizetype at = address.isEmpty() ? -1 : text.indexOf(address);
  if (at < 0) {
    platform::core::Log::info(QStringLiteral("warranty"),
                              QStringLiteral("no warranty key in the scan"));
    return;
  }
  const QString key = text.mid(at + address.size());
  const QString inner =
      VSJsonHelper::convertObjectToJSON(QJsonObject{{QStringLiteral("key"), key}});
  const QString outer = VSJsonHelper::convertObjectToJSON(
      QJsonObject{{QStringLiteral("para"), inner},
                  {QStringLiteral("method"), QStringLiteral("getzhibaobykey")}});
  auto parm = VSDeleteZBKPara::createParmObj();
  parm->setPara(outer);
  VSBaseHttpManager::vs_sendAPI_parm_successBlock_failedBlock_completeBlock(
      platform::core::Settings::shared().string(QStringLiteral("warranty.keyLookupUrl")), parm,
      success, failed, [](const VSResultPtr&, const VSValue&) {});
}
