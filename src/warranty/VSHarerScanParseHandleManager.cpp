#include "VSHarerScanParseHandleManager.h"

#include "VSBaseHttpManager.h"
#include "VSScanResultParseManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/net/HttpWriters.h"

void VSHarerScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock failed) {
  const QString prefix = VSScanResultParseManager::addresses().resolverPrefix;
  if (prefix.isEmpty() || !text.startsWith(prefix)) return;
  const QString code = text.mid(prefix.size());
  const QString address =
      VSWarrantyServiceApi::vs_apiAddress(QStringLiteral("/V2/TransCode.ashx?oid=")) +
      QString::fromLatin1(platform::net::percentEscape(code));
  VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock(
      address, VSParm(),
      [success](const VSResultPtr& r, const VSValue& v) {
        if (success) success(r, v);
      },
      [failed](const VSResultPtr& r, const VSValue& v) {
        if (failed) failed(r, v);
      });
}
