/*
 * Builds the slide-out menu and keeps it in step with the user's data, the points total, the
 * language and the stored remote choice. Remote rows are drawn from arrayDevice_, a copy of the
 * device list that is read on first use; resetting it makes the next access read the list again.
 * Selecting a remote, renaming one and deleting the chosen one all go through
 * changeRemoteWithDevice, which posts the change, stores the id and reloads the table. Observers
 * are registered in the constructor, before the views are built, so the refresh methods check
 * their view pointers first.
 */
#include "HMLeftMenuVC.h"

#include <QFontMetricsF>
#include <algorithm>

#include <QtMath>

#include "ACLanguageUtil.h"
#include "HMIntegralHandler.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "STAlertView.h"
#include "platform/core/Clock.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/NotificationCenter.h"
#include "platform/core/Preferences.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Gesture.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"
#include "HMServiceData.h"
#include "HMAppShell.h"

using namespace platform::ui;
using platform::core::NotificationCenter;
using platform::core::Preferences;

namespace {
QString leftMenuText(const QString& key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(key);
}
QSize leftMenuScreen() { return platform::core::DeviceInfo::shared().profile().size(); }
// Read from the preferences on each call, so row checks and comparisons follow what
// changeRemoteWithDevice stored last; it equals kNoneChosen when no remote is chosen.
QString chosenId() { return Preferences::standard().stringForKey(HMLeftMenuVC::kChosenKey); }
}  // namespace

// ---- HMLeftLoginView

HMLeftLoginView::HMLeftLoginView(const QRect& frame, QWidget* parent) : Button(parent) {
  setObjectName(QStringLiteral("leftLoginView"));
  setGeometry(frame);
  setBackgroundColor(this, Qt::transparent);
  imageV_ = new ImageView(this);
  imageV_->setGeometry(10, 10, 46, 46);
  // The text column starts 20 after the 46-wide avatar and ends 10 before the frame's edge: a
  // 270-wide header gives left 76, right 260 and labels 184 wide.
  const int left = 10 + 46 + 20, right = frame.width() - 10;
  labelTitle_ = new Label(this);
  labelTitle_->setObjectName(QStringLiteral("leftNickname"));
  labelTitle_->setGeometry(left, 33 - 10 - 10, right - left, 20);
  labelTitle_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  labelTitle_->setTextColor(Qt::white);
  labelTitle_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  labelSubTitle_ = new Label(this);
  labelSubTitle_->setObjectName(QStringLiteral("leftPoints"));
  labelSubTitle_->setGeometry(left, 33 + 10 - 7, right - left, 15);
  labelSubTitle_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 12));
  labelSubTitle_->setTextColor(rgb(255, 73, 48));
  labelSubTitle_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Fills the same three views as updateLoginUserInfo, so whichever of the two ran last decides what
// the header shows.
void HMLeftLoginView::setDefaultInfo() {
  imageV_->setImage(Image::named(QStringLiteral("userpic_default")));
  labelTitle_->setText(leftMenuText(QStringLiteral("MORE_LOGIN")));
  labelSubTitle_->setText(HMServiceData::sharedInstance().dynLeftLogin());
}

// ---- HMSynButton

HMSynButton::HMSynButton(const QRect& frame, QWidget* parent) : Button(parent) {
  setGeometry(frame);
  btnSynchronize_ = new Button(this);
  btnSynchronize_->setGeometry(0, 0, 50, 50);
  btnSynchronize_->setTitle(leftMenuText(QStringLiteral("LEFT_SYNCHRONIZE")));
  btnSynchronize_->setTitleColor(QColor::fromRgbF(0.9, 0.9, 0.9, 0.8));
  btnSynchronize_->setTitleColor(QColor::fromRgbF(1, 1, 1, 0.6), platform::ui::StateHighlighted);
  btnSynchronize_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  const int h = ::leftMenuScreen().height();
  // The icon grows with the two tallest screen heights named here and is 20 for the others. It is
  // centred on the 50-high title button: a side of 20 puts it at y 15.
  const double s = h == 736 ? 25.8 : h == 667 ? 23.4 : 20;
  imageSynchronize_ = new ImageView(Image::named(QStringLiteral("left_syn")), this);
  imageSynchronize_->setGeometry(QRectF(50, (50 - s) / 2, s, s).toRect());
}

