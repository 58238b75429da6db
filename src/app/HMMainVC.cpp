#include "HMMainVC.h"

#include <QJsonDocument>

#include "ACLanguageUtil.h"
#include "HMAddBrandVC.h"
#include "HMAddTypeVC.h"
#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMBannerObj.h"
#include "HMBindHandler.h"
#include "HMChatSession.h"
#include "HMCircleVC.h"
#include "HMGainIrData.h"
#include "HMGainListData.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMLocalMediaMainVC.h"
#include "HMLuckDraw.h"
#include "HMMoreVC.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMPageValues.h"
#include "HMPlugInAdAction.h"
#include "HMPlugInJSNative.h"
#include "HMPromptBar.h"
#include "HMPushHandler.h"
#include "HMRemoteDevice.h"
#include "HMRoqConnGuideVC.h"
#include "HMRoqHomeVC.h"
#include "HMRoqMediaVC.h"
#include "HMServerActionObj.h"
#include "HMServiceData.h"
#include "HMServiceVC.h"
#include "HMStoreVC.h"
#include "HMTolvekVC.h"
#include "HMUserData.h"
#include "HMUserLogout.h"
#include "HMVoiceVC.h"
#include "MixerHostAudio.h"
#include "UITabBarBadgeView.h"
#include "VEZApi.h"
#include "ZEVLocalViewController.h"
#include "ZEVSearchViewController.h"
#include "ZEVTVRqRemoteViewController.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Json.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/core/Settings.h"
#include "platform/kits/Analytics.h"
#include "platform/kits/LocalNotifications.h"
#include "platform/kits/ShareKit.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"
#include "platform/web/WebView.h"

using namespace platform::ui;
using platform::core::NotificationCenter;

namespace {
QString mainText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
QSize mainScreen() { return platform::core::DeviceInfo::shared().profile().size(); }
void toastCentre(const QString& text, qint64 ms) {
  const QSize s = mainScreen();
  Toast::show(text, ms, Toast::Position::Center, QPointF(s.width() / 2.0, s.height() / 2.0));
}
}  // namespace

HMMainVC::HMMainVC(QObject* parent) : TabBarController(parent) {
  connect(&HMUserData::sharedInstance(), &HMUserData::shUserStateChanged, this, [this](int state) {
    if (state != HMUserData::kStateLoggedIn) sessionStarted_ = false;
  });
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          &HMMainVC::userSessionEnded);
  if (HMUserData::sharedInstance().shUserState() == 2) {
    startUserSession();
  } else {
    autoLogin();
  }
}

HMMainVC::~HMMainVC() {
  if (isViewLoaded()) delete view();  // kept between roots without a parent widget
  // While the context closes the kit may be gone already: let go only of one in force.
  if (auto* kit = platform::kits::ChatKit::ifInForce()) kit->removeDelegate(this);
  NotificationCenter::defaultCenter().removeObserver(this);
}

void HMMainVC::initAudioObject() { MixerHostAudio::sharedInstance().setMixerOutputGain(1.0f); }

void HMMainVC::viewDidLoad() {
  TabBarController::viewDidLoad();
  setupTabControllers();
  initAudioObject();
  initViews();
  initObservers();
  checkTolvek();
  platform::kits::ChatKit::shared().removeDelegate(this);
  platform::kits::ChatKit::shared().addDelegate(this);
  checkWebDialog();
  auto& push = HMPushHandler::sharedInstance();
  if (push.appLaunchedByNotification()) {
    if (push.pushModel()) handleRemoteNotificationWithPushModel(*push.pushModel());
    push.setAppLaunchedByNotification(false);
  }
}

void HMMainVC::checkWebDialog() {
  const QVariantList web = HMServiceData::sharedInstance().arrayWeb();
  if (web.isEmpty()) return;
  const QVariant first = web.first();
  platform::core::mainQueue()->async([first] {
    NotificationCenter::defaultCenter().post(NOTIFICATION_LUCK_DRAW_SHOW, first);
  });
}

void HMMainVC::viewWillAppear(bool animated) {
  TabBarController::viewWillAppear(animated);
  setSwipe(true);
}

