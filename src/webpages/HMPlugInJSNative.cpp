/*
 * Carries calls from a web page's script to native actions and sends results back by calling page
 * functions by name. The constructor fills the script bridge, hands it to the web view and then
 * tells the page it is ready. Sync functions answer with device, user and stored values; async
 * ones act on this object, and those that open screens ask for permission first. Pickers,
 * recordings, shares and payments finish later, so their callbacks hold weak pointers and reach
 * nothing once the bridge has gone. Two share objects, made on first use, keep their content
 * between calls.
 */
#include "HMPlugInJSNative.h"

#include <QCryptographicHash>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMCrypto.h"
#include "HMIRSharedFunction.h"
#include "HMInstallMaintenceHandler.h"
#include "HMPageValues.h"
#include "HMPlugInShare.h"
#include "HMUIFunction.h"
#include "HMUserData.h"
#include "HMWebActivityHandler.h"
#include "UIImage.h"
#include "platform/core/AppContext.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/Preferences.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImagePicker.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/PictureDecoder.h"
#include "platform/web/PageCommands.h"
#include "platform/web/ScriptBridge.h"
#include "platform/web/ScriptValues.h"
#include "platform/web/WebView.h"

using platform::ui::NavigationController;
using platform::ui::ViewController;
using platform::web::ScriptBridge;

namespace {
const QString kLog = QStringLiteral("jsnative");
// The page function told how a share started from the page goes.
const QString kShareResult = QStringLiteral("ztolvek_startShareResult");
// What the upload result functions hear when nothing was picked, recorded or sent.
const QJsonArray kUploadFailed{0, QLatin1String("")};
// The audio result function gets a script null in the place where the picture one gets an empty
// text.
const QJsonArray kAudioFailed{0, QJsonValue(QJsonValue::Null)};

// A script number cut to a whole number (0 for what is no number or out of range).
qint64 whole(double v) {
  // The limit lies just under 2^53 (about 9.007e15), up to which a double holds each whole number
  // exactly, so the cast below cannot overflow. The cast cuts towards zero: 2.9 gives 2 and -2.9
  // gives -2.
  if (!std::isfinite(v) || std::fabs(v) > 9.0e15) return 0;
  return qint64(v);
}
// Arguments are read as the page's script would convert them (numeric text is a number,
// a number is text, any value is true or false); what converts to no number reads as 0.
qint64 intArg(const QJsonArray& a, int i) {
  // QJsonArray::at gives Undefined past the end, so a page may leave out trailing arguments
  // without harm to the lookup.
  return whole(platform::web::script::toNumber(a.at(i)).value_or(0));
}
double floatArg(const QJsonArray& a, int i) {
  const double v = platform::web::script::toNumber(a.at(i)).value_or(0);
  // The step through float drops digits: 0.1 comes back as about 0.100000001.
  return std::isfinite(v) ? double(float(v)) : 0.0;
}
// Text arguments: a script null, a list or an object counts as absent (null text).
QString textArg(const QJsonArray& a, int i) {
  return platform::web::script::toText(a.at(i)).value_or(QString());
}
bool boolArg(const QJsonArray& a, int i) { return platform::web::script::toBoolean(a.at(i)); }
// Null and empty are kept apart here: a null text becomes Undefined, while an empty one stays a
// text.
QJsonValue optionalText(const QString& text) {
  return text.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(text);
}
QSize screenSize() { return platform::core::DeviceInfo::shared().profile().size(); }
}  // namespace

// One instance per application context, so the routines in it are shared by the bridges of that
// context.
HMPlugInJSNativeServices& HMPlugInJSNativeServices::shared() {
  return platform::core::AppContext::current().service<HMPlugInJSNativeServices>();
}

HMPlugInJSNative::HMPlugInJSNative(ViewController* host, platform::web::WebView* webView,
                                   const QString& url)
    : HMPlugInBase(host), webView_(webView), webUrl_(url), bridge_(new ScriptBridge) {
  // The page's script finds the functions under these four object names. The order of the steps
  // matters: names and functions are in place before the web view gets the bridge, and the page is
  // told last, so it can call back as soon as it hears iOSInitCompleted.
  bridge_->setObjectNames({QStringLiteral("NativeEnvironment"), QStringLiteral("NativeContainer"),
                           QStringLiteral("NativeMedia"), QStringLiteral("NativeBusiness")});
  registerFunctions();
  isPictureCrop_ = false;
  if (webView_) webView_->setScriptBridge(bridge_.get());
  callPage(QStringLiteral("iOSInitCompleted"), QJsonArray{true});
}

// The web view holds the bridge weakly: it finds none once this one goes (and a newer
// bridge set meanwhile stays). It is not touched here, as it may be going with its page.
HMPlugInJSNative::~HMPlugInJSNative() = default;

