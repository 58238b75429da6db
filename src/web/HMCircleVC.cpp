/*
 * Runs a web page inside a native screen and lets the page call a few app functions by navigating
 * to command addresses. The opening address, title and position must be set before the view loads,
 * because initViews reads them once to build the bar, the web view and the first request. After
 * that, page loads pass through the should-start callback, which either cancels the load and acts
 * on a command or lets it go on and retitles the screen. A command's origin is kept in
 * commandPage_, so its answer returns to the page that asked.
 */
#include "HMCircleVC.h"

#include "ACLanguageUtil.h"
#include "HMHttpService.h"
#include "HMNotifyDetail.h"
#include "HMPlugInJSNative.h"
#include "HMPlugInShare.h"
#include "HMWebPageAddress.h"
#include "HMWebProgressLine.h"
#include "platform/core/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"

using namespace platform::ui;
using platform::web::WebView;

namespace {
const QString kCircleLog = QStringLiteral("circle");

QString circleText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

// These are defaults for the home page; onCollectClicked overrides them through the setters before
// its new page is pushed.
HMCircleVC::HMCircleVC(QObject* parent) : HMMoreSecondBase(parent) {
  web_url_ = homeUrl();
  web_title_ = circleText("SEV_VIZOVUREVEV");
}

// The web view is only held by a QPointer and may outlive this object, so it must stop calling
// back here first.
HMCircleVC::~HMCircleVC() {
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

QString HMCircleVC::homeUrl() {
  return HMHttpService::serverAddress(QStringLiteral("productWeb")) +
         QStringLiteral("/activity/vizovurevev/article.html");
}

QString HMCircleVC::collectionUrl() {
  return HMHttpService::serverAddress(QStringLiteral("productWeb")) +
         QStringLiteral("/activity/vizovurevev/collection.html");
}

HMPlugInShare* HMCircleVC::pluginShare() {
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(this);
  return pluginShare_.get();
}

void HMCircleVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
}

void HMCircleVC::initViews() {
  setNavTitle(web_title_);
  // Only position 0 gets the button. The collection page is opened with position 1, so it cannot
  // push another collection page on top of itself.
  if (web_position_ == 0) {
    auto* collect = new Button(nullptr, Button::Custom);
    collect->setObjectName(QStringLiteral("circleCollectBtn"));
    collect->resize(22, 22);
    collect->setBackgroundImage(Image::named(QStringLiteral("circle_collect_btn")), StateNormal);
    collect->setBackgroundImage(Image::named(QStringLiteral("circle_collect_btn")),
                                StateHighlighted);
    connect(collect, &Control::touchUpInside, this, [this] { onCollectClicked(); });
    navigationItem()->setRightBarButtonItem(new BarButtonItem(collect, navigationItem()));
    collectBtn_ = collect;
  }
  progressLine_ = new HMWebProgressLine(this);

  auto* web =
      HMWebPageAddress::makePageWebView(view(), static_cast<platform::web::WebViewDelegate*>(this));
  webView_ = web;
  // The engine reports 0 to 100 and the line takes a fraction: 45 becomes 0.45.
  connect(web, &WebView::loadProgress, this,
          [this](int percent) { webViewProgress_updateProgress(percent / 100.0); });

  // An empty result means nothing is requested, but the bridge below is still made for the empty
  // view.
  const QUrl url = HMNotifyDetail::articleURL(web_url_);
  if (!url.isEmpty()) web->loadRequest(url);
  pluginJSNative_ = std::make_unique<HMPlugInJSNative>(this, web, web_url_);
}

void HMCircleVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  if (progressLine_) progressLine_->attachToBar();
}

void HMCircleVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  if (progressLine_) progressLine_->detachFromBar();
}

void HMCircleVC::webViewProgress_updateProgress(double progress) {
  if (progressLine_) progressLine_->setProgress(progress);
}

// An empty script from callbackScript is dropped, as is a call made after the web view is gone.
void HMCircleVC::oc_callback_parameter(const QString& name, const QString& parameter) {
  const QString script = HMWebCommand::callbackScript(name, parameter);
  if (webView_ && !script.isEmpty()) webView_->evaluateScript(script);
}