void HMMainVC::setupTabControllers() {
  remoteView_ = new HMRemoteVC;
  remoteView_->setRemoteDelegate(this);
  serviceView_ = new HMServiceVC;
  moreView_ = new HMMoreVC;
  remoteNav_ = new NavigationController(remoteView_, this);
  serviceNav_ = new NavigationController(serviceView_, this);
  moreNav_ = new NavigationController(moreView_, this);
  struct Item {
    NavigationController* nav;
    int tag;
    const char *image, *selected;
  };
  const Item items[] = {{remoteNav_, kRemoteTab, "tabbar_item_remote_n", "tabbar_item_remote_h"},
                        {serviceNav_, kServiceTab, "tab_serve_n", "tab_serve_h"},
                        {moreNav_, kMineTab, "tab_mine_n", "tab_mine_h"}};
  for (const Item& it : items) {
    TabBarItem* item = it.nav->tabBarItem();
    item->setTag(it.tag);
    item->setImage(Image::named(QString::fromLatin1(it.image)));
    item->setSelectedImage(Image::named(QString::fromLatin1(it.selected)));
    item->selectedTitleColor = rgb(182, 18, 26);  // the bar's tint
  }
  applyTabTitles();
  // The menu opens by a swipe only over a tab's root page: on a pushed page a swipe goes
  // back, and a drag (a slider's, a ring's) stays with the page.
  for (NavigationController* nav : {remoteNav_.data(), serviceNav_.data(), moreNav_.data()}) {
    nav->didShowViewController = [this, nav](ViewController*) {
      if (nav == currentNavigationController()) setSwipe(true);
    };
  }
  setViewControllers({remoteNav_, serviceNav_, moreNav_});
  didSelectViewController = [this](ViewController* vc) { tabBarController_didSelectViewController(vc); };
  currentTab_ = HMAppData::sharedInstance().lastAppTab();
  // Selecting here is not a tab change (the handler runs for the user's taps only).
  if (NavigationController* nav = currentNavigationController()) setSelectedViewController(nav);
}

// Tab titles follow the in-app language (announced when it changes).
void HMMainVC::applyTabTitles() {
  if (remoteNav_) remoteNav_->tabBarItem()->setTitle(mainText(QStringLiteral("TAB_REMOTE")));
  if (serviceNav_) serviceNav_->tabBarItem()->setTitle(mainText(QStringLiteral("TAB_SERVICE")));
  if (moreNav_) moreNav_->tabBarItem()->setTitle(mainText(QStringLiteral("TAB_MINE")));
}

void HMMainVC::initViews() {
  promptBar_ = new HMPromptBar(view());
  promptBar_->setGeometry(0, 64, mainScreen().width(), HMPromptBar::kHeight);
  promptBar_->hide();
  promptBar_->onTouchBar([this] { onPromptBarClicked(); });
  promptView_ = new HMPromptView(QRect(QPoint(0, 0), mainScreen()), view());
  promptView_->setDelegate(this);
  promptView_->hide();
}