void HMPlugInJSNative::registerFunctions() {
  QPointer<HMPlugInJSNative> self(this);
  // Sync functions return their value to the script directly. Most of them read shared state and
  // need no bridge object; getWidth and getHeight do, and answer 0 when it has gone.
  const auto sync = [this](const char* name, std::function<QJsonValue(const QJsonArray&)> run) {
    bridge_->addFunction(QLatin1String(name), ScriptBridge::Kind::Sync, std::move(run));
  };
  // Posted to the main queue; nothing once the bridge has gone.
  const auto async = [this, self](const char* name,
                                  std::function<void(HMPlugInJSNative&, const QJsonArray&)> run) {
    bridge_->addFunction(QLatin1String(name), ScriptBridge::Kind::Async,
                         [self, run](const QJsonArray& args) {
                           // The wrapper captures a weak pointer and not this, because a posted
                           // call can be run after the bridge object was destroyed. The script
                           // gets Undefined in either case; results travel through page functions.
                           if (self) run(*self, args);
                           return QJsonValue(QJsonValue::Undefined);
                         });
  };
  // Registered with an empty body, so the page's call finds a function and has no effect. The two
  // video functions below are treated the same way.
  async("log", [](HMPlugInJSNative&, const QJsonArray&) {});
  sync("getOS", [](const QJsonArray&) { return QJsonValue(getOS()); });
  sync("getDeviceWidth", [](const QJsonArray&) { return QJsonValue(getDeviceWidth()); });
  sync("getDeviceHeight", [](const QJsonArray&) { return QJsonValue(getDeviceHeight()); });
  sync("getVersion",
       [](const QJsonArray&) { return QJsonValue(HMIRSharedFunction::getCurrentVersion()); });
  sync("getVersionCode", [](const QJsonArray&) { return QJsonValue(kVersionCode); });
  sync("getVUID",
       [](const QJsonArray&) { return QJsonValue(HMIRSharedFunction::getUUIDString()); });
  sync("getAccessToken", [](const QJsonArray&) { return QJsonValue(getAccessToken()); });
  sync("getUID", [](const QJsonArray&) { return QJsonValue(getUID()); });
  // Answers whether the value was kept (false: past a bound of the page values, or no key).
  sync("putValue", [](const QJsonArray& a) {
    // Only an absent key is turned away here; an empty text still counts as a key. The value is
    // passed on unconverted, and one that is missing or null removes what was kept under the key,
    // which also answers true.
    const QString key = textArg(a, 0);
    return QJsonValue(!key.isNull() && putValue(key, a.at(1)));
  });
  sync("getValue", [](const QJsonArray& a) {
    const QString key = textArg(a, 0);
    return key.isNull() ? QJsonValue(QJsonValue::Undefined) : getValue(key);
  });
  async("setShowNext", [](HMPlugInJSNative& b, const QJsonArray& a) {
    // An argument that is no number leaves the stored value alone; intArg would have written 0
    // over it.
    if (const auto n = platform::web::script::toNumber(a.at(0))) b.setShowNext(whole(*n));
  });
  async("gotoSomeWhere", [](HMPlugInJSNative& b, const QJsonArray& a) {
    // A missing second argument becomes Undefined, which gotoSomeWhere takes as no arguments for
    // the action.
    b.gotoSomeWhere(intArg(a, 0), optionalText(textArg(a, 1)));
  });
  sync("calMD5", [](const QJsonArray& a) {
    const QString text = textArg(a, 0);
    return text.isNull() ? QJsonValue(QJsonValue::Undefined) : QJsonValue(calMD5(text));
  });
  async("startShare", [](HMPlugInJSNative& b, const QJsonArray& a) {
    b.startShare(textArg(a, 0), textArg(a, 1), textArg(a, 2), textArg(a, 3));
  });
  async("startSharePic",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.startSharePic(textArg(a, 0)); });
  async("startSharePicBase64",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.startSharePicBase64(textArg(a, 0)); });
  async("startShareLite", [](HMPlugInJSNative& b, const QJsonArray& a) {
    b.startShareLite(textArg(a, 0), textArg(a, 1), textArg(a, 2), textArg(a, 3));
  });
  async("startSharePicLite",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.startSharePicLite(textArg(a, 0)); });
  async("startSharePicBase64Lite",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.startSharePicBase64Lite(textArg(a, 0)); });
  async("bindMobile", [](HMPlugInJSNative& b, const QJsonArray&) { b.bindMobile(); });
  sync("getUserInfo", [](const QJsonArray&) { return QJsonValue(getUserInfo()); });
  sync("getInviteCode", [](const QJsonArray&) { return getInviteCode(); });
  // The size comes from the delegate at the time of the call and is not stored here, so a page
  // reads a new size after a change.
  sync("getWidth", [self](const QJsonArray&) { return QJsonValue(self ? self->getWidth() : 0); });
  sync("getHeight", [self](const QJsonArray&) { return QJsonValue(self ? self->getHeight() : 0); });
  async("setRatio",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.setRatio(intArg(a, 0), intArg(a, 1)); });
  async("setSize",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.setSize(intArg(a, 0), intArg(a, 1)); });
  async("close", [](HMPlugInJSNative& b, const QJsonArray&) { b.close(); });
  async("setFullScreen", [](HMPlugInJSNative& b, const QJsonArray&) { b.setFullScreen(); });
  async("closeAndGoLayerNumber",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.closeAndGoLayerNumber(intArg(a, 0)); });
  async("startPickerView",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.startPickerView(boolArg(a, 0)); });
  async("startAlbumPickerView",
        [](HMPlugInJSNative& b, const QJsonArray&) { b.startAlbumPickerView(); });
  async("startCameraPickerView",
        [](HMPlugInJSNative& b, const QJsonArray&) { b.startCameraPickerView(); });
  async("startAudioRecordView", [](HMPlugInJSNative& b, const QJsonArray& a) {
    b.startAudioRecordView(floatArg(a, 0), floatArg(a, 1));
  });
  async("playAudioWithUrl",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.playAudioWithUrl(textArg(a, 0)); });
  async("payOrder",
        [](HMPlugInJSNative& b, const QJsonArray& a) { b.payOrder(intArg(a, 0), textArg(a, 1)); });
  async("startVideoRecordView", [](HMPlugInJSNative&, const QJsonArray&) {});
  async("playVideoWithUrl", [](HMPlugInJSNative&, const QJsonArray&) {});
  async("shareAchievementByPic", [](HMPlugInJSNative& b, const QJsonArray& a) {
    b.shareAchievementByPic(textArg(a, 0), intArg(a, 1));
  });
  async("inviteFriendByPic", [](HMPlugInJSNative& b, const QJsonArray& a) {
    b.inviteFriendByPic(textArg(a, 0), textArg(a, 1));
  });
}

