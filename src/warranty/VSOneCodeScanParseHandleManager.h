#pragma once
// Kind 1: a bare 20-character code. Does nothing; neither callback is called.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSOneCodeScanParseHandleManager : public VSBaseScanParseHandleManager,
                                        public VSSingleInstance<VSOneCodeScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSOneCodeScanParseHandleManager() = default;
};
