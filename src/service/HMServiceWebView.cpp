/*
 * Sorts every navigation of the view by its address, posting a notification for the recognised
 * pages and answering whether the load may go on. The view acts as its own delegate, so the start,
 * finish and failure callbacks arrive here first and are handed on to the delegate set with
 * setWebDelegate.
 */
#include "HMServiceWebView.h"

#include "HMServiceBookingBase.h"
#include "platform/core/NotificationCenter.h"
#include "platform/web/PageCommands.h"

HMServiceWebView::HMServiceWebView(QWidget* parent) : WebView(parent) {
  // Both base classes are in play here, so the cast names the delegate side of this object.
  setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
}

HMServiceWebView::Decision HMServiceWebView::decide(const QUrl& url) {
  const QString role = QStringLiteral("afterSalesWeb");
  for (const char* path : {"/index", "/user", "/apprise", "/order/detail"}) {
    if (HMServiceBookingBase::isPageOf(url, role, QLatin1String(path))) {
      return {QLatin1String(kNewPage), false};
    }
  }
  if (HMServiceBookingBase::isPageOf(url, role, QStringLiteral("/order/confirm"))) {
    return {QLatin1String(kConfirmOrder), true};
  }
  // The default Decision has no notification and load set to true, so unrecognised addresses load
  // silently.
  return {};
}

bool HMServiceWebView::webView_shouldStartLoadWithRequest_navigationType(
    platform::web::WebView& view, const platform::web::NavigationRequest& request,
    platform::web::NavigationType) {
  const Decision d = decide(request.url);
  // Told only of the page's own navigations, not of a frame's inside it (whatever page it
  // shows: the addresses are the after-sales host's by their match).
  if (!d.notification.isEmpty() &&
      platform::web::pageMay(platform::web::PageSource(view, request).fromAnyOrigin(),
                             platform::web::PageAct::Answer, d.notification)) {
    platform::core::NotificationCenter::defaultCenter().post(
        d.notification, QVariant(), {{QStringLiteral("url"), request.url.toString()}});
  }
  // The answer does not depend on the post: a frame's navigation to "/user" is refused too, though
  // nobody is told.
  return d.load;
}

void HMServiceWebView::webViewDidStartLoad(platform::web::WebView& view) {
  webDelegate_.with([&](platform::web::WebViewDelegate& d) { d.webViewDidStartLoad(view); });
}

void HMServiceWebView::webViewDidFinishLoad(platform::web::WebView& view) {
  webDelegate_.with([&](platform::web::WebViewDelegate& d) { d.webViewDidFinishLoad(view); });
}

void HMServiceWebView::webView_didFailLoadWithError(platform::web::WebView& view,
                                                    const platform::net::HttpError& error) {
  webDelegate_.with(
      [&](platform::web::WebViewDelegate& d) { d.webView_didFailLoadWithError(view, error); });
}
