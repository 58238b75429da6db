#pragma once
// The red-packet page: the activity's web page ("红包") with a loading bar on the foot of
// the navigation bar and the plug-in script bridge (HMPlugInJSNative), made again after
// every finished load, when the page is also told "setDeviceType"("iOS"). Back goes
// back in the page's history, and pops the page on its first page. Without an address
// nothing loads and the text of "TOAST_REDPACKET_NONE" shows for 1 s. When the page goes
// (or is covered) a signed-in user's points total is asked for again: a packet opened into
// points changed it.

#include <QPointer>
#include <QString>
#include <QWidget>
#include <memory>

#include "HMMoreChildBase.h"
#include "HMPlugInJSNative.h"
#include "HMPlugInShare.h"
#include "platform/web/WebView.h"

class HMRedPacketVC : public HMMoreSecondBase, public platform::web::WebViewDelegate {
  Q_OBJECT
 public:
  // initWithUrl
  explicit HMRedPacketVC(const QString& url, QObject* parent = nullptr);
  ~HMRedPacketVC() override;
  QString url() const { return url_; }
  platform::web::WebView* webView() const { return webView_; }
  HMPlugInJSNative* pluginJSNative() const { return pluginJSNative_.get(); }
  // Made on first use; the page itself never asks for it.
  HMPlugInShare* pluginShare();
  // The loading bar (on the navigation bar while the page shows).
  QWidget* progressView() const { return progressView_; }

  void onBackBtnClicked() override;
  // Runs the page's function `name` with `argument` (JSON-encoded).
  void oc_callback_parameter(const QString& name, const QString& argument);
  // Moves the loading bar to `progress` (0 to 1).
  void webViewProgress_updateProgress(double progress);

  // WebViewDelegate
  void webViewDidFinishLoad(platform::web::WebView& view) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewWillDisappear(bool animated) override;

 private:
  void makeBridge();
  QString url_;
  QPointer<platform::web::WebView> webView_;
  std::unique_ptr<HMPlugInJSNative> pluginJSNative_;
  std::unique_ptr<HMPlugInShare> pluginShare_;  // made on first use
  QPointer<QWidget> progressView_;
  double progress_ = 0;
};
