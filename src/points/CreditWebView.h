#pragma once
// The web view of the points-mall pages. It is its own load delegate and filters every
// load before it starts:
//  - an address holding "autoLogin/autologin" (any case) announces the vendor's auto-login
//    visit ("duiba-autologin-visit", user info "webView") and goes on;
//  - the vendor's login link, "objc://duiba/login", announces "duiba-login-click" (object
//    this view; user info "currentUrl", the page shown now, and "webView") and is not
//    loaded;
//  - a web address (http, https) holding a page-command marker ("dbnewopen",
//    "dbbackrefresh", "dbbackrootrefresh", "dbbackroot", "dbback", the longer ones tested
//    first) is not loaded: the notification named by the marker goes out, object this
//    view, with the address, the marker replaced by "none", under "url", when the mall
//    page's own document started the navigation, to an address of the mall's origins
//    (mallOrigins), and this view is on top, and for "dbnewopen" (a page pushed) only on
//    the user's press in it (platform/web/PageCommands.h); the login link counts only when
//    the mall page's own document started it too;
//  - anything else loads, when it is http or https (sub-frames may also show about:,
//    data: and blob: documents); a mall page opens nothing of another scheme, and a
//    marker in an address of another scheme is nothing.
// Start, finish and failure of each load go on to webDelegate (not owned). A page-level
// navigation the filter refuses is told by `mainFrameLoadRefused`.

#include <QPointer>
#include <QString>

#include "platform/web/WebView.h"

class CreditWebView : public platform::web::WebView, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  // The page commands, in the order the filter tests them.
  static constexpr const char* kNewOpen = "dbnewopen";
  static constexpr const char* kBackRefresh = "dbbackrefresh";
  static constexpr const char* kBackRootRefresh = "dbbackrootrefresh";
  static constexpr const char* kBackRoot = "dbbackroot";
  static constexpr const char* kBack = "dbback";
  static QStringList pageCommands();
  // The origins of the mall's pages ("web.mallOrigins"); when none are named (the
  // shipped settings: the vendor's hosts are the deployment's), those the app's own loads
  // of the view go to, with their server's redirects: the points server's login address
  // and the mall it answers with, a page a command opened (PageOrigins::learned). Where
  // the mall's pages lead teaches nothing.
  static platform::web::PageOrigins mallOrigins();
  static constexpr const char* kAutoLoginVisit = "duiba-autologin-visit";
  static constexpr const char* kLoginClick = "duiba-login-click";
  static constexpr const char* kShareClick = "duiba-share-click";

  // What the filter makes of one address.
  struct LoadDecision {
    enum class Kind { Load, LoginClick, Command, Refuse };
    Kind kind = Kind::Load;
    bool autoLoginVisit = false;  // announced before the rest
    QString command;              // the marker, for a command
    QString url;                  // the address with the marker replaced, for a command
  };
  // The filter, for the full address of a load (`mainFrame`: the page itself, not a frame
  // inside it). Pure.
  static LoadDecision decideLoad(const QString& address, bool mainFrame = true);

  // initWithFrame_andUrl
  CreditWebView(const QRect& frame, const QString& url, QWidget* parent = nullptr);
  ~CreditWebView() override;

  // The address the view was made with.
  QString url() const { return url_; }
  // The address of the page the view shows now.
  QString currentUrl() const { return WebView::url().toString(QUrl::FullyEncoded); }

  void setWebDelegate(platform::web::WebViewDelegate* d) { webDelegate_.set(d); }  // a QObject
  platform::web::WebViewDelegate* webDelegate() const { return webDelegate_.get(); }

  // WebViewDelegate, of itself.
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 signals:
  void mainFrameLoadRefused();

 private:
  QString url_;
  platform::core::WeakDelegate<platform::web::WebViewDelegate> webDelegate_;
};