// The single way out to the page: results and failures both pass through here, by function name
// and argument list.
void HMPlugInJSNative::callPage(const QString& name, const QJsonArray& args) {
  bridge_->callPageFunction(name, args);
}

// Wraps a page function so that code outliving this bridge can hold it. Calling it later is
// harmless: once the bridge has gone the arguments are dropped. It may be called more than once,
// as the share menu does for each state.
HMPageRegistry::ScriptCallback HMPlugInJSNative::pageCallback(const QString& name) {
  QPointer<HMPlugInJSNative> self(this);
  return [self, name](const QJsonArray& args) {
    if (self) self->callPage(name, args);
  };
}

// Asks whether the page may do this act now, and on a refusal passes the failure arguments to the
// named page function. With an empty callback name the refusal goes unanswered. A false result
// means the caller must stop, since the page may already have been told.
bool HMPlugInJSNative::pageMay(platform::web::PageAct act, QStringView function,
                               const QString& callback, const QJsonArray& failure) {
  return platform::web::pageMay(webView_, act, function, [this, &callback, &failure] {
    if (!callback.isEmpty()) callPage(callback, failure);
  });
}

QWidget* HMPlugInJSNative::hostView() const {
  ViewController* host = viewController();
  // Testing isViewLoaded first keeps this lookup from asking for a view that is not there yet.
  // Callers must allow for null.
  return host && host->isViewLoaded() ? host->view() : nullptr;
}

HMPlugInShare* HMPlugInJSNative::pluginShare() {
  // Made on first use and then reused, so a later share call changes the same object and whatever
  // it does not set stays from the call before.
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(viewController());
  return pluginShare_.get();
}

HMPlugInShare* HMPlugInJSNative::pluginShareLite() {
  // A separate object, built with 1 as its second argument, so the Lite functions and the plain
  // ones do not overwrite each other's title, address or picture.
  if (!pluginShareLite_) pluginShareLite_ = std::make_unique<HMPlugInShare>(viewController(), 1);
  return pluginShareLite_.get();
}

// ---- Environment

qint64 HMPlugInJSNative::getDeviceWidth() { return screenSize().width(); }

qint64 HMPlugInJSNative::getDeviceHeight() { return screenSize().height(); }

QString HMPlugInJSNative::getAccessToken() {
  const HMUserData& user = HMUserData::sharedInstance();
  // In states other than 2 the page gets an empty text and not a null one; getUID follows the same
  // rule.
  return user.shUserState() == 2 ? user.sh_AccessToken() : QString(QLatin1String(""));
}

QString HMPlugInJSNative::getUID() {
  const HMUserData& user = HMUserData::sharedInstance();
  return user.shUserState() == 2 ? user.sh_UserID() : QString(QLatin1String(""));
}

bool HMPlugInJSNative::putValue(const QString& key, const QJsonValue& value) {
  // Hands back the store's verdict unchanged: false means that the value passed a bound and the
  // old value is still there.
  return HMPageValues::shared().setValue(key, value);
}

QJsonValue HMPlugInJSNative::getValue(const QString& key) { return HMPageValues::shared().value(key); }

void HMPlugInJSNative::setShowNext(qint64 value) {
  // The value is stored under the page's own address, in the same store that putValue uses, so
  // getValue called with that address reads it back. A bridge without an address has no key to
  // store it under.
  if (webUrl_.isEmpty()) return;
  HMPageValues::shared().setValue(webUrl_, QJsonValue(value));
}

