/*
 * Builds a tab's root page and keeps its header and rows in step with shared user, points and
 * notification state. The constructor subscribes before the view exists, so the answers check for
 * a loaded view or a live widget before drawing. Login changes and each appearance go through
 * updateUserinfo(), which refreshes avatar, nickname and points strip together; single value
 * changes touch one widget. Row titles are cached in arrayCellName_ and the orders dot in
 * ordersMarker_, and both are read when a cell is filled. Row taps create a page and give it to
 * push().
 */
#include "HMMoreVC.h"

#include "HMAboutVC.h"
#include "HMHelpAndFeedbackVC.h"
#include "HMIntegralHandler.h"
#include "HMMinePages.h"
#include "HMMineUI.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMServiceData.h"
#include "HMSettingsVC.h"
#include "HMUserData.h"
#include "HMUserInfoVC.h"
#include "HMWalletVC.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/TabBar.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

namespace {
const QColor kThemeRed(182, 18, 26);
}

HMMoreVC::HMMoreVC(QObject* parent) : HMMainBaseVC(parent) {
  setObjectName(QStringLiteral("HMMoreVC"));
  initNotification();
  addObservers();
}

HMMoreVC::~HMMoreVC() = default;

void HMMoreVC::initNotification() {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, HMNotificationFormRedFlagsOfOrders,
                     [this](const auto&) { notificationForRedFlags(); });
  center.addObserver(this, NOTIFICATION_AUTO_LOGIN_COMPLETE,
                     [this](const auto&) { notificationForLoginComplete(); });
  center.addObserver(this, NOTIFICATION_LOGIN_QUIT,
                     [this](const auto&) { notificationForLoginQuit(); });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  // The orders dot was the user's news: it goes with the session.
  connect(&HMUserData::sharedInstance(), &HMUserData::sessionEnded, this,
          [this] { showOrdersMarker(false); });
}

void HMMoreVC::notificationForLoginComplete() { updateUserinfo(); }

void HMMoreVC::notificationForLoginQuit() { updateUserinfo(); }

void HMMoreVC::notificationForRedFlags() { showOrdersMarker(true); }

// The last argument of each call is the text observeValueForKeyPath_ofObject_change_context()
// compares with: a name changed here must change there too, or its announcements are ignored.
void HMMoreVC::addObservers() {
  auto& user = HMUserData::sharedInstance();
  HMMineUI::observeKeyPath(this, &user, &HMUserData::shUserStateChanged, "shUserState");
  HMMineUI::observeKeyPath(this, &user, &HMUserData::sh_NicknameChanged, "sh_Nickname");
  HMMineUI::observeKeyPath(this, &user, &HMUserData::sh_AvatarChanged, "sh_Avatar");
  HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  HMMineUI::observeKeyPath(this, &model, &HMIntegralModel::currentIntegralChanged,
                           "currentIntegral");
  HMMineUI::observeKeyPath(this, &model.signUpModel(), &HMSignUpModel::didSignedUpChanged,
                           "didSignedUp");
}

// Arrives queued, so it reads the value as it is now and not as it was when announced: after two
// quick nickname changes both calls may show the second name.
void HMMoreVC::observeValueForKeyPath_ofObject_change_context(const QString& keyPath) {
  if (keyPath == u"shUserState") {
    updateUserinfo();
  } else if (keyPath == u"sh_Nickname") {
    if (nickLabel_) nickLabel_->setText(HMUserData::sharedInstance().sh_Nickname());
  } else if (keyPath == u"sh_Avatar") {
    if (userPic_) {
      userPic_->setBackgroundImage(
          HMMineUI::roundAvatar(HMUserData::sharedInstance().sh_Avatar(), 80));
    }
  } else if (keyPath == u"currentIntegral" || keyPath == u"didSignedUp") {
    if (integralView_) integralView_->updateStatus();
  }
}

