/*
 * Watches the cleaning page's web navigation and turns certain addresses into native actions.
 * Requests come to webView_shouldStartLoadWithRequest_navigationType: a payment address is stopped
 * and its query becomes the order for HMPayOrder, while other addresses load. A successful payment
 * sets paidUnreported_, and a later paid-order page clears it and reports the points, so the flag
 * links the two steps.
 */
#include "HMApplianceCleanVC.h"

#include <QPointer>
#include <QUrlQuery>
#include <algorithm>

#include "ACLanguageUtil.h"
#include "HMHttpService.h"
#include "HMIntegralHandler.h"
#include "HMPayOrder.h"
#include "platform/ui/Overlay.h"
#include "platform/web/PageCommands.h"

HMApplianceCleanVC::HMApplianceCleanVC() : HMApplianceCleanVC(pageUrl(kPath, std::nullopt)) {}

HMApplianceCleanVC::HMApplianceCleanVC(const QUrl& url) : HMServiceBookingPage(url) {
  setObjectName(QStringLiteral("HMApplianceCleanVC"));
}

QString HMApplianceCleanVC::loadingTitle() const {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QStringLiteral("SEV_QINGXI"));
}

platform::web::PageOrigins HMApplianceCleanVC::pageOrigins() const {
  return originsOf({QStringLiteral("serviceConfig"), QStringLiteral("makerWeb"),
                    QStringLiteral("afterSalesWeb")});
}

bool HMApplianceCleanVC::isMakerWebPage(const QUrl& url, const QString& path) {
  return isPageOf(url, QStringLiteral("makerWeb"), path);
}

bool HMApplianceCleanVC::isPaidOrderPage(const QUrl& url) {
  if (!isMakerWebPage(url, QStringLiteral("/order/detail"))) return false;
  // Full decoding lets percent-encoded letters match too, and one matching pair among repeated
  // names is enough: ?from=x&From=PAY counts as paid.
  const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
  return std::any_of(items.begin(), items.end(), [](const auto& item) {
    return item.first.compare(QLatin1String("from"), Qt::CaseInsensitive) == 0 &&
           item.second.compare(QLatin1String("pay"), Qt::CaseInsensitive) == 0;
  });
}

QJsonObject HMApplianceCleanVC::paymentInfoFromQuery(const QString& encodedQuery) {
  QJsonObject info;
  // Splitting comes before decoding, so an encoded & or = stays inside its value. For a=1&b&c=2=3
  // the result is a: 1 and c: 2.
  for (const QString& piece : encodedQuery.split(QLatin1Char('&'))) {
    const QStringList parts = piece.split(QLatin1Char('='));
    if (parts.size() < 2) continue;
    info.insert(QUrl::fromPercentEncoding(parts[0].toUtf8()),
                QUrl::fromPercentEncoding(parts[1].toUtf8()));
  }
  return info;
}

bool HMApplianceCleanVC::webView_shouldStartLoadWithRequest_navigationType(
    platform::web::WebView& view, const platform::web::NavigationRequest& request,
    platform::web::NavigationType) {
  const QUrl& url = request.url;
  // The cleaning is reported paid once per payment that succeeded, however often its
  // paid page loads.
  if (isPaidOrderPage(url) && paidUnreported_) {
    paidUnreported_ = false;
    HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({kCleaningPaid});
  }
  // isMakerWebPage accepts longer paths that start the same, so the second test narrows the match
  // to the exact path; /order/apppay/x loads as a normal page.
  if (isMakerWebPage(url, QStringLiteral("/order/apppay")) &&
      url.path().compare(QLatin1String("/order/apppay"), Qt::CaseInsensitive) == 0) {
    // Paid only from the page itself, after a press in it that no payment took yet, never
    // two at once (platform/web/PageCommands.h).
    if (auto payment = platform::web::pageMayPay({view, request}, u"payment address")) {
      payOrderWithInfo(paymentInfoFromQuery(url.query(QUrl::FullyEncoded)), std::move(payment));
    }
    // Also reached when the payment is refused: the address is never loaded as a page.
    return false;
  }
  return true;
}

void HMApplianceCleanVC::payOrderWithInfo(const QJsonObject& info,
                                          std::shared_ptr<platform::web::PagePayment> payment) {
  QPointer<HMApplianceCleanVC> self(this);
  // The callback's copy of payment keeps it alive until the result, so the page counts as paying
  // for that whole time.
  HMPayOrder::payOrderWithInfo_notifyURL(
      info, info.value(QStringLiteral("notify_url")).toString(),
      [self, payment](int code, const QString& orderId) {
        if (self && code == 0) self->paidUnreported_ = true;
        if (self && self->webView()) {
          // The order number is percent-encoded so that a / in it stays within one path segment.
          self->webView()->loadRequest(
              QUrl(HMHttpService::serverAddress(QStringLiteral("afterSalesWeb")) +
                   QStringLiteral("/order/detail/") + QUrl::toPercentEncoding(orderId)));
        }
        // Stands outside the page checks, so the user sees the result even if the page has closed.
        HMPayOrder::showResultAlert(code);
      });
}

void HMApplianceCleanVC::payOrderWithCash() {
  auto* alert = new platform::ui::AlertView(
      QString(), QStringLiteral("当前版本暂不支持微信支付，请选择现金支付"), QStringLiteral("OK"),
      {});
  alert->show();
}
