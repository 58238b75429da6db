/*
 * Runs the remote tab: it swaps appliance screens in and out of one root view and keeps the
 * navigation bar in step with them. Notifications and the stored choice lead to
 * changeRemoteWithDevice(), which updates slots_, currentDeviceVC_, isRightCanUse_ and the title
 * together. A screen is either a child of this controller or, during a trial, pushed on the
 * navigation stack, and its parent controller tells the two apart. The navigation bar must be
 * built before the first remote is shown, because the swap uses rightBtn_ without a null check.
 */
#include "HMRemoteVC.h"

#include <QFontMetricsF>
#include <cmath>

#include "ACLanguageUtil.h"
#include "HMAddTypeVC.h"
#include "HMAppData.h"
#include "HMAppShell.h"
#include "HMGainListData.h"
#include "HMIntegralHandler.h"
#include "HMLuckDraw.h"
#include "HMLiveRemotes.h"
#include "HMNotificationNames.h"
#include "HMPageRegistry.h"
#include "HMPageStandIn.h"
#include "HMProfilePageMaker.h"
#include "HMUserData.h"
#include "HMRemoteScreenRegistry.h"
#include "HMUserLogout.h"
#include "HMVoiceVC.h"
#include "MixerHostAudio.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

using namespace platform::ui;
using platform::core::NotificationCenter;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
QSize remoteScreenSize() { return platform::core::DeviceInfo::shared().profile().size(); }
void remotePost(const QString& name, const QVariant& object = QVariant()) {
  NotificationCenter::defaultCenter().post(name, object);
}
// Yields null when a notification carries no device. For a left-menu pick that leads to the add
// screen, while trialEnded() and airUpdatedByVoice() ignore it.
CLDevicePtr deviceOf(const QVariant& v) { return v.canConvert<CLDevicePtr>() ? v.value<CLDevicePtr>() : nullptr; }
}  // namespace

// ---- HMRemoteAddVC

void HMRemoteAddVC::viewDidLoad() {
  ViewController::viewDidLoad();
  QWidget* v = view();
  setBackgroundPattern(v, Image::named(QStringLiteral("remote_back_ground")));
  const QSize s = remoteScreenSize();
  button_ = new Button(v);
  button_->setObjectName(QStringLiteral("remoteAddButton"));
  // Centres the 128-point button: on a 414 by 736 screen its corner lies at (143, 304).
  button_->setGeometry((s.width() - 128) / 2, (s.height() - 128) / 2, 128, 128);
  button_->setBackgroundImage(Image::named(QStringLiteral("home_nav_btn_add_n")), StateNormal);
  button_->setBackgroundImage(Image::named(QStringLiteral("home_nav_btn_add_h")), StateHighlighted);
  button_->setTitle(L(QStringLiteral("LEFT_ADDREMOTE")));
  button_->setTitleColor(Qt::white, StateNormal);
  button_->setTitleColor(rgb(255, 255, 255, 0.8), StateHighlighted);
  button_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  button_->setTitleEdgeInsets(EdgeInsets{40, 0, 0, 0});
  connect(button_, &Control::touchUpInside, this, &HMRemoteAddVC::onBtnAddClicked);
  NotificationCenter::defaultCenter().addObserver(this, NOTIFICATION_LANGUAGE_CHANGED,
                                                  [this](const auto&) {
                                                    if (button_) {
                                                      button_->setTitle(
                                                          L(QStringLiteral("LEFT_ADDREMOTE")));
                                                    }
                                                  });
}

// HMRemoteVC observes this notification and answers with onAddClick(), so this screen needs no
// pointer to its owner.
void HMRemoteAddVC::onBtnAddClicked() { remotePost(NOTIFICATION_ADD_ACTION); }

// ---- HMRemoteVC

HMRemoteVC::HMRemoteVC(QObject* parent) : HMMainBaseVC(parent) {}

