#pragma once
// Kind 3: a MECARD contact card. The second ";" field without its four-character tag,
// its last "/" part, goes to the success callback (nothing, that text); a text with
// fewer fields, or a second field shorter than four characters, calls nothing.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSVcardScanParseHandleManager : public VSBaseScanParseHandleManager,
                                      public VSSingleInstance<VSVcardScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSVcardScanParseHandleManager() = default;
};
