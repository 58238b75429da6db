#include "HMMoreVC.h"

#include "ACLanguageUtil.h"
#include "HMNotificationHandler.h"
#include "HMNotificationNames.h"
#include "HMUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
QString L(const QString& key) { return ACLanguageUtil::sharedInstance().localizedStringForKey(key); }
}  // namespace

HMMoreVC::HMMoreVC(QObject* parent) : HMMainBaseVC(parent) {
  auto& center = platform::core::NotificationCenter::defaultCenter();
  center.addObserver(this, HMNotificationFormRedFlagsOfOrders,
                     [this](const auto&) { showOrdersMarker(true); });
  center.addObserver(this, NOTIFICATION_AUTO_LOGIN_COMPLETE, [this](const auto&) { updateUserInfo(); });
  center.addObserver(this, NOTIFICATION_LOGIN_QUIT, [this](const auto&) { updateUserInfo(); });
  center.addObserver(this, NOTIFICATION_LANGUAGE_CHANGED, [this](const auto&) { applyTexts(); });
  auto& user = HMUserData::sharedInstance();
  connect(&user, &HMUserData::sh_NicknameChanged, this, &HMMoreVC::updateUserInfo);
  connect(&user, &HMUserData::sh_AvatarChanged, this, &HMMoreVC::updateUserInfo);
  connect(&user, &HMUserData::shUserStateChanged, this, &HMMoreVC::updateUserInfo);
}

void HMMoreVC::viewDidLoad() {
  HMMainBaseVC::viewDidLoad();
  QWidget* root = view();
  setBackgroundColor(root, rgb(240, 240, 240));
  const int w = root->width();

  auto* header = new View(root);
  header->setGeometry(0, 64, w, 96);
  setBackgroundColor(header, Qt::white);
  avatar_ = new ImageView(header);
  avatar_->setGeometry(16, 16, 64, 64);
  avatar_->setContentMode(ContentMode::ScaleAspectFill);
  nickname_ = new Label(header);
  nickname_->setObjectName(QStringLiteral("mineNickname"));
  nickname_->setGeometry(96, 24, w - 112, 24);
  nickname_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 18));
  nickname_->setTextColor(rgb(58, 58, 58));
  mobile_ = new Label(header);
  mobile_->setGeometry(96, 52, w - 112, 20);
  mobile_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  mobile_->setTextColor(rgb(130, 130, 130));

  ordersRow_ = new Button(root);
  ordersRow_->setObjectName(QStringLiteral("mineOrders"));
  ordersRow_->setGeometry(0, 172, w, 48);
  setBackgroundColor(ordersRow_, Qt::white);
  ordersTitle_ = new Label(ordersRow_);
  ordersTitle_->setGeometry(16, 12, w - 60, 24);
  ordersTitle_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 16));
  ordersTitle_->setTextColor(rgb(58, 58, 58));
  ordersTitle_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ordersDot_ = new View(ordersRow_);
  ordersDot_->setObjectName(QStringLiteral("mineOrdersDot"));
  ordersDot_->setGeometry(w - 30, 19, 10, 10);
  setBackgroundColor(ordersDot_, rgb(182, 18, 26));
  ordersDot_->setAttribute(Qt::WA_TransparentForMouseEvents);
  ordersDot_->setVisible(ordersMarker_);
  connect(ordersRow_, &Control::touchUpInside, this, &HMMoreVC::onOrdersClicked);

  applyTexts();
}

void HMMoreVC::applyTexts() {
  setTitle(L(QStringLiteral("TAB_MINE")));
  hmNavigation()->setNavBarTitle(title());
  if (ordersTitle_) ordersTitle_->setText(L(QStringLiteral("MORE_MY_ORDERS")));
  updateUserInfo();
}

void HMMoreVC::updateUserInfo() {
  if (!isViewLoaded()) return;
  const auto& user = HMUserData::sharedInstance();
  const bool loggedIn = user.shUserState() == HMUserData::kStateLoggedIn;
  const QImage picture = user.sh_Avatar();
  avatar_->setImage(loggedIn && !picture.isNull() ? Image::fromPixmap(QPixmap::fromImage(picture))
                                                  : Image::named(QStringLiteral("userpic_default")));
  nickname_->setText(loggedIn ? user.sh_Nickname() : L(QStringLiteral("MORE_LOGIN")));
  mobile_->setText(loggedIn ? user.sh_Mobile() : QString());
}

bool HMMoreVC::isOrdersMarkerShown() const { return ordersMarker_; }

void HMMoreVC::showOrdersMarker(bool shown) {
  ordersMarker_ = shown;
  if (ordersDot_) ordersDot_->setVisible(shown);
}

void HMMoreVC::onOrdersClicked() {
  showOrdersMarker(false);
  auto& handler = HMNotificationHandler::sharedInstance();
  if (auto record = handler.latesHandledRedFlagsForKey(HMNotificationFormRedFlagsOfOrders)) {
    record->setModelChecked(true);
    handler.saveLatestHandledRedFlags_forKey(record, HMNotificationFormRedFlagsOfOrders);
  }
}