const QList<QStringList>& HMMoreVC::arrayCellName() {
  // Empty means not read since the last language change. The order of the titles is tied to the
  // row numbers used in cellForRowAtIndexPath() and didSelectRowAtIndexPath(): MORE_ORDER at
  // section 0, row 1 is where the dot goes, so a moved title needs changes there.
  if (arrayCellName_.isEmpty()) {
    arrayCellName_ = {{L(QStringLiteral("MORE_MYWALLET")), L(QStringLiteral("MORE_ORDER")),
                       L(QStringLiteral("MORE_ADDRESS")), L(QStringLiteral("MORE_RECOMMEND"))},
                      {L(QStringLiteral("MORE_SETTINGS")), L(QStringLiteral("MORE_FEEDBACK")),
                       L(QStringLiteral("MORE_ABOUT_US"))}};
  }
  return arrayCellName_;
}

void HMMoreVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  initNavViews();
  initViews();
}

void HMMoreVC::initNavViews() {
  setTitle(L(QStringLiteral("TAB_MINE")));
  hmNavigation()->setNavBarTitle(L(QStringLiteral("TAB_MORE")));
  hmNavigation()->setNavBarHidden(true);
}

void HMMoreVC::initViews() {
  QWidget* root = view();
  const int w = root->width(), h = root->height();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  // The header's proportions follow the width in whole numbers: 320 gives a height of 200, and 375
  // gives 75000 / 320 = 234, the fraction cut off.
  coverHeight_ = w * 200 / 320;
  // The red cover behind the header: pulling the table down stretches it.
  cover_ = new QWidget(root);
  cover_->setObjectName(QStringLiteral("mineCover"));
  cover_->setGeometry(0, 0, w, coverHeight_);
  setBackgroundColor(cover_, kThemeRed);

  // Made after the cover and so lying above it; the clear background lets the red show through
  // behind the header.
  tableView_ = new TableView(TableViewStyle::Plain, root);
  tableView_->setGeometry(0, 0, w, h);
  tableView_->setObjectName(QStringLiteral("mineTable"));
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->showsVerticalScrollIndicator = false;
  // The page lies under the tab bar: the last rows scroll up above it.
  tableView_->setContentInset({0, 0, TabBar::kHeight, 0});

  // The status strip lies over the page (the bar is hidden here): rows scrolled up pass
  // under a band of the cover's red, not under the clock (the avatar lay beneath it).
  statusBand_ = new QWidget(root);
  statusBand_->setObjectName(QStringLiteral("mineStatusBand"));
  statusBand_->setGeometry(0, 0, w, NavigationBar::kStatusHeight);
  setBackgroundColor(statusBand_, kThemeRed);
  statusBand_->raise();

  auto* header = new QWidget;
  header->resize(w, coverHeight_);
  userPic_ = new Button(header);
  userPic_->setObjectName(QStringLiteral("mineAvatar"));
  // Centred across, and a little above the middle to leave room for the name: at width 320 the
  // avatar starts at x 120 and y 100 - 15 - 40 = 45.
  userPic_->setGeometry(w / 2 - 40, coverHeight_ / 2 - 15 - 40, 80, 80);
  userPic_->setImage(HMMineUI::roundAvatar(QImage(), 80));
  connect(userPic_, &Control::touchUpInside, this, &HMMoreVC::userButtonAction);
  nickLabel_ = new Label(header);
  nickLabel_->setObjectName(QStringLiteral("mineNickname"));
  // QRect::bottom() is y + height - 1, hence the + 1. At width 320 the avatar ends at 125, the
  // name takes 125 to 155, and the strip, 40 high, starts at 160.
  nickLabel_->setGeometry(0, userPic_->geometry().bottom() + 1, w, 30);
  nickLabel_->setTextColor(Qt::white);
  nickLabel_->setTextAlignment(Qt::AlignCenter);
  nickLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 17));
  const int stripH = w * 40 / 320;
  integralView_ = new HMIntegralInfoView(QRect(0, coverHeight_ - stripH, w, stripH), header);
  integralView_->setDelegate(this);
  integralView_->setupSubViews();
  tableView_->setTableHeaderView(header);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->reloadData();
  // Stays last: it writes to the label and the strip without null checks, so both must have been
  // made.
  updateUserinfo();
}

