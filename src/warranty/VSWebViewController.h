#pragma once
// The warranty module's plain web page: a web view (no script bridge) above a
// translucent bottom bar with back, forward and reload. The title is the page's
// "document.title", else the fallback title. Only http and https pages load (sub-frames
// may also show about:, data: and blob:); anything else, "file:" included, is refused.

#include <QPointer>
#include <QUrl>

#include "VSBaseViewController.h"
#include "platform/web/WebView.h"

namespace platform::ui {
class ActivityIndicatorView;
class Button;
}  // namespace platform::ui

class VSWebViewController : public VSBaseViewController, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  static inline const QString kDefaultTitle = QStringLiteral("默认标题");
  static constexpr int kBarHeight = 40;

  // init: the bar shown, nothing to load yet.
  explicit VSWebViewController(QObject* parent = nullptr);
  ~VSWebViewController() override;
  static VSWebViewController* initWithWebTitle_url(const QString& title, const QUrl& url);
  static VSWebViewController* initWithUrl(const QUrl& url);

  QUrl webUrl() const { return webUrl_; }
  void setWebUrl(const QUrl& url) { webUrl_ = url; }
  QString webTitle() const { return webTitle_; }
  void setWebTitle(const QString& title) { webTitle_ = title; }
  QString webHtmlString() const { return webHtmlString_; }
  void setWebHtmlString(const QString& html) { webHtmlString_ = html; }
  bool showToolBar() const { return showToolBar_; }
  void setShowToolBar(bool show);

  // Made on first use.
  platform::web::WebView* webView();
  QWidget* viewBottom();
  platform::ui::Button* btnBack();
  platform::ui::Button* btnForward();
  platform::ui::Button* btnRefresh();
  platform::ui::ActivityIndicatorView* loadingView();

  void refresh();
  void goBack();
  void goForward();
  void showLoading();
  void hideLoading();
  // Empties the shared cache of web answers.
  static void clearCaches();
  // The title shown in the bar.
  QString shownTitle() const { return shownTitle_; }
  // Whether a frame may load `url` (a pure rule).
  static bool mayLoad(const QUrl& url, bool mainFrame, bool ownHtml);

  // WebViewDelegate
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
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void refreshTitle();
  void updateButtons();
  void placeParts();

  QUrl webUrl_;
  QString webTitle_;
  QString webHtmlString_;
  QString shownTitle_;
  bool showToolBar_ = true;
  QPointer<platform::web::WebView> webView_;
  QPointer<QWidget> viewBottom_;
  QPointer<platform::ui::Button> btnBack_, btnForward_, btnRefresh_;
  QPointer<platform::ui::ActivityIndicatorView> loadingView_;
};
