#pragma once
// The service agreement: the product web site's "/service_agreement.html", titled with
// the text of "MORE_TESSALY_PROTOCOL". The registration's terms link opens it (through the
// page registry, so the account pages need no browser engine). A spinner covers the load;
// a failed load takes the spinner down and shows its description.

#include "HMUserAgreementVC.h"

class NuvaroProtocolVC : public HMUserAgreementVC {
  Q_OBJECT
 public:
  explicit NuvaroProtocolVC(QObject* parent = nullptr);
  QUrl documentURL() const override { return protocolURL(); }
  static QUrl protocolURL();
};