// The press area hangs in the navigation controller's view and the guide in the key window, so
// neither goes away with this screen's own view. Both pointers are QPointers and read null if the
// widget has already been destroyed.
HMRemoteVC::~HMRemoteVC() {
  if (titleBtn_) titleBtn_->deleteLater();
  if (guide_) guide_->deleteLater();
}

void HMRemoteVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->setDelegate(this);
  registerObservers();
  buildNavigationBar();
  // Must follow buildNavigationBar(): showing a remote or the add screen enables or disables
  // rightBtn_, which is created there.
  showStartRemote();
  checkIncrementUpdateCoder();
  // Whether the lottery entry is offered; nothing reads the answer.
  HMIntegralHandler::sharedInstance().requestLuckDrawisShow();
}

void HMRemoteVC::viewWillAppear(bool animated) {
  HMMainBaseVC::viewWillAppear(animated);
  hideMainTabBar(false);
  placeTitleButton();
}

void HMRemoteVC::viewDidAppear(bool animated) {
  HMMainBaseVC::viewDidAppear(animated);
  // Back over the bar once a page that was pushed has gone.
  placeTitleButton();
}

void HMRemoteVC::registerObservers() {
  auto& c = NotificationCenter::defaultCenter();
  c.addObserver(this, NOTIFICATION_ADD_ACTION, [this](const auto&) { onAddClick(); });
  // A post without a "background" entry reads as false and is handled as a foreground add, with
  // the completion notices sent.
  c.addObserver(this, NOTIFICATION_ADD_BRAND_CHOOSE_END, [this](const auto& n) {
    remoteAdded(deviceOf(n.object), n.userInfo.value(QStringLiteral("background")).toBool());
  });
  c.addObserver(this, NOTIFICATION_LEFT_CHANGE_REMOTE,
                [this](const auto& n) { changeRemoteWithDevice(deviceOf(n.object)); });
  c.addObserver(this, NOTIFICATION_EXCHANGE_SAVE_ONCLICKED, [this](const auto& n) { trialEnded(deviceOf(n.object)); });
  c.addObserver(this, NOTIFICATION_LEARN_FEEDBACK_CLICKED, [this](const auto& n) { trialEnded(deviceOf(n.object)); });
  c.addObserver(this, NOTIFICATION_LOGIN_ACTION, [this](const auto&) {
    // The remote tab comes forward first, so that the profile page is pushed onto the stack the
    // user is looking at.
    showOwnTab();
    closeMenu();
    remotePost(NOTIFICATION_HIDE_MAIN_TAB_BAR, true);
    if (NavigationController* nav = navigationController()) {
      auto& maker = HMProfilePageMaker::shared();
      ViewController* profile = maker.make ? maker.make() : nullptr;
      if (!profile) {
        auto* standIn = new HMPageStandIn(QStringLiteral("HMUserInfoVC"), QStringLiteral("LEFT_LOGIN_TITLE"));
        standIn->setAction(QStringLiteral("btnQuitLogin"), QStringLiteral("MORE_QUIT"),
                           [] { HMUserLogout::logout(); });
        profile = standIn;
      }
      nav->pushViewController(profile, false);
    }
    remotePost(NOTIFICATION_START_TOLVEK, false);
  });
  c.addObserver(this, NOTIFICATION_VOICE_AIR_UPDATE_STATUS, [this](const auto& n) { airUpdatedByVoice(deviceOf(n.object)); });
  c.addObserver(this, NOTIFICATION_LEFT_VOICE_ACTION, [this](const auto&) { onLeftVoiceClick(); });
  // A finished lottery: a logged-in user's drawn prize that was not credited is claimed.
  c.addObserver(this, NOTIFICATION_LUCK_DRAW_COMPLETE, [](const auto&) {
    if (HMLuckDraw::sharedInstance().hasPrizeToClaim()) {
      HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({19});
    }
  });
  c.addObserver(this, NOTIFICATION_SHOW_BUYACCESSORY, [this](const auto&) {
    closeMenu();
    NavigationController* nav = navigationController();
    if (!nav) return;
    // The accessory shops live in the mall, which registers them by name.
    if (ViewController* shops = HMPageRegistry::sharedInstance().pageWithClassName(
            QStringLiteral("HMBuyAccessoryVC"))) {
      nav->pushViewController(shops, true);
    }
  });
  c.addObserver(this, NOTIFICATION_NAVIGATION_REVERSE_TITILE,
                [this](const auto& n) { n.object.toBool() ? reverseNavigationTitle() : forwardNavigationTitle(); });
  c.addObserver(this, NOTIFICATION_HEADSET_IN, [this](const auto&) {
    // A screen pushed for a trial has the navigation controller as its parent, so this test leaves
    // it alone.
    if (currentDeviceVC_ && currentDeviceVC_->parentViewController() == this) currentDeviceVC_->updateRemoteOrentation();
  });
  c.addObserver(this, NOTIFICATION_USER_OPERATION_GUIDELINES, [this](const auto&) {
    // A second request while the guide is up is dropped, so there is one guide at a time and
    // guide_ keeps pointing at it.
    if (guide_) return;
    guide_ = new ImageView(Image::named(QStringLiteral("guide_shipei")));
    guide_->setObjectName(QStringLiteral("remoteGuide"));
    QWidget* key = Window::keyWindow();
    if (key) guide_->setParent(key);
    guide_->setGeometry(QRect(QPoint(0, 0), remoteScreenSize()));
    // The guide takes the mouse events itself, so a tap closes it and does not reach the keys
    // underneath.
    guide_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    auto* tap = new TapGestureRecognizer([this](GestureRecognizer& g) {
      if (g.state() == GestureState::Ended) backgroundTapped();
    });
    tap->addToView(guide_);
    setEscapeAction(guide_, [this] { backgroundTapped(); });  // as the tap
    guide_->show();
    guide_->raise();
  });
  c.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) {
    if (rightBtn_) rightBtn_->setTitle(L(QStringLiteral("TITLE_RIGHT")));
    // The new title may be wider or narrower than the old one, so the button, its holder and the
    // title area are measured again.
    fitRightButton();
    if (currentDeviceVC_ && currentDeviceVC_->device()) setShownTitle(currentDeviceVC_->device()->showName());
    else setShownTitle(L(QStringLiteral("TITLE_ADD")));
  });
}

