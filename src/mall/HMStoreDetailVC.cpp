/*
 * Shows one store and lets the reader follow, share, call or walk to it. Loading builds the kits,
 * the views and the delegates; each appearance then asks the server for the detail and the follow
 * state by shop_code_. The detail's answer fills the panel and the pictures and sets
 * coordinateMendian_ before the route search starts. Follow taps and state requests share
 * attentionStamp_, so a late state answer cannot undo a tap. Server callbacks hold the screen
 * through a QPointer, since an answer may come after it is gone.
 */
#include "HMStoreDetailVC.h"

#include "ACLanguageUtil.h"
#include "HMCallPrompt.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMUserData.h"
#include "HMPlugInShare.h"
#include "HMStoreHandler.h"
#include "HMStoreLocationCheck.h"
#include "HMStoreMapVC.h"
#include "HMStoreScreens.h"
#include "HMUserData.h"
#include "platform/core/DeviceInfo.h"
#include "platform/core/Log.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

namespace {
QString storeDetailText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QString::fromLatin1(key));
}
constexpr int kBottomBarHeight = 70;
constexpr int kInfoHeight = 104;
}  // namespace

// The store's place is not known yet, so the base gets an empty position for it until onDetail
// sets the real one.
HMStoreDetailVC::HMStoreDetailVC(const QString& shopCode, const GeoPosition& user, QObject* parent)
    : HMRouteMapScreen(GeoPosition{}, user, parent), shop_code_(shopCode) {
  setObjectName(QStringLiteral("HMStoreDetailVC"));
}

// Inside a destructor the virtual call reaches this class's own detachDelegates, while
// geocodesearch_ still exists.
HMStoreDetailVC::~HMStoreDetailVC() { detachDelegates(); }

void HMStoreDetailVC::viewDidLoad() {
  HMRouteMapScreen::viewDidLoad();
  makeKits();
  // Made before attachDelegates runs, which sets the handler only on a geocoder that exists.
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  initNav();
  initViews();
  attachDelegates();
  // The follow key was made with an empty title; this gives it the "not followed" text until the
  // state answer comes.
  updateAttentionTitle();
}

void HMStoreDetailVC::initNav() {
  HMStoreScreens::setUpNavigation(this, storeDetailText("STORE_DETAIL_TITLE"),
                                  [this] { onBackClicked(); });
  auto* share = new Button();
  share->setObjectName(QStringLiteral("storeShare"));
  share->resize(60, 40);
  share->setTitle(storeDetailText("STORE_DETAIL_SHARE"));
  share->setTitleColor(Qt::white);
  share->setTitleFont(font(QStringLiteral("Helvetica"), 16));
  connect(share, &Control::touchUpInside, this, [this] { onShareClicked(); });
  navigationItem()->setRightBarButtonItem(new BarButtonItem(share, navigationItem()));
}

void HMStoreDetailVC::initViews() {
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  const int W = platform::core::DeviceInfo::shared().profile().width;
  imageBanner_ = new HMStoreDetailBannerView(QRect(0, 64, W, W / 2), root);
  infoView_ = new HMStoreDetailInfoView(root);
  QPointer<HMStoreDetailVC> self(this);
  // The panel keeps this block, so it holds the screen weakly and does nothing once the screen is
  // gone.
  infoView_->onActionBlock([self] {
    if (self) self->onTelephoneClicked();
  });

  MapView* map = makeMap(root, QStringLiteral("storeDetailMap"));

  bottomBar_ = new QWidget(root);
  bottomBar_->setObjectName(QStringLiteral("storeBottomBar"));
  setBackgroundPattern(bottomBar_, Image::named(QStringLiteral("remote_back_ground")));
  btnAttention_ = HMStoreScreens::longButton(bottomBar_, QStringLiteral("btnAttention"), QString());
  connect(btnAttention_, &Control::touchUpInside, this, [this] { onAttentionClicked(); });

  if (auto* v = qobject_cast<View*>(root)) {
    v->onLayout = [self] {
      if (self) self->layoutViews();
    };
  }
  // Placed once by hand, so the first geometry does not wait for a layout pass.
  layoutViews();
  // The store's coordinates come only with the detail, so the map opens on the user.
  map->setCenterCoordinate(coordinateUser_, true);
}