// Returning false cancels the navigation. Command addresses always end in false, whether carried
// out, refused or unknown, so they never replace the page on screen.
bool HMCircleVC::webView_shouldStartLoadWithRequest_navigationType(
    WebView& view, const platform::web::NavigationRequest& request, platform::web::NavigationType) {
  const QUrl& url = request.url;
  if (url.toString() == QLatin1String("about:blank")) return false;
  // The command parser gets the fully encoded address; decoding is left until the title lookup
  // below.
  const QString address = url.toString(QUrl::FullyEncoded);
  const HMWebCommand command = HMWebCommand::parsePageAddress(address, false);
  if (command.isCommand()) {
    // Commands hand over the user's data: only the page itself, of the bridge's origins
    // (platform/web/PageCommands.h).
    if (command.form == HMWebCommand::Form::Unreadable ||
        !platform::web::pageMay({view, request}, platform::web::PageAct::Answer,
                                command.name())) {
      // The log names the page that asked, not the command address, and drops the query so that
      // its parameters stay out of the log.
      platform::core::Log::warn(
          kCircleLog,
          QStringLiteral("command refused for %1").arg(view.url().toString(QUrl::RemoveQuery)));
      return false;
    }
    // Must be stored before a handler runs, since js_getUserInfo takes the receiver of its answer
    // from here.
    commandPage_ = HMWebPageAddress::commandPage(view);
    if (command.name() == QLatin1String("getUserInfo")) {
      js_getUserInfo();
    } else if (command.name() == QLatin1String("share")) {
      js_share(command);
    }
    return false;
  }
  if (!HMWebPageAddress::isWebAddress(url)) return false;
  // A frame inside the page may load its own address, which must not change the screen's title.
  if (request.isMainFrame) titleForAddress(URLDecodedString(address));
  return true;
}

// The first row found in the address wins, ignoring case. For example,
// ".../vizovurevev/article_detail?id=5" misses the first row, matches the second, sets
// CIRCLE_ARTICLE and hides the collect button. With no match, title and button stay as they were.
void HMCircleVC::titleForAddress(const QString& decoded) {
  static const struct {
    const char* path;
    const char* title;
    bool collect;
  } kCircleTitles[] = {{"vizovurevev/article.html", "SEV_VIZOVUREVEV", true},
                       {"vizovurevev/article_detail", "CIRCLE_ARTICLE", false},
                       {"vizovurevev/collection.html", "CIRCLE_MYCOLLECT", false},
                       {"vizovurevev/subject", "CIRCLE_SUBJECT", false}};
  for (const auto& row : kCircleTitles) {
    if (!findStringFrom_sub(decoded, QLatin1String(row.path))) continue;
    setNavTitle(circleText(row.title));
    if (collectBtn_) collectBtn_->setHidden(!row.collect);
    return;
  }
}

void HMCircleVC::webViewDidFinishLoad(WebView& view) {
  // The bridge is replaced, not reused. It is given web_url_, the address the screen was opened
  // with, even when the reader has since followed links.
  pluginJSNative_ = std::make_unique<HMPlugInJSNative>(this, &view, web_url_);
  oc_callback_parameter(QStringLiteral("setDeviceType"), QStringLiteral("iOS"));
}

void HMCircleVC::js_getUserInfo() {
  HMWebPageAddress::answerCommand(commandPage_, QStringLiteral("getUserInfoCallback"),
                                  HMWebPageAddress::userInfoText(true));
}

void HMCircleVC::js_share(const HMWebCommand& command) {
  // Only on the user's own press in the page while it is on top, one panel per press.
  if (!platform::web::pageMay(webView_, platform::web::PageAct::Open, u"share")) return;
  // Without valid parameters the panel opens with the content held.
  HMWebPageAddress::applyShareContent(command, pluginShare(), false);
  // pluginShare() returns the same object each time, so content applied by one command is still
  // held when a later one brings no valid parameters.
  pluginShare()->showSharedMenu();
}

void HMCircleVC::onCollectClicked() {
  auto* collection = new HMCircleVC;
  // All three setters must come before the push, because the new page reads them when its view
  // loads.
  collection->setWeb_url(collectionUrl());
  collection->setWeb_title(circleText("CIRCLE_MYCOLLECT"));
  collection->setWeb_position(1);
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(collection, true);
  } else {
    // With no navigation controller nothing takes over the new page, so it is freed here.
    delete collection;
  }
}

// Tries three ways back in order: the delegate for a screen opened on an article, then the web
// view's history, then a pop. The first test uses the opening address, so following links inside
// the page does not change it. If no delegate takes the call, control falls through to the
// history.
void HMCircleVC::onBackBtnClicked() {
  if (findStringFrom_sub(web_url_, QStringLiteral("vizovurevev/article_detail")) &&
      delegate_.with([](HMCircleDelegate& d) { d.showMainVCNotifyDetail(); })) {
    return;
  }
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}
