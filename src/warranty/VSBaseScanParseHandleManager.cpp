/*
 * Picks the handler for a scanned text and gives the handlers a shared way to pass on a lookup
 * address. The factory has the text classified as a number and maps that number to a handler's
 * shared instance. The caller gets a pointer to that one instance, so it must not delete it, and
 * has to check for null before use.
 */
#include "VSBaseScanParseHandleManager.h"

#include "VSBaseHttpManager.h"
#include "VSCarScanParseHandleManager.h"
#include "VSDzbxkScanParseHandleManager.h"
#include "VSHarerScanParseHandleManager.h"
#include "VSNxbxkScanParseHandleManager.h"
#include "VSOneCodeScanParseHandleManager.h"
#include "VSScanResultParseManager.h"
#include "VSVcardScanParseHandleManager.h"
#include "VSWebScanParseHandleManager.h"
#include "VSXFWVCardScanParseHandleManager.h"
#include "VSZBKScanParseHandleManager.h"

void VSBaseScanParseHandleManager::vs_askByXML(const std::optional<QString>& address,
                                               VSScanBlock success, VSScanBlock failed) {
  // Without an address neither callback is called, so a caller that waits for an answer must deal
  // with this case itself.
  if (!address) return;
  VSBaseHttpManager::vs_sendXMLAPI_parm_successBlock_failedBlock(
      *address, VSParm(), std::move(success), std::move(failed));
}

VSBaseScanParseHandleManager* VSScanParseFactory::createParseHandleManagerWithResult(
    const QString& text) {
  switch (VSScanResultParseManager::shareParseObj().vs_parse(text)) {
    case 0:
      return &VSHarerScanParseHandleManager::shareInstance();
    case 1:
      return &VSOneCodeScanParseHandleManager::shareInstance();
    case 2:
      return &VSDzbxkScanParseHandleManager::shareInstance();
    case 3:
      return &VSVcardScanParseHandleManager::shareInstance();
    // These three kinds share one handler, which receives only the text and not the kind that was
    // found.
    case 4:
    case 9:
    case 10:
      return &VSWebScanParseHandleManager::shareInstance();
    case 5:
      return &VSZBKScanParseHandleManager::shareInstance();
    case 6:
      return &VSNxbxkScanParseHandleManager::shareInstance();
    case 7:
      return &VSXFWVCardScanParseHandleManager::shareInstance();
    case 8:
      return &VSCarScanParseHandleManager::shareInstance();
    // A new kind from the classifier needs its own case above, or its texts count as unrecognised.
    default:
      return nullptr;
  }
}
