#pragma once
// Kind 8: a vehicle code. Asks the vehicle lookup (setting "warranty.vehicleLookupUrl",
// empty in this build: the send fails at once) by GET without parameters; a reply whose
// "StatusCode" is 1 goes to the success callback, anything else to the failure callback,
// each with the result and the raw reply (or the transport error).

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSCarScanParseHandleManager : public VSBaseScanParseHandleManager,
                                    public VSSingleInstance<VSCarScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSCarScanParseHandleManager() = default;
};
