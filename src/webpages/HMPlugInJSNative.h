#pragma once
// The script bridge of the web plug-in pages (activities, red packets, the lottery,
// community and ad pages): native functions a page calls under four global names
// ("NativeEnvironment", "NativeContainer", "NativeMedia", "NativeBusiness", each the same
// set), and results handed back as calls of the page's named functions
// (callPageFunction). Hosts make a new bridge after every finished page load and drop
// the one before, so a callback (action 7's, the audio upload's) reaches only the load
// that asked. Pages off the allowed origins ("web.bridgeOrigins") get no bridge.
//
// Functions answering a value run while the page waits: getOS, getDeviceWidth,
// getDeviceHeight, getVersion, getVersionCode, getVUID, getAccessToken, getUID,
// putValue, getValue, calMD5, getUserInfo, getInviteCode, getWidth, getHeight. Every
// other one is posted to the main queue. Arguments are converted as the page's script converts values
// (numeric text to numbers, numbers to text, any value to true or false); a script null
// counts as an absent argument.
//
// putValue / getValue / setShowNext keep the page's values as the user's own (HMPageValues):
// apart from the app's settings, and from every other user's values, so the next user of
// the phone reads none of them; the lottery offer reads its show-next time there. putValue
// answers true when the value was kept and false when it was refused (past a bound).
//
// What opens something over the app (the picture sheet and pickers, the audio pages, the
// share panels: startPickerView, startAlbumPickerView, startCameraPickerView,
// startAudioRecordView, playAudioWithUrl, startShare*, startSharePic*, shareAchievementByPic,
// inviteFriendByPic), every action of gotoSomeWhere (each pushes a screen or opens
// something outside the app), bindMobile (a pushed screen) and payOrder (the pay app, then
// its alert; never two of one page at a time) act only on the user's own press in the page
// while it is on top (platform/web/PageCommands.h): one press opens one thing, nothing
// opens while that is up, and a call without a press starts nothing (no download); a
// command with a result function hears a refusal as a failure (callback_payOrder 0, the
// upload functions 0, the share functions "error", action 7's result "fail").
// closeAndGoLayerNumber (which pops the screens above the one it names) acts only while
// the page is on top; close takes only the page's own host away, from wherever it is.
//
// Main thread.

#include <QImage>
#include <QJsonArray>
#include <QJsonValue>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include "HMAudioVC.h"
#include "HMBindMobileVC.h"
#include "HMPageRegistry.h"
#include "HMPlugInBase.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/ImagePicker.h"

namespace platform::ui {
class ProgressHud;
}  // namespace platform::ui
namespace platform::web {
class ScriptBridge;
class WebView;
enum class PageAct;
}  // namespace platform::web

class HMPlugInShare;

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
  // Whether the host answers called_close (and so closed the page itself).
  virtual bool called_close() { return false; }
};

// What the bridge uses of modules it cannot link: the booking pages' payment routine
// (type, order text, the page's callback_payOrder value). Set by those modules at
// start-up; a context service.
class HMPlugInJSNativeServices {
 public:
  using PayOrder =
      std::function<void(qint64 type, const QString& text, std::function<void(int paid)> done)>;
  static HMPlugInJSNativeServices& shared();
  PayOrder payOrder;
};

