#pragma once
// Kind 6: the second warranty service's record lookup. Fetches the scanned page (http or
// https only, at most "warranty.maxRecordPageBytes", asynchronously) and reads the
// record number of its script variable `jsonData`, then asks the lookup (setting
// "warranty.recordLookupUrl", empty in this build: the send fails at once) by GET with
// "para" (the JSON text of an NXParaModel with the fixed record id) and "type" "json";
// a page that does not load or holds no such variable does not stop it. Its success and
// failure reach the caller's callbacks unchanged.

#include <optional>

#include "VSBaseScanParseHandleManager.h"
#include "VSSingleInstance.h"

class VSNxbxkScanParseHandleManager : public VSBaseScanParseHandleManager,
                                      public VSSingleInstance<VSNxbxkScanParseHandleManager> {
 public:
  void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                          VSScanBlock failed) override;

  // The record number of the page's `var jsonData = {…}` (the first line that has one);
  // none when there is none.
  static std::optional<QString> vs_recordNumberInPage(const QString& page);
  // The record id the lookup asks for.
  static const QString kRecordId;  // "2014-33-388-1121992"

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSNxbxkScanParseHandleManager() = default;
};
