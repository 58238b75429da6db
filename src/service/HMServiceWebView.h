#pragma once
// A web view that sorts the after-sales web host's addresses: "/index", "/user",
// "/apprise" and "/order/detail" pages post "WEBVIEW_NOTIFICATION_FOR_NEW_PAGE" and do not
// load; "/order/confirm" pages post "WEBVIEW_NOTIFICATION_FOR_CONFIRM_ORDER" and load;
// anything else loads. Both notifications carry {"url": the address} and are posted only
// for the main frame's navigations (platform/web/PageCommands.h). Load started,
// finished and failed go on to `webDelegate`. Nothing in the app makes one yet.

#include "platform/web/WebView.h"

class HMServiceWebView : public platform::web::WebView, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kNewPage = "WEBVIEW_NOTIFICATION_FOR_NEW_PAGE";
  static constexpr const char* kConfirmOrder = "WEBVIEW_NOTIFICATION_FOR_CONFIRM_ORDER";

  explicit HMServiceWebView(QWidget* parent = nullptr);

  platform::web::WebViewDelegate* webDelegate() const { return webDelegate_.get(); }
  void setWebDelegate(platform::web::WebViewDelegate* d) { webDelegate_.set(d); }

  // The notification an address posts (empty for none) and whether it loads.
  struct Decision {
    QString notification;
    bool load = true;
  };
  static Decision decide(const QUrl& url);

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 private:
  platform::core::WeakDelegate<platform::web::WebViewDelegate> webDelegate_;
};