// Stacks banner, panel, map and bottom bar from the top, with the map taking what is left. For a
// 375 x 667 view the banner is 187 high, the panel starts at 251, the map at 355 with a height of
// 667 - 70 - 355 = 242, and the bar at 597.
void HMStoreDetailVC::layoutViews() {
  QWidget* root = view();
  const int W = root->width(), H = root->height();
  const int bannerH = W / 2;
  if (imageBanner_) imageBanner_->setGeometry(0, 64, W, bannerH);
  const int infoTop = 64 + bannerH;
  if (infoView_) infoView_->setGeometry(0, infoTop, W, kInfoHeight);
  const int mapTop = infoTop + kInfoHeight;
  // On a short view the rest can be negative: with a height of 400 and a width of 375 it is 400 -
  // 70 - 355 = -25, which becomes 0.
  if (mapView_) mapView_->setGeometry(0, mapTop, W, std::max(0, H - kBottomBarHeight - mapTop));
  if (bottomBar_) bottomBar_->setGeometry(0, H - kBottomBarHeight, W, kBottomBarHeight);
  if (btnAttention_) btnAttention_->setGeometry(20, (kBottomBarHeight - 45) / 2, W - 40, 45);
}

void HMStoreDetailVC::attachDelegates() {
  HMRouteMapScreen::attachDelegates();
  // Wired as the screen's, though nothing is asked of it here.
  if (geocodesearch_)
    geocodesearch_->setHandler([](const platform::kits::ReverseGeocodeResult&) {});
}

void HMStoreDetailVC::detachDelegates() {
  HMRouteMapScreen::detachDelegates();
  if (geocodesearch_) geocodesearch_->setHandler({});
}

void HMStoreDetailVC::viewWillAppear(bool animated) {
  HMRouteMapScreen::viewWillAppear(animated);
  // Asked at each appearance and not once at load, so coming back to the page renews the detail
  // and the follow state.
  requestDetail();
}

void HMStoreDetailVC::viewDidDisappear(bool animated) {
  HMRouteMapScreen::viewDidDisappear(animated);
  // Nothing to hide unless the share key was tapped, as onShareClicked makes the plug-in.
  if (pluginShare_) pluginShare_->hideSharedMenu();
}

void HMStoreDetailVC::requestDetail() {
  QPointer<HMStoreDetailVC> self(this);
  HMStoreHandler& handler = HMStoreHandler::sharedInstance();
  handler.requestStoreDetailWithShopCode_block(shop_code_,
                                               [self](int flag, const HMStoreDetailObj& d) {
                                                 // A failed answer leaves the page with what it
                                                 // already shows.
                                                 if (self && flag == 0) self->onDetail(d);
                                               });
  // A follow-state answer tells the state as it was when it was asked: it applies only
  // while no follow tap and no later state request came after it.
  const quint64 ask = ++attentionStamp_;
  handler.searchIsAlreadAttentionStoreWithShopCode_block(
      shop_code_, [self, ask](int flag, bool followed) {
        // Example: the state is asked with stamp 1 and a follow tap then raises the stamp to 2;
        // the late answer still carries 1 and is dropped, so the key keeps the tap's result.
        if (!self || flag != 0 || ask != self->attentionStamp_) return;
        self->isAttention_ = followed;
        self->updateAttentionTitle();
      });
}

