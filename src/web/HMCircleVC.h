#pragma once
// The appliance-circle page: the product's web community of appliance articles, topics
// and the user's collected articles ("/activity/vizovurevev/" on the product's web host,
// "servers.productWeb"), under a title that follows the path being loaded, with a
// load-progress line, a collect button (circle pages, web_position 0) that opens the
// collection page, the script bridge for the page on screen (made anew after every load)
// and the "4AA" command addresses (HMWebCommand): "getUserInfo" answers
// "getUserInfoCallback", "share" opens the share panel (only on the user's own press in
// the page while it is on top, one per press); "takePicture", "bindMobile" and
// "toLogin" are refused and do nothing. Commands act only when the main frame asks for
// them, on a page of the bridge's allowed origins ("web.bridgeOrigins"), and answer only
// the page that asked; only http and https addresses load.
//
// Opened by a push message (action 3, the main screen its delegate), by the action table
// (action 1) and by its own collect button. A page opened on an article hands its back
// button to the delegate. Main thread.

#include <QPointer>
#include <memory>

#include "HMMoreChildBase.h"
#include "HMWebPageAddress.h"
#include "HMWebProgressLine.h"
#include "platform/core/WeakDelegate.h"
#include "platform/web/WebView.h"

class HMPlugInJSNative;
class HMPlugInShare;

class HMCircleDelegate {
 public:
  virtual ~HMCircleDelegate() = default;
  virtual void showMainVCNotifyDetail() {}
};

class HMCircleVC : public HMMoreSecondBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  // init: the circle's home page, its title, web_position 0.
  explicit HMCircleVC(QObject* parent = nullptr);
  ~HMCircleVC() override;

  // The circle's home and collection pages on the product's web host.
  static QString homeUrl();
  static QString collectionUrl();

  QString web_url() const { return web_url_; }
  void setWeb_url(const QString& url) { web_url_ = url; }
  QString web_title() const { return web_title_; }
  void setWeb_title(const QString& title) { web_title_ = title; }
  quint64 web_position() const { return web_position_; }
  void setWeb_position(quint64 position) { web_position_ = position; }
  void setDelegate(HMCircleDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<HMCircleDelegate>& d) { delegate_.set(d); }
  HMCircleDelegate* delegate() const { return delegate_.get(); }

  platform::web::WebView* webView() const { return webView_; }
  platform::ui::Button* collectBtn() const { return collectBtn_; }
  HMWebProgressLine* progressLine() const { return progressLine_; }
  HMPlugInJSNative* pluginJSNative() const { return pluginJSNative_.get(); }
  // Made on first use, with the page as host.
  HMPlugInShare* pluginShare();

  void onBackBtnClicked() override;
  void onCollectClicked();
  // Runs "name('parameter');" in the page shown, whatever its origin: "setDeviceType"
  // after each load. Answers to commands go to the page that asked instead.
  void oc_callback_parameter(const QString& name, const QString& parameter);
  void webViewProgress_updateProgress(double progress);

  // Commands; the answers go to the page that asked for the last one.
  void js_takePicture() {}
  void js_getUserInfo();
  void js_bindUserMobile() {}
  void js_toLogin() {}
  void js_share(const HMWebCommand& command);

  // Text tools.
  static QString URLDecodedString(const QString& text) {
    return HMWebCommand::percentDecoded(text);
  }
  static bool findStringFrom_sub(const QString& text, const QString& part) {
    return text.contains(part, Qt::CaseInsensitive);
  }

  // WebViewDelegate
  bool webView_shouldStartLoadWithRequest_navigationType(
      platform::web::WebView& view, const platform::web::NavigationRequest& request,
      platform::web::NavigationType type) override;
  void webViewDidFinishLoad(platform::web::WebView& view) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void initViews();
  void titleForAddress(const QString& decoded);

  QString web_url_;
  QString web_title_;
  quint64 web_position_ = 0;
  platform::core::WeakDelegate<HMCircleDelegate> delegate_;
  QPointer<platform::web::WebView> webView_;
  QPointer<platform::ui::Button> collectBtn_;
  QPointer<HMWebProgressLine> progressLine_;
  std::unique_ptr<HMPlugInJSNative> pluginJSNative_;
  std::unique_ptr<HMPlugInShare> pluginShare_;  // made on first use
  HMWebPageAddress::CommandPage commandPage_;
};