// Each call adds connections and removes none, so a second call makes both handlers run on a
// touch.
void HMSynButton::addTarget_action_forControlEvents(std::function<void()> action) {
  connect(this, &Control::touchUpInside, this, action);
  connect(btnSynchronize_, &Control::touchUpInside, this, action);
}

void HMSynButton::syncrhroizetoCircling(bool on) { on ? startAnimating() : stopAnimating(); }

// The timer only triggers redraws. The angle is computed from the clock time since startedMs_, so
// late or missed ticks do not slow the turning. Calling this while the icon spins starts the count
// of turns again.
void HMSynButton::startAnimating() {
  startedMs_ = platform::core::clock().elapsedMs();
  spin_.startRepeating(16, [this] {
    // The first tick after the last turn ends the run: it stops the timer and puts the icon
    // upright.
    if (!isAnimating()) return stopAnimating();
    platform::ui::setRotation(imageSynchronize_, rotation() * M_PI / 180.0);
  });
}

void HMSynButton::stopAnimating() {
  startedMs_ = -1;
  spin_.stop();
  platform::ui::setRotation(imageSynchronize_, 0);
}

// The run lasts kTurnMs * kTurns, 500 * 20 = 10000 ms. This turns false by the clock alone,
// possibly a little before the next tick calls stopAnimating and sets startedMs_ back to -1.
bool HMSynButton::isAnimating() const {
  return startedMs_ >= 0 && platform::core::clock().elapsedMs() - startedMs_ < kTurnMs * kTurns;
}

double HMSynButton::rotation() const {
  if (!isAnimating()) return 0;
  // The remainder is the time into the current turn: 625 ms after the start it is 125, a quarter
  // of 500, which gives -90 degrees. The caller converts to radians.
  const qint64 into = (platform::core::clock().elapsedMs() - startedMs_) % kTurnMs;
  return -360.0 * double(into) / kTurnMs;
}

// ---- HMLeftMenuVC

HMLeftMenuVC::HMLeftMenuVC(QObject* parent) : ViewController(parent) { initNotification(); }

HMLeftMenuVC::~HMLeftMenuVC() {
  // Qt would drop these connections only in the QObject destructor, after this class's members are
  // gone. Cutting them here keeps a late signal from running updateLoginUserInfo on destroyed
  // members.
  for (const auto& c : observations_) disconnect(c);
}

void HMLeftMenuVC::initNotification() {
  auto& center = NotificationCenter::defaultCenter();
  center.addObserver(this, NOTIFICATION_UPDATE_LEFT_LIST, [this](const auto&) {
    // The stored id is looked up again because the list has changed. A null result moves the
    // choice to kNoneChosen; otherwise the device found is announced again. reloadData then drops
    // the cached rows, which the reload inside changeRemoteWithDevice does not do.
    changeRemoteWithDevice(HMGainListData::sharedInstance().getDeviceWithRemoteID(chosenId()));
    reloadData();
  });
  center.addObserver(this, NOTIFICATION_AUTO_LOGIN_COMPLETE, [this](const auto&) { updateLoginUserInfo(); });
  center.addObserver(this, NOTIFICATION_USER_INFO_CHANGED, [this](const auto&) { updateLoginUserInfo(); });
  center.addObserver(this, NOTIFICATION_CHANGE_NAME_TOO_LONG, [this](const auto&) {
    toast(QStringLiteral("TOAST_LEFT_CHANGE_NAME"), 1500);
  });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  auto& user = HMUserData::sharedInstance();
  observations_ << connect(&user, &HMUserData::sh_NicknameChanged, this, [this] { updateLoginUserInfo(); });
  observations_ << connect(&user, &HMUserData::sh_AvatarChanged, this, [this] { updateLoginUserInfo(); });
  observations_ << connect(&HMIntegralHandler::sharedInstance().integralModel(),
                           &HMIntegralModel::currentIntegralChanged, this,
                           [this] { updateLoginUserInfo(); });
}

