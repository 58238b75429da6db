#pragma once
// The appliance-installation booking page ("/v1/install/visit" on the configuration
// host): its bridge answers log, getOS, getVersion and payOrder.

#include "HMServiceBookingBase.h"
#include "HMServiceBridge.h"

class HMInstallServiceVC : public HMServiceBookingPage, public JSObjcAZDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kPath = "/v1/install/visit";
  // init: the signed address without a product.
  HMInstallServiceVC();
  // initWithUrl
  explicit HMInstallServiceVC(const QUrl& url);
  static HMInstallServiceVC* initWithProductID_eNo_pDate_mNo(const QString& proId,
                                                             const QString& eNo,
                                                             const QString& pDate,
                                                             const QString& mNo);

  void payOrder(qint64 type, const QString& text) override { payFromPage(type, text); }

 protected:
  QString loadingTitle() const override { return QStringLiteral("家电安装"); }
};
