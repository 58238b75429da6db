#pragma once
// A points-mall page: the outside vendor's web shop in a CreditWebView, one page of a chain
// of mall pages on a navigation stack. The chain's first page opens the mall's login
// address (or any address it is given); the mall then steers the chain with page
// commands that the web view turns into notifications (the web view that raised one is
// its object), and each command is carried out on the stack of the chain whose page's
// web view raised it, whatever other chains live meanwhile (one in another tab, one
// further up the same stack): open a page ("dbnewopen"), go back ("dbback"), go back and
// reload ("dbbackrefresh"), go back to the lowest mall page of that stack ("dbbackroot",
// which also asks for the points total) and the same with a reload
// ("dbbackrootrefresh"). A command that no mall page's web view raised does nothing.
//
// Each page takes the page's title and the share data of its "duiba-share-url" element
// after every finished load (a "分享" button for four "|"-separated pieces), reloads what
// it was told to the next time it comes on screen, and while it is on screen makes every
// web view send the user agent with " Duiba/1.0.1" added. A page that a vendor's
// auto-login visit did not come from reloads its address when it next shows.
//
// Only http and https addresses are loaded: a command whose address has another scheme
// opens nothing. A failed load stops the activity indicator and shows nothing else.

#include <QPointer>
#include <QString>
#include <QUrl>
#include <optional>

#include "CreditWebView.h"
#include "HMMoreChildBase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Navigation.h"

// What every points-mall page of the process shares: the navigation stack of the chain
// opened last (forgotten when it holds no mall page any more, so the next page opened
// starts a chain of its own), whether that chain was presented, and the engine's own
// user agent, read once. A service of the application context; main thread.
class CreditWebViewController;
class CreditWebChain {
 public:
  static CreditWebChain& shared();
  QPointer<platform::ui::NavigationController> navigationStack;
  bool presented = false;
  std::optional<QString> platformUserAgent;
  // The mall pages between their viewWillAppear and viewWillDisappear.
  QList<QPointer<QObject>> showing;
};

class CreditWebViewController : public HMMoreSecondBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  static constexpr const char* kDuibaVersion = "1.0.1";
  static constexpr const char* kUserAgentFormat = "%1 Duiba/%2";

  // init: the login address for the current login state.
  static CreditWebViewController* init();
  // initWithLoginState: the login address; it carries the user's token and id for state 2.
  static CreditWebViewController* initWithLoginState(int loginState);
  // initWithUrl: a new chain on the address as it stands (not escaped).
  static CreditWebViewController* initWithUrl(const QString& url);
  // initWithUrlByPresent: a new chain that was presented: each page works on its own
  // stack; a "返回" button dismisses it. Nothing opens a chain this way yet.
  static CreditWebViewController* initWithUrlByPresent(const QString& url);
  // initWithRequest: a further page; the page command that opens it puts it in the
  // chain of the page that raised the command.
  static CreditWebViewController* initWithRequest(const QUrl& request);
  ~CreditWebViewController() override;

  QUrl request() const { return request_; }
  CreditWebView* webView() const { return webView_; }
  platform::ui::ActivityIndicatorView* activity() const { return activity_; }
  std::optional<QString> needRefreshUrl() const { return needRefreshUrl_; }
  void setNeedRefreshUrl(const std::optional<QString>& url) { needRefreshUrl_ = url; }
  QString shareUrl() const { return shareUrl_; }
  QString shareThumbnail() const { return shareThumbnail_; }
  QString shareTitle() const { return shareTitle_; }
  QString shareSubtitle() const { return shareSubtitle_; }
  // Made on first use.
  platform::ui::BarButtonItem* shareButton();
  // The activity presentation; set before the page loads. Nothing sets it yet.
  bool byActivity() const { return byActivity_; }
  void setByActivity(bool on) { byActivity_ = on; }

  // The stack the page's own commands act on: the page's own when its chain was
  // presented, else the stack its chain lives on.
  platform::ui::NavigationController* getNavCon() const;
  // Asks the page's navigation controller to dismiss itself.
  void dismiss();
  // Loads the request in the page's web view (http and https only). Nothing calls it yet.
  void refreshParentPage(const QUrl& request);
  // Pops one page and ends the page's subscriptions.
  void onBackBtnClicked() override;
  void onShareClick();
  void onCancelBtnClicked();

  // The page commands; every page carries out those its own web view raised.
  void shouldNewOpen(const platform::core::Notification& n);
  void shouldBackRefresh(const platform::core::Notification& n);
  void shouldBack(const platform::core::Notification& n);
  void shouldBackRoot(const platform::core::Notification& n);
  void shouldBackRootRefresh(const platform::core::Notification& n);
  // On "duiba-autologin-visit": every other page reloads its address when it next shows.
  void setRefreshCurrentUrl(const platform::core::Notification& n);

  void webViewDidStartLoad(platform::web::WebView& view) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  void webView_didFailLoadWithError(platform::web::WebView& view,
                                    const platform::net::HttpError& error) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  explicit CreditWebViewController(const QUrl& request);
  // Starts a new chain (forgets the last one's stack).
  static CreditWebViewController* newChain(const QString& url, bool presented);
  // Subscribes to the page commands that this page's web view raises.
  void subscribeToPageCommands();
  void unsubscribeFromPageCommands();
  // Loads `address` when it is http or https.
  void loadAddress(const QString& address);
  // The lowest points-mall page of the stack, counted from the bottom.
  static CreditWebViewController* lowestMallPage(platform::ui::NavigationController* nav);
  void applyShareData(const QString& content);
  static void registerUserAgent(bool withDuiba);

  QUrl request_;
  QPointer<CreditWebView> webView_;
  QPointer<platform::ui::ActivityIndicatorView> activity_;
  std::optional<QString> needRefreshUrl_;
  QString shareUrl_, shareThumbnail_, shareTitle_, shareSubtitle_;
  QPointer<platform::ui::BarButtonItem> shareButton_;
  bool byActivity_ = false;
  bool presentedPage_ = false;  // made by initWithUrlByPresent
  bool inPresentedChain_ = false;  // of a chain made by initWithUrlByPresent
  // The chain's shared stack, when the page was opened on it.
  QPointer<platform::ui::NavigationController> sharedStack_;
};
