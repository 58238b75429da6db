#include "VSZBKScanParseHandleManager.h"

#include <QJsonObject>

#include "VSBaseHttpManager.h"
#include "VSJsonHelper.h"
#include "VSJsonParm.h"
#include "VSScanResultParseManager.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"

const QString VSZBKScanParseHandleManager::kNoKey = QStringLiteral("未能识别保修钥匙");

void VSZBKScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                     VSScanBlock success,
                                                                     VSScanBlock failed) {
  // Read as the classifier reads it: trimmed, so a scan's trailing line break is no part
  // of the key.
  const QString scanned = text.trimmed();
  const QString address = VSScanResultParseManager::addresses().keyAddress;
  const qsizetype at = address.isEmpty() ? -1 : scanned.indexOf(address);
  if (at < 0) {
    // The classifier's pattern lets any character stand for a dot of the host: a text
    // without the host itself holds no key, and the caller hears so.
    platform::core::Log::info(QStringLiteral("warranty"),
                              QStringLiteral("no warranty key in the scan"));
    platform::core::mainQueue()->async([failed] {
      if (failed) {
        failed(VSResultData::createResultDataMessage_resultCode(kNoKey, QStringLiteral("-1")),
               VSValue());
      }
    });
    return;
  }
  const QString key = scanned.mid(at + address.size());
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