void HMMainVC::initObservers() {
  auto& c = NotificationCenter::defaultCenter();
  auto hideSwipeOff = [this](const auto&) { setBarHidden(true), setSwipe(false); };
  auto showSwipeOn = [this](const auto&) { setBarHidden(false), setSwipe(true); };
  c.addObserver(this, NOTIFICATION_EXCHANGE_ONCLICKED, hideSwipeOff);
  c.addObserver(this, NOTIFICATION_EXCHANGE_SAVE_ONCLICKED, showSwipeOn);
  c.addObserver(this, NOTIFICATION_EXCHANGE_ALREAD_EXIST_REMOTE, showSwipeOn);
  c.addObserver(this, NOTIFICATION_HIDE_MAIN_TAB_BAR,
                [this](const auto& n) { setBarHidden(n.object.toBool()); });
  c.addObserver(this, NOTIFICATION_ADD_START, hideSwipeOff);
  c.addObserver(this, NOTIFICATION_ADD_BACK_OR_COMPLETE, showSwipeOn);
  c.addObserver(this, NOTIFICATION_LEFT_VOICE_START, hideSwipeOff);
  c.addObserver(this, NOTIFICATION_LEFT_VOICE_BACK_OR_COMPLETE, showSwipeOn);
  c.addObserver(this, NOTIFICATION_NETWORK_CHANGED_TO_REACHABLE, [this](const auto&) {
    auto& user = HMUserData::sharedInstance();
    if (user.shUserState() != 2 && user.shUserState() != 1 && user.bNeedAutoLogin()) autoLogin();
  });
  c.addObserver(this, NOTIFICATION_TOAST_CODER_UPDATE, [](const auto&) {
    const QSize s = mainScreen();
    Toast::show(mainText(QStringLiteral("TOAST_INCREMENT_CODER_UPDATE_OK")), 3000,
                Toast::Position::Point, QPointF(s.width() / 2.0, s.height() - 80));
  });
  c.addObserver(this, NOTIFICATION_LOGIN_ON_OTHER_DEVICES,
                [this](const auto&) { notificationForLoginOnOtherDevices(); });
  c.addObserver(this, NOTIFICATION_LUCK_DRAW_SHOW,
                [this](const auto& n) { notificationForLuckDrawShow(n.object); });
  c.addObserver(this, NOTIFICATION_LUCK_DRAW_COMPLETE, [this](const auto&) {
    QPointer<HMMainVC> self(this);
    platform::core::mainQueue()->async([self] {
      if (self) self->onLotteryCancelClicked();
    });
  });
  c.addObserver(this, NOTIFICATION_HEADSET_IN,
                [this](const auto& n) { n.object.toBool() ? dismissTolvek() : showTolvek(); });
  c.addObserver(this, NOTIFICATION_START_TOLVEK,
                [this](const auto& n) { notificationForStartTolvek(n.object); });
  c.addObserver(this, NOTIFICATION_RECEIVE_LOCAL_NOTIFICATION, [this](const auto&) { enterStoreList(); });
  c.addObserver(this, NOTIFICATION_LOGIN_QUIT, [this](const auto&) { huanxinLogoff(); });
  c.addObserver(this, NOTIFICATION_HANDLE_NOTIFICATION_APP_ON_ACTIVE, [this](const auto& n) {
    notificationHandleNotificationAppOnActive(int(n.object.toLongLong()),
                                              QJsonObject::fromVariantMap(n.userInfo));
  });
  c.addObserver(this, NOTIFICATION_VEZ_REMOTE_ADD,
                [this](const auto& n) { notificationForVEZAddRemote(n.userInfo); });
  c.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTabTitles(); });
}

void HMMainVC::setSwipe(bool on) {
  // Whoever turns the swipe on (a prompt closed, a flow ended, the lottery gone), it comes
  // on only where the menu may open by it: over a tab's root page. A pushed page gets it
  // back when its stack returns to the root (didShowViewController).
  if (SlideMenuController* menu = HMAppShell::slideMenu())
    menu->setPanEnabled(on && swipeAllowed());
}

bool HMMainVC::swipeAllowed() const {
  const NavigationController* nav = currentNavigationController();
  return !nav || nav->viewControllers().size() <= 1;
}

void HMMainVC::setBarHidden(bool hidden) { setTabBarHidden(hidden); }

// Back in front at a rebuild, on its current tab's root: the bar shows, whatever asked it
// hidden while this controller was out of the window (the login pages are pushed pages
// that hide it, and a stack already at its root shows no page again to bring it back).
void HMMainVC::goToMainCurrentRootVC() {
  if (NavigationController* nav = currentNavigationController()) nav->popToRootViewControllerAnimated(false);
  setBarHidden(false);
}

void HMMainVC::showMainVCNotifyDetail() {
  if (NavigationController* nav = currentNavigationController()) nav->popViewControllerAnimated(true);
}

qint64 HMMainVC::selectedTabItemTag() const {
  const ViewController* vc = selectedViewController();
  return vc ? const_cast<ViewController*>(vc)->tabBarItem()->tag() : 0;
}

void HMMainVC::selectRemoteTab() {
  if (!remoteNav_ || selectedViewController() == remoteNav_) return;
  setSelectedViewController(remoteNav_);
  tabBarController_didSelectViewController(remoteNav_);
}

NavigationController* HMMainVC::currentNavigationController() const {
  switch (currentTab_) {
    case kRemoteTab: return remoteNav_;
    case kServiceTab: return serviceNav_;
    case kMineTab: return moreNav_;
    default: return nullptr;
  }
}

void HMMainVC::tabBarController_didSelectViewController(ViewController* vc) {
  if (vc == remoteNav_) {
    currentTab_ = kRemoteTab;
    checkTolvek();
    UITabBar::hideBadgeOnItemAtIndex(tabBar(), 0);
  } else if (vc == serviceNav_) {
    currentTab_ = kServiceTab;
    dismissTolvek();
    UITabBar::hideBadgeOnItemAtIndex(tabBar(), 1);
  } else {
    currentTab_ = kMineTab;
    dismissTolvek();
    UITabBar::hideBadgeOnItemAtIndex(tabBar(), 2);
    HMNewStatus::sharedInstance().setIsMoreNew(true);
  }
  HMAppData::sharedInstance().setLastAppTab(currentTab_);
}

