/*
 * Builds the profile table and runs the edits that start from it: avatar upload, nickname, mobile
 * binding, sign-in and logout. Once loaded, the page fills the table, may offer to bind a mobile
 * number, and then observes points, sign-in state and avatar, whose changes refresh the matching
 * row's widget. Answers to an avatar, nickname or mobile edit go first to a separate answer
 * object, which can outlive the page and reaches it through a QPointer. That object remembers the
 * session generation it was created in, so an edit by a user who has left is not applied to the
 * next one.
 */
#include "HMUserInfoVC.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QSaveFile>

#include "HMAppShell.h"
#include "HMBindAccountVC.h"
#include "HMIntegralHandler.h"
#include "HMMinePages.h"
#include "HMMineUI.h"
#include "HMNotificationNames.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "HMUserLogout.h"
#include "UIColor.h"
#include "platform/core/AppContext.h"
#include "platform/core/AppPaths.h"
#include "platform/core/Dispatch.h"
#include "platform/core/Log.h"
#include "platform/core/NewestAnswer.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/StoreFormat.h"
#include "platform/kits/Analytics.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

namespace {
// Only NotReachable counts as offline; with any other status the caller goes on to its request or
// page.
bool offline() {
  return platform::net::Reachability::shared().status() ==
         platform::net::Reachability::Status::NotReachable;
}
// A failed automatic login still counts as signed in here, so such a user keeps seeing points and
// sign-in days.
bool signedInState() {
  const int s = HMUserData::sharedInstance().shUserState();
  return s == HMUserData::kStateLoggedIn || s == HMUserData::kStateAutoLoginFailed;
}
QString alertFilePath() {
  return QDir(platform::core::paths::documents())
      .filePath(QString::fromLatin1(HMUserInfoVC::kAlertFile));
}
Label* valueLabel(QWidget* parent, const QRect& frame, const QString& name) {
  auto* label = new Label(parent);
  label->setObjectName(name);
  label->setGeometry(frame);
  label->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
  label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 15));
  label->setTextColor(rgb(130, 130, 130));
  // Clicks pass through the label to the row beneath, so tapping a value selects the row like
  // tapping its title.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  return label;
}
}  // namespace

HMUserInfoVC::HMUserInfoVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMUserInfoVC"));
}

HMUserInfoVC::~HMUserInfoVC() = default;

namespace {

// The avatar as uploads bring it, for every profile page of the app: the newest upload
// the server accepted wins. An older upload accepted while a newer one is out is held
// until every newer one has ended without being accepted, and is then stored and shown;
// one older than the avatar stored is dropped.
struct AvatarUploads {
  // The address and the picture travel together, because an upload that was held back is stored
  // and shown later, when the page may already have chosen another picture.
  struct Avatar {
    QString url;
    QImage picture;
  };
  platform::core::NewestAnswer<Avatar> newest;
};

// Hears one avatar upload's answer (on the main thread); the request in flight holds it.
// The avatar is the user's whatever became of the page: its points reported, and stored
// when it is the newest, while the session that sent it lasts; the page, if there, shows
// it. An upload never answered ends when its request lets go of this answer.
class AvatarUploadAnswer final : public HMHttpServiceUserinfoDelegate {
 public:
  // The ticket is taken on construction, so uploads are ranked by the order in which their answers
  // were built, not by when the server replies. The picture is copied for the same reason: the
  // page's selected image may change before the reply.
  AvatarUploadAnswer(HMUserInfoVC* page, const QImage& picture)
      : page_(page),
        picture_(picture),
        session_(HMUserData::sharedInstance().sessionGeneration()),
        ticket_(uploads().newest.begin()) {}
  // An unanswered upload still has to give up its ticket, or an older accepted avatar would stay
  // held behind it. The lambda copies the page pointer, ticket and session because this object is
  // gone by the time it may run, and it checks the application context first because uploads()
  // takes its service from there.
  ~AvatarUploadAnswer() override {
    if (ended_) return;
    platform::core::runOnMain([page = page_, ticket = ticket_, session = session_] {
      if (platform::core::AppContext::exists()) end(page, ticket, session, std::nullopt);
    });
  }
  // Flag 0 is acceptance. The points are reported for an accepted upload even if a newer one later
  // wins, while storing the avatar is left to end(). The page is told last, so it removes its
  // spinner after the new picture has been set.
  void resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) override {
    const bool accepted = flag == 0;
    if (accepted) {
      HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession({31}, session_);
    }
    // Set before end() so that the destructor does not end the same ticket a second time.
    ended_ = true;
    end(page_, ticket_, session_,
        accepted ? std::optional<AvatarUploads::Avatar>(AvatarUploads::Avatar{
                       resultInfo.value(QStringLiteral("url")).toString(), picture_})
                 : std::nullopt);
    if (page_) page_->resultOfUpdateUserinfo_resultInfo(flag, resultInfo);
  }