void HMRemoteVC::buildNavigationBar() {
  // A first title that stands until showStartRemote() puts the remote's name or the add title in
  // its place.
  setShownTitle(L(QStringLiteral("TAB_REMOTE")));
  leftBtn_ = new Button;
  leftBtn_->setObjectName(QStringLiteral("remoteMenuButton"));
  leftBtn_->resize(40, 40);
  leftBtn_->setImage(Image::named(QStringLiteral("home_nav_left_n")), StateNormal);
  leftBtn_->setImage(Image::named(QStringLiteral("home_nav_left_h")), StateHighlighted);
  connect(leftBtn_, &Control::touchUpInside, this, &HMRemoteVC::navLeftBtnClick);
  hmNavigation()->setNavBarButton_Position(leftBtn_, 0);

  // The bar shows every item's view: the button sits in a holder so it can hide.
  auto* holder = new QWidget;
  holder->resize(40, 40);
  rightBtn_ = new Button(holder);
  rightBtn_->setObjectName(QStringLiteral("remoteExchangeButton"));
  rightBtn_->resize(40, 40);
  rightBtn_->setTitle(L(QStringLiteral("TITLE_RIGHT")));
  rightBtn_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  rightBtn_->setTitleColor(Qt::white, StateNormal);
  rightBtn_->setTitleColor(rgb(239, 239, 239, 0.6), StateHighlighted);
  rightBtn_->setTitleColor(rgb(239, 239, 239, 0.6), StateDisabled);
  connect(rightBtn_, &Control::touchUpInside, this, &HMRemoteVC::navRightBtnClick);
  // Sized before the holder is handed to the bar, so the bar receives it at its final width.
  fitRightButton();
  hmNavigation()->setNavBarButton_Position(holder, 1);
}

