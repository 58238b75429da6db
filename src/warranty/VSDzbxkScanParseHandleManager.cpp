#include "VSDzbxkScanParseHandleManager.h"

#include "VSBaseHttpManager.h"
#include "VSScanResultParseManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/net/HttpWriters.h"

void VSDzbxkScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock failed) {
  const QString card = VSScanResultParseManager::addresses().cardAddress;
  const qsizetype at = card.isEmpty() ? -1 : text.indexOf(card);
  if (at < 0) return;
  const QString rest = text.mid(at + card.size());
  const QString address =
      VSWarrantyServiceApi::vs_apiAddress(QStringLiteral("/kelvarn/Deal.ashx?para=")) +
      QString::fromLatin1(platform::net::percentEscape(rest));
  VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock(
      address, VSParm(),
      [success](const VSResultPtr& r, const VSValue& v) {
        if (success) success(r, v);
      },
      [failed](const VSResultPtr& r, const VSValue& v) {
        if (failed) failed(r, v);
      });
}