void HMLeftMenuVC::viewDidLoad() {
  // initViews must come first, since updateLoginUserInfo does nothing until loginView_ exists.
  initViews();
  updateLoginUserInfo();
}

void HMLeftMenuVC::initViews() {
  const int W = leftMenuScreen().width(), H = leftMenuScreen().height();
  QWidget* root = view();
  root->setObjectName(QStringLiteral("leftMenu"));
  // Created first so that it lies beneath its siblings: Qt stacks later children of the same
  // parent on top.
  auto* background = new ImageView(Image::named(QStringLiteral("left_background")), root);
  background->setGeometry(0, 0, W, H);
  
  loginView_ = new HMLeftLoginView(QRect(0, 20, 270, 66), root);
  connect(loginView_, &Control::touchUpInside, this, &HMLeftMenuVC::onLoginClicked);

  auto* bar = new ImageView(Image::named(QStringLiteral("left_title_bacground")), root);
  bar->setGeometry(0, 86, W, 48);
    titleLabel_ = new Label(bar);
  titleLabel_->setGeometry(10, 0, 150, 50);
  titleLabel_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 20));
  titleLabel_->setTextColor(Qt::white);
  titleLabel_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  auto* line = new View(bar);
  line->setGeometry(0, 48, W, 1);
  setBackgroundColor(line, Qt::black);

  tableView_ = new TableView(TableViewStyle::Plain, root);
  tableView_->setObjectName(QStringLiteral("leftTable"));
  // The table ends at H - 28 while the voice button starts at H - 44, so they share a 16-high
  // strip. The button is created after the table and therefore covers it there; swapping the two
  // would change which one is on top.
  tableView_->setGeometry(0, 134, W - 60, H - 162);
  setBackgroundColor(tableView_, Qt::transparent);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);

  voiceButton_ = new Button(root);
  voiceButton_->setObjectName(QStringLiteral("leftVoice"));
  voiceButton_->setGeometry(0, H - 44, W - 60, 48);
  voiceButton_->setBackgroundImage(Image::named(QStringLiteral("left_title_bacground")));
  voiceButton_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  voiceButton_->setTitleColor(Qt::white);
  voiceButton_->setTitleColor(QColor::fromRgbF(1, 1, 1, 0.6), platform::ui::StateHighlighted);
  auto* icon = new ImageView(Image::named(QStringLiteral("left_voice")), voiceButton_);
  icon->setObjectName(QStringLiteral("voiceIcon"));
  // Only the height set here lasts: applyTexts, called below, works out x from the title's width
  // and keeps y.
  icon->setGeometry(QRectF((W - 60) / 2.0 - 50 - 5, 24 - 8.75, 10, 17.5).toRect());
  connect(voiceButton_, &Control::touchUpInside, this, &HMLeftMenuVC::onBtnVoiceClicked);
  applyTexts();
}