void HMRemoteVC::fitRightButton() {
  if (!rightBtn_) return;
  // 40 points, wider when the title needs it.
  const int text = int(std::ceil(QFontMetricsF(rightBtn_->titleFont()).horizontalAdvance(rightBtn_->title()))) + 8;
  const int w = std::max(40, text);
  rightBtn_->resize(w, 40);
  if (QWidget* holder = rightBtn_->parentWidget()) holder->resize(w, 40);
  fitTitleArea();
}

void HMRemoteVC::fitTitleArea() {
  // The title and its long-press area are 200 points wide, centred; where the bar's keys
  // would lie under their edges (English "Switch" on a 320-point screen) both narrow to
  // the room between the keys, so the title shows clear of the key and the press area
  // takes none of its taps.
  const int screen = remoteScreenSize().width();
  const int margin = screen >= 414 ? 20 : 16;  // the bar's own margins
  const int key = std::max(40, rightBtn_ ? rightBtn_->width() : 40);
  // The wider key is reserved on both sides so the title stays centred. On a 320-point screen with
  // a 60-point key this gives 320 - 2 * (16 + 60) = 168; on 414 points with a 40-point key it
  // gives 294, cut to 200. A key too wide for the screen gives 0, not a negative width.
  const int w = std::clamp(screen - 2 * (margin + key), 0, 200);
  if (QWidget* t = navigationItem()->titleView()) {
    t->resize(w, t->height());
    if (t->parentWidget()) t->move((screen - w) / 2, t->y());
  }
  if (titleBtn_) titleBtn_->setGeometry((screen - w) / 2, 0, w, 64);
}

// Called on both appear steps. The first call that finds a navigation controller creates the press
// area, and later calls just raise it; without a controller nothing is made and the next
// appearance tries again.
void HMRemoteVC::placeTitleButton() {
  NavigationController* nav = navigationController();
  if (titleBtn_) {
    // A page pushed meanwhile restacked the bar over it.
    titleBtn_->raise();
    return;
  }
  if (!nav) return;
  // Over the title area of every page of the tab, for the long press.
  titleBtn_ = new Button(nav->view());
  titleBtn_->setObjectName(QStringLiteral("remoteTitlePressArea"));
  fitTitleArea();
  auto* press = new LongPressGestureRecognizer([this](GestureRecognizer& g) {
    // Began arrives once the press has lasted kTitlePressMs, so the action runs while the finger
    // is still down, and once per press.
    if (g.state() == GestureState::Began) handleTitleBtnlLongPressed();
  });
  press->minimumPressDurationMs = kTitlePressMs;
  press->addToView(titleBtn_);
  titleBtn_->show();
  titleBtn_->raise();
}

// Keeps the three copies of the title equal: title_ for shownTitle(), the controller's own title
// and the text in the bar.
void HMRemoteVC::setShownTitle(const QString& title) {
  title_ = title;
  setTitle(title);
  hmNavigation()->setNavBarTitle(title);
}

void HMRemoteVC::showStartRemote() {
  HMGainListData& data = HMGainListData::sharedInstance();
  const QString stored = platform::core::Preferences::standard().stringForKey(kChosenRemoteKey);
  // A stored id whose remote is no longer in the list gives null here and falls through to the
  // first remote of the list.
  CLDevicePtr device = stored.isEmpty() ? nullptr : data.getDeviceWithRemoteID(stored);
  if (!device) {
    const QList<CLDevicePtr> list = data.getDeviceList().value_or(QList<CLDevicePtr>());
    if (!list.isEmpty() && list.first()) {
      device = list.first();
      // The fallback is stored too, so the next start finds it directly. With an empty list the
      // preference is left as it was and the add screen is shown.
      storeChoice(device->remoteID());
    }
  }
  changeRemoteWithDevice(device);
}

