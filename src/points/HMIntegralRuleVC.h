#pragma once
// The points rules: a web page of the product's web site ("servers.productWeb" +
// "/appconf/credit/rule.html"). The toast overlay's spinner covers each load; a failed
// load takes it down and shows the failure's description at the bottom for 3 s. Links
// load in the same view.

#include <QPointer>
#include <QUrl>

#include "HMMoreChildBase.h"
#include "platform/web/WebView.h"

class HMIntegralRuleVC : public HMMoreThirdBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  explicit HMIntegralRuleVC(QObject* parent = nullptr);
  ~HMIntegralRuleVC() override;

  static QUrl rulesURL();
  platform::web::WebView* webView() const { return webView_; }

  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  QPointer<platform::web::WebView> webView_;
};
