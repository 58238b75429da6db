#pragma once
// What the booking pages (repair, installation, cleaning) and the installation order
// page share: a pushed page under the red bar with a web view filling it down to the
// window's foot (a pushed page covers the hidden tab bar here), a 2-point grey load bar
// on the bar's bottom edge while the page shows, a text key on the right of the bar, the
// network check before the one load, the load-failure toast and, for pages with a
// bridge, the script bridge under "NativeEnvironment" and "NativeMedia".

#include <QPointer>
#include <QString>
#include <QUrl>
#include <memory>

#include "HMMoreChildBase.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/WebView.h"

// The 2-point load bar: grey, as wide as the part of the load done.
class HMLoadProgressBar : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kHeight = 2;
  explicit HMLoadProgressBar(QWidget* parent = nullptr);
  double progress() const { return progress_; }
  void setProgress(double fraction);

 protected:
  void paintEvent(QPaintEvent*) override;

 private:
  double progress_ = 0;
};

class HMServiceBookingBase : public HMMoreSecondBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kLoadFailed = "页面加载失败!";
  static constexpr int kBarKeyWidth = 60;
  static constexpr int kBarKeyHeight = 40;

  explicit HMServiceBookingBase(const QUrl& request, QObject* parent = nullptr);
  ~HMServiceBookingBase() override;

  QUrl request() const { return request_; }
  platform::web::WebView* webView() const { return webView_; }
  HMLoadProgressBar* progressView() const { return progressView_; }
  // The bridge of pages that have one (none for the others).
  platform::web::ScriptBridge* jsContext() const { return bridge_.get(); }
  QString navTitle() const;
  // The white web view of these pages, filling `root` under the bar, `delegate` its
  // delegate.
  static platform::web::WebView* makePageWebView(QWidget* root,
                                                 platform::web::WebViewDelegate* delegate);
  // Whether `url` is on the host of the server role `role` ("servers.<role>": scheme,
  // host and port alike) with a path that starts with `path`, ignoring case.
  static bool isPageOf(const QUrl& url, const QString& role, const QString& path);
  // The origins of the servers of `roles` ("servers.<role>"), for a web view's own pages.
  static platform::web::PageOrigins originsOf(const QStringList& roles);

  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  // The bar's title while the page loads, the right key's name and text.
  virtual QString loadingTitle() const = 0;
  virtual QString rightKeyName() const = 0;
  virtual QString rightKeyText() const = 0;
  virtual void onRightKeyClicked() = 0;
  // Pages with a bridge make it here (the bridge is set before the first load).
  void makeBridge();
  // The origins of the pages this page's web view is for: what its page may command comes
  // only from them (platform/web/PageCommands.h). The bridge's list unless a page names
  // its own.
  virtual platform::web::PageOrigins pageOrigins() const;
  // The page loads `request()` (after the network check); true when it began.
  virtual bool loadOnce();
  // Pops this page (one level); back at the stack's root the tab bar shows again.
  void popOneLevel();
  // Shows the overlay's spinner in the middle of the page.
  void showActivity();
  void hideActivity();

  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  // Follows the web view's load progress (percent) on the bar.
  void progressProxy(int percent);

  QUrl request_;
  QPointer<platform::web::WebView> webView_;
  QPointer<HMLoadProgressBar> progressView_;
  std::unique_ptr<platform::web::ScriptBridge> bridge_;
};

// The booking pages: back goes back inside the page while it can, else pops the page;
// the right key ("SEV_CLOSE") pops to the stack's root.
class HMServiceBookingPage : public HMServiceBookingBase {
  Q_OBJECT
 public:
  using HMServiceBookingBase::HMServiceBookingBase;

  void onBackBtnClicked() override;
  void onBackToRootClicked();

  // The signed query of a booking page (without "?"): appkey, cityid, uid, ak, vuid,
  // time, with the product's "source", "proId", "eNo", "pDate" and "mNo" when given,
  // signed with "keys.serviceWebSuffix".
  struct Product {
    QString proId, eNo, pDate, mNo;
  };
  static QString signedQuery(const std::optional<Product>& product);
  // The query of the plain initialiser and of the product initialiser (repair and
  // installation only).
  static QString requestUrl() { return signedQuery(std::nullopt); }
  static QString requestUrlWithProductID_eNo_pDate_mNo(const QString& proId, const QString& eNo,
                                                       const QString& pDate, const QString& mNo) {
    return signedQuery(Product{proId, eNo, pDate, mNo});
  }

  // Pages with a bridge take the bar's title from the page after each load.
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  // The page's address on the configuration host.
  static QUrl pageUrl(const QString& path, const std::optional<Product>& product);

 protected:
  // "payOrder" of the bridge: pays, and the page's "callback_payOrder" hears the outcome.
  // Only on the user's own press in the page while it is on top (one payment per press);
  // without one nothing happens.
  void payFromPage(qint64 type, const QString& text);
  QString rightKeyName() const override { return QStringLiteral("btnClose"); }
  QString rightKeyText() const override;
  void onRightKeyClicked() override { onBackToRootClicked(); }
};
