#pragma once
// Kind 2: an e-warranty card code. Builds the service's deal address
// ("/kelvarn/Deal.ashx?para=" + what follows the card address, percent-encoded) and
// hands it to the XML send, which sends nothing: neither callback is ever called. A text
// without the card address stops at once.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSDzbxkScanParseHandleManager : public VSBaseScanParseHandleManager,
                                      public VSSingleInstance<VSDzbxkScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;
  // The deal address of a card-code text (what follows the card address,
  // percent-encoded); none for a text without the card address.
  static std::optional<QString> vs_lookupAddress(const QString& text);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSDzbxkScanParseHandleManager() = default;
};
