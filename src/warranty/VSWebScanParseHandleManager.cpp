/*
 * Broadcasts the scanned text unchanged through the default notification center, leaving its
 * handling to the observers of that name.
 */
#include "VSWebScanParseHandleManager.h"

#include "platform/core/NotificationCenter.h"

void VSWebScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                     VSScanBlock, VSScanBlock) {
  platform::core::NotificationCenter::defaultCenter().post(QStringLiteral("urlScan"), text);
}
