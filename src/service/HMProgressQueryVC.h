#pragma once
// The progress query of installation and repair orders: the installation web host's
// "/azwx_v5/order/queryOrderPage.do", with "?phone=" and the user's mobile number when a
// logged-in user has one. Opened by the order page only.

#include <QPointer>
#include <QUrl>

#include "HMMoreChildBase.h"
#include "platform/web/WebView.h"

class HMProgressQueryVC : public HMMoreThirdBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  HMProgressQueryVC();
  ~HMProgressQueryVC() override;

  static QUrl queryUrl();
  platform::web::WebView* webView() const { return webView_; }

  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::web::WebView> webView_;
};
