#pragma once
// The mine tab's root: a red header with the round avatar (it opens the profile), the
// nickname and the points strip, then two groups of rows: wallet, orders, addresses and
// invitation; settings, help and feedback, about. The orders row shows a red dot when the
// orders flag is announced; tapping it marks the stored record of that flag checked.
//
// The tab is kept for the life of the process, through logins and language switches: on
// the shell's language announcement it reads its row titles and header texts again.
// Changes of the user record and the points model may be announced on other threads;
// they reach the header on the main thread.
//
// The avatar: each refresh of the header loads the user's avatar address
// (`sh_avatarUrl`) through the image cache over the placeholder "userpic_default" (a
// newer refresh cancels the load of an older one); the downloaded avatar the user record
// announces (`sh_Avatar`) becomes the button's background picture.

#include <QPointer>

#include "HMBaseVC.h"
#include "HMBindMobileVC.h"
#include "HMIntegralInfoView.h"
#include "HMUserAvatarLoad.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

class HMMoreVC : public HMMainBaseVC,
                 public platform::ui::TableViewDataSource,
                 public platform::ui::TableViewDelegate,
                 public HMIntegralInfoViewDelegate,
                 public HMBindMobileDelegate {
  Q_OBJECT
 public:
  static constexpr int kRedDotTag = 100;
  explicit HMMoreVC(QObject* parent = nullptr);
  ~HMMoreVC() override;

  // Row titles by section, read through the language tables.
  const QList<QStringList>& arrayCellName();
  void updateUserinfo();
  // The notifications' answers: a completed automatic login or a logout shows the user
  // anew; a red flag of the orders shows the orders row's dot.
  void notificationForLoginComplete();
  void notificationForLoginQuit();
  void notificationForRedFlags();
  // A change of an observed value ("shUserState", "sh_Nickname", "sh_Avatar",
  // "currentIntegral", "didSignedUp"), on the main thread.
  void observeValueForKeyPath_ofObject_change_context(const QString& keyPath);
  void userButtonAction();
  void hideMainTabBar(bool hide);
  void signUpButtonDidclicked() override;
  void bindWithMobile(const QString& mobile) override;

  // The orders row: hides its dot and marks the stored orders flag checked.
  void onOrdersClicked();
  bool isOrdersMarkerShown() const;
  // The section-1 rows' pages.
  void openSettings();
  void openHelpAndFeedback();
  void openAbout();

  int numberOfSectionsInTableView(platform::ui::TableView& t) override;
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void scrollViewDidScroll(platform::ui::ScrollView& s) override;

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Button* userPic() const { return userPic_; }
  platform::ui::Label* nickLabel() const { return nickLabel_; }
  HMIntegralInfoView* integralView() const { return integralView_; }

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;
  void viewDidAppear(bool animated) override;

 private:
  void initNotification();
  void addObservers();
  void initNavViews();
  void initViews();
  void applyTexts();
  void showOrdersMarker(bool shown);
  // The user's avatar in front of the button, over the placeholder (HMUserAvatarLoad).
  void loadAvatar();
  void push(platform::ui::ViewController* page);
  QList<QStringList> arrayCellName_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Button> userPic_;
  QPointer<platform::ui::Label> nickLabel_;
  QPointer<HMIntegralInfoView> integralView_;
  platform::ui::SendHold signUpHold_;
  QPointer<QWidget> cover_;
  QPointer<QWidget> statusBand_;  // under the status strip, over the rows
  int coverHeight_ = 0;
  bool ordersMarker_ = false;
  HMUserAvatarLoad avatarLoad_;  // the latest avatar load
};