QString HMPlugInJSNative::calMD5(const QString& text) {
  // The digest covers the UTF-8 bytes and is written as 32 lower-case hex digits: "abc" gives
  // 900150983cd24fb0d6963f7d28e17f72.
  return QString::fromLatin1(
      QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString HMPlugInJSNative::getUserInfo() {
  const HMUserData& user = HMUserData::sharedInstance();
  // The uid and token are present even when nothing is held, then as empty texts. The fields added
  // below are left out when null, so the page must test for them.
  QJsonObject info{
      {QStringLiteral("code"), QStringLiteral("0")},
      {QStringLiteral("message"), QStringLiteral("success")},
      {QStringLiteral("uid"),
       user.sh_UserID().isNull() ? QString(QLatin1String("")) : user.sh_UserID()},
      {QStringLiteral("token"),
       user.sh_AccessToken().isNull() ? QString(QLatin1String("")) : user.sh_AccessToken()}};
  const auto add = [&](const char* name, const QString& value) {
    if (!value.isNull()) info.insert(QLatin1String(name), value);
  };
  add("mobile", user.sh_Mobile());
  add("nickName", user.sh_Nickname());
  add("avatar", user.sh_avatarUrl());
  add("inviteCode", user.sh_InviteCode());
  const QVariant gender = user.sh_Gender();
  // Inserted as a variant and not through add, so a number stays a number in the JSON.
  if (gender.isValid() && !gender.isNull())
    info.insert(QStringLiteral("gender"), QJsonValue::fromVariant(gender));
  QString text = QString::fromUtf8(QJsonDocument(info).toJson(QJsonDocument::Indented));
  // Inside a value the JSON writer escapes a line break as a backslash and an n, so only the
  // breaks of the indented layout match here.
  text.remove(QLatin1Char('\n'));
  text.remove(QLatin1Char('\r'));
  text.remove(QLatin1Char(' '));
  return text;
}

QJsonValue HMPlugInJSNative::getInviteCode() {
  // A user without a code gives Undefined, where getUID and getAccessToken would give an empty
  // text.
  return optionalText(HMUserData::sharedInstance().sh_InviteCode());
}

// ---- Container

void HMPlugInJSNative::gotoSomeWhere(qint64 actionId, const QJsonValue& text) {
  // Not JSON (or no text): no arguments.
  QJsonValue args(QJsonValue::Undefined);
  // An object or a list is handed to the action as such: {"id":3} arrives as an object and [3] as
  // a list. Text that does not parse leaves args Undefined and the action still goes ahead.
  if (text.isString()) {
    QJsonParseError error;
    const QJsonDocument doc = platform::core::json::document(text.toString().toUtf8(), &error);
    if (error.error == QJsonParseError::NoError) {
      args = doc.isObject() ? QJsonValue(doc.object()) : QJsonValue(doc.array());
    }
  }
  // Every action pushes a screen or opens something outside the app: only on the user's
  // own press in the page on top. Action 7's form answers the page through the result
  // function, which hears a refusal as a failure.
  const QString result = QStringLiteral("ztolvek_gotoSomeWhereResult");
  // A refused action 7 calls the result function with 7 and "fail"; for other action numbers the
  // name is empty, so the page hears nothing.
  if (!pageMay(platform::web::PageAct::Open, u"gotoSomeWhere",
               actionId == 7 ? result : QString(),
               QJsonArray{actionId, QStringLiteral("fail")})) {
    return;
  }
  const HMPageRegistry::ScriptCallback callback = pageCallback(result);
  // The action runs even when the host closed the page meanwhile (the lottery overlay
  // closes as it hears called_gotoSomeWhere); the callback then reaches nothing.
  QPointer<ViewController> host(viewController());
  // The captures are copies and a weak host pointer, because the task must not depend on this
  // bridge: the delegate call below may lead to its end before the task runs. The runner can
  // therefore be given a null host.
  platform::core::dispatchMain([host, actionId, args, callback] {
    if (!HMPageRegistry::sharedInstance().runAdAction_callback(host, actionId, args, callback)) {
      platform::core::Log::info(kLog,
                                QStringLiteral("no action runner for action %1").arg(actionId));
    }
  });
  // Told after the action was handed to the main queue, so a delegate that closes the page here
  // cannot cancel it.
  delegate_.with([](HMPlugInJSNativeDelegate& d) { d.called_gotoSomeWhere(); });
}

qint64 HMPlugInJSNative::getWidth() {
  // Stays empty when there is no delegate to ask, and the page then reads 0. A size with a
  // fraction is cut: 320.7 reads as 320.
  std::optional<double> w;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { w = d.called_getWidth(); });
  return w ? whole(*w) : 0;
}

qint64 HMPlugInJSNative::getHeight() {
  std::optional<double> h;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { h = d.called_getHeight(); });
  return h ? whole(*h) : 0;
}

void HMPlugInJSNative::setDialogSize(double width, double height) {
  // The one place through which size requests reach the delegate, so they all arrive as whole
  // numbers; a value that is not finite or is too large arrives as 0.
  const qint64 w = whole(width), h = whole(height);
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { d.called_setSize(w, h); });
}

// The page gives the height first: setSize(200, 300) asks for a dialog 300 wide and 200 high.
void HMPlugInJSNative::setSize(qint64 first, qint64 second) { setDialogSize(second, first); }

void HMPlugInJSNative::setRatio(qint64 a, qint64 b) {
  // A ratio over zero or below has no height: nothing changes.
  if (b <= 0) return;
  // The present width is kept and the height follows from it as width * a / b. With a width of
  // 320, setRatio(3, 4) asks for 320 by 240. Without a delegate the width counts as 0, and the
  // request below reaches nobody either.
  std::optional<double> w;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { w = d.called_getWidth(); });
  const double width = w.value_or(0);
  setDialogSize(width, double(a) * width / double(b));
}

void HMPlugInJSNative::setFullScreen() {
  setDialogSize(screenSize().width(), screenSize().height());
}

void HMPlugInJSNative::close() {
  // Once per bridge: a double-tapped close link calls it twice before the first pop has
  // ended, and a second pop took the screen the user came from as well.
  if (closed_) return;
  // Set before the delegate is told, so a close that comes back in while the delegate is still at
  // work returns at once.
  closed_ = true;
  bool closed = false;
  delegate_.with([&](HMPlugInJSNativeDelegate& d) { closed = d.called_close(); });
  // A delegate that answers true has taken the page away itself; the navigation stack is then left
  // alone.
  if (closed) return;
  // The host leaves, and nothing else: with another screen above it (its own bind-mobile
  // page) a pop took that screen and left the page; a host that has left its stack
  // already (or is its root) takes nothing with it.
  ViewController* host = viewController();
  NavigationController* nav = host ? host->navigationController() : nullptr;
  if (!nav) return;
  QList<ViewController*> stack = nav->viewControllers();
  const qsizetype at = stack.indexOf(host);
  // Covers two cases: -1, where the host is not on the stack, and 0, where it is the root and must
  // stay.
  if (at <= 0) return;
  if (at == stack.size() - 1) {
    nav->popViewControllerAnimated(true);
    return;
  }
  // Reached when the host lies below the top. With the stack root, page, bind, the page is at 1
  // and the new stack is root, bind. There is no animation, because the screen on top stays the
  // same.
  stack.removeAt(at);
  nav->setViewControllers(stack, false);
}

void HMPlugInJSNative::closeAndGoLayerNumber(qint64 n) {
  ViewController* host = viewController();
  NavigationController* nav = host ? host->navigationController() : nullptr;
  // The stack is looked up before permission is asked, so a host outside a navigation stack ends
  // here without a request. No callback is named, so a refusal is silent.
  if (!nav || !pageMay(platform::web::PageAct::Screens, u"closeAndGoLayerNumber")) return;
  const QList<ViewController*> stack = nav->viewControllers();
  // Layers count from the root, which is 0. In a stack of four, 1 leads back to the second screen,
  // while -1 or 9 falls through to the root. An argument that is no number was read as 0 and also
  // ends at the root.
  if (n >= 0 && n < stack.size()) {
    nav->popToViewController(stack.at(int(n)), true);
  } else {
    nav->popToRootViewControllerAnimated(true);
  }
}

