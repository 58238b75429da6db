#pragma once
// The user agreement: a web page on the activity pages' host,
// "/zoduzavoradmin/activityschedule/useragreement.php?" followed by the text of
// "MORE_URL_PARAM" so the page comes in the user's language. A spinner covers the load; a
// failed load takes it down and shows its description.
//
// The base of the other document pages too (the disclaimer statement, the service
// agreement): each names its title key and its address.

#include <QPointer>
#include <QUrl>

#include "HMMoreChildBase.h"
#include "platform/web/WebView.h"

class HMUserAgreementVC : public HMMoreThirdBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  explicit HMUserAgreementVC(QObject* parent = nullptr);
  ~HMUserAgreementVC() override;

  // The address the page loads.
  virtual QUrl documentURL() const { return agreementURL(); }

  platform::web::WebView* webView() const { return webView_; }
  // The agreement's address in the chosen language.
  static QUrl agreementURL();

  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;
  // The page's swipe-back works beside the web view's own gestures.
  bool gestureRecognizer_shouldRecognizeSimultaneouslyWithGestureRecognizer() const { return true; }

 protected:
  // A document page with its own title key.
  HMUserAgreementVC(const QString& titleKey, QObject* parent);
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  QString titleKey_;
  QPointer<platform::web::WebView> webView_;
};
