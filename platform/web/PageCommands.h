#pragma once
// What a web page may make the app do, the same for every web view of the app. Every
// command a page sends (through a script bridge, a command address, a navigation the app
// intercepts) that changes what the user sees or acts outside the page asks here first,
// for the view showing the page that sent it (not the screen that happens to carry the
// command out):
//  - Screens: changes the app's screens without opening anything new (closes or sizes the
//    page, goes back): only while the page is on top (WebView::isOnTop).
//  - Open: opens something over the app (an alert, a sheet, a picker, a panel), pushes or
//    presents a screen, switches a tab, or hands something to a program outside the app:
//    on top, and on the user's own press in the page (WebView::takeUserPressToOpen), one
//    per press.
// Payments (pageMayPay): on top, no payment of the same view running, and a press: one
// taken as for Open when the page asks by command; for a payment address the page
// navigates to, a press in the view since its last payment began (the address usually
// follows a server's redirect, a document or more after the press).
//
// A refusal is logged on one line with the command's name, and `onRefused` runs: a
// command with a result callback answers it there as a failure, so the page does not
// wait for ever. Main thread.

#include <QPointer>
#include <QStringView>
#include <functional>
#include <memory>

namespace platform::web {

class WebView;

enum class PageAct { Screens, Open };

// Whether the page shown in `view` (null: none) may do `act` for `command` now.
bool pageMay(WebView* view, PageAct act, QStringView command,
             const std::function<void()>& onRefused = {});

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

enum class PayTrigger {
  Command,  // the page asked to pay (a bridge call)
  Address,  // the page navigated to a payment address the app intercepts
};

// The payment `command` of the page in `view` starts, or null when refused.
std::shared_ptr<PagePayment> pageMayPay(WebView* view, PayTrigger trigger, QStringView command,
                                        const std::function<void()>& onRefused = {});

}  // namespace platform::web