// ---- Pictures

void HMPlugInJSNative::startPickerView(bool crop) {
  platform::core::Log::info(kLog, QStringLiteral("JSNative-startPickerView"));
  if (!pageMay(platform::web::PageAct::Open, u"startPickerView", QStringLiteral("callback_imageDidUploaded"), kUploadFailed)) return;
  // Remembered beyond this call: imagePickerDidFinish reads it when the picture arrives, which is
  // after the sheet and the picker. It is set only once permission is given, so a refused call
  // leaves the earlier choice in place.
  isPictureCrop_ = crop;
  QWidget* host = hostView();
  if (!host) return;
  const ACLanguageUtil& lang = ACLanguageUtil::sharedInstance();
  // The order of the two titles fixes the indexes that actionSheet_clickedButtonAtIndex expects:
  // camera is 0 and album is 1.
  auto* sheet = new platform::ui::ActionSheet(
      QString(), lang.localizedStringForKey(QStringLiteral("MORE_CANCEL")), QString(),
      {lang.localizedStringForKey(QStringLiteral("MORE_CAMERA")),
       lang.localizedStringForKey(QStringLiteral("MORE_ALBUM"))});
  sheet->setObjectName(QStringLiteral("jsNativePickerSheet"));
  QPointer<HMPlugInJSNative> self(this);
  // The sheet can still be open when the page goes, so the tap handler tests a weak pointer.
  sheet->onClickedButtonAtIndex = [self](int index) {
    if (self) self->actionSheet_clickedButtonAtIndex(index);
  };
  sheet->show();
}

void HMPlugInJSNative::actionSheet_clickedButtonAtIndex(int index) {
  platform::core::Log::info(kLog, QStringLiteral("buttonIndex:%1").arg(index));
  // An index other than 0 or 1, such as that of a cancel, opens nothing.
  if (index == 0) presentPicker(true);
  if (index == 1) presentPicker(false);
}

void HMPlugInJSNative::startAlbumPickerView() {
  platform::core::Log::info(kLog, QStringLiteral("JSNative-startAlbumPickerView"));
  // Goes straight to the picker without the sheet. A refusal and a missing picture source give the
  // page the same answer, 0 with an empty text.
  if (pageMay(platform::web::PageAct::Open, u"startAlbumPickerView", QStringLiteral("callback_imageDidUploaded"), kUploadFailed)) presentPicker(false);
}

void HMPlugInJSNative::startCameraPickerView() {
  platform::core::Log::info(kLog, QStringLiteral("JSNative-startCameraPickerView"));
  if (pageMay(platform::web::PageAct::Open, u"startCameraPickerView", QStringLiteral("callback_imageDidUploaded"), kUploadFailed)) presentPicker(true);
}

std::optional<platform::ui::ImagePicker::SourceType> HMPlugInJSNative::pictureSourceOrSay(
    bool camera) {
  using platform::ui::ImagePicker;
  // An empty result means that the user has already been shown an alert, so the caller has only
  // the page left to inform.
  const auto source = ImagePicker::shared().availableSource(
      camera ? ImagePicker::SourceType::Camera : ImagePicker::SourceType::PhotoLibrary);
  if (!source) {
    const ACLanguageUtil& lang = ACLanguageUtil::sharedInstance();
    (new platform::ui::AlertView(
         QString(),
         lang.localizedStringForKey(camera ? QStringLiteral("MORE_ALERT_CAMERA_NOT_SUPPORT")
                                           : QStringLiteral("MORE_ALERT_ALBUM_NOT_SUPPORT")),
         lang.localizedStringForKey(QStringLiteral("MORE_ALERT_OK")), {}))
        ->show();
  }
  return source;
}

void HMPlugInJSNative::presentPicker(bool camera) {
  using platform::ui::ImagePicker;
  ViewController* host = viewController();
  // Tested before the source, so no alert about a missing camera or album comes up for a page that
  // has gone.
  if (!host) return;
  // No picture to pick: the page hears its upload failed rather than waiting for one.
  const auto source = pictureSourceOrSay(camera);
  if (!source) {
    callPage(QStringLiteral("callback_imageDidUploaded"), kUploadFailed);
    return;
  }
  QPointer<HMPlugInJSNative> self(this);
  // The source that was found is presented, which is why it is passed on here in place of the
  // camera flag.
  ImagePicker::shared().present(host, *source, QString(),
                                [self](const std::optional<platform::ui::PickedMedia>& media) {
                                  if (self) self->imagePickerDidFinish(media);
                                });
}

void HMPlugInJSNative::imagePickerDidFinish(const std::optional<platform::ui::PickedMedia>& media) {
  if (!media || media->mediaType != QLatin1String(platform::ui::PickedMedia::kImageType)) return;
  // The cropping choice made in startPickerView decides between the edited picture and the full
  // one.
  const QImage picture = isPictureCrop_ ? media->editedImage : media->originalImage;
  QWidget* host = hostView();
  // Checked before the progress display is put up, so there is none to take down on this way out.
  if (platform::net::Reachability::shared().status() ==
      platform::net::Reachability::Status::NotReachable) {
    platform::ui::Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                                  QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                              1500, platform::ui::Toast::Position::Center, {}, host);
    return;
  }
  if (host) {
    // The display is optional: without a loaded host view the upload runs all the same, and later
    // uses of progressHUD_ test it first.
    progressHUD_ = platform::ui::ProgressHud::showHUDAddedTo(host, true);
    progressHUD_->setObjectName(QStringLiteral("jsNativeUploadHud"));
  }
  QPointer<HMPlugInJSNative> self(this);
  HMWebActivityHandler::sharedInstance().requestUpdatePicture_withBlock_withProgress(
      picture,
      [self](bool ok, const QString& url) {
        if (!self) return;
        // Success needs both the flag and an address. A reply that claims success with an empty
        // address is reported to the page as 0, together with a toast for the user.
        if (ok && !url.isEmpty()) {
          self->callPage(QStringLiteral("callback_imageDidUploaded"), QJsonArray{1, url});
        } else {
          self->callPage(QStringLiteral("callback_imageDidUploaded"),
                         QJsonArray{0, QString(QLatin1String(""))});
          platform::ui::Toast::show(QStringLiteral("上传照片失败！"), 1000,
                                    platform::ui::Toast::Position::Center, {}, self->hostView());
        }
        // Placed after both branches, so the progress display goes away whether the upload worked
        // or not.
        if (self->progressHUD_) self->progressHUD_->hideAnimated(true);
      },
      [self](const QString& progress) {
        if (self && self->progressHUD_) self->progressHUD_->setLabelText(progress);
      });
}