 private:
  // One record per application context rather than per page, so uploads sent from different
  // profile pages are ranked against each other.
  static AvatarUploads& uploads() {
    return platform::core::AppContext::current().service<AvatarUploads>();
  }
  // On the main thread: the upload `ticket` ended, bringing `avatar` or none.
  static void end(const QPointer<HMUserInfoVC>& page, quint64 ticket, quint64 session,
                  std::optional<AvatarUploads::Avatar> avatar) {
    // For example, with uploads 1 and 2 out, acceptance of 1 releases nothing yet; if 2 then
    // fails, this call for ticket 2 releases the avatar of 1. That is why the check below uses the
    // session released with the avatar and not the `session` argument, which belongs to the upload
    // just ended.
    const auto released = uploads().newest.end(ticket, std::move(avatar), session);
    // An avatar uploaded for a user who has left since is not the next user's.
    if (!released || !HMUserData::sharedInstance().isSessionGeneration(released->session)) return;
    HMUserData::sharedInstance().setSh_avatarUrl(released->value.url);
    // The page here is the one whose upload has just ended; the picture it receives may come from
    // an earlier upload.
    if (page) page->showUploadedAvatar(released->value.picture);
  }

  QPointer<HMUserInfoVC> page_;
  QImage picture_;
  quint64 session_;
  quint64 ticket_;
  // True once the server has answered; the destructor then has nothing left to do.
  bool ended_ = false;
};

// The profile's part in a nickname or a mobile binding that the server accepted, given to
// the page it opens as its shared delegate (so the page and the request in flight keep
// it): the points (30 for the nickname, 22 for the binding of a logged-in user) and the
// nickname's announcement whatever became of the profile and the page it opened, while
// the session the profile opened it in lasts; the profile, if there, shows the value.
class ProfileEditAnswer final : public HMChangeNicknameVCDelegate, public HMBindMobileDelegate {
 public:
  // The session is the one in force when the profile opens the edit page, not when the server
  // answers.
  explicit ProfileEditAnswer(HMUserInfoVC* page)
      : page_(page), session_(HMUserData::sharedInstance().sessionGeneration()) {}
  void nickNameDidChanged(const QString& nickname) override {
    // The session test is left to the points report: when it returns false, neither the
    // announcement nor the label update follows.
    if (!HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession({30}, session_)) {
      return;
    }
    platform::core::NotificationCenter::defaultCenter().post(
        NOTIFICATION_USER_INFO_CHANGED, QVariant(), {{QStringLiteral("nick_name"), nickname}});
    if (page_) page_->nickNameDidChanged(nickname);
  }
  void bindWithMobile(const QString& mobile) override {
    // Tested here directly, because the points report below is skipped for some users and so
    // cannot serve as the session test for the label and the toast.
    if (!HMUserData::sharedInstance().isSessionGeneration(session_)) return;
    // A user whose automatic login failed gets the label and the toast but no points.
    if (HMUserData::sharedInstance().shUserState() == HMUserData::kStateLoggedIn) {
      HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession({22}, session_);
    }
    if (page_) page_->bindWithMobile(mobile);
  }

 private:
  QPointer<HMUserInfoVC> page_;
  quint64 session_;
};

}  // namespace

// Not a plain getter: each call replaces the request and takes a new upload ticket, so call it
// exactly once per upload. selectedImage_ must already hold the new picture, since the answer
// copies it here.
HMHttpServiceUserinfo& HMUserInfoVC::httpUserinfo() {
  httpUserinfo_ = std::make_shared<HMRequestWithReceiver<HMHttpServiceUserinfo, AvatarUploadAnswer>>(
      std::make_shared<AvatarUploadAnswer>(this, selectedImage_));
  return *httpUserinfo_;
}

