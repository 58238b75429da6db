/*
 * Shows one web address in a pushed page and turns the page's command addresses into native
 * actions. Each navigation request is first parsed as a command: a command is checked, run through
 * runCommand when allowed and not loaded, while other requests load if they are http or https.
 * Answers go back as script calls to the page recorded in commandPage_ when the command was
 * accepted. The picture and bind flows copy that record, because later commands overwrite it
 * before their answers are ready. web_url_ has to be set before viewDidLoad, which starts the load
 * from it.
 */
#include "HMWebAdVC.h"

#include <QJsonArray>

#include "ACLanguageUtil.h"
#include "HMNotifyDetail.h"
#include "HMPlugInJSNative.h"
#include "HMPlugInShare.h"
#include "HMUserData.h"
#include "HMWebActivityHandler.h"
#include "HMWebPageAddress.h"
#include "HMWebProgressLine.h"
#include "platform/core/Log.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"
#include "platform/web/PageCommands.h"

using namespace platform::ui;
using platform::web::WebView;

namespace {
const QString kWebAdLog = QStringLiteral("webad");

// A JSON value read as a boolean the way the pages mean it: true, a non-zero number, or
// a text starting with "t", "y" or a non-zero digit.
bool webAdFlag(const QJsonValue& v) {
  if (v.isBool()) return v.toBool();
  if (v.isDouble()) return v.toDouble() != 0;
  if (v.isString()) {
    // Only the first character counts after trimming: " Yes" and "10" are true, while "0", "01"
    // and "-1" are false.
    const QString s = v.toString().trimmed().toLower();
    return s.startsWith(QLatin1Char('t')) || s.startsWith(QLatin1Char('y')) ||
           (!s.isEmpty() && s[0] >= QLatin1Char('1') && s[0] <= QLatin1Char('9'));
  }
  return false;
}

QString webAdText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}
}  // namespace

HMWebAdVC::HMWebAdVC(QObject* parent) : HMMoreThirdBase(parent) {
  // The edge pan belongs to the navigation controller's pop (handleNavigationTransition),
  // not to the back button's web history.
  setIsSwipeBack(false);
}

HMWebAdVC::~HMWebAdVC() {
  // A web view still alive here would keep a delegate pointer to this object after its
  // destruction. The QPointer is null when the view went first.
  if (webView_) webView_->setDelegate(static_cast<platform::web::WebViewDelegate*>(nullptr));
}

void HMWebAdVC::setWeb_title(const QString& title) {
  web_title_ = title;
  setNavTitle(title);
}

bool HMWebAdVC::titleFollowsPage() const {
  return web_title_.isEmpty() || web_title_ == QLatin1String(" ");
}

HMPlugInShare* HMWebAdVC::pluginShare() {
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(this);
  return pluginShare_.get();
}

void HMWebAdVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  setNavTitle(web_title_);
  progressLine_ = new HMWebProgressLine(this);

  auto* web =
      HMWebPageAddress::makePageWebView(view(), static_cast<platform::web::WebViewDelegate*>(this));
  webView_ = web;
  // The signal carries whole percents and the line takes a fraction, so 45 becomes 0.45. Dividing
  // by the integer 100 would give 0 up to the very end.
  connect(web, &WebView::loadProgress, this,
          [this](int percent) { webViewProgress_updateProgress(percent / 100.0); });

  const QUrl url = HMNotifyDetail::articleURL(web_url_);
  if (!url.isEmpty()) web->loadRequest(url);
  pluginJSNative_ = std::make_unique<HMPlugInJSNative>(this, web, web_url_);
}

void HMWebAdVC::viewWillAppear(bool animated) {
  HMMoreThirdBase::viewWillAppear(animated);
  if (progressLine_) progressLine_->attachToBar();
}

void HMWebAdVC::viewWillDisappear(bool animated) {
  HMMoreThirdBase::viewWillDisappear(animated);
  if (progressLine_) progressLine_->detachFromBar();
}

void HMWebAdVC::viewDidAppear(bool animated) {
  HMMoreThirdBase::viewDidAppear(animated);
  // A new pan is made on each appearance, because viewDidDisappear removes the gesture of the last
  // one. The block holds a QPointer, so a pan ending after the page is gone does nothing.
  edgePan_ = std::make_unique<HMPlugInBack>(this);
  QPointer<HMWebAdVC> self(this);
  edgePan_->addBackGestureWithBlock([self] {
    if (self) self->handleNavigationTransition();
  });
}