// ---- Audio

void HMPlugInJSNative::presentAudio(HMAudioVC* audio) {
  // The delegate is set before presenting, so the outcome of the recording or playback comes back
  // to this bridge.
  audio->setAudioDelegate(this);
  ViewController* host = viewController();
  if (!host) {
    // Takes over the audio page it is given: with no host to present it, nobody else would delete
    // it.
    delete audio;
    return;
  }
  host->presentViewController(new NavigationController(audio), true);
}

void HMPlugInJSNative::dismissAudio(HMAudioVC* audio, std::function<void()> then) {
  if (!audio) {
    // The follow-up runs even without a controller to dismiss, so a finished recording is still
    // uploaded.
    if (then) then();
    return;
  }
  audio->dismissViewControllerAnimated(true, std::move(then));
}

// The first argument is accepted from the page but not used; only the length reaches the recorder.
// Type 0 records here, and type 1 in playAudioWithUrl plays.
void HMPlugInJSNative::startAudioRecordView(double, double length) {
  platform::core::Log::info(kLog, QStringLiteral("JSNative-startAudioRecordView"));
  if (!pageMay(platform::web::PageAct::Open, u"startAudioRecordView", QStringLiteral("callback_audioDidUploaded"), kAudioFailed)) return;
  presentAudio(HMAudioVC::initWithType_length(0, length));
}

void HMPlugInJSNative::playAudioWithUrl(const QString& url) {
  // The address comes from the page and can be of any length, so the log takes its first 256
  // characters.
  platform::core::Log::info(kLog,
                            QStringLiteral("JSNative-playAudioWithUrl, url:%1").arg(url.left(256)));
  if (!pageMay(platform::web::PageAct::Open, u"playAudioWithUrl")) return;
  HMAudioVC* audio = HMAudioVC::initWithType_length(1, 0);
  // Set before the audio page is presented, so the address is there when its view comes up.
  audio->setPlayURL(url);
  presentAudio(audio);
}

void HMPlugInJSNative::hm_audioController_didFinishRecodingAudioWithPath(HMAudioVC* controller,
                                                                         const QString& path) {
  // Made before the dismissal, because the upload starts only once the audio page is away and this
  // bridge may have gone by then. The upload still runs in that case, and its callback reaches
  // nothing.
  const HMPageRegistry::ScriptCallback callback =
      pageCallback(QStringLiteral("callback_audioDidUploaded"));
  QPointer<HMPlugInJSNative> self(this);
  dismissAudio(controller, [self, path, callback] {
    QWidget* host = self ? self->hostView() : nullptr;
    if (host) platform::ui::Toast::makeActivity(host);
    // The upload may outlast the host view, so the spinner is hidden through a weak pointer.
    QPointer<QWidget> hostRef(host);
    HMInstallMaintenceHandler::sharedInstance().uploadAudio_withBlock(
        path, [hostRef, callback, path](bool ok, const QString& url) {
          // The recording was the page's to send, not to keep: the user's voice stays
          // on the phone no longer than its upload (the audio page made the file).
          QFile::remove(path);
          if (hostRef) platform::ui::Toast::hideActivity(hostRef);
          // As with pictures, an empty address counts as a failure even when the flag says ok.
          if (ok && !url.isEmpty()) {
            callback(QJsonArray{1, url});
          } else {
            callback(QJsonArray{0, QJsonValue(QJsonValue::Null)});
          }
        });
  });
}

void HMPlugInJSNative::hm_audioControllerDidFinishPlayingAudio(HMAudioVC* controller) {
  dismissAudio(controller);
}

void HMPlugInJSNative::hm_audioControllerDidCancel(HMAudioVC* controller) {
  dismissAudio(controller);
}

// ---- Sharing

std::optional<QString> HMPlugInJSNative::shareStateText(unsigned state) {
  switch (state) {
    case 0:
      return QStringLiteral("begin");
    case 1:
      return QStringLiteral("complete");
    case 2:
      return QStringLiteral("error");
    case 3:
      return QStringLiteral("cancel");
    // A state outside 0 to 3 has no text, and showMenuFor then leaves the page function uncalled.
    default:
      return std::nullopt;
  }
}

void HMPlugInJSNative::showMenuFor(HMPlugInShare* share, const QString& function) {
  const HMPageRegistry::ScriptCallback callback = pageCallback(function);
  // Called for each state the share menu reports, so one share can reach the page several times,
  // for example with "begin" and later with "complete". The block holds the callback and not this
  // bridge, so it can outlive it.
  share->showSharedMenuWithBlock([callback](unsigned state) {
    if (const auto text = shareStateText(state)) callback(QJsonArray{*text});
  });
}

void HMPlugInJSNative::handlerShareWithCallback(const QString& function) {
  showMenuFor(pluginShare(), function);
}