// Built on first use and kept for the life of the page. The positions matter:
// cellForRowAtIndexPath, didSelectRowAtIndexPath and the row heights use fixed section and row
// numbers, so moving a title here means changing them as well.
const QList<QStringList>& HMUserInfoVC::arrayCellName() {
  if (arrayCellName_.isEmpty()) {
    arrayCellName_ = {
        {L("MORE_AVATAR"), L("MORE_NICKNAME"), L("MORE_MOBILE"), L("MORE_BIND_OTHER_ACCOUNTS")},
        {L("MORE_INTEGRAL"), L("MORE_SIGNIN"), L("MORE_SIGN_IN_RANK")}};
  }
  return arrayCellName_;
}

void HMUserInfoVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
  addObservers();
}

void HMUserInfoVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  NavigationController* nav = navigationController();
  // Two controllers on the stack mean the root and this page; opened any deeper, the page leaves
  // the side menu's pan as it finds it.
  if (nav && nav->viewControllers().size() == 2) {
    if (auto* menu = HMAppShell::slideMenu()) menu->setPanEnabled(false);
  }
}

void HMUserInfoVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  NavigationController* nav = navigationController();
  // One controller left means the user is going back to the root, so the pan returns. Pushing a
  // further page makes the count 3, and the pan stays off.
  if (nav && nav->viewControllers().size() == 1) {
    if (auto* menu = HMAppShell::slideMenu()) menu->setPanEnabled(true);
  }
}

void HMUserInfoVC::initViews() {
  QWidget* root = view();
  const int w = root->width(), h = root->height();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(L("MORE_USERINFO"));
  tableView_ = new TableView(TableViewStyle::Plain, root);
  // The top 64 units stay free and the table takes the rest: a root 568 high gives it a height of
  // 504.
  tableView_->setGeometry(0, 64, w, h - 64);
  tableView_->setObjectName(QStringLiteral("userInfoTable"));
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);

  auto* footer = new QWidget;
  // The height is the 40 above the button plus the button's own 45.
  footer->resize(w, 85);
  btnQuitLogin_ = new Button(footer);
  btnQuitLogin_->setObjectName(QStringLiteral("btnQuitLogin"));
  btnQuitLogin_->setProperty("tag", 115);
  btnQuitLogin_->setGeometry(20, 40, w - 40, 45);
  btnQuitLogin_->setTitle(L("MORE_QUIT"));
  btnQuitLogin_->setTitleColor(Qt::white);
  btnQuitLogin_->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")));
  // The same picture is given for the pressed state, so the button's background does not change
  // under the finger.
  btnQuitLogin_->setBackgroundImage(Image::named(QStringLiteral("recommend_long_btn")),
                                    StateHighlighted);
  connect(btnQuitLogin_, &Control::touchUpInside, this, &HMUserInfoVC::onQuitLoginClick);
  tableView_->setTableFooterView(footer);
  tableView_->reloadData();
  showFirstLoginAlertOfThirdAccount();
}

// The key strings must match those compared in observeValueForKeyPath_ofObject_change_context,
// which ignores a key it does not know. The sign-in state is observed on the sign-up model inside
// the points model, because the signal belongs to that object.
void HMUserInfoVC::addObservers() {
  HMIntegralModel& model = HMIntegralHandler::sharedInstance().integralModel();
  HMMineUI::observeKeyPath(this, &model, &HMIntegralModel::currentIntegralChanged,
                           "currentIntegral");
  HMMineUI::observeKeyPath(this, &model.signUpModel(), &HMSignUpModel::didSignedUpChanged,
                           "didSignedUp");
  HMMineUI::observeKeyPath(this, &HMUserData::sharedInstance(), &HMUserData::sh_AvatarChanged,
                           "sh_Avatar");
}

// A change that arrives before its row exists is not lost: the widget is null and the update is
// skipped, and cellForRowAtIndexPath reads the current value when it builds the row.
void HMUserInfoVC::observeValueForKeyPath_ofObject_change_context(const QString& keyPath) {
  if (keyPath == u"currentIntegral") {
    updateIntegralValue();
  } else if (keyPath == u"didSignedUp") {
    updateSignUpStatus();
  } else if (keyPath == u"sh_Avatar") {
    if (userPic_)
      userPic_->setImage(HMMineUI::roundAvatar(HMUserData::sharedInstance().sh_Avatar(), 50));
  }
}