void HMMoreVC::viewWillAppear(bool animated) {
  HMMainBaseVC::viewWillAppear(animated);
  // userButtonAction() shows the bar for the profile page; coming back from there passes here and
  // hides it again.
  hmNavigation()->setNavBarHidden(true);
  hideMainTabBar(false);
}

void HMMoreVC::viewDidAppear(bool animated) {
  HMMainBaseVC::viewDidAppear(animated);
  // Each appearance also starts a new avatar load, with the placeholder shown first.
  updateUserinfo();
}

void HMMoreVC::hideMainTabBar(bool hide) {
  platform::core::NotificationCenter::defaultCenter().post(NOTIFICATION_HIDE_MAIN_TAB_BAR, hide);
}

void HMMoreVC::applyTexts() {
  // Cleared before the view check: a language change while no view is loaded must still drop the
  // old titles, or the table would later open with them.
  arrayCellName_.clear();
  if (!isViewLoaded()) return;
  initNavViews();
  if (tableView_) tableView_->reloadData();
  if (integralView_) integralView_->updateStatus();
}

void HMMoreVC::updateUserinfo() {
  // Notifications can come before the view is loaded, while nickLabel_ and integralView_ are still
  // null. Past this check both are used without further tests.
  if (!isViewLoaded()) return;
  const auto& user = HMUserData::sharedInstance();
  loadAvatar();
  nickLabel_->setText(user.sh_Nickname());
  integralView_->updateStatus();
}

void HMMoreVC::loadAvatar() {
  // The placeholder goes in first, so the previous picture does not stay up while the new one
  // loads, or for good if none arrives.
  userPic_->setImage(HMMineUI::roundAvatar(QImage(), 80));  // "userpic_default"
  // The picture of this user's session and address only, and none of the ended user's
  // while their session ends (its login state changes first).
  QPointer<platform::ui::Button> button = userPic_;
  avatarLoad_.load([button](const QImage& image) {
    // The button may be gone by the time the picture comes. A null image turns into the default
    // picture inside roundAvatar().
    if (button) button->setImage(HMMineUI::roundAvatar(image, 80));
  });
}

void HMMoreVC::userButtonAction() {
  push(new HMUserInfoVC);
  hmNavigation()->setNavBarHidden(false);
}

// Takes ownership of `page`: the navigation controller receives it, or it is deleted here when
// there is none. Callers can therefore create the page in the call, but must not use it
// afterwards.
void HMMoreVC::push(ViewController* page) {
  if (NavigationController* nav = navigationController())
    nav->pushViewController(page, true);
  else
    delete page;
}

void HMMoreVC::signUpButtonDidclicked() {
  // Tested before the hold is taken, since a return from here has no answer that would release it.
  if (platform::net::Reachability::shared().status() ==
      platform::net::Reachability::Status::NotReachable) {
    Toast::show(L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), 1000);
    return;
  }
  // Without the hold no request goes out. Once taken, it is given back only in the answer below,
  // so an early return added between here and the request would leave it held.
  if (!signUpHold_.hold(integralView_ ? integralView_->btnSignUp() : nullptr)) return;
  Toast::makeActivity(view());
  QPointer<HMMoreVC> self(this);
  // The key comes back whatever the answer; a user who left meanwhile is not told of it.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  HMIntegralHandler::sharedInstance().requestSignUpWithBlock([self, session](bool ok) {
    if (!self) return;
    // Release and hiding come before the session test: after the return there, the hold would stay
    // taken and the activity would keep showing on the page.
    self->signUpHold_.release();
    Toast::hideActivity(self->view());
    if (!HMUserData::sharedInstance().isSessionGeneration(session)) return;
    if (self->integralView_) self->integralView_->updateStatus();
    Toast::show(ok ? QStringLiteral("签到成功") : QStringLiteral("签到失败，请稍后再试"), 1000);
  });
}

