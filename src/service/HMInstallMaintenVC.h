#pragma once
// The installation and repair order page of the installation web host
// ("/azwx_v5/order/showOrderPage.do?uid=…"): fills in the user's mobile number after
// every load, reports a booking (points 26) once per booking the user sent (the success
// page the page goes to, directly or through its server's redirect, after the user's own
// press in it that no booking took yet, within "web.pressBeforeRedirectMs"; reported as
// the page's navigation there is decided, whether or not that page then loads), and opens
// the progress query from the bar. Back pops the page, whatever its history.

#include "HMServiceBookingBase.h"

class HMInstallMaintenVC : public HMServiceBookingBase {
  Q_OBJECT
 public:
  static constexpr qint64 kBooked = 26;
  HMInstallMaintenVC();

  static QUrl orderPageUrl();
  // Whether `url` is the booking-success page of the installation web host.
  static bool isSuccessPage(const QUrl& url);
  // The script that puts `mobile` into the page's phone field and empties its name field.
  static QString fillScript(const QString& mobile);

  void onQueryBtnClicked();
  void onBackBtnClicked() override;

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;

 protected:
  QString loadingTitle() const override { return QStringLiteral("安装维修"); }
  QString rightKeyName() const override { return QStringLiteral("btnQuery"); }
  QString rightKeyText() const override;
  void onRightKeyClicked() override { onQueryBtnClicked(); }
  bool loadOnce() override;
  platform::web::PageOrigins pageOrigins() const override;
};
