/*
 * Meets the scan handler interface with an empty body, so the result is dropped.
 */
#include "VSOneCodeScanParseHandleManager.h"

void VSOneCodeScanParseHandleManager::vs_handleScanResult_success_failed(const QString&,
                                                                         VSScanBlock, VSScanBlock) {
}