void HMMoreVC::bindWithMobile(const QString&) { Toast::show(QStringLiteral("绑定成功"), 1000); }

// --- table ----------------------------------------------------------------------

int HMMoreVC::numberOfSectionsInTableView(TableView&) { return int(arrayCellName().size()); }

int HMMoreVC::numberOfRowsInSection(TableView&, int section) {
  // value() gives an empty list for an unknown section, which makes zero rows.
  return int(arrayCellName().value(section).size());
}

qreal HMMoreVC::heightForRowAtIndexPath(TableView&, IndexPath) { return 55; }

qreal HMMoreVC::heightForHeaderInSection(TableView&, int section) { return section == 1 ? 30 : 0; }

QWidget* HMMoreVC::viewForHeaderInSection(TableView& t, int section) {
  if (section != 1) return nullptr;
  auto* header = new QWidget;
  header->resize(t.width(), 30);
  // Only the second group has this 30-point gap above it. The line at y 29 is 1 high and fills the
  // gap's last point, so it draws the upper edge of the group's first row.
  HMMineUI::separator(header, 29, t.width());
  return header;
}

TableViewCell* HMMoreVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  // One identifier serves all rows, so each cell gets both a dot and a caption when made, and the
  // code after this block decides which of them the current row shows.
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(QStringLiteral("MoreTable"));
  const int w = t.width();
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("MoreTable"));
    cell->setBackgroundColor(Qt::white);
    cell->selectionStyle = CellSelectionStyle::None;
    cell->setAccessoryType(AccessoryType::DisclosureIndicator);
    cell->resize(w, 55);
    auto* dot = new ImageView(Image::named(QStringLiteral("store_hongdian")), cell->contentView());
    dot->setObjectName(QStringLiteral("mineRowDot"));
    dot->setProperty("tag", kRedDotTag);
    // At width 320 the dot covers x 270 to 280, and the caption below covers 120 to 270, so the
    // two do not overlap.
    dot->setGeometry(w - 40 - 10, 22, 10, 10);
    dot->setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* caption = new Label(cell->contentView());
    caption->setObjectName(QStringLiteral("mineRowCaption"));
    caption->setGeometry(w - 40 - 160, 0, 150, 55);
    caption->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    caption->setTextColor(kThemeRed);
    caption->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
    caption->setAttribute(Qt::WA_TransparentForMouseEvents);
    HMMineUI::separator(cell, 54, w);
  }
  cell->setObjectName(QStringLiteral("mineRow%1_%2").arg(p.section).arg(p.row));
  cell->textLabel()->setText(arrayCellName().value(p.section).value(p.row));
  cell->textLabel()->setTextColor(rgb(58, 58, 58));
  cell->textLabel()->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  const bool orders = p.section == 0 && p.row == 1;
  const bool recommend = p.section == 0 && p.row == 3;
  if (auto* dot = cell->contentView()->findChild<ImageView*>(QStringLiteral("mineRowDot"))) {
    // Set in both directions, because a reused cell may come from another row with its dot still
    // visible. Reading ordersMarker_ here keeps the dot through a table reload.
    dot->setVisible(orders && ordersMarker_);
  }
  if (auto* caption = cell->contentView()->findChild<Label*>(QStringLiteral("mineRowCaption"))) {
    caption->setText(recommend ? HMServiceData::sharedInstance().dynMoreRecommend() : QString());
    caption->setVisible(recommend);
  }
  return cell;
}