void HMPlugInJSNative::handlerShareLiteWithCallback(const QString& function) {
  showMenuFor(pluginShareLite(), function);
}

void HMPlugInJSNative::downloadLogoFor(HMPlugInShare* share, const QString& imageUrl) {
  // The caller must have set this address on the share object already, as the completion compares
  // the two. An empty address starts no download.
  if (imageUrl.isEmpty()) return;
  // A web address only: the page is from outside, and the image cache would read a file
  // of this machine that a file address names.
  const QUrl url(imageUrl);
  // The scheme is compared in lower case, so "HTTPS" passes as "https" does.
  const QString scheme = url.scheme().toLower();
  if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))) {
    return;
  }
  // The page that asked is the download's source, so a page naming many hosts or ports
  // takes turns as one; the picture is the plug-in's only while it still shares this
  // address (a later call's address wins over an earlier one's late picture).
  QPointer<HMPlugInShare> target(share);
  platform::ui::ImageCache::shared().loadImage(
      url, 0,
      [target, imageUrl](const QImage& image, const QString&, const QUrl&) {
        // Say a page shares picture A and then picture B: when A arrives late, the object holds
        // B's address and A is dropped. A null image, from a failed load, leaves the present
        // picture untouched.
        if (target && !image.isNull() && target->imageUrl() == imageUrl) {
          target->setShareImage(image);
        }
      },
      pictureSource());
}

QString HMPlugInJSNative::pictureSource() const {
  // Built from this object's address in hex, so it stays the same for the life of the bridge and
  // differs between bridges that live at the same time. Downloads and decoding both use it.
  return QStringLiteral("page %1").arg(quintptr(this), 0, 16);
}

void HMPlugInJSNative::downloadShareLogo(const QString& imageUrl) {
  downloadLogoFor(pluginShare(), imageUrl);
}

void HMPlugInJSNative::downloadShareLiteLogo(const QString& imageUrl) {
  downloadLogoFor(pluginShareLite(), imageUrl);
}

void HMPlugInJSNative::setShareContent(HMPlugInShare* share, const QString& title,
                                       const QString& desc, const QString& url,
                                       const QString& imageUrl) {
  // Content type 0 goes with title, text and address; the picture functions use 2. The object is
  // reused, so the type has to be set on each call.
  share->setContentType(0);
  share->setShareTitle(title);
  share->setShareDesc(desc);
  share->setShareUrl(url);
  share->setImageUrl(imageUrl);
}

void HMPlugInJSNative::setPictureContent(HMPlugInShare* share, const QString& imageUrl) {
  share->setContentType(2);
  // Sets the address that downloadLogoFor compares with, so it has to come before the download.
  // Title, text and link are left as they were.
  share->setImageUrl(imageUrl);
}

void HMPlugInJSNative::setPictureBase64(HMPlugInShare* share, const QString& base64) {
  share->setContentType(2);
  // Clearing the address does two jobs. A download still under way no longer matches and cannot
  // replace the new picture, and the decoder's condition below, which asks for an empty address,
  // holds until a later call sets one.
  share->setImageUrl(QString());
  // The page's picture is read by the picture decoder, off the main thread within its
  // bounds (its text held against the bytes waiting, the page that asked its source), and
  // set on main unless a later call gave the plug-in a picture address. Text that is no
  // picture, or that the bound turns away, keeps the picture the plug-in holds, and the
  // panel opens all the same.
  QPointer<HMPlugInShare> target(share);
  platform::ui::PictureDecoder::shared().runWithBytes(
      [target] { return !target.isNull() && target->imageUrl().isEmpty(); }, pictureSource(),
      base64.toUtf8(),
      [](const QByteArray& text) {
        // Text that cannot be decoded becomes a null image, which the last step ignores.
        return HMUIFunction::dataURL2Image(QString::fromUtf8(text)).value_or(QImage());
      },
      [target](const QImage& picture) {
        if (!picture.isNull()) target->setShareImage(picture);
      },
      {});
}

