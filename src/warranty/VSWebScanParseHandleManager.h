#pragma once
// Kinds 4, 9 and 10: a web address. Posts "urlScan" with the text as its object and
// calls neither callback.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSWebScanParseHandleManager : public VSBaseScanParseHandleManager,
                                    public VSSingleInstance<VSWebScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSWebScanParseHandleManager() = default;
};
