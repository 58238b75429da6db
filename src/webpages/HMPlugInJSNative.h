#pragma once
// The script bridge of the web plug-in pages (red packets, the lottery overlay): a
// ScriptBridge under the page's four global names ("NativeEnvironment",
// "NativeContainer", "NativeMedia", "NativeBusiness"), set on the page's web view, that
// answers pages of the allowed origins ("web.bridgeOrigins") only. Told the page
// through its "iOSInitCompleted" when made.
//
// STAND-IN until the whole plug-in bridge is built: of its functions only the dialog
// and container ones are here:
//   gotoSomeWhere(id, text)  runs ad action `id` with the text's JSON object on the host
//                            screen (HMPageRegistry's action runner), then tells the
//                            delegate called_gotoSomeWhere;
//   setSize(a, b)            called_setSize(width b, height a), cut to whole numbers;
//   getWidth(), getHeight()  the delegate's answer cut to a whole number; 0 without one;
//   close()                  called_close; without a delegate that takes it, pops the
//                            host's navigation stack;
//   setShowNext(time)        stores the number in the preferences under the page address
//                            (nothing without an address).
// Every function but the two getters runs on the main queue after the call.

#include <QPointer>
#include <QString>
#include <memory>
#include <optional>

#include "HMPlugInBase.h"
#include "platform/core/WeakDelegate.h"

namespace platform::web {
class ScriptBridge;
class WebView;
}  // namespace platform::web

class HMPlugInJSNativeDelegate {
 public:
  virtual ~HMPlugInJSNativeDelegate() = default;
  virtual void called_gotoSomeWhere() {}
  virtual void called_setSize(qint64 width, qint64 height) {
    Q_UNUSED(width);
    Q_UNUSED(height);
  }
  // None when the host does not answer.
  virtual std::optional<double> called_getWidth() { return std::nullopt; }
  virtual std::optional<double> called_getHeight() { return std::nullopt; }
  // Whether the host closed the page itself.
  virtual bool called_close() { return false; }
};

class HMPlugInJSNative : public HMPlugInBase {
  Q_OBJECT
 public:
  // initWithViewController_webView_url
  HMPlugInJSNative(platform::ui::ViewController* host, platform::web::WebView* webView,
                   const QString& url);
  ~HMPlugInJSNative() override;

  void setDelegate(HMPlugInJSNativeDelegate* d) { delegate_.set(d); }
  QString webUrl() const { return webUrl_; }
  platform::web::ScriptBridge* bridge() const { return bridge_.get(); }

  // The script functions, callable natively too.
  void gotoSomeWhere(qint64 actionId, const QString& args);
  void setSize(double first, double second);
  qint64 getWidth();
  qint64 getHeight();
  void close();
  void setShowNext(double time);

 private:
  QPointer<platform::web::WebView> webView_;
  QString webUrl_;
  std::unique_ptr<platform::web::ScriptBridge> bridge_;
  platform::core::WeakDelegate<HMPlugInJSNativeDelegate> delegate_;
};
