/*
 * Sets up the appliance-installation booking page and its script bridge. The default constructor
 * and the product factory only choose the address; both end in the URL constructor, which makes
 * the bridge and exports it with this object as the delegate.
 */
#include "HMInstallServiceVC.h"

HMInstallServiceVC::HMInstallServiceVC() : HMInstallServiceVC(pageUrl(kPath, std::nullopt)) {}

HMInstallServiceVC::HMInstallServiceVC(const QUrl& url) : HMServiceBookingPage(url) {
  setObjectName(QStringLiteral("HMInstallServiceVC"));
  makeBridge();
  HMServiceBridge::exportAZ(*jsContext(), this);
}

HMInstallServiceVC* HMInstallServiceVC::initWithProductID_eNo_pDate_mNo(const QString& proId,
                                                                        const QString& eNo,
                                                                        const QString& pDate,
                                                                        const QString& mNo) {
  return new HMInstallServiceVC(pageUrl(kPath, Product{proId, eNo, pDate, mNo}));
}