void HMLeftMenuVC::applyTexts() {
  if (titleLabel_) titleLabel_->setText(leftMenuText(QStringLiteral("LEFT_REMOTE_LIST")));
  if (voiceButton_) {
    const QString title = leftMenuText(QStringLiteral("LEFT_VOICE_REMOTE"));
    voiceButton_->setTitle(title);
    // The microphone stands left of the centred title; a longer title (English) pushes it
    // further left so the two never overlap.
    if (auto* icon = voiceButton_->findChild<ImageView*>(QStringLiteral("voiceIcon"))) {
      const qreal half = voiceButton_->width() / 2.0;
      const qreal text = QFontMetricsF(platform::ui::font(QStringLiteral("Helvetica"), 18))
                             .horizontalAdvance(title);
      // The 10-wide icon keeps a gap of 8 to the text. On a 260-wide button half is 130: a title
      // 60 wide gives min(75, 82) = 75, the usual place, while one 120 wide gives min(75, 52) =
      // 52. The lower bound of 4 keeps the icon inside the button for very long titles.
      const qreal x = std::max<qreal>(4, std::min(half - 55, half - text / 2 - 8 - 10));
      icon->move(qRound(x), icon->y());
    }
  }
  // The points caption and the add row's title are translated too, so the header and the table are
  // refreshed along with the fixed labels.
  if (isViewLoaded()) updateLoginUserInfo();
  if (tableView_) tableView_->reloadData();
}

void HMLeftMenuVC::updateLoginUserInfo() {
  if (!loginView_) return;
  auto& user = HMUserData::sharedInstance();
  loginView_->labelTitle()->setText(user.sh_Nickname());
  const qint64 points = HMIntegralHandler::sharedInstance().integralModel().currentIntegral();
  loginView_->labelSubTitle()->setText(
      QStringLiteral("%1:%2").arg(leftMenuText(QStringLiteral("LEFT_MY_INTEGRAL"))).arg(points));
  // Shown until avatarLoad_ delivers a picture, and kept if it delivers none.
  loginView_->imageV()->setImage(Image::named(QStringLiteral("userpic_default")));
  // The picture of this user's session and address only (a late one of a user who has
  // logged out is dropped), and none of the ended user's while their session ends.
  QPointer<ImageView> avatar = loginView_->imageV();
  avatarLoad_.load([avatar](const QImage& image) {
    // The pointer turns null if the image view is destroyed before the picture arrives.
    if (avatar) avatar->setImage(Image::fromPixmap(QPixmap::fromImage(image)));
  });
}

void HMLeftMenuVC::onLoginClicked() {
  NotificationCenter::defaultCenter().post(NOTIFICATION_LOGIN_ACTION);
}
void HMLeftMenuVC::onAddClicked() { NotificationCenter::defaultCenter().post(NOTIFICATION_ADD_ACTION); }
void HMLeftMenuVC::onBtnVoiceClicked() {
  NotificationCenter::defaultCenter().post(NOTIFICATION_LEFT_VOICE_ACTION);
}

// A null device means that no remote is chosen: the notification then carries an empty QVariant
// and kNoneChosen is stored. The post comes before the preference is written, so an observer that
// runs during the post still reads the previous id under kChosenKey and should use the device it
// is handed.
void HMLeftMenuVC::changeRemoteWithDevice(const CLDevicePtr& device) {
  NotificationCenter::defaultCenter().post(
      NOTIFICATION_LEFT_CHANGE_REMOTE,
      device ? QVariant::fromValue(device) : QVariant());
  Preferences::standard().setString(kChosenKey, device ? device->remoteID() : kNoneChosen);
  Preferences::standard().synchronize();
  // Rows compare their id with the stored one while being filled, so the check mark moves only
  // when the table is reloaded after the write.
  if (tableView_) tableView_->reloadData();
}

void HMLeftMenuVC::reloadData() {
  // The cache has to go before the table reloads, or the rows would be filled from the old list.
  arrayDevice_.reset();
  if (tableView_) tableView_->reloadData();
}

// When the list cannot be read, an empty one is cached and stays until the next reset. The
// returned reference points into arrayDevice_, so it must not be used after arrayDevice_.reset().
QList<CLDevicePtr>& HMLeftMenuVC::arrayDevice() {
  if (!arrayDevice_) arrayDevice_ = HMGainListData::sharedInstance().getDeviceList().value_or(QList<CLDevicePtr>());
  return *arrayDevice_;
}

