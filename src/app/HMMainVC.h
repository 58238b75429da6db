#pragma once
// The main screen: three tabs (remote 10, service 20, mine 30), each in its own stack,
// inside the slide-out container. Besides the tabs it is the hub of app-wide events:
// auto-login and its retry, the account-clash alert, the presence reports, push
// dispatch, red-flag badges, the lottery overlay, the emitter accessory prompt and the
// tab bar's hiding at other screens' request. One instance lives for the process.

#include <QPointer>
#include <memory>

#include "HMCircleVC.h"
#include "HMHttpServiceLogin.h"
#include "HMLotteryBaseView.h"
#include "HMMoreVC.h"
#include "HMNotificationModel.h"
#include "HMNotifyDetail.h"
#include "HMPromptBar.h"
#include "HMPromptView.h"
#include "HMPushModel.h"
#include "HMRemoteVC.h"
#include "HMServiceVC.h"
#include "platform/core/Clock.h"
#include "platform/kits/ChatKit.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/TabBar.h"
class HMPlugInAdAction;
#include "platform/ui/Overlay.h"

class HMMainVC : public platform::ui::TabBarController,
                 public HMRemoteVCDelegate,
                 public HMHttpServiceLoginDelegate,
                 public HMPromptViewDelegate,
                 public HMLotteryBaseViewDelegate,
                 public HMNotifyDetailDelegate,
                 public HMCircleDelegate,
                 public platform::kits::ChatManagerDelegate {
  Q_OBJECT
 public:
  enum Tab { kRemoteTab = 10, kServiceTab = 20, kMineTab = 30 };
  static constexpr qint64 kPresenceIntervalMs = 120000;
  static constexpr int kPresenceReports = 5;
  static constexpr qint64 kPromptBarMs = 5000;

  // Starts the logged-in user's services, or the automatic login.
  explicit HMMainVC(QObject* parent = nullptr);
  ~HMMainVC() override;

  // Pops the current tab's stack to its root (no animation) and shows the tab bar.
  void goToMainCurrentRootVC();
  // The kept controller back in front after a login (by whichever road): the session's
  // start runs for the new login as at the first (chat and warranty logins, the user's
  // points total and sign-in state); a rebuild within the same session starts nothing.
  void resumeUserSession();
  // The notice page's and the circle page's back button: pops the page.
  void showMainVCNotifyDetail() override;
  qint64 selectedTabItemTag() const override;
  // The remote tab selected as a tap on its item selects it (the tab-change handler runs).
  void selectRemoteTab() override;
  platform::ui::NavigationController* currentNavigationController() const;
  void handleRemoteNotificationWithPushModel(const HMPushModel& model);
  void notificationHandleNotificationAppOnActive(int state, const QJsonObject& payload);
  qint64 currentTab() const { return currentTab_; }

  void autoLogin();
  void resultOfLogin_resultDic(int flag, const QJsonObject& resultDic) override;
  void notificationForLoginOnOtherDevices();
  void requestUserData();
  void handleRedFlagsWithArray(const QList<HMNotificationModel>& list);
  void notificationForVEZAddRemote(const QVariantMap& userInfo);
  void addRemoteWithType_brand(const QString& type, const QString& brand);
  void notificationForLuckDrawShow(const QVariant& object);
  void showLotteryViewWithUrl(const QString& url);
  void onLotteryShowed() override;
  void onLotteryCancelClicked() override;
  void lotteryView_didReceiveWebActionWithID_args_jsCallBack(qint64 actionId, const QString& args,
                                                             const QString& jsCallBack) override;
  void checkTolvek();
  // With web dialogs in the service data, posts "NOTIFICATION_LUCK_DRAW_SHOW" with the first
  // on the main queue (the view has loaded).
  void checkWebDialog();
  // "NOTIFICATION_START_TOLVEK": true shows the prompt, false withdraws it.
  void notificationForStartTolvek(const QVariant& start);
  void showTolvek();
  void showTolvekBar();
  void dismissTolvek();
  void showTolvekView();
  void dismissTolvekView();
  // A tap on the emitter bar: the pop-up.
  void onPromptBarClicked();
  void dismissTolvekBar();
  void onBuyClicked() override;
  void onCancelClicked() override;
  void huanxinLogin();
  void huanxinLogoff();
  void baoxiukaLogin();
  void enterStoreList();
  void didReceiveMessage(const platform::kits::ChatMessage& message) override;
  void didUnreadMessagesCountChanged() override;
  void tabBarController_didSelectViewController(platform::ui::ViewController* vc);

  HMRemoteVC* remoteView() const { return remoteView_; }
  HMServiceVC* serviceView() const { return serviceView_; }
  HMMoreVC* moreView() const { return moreView_; }
  platform::ui::NavigationController* remoteNavController() const { return remoteNav_; }
  platform::ui::NavigationController* serviceNavController() const { return serviceNav_; }
  platform::ui::NavigationController* moreNavController() const { return moreNav_; }
  // The action runner of the lottery page (made on first use).
  HMPlugInAdAction* pluginAdAction() const { return pluginAdAction_.get(); }
  HMPromptBar* promptBar() const { return promptBar_; }
  HMPromptView* promptView() const { return promptView_; }
  // The prompt bar's hide timer.
  const platform::core::Timer& promptTimer() const { return promptTimer_; }
  HMLotteryBaseView* lottoryView() const { return lottoryView_; }
  platform::ui::AlertView* clashAlert() const { return clashAlert_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  void initAudioObject();
  void setupTabControllers();
  void applyTabTitles();
  void initViews();
  void initObservers();
  // Switches the menu's swipe; on only where swipeAllowed.
  void setSwipe(bool on);
  // Whether the page on show is its tab's root (the only place the swipe opens the menu).
  bool swipeAllowed() const;
  void setBarHidden(bool hidden);
  void onQuitLogin();
  void logOutAfterClash();
  void userSessionEnded();
  // The session's end closes the lottery overlay, its page with it, as its close key would.
  void closeLotteryOverlay();
  // The user's pages go from the tabs: the service and mine tabs back to their roots; the
  // remote tab keeps the device's screens from its root up to the first other page.
  void closeUserPages();
  // Dismisses the sheets this controller holds (those presented from its tabs while it was
  // out of the window), keeping its own view off the screen.
  void dismissUserSheets();
  void startPresenceTimer();
  // The chat and warranty logins and the user's data, once per login.
  void startUserSession();

  QPointer<HMRemoteVC> remoteView_;
  QPointer<HMServiceVC> serviceView_;
  QPointer<HMMoreVC> moreView_;
  QPointer<platform::ui::NavigationController> remoteNav_, serviceNav_, moreNav_;
  qint64 currentTab_ = kServiceTab;
  std::shared_ptr<HMHttpServiceLogin> httpLogin_;
  QPointer<HMLotteryBaseView> lottoryView_;
  // An overlay was closed in this run (none comes back).
  bool lotteryClosed_ = false;
  QPointer<HMPromptBar> promptBar_;
  QPointer<HMPromptView> promptView_;
  platform::core::Timer promptTimer_;
  std::unique_ptr<HMPlugInAdAction> pluginAdAction_;
  QPointer<platform::ui::AlertView> clashAlert_;
  bool clashShowing_ = false;
  // The session's start ran for the login in force (cleared when the user leaves the
  // logged-in state).
  bool sessionStarted_ = false;
  // One entry per started presence timer (each with its own count).
  std::vector<std::unique_ptr<platform::core::Timer>> presenceTimers_;
};