void HMMoreVC::scrollViewDidScroll(ScrollView& s) {
  if (!cover_) return;
  // Pulling down makes the offset negative: with a cover of 200, an offset of -50 stretches it to
  // 250. Scrolling up by 120 shrinks it to 80, and from 200 on the height stays 0.
  const int pulled = int(-s.contentOffset().y());
  cover_->setGeometry(0, 0, cover_->width(), std::max(0, coverHeight_ + pulled));
}

void HMMoreVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.section == 0) {
    switch (p.row) {
      case 0: {
        // The wallet needs a bound mobile number; without one the row asks to bind it and opens no
        // wallet.
        if (HMMineUI::hasMobile()) {
          push(new HMWalletVC);
          return;
        }
        auto* alert = new AlertView(
            QString(), QStringLiteral("为了您的账户安全，绑定手机号才能使用钱包哦,快去绑定吧!"),
            QStringLiteral("去绑定"), {QStringLiteral("取消")});
        alert->setObjectName(QStringLiteral("walletBindAlert"));
        QPointer<HMMoreVC> self(this);
        alert->onClickedButtonAtIndex = [self](int index) {
          // Index 0 is the button that leads to binding; the other one just closes the question.
          // The alert can outlive this page, hence the guarded pointer.
          if (!self || index != 0) return;
          auto* page = new HMBindMobileVC;
          // The binding page reports back through bindWithMobile(), which shows a toast; the
          // wallet is not opened from there, so the user taps the row again.
          page->setDelegate(static_cast<HMBindMobileDelegate*>(self.data()));
          self->push(page);
        };
        alert->show();
        return;
      }
      case 1:
        // Clears the dot while the row is still on screen, before the new page covers it.
        onOrdersClicked();
        push(HMMinePages::makePage(QStringLiteral("HMOrderManagerVC"),
                                   QStringLiteral("MORE_ORDER")));
        return;
      case 2:
        push(HMMinePages::makePage(QStringLiteral("HMAddressManagerVC"),
                                   QStringLiteral("MORE_ADDRESS")));
        return;
      case 3:
        push(HMMinePages::makePage(QStringLiteral("HMRecommandVC"),
                                   QStringLiteral("MORE_RECOMMEND")));
        return;
      default:
        return;
    }
  }
  switch (p.row) {
    case 0:
      openSettings();
      break;
    case 1:
      openHelpAndFeedback();
      break;
    case 2:
      openAbout();
      break;
    default:
      break;
  }
}

void HMMoreVC::openSettings() { push(new HMSettingsVC); }

void HMMoreVC::openHelpAndFeedback() { push(new HMHelpAndFeedbackVC); }

void HMMoreVC::openAbout() { push(new HMAboutVC); }

bool HMMoreVC::isOrdersMarkerShown() const { return ordersMarker_; }

// Only the orders row's cell on screen shows the dot; without one nothing changes.
void HMMoreVC::showOrdersMarker(bool shown) {
  TableViewCell* cell = tableView_ ? tableView_->cellForRowAtIndexPath(IndexPath{0, 1}) : nullptr;
  if (!cell) {
    // Hiding clears the flag even when the row has no cell, so a cell filled later starts without
    // the dot. A request to show is dropped in that case: ordersMarker_ stays as it was.
    if (!shown) ordersMarker_ = false;
    return;
  }
  ordersMarker_ = shown;
  if (auto* dot = cell->contentView()->findChild<ImageView*>(QStringLiteral("mineRowDot")))
    dot->setVisible(shown);
}

void HMMoreVC::onOrdersClicked() {
  showOrdersMarker(false);
  auto& handler = HMNotificationHandler::sharedInstance();
  // With no stored record there is nothing to mark. Otherwise the changed record is saved back
  // under the key it was read from.
  if (auto record = handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders)) {
    record->setModelChecked(true);
    handler.saveLatestHandledRedFlags_forKey(record, HMNotificationFormRedFlagsOfOrders);
  }
}