// ---- Login

void HMMainVC::autoLogin() {
  if (!httpLogin_) {
    httpLogin_ = std::make_shared<HMHttpServiceLogin>();
    httpLogin_->setDelegate(this);
  }
  httpLogin_->autoLogin();
}

void HMMainVC::resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) {
  auto& user = HMUserData::sharedInstance();
  // An automatic login answered after the user changed (a logout, another login) is not
  // this user's: it changes nothing.
  if (user.shUserState() != HMUserData::kStateLoggingIn) return;
  if (flag == 0) {
    user.setBNeedAutoLogin(true);
    user.setShUserState(2);
    startUserSession();
    NotificationCenter::defaultCenter().post(NOTIFICATION_AUTO_LOGIN_COMPLETE);
    return;
  }
  if (resultDic.value(QStringLiteral("code")).toVariant().toLongLong() == 403001) {
    notificationForLoginOnOtherDevices();
    return;
  }
  const QString error = HMIRSharedFunction::getErrorInfoByErrorDic(resultDic);
  if (!error.isEmpty()) toastCentre(error, 1000);
  onQuitLogin();
}

void HMMainVC::startUserSession() {
  sessionStarted_ = true;
  huanxinLogin();
  baoxiukaLogin();
  requestUserData();
}

// The one controller is kept through every rebuild of the root, so its construction-time
// logins do not run for a later login (after a logout, an account clash, a failed
// automatic login): they run here when it comes back logged in.
void HMMainVC::resumeUserSession() {
  if (HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn &&
      !sessionStarted_) {
    startUserSession();
  }
}

void HMMainVC::onQuitLogin() {
  auto& user = HMUserData::sharedInstance();
  user.setBNeedAutoLogin(true);
  user.setShUserState(3);
}

// The clash alert shows once at a time; every later clash is heard again (the controller
// lives for the process, so it never stops listening).
void HMMainVC::notificationForLoginOnOtherDevices() {
  if (clashShowing_) return;
  clashShowing_ = true;
  clashAlert_ = new AlertView(mainText(QStringLiteral("LEFT_ALERT")),
                              mainText(QStringLiteral("TOAST_SYNC_RELOGIN")), QString(),
                              {QStringLiteral("重新登录")});
  QPointer<HMMainVC> self(this);
  clashAlert_->onClickedButtonAtIndex = [self](int index) {
    if (!self) return;
    self->clashShowing_ = false;
    if (index == 0) self->logOutAfterClash();
  };
  clashAlert_->show();
}

// The clash's steps (red dots, push token, auto-login off, the user's session ended with
// everything kept for that user, the social authorisation) are the one session end's;
// then the login view is asked for and the root rebuilt.
void HMMainVC::logOutAfterClash() {
  HMUserLogout::endUserSession(HMUserLogout::Road::AccountClash);
  HMAppShell::initControllers();
}

// Whatever this controller keeps for the user ends with the session: the presence
// reports (a timer of the last user's would report for the next), the tab dots, the
// warranty module's login, the lottery overlay and the pages the user left on the tabs
// (closed once the turn that ended the session is over: the logout runs in one of them).
// Every web page among them goes, so none of the user's pages, reading that user's
// cookies and storage, stays open for the next user.
void HMMainVC::userSessionEnded() {
  presenceTimers_.clear();
  if (isViewLoaded()) {
    for (int index = 0; index < 3; ++index) UITabBar::hideBadgeOnItemAtIndex(tabBar(), index);
  }
  VEZApi::removeuserIDAndToken();
  closeLotteryOverlay();
  QPointer<HMMainVC> self(this);
  platform::core::mainQueue()->async([self] {
    if (self) self->closeUserPages();
  });
}

// Closed by the session's end as by its close key (no overlay comes back in this run),
// and gone with its web page; the close key's analytics event is the user's alone.
void HMMainVC::closeLotteryOverlay() {
  if (!lottoryView_) return;
  const bool shown = !lottoryView_->isHidden();
  lottoryView_->hide();
  lottoryView_->deleteLater();
  lottoryView_ = nullptr;
  lotteryClosed_ = true;
  if (shown) setSwipe(true);
}

