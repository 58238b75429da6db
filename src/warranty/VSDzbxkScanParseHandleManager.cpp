/*
 * Turns a scanned card text into a service address and passes it on, even when there is none,
 * together with both callbacks.
 */
#include "VSDzbxkScanParseHandleManager.h"

#include "VSScanResultParseManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/net/HttpWriters.h"

std::optional<QString> VSDzbxkScanParseHandleManager::vs_lookupAddress(const QString& text) {
  const QString card = VSScanResultParseManager::addresses().cardAddress;
  // An empty card address counts as not found, because searching for an empty string would match
  // any text at position 0.
  const qsizetype at = card.isEmpty() ? -1 : text.indexOf(card);
  if (at < 0) return std::nullopt;
  return VSWarrantyServiceApi::vs_apiAddress(QStringLiteral("/kelvarn/Deal.ashx?para=")) +
         QString::fromLatin1(platform::net::percentEscape(text.mid(at + card.size())));
}

void VSDzbxkScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock failed) {
  vs_askByXML(vs_lookupAddress(text), std::move(success), std::move(failed));
}
