#pragma once
// The scanned-text classifier: sorts a scanned text (trimmed of white space and line
// ends) into a numbered kind, the first test that holds winning:
//   0  begins with the other maker's code resolver address ("http://<resolverHost>/oid?ewm=")
//   2  holds the e-warranty service's card address ("http://<cardHost>")
//   3  begins "MECARD:"
//   7  holds its business-card address ("http://<vcardHost>/")
//   10 begins "http://qr."
//   1  holds 20 letters or digits in a row
//   5  holds its warranty-key address ("http://<keyHost>/")
//   6  holds the second warranty service's domain (<recordDomain>)
//   8  holds its vehicle address ("http://<vehicleHost>/")
//   9  begins with the coupon shop's link ("http://<couponHost>?coupon=")
//   4  begins "https://" or "http://"
//  -1  anything else, and the empty text.
// The hosts are settings ("warranty.scan.*") and match as they are written: a host's dots
// are dots, so a look-alike host is not taken for it. A test whose host is not set holds
// for no text. Made once.

#include <QString>

#include "VSBaseModel.h"
#include "VSSingleInstance.h"

class VSScanResultParseManager : public VSBaseModel,
                                 public VSSingleInstance<VSScanResultParseManager> {
 public:
  static VSScanResultParseManager& shareParseObj() { return shareInstance(); }

  int vs_parse(const QString& text) const;

  // The addresses the kinds are told by, from the settings (empty where a host is unset).
  struct Addresses {
    QString resolverPrefix;  // kind 0
    QString cardAddress;     // kind 2
    QString vcardAddress;    // kind 7
    QString keyAddress;      // kind 5
    QString recordDomain;    // kind 6
    QString vehicleAddress;  // kind 8
    QString couponPrefix;    // kind 9
  };
  static Addresses addresses();

 private:
  friend class platform::core::AppContext;  // builds the one instance
  VSScanResultParseManager() = default;
};