void HMRemoteVC::storeChoice(const QString& remoteId) {
  auto& prefs = platform::core::Preferences::standard();
  prefs.setString(kChosenRemoteKey, remoteId);
  prefs.synchronize();
}

void HMRemoteVC::changeRemoteWithDevice(const CLDevicePtr& given) {
  QWidget* root = view();
  // Clears whatever view was shown last, appliance or add screen. Taking the view off the root is
  // what ends the loop, since the tag search would otherwise find it again. The views are
  // detached, not deleted, because their controllers may show them again.
  while (QWidget* old = viewWithTag(root, kShownViewTag)) {
    old->hide();
    old->setParent(nullptr);
  }
  if (given) {
    // From here on the live object is used, not the one passed in, so the screen and the title
    // follow the state that voice control changes.
    const CLDevicePtr device = HMLiveRemotes::sharedInstance().liveDevice(given);
    rightBtn_->setEnabled(true);
    rightBtn_->show();
    isRightCanUse_ = true;
    HMRemoteDevice* screen = HMRemoteScreenRegistry::sharedInstance().screenForDevice(device);
    const QString slot = QString::fromLatin1(screen->metaObject()->className());
    // take() empties the slot before the new screen goes in. The registry may hand back the very
    // screen that was there, and the comparison keeps that one from being deleted.
    if (QPointer<HMRemoteDevice> old = slots_.take(slot); old && old != screen) {
      // A screen still on the navigation stack (the trial page) goes with its pop.
      if (!qobject_cast<NavigationController*>(old->parentViewController())) {
        old->removeFromParentViewController();
        if (old->isViewLoaded()) old->view()->hide();
        old->deleteLater();
      }
    }
    slots_.insert(slot, screen);
    // Skipped when the current screen was just removed as the old one of its class, or when it
    // sits on the navigation stack. If the registry returned the current screen again, it is
    // detached here and added back below.
    if (currentDeviceVC_ && currentDeviceVC_->parentViewController() == this) {
      // It stays in its slot (owned here) until a screen of its class replaces it.
      currentDeviceVC_->removeFromParentViewController();
      currentDeviceVC_->setParent(this);
    }
    addChildViewController(screen);
    QWidget* v = screen->view();
    // The tag is how the next call finds this view to take it down.
    setTag(v, kShownViewTag);
    currentDeviceVC_ = screen;
    // Qt hides a widget when its parent changes, so show() has to come after this.
    v->setParent(root);
    v->setGeometry(root->rect());
    v->show();
    setShownTitle(device->showName());
  } else {
    // Made on first need and then reused for as long as this controller lives.
    if (!addVC_) {
      addVC_ = new HMRemoteAddVC(this);
    }
    if (currentDeviceVC_ && currentDeviceVC_->parentViewController() == this) {
      // It stays in its slot (owned here) until a screen of its class replaces it.
      currentDeviceVC_->removeFromParentViewController();
      currentDeviceVC_->setParent(this);
    }
    QWidget* v = addVC_->view();
    setTag(v, kShownViewTag);
    // A null current screen marks the add state: the exchange key then shows a toast, and a
    // language change picks the add title.
    currentDeviceVC_ = nullptr;
    v->setParent(root);
    v->setGeometry(root->rect());
    v->show();
    setShownTitle(L(QStringLiteral("TITLE_ADD")));
    rightBtn_->setEnabled(false);
    rightBtn_->hide();
    isRightCanUse_ = false;
  }
}

bool HMRemoteVC::menuMayOpen() const {
  const HMRemoteVCDelegate* d = remoteDelegate_.get();
  // Without a delegate there is no tab to ask about, so the menu may open. showOwnTab() reads the
  // same answer as "already on the remote tab".
  return !d || d->selectedTabItemTag() == 10;
}

bool HMRemoteVC::slideMenuShouldOpenLeftMenu(SlideMenuController&) { return menuMayOpen(); }

void HMRemoteVC::showOwnTab() {
  if (menuMayOpen()) return;
  if (HMRemoteVCDelegate* d = remoteDelegate_.get()) d->selectRemoteTab();
}

