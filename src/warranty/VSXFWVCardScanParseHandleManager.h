#pragma once
// Kind 7: a business-card address. Its last 11 characters (a mobile number) go to the
// success callback (nothing, the text); a text shorter than 11 characters calls the
// failure callback (nothing, the empty text).

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSXFWVCardScanParseHandleManager : public VSBaseScanParseHandleManager,
                                         public VSSingleInstance<VSXFWVCardScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSXFWVCardScanParseHandleManager() = default;
};