namespace {

// The remote tab's pages that belong to the phone and its appliances rather than to the
// user: the infrared remotes (a remote in learning, adding one, the voice control, the
// emitter accessory) and the TV side (its home, catalogue, local media, search, remote
// and connection guide). What the user typed or said on them is cleared by the pages
// themselves at the session's end (the voice control's conversation, the search's field
// and suggestions). A form of the user's (the code-set feedback, with the user's phone
// number and words) goes, and so does a page showing web pages, whatever it is: its
// cookies and storage are the user's.
bool isDeviceScreen(ViewController* page) {
  if (!page) return false;
  if (page->isViewLoaded() && !page->view()->findChildren<platform::web::WebView*>().isEmpty()) {
    return false;
  }
  return qobject_cast<HMRemoteDevice*>(page) || qobject_cast<HMAddTypeVC*>(page) ||
         qobject_cast<HMAddBrandVC*>(page) || qobject_cast<HMVoiceVC*>(page) ||
         qobject_cast<HMTolvekVC*>(page) ||
         qobject_cast<HMRoqHomeVC*>(page) || qobject_cast<HMRoqMediaVC*>(page) ||
         qobject_cast<HMLocalMediaMainVC*>(page) || qobject_cast<ZEVLocalViewController*>(page) ||
         qobject_cast<ZEVSearchViewController*>(page) ||
         qobject_cast<ZEVTVRqRemoteViewController*>(page) || qobject_cast<HMRoqConnGuideVC*>(page);
}

}  // namespace

// The device's screens on the remote tab stay (the remote being learnt, the TV's pages):
// the next user holds the same phone. From the first page of another kind (the profile,
// the accessory shops, the invitation, a web page) everything above goes. A sheet any
// page of the tabs presented goes too: one presented while the root was being rebuilt
// (the same turn as the session's end) is held by this controller, which the next
// login shows again.
void HMMainVC::closeUserPages() {
  dismissUserSheets();
  for (NavigationController* nav : {serviceNav_.data(), moreNav_.data()}) {
    if (nav) nav->popToRootViewControllerAnimated(false);
  }
  if (!remoteNav_) return;
  const QList<ViewController*> stack = remoteNav_->viewControllers();
  qsizetype kept = 1;
  while (kept < stack.size() && isDeviceScreen(stack.at(kept))) ++kept;
  if (kept < stack.size()) remoteNav_->popToViewController(stack.at(kept - 1), false);
}

// Out of the window (the root rebuilt without this controller) the dismissal would
// uncover this controller's view as a window of its own: it stays off the screen.
void HMMainVC::dismissUserSheets() {
  if (!presentedViewController()) return;
  QPointer<QWidget> own(isViewLoaded() ? view() : nullptr);
  const bool detached = own && !own->parentWidget();
  if (detached) own->setAttribute(Qt::WA_DontShowOnScreen, true);
  dismissViewControllerAnimated(false, [own, detached] {
    if (!own || !detached) return;
    if (!own->parentWidget()) own->hide();
    own->setAttribute(Qt::WA_DontShowOnScreen, false);
  });
}

void HMMainVC::requestUserData() {
  auto& flags = HMNotificationHandler::sharedInstance();
  flags.registerDeviceTokenToUser_withBlock(HMAppData::sharedInstance().deviceToken(), {});
  HMBindHandler::sharedInstance().queryBindedThirdAccounts();
  QPointer<HMMainVC> self(this);
  flags.getRedFlagsOfAllServiceWithBlock([self](const auto& error, const QList<HMNotificationModel>& list) {
    if (self && !error && !list.isEmpty()) self->handleRedFlagsWithArray(list);
  });
  auto& points = HMIntegralHandler::sharedInstance();
  points.requestSignUpDetailInfo();
  points.requestUserIntegral();
  points.reportUserBehaviorWithID({1});
  if (HMAppData::sharedInstance().bAppUpgrade()) points.reportUserBehaviorWithID({17});
  // A prize drawn on this device is claimed only by the user it was drawn for.
  if (HMLuckDraw::sharedInstance().hasPrizeToClaim()) points.reportUserBehaviorWithID({19});
  startPresenceTimer();
}

void HMMainVC::startPresenceTimer() {
  auto timer = std::make_unique<platform::core::Timer>();
  platform::core::Timer* raw = timer.get();
  auto count = std::make_shared<int>(0);
  raw->startRepeating(kPresenceIntervalMs, [raw, count] {
    ++*count;
    if (HMUserData::sharedInstance().shUserState() == 2 && *count <= kPresenceReports) {
      HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({2});
    } else {
      raw->stop();
    }
  });
  presenceTimers_.push_back(std::move(timer));
}