void HMWebAdVC::viewDidDisappear(bool animated) {
  HMMoreThirdBase::viewDidDisappear(animated);
  if (edgePan_) edgePan_->removeBackGesture();
  // Not while a page it opened (the prize address, a binding) stands over it in its
  // stack: that page goes without the tab bar too.
  NavigationController* nav = navigationController();
  // Covered means still in the stack but no longer on top. After a pop the page is out of the
  // stack, so the tab bar comes back; it also does when the page disappears while still on top.
  const bool covered =
      nav && nav->topViewController() != this && nav->viewControllers().contains(this);
  if (!covered) hideMainTabBar(false);
}

void HMWebAdVC::handleNavigationTransition() {
  if (NavigationController* nav = navigationController()) nav->popViewControllerAnimated(true);
}

void HMWebAdVC::onBackBtnClicked() {
  // Only the back button steps through web history. The edge pan calls handleNavigationTransition
  // directly and pops the page even when the web view could go back.
  if (webView_ && webView_->canGoBack()) {
    webView_->goBack();
    return;
  }
  handleNavigationTransition();
}

void HMWebAdVC::webViewProgress_updateProgress(double progress) {
  if (progressLine_) progressLine_->setProgress(progress);
}

void HMWebAdVC::oc_callback_parameter(const QString& name, const QString& parameter) {
  // No origin is checked on this path, so the user's data must go through
  // HMWebPageAddress::answerCommand instead.
  const QString script = HMWebCommand::callbackScript(name, parameter);
  if (webView_ && !script.isEmpty()) webView_->evaluateScript(script);
}

bool HMWebAdVC::webView_shouldStartLoadWithRequest_navigationType(
    WebView& view, const platform::web::NavigationRequest& request, platform::web::NavigationType) {
  const QUrl& url = request.url;
  if (url.toString() == QLatin1String("about:blank")) return false;
  const HMWebCommand command =
      HMWebCommand::parsePageAddress(url.toString(QUrl::FullyEncoded), true);
  // Both branches end in the same false, so a refused command is not loaded as an address either.
  // The form is tested first, which turns away an unreadable command before pageMay is asked.
  if (command.isCommand()) {
    // Commands hand over the user's data: only the page itself, of the bridge's origins
    // (platform/web/PageCommands.h).
    if (command.form != HMWebCommand::Form::Unreadable &&
        platform::web::pageMay({view, request}, platform::web::PageAct::Answer,
                               command.name())) {
      // This has to be set before runCommand, since the handlers read the asking page from it.
      commandPage_ = HMWebPageAddress::commandPage(view);
      runCommand(command);
    } else {
      platform::core::Log::warn(
          kWebAdLog,
          QStringLiteral("command refused for %1").arg(view.url().toString(QUrl::RemoveQuery)));
    }
    return false;
  }
  return HMWebPageAddress::isWebAddress(url);
}

void HMWebAdVC::webViewDidFinishLoad(WebView& view) {
  if (titleFollowsPage()) {
    QPointer<HMWebAdVC> self(this);
    view.evaluateScript(QStringLiteral("document.title"), [self](const QVariant& title) {
      if (self) self->setNavTitle(title.toString());
    });
  }
  // The new bridge is constructed before the assignment destroys the old one, so for a moment both
  // exist on the same web view.
  pluginJSNative_ = std::make_unique<HMPlugInJSNative>(this, &view, web_url_);
  oc_callback_parameter(QStringLiteral("setDeviceType"), QStringLiteral("iOS"));
}

void HMWebAdVC::runCommand(const HMWebCommand& command) {
  const QString name = command.name();
  // The picture sheet and the share panel open only on the user's own press in the page
  // while it is on top, one per press (the bind page as well: bindMobile).
  if ((name == QLatin1String("takePicture") || name == QLatin1String("share")) &&
      !platform::web::pageMay(webView_, platform::web::PageAct::Open, name)) {
    return;
  }
  if (name == QLatin1String("takePicture")) {
    // The crop flag is the second of two or four values. With three values, or no readable array,
    // isPictureCrop_ keeps its earlier setting.
    if (const auto values = command.paramArray(true);
        values && (values->size() == 2 || values->size() == 4)) {
      isPictureCrop_ = webAdFlag(values->at(1));
    }
    takePicture();
  } else if (name == QLatin1String("getUserInfo")) {
    getUserInfo();
  } else if (name == QLatin1String("bindMobile")) {
    bindMobile();
  } else if (name == QLatin1String("share")) {
    // The colon form opens the panel with whatever the plug-in holds.
    if (command.form == HMWebCommand::Form::Tessaly)
      HMWebPageAddress::applyShareContent(command, pluginShare(), true);
    pluginShare()->showSharedMenu();
  }
  // "toLogin" and anything else: nothing.
}

