/*
 * Decides whether a web page's command goes ahead. The two gates, pageMay and pageMayPay, first
 * ask PageSource::refusal who is asking, then look at the view's state and the user's press.
 * Taking a press uses it up, so where that happens among the tests matters. Refusals share one
 * helper that logs the reason and tells the caller. A granted payment is an object whose lifetime
 * marks the view as paying.
 */
#include "platform/web/PageCommands.h"

#include <algorithm>

#include "platform/core/Clock.h"
#include "platform/core/Log.h"
#include "platform/core/Settings.h"
#include "platform/ui/Overlay.h"
#include "platform/web/ScriptBridge.h"

namespace platform::web {

namespace {

const QString kCategory = QStringLiteral("web");

// The result is false in every case, so a gate can log, run the callback and answer in one return
// statement.
bool refuse(QStringView command, const char* why, const std::function<void()>& onRefused) {
  core::Log::info(kCategory, QStringLiteral("%1 refused: %2")
                                 .arg(core::Log::oneLine(command.toString()),
                                      QLatin1String(why)));
  if (onRefused) onRefused();
  return false;
}

bool isWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

}  // namespace

// The frame test stands before the anyOrigin_ shortcut, so a command open to any origin still has
// to come from the main frame.
const char* PageSource::refusal() const {
  if (!view_) return "no page";
  // A bridge call's frame and origin the bridge checked as the page called.
  if (!address_) return nullptr;
  if (!mainFrame_) return "it came from a frame inside the page";
  // An address of any scheme counts only when the page's own document started the
  // navigation that reached it; the engine names no one for a scheme the app has not
  // registered, so such an address never counts.
  if (anyOrigin_) return byDocument_ ? nullptr : "the page itself did not start the navigation";
  const PageOrigins& origins = view_->pageOrigins();
  if (!origins.allows(view_->url())) return "the page is of another origin";
  // Web addresses alone are compared here: a scheme such as tel has no web origin, so it rests on
  // the byPage_ test below.
  if (isWebAddress(*address_) && !origins.allows(*address_)) {
    return "the address is of another origin";
  }
  if (!byPage_) return "the page itself did not start the navigation";
  return nullptr;
}

// A negative setting counts as 0.
qint64 pressBeforeRedirectMs() {
  return std::max<qint64>(
      0, core::Settings::shared().integer(QStringLiteral("web.pressBeforeRedirectMs"), 60000));
}

bool pageMay(const PageSource& source, PageAct act, QStringView command,
             const std::function<void()>& onRefused) {
  if (const char* why = source.refusal()) return refuse(command, why, onRefused);
  WebView* view = source.view();
  switch (act) {
    case PageAct::Answer:
      return true;
    case PageAct::AfterPress:
      // This case returns before the on-top test below, so the press alone decides.
      if (!view->takePressBeforeRedirect(pressBeforeRedirectMs())) {
        return refuse(command, "no press in the page", onRefused);
      }
      return true;
    case PageAct::Screens:
    case PageAct::Open:
      break;
  }
  if (!view->isOnTop()) return refuse(command, "the page is not on top", onRefused);
  // Comes after the on-top test, so a refusal there leaves the press unspent.
  if (act == PageAct::Open && !view->takeUserPress()) {
    return refuse(command, "no press in the page", onRefused);
  }
  return true;
}

qint64 paymentAnswerMs() {
  return std::max<qint64>(
      0, core::Settings::shared().integer(QStringLiteral("web.paymentAnswerMs"), 30000));
}

// The constructor's begin is paired with the destructor's end. If the view is destroyed first, the
// QPointer is null and the end is skipped.
PagePayment::PagePayment(WebView* view) : view_(view) {
  if (view_) view_->beginPayment();
}

PagePayment::~PagePayment() {
  if (view_) view_->endPayment();
}

std::shared_ptr<PagePayment> pageMayPay(const PageSource& source, QStringView command,
                                        const std::function<void()>& onRefused) {
  if (const char* why = source.refusal()) {
    refuse(command, why, onRefused);
    return nullptr;
  }
  WebView* view = source.view();
  if (!view->isOnTop()) {
    refuse(command, "the page is not on top", onRefused);
    return nullptr;
  }
  const bool pressed = source.isNavigation()
                           ? view->takePressBeforeRedirect(pressBeforeRedirectMs())
                           : view->takeUserPress();
  const qint64 running = core::clock().elapsedMs() - view->paymentBeganMs();
  // With the default of 30000, a payment begun 12000 ms ago still blocks, and one begun exactly
  // 30000 ms ago no longer does.
  if (view->paymentRunning() && running < paymentAnswerMs()) {
    // The press is spent on the answer: the user hears the payment is still running.
    refuse(command, "a payment of the page is running", onRefused);
    if (pressed) ui::Toast::show(QStringLiteral("上一笔支付尚未完成，请稍后再试"));
    return nullptr;
  }
  if (!pressed) {
    refuse(command, "no press in the page", onRefused);
    return nullptr;
  }
  // The caller has to keep this pointer until the payment is answered: dropping it at once would
  // end the payment straight away.
  return std::make_shared<PagePayment>(view);
}

}  // namespace platform::web
