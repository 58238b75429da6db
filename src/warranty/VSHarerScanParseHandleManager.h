#pragma once
// Kind 0: the other maker's resolver code. Builds the warranty service's transcoding
// address ("/V2/TransCode.ashx?oid=" + the code, percent-encoded) and hands it to the
// XML send, which sends nothing: neither callback is ever called.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSHarerScanParseHandleManager : public VSBaseScanParseHandleManager,
                                      public VSSingleInstance<VSHarerScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;
  // The transcoding address of a resolver text (the code percent-encoded); none for a
  // text without the resolver address.
  static std::optional<QString> vs_lookupAddress(const QString& text);

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSHarerScanParseHandleManager() = default;
};