void HMRemoteVC::navLeftBtnClick() {
  SlideMenuController* menu = HMAppShell::slideMenu();
  if (!menu) return;
  // Closing is allowed whichever tab is selected; the tab check below applies to opening.
  if (menu->isOpen()) {
    menu->closeLeftMenu();
    return;
  }
  // The left menu opens only on the remote tab.
  if (!menuMayOpen()) return;
  menu->openLeftMenu();
}

void HMRemoteVC::navRightBtnClick() {
  // Covers a call made while the add screen is up, when the button itself is hidden. The toast is
  // placed at the middle of the width, 80 points above the bottom.
  if (!isRightCanUse_ || !currentDeviceVC_) {
    const QSize s = remoteScreenSize();
    Toast::show(L(QStringLiteral("TOAST_NEED_ADD_NEW_REMOTE_FIRST")), 1500, Toast::Position::Point,
                QPointF(s.width() / 2.0, s.height() - 80));
    return;
  }
  NavigationController* nav = navigationController();
  if (!nav) return;
  HMRemoteDevice* screen = currentDeviceVC_;
  screen->startLearn();
  // The same screen object is moved from this controller to the navigation stack, so it has to
  // leave its parent and the root view before the push. currentDeviceVC_ and its slot still point
  // at it, and the root stays without a tagged view until changeRemoteWithDevice() runs again, as
  // it does from trialEnded().
  screen->removeFromParentViewController();
  screen->view()->setParent(nullptr);
  nav->pushViewController(screen, true);
  remotePost(NOTIFICATION_EXCHANGE_ONCLICKED);
  platform::kits::Analytics::shared().event(QStringLiteral("id_exchange_click"));
}

void HMRemoteVC::onAddClick() {
  // The tab is switched before the push so the new page is visible. The push is not animated and
  // comes before the menu closes, so the page is already in place when the menu has gone.
  // onLeftVoiceClick() keeps the same order.
  showOwnTab();
  if (NavigationController* nav = navigationController()) nav->pushViewController(new HMAddTypeVC, false);
  closeMenu();
  remotePost(NOTIFICATION_ADD_START);
  remotePost(NOTIFICATION_START_TOLVEK, false);
}

void HMRemoteVC::onLeftVoiceClick() {
  showOwnTab();
  if (NavigationController* nav = navigationController()) nav->pushViewController(new HMVoiceVC, false);
  closeMenu();
  remotePost(NOTIFICATION_LEFT_VOICE_START);
  remotePost(NOTIFICATION_START_TOLVEK, false);
}

void HMRemoteVC::handleTitleBtnlLongPressed() {
  HMAppData& app = HMAppData::sharedInstance();
  // Three cases in order: not activated shows a toast, activated with an invite code shows
  // another, and activated without a code opens the invite page.
  if (!app.bAppActivition()) {
    Toast::show(QStringLiteral("未激活，可能是因为网络原因，可以尝试重新启动应用"), 1500);
  } else if (app.bSalesInviteCode()) {
    Toast::show(QStringLiteral("已激活"), 1500);
  } else if (NavigationController* nav = navigationController()) {
    // The points pages register it; this module does not link them.
    ViewController* page =
        HMPageRegistry::sharedInstance().pageWithClassName(QStringLiteral("HMSalesInvite"));
    if (!page) {
      page =
          new HMPageStandIn(QStringLiteral("HMSalesInvite"), QStringLiteral("SALES_INVITE_TITLE"));
    }
    nav->pushViewController(page, true);
  }
}

void HMRemoteVC::checkTolvek() {
  // Posts true when no headset is present. The add, voice and login flows post false when they
  // open, and remoteAdded() ends with this check.
  remotePost(NOTIFICATION_START_TOLVEK, !MixerHostAudio::sharedInstance().hasHeadset());
}

