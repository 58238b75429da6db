/*
 * Shows a titled screen with a menu button, an icon, the chosen remote's name and a line of text.
 * The name is kept in showName_, and applyTexts alone writes it to the labels, so a new name, a
 * change of language and the loading of the view all take the same path. The menu opens through
 * the app shell after the delegate has been asked for the selected tab, and notifications close it
 * again.
 */
#include "HMRemoteVC.h"

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMNotificationNames.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/Control.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

HMRemoteVC::HMRemoteVC(QObject* parent) : HMMainBaseVC(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  // Actions of the menu that open screens this stand-in does not have yet.
  for (const QString& name : {NOTIFICATION_LOGIN_ACTION, NOTIFICATION_ADD_ACTION,
                              NOTIFICATION_LEFT_VOICE_ACTION, NOTIFICATION_SHOW_BUYACCESSORY}) {
    // One handler serves all four names; the notification carries its own name, which tells them
    // apart in the log.
    center.addObserver(this, name, [this](const platform::core::Notification& n) {
      platform::core::Log::info(QStringLiteral("remote"), n.name + QStringLiteral(" (not built yet)"));
      closeMenu();
    });
  }
}

void HMRemoteVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, rgb(240, 240, 240));

  auto* menu = new Button;
  menu->setObjectName(QStringLiteral("remoteMenuButton"));
  menu->resize(22, 22);
  menu->setImage(Image::named(QStringLiteral("nav_left_menu")));
  connect(menu, &Control::touchUpInside, this, &HMRemoteVC::onMenuClicked);
  hmNavigation()->setNavBarButton_Position(menu, 0);

  // The view is not laid out yet: centre on the screen's width.
  const int w = platform::core::DeviceInfo::shared().profile().size().width();
  auto* icon = new ImageView(Image::named(QStringLiteral("remote_placeholder")), root);
  // The icon is 120 wide, so half of that is taken off the middle: on a screen 375 wide, 187 - 60
  // puts it at x = 127.
  icon->setGeometry(w / 2 - 60, 150, 120, 120);
  nameLabel_ = new Label(root);
  nameLabel_->setObjectName(QStringLiteral("remoteName"));
  nameLabel_->setGeometry(20, 290, w - 40, 28);
  nameLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 20));
  nameLabel_->setTextColor(rgb(58, 58, 58));
  nameLabel_->setTextAlignment(Qt::AlignCenter);
  placeholderLabel_ = new Label(root);
  placeholderLabel_->setGeometry(30, 326, w - 60, 60);
  placeholderLabel_->setNumberOfLines(0);
  placeholderLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  placeholderLabel_->setTextColor(rgb(120, 120, 120));
  placeholderLabel_->setTextAlignment(Qt::AlignCenter);
  // Fills the labels just made, also with a name that showRemoteNamed was given before the view
  // was loaded.
  applyTexts();
}

void HMRemoteVC::applyTexts() {
  setTitle(L(QStringLiteral("TAB_REMOTE")));
  hmNavigation()->setNavBarTitle(title());
  // The labels are null until viewDidLoad has made them, and a language change can come earlier,
  // as the constructor already listens for it.
  if (nameLabel_) nameLabel_->setText(showName_);
  if (placeholderLabel_) {
    placeholderLabel_->setText(L(showName_.isEmpty() ? QStringLiteral("REMOTE_HOME_EMPTY")
                                                     : QStringLiteral("REMOTE_HOME_PLACEHOLDER")));
  }
}

// May be called at any time after the view has loaded; an empty name clears the label and switches
// the text below to the one for no remote.
void HMRemoteVC::showRemoteNamed(const QString& showName) {
  showName_ = showName;
  applyTexts();
}

void HMRemoteVC::onMenuClicked() {
  const HMRemoteVCDelegate* d = remoteDelegate_.get();
  // Without a delegate the selected tab is unknown, and the tap is ignored just as it is on
  // another tab.
  if (!d || d->selectedTabItemTag() != 10) return;
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->openLeftMenu();
}

void HMRemoteVC::closeMenu() {
  // The shell may have no slide menu, so the pointer is tested before use, here as in
  // onMenuClicked.
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->closeLeftMenu();
}