void HMMainVC::handleRedFlagsWithArray(const QList<HMNotificationModel>& list) {
  QPointer<HMMainVC> self(this);
  HMNotificationHandler::sharedInstance().handleRedFlagsWithArray_showBadge(list, [self](int index) {
    if (self) UITabBar::showBadgeOnItemAtIndex(self->tabBar(), index);
  });
}

// ---- Push

void HMMainVC::notificationHandleNotificationAppOnActive(int state, const QJsonObject& payload) {
  const HMPushModel model(payload);
  if (state != 0) return handleRemoteNotificationWithPushModel(model);
  const QString alert = payload.value("aps").toObject().value("alert").toString();
  if (alert.isEmpty()) return;
  auto* a = new AlertView(QStringLiteral("推送消息"), alert, QStringLiteral("取消"), {QStringLiteral("确定")});
  QPointer<HMMainVC> self(this);
  a->onClickedButtonAtIndex = [self, model](int index) {
    if (index != 1) return;
    platform::core::mainQueue()->async([self, model] {
      if (self) self->handleRemoteNotificationWithPushModel(model);
    });
  };
  a->show();
}

void HMMainVC::handleRemoteNotificationWithPushModel(const HMPushModel& model) {
  if (promptBar_) promptBar_->hide();
  const qint64 action = model.pushAction().value_or(0);
  const QString value = model.pushActionValue();
  switch (action) {
    case 2:
      HMIRSharedFunction::openUrl(!value.isEmpty() ? value : HMAppData::sharedInstance().appStoreUrl());
      break;
    case 3: {
      auto* circle = new HMCircleVC;
      circle->setWeb_url(value);
      circle->setDelegate(static_cast<HMCircleDelegate*>(this));
      if (NavigationController* nav = currentNavigationController()) nav->pushViewController(circle, true);
      else delete circle;
      break;
    }
    case 4: {
      const auto dic = model.pushActionDicValue();
      if (!dic || !dic->contains(QStringLiteral("target"))) break;
      NavigationController* nav = currentNavigationController();
      HMPlugInAdAction runner(nav ? nav->viewControllers().value(0) : nullptr);
      // A payload without "args" (or with one that is no dictionary) has no arguments.
      runner.onAdActionWithId_args(dic->value("target").toVariant().toLongLong(),
                                   HMServerActionObj::argsOf(dic->value("args")));
      break;
    }
    case 5: {
      if (NavigationController* nav = currentNavigationController()) nav->popToRootViewControllerAnimated(false);
      const qint64 id = model.pushActionID().value_or(0);
      NavigationController* target = (id == 1003 || id == 1004) ? serviceNav_.data()
                                     : id == 1002                ? moreNav_.data()
                                                                 : nullptr;
      if (target) {
        setSelectedViewController(target);
        tabBarController_didSelectViewController(target);
      }
      if (!value.isEmpty()) {
        auto* detail = new HMNotifyDetail;
        detail->setArticle_url(value);
        detail->setDelegate(this);
        if (NavigationController* nav = currentNavigationController()) nav->pushViewController(detail, true);
        else delete detail;
      }
      break;
    }
    default:
      break;
  }
}

// ---- Remote from a warranty card

void HMMainVC::notificationForVEZAddRemote(const QVariantMap& info) {
  const QString brand = info.value(QStringLiteral("pinpai")).toString();
  const QString type = info.value(QStringLiteral("leixing")).toString();
  const QList<CLDevicePtr> remotes =
      HMGainListData::sharedInstance().getDeviceList().value_or(QList<CLDevicePtr>());
  for (const CLDevicePtr& r : remotes) {
    if (r->devType() && r->devType()->name_zh() == type &&
        r->devBrand().brand_name_zh() == brand) {
      toastCentre(QStringLiteral("您的遥控器列表已经存在%1%2遥控器了！").arg(brand, type), 3000);
      return;
    }
  }
  addRemoteWithType_brand(type, brand);
}