void HMStoreDetailVC::onDetail(const HMStoreDetailObj& d) {
  if (infoView_) {
    infoView_->labelTitle()->setText(d.shop_name());
    infoView_->labelTelephone()->setTitle(d.contact_tel(), StateNormal);
    infoView_->labelAddress()->setText(d.address());
  }
  if (imageBanner_) imageBanner_->setDataWithArray(d.pics());
  // Set before the search, because until now the store's end of the route was the empty position
  // from the constructor.
  coordinateMendian_ = GeoPosition{d.lat(), d.lng()};
  onWalkSearch();
}

void HMStoreDetailVC::updateAttentionTitle() {
  if (!btnAttention_) return;
  // The title names what a tap will do, not the present state: a followed store offers the cancel
  // text.
  btnAttention_->setTitle(isAttention_ ? storeDetailText("STORE_DETAIL_ATTENTION_CANCEL")
                                       : storeDetailText("STORE_DETAIL_ATTENTION_OK"));
}

void HMStoreDetailVC::onAttentionClicked() {
  // One request at a time: the key waits for the answer.
  if (followRunning_) return;
  followRunning_ = true;
  // Makes the answers of state requests already on their way out of date.
  ++attentionStamp_;
  if (btnAttention_) btnAttention_->setEnabled(false);
  // Fixed now and captured, so the answer applies what was sent even if isAttention_ changes
  // meanwhile.
  const bool follow = !isAttention_;
  QPointer<HMStoreDetailVC> self(this);
  // A follow earns its points whatever becomes of this page, while its session lasts.
  const quint64 session = HMUserData::sharedInstance().sessionGeneration();
  HMStoreHandler::sharedInstance().requestStoreAttentionWithShopCode_follow_block(
      shop_code_, follow, [self, follow, session](int flag) {
        // Stands before the check of self, so the points are reported even when the page has been
        // closed; an unfollow or a failure reports nothing.
        if (flag == 0 && follow) {
          HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession(
              {kFollowBehaviour}, session);
        }
        if (!self) return;
        // Released before the flag is looked at, so a failed request leaves the key ready for
        // another try.
        self->followRunning_ = false;
        if (self->btnAttention_) self->btnAttention_->setEnabled(true);
        if (flag != 0) return;
        // The state becomes the action that was sent.
        self->isAttention_ = follow;
        self->updateAttentionTitle();
      });
}

QString HMStoreDetailVC::telephoneUrl(const QString& title) {
  // Only a number: the title comes from the shop server.
  const QString url = QStringLiteral("tel://") + title;
  // An empty title is tested by itself, as the address would still hold the bare scheme. The empty
  // result tells onTelephoneClicked that there is nothing to call.
  if (title.isEmpty() || !HMIRSharedFunction::isOpenableUrl(url)) return {};
  return url;
}

void HMStoreDetailVC::onTelephoneClicked() {
  // The number is read back from the key's title, so the one asked about is the one on screen.
  const QString title = infoView_ ? infoView_->labelTelephone()->title(StateNormal) : QString();
  const QString url = telephoneUrl(title);
  if (url.isEmpty()) {
    platform::core::Log::info(QStringLiteral("store"), QStringLiteral("no number to call"));
    return;
  }
  // The shop server's number, confirmed by the reader before it is dialled.
  HMCallPrompt::askToCallAddress(url, QStringLiteral("store"), view());
}

void HMStoreDetailVC::onShareClicked() {
  if (!pluginShare_) pluginShare_ = std::make_unique<HMPlugInShare>(this);
  pluginShare_->showSharedMenu();
}

void HMStoreDetailVC::onClickedMapBlank(MapView*, const GeoPosition&) {
  // The check shows its own alert when it refuses, so there is nothing more to tell here.
  if (!HMStoreLocationCheck::checkLocationCanUse(locService_.get())) return;
  // The store comes first and the user second, the reverse of the route's direction; both are one
  // type, so swapped arguments would still compile.
  auto* mapVC = new HMStoreMapVC(coordinateMendian_, coordinateUser_);
  auto* nav = new NavigationController(mapVC);
  presentViewController(nav, true);
}

void HMStoreDetailVC::onBackClicked() { dismissViewControllerAnimated(true); }
