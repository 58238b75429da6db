#pragma once
// What a web page may make the app do, decided here in one step for every web view of the
// app and every way a page commands (a script bridge call, a command address, a payment
// address or page marker the app intercepts), for the view showing the page that sent it
// (not the screen that happens to carry the command out).
//
// Who may command (PageSource):
//  - only the page itself: its main frame. A frame inside it, of whatever origin, never
//    commands (the bridge is in the main frame alone; a navigation says its frame);
//  - only from a page of the view's own origins: for a bridge call, those the bridge
//    allows ("web.bridgeOrigins", checked by the bridge from the calling frame's origin at
//    each call); for an address the page navigates to, while the main frame shows a page
//    of the view's own origins (WebView::pageOrigins: the bridge's list unless the view
//    names its own), and a web address only of those origins. An address of any scheme
//    counts only when the navigation that reached it was started by the main frame's own
//    document, of those origins, to an address of them or of the app's own schemes
//    (NavigationRequest::byPage, from the starter the engine names for the navigation's
//    first step); the server's redirects after that step are the server's to choose. The
//    engine names no starter for a scheme the app has not registered with it, so a command
//    in one never counts; a document of opaque origin (sandboxed) is another origin's. A
//    command any page may give (a telephone link in an article) says so
//    (PageSource::fromAnyOrigin): the frame still counts, and the page's own document must
//    have started the navigation (NavigationRequest::byDocument).
// When (PageAct):
//  - Answer: answers the page (the user's data, counts); who alone.
//  - Screens: changes the app's screens without opening anything new (closes or sizes the
//    page, goes back): only while the page is on top (WebView::isOnTop).
//  - Open: opens something over the app (an alert, a sheet, a picker, a panel), pushes or
//    presents a screen, switches a tab, or hands something to a program outside the app:
//    on top, and on the user's own press in the page (WebView::takeUserPress, 5 s, ended
//    by a new document), one per press; a press inside a frame of another origin is the
//    frame's, not the page's (the document it reached says whose it is).
//  - AfterPress: something the page's server leads to after the user's press (a booking
//    its server confirms by a redirect to the success page): the press before a redirect
//    (WebView::takePressBeforeRedirect), within "web.pressBeforeRedirectMs", one per press.
// Payments (pageMayPay): who, on top, no payment of the same view running, and a press:
// one taken as for Open when the page asks by a bridge call; the press before a redirect
// as for AfterPress for a payment address the page navigates to (the address usually
// follows a server's redirect, a document or more after the press). A payment the pay
// app never answers holds the page's payments only for "web.paymentAnswerMs" from its
// start: a press after that starts a new one (the pay app's next answer is the new
// one's; the pay manager ends the old one, not paid, as it hands the new one over). A
// press refused while a payment runs is spent, and the user is told (a toast).
//
// A refusal is logged on one line with the command's name, and `onRefused` runs: a
// command with a result callback answers it there as a failure, so the page does not
// wait for ever. Main thread.

#include <QPointer>
#include <QStringView>
#include <functional>
#include <memory>
#include <optional>

#include "platform/web/WebView.h"

namespace platform::web {

// Where a command came from.
class PageSource {
 public:
  // A command of the page `view` shows (null: none) whose sender was checked where it
  // came in: a bridge call (the bridge is in the main frame alone, and answers only a
  // frame of its allowed origins, ScriptBridge::answerPrompt, at each call), or a command
  // address already checked here from its navigation.
  PageSource(WebView* view) : view_(view) {}  // NOLINT: a view is its page's source
  template <typename View>
  PageSource(const QPointer<View>& view) : view_(view.data()) {}  // NOLINT: the same
  // An address a frame of the page in `view` navigates to, which the app intercepts.
  PageSource(WebView& view, const NavigationRequest& request)
      : view_(&view), mainFrame_(request.isMainFrame), byPage_(request.byPage),
        byDocument_(request.byDocument), address_(request.url) {}
  // A command any page may give: the page's origin and the address's do not count.
  PageSource& fromAnyOrigin() {
    anyOrigin_ = true;
    return *this;
  }

  WebView* view() const { return view_; }
  // Whether it is an address the page navigates to.
  bool isNavigation() const { return address_.has_value(); }
  // Why it may not command, or null when it may.
  const char* refusal() const;

 private:
  QPointer<WebView> view_;
  bool mainFrame_ = true;
  bool byPage_ = false;
  bool byDocument_ = false;
  std::optional<QUrl> address_;
  bool anyOrigin_ = false;
};

enum class PageAct { Answer, Screens, Open, AfterPress };

// Whether the page `source` names may do `act` for `command` now.
bool pageMay(const PageSource& source, PageAct act, QStringView command,
             const std::function<void()>& onRefused = {});

// How long the press before a redirect lasts ("web.pressBeforeRedirectMs", 60 s).
qint64 pressBeforeRedirectMs();

// How long a page's payment holds its view's payments ("web.paymentAnswerMs", 30 s).
qint64 paymentAnswerMs();

// A payment a page started: its view counts it as running until the last copy goes (hold
// it in the payment's completion).
class PagePayment {
 public:
  explicit PagePayment(WebView* view);
  ~PagePayment();
  PagePayment(const PagePayment&) = delete;
  PagePayment& operator=(const PagePayment&) = delete;

 private:
  QPointer<WebView> view_;
};

// The payment `command` of the page `source` names starts, or null when refused.
std::shared_ptr<PagePayment> pageMayPay(const PageSource& source, QStringView command,
                                        const std::function<void()>& onRefused = {});

}  // namespace platform::web