void HMLeftMenuVC::selectRemoteAtRow(int row) {
  if (row < 0 || row >= arrayDevice().size()) return;
  CLDevicePtr device = arrayDevice().at(row);
  // For type 3 the list is read again and the device taken from the fresh copy. That copy may be
  // shorter, so the row is checked a second time.
  if (typeIdOf(*device) == 3) {
    arrayDevice_.reset();
    if (row >= arrayDevice().size()) return;
    device = arrayDevice().at(row);
  }
  // A tap on the remote already chosen posts nothing and leaves the menu open.
  if (device->remoteID() == chosenId()) return;
  changeRemoteWithDevice(device);
  if (auto* menu = HMAppShell::slideMenu()) menu->closeLeftMenu();
}

// The cached row is removed by index and the stored remote by id, and nothing here checks that
// they match, so the caller must pass the id and the row of the same remote.
void HMLeftMenuVC::deleteDeviceInListWithDeviceName_listIndex(const QString& remoteId, int index) {
  QList<CLDevicePtr>& list = arrayDevice();
  if (index < 0 || index >= list.size()) return;
  list.removeAt(index);
  HMGainListData::sharedInstance().deleteDeciceWithRemoteId(remoteId);
  if (remoteId == chosenId()) {
    // The list has already lost the row, so index - 1 is the remote above it. Deleting the chosen
    // B from A, B, C (index 1) selects A; deleting the chosen A (index 0) selects B, now first.
    // Deleting the last one left passes null, which stores kNoneChosen.
    CLDevicePtr next;
    if (index > 0 && index - 1 < list.size()) {
      next = list.at(index - 1);
    } else if (!list.isEmpty()) {
      next = list.first();
    }
    changeRemoteWithDevice(next);
  }
  if (tableView_) tableView_->reloadData();
}

void HMLeftMenuVC::deleteRemoteAtRow(int row) {
  if (row < 0 || row >= arrayDevice().size()) return;
  // Held by value because the row leaves the list in the next call, while the analytics event
  // below still needs the device.
  const CLDevicePtr device = arrayDevice().at(row);
  deleteDeviceInListWithDeviceName_listIndex(device->remoteID(), row);
  // The behaviour report depends on the user state; the analytics event is sent in any state.
  if (HMUserData::sharedInstance().shUserState() == 2) {
    HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({7});
  }
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_deleteremote"),
      {{QStringLiteral("remote_name"), originName(*device)},
       {QStringLiteral("remote_type"), typeNameZh(*device)},
       {QStringLiteral("remote_brand"), device->devBrand().brand_name_en()}});
}

// A device without a type record falls back to the type id of its brand. The result picks the
// row's icon and decides whether selectRemoteAtRow reads the list again.
qint64 HMLeftMenuVC::typeIdOf(const CLDevice& d) {
  return d.devType() ? d.devType()->type_id() : d.devBrand().type_id();
}

QString HMLeftMenuVC::typeNameZh(const CLDevice& d) {
  return d.devType() ? d.devType()->name_zh() : QString();
}

QString HMLeftMenuVC::originName(const CLDevice& d) {
  return d.devBrand().brand_name_en() + typeNameZh(d);
}

int HMLeftMenuVC::calculateStringLength(const QString& text) {
  return STAlertView::calculateStringLength(text);
}

void HMLeftMenuVC::startRenameAtRow(int row) {
  if (row < 0 || row >= arrayDevice().size()) return;
  const CLDevicePtr device = arrayDevice().at(row);
  // The alert answers later, when the menu may be gone and the rows may have changed. The handler
  // therefore holds the menu weakly and keeps the device itself instead of its row.
  QPointer<HMLeftMenuVC> self(this);
  alertView_ = new STAlertView(
      leftMenuText(QStringLiteral("TOAST_CHANGENAME_CHANGENAME")), QString(), QString(),
      device->showName(), leftMenuText(QStringLiteral("TOAST_CHANGENAME_CANCEL")),
      leftMenuText(QStringLiteral("TOAST_CHANGENAME_OK")), [] {},
      [self, device](const QString& text) {
        if (self) self->renameRemote(device, text);
      },
      this);
}

