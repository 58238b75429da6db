#pragma once
// The remote tab's root. STAND-IN until the remote home screen is built: a titled
// screen with a menu button that opens the slide-out menu (only while the remote tab is
// the selected tab), the chosen remote's name, and a short placeholder text. It listens
// to the menu's notifications and closes the menu for the actions it does not offer yet.

#include <QPointer>

#include "HMBaseVC.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Label.h"

// The main tab controller, asked which tab is selected.
class HMRemoteVCDelegate {
 public:
  virtual ~HMRemoteVCDelegate() = default;
  virtual qint64 selectedTabItemTag() const = 0;
};

class HMRemoteVC : public HMMainBaseVC {
  Q_OBJECT
 public:
  explicit HMRemoteVC(QObject* parent = nullptr);

  // The main tab controller (a QObject that outlives this screen).
  void setRemoteDelegate(HMRemoteVCDelegate* d) { remoteDelegate_.set(d); }
  HMRemoteVCDelegate* remoteDelegate() const { return remoteDelegate_.get(); }

  // Opens the slide-out menu when the delegate answers tag 10.
  void onMenuClicked();
  // The remote shown (its show name), or none.
  void showRemoteNamed(const QString& showName);

 protected:
  void viewDidLoad() override;

 private:
  void applyTexts();
  void closeMenu();
  platform::core::WeakDelegate<HMRemoteVCDelegate> remoteDelegate_;
  QPointer<platform::ui::Label> nameLabel_;
  QPointer<platform::ui::Label> placeholderLabel_;
  QString showName_;
};
