#pragma once
// The notice page: one notice or article, a web page at a given address, under the
// app's navigation bar with a back button. The page's title becomes the bar's title.
// It has no script bridge. Opened by a push message (pushed on the current tab's stack)
// and by the launch ad (as the root of a new stack).

#include <QPointer>
#include <QUrl>
#include <memory>

#include "HMNavigation.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ViewController.h"
#include "platform/web/WebView.h"

// Told when the notice page's back button is tapped: the main tab controller pops the
// page, the app delegate rebuilds the root controllers.
class HMNotifyDetailDelegate {
 public:
  virtual ~HMNotifyDetailDelegate() = default;
  virtual void showMainVCNotifyDetail() = 0;
};

class HMNotifyDetail : public platform::ui::ViewController, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  explicit HMNotifyDetail(QObject* parent = nullptr);
  ~HMNotifyDetail() override;

  // The page's address; set by the opener before the view loads.
  QString article_url() const { return article_url_; }
  void setArticle_url(const QString& url) { article_url_ = url; }
  QString article_title() const { return article_title_; }
  void setArticle_title(const QString& title) { article_title_ = title; }

  void setDelegate(HMNotifyDetailDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMNotifyDetailDelegate>& d) { delegate_.set(d); }
  HMNotifyDetailDelegate* delegate() const { return delegate_.get(); }

  platform::web::WebView* webView() const { return webView_; }
  HMNavigation* hmNavigation() const { return hmNavigation_.get(); }
  platform::ui::Button* backButton() const { return backButton_; }

  // The back button: tells the delegate.
  void navLeftBtnClick();

  // The address as a URL: percent escapes added over the whole text (UTF-8) where a
  // character may not stand in an address; escapes already there are kept. Empty when
  // no http or https address can be made of it.
  static QUrl articleURL(const QString& address);

  // Web view delegate.
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initViews();

  QString article_url_;
  QString article_title_;
  platform::core::WeakDelegate<HMNotifyDetailDelegate> delegate_;
  std::unique_ptr<HMNavigation> hmNavigation_;
  QPointer<platform::web::WebView> webView_;
  QPointer<platform::ui::Button> backButton_;
};
