#pragma once
// What the older web pages (the ad page, the circle page, the article page) share about
// addresses and commands (HMWebCommand). Main thread.

#include <QPointer>
#include <QString>

#include "HMWebCommand.h"

class HMPlugInShare;
class QUrl;
class QWidget;
namespace platform::web {
struct NavigationRequest;
class WebView;
class WebViewDelegate;
}  // namespace platform::web

namespace HMWebPageAddress {
// Whether the address is http or https.
bool isWebAddress(const QUrl& url);
// The page a command came from: its view and the origin the view showed then.
struct CommandPage {
  QPointer<platform::web::WebView> view;
  QString origin;
};
CommandPage commandPage(platform::web::WebView& view);
// Calls "function('parameter');" (HMWebCommand::callbackScript) in the page that asked,
// only while its view is there and shows a page of the same origin, still on the allowed
// origins: checked as the answer goes, which may be long after the command (a picture
// upload, a number bound on another screen), and again in the page as the call starts
// (WebView::evaluateScriptInOrigin). Otherwise the answer is dropped. Answers whether it
// was sent.
bool answerCommand(const CommandPage& page, const QString& function, const QString& parameter);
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
// `delegate`. The engine has no data detectors of its own, so there are none to turn off
// on the ad and circle pages.
platform::web::WebView* makePageWebView(QWidget* page, platform::web::WebViewDelegate* delegate);

// The article page's data detectors, a script for the page's isolated world, run after
// each load: in the body's text (not in links, form fields, buttons, scripts, styles or
// editable parts) telephone numbers become "tel:" links of their dial characters, and
// addresses of web pages ("http://", "https://", "www." at the start of a word, as
// platform::ui::LinkLabel::detectLinks finds them; "www." ones over http) links to
// them. Telephone numbers are those written here: mobile numbers (11 digits from 13 to
// 19), numbers with an area code (0 and 2 or 3 digits, then 7 or 8; the code may stand
// in brackets), 400 and 800 service numbers (10 digits), each with single blanks or
// hyphens between its groups and an optional "+country" before it; digits run on by a
// letter, a digit or a date's or decimal's separator are no number. Street addresses
// and dates stay plain: there is no forward lookup of addresses and no calendar here.
// The result is how many links were made. Bounded: at most kMaxDetectedLinks links.
// An address longer than 2048 characters is not linked (nor trimmed: the limit applies
// first, so a long run of brackets costs one pass). The script also keeps the links it
// made and which of them the user clicked last (tappedLinkScript).
inline constexpr int kMaxDetectedLinks = 500;
QString dataDetectorScript();
// A script for the same isolated world that answers the address of the detectors' link
// the user clicked last ("" for none: no click, a page script's click, a click on
// another link, or a press since) and forgets it, so it answers once.
QString tappedLinkScript();
// Whether `url` is a "tel:" address, which the article page hands to
// HMIRSharedFunction::openUrl when the reader taps it (HMDetailVC).
bool isTelephoneAddress(const QUrl& url);
}  // namespace HMWebPageAddress
