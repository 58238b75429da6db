#pragma once
// The hardware activity: the activity service's page ("servers.activityWeb" +
// "/zoduzavoradmin/activityschedule/hardwareactivity.php") in a web view filling the
// page, loaded once when the page is built. The toast overlay's spinner covers each
// load; a failed load takes it down and toasts the failure's description. Opened by
// name (action 6).

#include <QPointer>
#include <QUrl>

#include "HMMoreChildBase.h"
#include "platform/web/WebView.h"

class HMHardActivityVC : public HMMoreSecondBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  explicit HMHardActivityVC(QObject* parent = nullptr);
  ~HMHardActivityVC() override;

  static QUrl activityURL();
  platform::web::WebView* webView() const { return webView_; }

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;
  // The page's swipe-back works beside the web view's own gestures.
  virtual bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer() const {
    return true;
  }

 protected:
  void viewDidLoad() override;
  // The bar's title.
  virtual QString pageTitle() const;

 private:
  QPointer<platform::web::WebView> webView_;
};
