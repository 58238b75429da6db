#pragma once
// The slide-out menu left of the main screen: the user's header (avatar, nickname,
// points), the list of remotes with the chosen one checked, an add row and the voice
// button. It opens no screen itself: it stores the chosen remote under
// "USERDEFAULT_CHOOSED_REMOTENAME" ("ADD" when none), changes the remote list and posts
// notifications that the remote tab acts on.

#include <QPointer>

#include "HMGainListData.h"
#include "HMUserAvatarLoad.h"
#include "STAlertView.h"
#include "platform/core/Clock.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
namespace platform::ui {
class ImageView;
class Label;
}  // namespace platform::ui

// The header: one tap target with the avatar, the nickname and the points line.
class HMLeftLoginView : public platform::ui::Button {
  Q_OBJECT
 public:
  explicit HMLeftLoginView(const QRect& frame, QWidget* parent = nullptr);
  void setDefaultInfo();
  platform::ui::ImageView* imageV() const { return imageV_; }
  platform::ui::Label* labelTitle() const { return labelTitle_; }
  platform::ui::Label* labelSubTitle() const { return labelSubTitle_; }

 private:
  platform::ui::ImageView* imageV_;
  platform::ui::Label* labelTitle_;
  platform::ui::Label* labelSubTitle_;
};

// A synchronise button with a spinning icon (no screen places it yet). The icon turns
// once every 0.5 s, twenty times, on the platform clock, and rests upright after.
class HMSynButton : public platform::ui::Button {
  Q_OBJECT
 public:
  static constexpr qint64 kTurnMs = 500;
  static constexpr int kTurns = 20;
  explicit HMSynButton(const QRect& frame, QWidget* parent = nullptr);
  // The handler runs for a touch on the button itself and on its title button.
  void addTarget_action_forControlEvents(std::function<void()> action);
  void syncrhroizetoCircling(bool on);
  void startAnimating();
  void stopAnimating();
  bool isAnimating() const;
  platform::ui::Button* btnSynchronize() const { return btnSynchronize_; }
  platform::ui::ImageView* imageSynchronize() const { return imageSynchronize_; }
  // The icon's current angle in degrees (0 when still).
  double rotation() const;

 private:
  platform::ui::Button* btnSynchronize_;
  platform::ui::ImageView* imageSynchronize_;
  qint64 startedMs_ = -1;  // the clock's elapsed time; -1 while still
  platform::core::Timer spin_;
};

class HMLeftMenuVC : public platform::ui::ViewController,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static inline const QString kChosenKey = QStringLiteral("USERDEFAULT_CHOOSED_REMOTENAME");
  static inline const QString kNoneChosen = QStringLiteral("ADD");

  explicit HMLeftMenuVC(QObject* parent = nullptr);
  ~HMLeftMenuVC() override;

  void updateLoginUserInfo();
  void onLoginClicked();
  void onAddClicked();
  void onBtnVoiceClicked();
  void changeRemoteWithDevice(const CLDevicePtr& device);
  void reloadData();
  void deleteDeviceInListWithDeviceName_listIndex(const QString& remoteId, int index);
  static int calculateStringLength(const QString& text);
  bool shouldAutorotate() const { return false; }

  // The remotes shown (read from the list when absent).
  QList<CLDevicePtr>& arrayDevice();
  // A tap on a remote row, a confirmed delete, and the rename alert's confirm.
  void selectRemoteAtRow(int row);
  void deleteRemoteAtRow(int row);
  void startRenameAtRow(int row);
  void renameRemote(const CLDevicePtr& device, const QString& text);

  HMLeftLoginView* loginView() const { return loginView_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  STAlertView* alertView() const { return alertView_; }

  // Table.
  int numberOfSectionsInTableView(platform::ui::TableView&) override { return 2; }
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  bool canEditRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override {
    return tableView_canEditRowAtIndexPath(t, p);
  }
  // Only the device rows (section 0) can be swiped away; the fixed rows cannot.
  bool tableView_canEditRowAtIndexPath(platform::ui::TableView&, platform::ui::IndexPath p) {
    return p.section == 0;
  }
  void commitEditingStyle(platform::ui::TableView& t, platform::ui::CellEditingStyle style,
                          platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  QString titleForDeleteConfirmationButtonForRowAtIndexPath(platform::ui::TableView& t,
                                                            platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  void initNotification();
  void initViews();
  void applyTexts();
  void toast(const QString& key, qint64 ms);
  // The remote's appliance type id, and the type's Chinese name (empty when unknown).
  static qint64 typeIdOf(const CLDevice& d);
  static QString typeNameZh(const CLDevice& d);
  // The brand's English name followed by the type's Chinese name.
  static QString originName(const CLDevice& d);

  std::optional<QList<CLDevicePtr>> arrayDevice_;
  QPointer<HMLeftLoginView> loginView_;
  HMUserAvatarLoad avatarLoad_;  // the header's avatar
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Label> titleLabel_;
  QPointer<platform::ui::Button> voiceButton_;
  QPointer<STAlertView> alertView_;
  QList<QMetaObject::Connection> observations_;
};
