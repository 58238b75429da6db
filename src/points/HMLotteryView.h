#pragma once
// The web view inside the lottery overlay: loads the page address with the time in
// seconds appended (lotteryAddress), carries the plug-in script bridge (made again after
// every finished load, when the page is also told "setDeviceType"("iOS")) and answers
// the bridge's host calls: setSize resizes the view, centred on the screen and kept
// inside it, and tells the delegate; getWidth / getHeight answer the view's size; close
// and gotoSomeWhere tell the delegate lotteryClosed. The page is laid out for the
// screen's width and scaled to the view's (its zoom), without scroll bars.

#include <QPointer>
#include <QWidget>
#include <memory>

#include "HMPlugInJSNative.h"
#include "HMPlugInShare.h"
#include "platform/core/WeakDelegate.h"
#include "platform/web/WebView.h"

class HMLotteryViewDelegate {
 public:
  virtual ~HMLotteryViewDelegate() = default;
  virtual void changeLotteryWidth_Height(qint64 width, qint64 height) {
    Q_UNUSED(width);
    Q_UNUSED(height);
  }
  virtual void lotteryViewDidReceiveWebActionWithID_args_jsCallBack(qint64 actionId,
                                                                    const QString& args,
                                                                    const QString& jsCallBack) {
    Q_UNUSED(actionId);
    Q_UNUSED(args);
    Q_UNUSED(jsCallBack);
  }
  virtual void lotteryClosed() {}
};

class HMLotteryView : public QWidget,
                      public platform::web::WebViewDelegate,
                      public HMPlugInJSNativeDelegate {
  Q_OBJECT
 public:
  // initWithFrame_url_viewController
  HMLotteryView(const QRect& frame, const QString& url,
                platform::ui::ViewController* viewController, QWidget* parent = nullptr);
  ~HMLotteryView() override;

  // The address loaded for `url` at `seconds`: "&time=" after a trailing "?" or a query
  // already there, else "?time=".
  static QString lotteryAddress(const QString& url, qint64 seconds);

  void setDelegate(HMLotteryViewDelegate* d) { delegate_.set(d); }
  platform::web::WebView* webView() const { return webView_; }
  QString url() const { return url_; }
  platform::ui::ViewController* currentVC() const { return currentVC_; }
  HMPlugInJSNative* pluginJSNative() const { return pluginJSNative_.get(); }
  HMPlugInShare* pluginShare();

  // Takes `width` × `height`, centred on the screen and within it (fittedSize); the web
  // view fills it.
  void resetScreenWidth_Height(qint64 width, qint64 height);
  // The size a page's request comes to: each side between 0 and the screen's less twice
  // its margin. A page asking for more (setSize(10000, 10000), or the full screen) would
  // put the overlay's close key, centred on the view's top-left corner, off the screen (or
  // under the status strip, which takes the taps there) and leave nothing outside the
  // page to close it with. The side margin holds half the key; the top one the 20-point
  // strip as well (the view is centred, so the bottom keeps as much).
  static constexpr int kSideMargin = 12;
  static constexpr int kTopMargin = 32;
  static QSize fittedSize(qint64 width, qint64 height, const QSize& screen);
  // Runs the page's function `name` with `argument` (JSON-encoded).
  void oc_callback_parameter(const QString& name, const QString& argument);

  // WebViewDelegate
  void webViewDidFinishLoad(platform::web::WebView& view) override;
  // HMPlugInJSNativeDelegate
  void called_gotoSomeWhere() override;
  void called_setSize(qint64 width, qint64 height) override;
  std::optional<double> called_getWidth() override { return width(); }
  std::optional<double> called_getHeight() override { return height(); }
  bool called_close() override;

  // Declared for the page's sharing; not used by the view.
  QString shareCallBack, shareTitle, shareDesc, shareUrl, callback;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void makeBridge();
  // The web view fills the view, its page scaled from the screen's width to the view's.
  void fitPage();
  QString url_;
  QPointer<platform::ui::ViewController> currentVC_;
  QPointer<platform::web::WebView> webView_;
  std::unique_ptr<HMPlugInJSNative> pluginJSNative_;
  std::unique_ptr<HMPlugInShare> pluginShare_;  // made on first use
  platform::core::WeakDelegate<HMLotteryViewDelegate> delegate_;
};