void HMRemoteVC::hideMainTabBar(bool hide) { remotePost(NOTIFICATION_HIDE_MAIN_TAB_BAR, hide); }

void HMRemoteVC::reverseNavigationTitle() {
  // Turns the title and the exchange button by half a circle; the menu button stays as it is.
  // forwardNavigationTitle() sets both back to 0.
  if (QWidget* t = navigationItem()->titleView()) setRotation(t, M_PI);
  if (rightBtn_) setRotation(rightBtn_, M_PI);
}

void HMRemoteVC::forwardNavigationTitle() {
  if (QWidget* t = navigationItem()->titleView()) setRotation(t, 0);
  if (rightBtn_) setRotation(rightBtn_, 0);
}

void HMRemoteVC::checkIncrementUpdateCoder() {
  auto& prefs = platform::core::Preferences::standard();
  // The flag works once: it is cleared right after the toast is scheduled, so the next start does
  // not show the toast again.
  if (!prefs.boolForKey(kUpdateCoderKey)) return;
  coderTimer_.startOnce(kCoderToastDelayMs, [] { remotePost(NOTIFICATION_TOAST_CODER_UPDATE); });
  prefs.setBool(kUpdateCoderKey, false);
  prefs.synchronize();
}

void HMRemoteVC::backgroundTapped() {
  if (guide_) {
    guide_->hide();
    guide_->deleteLater();
    // deleteLater() destroys the view only once control is back in the event loop, so the pointer
    // is cleared by hand. A new guide request is then accepted at once.
    guide_ = nullptr;
  }
}

void HMRemoteVC::closeMenu() {
  SlideMenuController* menu = HMAppShell::slideMenu();
  if (menu && menu->isOpen()) menu->closeLeftMenu();
}

void HMRemoteVC::remoteAdded(const CLDevicePtr& device, bool background) {
  changeRemoteWithDevice(device);
  // Stored before the list update is posted, so whoever reads the choice on that post finds the
  // new id. A null device shows the add screen and leaves the stored choice alone.
  if (device) storeChoice(device->remoteID());
  remotePost(NOTIFICATION_UPDATE_LEFT_LIST);
  // A background add ends here: the remote is shown, stored and listed, but the add flow is not
  // told to close and the headset check is skipped.
  if (background) return;
  remotePost(NOTIFICATION_ADD_BACK_OR_COMPLETE);
  checkTolvek();
}

void HMRemoteVC::trialEnded(const CLDevicePtr& device) {
  if (!device) return;
  // The list row gets the code set the trial ended on (saved, or the one from before).
  HMLiveRemotes::sharedInstance().adopt(HMLiveRemotes::sharedInstance().liveDevice(device));
  // Brings the screen back under this controller, since the trial had moved it to the navigation
  // stack.
  changeRemoteWithDevice(device);
  // Writes the code set of the device that came with the notification into the stored list, found
  // by its remote id. This comes before the list update below, so the left list is refreshed from
  // the new values.
  HMGainListData::sharedInstance().updateCodeId_NowCount_CodeValue_withRemoteId(
      device->code_id(), device->nowCount(), device->code_value(), device->remoteID());
  storeChoice(device->remoteID());
  remotePost(NOTIFICATION_UPDATE_LEFT_LIST);
}

void HMRemoteVC::airUpdatedByVoice(const CLDevicePtr& device) {
  HMRemoteDevice* screen = currentDeviceVC_;
  // A voice change matters here when an appliance screen is up and has a device; on the add screen
  // there is nothing to redraw.
  if (!device || !screen || !screen->device()) return;
  const CLDevicePtr shown = screen->device();
  if (!shown->devType() || shown->devType()->type_id() != 3) return;
  // Compared by id, since the screen and the notification may hold different objects for one
  // remote. A change to another air conditioner leaves this screen alone.
  if (shown->remoteID() != device->remoteID()) return;
  // The screen and voice share the remote; a screen on another object takes the shared one.
  if (shown != device) screen->setDevice(device);
  screen->updateAirCirleStatus();
}
