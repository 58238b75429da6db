#pragma once
// Kind 5: a warranty key. The key is what follows the warranty-key address; the lookup
// (setting "warranty.keyLookupUrl", empty in this build: the send fails at once) gets
// one GET field "para": {"para": the JSON text of {"key": key}, "method":
// "getzhibaobykey"}. Its success and failure reach the caller's callbacks unchanged. A
// text without the address stops at once.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSZBKScanParseHandleManager : public VSBaseScanParseHandleManager,
                                    public VSSingleInstance<VSZBKScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSZBKScanParseHandleManager() = default;
};
