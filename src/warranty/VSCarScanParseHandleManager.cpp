/*
 * Sends the vehicle lookup and sorts its reply into success or failure by the status in the body;
 * the scanned text does not affect the request.
 */
#include "VSCarScanParseHandleManager.h"

#include "VSBaseHttpManager.h"
#include "VSJsonHelper.h"
#include "VSScanResultParseManager.h"
#include "platform/core/Settings.h"

void VSCarScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                     VSScanBlock success,
                                                                     VSScanBlock failed) {
  // The key after the vehicle address; the lookup does not take it yet.
  const QString key = text.mid(VSScanResultParseManager::addresses().vehicleAddress.size());
  Q_UNUSED(key);
  // The separate success and failure blocks stay null, so the complete block alone decides. It
  // holds copies of both callbacks, which therefore outlive this call if the reply comes later.
  VSBaseHttpManager::vs_sendAPI_parm_successBlock_failedBlock_completeBlock(
      platform::core::Settings::shared().string(QStringLiteral("warranty.vehicleLookupUrl")),
      VSParm(), nullptr, nullptr, [success, failed](const VSResultPtr& r, const VSValue& raw) {
        const QJsonValue status =
            VSJsonHelper::getElementForKey_fromDict(QStringLiteral("StatusCode"), raw.json);
        if (VSJsonHelper::integerValue(status) == 1) {
          if (success) success(r, raw);
        } else if (failed) {
          failed(r, raw);
        }
      });
}
