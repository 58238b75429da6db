#pragma once
// Kind 5: a warranty key. The key is what follows the warranty-key address in the
// trimmed text; the lookup (setting "warranty.keyLookupUrl", empty in this build: the
// send fails at once) gets one GET field "para": {"para": the JSON text of {"key": key},
// "method": "getzhibaobykey"}. Its success and failure reach the caller's callbacks
// unchanged. A text without the address sends nothing and answers the failure callback
// (code "-1", kNoKey) on the main queue.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSZBKScanParseHandleManager : public VSBaseScanParseHandleManager,
                                    public VSSingleInstance<VSZBKScanParseHandleManager> {
 public:
  static const QString kNoKey;  // "未能识别保修钥匙"
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSZBKScanParseHandleManager() = default;
};