// ---- The picture flow

void HMWebAdVC::takePicture() {
  // Kept apart from commandPage_, which a getUserInfo sent while the sheet is open would
  // overwrite.
  pictureAsker_ = commandPage_;
  auto* sheet = new ActionSheet(QString(), webAdText("MORE_CANCEL"), QString(),
                                {webAdText("MORE_CAMERA"), webAdText("MORE_ALBUM")});
  sheet->setObjectName(QStringLiteral("webAdPictureSheet"));
  QPointer<HMWebAdVC> self(this);
  sheet->onClickedButtonAtIndex = [self](int index) {
    if (self) self->actionSheet_clickedButtonAtIndex(index);
  };
  sheet->show();
}

void HMWebAdVC::actionSheet_clickedButtonAtIndex(int index) {
  platform::core::Log::info(kWebAdLog, QStringLiteral("buttonIndex:%1").arg(index));
  // The indexes follow the button order given in takePicture: 0 is the camera, 1 the album. Other
  // indexes are just logged.
  if (index == 0) presentPicker(true);
  if (index == 1) presentPicker(false);
}

void HMWebAdVC::presentPicker(bool camera) {
  // Without a camera the picture comes from the album; with neither the user is told (the
  // page's "takePictureCallback" carries only an uploaded picture's address).
  const auto source = HMPlugInJSNative::pictureSourceOrSay(camera);
  if (!source) return;
  QPointer<HMWebAdVC> self(this);
  ImagePicker::shared().present(this, *source, webAdText("MORE_SELECT_PHOTO"),
                                [self](const std::optional<PickedMedia>& media) {
                                  if (self) self->imagePickerDidFinish(media);
                                });
}

void HMWebAdVC::imagePickerDidFinish(const std::optional<PickedMedia>& media) {
  // No media or another media type ends the flow quietly, and the page gets no callback.
  if (!media || media->mediaType != QLatin1String(PickedMedia::kImageType)) return;
  const QImage picture = isPictureCrop_ ? media->editedImage : media->originalImage;
  progressHUD_ = ProgressHud::showHUDAddedTo(view(), true);
  progressHUD_->setObjectName(QStringLiteral("webAdUploadHud"));
  QPointer<HMWebAdVC> self(this);
  HMWebActivityHandler::sharedInstance().requestUpdatePicture_withBlock(
      picture, [self, asker = pictureAsker_](bool ok, const QString& url) {
        if (!self) return;
        if (ok) {
          HMWebPageAddress::answerCommand(asker, QStringLiteral("takePictureCallback"), url);
        } else {
          // On failure `url` holds the message to show, if there is one, and the page is sent
          // nothing.
          Toast::show(url.isEmpty() ? QStringLiteral("上传照片失败！") : url, 1000,
                      Toast::Position::Center, {}, self->view());
        }
        if (self->progressHUD_) self->progressHUD_->hideAnimated(true);
      });
}

// ---- The user's data and the mobile number

void HMWebAdVC::getUserInfo() {
  HMWebPageAddress::answerCommand(commandPage_, QStringLiteral("getUserInfoCallback"),
                                  HMWebPageAddress::userInfoText(false));
}

void HMWebAdVC::bindMobile() {
  if (!HMUserData::sharedInstance().sh_Mobile().isEmpty()) {
    Toast::show(QStringLiteral("已经绑定过手机号码"), 1000, Toast::Position::Center, {}, view());
    return;
  }
  NavigationController* nav = navigationController();
  // The press is checked here and not in runCommand, so a user with a bound number gets the toast
  // without it. Testing `nav` first avoids spending the press when there is no stack to push on.
  if (!nav || !platform::web::pageMay(webView_, platform::web::PageAct::Open, u"bindMobile")) {
    return;
  }
  bindAsker_ = commandPage_;
  auto* bind = new HMBindMobileVC;
  bind->setDelegate(static_cast<HMBindMobileDelegate*>(this));
  nav->pushViewController(bind, true);
}

void HMWebAdVC::bindWithMobile(const QString& mobile) {
  // An empty number sends no answer. bindAsker_ is used because commandPage_ may by now belong to
  // a later command.
  if (!mobile.isEmpty())
    HMWebPageAddress::answerCommand(bindAsker_, QStringLiteral("bindMobileCallback"), mobile);
}
