#pragma once
// The base of the scan-result parsers (VSBaseScanParseHandleManagerProtocol): each
// parser exists once (VSSingleInstance) and answers through a success and a failure
// callback, each given a result (or nothing) and a value. Main thread.

#include <QString>
#include <functional>
#include <optional>

#include "VSBaseModel.h"
#include "VSResultData.h"

using VSScanBlock = std::function<void(const VSResultPtr& result, const VSValue& value)>;

class VSBaseScanParseHandleManager : public VSBaseModel {
 public:
  virtual void vs_handleScanResult_success_failed(const QString& text, VSScanBlock success,
                                                  VSScanBlock failed) = 0;

 protected:
  // Hands a lookup address to the request manager's XML send (which sends nothing);
  // nothing for no address.
  static void vs_askByXML(const std::optional<QString>& address, VSScanBlock success,
                          VSScanBlock failed);
};

class VSScanParseFactory {
 public:
  // The parser of the text's kind (VSScanResultParseManager): 0 resolver, 1 bare code,
  // 2 card code, 3 contact card, 4/9/10 web address, 5 warranty key, 6 record lookup,
  // 7 business card, 8 vehicle code; null for an unrecognised text.
  static VSBaseScanParseHandleManager* createParseHandleManagerWithResult(const QString& text);
};