// --- table ----------------------------------------------------------------------

int HMUserInfoVC::numberOfSectionsInTableView(TableView&) { return int(arrayCellName().size()); }

int HMUserInfoVC::numberOfRowsInSection(TableView&, int section) {
  // value() returns an empty list for a section that does not exist, which gives zero rows instead
  // of an out-of-range access.
  return int(arrayCellName().value(section).size());
}

qreal HMUserInfoVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  // The avatar row is 80 high to hold the 50-high picture with 15 above and below it.
  return p.section == 0 && p.row == 0 ? 80 : 55;
}

qreal HMUserInfoVC::heightForHeaderInSection(TableView&, int section) {
  return section == 1 ? 55 : 0;
}

QWidget* HMUserInfoVC::viewForHeaderInSection(TableView& t, int section) {
  if (section != 1) return nullptr;
  auto* header = new QWidget;
  header->resize(t.width(), 55);
  // Drawn at 54, the last line of the 55-high header, so it closes the gap above the first points
  // row.
  HMMineUI::separator(header, 54, t.width());
  return header;
}

// Besides building the row, this points the page's members (userPic_, nickLabel_ and so on) at the
// new widgets, so later updates reach the cell built last. They are QPointers and turn null when a
// cell is deleted, which is why the update methods test them first.
TableViewCell* HMUserInfoVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  // A new cell per row: each shows only its own value and controls.
  auto* cell = new TableViewCell(TableViewCellStyle::Value1, QStringLiteral("UserInfoCell"));
  cell->setBackgroundColor(Qt::transparent);
  cell->selectionStyle = CellSelectionStyle::None;
  const int w = t.width();
  const int h = int(heightForRowAtIndexPath(t, p));
  cell->resize(w, h);
  cell->textLabel()->setText(arrayCellName().value(p.section).value(p.row));
  cell->textLabel()->setTextColor(rgb(58, 58, 58));
  // The sign-in row carries its own button where the other rows have the disclosure indicator.
  const bool signRow = p.section == 1 && p.row == 1;
  cell->setAccessoryType(signRow ? AccessoryType::None : AccessoryType::DisclosureIndicator);
  QWidget* content = cell->contentView();
  const int valueRight = w - 40;  // left of the disclosure indicator
  // With a table 320 wide, valueRight is 280 and the frame runs from x 100 to 280.
  const QRect valueFrame(valueRight - 180, 0, 180, h);
  const auto& user = HMUserData::sharedInstance();
  if (p.section == 0) {
    switch (p.row) {
      case 0:
        userPic_ = new ImageView(content);
        userPic_->setObjectName(QStringLiteral("userPic"));
        userPic_->setGeometry(valueRight - 50, 15, 50, 50);
        userPic_->setImage(HMMineUI::roundAvatar(user.sh_Avatar(), 50));
        userPic_->setAttribute(Qt::WA_TransparentForMouseEvents);
        break;
      case 1:
        nickLabel_ = valueLabel(content, valueFrame, QStringLiteral("nickLabel"));
        nickLabel_->setText(user.sh_Nickname());
        break;
      case 2:
        mobileLabel_ = valueLabel(content, valueFrame, QStringLiteral("mobileLabel"));
        showMobile();
        break;
      default:
        break;
    }
  } else if (p.row == 0) {
    integralLabel_ = valueLabel(content, valueFrame, QStringLiteral("integralLabel"));
    integralLabel_->setTextColor(colorWithHexString(QStringLiteral("e45000")));
    updateIntegralValue();
  } else if (signRow) {
    lbSignStatus_ =
        valueLabel(content, QRect(w - 90 - 160, 0, 150, h), QStringLiteral("lbSignStatus"));
    lbSignStatus_->setTextColor(rgb(0, 151, 241));
    btnSignUp_ = new Button;
    btnSignUp_->setObjectName(QStringLiteral("btnSignUp"));
    btnSignUp_->resize(70, 25);
    // Titles and colours are fixed once per state, so updateSignUpStatus() only has to switch the
    // selected flag and the background.
    btnSignUp_->setTitle(L("MORE_SIGNIN"), StateNormal);
    btnSignUp_->setTitleColor(colorWithHexString(QStringLiteral("#c82624")), StateNormal);
    btnSignUp_->setTitle(L("MORE_SIGNED"), StateSelected);
    btnSignUp_->setTitleColor(colorWithHexString(QStringLiteral("#7b7b7b")), StateSelected);
    btnSignUp_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 13));
    connect(btnSignUp_, &Control::touchUpInside, this, &HMUserInfoVC::onSignUpClick);
    cell->setAccessoryView(btnSignUp_);
    updateSignUpStatus();
  }
  // Placed on the cell and not on its content view, so the line spans the whole width, accessory
  // included.
  HMMineUI::separator(cell, h - 1, w);
  return cell;
}

