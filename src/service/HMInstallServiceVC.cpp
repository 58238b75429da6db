#include "HMInstallServiceVC.h"

#include <QJsonArray>
#include <QPointer>

#include "HMPayOrder.h"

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

void HMInstallServiceVC::payOrder(qint64 type, const QString& text) {
  QPointer<HMInstallServiceVC> self(this);
  HMPayOrder::payOrder(type, text, [self](int paid) {
    if (self) self->jsContext()->callPageFunction(QStringLiteral("callback_payOrder"), {paid});
  });
}

void HMInstallServiceVC::webViewDidFinishLoad(platform::web::WebView& view) {
  takeTitleFromPage(view);
}