// The checks run in order: empty, too long, already in use. Nothing is stored or reported until
// all three have passed.
void HMLeftMenuVC::renameRemote(const CLDevicePtr& device, const QString& text) {
  if (text.isEmpty()) return toast(QStringLiteral("TOAST_CHANGENAME_NAME_NO_NUL"), 1000);
  // The longest accepted name measures 9 by calculateStringLength; 10 is refused.
  if (calculateStringLength(text) >= 10) {
    return toast(QStringLiteral("TOAST_CHANGENAME_NAME_TOO_LONG"), 1000);
  }
  if (HMGainListData::sharedInstance().getShowNameList().value_or(QStringList()).contains(text)) {
    // The remote's own current name is no conflict: confirming it unchanged ends quietly, while a
    // name found in the list for another remote brings up the toast.
    if (text == device->showName()) return;
    return toast(QStringLiteral("TOAST_CHANGENAME_NAME_SAME"), 1000);
  }
  if (HMUserData::sharedInstance().shUserState() == 2) {
    HMIntegralHandler::sharedInstance().reportUserBehaviorWithID({8});
  }
  HMGainListData::sharedInstance().updateShowNameWithRemoteId_showName(device->remoteID(), text);
  platform::kits::Analytics::shared().event(
      QStringLiteral("id_remote_modify"), {{QStringLiteral("remote_name_origin"), originName(*device)},
                                           {QStringLiteral("remote_name_modified"), text}});
  // The new name is already in the stored list, so the reload inside changeRemoteWithDevice reads
  // rows that carry it. The device held here gets the name as well, because it is the one sent
  // with the notification.
  arrayDevice_.reset();
  device->setShowName(text);
  // Renaming also selects: the renamed remote becomes the chosen one even if another was chosen
  // before.
  changeRemoteWithDevice(device);
  Preferences::standard().setString(kChosenKey, device->remoteID());
  Preferences::standard().synchronize();
}

void HMLeftMenuVC::toast(const QString& key, qint64 ms) {
  const QSize s = leftMenuScreen();
  // Takes a text key, not the text. Without a loaded view the toast gets no parent, which can
  // happen because the name-too-long observer is registered in the constructor.
  Toast::show(leftMenuText(key), ms, Toast::Position::Point,
              QPointF(s.width() / 2.0, s.height() / 2.0), isViewLoaded() ? view() : nullptr);
}

int HMLeftMenuVC::numberOfRowsInSection(TableView&, int section) {
  return section == 0 ? int(arrayDevice().size()) : 1;
}

qreal HMLeftMenuVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  // The add row's 80 leaves 20 above and below its 40-high button.
  return p.section == 0 ? 44 : 80;
}