// Sets text and colour together, since the same label serves both cases: grey for a number, red
// for the unbound notice.
void HMUserInfoVC::showMobile() {
  if (!mobileLabel_) return;
  if (HMMineUI::hasMobile()) {
    mobileLabel_->setText(HMUserData::sharedInstance().sh_Mobile());
    mobileLabel_->setTextColor(rgb(130, 130, 130));
  } else {
    mobileLabel_->setText(L("MORE_UNBOUND"));
    mobileLabel_->setTextColor(colorWithHexString(QStringLiteral("#c82624")));
  }
}

// The sign-in row (section 1, row 1) has no branch here; signing in happens only through its
// button. Without a navigation controller no row reacts, not even the photo sheet.
void HMUserInfoVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (p.section == 0) {
    switch (p.row) {
      case 0: {
        auto* sheet = new ActionSheet(QString(), L("MORE_CANCEL"), QString(),
                                      {L("MORE_CAMERA"), L("MORE_ALBUM")});
        QPointer<HMUserInfoVC> self(this);
        sheet->onClickedButtonAtIndex = [self](int index) {
          // The sheet may still be open when the page is gone, so it holds a guarded pointer.
          if (self) self->actionSheet_clickedButtonAtIndex(index);
        };
        sheet->show();
        break;
      }
      case 1: {
        auto* page = new HMChangeNicknameVC;
        // The page gets a new answer object instead of the profile itself, so points and
        // announcement do not depend on the profile staying alive. The cast picks one of the two
        // delegate interfaces that object implements.
        page->setDelegate(std::static_pointer_cast<HMChangeNicknameVCDelegate>(
            std::make_shared<ProfileEditAnswer>(this)));
        nav->pushViewController(page, true);
        break;
      }
      case 2:
        // A number already bound cannot be changed from here: the tap does nothing.
        if (HMMineUI::hasMobile()) break;
        {
          auto* page = new HMBindMobileVC;
          page->setDelegate(std::static_pointer_cast<HMBindMobileDelegate>(
              std::make_shared<ProfileEditAnswer>(this)));
          nav->pushViewController(page, true);
        }
        break;
      case 3:
        nav->pushViewController(new HMBindAccountVC, true);
        break;
      default:
        break;
    }
    return;
  }
  if (p.row == 0) {
    nav->pushViewController(
        HMMinePages::makePage(QStringLiteral("HMMyIntegralVC"), QStringLiteral("MORE_INTEGRAL")),
        true);
    platform::kits::Analytics::shared().event(QStringLiteral("id_jifen_click"));
  } else if (p.row == 2) {
    // Only the ranking page is refused while offline; the points page above opens regardless.
    if (offline()) {
      Toast::show(L("TOAST_NETWORK_CANNOT_WORK"), 1500);
      return;
    }
    nav->pushViewController(HMMinePages::makePage(QStringLiteral("HMSignInRankVC"),
                                                  QStringLiteral("MORE_SIGN_IN_RANK")),
                            true);
  }
}

// --- points and sign-in --------------------------------------------------------------

void HMUserInfoVC::updateIntegralValue() {
  // When signed out, or before the row is built, the label keeps whatever it shows.
  if (!signedInState() || !integralLabel_) return;
  integralLabel_->setText(
      QString::number(HMIntegralHandler::sharedInstance().integralModel().currentIntegral()));
}