void HMMainVC::addRemoteWithType_brand(const QString& type, const QString& brand) {
  const qint64 typeId = type == QStringLiteral("电视") ? 1 : type == QStringLiteral("空调") ? 3
                        : type == QStringLiteral("机顶盒") ? 2 : 0;
  if (typeId == 0) return;
  auto& ir = HMGainIrData::sharedInstance();
  const std::optional<HMIDeviceType> typeObj = ir.getTypeObjWithTypeId(typeId);
  const std::optional<HMIDeviceBrand> brandObj = ir.getBrandObjWithTypeId_brandNameZh(typeId, brand);
  if (!typeObj || !brandObj || brandObj->isEmpty()) return;
  const CLDevicePtr device = CLDevice::initWithType_Brand(typeObj, *brandObj);
  if (!device || !HMGainListData::sharedInstance().insertToTableWith(*device)) return;
  NotificationCenter::defaultCenter().post(NOTIFICATION_ADD_BRAND_CHOOSE_END,
                                           QVariant::fromValue(device),
                                           {{QStringLiteral("background"), true}});
  toastCentre(QStringLiteral("已经为您添加了%1%2遥控器，请在遥控器列表查看！").arg(brand, type), 3000);
}

// ---- Lottery

void HMMainVC::notificationForLuckDrawShow(const QVariant& object) {
  if (!object.canConvert<HMBannerObj>()) return;
  const HMBannerObj banner = object.value<HMBannerObj>();
  const qint64 now = HMIRSharedFunction::getCurrentTimeSince1970();
  if (now < banner.start_tick || now > banner.end_tick) return;
  // The user's own next-show time, which the lottery page keeps under its address.
  bool hasNext = false;
  const qint64 next = HMPageValues::shared().value(banner.web_url).toVariant().toLongLong(&hasNext);
  if (!hasNext || next < now) showLotteryViewWithUrl(banner.web_url);
}

void HMMainVC::showLotteryViewWithUrl(const QString& url) {
  QPointer<HMMainVC> self(this);
  platform::core::mainQueue()->async([self, url] {
    if (!self) return;
    // Closed once (by its close key or the session's end), no overlay comes back in this
    // run; one already showing is not stacked over by another offer.
    if (self->lottoryView_ || self->lotteryClosed_) return;
    NavigationController* nav = self->currentNavigationController();
    self->lottoryView_ =
        new HMLotteryBaseView(QRect(QPoint(0, 0), mainScreen()), url,
                              nav ? nav->topViewController() : nullptr, self->view());
    self->lottoryView_->setDelegate(self.data());
    self->lottoryView_->show();
    self->lottoryView_->raise();
  });
}

void HMMainVC::onLotteryShowed() {
  dismissTolvek();
  setSwipe(false);
}

void HMMainVC::onLotteryCancelClicked() {
  setSwipe(true);
  // The page may have credited points (a draw): the mine tab and My points show the
  // total the service holds now, not the one from before the overlay.
  HMIntegralHandler::sharedInstance().refreshUserIntegralIfLoggedIn();
}

void HMMainVC::lotteryView_didReceiveWebActionWithID_args_jsCallBack(qint64 actionId, const QString& args,
                                                                     const QString& jsCallBack) {
  if (!pluginAdAction_) {
    NavigationController* nav = currentNavigationController();
    pluginAdAction_ = std::make_unique<HMPlugInAdAction>(nav ? nav->topViewController() : nullptr);
  }
  const QJsonDocument doc = platform::core::json::document(args.toUtf8());
  const QJsonValue parsed = doc.isObject() ? QJsonValue(doc.object())
                            : doc.isArray() ? QJsonValue(doc.array())
                                            : QJsonValue();
  // The overlay's page is gone by now: its callback has no page to reach.
  Q_UNUSED(jsCallBack);
  pluginAdAction_->onAdActionWithId_args_jsCallBack(actionId, parsed, {});
  onLotteryCancelClicked();
}

// ---- Emitter accessory prompt

void HMMainVC::checkTolvek() { MixerHostAudio::sharedInstance().hasHeadset() ? dismissTolvek() : showTolvek(); }

void HMMainVC::notificationForStartTolvek(const QVariant& start) {
  start.toBool() ? showTolvek() : dismissTolvek();
}

void HMMainVC::showTolvek() { showTolvekBar(); }

void HMMainVC::showTolvekBar() {
  if (currentTab_ != kRemoteTab || !promptBar_) return;
  promptBar_->show();
  promptBar_->raise();
  promptTimer_.startOnce(kPromptBarMs, [this] { dismissTolvekBar(); });
}