void HMPlugInJSNative::startShare(const QString& title, const QString& desc, const QString& url,
                                  const QString& imageUrl) {
  // A refusal reaches the page as "error", the same word a failed share gives, so the page needs
  // one path for both.
  if (!pageMay(platform::web::PageAct::Open, u"startShare", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setShareContent(pluginShare(), title, desc, url, imageUrl);
  // The order is content, download, menu. The download needs the address set first, and the menu
  // opens without waiting for the picture, which is added to the share object when it arrives.
  downloadShareLogo(imageUrl);
  handlerShareWithCallback(kShareResult);
}

void HMPlugInJSNative::startSharePic(const QString& imageUrl) {
  if (!pageMay(platform::web::PageAct::Open, u"startSharePic", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setPictureContent(pluginShare(), imageUrl);
  downloadShareLogo(imageUrl);
  handlerShareWithCallback(kShareResult);
}

void HMPlugInJSNative::startSharePicBase64(const QString& base64) {
  // Permission is asked before the text is handed to the decoder, so a refused call costs no
  // decoding.
  if (!pageMay(platform::web::PageAct::Open, u"startSharePicBase64", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setPictureBase64(pluginShare(), base64);
  handlerShareWithCallback(kShareResult);
}

void HMPlugInJSNative::startShareLite(const QString& title, const QString& desc, const QString& url,
                                      const QString& imageUrl) {
  // The same steps as startShare on the Lite object. Both report to the same page function, so the
  // page cannot tell from the name which menu answered.
  if (!pageMay(platform::web::PageAct::Open, u"startShareLite", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setShareContent(pluginShareLite(), title, desc, url, imageUrl);
  downloadShareLiteLogo(imageUrl);
  handlerShareLiteWithCallback(kShareResult);
}

void HMPlugInJSNative::startSharePicLite(const QString& imageUrl) {
  if (!pageMay(platform::web::PageAct::Open, u"startSharePicLite", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setPictureContent(pluginShareLite(), imageUrl);
  downloadShareLiteLogo(imageUrl);
  handlerShareLiteWithCallback(kShareResult);
}

void HMPlugInJSNative::startSharePicBase64Lite(const QString& base64) {
  if (!pageMay(platform::web::PageAct::Open, u"startSharePicBase64Lite", kShareResult, QJsonArray{QStringLiteral("error")})) return;
  setPictureBase64(pluginShareLite(), base64);
  handlerShareLiteWithCallback(kShareResult);
}

void HMPlugInJSNative::sharePictureWithText(const QString& caption, bool secondBand,
                                            const QString& function) {
  HMPlugInShare* share = pluginShare();
  share->setContentType(2);
  // No address goes with a picture made here, and emptying it also keeps an earlier download from
  // replacing the captioned picture.
  share->setImageUrl(QString());
  const QImage base =
      platform::ui::Image::named(QStringLiteral("ouzhoubei_xuanyao")).pixmap().toImage();
  // The caption is drawn at once and the finished picture is set before the menu opens, unlike the
  // downloaded and decoded pictures, which may follow later. The flag chooses between the two
  // drawing functions.
  share->setShareImage(secondBand ? UIImage::watermarkImage2(base, caption)
                                  : UIImage::watermarkImage(base, caption));
  handlerShareWithCallback(function);
}

void HMPlugInJSNative::shareAchievementByPic(const QString& name, qint64 count) {
  // This function and inviteFriendByPic each have a result function of their own, used for the
  // refusal as well as for the share states.
  if (!pageMay(platform::web::PageAct::Open, u"shareAchievementByPic", QStringLiteral("callback_shareAchievementByPic"), QJsonArray{QStringLiteral("error")})) return;
  sharePictureWithText(QStringLiteral("%1已累计猜中%2场球赛，不服快来挑战！").arg(name).arg(count),
                       false, QStringLiteral("callback_shareAchievementByPic"));
}

void HMPlugInJSNative::inviteFriendByPic(const QString& name, const QString& inviteCode) {
  if (!pageMay(platform::web::PageAct::Open, u"inviteFriendByPic", QStringLiteral("callback_inviteFriendByPic"), QJsonArray{QStringLiteral("error")})) return;
  platform::core::Log::info(kLog, QStringLiteral("JSNative-inviteFriendByPic"));
  // Both texts go in with one arg call, so a name that itself contains %2 stays as it was given.
  // The caption has two lines, parted by the line break.
  sharePictureWithText(
      QStringLiteral("%1邀请你参加悦居通欧洲杯活动\n填写我的邀请码%2注册，一起竞猜赚足球币吧！")
          .arg(name, inviteCode),
      true, QStringLiteral("callback_inviteFriendByPic"));
}

// ---- Binding a mobile number

void HMPlugInJSNative::bindMobile() {
  const QString mobile = HMUserData::sharedInstance().sh_Mobile();
  // A number already held ends the call with a toast and before any permission is asked; the page
  // function for the result is not called.
  if (!mobile.isEmpty()) {
    platform::ui::Toast::show(QStringLiteral("已经绑定过手机号码"), 1000,
                              platform::ui::Toast::Position::Center, {}, hostView());
    return;
  }
  ViewController* host = viewController();
  NavigationController* nav = host ? host->navigationController() : nullptr;
  if (!nav || !pageMay(platform::web::PageAct::Open, u"bindMobile")) return;
  auto* bind = new HMBindMobileVC;
  // The result comes back to this bridge through bindWithMobile or bindCanceled, so the delegate
  // is set before the screen is pushed.
  bind->setDelegate(static_cast<HMBindMobileDelegate*>(this));
  nav->pushViewController(bind, true);
  // The delegate's answer is not used here and closed_ stays unset, so the page can still call
  // close() afterwards. The new screen is already on the stack when the delegate hears this.
  delegate_.with([](HMPlugInJSNativeDelegate& d) { d.called_close(); });
}

void HMPlugInJSNative::bindWithMobile(const QString& mobile) {
  // An empty number means that nothing was bound, and the page is not called.
  if (!mobile.isEmpty()) callPage(QStringLiteral("ztolvek_bindMobileResult"), QJsonArray{mobile});
}

// Uses the empty-number rule above, so a cancel is silent for the page.
void HMPlugInJSNative::bindCanceled() { bindWithMobile(QString()); }

// ---- Paying an order

void HMPlugInJSNative::payOrder(qint64 type, const QString& text) {
  // A payment hands the order to the pay app and ends in an alert; a page asking again
  // and again superseded each payment before, each ending in its own "支付失败!".
  // A refusal answers the page's callback as not paid, so it leaves its paying state.
  const HMPageRegistry::ScriptCallback callback = pageCallback(QStringLiteral("callback_payOrder"));
  // A null result means refused, and by then the page has its answer of 0. Otherwise the object
  // stands for the running payment and has to be kept until the payment ends.
  std::shared_ptr<platform::web::PagePayment> payment =
      platform::web::pageMayPay(webView_, u"payOrder", [&] { callback(QJsonArray{0}); });
  if (!payment) return;
  // The routine is supplied from outside through the shared services, so it can be unset and is
  // tested before use.
  const auto& routine = HMPlugInJSNativeServices::shared().payOrder;
  if (!routine) {
    platform::core::Log::warn(kLog, QStringLiteral("no payment routine"));
    return;
  }
  // The completion captures the payment object only to keep it alive: it lives as long as the
  // routine holds the completion. The result number goes to the page unchanged.
  routine(type, text, [callback, payment](int paid) { callback(QJsonArray{paid}); });
}