void HMUserInfoVC::updateSignUpStatus() {
  if (!signedInState() || !lbSignStatus_ || !btnSignUp_) return;
  const HMSignUpModel& model = HMIntegralHandler::sharedInstance().integralModel().signUpModel();
  QString format = L("MORE_SIGNEDTIME");
  // The placeholder is replaced as plain text, so each translation must contain "%ld" literally;
  // with 3 days in a row it becomes "3".
  lbSignStatus_->setText(format.replace(QStringLiteral("%ld"), QString::number(model.contDays())));
  if (model.didSignedUp()) {
    btnSignUp_->setSelected(true);
    // Once signed in for the day, the button no longer receives clicks; they fall through to the
    // row, which has no action of its own.
    btnSignUp_->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    btnSignUp_->setBackgroundImage(Image::withColor(Qt::transparent), StateSelected);
  } else {
    btnSignUp_->setSelected(false);
    btnSignUp_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
    btnSignUp_->setBackgroundImage(Image::named(QStringLiteral("sign_up_large")), StateNormal);
  }
}

void HMUserInfoVC::onSignUpClick() {
  if (offline()) {
    Toast::show(L("TOAST_NETWORK_CANNOT_WORK"), 1000);
    return;
  }
  // A tap while a sign-in request is still out stops here, so no second request or spinner starts.
  if (!signUpHold_.hold(btnSignUp_)) return;
  Toast::makeActivity(view());
  QPointer<HMUserInfoVC> self(this);
  // The key comes back whatever the answer; a user who left meanwhile is not told of it.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  HMIntegralHandler::sharedInstance().requestSignUpWithBlock([self, session](bool ok) {
    if (!self) return;
    // The hold and the spinner are released before the session test; after an early return the
    // button would otherwise stay blocked and the spinner would keep turning.
    self->signUpHold_.release();
    Toast::hideActivity(self->view());
    if (!HMUserData::sharedInstance().isSessionGeneration(session)) return;
    Toast::show(ok ? QStringLiteral("签到成功") : QStringLiteral("签到失败，请稍后再试"), 1000);
  });
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_signup_clicked"),
      {{QStringLiteral("channnel"), QStringLiteral("我的详情页面")}});
}

// --- nickname and mobile -----------------------------------------------------------

// What the profile shows of an accepted nickname or binding; the points and the
// announcement are its answer object's (ProfileEditAnswer).
void HMUserInfoVC::nickNameDidChanged(const QString& nickname) {
  if (nickLabel_) nickLabel_->setText(nickname);
}

void HMUserInfoVC::bindWithMobile(const QString& mobile) {
  if (mobileLabel_) {
    mobileLabel_->setText(mobile);
    // The colour has to be set again because showMobile() may have left the label in the red of an
    // unbound number.
    mobileLabel_->setTextColor(rgb(130, 130, 130));
  }
  Toast::show(QStringLiteral("手机绑定成功!"));
}

// --- first-login prompt ------------------------------------------------------------

void HMUserInfoVC::showFirstLoginAlertOfThirdAccount() {
  // The record is read only for a user without a bound number. A missing or unreadable one leaves
  // the map empty, so the question is asked and a new record begins.
  if (HMMineUI::hasMobile()) return;
  QVariantMap shown;
  QFile file(alertFilePath());
  if (file.open(QIODevice::ReadOnly)) {
    // A small record: a few bytes per user id.
    platform::core::StoreLimits limits;
    limits.maxBytes = 1 << 20;
    // One byte more than the limit is read, 1048577 against 1048576, so that a file that is too
    // large arrives longer than the limit instead of being cut to a size that looks allowed.
    if (auto map = platform::core::storeformat::decode(file.read(limits.maxBytes + 1), limits))
      shown = *map;
  }
  const QString userId = HMUserData::sharedInstance().sh_UserID();
  if (shown.value(userId).toBool()) return;
  auto* alert =
      new AlertView(QString(), QStringLiteral("是否绑定手机号？绑定手机号后可使用手机号登陆"),
                    QStringLiteral("取消"), {QStringLiteral("绑定")});
  alert->setObjectName(QStringLiteral("bindMobileAlert"));
  QPointer<HMUserInfoVC> self(this);
  alert->onClickedButtonAtIndex = [self](int index) {
    // Index 1 is the button that binds; any other answer just closes the question.
    if (!self || index != 1) return;
    if (NavigationController* nav = self->navigationController()) {
      auto* page = new HMBindMobileVC;
      page->setDelegate(std::static_pointer_cast<HMBindMobileDelegate>(
          std::make_shared<ProfileEditAnswer>(self.data())));
      nav->pushViewController(page, true);
    }
  };
  alert->show();
  // Marked as soon as the question is on screen, whatever the user answers, so declining also
  // counts as asked. The whole map is written back, which keeps the entries of other user ids.
  shown.insert(userId, true);
  if (auto bytes = platform::core::storeformat::encode(shown)) {
    // QSaveFile replaces the old file only on commit(), so a write that fails midway leaves the
    // previous record intact. The question then comes up again the next time the page is built.
    QSaveFile out(alertFilePath());
    if (out.open(QIODevice::WriteOnly)) {
      out.write(*bytes);
      out.commit();
    }
  }
}

