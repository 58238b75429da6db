#pragma once
// The script bridge of the service web pages (booking pages, order detail): what a page
// may call under "NativeEnvironment" and "NativeMedia". "getOS" and "getVersion" answer
// at once; the others run after the call, on the main queue.

#include <QString>
#include <memory>

namespace platform::web {
class ScriptBridge;
}

// The installation page's set: log, getOS, getVersion, payOrder.
class JSObjcAZDelegate {
 public:
  virtual ~JSObjcAZDelegate() = default;
  // Writes the text to the log.
  virtual void log(const QString& text);
  // "iOS": the pages know the app by this platform name.
  virtual QString getOS() { return QStringLiteral("iOS"); }
  virtual QString getVersion();
  // Type 0 is WeChat Pay; the text is the order as JSON. The outcome comes back through
  // the page's "callback_payOrder".
  virtual void payOrder(qint64 type, const QString& text) = 0;
};

// The repair page's set: the installation set plus pictures and voice messages.
class JSObjcWXDelegate : public JSObjcAZDelegate {
 public:
  virtual void startAlbumPickerView() = 0;
  virtual void startCameraPickerView() = 0;
  // The first number is not used; the second is the longest recording in seconds.
  virtual void startAudioRecordView(float unused, float length) = 0;
  virtual void playAudioWithUrl(const QString& url) = 0;
};

// The order detail's set: "payOrder" alone.
class JSObjcOrderDelegate {
 public:
  virtual ~JSObjcOrderDelegate() = default;
  // Type 0 is WeChat Pay; the text is the order as JSON. The outcome comes back through
  // the page's "callback_payOrder".
  virtual void payOrder(qint64 type, const QString& text) = 0;
};

namespace HMServiceBridge {

// The global names the page finds the functions under.
void setUp(platform::web::ScriptBridge& bridge);
// A bridge set up with those names whose page errors go to the log ("异常信息：…").
std::unique_ptr<platform::web::ScriptBridge> makeBridge();
// Adds the functions of each set (the same object answers them).
void exportAZ(platform::web::ScriptBridge& bridge, JSObjcAZDelegate* target);
void exportWX(platform::web::ScriptBridge& bridge, JSObjcWXDelegate* target);
void exportOrder(platform::web::ScriptBridge& bridge, JSObjcOrderDelegate* target);

}  // namespace HMServiceBridge