class HMPlugInJSNative : public HMPlugInBase,
                         public HMBindMobileDelegate,
                         public HMAudioVCDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kVersionCode = 28;

  // initWithViewController_webView_url
  HMPlugInJSNative(platform::ui::ViewController* host, platform::web::WebView* webView,
                   const QString& url);
  ~HMPlugInJSNative() override;

  void setDelegate(HMPlugInJSNativeDelegate* d) { delegate_.set(d); }
  HMPlugInJSNativeDelegate* delegate() const { return delegate_.get(); }
  QString webUrl() const { return webUrl_; }
  platform::web::ScriptBridge* bridge() const { return bridge_.get(); }
  bool isPictureCrop() const { return isPictureCrop_; }
  HMPlugInShare* pluginShare();
  HMPlugInShare* pluginShareLite();

  // Environment.
  static QString getOS() { return QStringLiteral("iOS"); }
  static qint64 getDeviceWidth();
  static qint64 getDeviceHeight();
  static QString getAccessToken();
  static QString getUID();
  // False when the value was refused (HMPageValues' bounds).
  static bool putValue(const QString& key, const QJsonValue& value);
  static QJsonValue getValue(const QString& key);
  void setShowNext(qint64 value);
  static QString calMD5(const QString& text);
  static QString getUserInfo();
  static QJsonValue getInviteCode();

  // Container.
  void gotoSomeWhere(qint64 actionId, const QJsonValue& text);
  qint64 getWidth();
  qint64 getHeight();
  void setRatio(qint64 a, qint64 b);
  void setSize(qint64 first, qint64 second);
  // Closes the dialog (the delegate), else removes the host screen from its stack: once per
  // bridge, and only the host (see the source).
  void close();
  void setFullScreen();
  void closeAndGoLayerNumber(qint64 n);
  void setDialogSize(double width, double height);

  // Media.
  void startPickerView(bool crop);
  void startAlbumPickerView();
  void startCameraPickerView();
  void actionSheet_clickedButtonAtIndex(int index);
  // A picker's answer (none: closed without a choice).
  void imagePickerDidFinish(const std::optional<platform::ui::PickedMedia>& media);
  void startAudioRecordView(double ignored, double length);
  void playAudioWithUrl(const QString& url);

  // Business.
  void startShare(const QString& title, const QString& desc, const QString& url,
                  const QString& imageUrl);
  void startSharePic(const QString& imageUrl);
  void startSharePicBase64(const QString& base64);
  void startShareLite(const QString& title, const QString& desc, const QString& url,
                      const QString& imageUrl);
  void startSharePicLite(const QString& imageUrl);
  void startSharePicBase64Lite(const QString& base64);
  void shareAchievementByPic(const QString& name, qint64 count);
  void inviteFriendByPic(const QString& name, const QString& inviteCode);
  void bindMobile();
  void payOrder(qint64 type, const QString& text);

  // HMBindMobileDelegate
  void bindWithMobile(const QString& mobile) override;
  void bindCanceled() override;
  // HMAudioVCDelegate
  void hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC* controller,
                                                         const QString& path) override;
  void hm_audioControllerDidFinishPlayingAudio(HMAudioVC* controller) override;
  void hm_audioControllerDidCancel(HMAudioVC* controller) override;

  // A share state's text for the page: "begin", "complete", "error", "cancel"; none for
  // other states.
  static std::optional<QString> shareStateText(unsigned state);
  // Where a picture the page asked of the camera (`camera`) or the album comes from: a
  // machine without a camera takes it from the album. With neither there, the user is told
  // what is missing (the app's no-camera / no-album alert) and there is none.
  static std::optional<platform::ui::ImagePicker::SourceType> pictureSourceOrSay(bool camera);
  // The source this page's pictures take turns as in the picture decoder: the page
  // itself, whatever hosts and ports it names.
  QString pictureSource() const;

 private:
  // Exports the page's functions (the HMPlugInJSNativeJSExport set), each under its own
  // name.
  void registerFunctions();
  void callPage(const QString& name, const QJsonArray& args);
  // A callback bound to this bridge (so to this page load).
  HMPageRegistry::ScriptCallback pageCallback(const QString& name);
  // What a share from the page holds: a web page (type 0), a picture by address or as
  // Base64 text (type 2).
  void setShareContent(HMPlugInShare* share, const QString& title, const QString& desc,
                       const QString& url, const QString& imageUrl);
  void setPictureContent(HMPlugInShare* share, const QString& imageUrl);
  void setPictureBase64(HMPlugInShare* share, const QString& base64);
  // The picture at a web address becomes the share picture (of the full panel's plug-in, of
  // the lite one's); nothing for another address or no picture.
  void downloadShareLogo(const QString& imageUrl);
  void downloadShareLiteLogo(const QString& imageUrl);
  void downloadLogoFor(HMPlugInShare* share, const QString& imageUrl);
  // Opens the full (lite) panel; each share state the plug-in reports reaches the page's
  // function `function` as its text.
  void handlerShareWithCallback(const QString& function);
  void handlerShareLiteWithCallback(const QString& function);
  void showMenuFor(HMPlugInShare* share, const QString& function);
  void sharePictureWithText(const QString& caption, bool secondBand, const QString& function);
  // Whether the page may do what `function` does (platform/web/PageCommands.h); a refusal
  // calls the page's `callback` (when named) with `failure`. Asked before anything starts
  // (a picture's download or reading included).
  bool pageMay(platform::web::PageAct act, QStringView function, const QString& callback = {},
               const QJsonArray& failure = {});
  void presentPicker(bool camera);
  void presentAudio(HMAudioVC* audio);
  void dismissAudio(HMAudioVC* audio, std::function<void()> then = {});
  QWidget* hostView() const;

  QPointer<platform::web::WebView> webView_;
  QString webUrl_;
  std::unique_ptr<platform::web::ScriptBridge> bridge_;
  platform::core::WeakDelegate<HMPlugInJSNativeDelegate> delegate_;
  bool isPictureCrop_ = false;
  bool closed_ = false;
  std::unique_ptr<HMPlugInShare> pluginShare_;
  std::unique_ptr<HMPlugInShare> pluginShareLite_;
  QPointer<platform::ui::ProgressHud> progressHUD_;
};