TableViewCell* HMLeftMenuVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const int W = leftMenuScreen().width(), H = leftMenuScreen().height();
  if (p.section == 1) {
    // Built anew on every request, so its title is always in the current language. Its identifier
    // differs from that of the remote rows, so it is not handed out as one of them.
    auto* cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("leftAddBtn"));
    cell->setBackgroundColor(Qt::transparent);
    cell->selectionStyle = CellSelectionStyle::None;
    auto* add = new Button(cell->contentView());
    add->setObjectName(QStringLiteral("leftAddButton"));
    // Centred in the W - 60 that the table covers: on a 320-wide screen x is (320 - 60 - 212) / 2
    // = 24.
    add->setGeometry((W - 60 - 212) / 2, 20, 212, 40);
    add->setBackgroundImage(Image::named(QStringLiteral("left_btn_add")));
    add->setTitle(leftMenuText(QStringLiteral("LEFT_ADDREMOTE")));
    add->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 22));
    add->setTitleColor(Qt::white);
    add->setTitleColor(QColor::fromRgbF(1, 1, 1, 0.6), platform::ui::StateHighlighted);
    connect(add, &Control::touchUpInside, this, &HMLeftMenuVC::onAddClicked);
    return cell;
  }
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(QStringLiteral("leftTable"));
  // Subviews and the long press are added only to a new cell. A reused one still has them, so
  // whatever depends on the remote must be set after this block.
  if (!cell) {
    cell = new TableViewCell(TableViewCellStyle::Default, QStringLiteral("leftTable"));
    cell->setBackgroundColor(Qt::transparent);
    cell->selectionStyle = CellSelectionStyle::None;
    auto* icon = new ImageView(cell->contentView());
    platform::ui::setTag(icon, 101);
    icon->setGeometry(10, 4, 35, 35);
    // The name must end before the check mark at W - 105. On a 320 by 568 screen it ends at 55 +
    // 160 = 215, exactly where the mark begins.
    const int w = H == 736 ? 230 : H == 667 ? 200 : H == 568 ? 160 : 150;
    auto* name = new Label(cell->contentView());
    platform::ui::setTag(name, 102);
    name->setGeometry(55, 11, w, 22);
    name->setTextColor(Qt::white);
    name->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
    name->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    auto* check = new ImageView(Image::named(QStringLiteral("left_icon_selected")), cell->contentView());
    platform::ui::setTag(check, 103);
    check->setObjectName(QStringLiteral("leftChecked"));
    check->setGeometry(W - 105, 11, 22, 22);
    auto* dark = new View(cell->contentView());
    dark->setGeometry(0, 43, W, 1);
    setBackgroundColor(dark, Qt::black);
    auto* light = new View(cell->contentView());
    light->setGeometry(0, 44, W, 1);
    setBackgroundColor(light, QColor::fromRgbF(1, 1, 1, 0.1));
    QPointer<TableViewCell> weakCell(cell);
    auto* press = new LongPressGestureRecognizer([this, weakCell](GestureRecognizer& g) {
      // Only the start of the press counts, so that one press opens one rename alert.
      if (g.state() != GestureState::Began || !weakCell || !tableView_) return;
      // The row is looked up when the press happens, because a reused cell may by then show a
      // different remote than when the handler was made.
      if (auto path = tableView_->indexPathForCell(weakCell)) startRenameAtRow(path->row);
    });
    press->addToView(cell);
  }
  // The index is not checked here. It relies on numberOfRowsInSection having counted the same
  // cached list, so a change to that list must be followed by a table reload.
  const CLDevicePtr device = arrayDevice().at(p.row);
  // The tags set above find the subviews again, and the casts rely on each tag keeping its view
  // type. The icon name ends in the type id, so type 3 shows "left_3".
  static_cast<ImageView*>(viewWithTag(cell, 101))
      ->setImage(Image::named(QStringLiteral("left_%1").arg(typeIdOf(*device))));
  auto* name = static_cast<Label*>(viewWithTag(cell, 102));
  name->setText(device->showName());
  name->setObjectName(QStringLiteral("leftRemote_") + device->remoteID());
  viewWithTag(cell, 103)->setVisible(device->remoteID() == chosenId());
  return cell;
}

void HMLeftMenuVC::commitEditingStyle(TableView&, CellEditingStyle style, IndexPath p) {
  // The add row is row 0 of section 1; without the section check, its index would stand for the
  // first remote.
  if (style == CellEditingStyle::Delete && p.section == 0) deleteRemoteAtRow(p.row);
}

void HMLeftMenuVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  // A tap in section 1 is ignored here; the add button has its own touch handler.
  if (p.section == 0) selectRemoteAtRow(p.row);
}

QString HMLeftMenuVC::titleForDeleteConfirmationButtonForRowAtIndexPath(TableView&, IndexPath) {
  return leftMenuText(QStringLiteral("LEFT_DELETE"));
}
