#pragma once
// The remote tab's root: shows the appliance screen of the user's chosen remote (or the
// add screen when the user has none), with the menu button, the remote's name as title
// and the exchange button that starts a code-set trial. It is where the remote choices
// of the rest of the app land, all through notifications: the left menu's pick, the add
// flow's new remote, the end of a trial, a voice change of an air conditioner; it keeps
// the choice under "USERDEFAULT_CHOOSED_REMOTENAME". It also opens the add flow, the
// voice screen, the login page and the accessory page for the menu and the prompts.
//
// The remote an appliance screen gets is the live remote of its id (HMLiveRemotes), the
// one voice control acts on too: an air conditioner has one state. A voice change of the
// remote on show asks its screen to redraw (updateAirCirleStatus), the screen reading the
// state from device()->model(). Main thread.

#include <QMap>
#include <QPointer>

#include "CLDevice.h"
#include "HMBaseVC.h"
#include "HMRemoteDevice.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SlideMenu.h"

// The main tab controller, asked which tab is selected; it brings the remote tab forward
// when the menu's add, voice or login key is used while another tab shows (a push
// message may change the tab under the open menu).
class HMRemoteVCDelegate {
 public:
  virtual ~HMRemoteVCDelegate() = default;
  virtual qint64 selectedTabItemTag() const = 0;
  virtual void selectRemoteTab() {}
};

// The add screen: one big add button in the middle.
class HMRemoteAddVC : public platform::ui::ViewController {
  Q_OBJECT
 public:
  using platform::ui::ViewController::ViewController;
  // Posts "NOTIFICATION_ADD_ACTION".
  void onBtnAddClicked();
  platform::ui::Button* addButton() const { return button_; }

 protected:
  void viewDidLoad() override;

 private:
  QPointer<platform::ui::Button> button_;
};

// The delegate of the slide-out container: a swipe opens the menu only while the remote
// tab is selected (registered with the container in the window when the view loads; the
// shell registers the kept screen with every new container).
class HMRemoteVC : public HMMainBaseVC, public platform::ui::SlideMenuDelegate {
  Q_OBJECT
 public:
  static constexpr int kShownViewTag = 301;
  static constexpr qint64 kTitlePressMs = 1000;
  static constexpr qint64 kCoderToastDelayMs = 1000;
  static inline const QString kChosenRemoteKey = QStringLiteral("USERDEFAULT_CHOOSED_REMOTENAME");
  static inline const QString kUpdateCoderKey = QStringLiteral("USERDEFAULT_IS_UPDATE_CODER");

  explicit HMRemoteVC(QObject* parent = nullptr);
  ~HMRemoteVC() override;

  // The main tab controller (a QObject that outlives this screen).
  void setRemoteDelegate(HMRemoteVCDelegate* d) { remoteDelegate_.set(d); }
  HMRemoteVCDelegate* remoteDelegate() const { return remoteDelegate_.get(); }

  // Shows the screen of `device` (its live remote), or the add screen for none.
  void changeRemoteWithDevice(const CLDevicePtr& device);
  void navLeftBtnClick();
  void navRightBtnClick();
  void onAddClick();
  void onLeftVoiceClick();
  void handleTitleBtnlLongPressed();
  void checkTolvek();
  void hideMainTabBar(bool hide);
  void reverseNavigationTitle();
  void forwardNavigationTitle();
  void checkIncrementUpdateCoder();
  void backgroundTapped();
  bool slideMenuShouldOpenLeftMenu(platform::ui::SlideMenuController& menu) override;
  // Kept for the menu button of older callers.
  void onMenuClicked() { navLeftBtnClick(); }

  HMRemoteDevice* currentDeviceVC() const { return currentDeviceVC_; }
  HMRemoteAddVC* addVC() const { return addVC_; }
  bool isRightCanUse() const { return isRightCanUse_; }
  platform::ui::Button* rightButton() const { return rightBtn_; }
  platform::ui::Button* leftButton() const { return leftBtn_; }
  platform::ui::Button* titleButton() const { return titleBtn_; }
  platform::ui::ImageView* guideView() const { return guide_; }
  QString shownTitle() const { return title_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void registerObservers();
  void buildNavigationBar();
  void showStartRemote();
  void setShownTitle(const QString& title);
  void closeMenu();
  // Whether the menu may open: only on the remote tab.
  bool menuMayOpen() const;
  // The remote tab's stack in front before the menu's keys push onto it.
  void showOwnTab();
  void remoteAdded(const CLDevicePtr& device, bool background);
  void trialEnded(const CLDevicePtr& device);
  void airUpdatedByVoice(const CLDevicePtr& device);
  void storeChoice(const QString& remoteId);
  void placeTitleButton();
  void fitRightButton();
  // Sizes the title and its long-press area to the room the bar's keys leave.
  void fitTitleArea();

  platform::core::WeakDelegate<HMRemoteVCDelegate> remoteDelegate_;
  QPointer<HMRemoteAddVC> addVC_;
  // One slot per appliance screen class: the last screen of that class made.
  QMap<QString, QPointer<HMRemoteDevice>> slots_;
  QPointer<HMRemoteDevice> currentDeviceVC_;
  bool isRightCanUse_ = false;
  QPointer<platform::ui::ImageView> guide_;
  QPointer<platform::ui::Button> leftBtn_, rightBtn_, titleBtn_;
  QString title_;
  platform::core::Timer coderTimer_;
};
