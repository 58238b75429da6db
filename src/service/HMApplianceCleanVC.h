#pragma once
// The appliance-cleaning booking page ("/v1/ixi/visit" on the configuration host). It has
// no bridge: the page pays by navigating to "/order/apppay" on the maker's web host
// ("servers.makerWeb"), which the page intercepts. It pays only when the address comes
// from the main frame while it shows a page of the page's own servers (the configuration
// host, the maker's web host, the after-sales web host), after the user's press in the
// page that no payment took yet, within "web.pressBeforeRedirectMs" and in documents of
// the press's origin, and while none of its payments runs (platform/web/PageCommands.h);
// after any result the order's detail page of the
// after-sales web host loads. A "/order/detail" page of the maker's web host with the
// query item "from=pay" (name and value in any case) reports the cleaning paid (points
// 27), once per payment that succeeded. Addresses match by scheme, host, port, path and
// query item, not by substring.

#include <QJsonObject>
#include <memory>

#include "HMServiceBookingBase.h"
#include "platform/web/PageCommands.h"

class HMApplianceCleanVC : public HMServiceBookingPage {
  Q_OBJECT
 public:
  static constexpr const char* kPath = "/v1/ixi/visit";
  static constexpr qint64 kCleaningPaid = 27;

  HMApplianceCleanVC();
  explicit HMApplianceCleanVC(const QUrl& url);

  // Pays the order of an intercepted payment address (`payment`: the page's, held until
  // the result).
  void payOrderWithInfo(const QJsonObject& info,
                        std::shared_ptr<platform::web::PagePayment> payment = nullptr);
  // Nothing calls it.
  void payOrderWithCash();

  // The payment values of an address's query: pieces split at "&", then at "=" (a piece
  // without "=" is skipped, text after a second "=" dropped), names and values
  // percent-decoded once; a later name replaces an earlier one.
  static QJsonObject paymentInfoFromQuery(const QString& encodedQuery);
  // Whether `url` is on the maker's web host with a path starting with `path`.
  static bool isMakerWebPage(const QUrl& url, const QString& path);
  // Whether `url` is a paid order's detail page: "/order/detail" on the maker's web host
  // with a query item "from" of value "pay", both without regard to case.
  static bool isPaidOrderPage(const QUrl& url);

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;

 protected:
  QString loadingTitle() const override;
  platform::web::PageOrigins pageOrigins() const override;

 private:
  // A payment succeeded and its paid page has not been reported yet.
  bool paidUnreported_ = false;
};