// --- avatar ------------------------------------------------------------------------

void HMUserInfoVC::actionSheet_clickedButtonAtIndex(int index) {
  platform::core::Log::info(QStringLiteral("profile"),
                            QStringLiteral("photo source %1").arg(index));
  auto& picker = ImagePicker::shared();
  // 0 is the camera and 1 the album, in the order the sheet was given its titles; any other index,
  // such as cancelling, ends here.
  if (index != 0 && index != 1) return;
  // A machine without a camera takes the photo from the album folder; with neither, the
  // user is told there is no camera.
  const std::optional<ImagePicker::SourceType> source = picker.availableSource(
      index == 0 ? ImagePicker::SourceType::Camera : ImagePicker::SourceType::PhotoLibrary);
  if (!source) {
    if (index == 0) {
      (new AlertView(L("MORE_ALERT_ERROR_MESSAGE"), L("MORE_ALERT_CAMERA_NOT_SUPPORT"),
                     L("MORE_ALERT_OK"), {}))
          ->show();
    }
    return;
  }
  QPointer<HMUserInfoVC> self(this);
  // The picker titles each of its pages with "MORE_SELECT_PHOTO"
  // (navigation answer `navigationController_willShowViewController_animated`).
  picker.present(this, *source, L("MORE_SELECT_PHOTO"),
                 [self](const std::optional<PickedMedia>& media) {
                   if (!self) return;
                   if (media)
                     self->imagePickerController_didFinishPickingMediaWithInfo(*media);
                   else
                     self->imagePickerControllerDidCancel();
                 });
}

// Cancelling sends nothing and leaves the previously selected picture in place.
void HMUserInfoVC::imagePickerControllerDidCancel() {}

void HMUserInfoVC::imagePickerController_didFinishPickingMediaWithInfo(const PickedMedia& media) {
  // A medium that is not an image, or one without an edited picture, starts no upload and shows no
  // spinner.
  if (media.mediaType != PickedMedia::kImageType || media.editedImage.isNull()) return;
  // Has to come before httpUserinfo(), which copies this picture into the upload's answer.
  selectedImage_ = media.editedImage;
  QByteArray jpeg;
  QBuffer buffer(&jpeg);
  buffer.open(QIODevice::WriteOnly);
  // Quality 10 on Qt's scale of 0 to 100 favours a small upload over detail. The full picture
  // stays in selectedImage_, and that is the one shown after acceptance.
  selectedImage_.save(&buffer, "JPG", 10);
  // Kept so that the page can tell, when the answer comes, whether the user who sent the upload is
  // still the current one.
  uploadSession_ = HMUserData::sharedInstance().sessionGeneration();
  httpUserinfo().updateAvatarWithBase64ImageString(QString::fromLatin1(jpeg.toBase64()));
  Toast::makeActivity(view());
}

// Called by AvatarUploadAnswer after it has dealt with the avatar, so this part handles only the
// spinner and the failure message.
void HMUserInfoVC::resultOfUpdateUserinfo_resultInfo(int flag, const QJsonObject& resultInfo) {
  Q_UNUSED(resultInfo);
  // Comes before the session test so that the spinner also goes away when the user has changed
  // meanwhile.
  if (isViewLoaded()) Toast::hideActivity(view());
  // An avatar uploaded for a user who has left since is not the next user's.
  if (!HMUserData::sharedInstance().isSessionGeneration(uploadSession_)) return;
  // An accepted avatar is stored, reported and shown by the upload's own answer.
  if (flag == 1) Toast::show(L("TOAST_UPDATE_AVATAR_FAILED"));
}

void HMUserInfoVC::showUploadedAvatar(const QImage& picture) {
  if (userPic_) userPic_->setImage(HMMineUI::roundAvatar(picture, 50));
}

// --- logout ------------------------------------------------------------------------

void HMUserInfoVC::onQuitLoginClick() { HMUserLogout::logout(); }