void HMMainVC::dismissTolvek() {
  dismissTolvekBar();
  dismissTolvekView();
}

void HMMainVC::dismissTolvekBar() {
  if (promptBar_) promptBar_->hide();
}

void HMMainVC::showTolvekView() {
  if (!promptView_) return;
  promptView_->show();
  promptView_->raise();
  setSwipe(false);
  NotificationCenter::defaultCenter().post(NOTIFICATION_DISMISS_REMOTE_POPOVER);
}

void HMMainVC::onPromptBarClicked() { showTolvekView(); }

void HMMainVC::dismissTolvekView() {
  if (!promptView_ || !promptView_->isVisible()) return;
  promptView_->hide();
  setSwipe(true);
}

void HMMainVC::onBuyClicked() {
  NotificationCenter::defaultCenter().post(NOTIFICATION_SHOW_BUYACCESSORY);
  dismissTolvek();
  auto& a = platform::kits::Analytics::shared();
  a.event(QStringLiteral("id_tolvekcheck_buy_click"));
  a.event(QStringLiteral("id_buy_accessory_clicked"), {{QStringLiteral("type"), QStringLiteral("遥控器界面弹框")}});
}

void HMMainVC::onCancelClicked() {
  dismissTolvekView();
  platform::kits::Analytics::shared().event(QStringLiteral("id_tolvekcheck_close_click"));
}

// ---- Chat and warranty

// The chat signs in as the user in force: a session of an earlier user (in any state of
// the kit) is ended first.
void HMMainVC::huanxinLogin() {
  HMChatSession::loginAsCurrentUser([](const QVariantMap&, const std::optional<QString>& error) {
    platform::core::Log::info(QStringLiteral("chat"), error ? *error : QStringLiteral("logged in"));
  });
}

// Reaches the kit whatever its state (a login under way or waiting to log in again
// included).
void HMMainVC::huanxinLogoff() { HMChatSession::logoff(); }

void HMMainVC::baoxiukaLogin() {
  VEZApi::removeuserIDAndToken();
  VEZApi::registerAppKey_userID(
      platform::core::Settings::shared().value(QStringLiteral("keys.warrantyAppKey")).toString(),
      HMUserData::sharedInstance().sh_UserID());
}

void HMMainVC::enterStoreList() {
  if (NavigationController* nav = currentNavigationController()) nav->pushViewController(new HMStoreVC, true);
}

void HMMainVC::didReceiveMessage(const platform::kits::ChatMessage& message) {
  auto& chat = platform::kits::ChatKit::shared();
  if (platform::ui::ApplicationLifecycle::shared().state() != ApplicationLifecycle::Background) {
    chat.playNewMessageSound();
    chat.playVibration();
    return;
  }
  // In the background the message becomes a local notification at once; opening it
  // posts "NOTIFICATION_RECEIVE_LOCAL_NOTIFICATION".
  const int type = message.bodies.isEmpty() ? 0 : message.bodies.first().type;
  QString body = QStringLiteral("德澜门店:");
  switch (type) {
    case platform::kits::ChatMessageBody::Text: body += message.bodies.first().text; break;
    case platform::kits::ChatMessageBody::Image: body += QStringLiteral("您有一条图片消息！"); break;
    case platform::kits::ChatMessageBody::Video: body += QStringLiteral("您有一条视频消息！"); break;
    case platform::kits::ChatMessageBody::Location: body += QStringLiteral("您有一条位置消息！"); break;
    case platform::kits::ChatMessageBody::Voice: body += QStringLiteral("您有一条语音消息！"); break;
    default: break;
  }
  auto& notices = platform::kits::LocalNotifications::shared();
  platform::kits::LocalNotification n;
  n.fireDateMs = platform::core::clock().nowMs();
  n.timeZone = QLatin1String("");  // the default zone
  n.soundName = QString::fromLatin1(platform::kits::LocalNotifications::kDefaultSoundName);
  n.alertBody = body;
  n.alertAction = QStringLiteral("open");
  n.userInfo = {{QStringLiteral("MessageType"), message.messageType},
                {QStringLiteral("ConversationChatter"), message.conversationChatter}};
  n.applicationIconBadgeNumber = notices.applicationIconBadgeNumber() + 1;
  notices.presentLocalNotificationNow(n);
}

void HMMainVC::didUnreadMessagesCountChanged() {
  NotificationCenter::defaultCenter().post(NOTIFICATION_UPDATE_HUANXIN_LIST);
}
