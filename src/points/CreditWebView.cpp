/*
 * Shows the credit mall's pages and turns certain page addresses into app actions. The view is its
 * own web delegate: each load request is classified by decideLoad, which touches no view state,
 * and the result is then acted on. Ordinary loads go ahead; login links and command markers are
 * stopped and, if the page is allowed to raise them, posted as notifications for others to carry
 * out. Load progress and errors are passed on to an outside delegate while one is alive.
 */
#include "CreditWebView.h"

#include <QJsonArray>
#include <QVariant>

#include "platform/core/NotificationCenter.h"
#include "platform/core/Settings.h"
#include "platform/web/PageCommands.h"

using platform::web::NavigationRequest;
using platform::web::NavigationType;
using platform::web::WebView;

namespace {

// Matches the whole address, not a part: after the scheme, "duiba/login" passes, but
// "duiba/login/x" has three pieces and "duiba/login?x=1" ends in a different last piece. Letter
// case counts.
bool isLoginLink(const QString& address) {
  const qsizetype split = address.indexOf(QLatin1String("://"));
  if (split < 0 || address.left(split) != QLatin1String("objc")) return false;
  const QString rest = address.mid(split + 3);
  if (!rest.startsWith(QLatin1String("duiba/"))) return false;
  const QStringList pieces = rest.split(QLatin1Char('/'));
  return pieces.size() == 2 && pieces[1] == QLatin1String("login");
}

// A main frame may load only http and https; inner frames may also use about, data and blob. An
// address without a scheme fails in both cases.
bool loadableScheme(const QString& address, bool mainFrame) {
  const QString scheme = QUrl(address).scheme().toLower();
  if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) return true;
  return !mainFrame && (scheme == QLatin1String("about") || scheme == QLatin1String("data") ||
                        scheme == QLatin1String("blob"));
}

}  // namespace

platform::web::PageOrigins CreditWebView::mallOrigins() {
  QStringList origins;
  for (const QJsonValue& v :
       platform::core::Settings::shared().value(QStringLiteral("web.mallOrigins")).toArray()) {
    origins << v.toString();
  }
  // A missing or empty setting falls back to learned origins instead of an empty list.
  return origins.isEmpty() ? platform::web::PageOrigins::learned()
                           : platform::web::PageOrigins::listed(origins);
}

QStringList CreditWebView::pageCommands() {
  return {QLatin1String(kNewOpen), QLatin1String(kBackRefresh), QLatin1String(kBackRootRefresh),
          QLatin1String(kBackRoot), QLatin1String(kBack)};
}

CreditWebView::LoadDecision CreditWebView::decideLoad(const QString& address, bool mainFrame) {
  LoadDecision decision;
  // Recorded apart from the kind, so an address can count as an auto-login visit and still be
  // loaded, refused or taken as a command.
  decision.autoLoginVisit =
      address.contains(QLatin1String("autoLogin/autologin"), Qt::CaseInsensitive);
  if (isLoginLink(address)) {
    decision.kind = LoadDecision::Kind::LoginClick;
    return decision;
  }
  // A marker counts only in a web address (of the mall's origins, PageCommands.h).
  const bool web = loadableScheme(address, true);
  // The first marker in pageCommands order that occurs in the address wins, so a marker contained
  // in a longer one must come after it in that list.
  for (const QString& marker : pageCommands()) {
    if (!web) break;
    const qsizetype at = address.indexOf(marker);
    if (at < 0) continue;
    decision.kind = LoadDecision::Kind::Command;
    decision.command = marker;
    // Only the first occurrence is replaced, at the position just found: for a marker M,
    // "page?M&a=M" becomes "page?none&a=M". The new address therefore no longer triggers at that
    // spot when it is opened.
    decision.url = QString(address).replace(at, marker.size(), QLatin1String("none"));
    return decision;
  }
  if (!loadableScheme(address, mainFrame)) decision.kind = LoadDecision::Kind::Refuse;
  return decision;
}

CreditWebView::CreditWebView(const QRect& frame, const QString& url, QWidget* parent)
    : WebView(parent), url_(url) {
  setObjectName(QStringLiteral("creditWebView"));
  setGeometry(frame);
  setDelegate(static_cast<platform::web::WebViewDelegate*>(this));
  setPageOrigins(mallOrigins());
}

CreditWebView::~CreditWebView() {
  // The WebView base is destroyed after this body, so the delegate is cleared while this class is
  // still whole.
  setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

bool CreditWebView::webView_shouldStartLoadWithRequest_navigationType(
    WebView&, const NavigationRequest& request, NavigationType) {
  const QString address = request.url.toString(QUrl::FullyEncoded);
  const LoadDecision decision = decideLoad(address, request.isMainFrame);
  auto& center = platform::core::NotificationCenter::defaultCenter();
  const QVariant self = QVariant::fromValue<QObject*>(this);
  if (decision.autoLoginVisit) {
    center.post(QLatin1String(kAutoLoginVisit), QVariant(), {{QStringLiteral("webView"), self}});
  }
  // Covers login links and commands as well as refusals, and is emitted before the permission
  // checks, so it does not mean that an action followed.
  if (decision.kind != LoadDecision::Kind::Load && request.isMainFrame) {
    emit mainFrameLoadRefused();
  }
  switch (decision.kind) {
    case LoadDecision::Kind::Load:
      return true;
    case LoadDecision::Kind::LoginClick:
      // Only from the mall page itself (its main frame, of the mall's origins); whoever
      // shows the alert decides when (platform/web/PageCommands.h).
      if (platform::web::pageMay({*this, request}, platform::web::PageAct::Answer,
                                 u"login link")) {
        center.post(
            QLatin1String(kLoginClick), self,
            {{QStringLiteral("currentUrl"), currentUrl()}, {QStringLiteral("webView"), self}});
      }
      return false;
    case LoadDecision::Kind::Command:
      // Only from the mall page itself (its main frame, of the mall's origins). The view
      // that raised it carries it out on its own chain; it must be on top, and a new page
      // opens only on the user's press in it.
      if (platform::web::pageMay({*this, request},
                                 decision.command == QLatin1String(kNewOpen)
                                     ? platform::web::PageAct::Open
                                     : platform::web::PageAct::Screens,
                                 decision.command)) {
        center.post(decision.command, self, {{QStringLiteral("url"), decision.url}});
      }
      return false;
    case LoadDecision::Kind::Refuse:
      return false;
  }
  return false;
}

// This view occupies WebView's own delegate slot, so outside listeners hear of load events only
// through this forwarding; with no live delegate the event is dropped.
void CreditWebView::webViewDidStartLoad(WebView& view) {
  webDelegate_.with([&](platform::web::WebViewDelegate& d) { d.webViewDidStartLoad(view); });
}

void CreditWebView::webViewDidFinishLoad(WebView& view) {
  webDelegate_.with([&](platform::web::WebViewDelegate& d) { d.webViewDidFinishLoad(view); });
}

void CreditWebView::webView_didFailLoadWithError(WebView& view,
                                                 const platform::net::HttpError& error) {
  webDelegate_.with(
      [&](platform::web::WebViewDelegate& d) { d.webView_didFailLoadWithError(view, error); });
}
