#pragma once
// What the older web pages (the ad page, the circle page, the article page) share about
// addresses and commands (HMWebCommand). Main thread.

#include <QString>

#include "HMWebCommand.h"

class HMPlugInShare;
class QUrl;
class QWidget;
namespace platform::web {
class WebView;
class WebViewDelegate;
}  // namespace platform::web

namespace HMWebPageAddress {
// Whether the address is http or https.
bool isWebAddress(const QUrl& url);
// Whether commands (and the user's data they carry) may act for the page `view` shows
// (and for `target` when it is a web address): both on the bridge's allowed origins.
bool commandsAllowed(const platform::web::WebView& view, const QUrl& target);
// The share command's content on `share` (title, description, address, picture address)
// when the parameters are a JSON array of four (of four texts when textsOnly), the
// picture fetched in the background; true when it was set.
bool applyShareContent(const HMWebCommand& command, HMPlugInShare* share, bool textsOnly);
// The user's data for "getUserInfo": "code", "message", "uid", "token", "mobile",
// "nickName", "avatar", "gender", each only when it has a value (the id and token only
// while logged in; with idsAlways they are then the empty text), as compact JSON with
// every blank removed.
QString userInfoText(bool idsAlways);
// The page's web view ("webView"), filling `page` from just below the translucent bar
// to its bottom (a pushed page already covers the hidden tab bar), transparent, with
// `delegate`. The engine detects no telephone numbers or addresses: nothing to turn off.
platform::web::WebView* makePageWebView(QWidget* page, platform::web::WebViewDelegate* delegate);
}  // namespace HMWebPageAddress
