#pragma once
// The web-ad page: the page of an ad, an activity or a goods detail at a web address,
// pushed on the current stack with an optional title (none, empty or a single blank: the
// document's title after each load). Pages talk to it through the script bridge, made
// anew after every load, and through command addresses (HMWebCommand, both forms) that
// are never loaded: "takePicture" (picture picked, uploaded, "takePictureCallback"),
// "getUserInfo" ("getUserInfoCallback"), "bindMobile" ("bindMobileCallback"), "share"
// (the share panel), "toLogin" (nothing). Commands act only when the main frame asks
// for them, on a page of the bridge's allowed origins ("web.bridgeOrigins"); their
// answers go only to the page that asked, while it is there (HMWebPageAddress::
// answerCommand). "takePicture" and "share" open their sheet or panel only on the user's
// own press in the page while it is on top (platform/web/PageCommands.h), one per press.
// Only http and https addresses load.
//
// Registered by name ("HMWebAdVC", with the settable properties "web_url" and
// "web_title") for the pages below this module. Main thread.

#include <QPointer>
#include <memory>
#include <optional>

#include "HMBindMobileVC.h"
#include "HMMoreChildBase.h"
#include "HMWebPageAddress.h"
#include "HMWebProgressLine.h"
#include "platform/web/WebView.h"

class HMPlugInJSNative;
class HMPlugInShare;

namespace platform::ui {
struct PickedMedia;
class ProgressHud;
}  // namespace platform::ui

class HMWebAdVC : public HMMoreThirdBase,
                  public platform::web::WebViewDelegate,
                  public HMBindMobileDelegate {
  Q_OBJECT
 public:
  explicit HMWebAdVC(QObject* parent = nullptr);
  ~HMWebAdVC() override;

  QString web_url() const { return web_url_; }
  void setWeb_url(const QString& url) { web_url_ = url; }
  QString web_title() const { return web_title_; }
  void setWeb_title(const QString& title);
  bool isPictureCrop() const { return isPictureCrop_; }
  void setIsPictureCrop(bool on) { isPictureCrop_ = on; }

  platform::web::WebView* webView() const { return webView_; }
  HMWebProgressLine* progressLine() const { return progressLine_; }
  HMPlugInJSNative* pluginJSNative() const { return pluginJSNative_.get(); }
  // Made on first use, with the page as host.
  HMPlugInShare* pluginShare();

  // Runs "name('parameter');" in the page shown, whatever its origin (the parameter
  // escaped as a script string): "setDeviceType" after each load. Answers to commands
  // go to the page that asked instead.
  void oc_callback_parameter(const QString& name, const QString& parameter);
  void webViewProgress_updateProgress(double progress);
  // The web view's edge pan, handed to the navigation controller's pop.
  void handleNavigationTransition();
  // Back: back in the page's history when it can, else pops the page.
  void onBackBtnClicked() override;

  // The commands.
  void runCommand(const HMWebCommand& command);
  void takePicture();
  void actionSheet_clickedButtonAtIndex(int index);
  void imagePickerDidFinish(const std::optional<platform::ui::PickedMedia>& media);
  void getUserInfo();
  void bindMobile();

  // WebViewDelegate
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  // HMBindMobileDelegate
  void bindWithMobile(const QString& mobile) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;
  void viewDidAppear(bool animated) override;
  void viewDidDisappear(bool animated) override;

 private:
  bool titleFollowsPage() const;
  void presentPicker(bool camera);

  QString web_url_;
  QString web_title_;
  bool isPictureCrop_ = false;
  QPointer<platform::web::WebView> webView_;
  QPointer<HMWebProgressLine> progressLine_;
  std::unique_ptr<HMPlugInJSNative> pluginJSNative_;
  std::unique_ptr<HMPlugInShare> pluginShare_;  // made on first use
  std::unique_ptr<HMPlugInBack> edgePan_;
  QPointer<platform::ui::ProgressHud> progressHUD_;
  // The page that asked for the command being answered, and for the picture and the
  // mobile binding, whose answers come later.
  HMWebPageAddress::CommandPage commandPage_;
  HMWebPageAddress::CommandPage pictureAsker_;
  HMWebPageAddress::CommandPage bindAsker_;
};
