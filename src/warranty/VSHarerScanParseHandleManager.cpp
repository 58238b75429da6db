/*
 * Recognises a scanned text by its resolver prefix, builds a lookup address from the rest and
 * passes that address, or none, on to vs_askByXML.
 */
#include "VSHarerScanParseHandleManager.h"

#include "VSScanResultParseManager.h"
#include "VSWarrantyServiceApi.h"
#include "platform/net/HttpWriters.h"

std::optional<QString> VSHarerScanParseHandleManager::vs_lookupAddress(const QString& text) {
  const QString prefix = VSScanResultParseManager::addresses().resolverPrefix;
  // The empty prefix is tested first because every text starts with it. A text consisting of the
  // prefix alone does pass and gives an address with an empty code.
  if (prefix.isEmpty() || !text.startsWith(prefix)) return std::nullopt;
  return VSWarrantyServiceApi::vs_apiAddress(QStringLiteral("/V2/TransCode.ashx?oid=")) +
         QString::fromLatin1(platform::net::percentEscape(text.mid(prefix.size())));
}

void VSHarerScanParseHandleManager::vs_handleScanResult_success_failed(const QString& text,
                                                                       VSScanBlock success,
                                                                       VSScanBlock failed) {
  vs_askByXML(vs_lookupAddress(text), std::move(success), std::move(failed));
}
