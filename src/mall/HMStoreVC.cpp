/*
 * Shows the stores' main screen: an address bar over a table whose section 0 is a two-row menu and
 * whose section 1 lists the followed stores. currentCoordinate_ is the point everything opened
 * from here starts from; location fixes, the place picker and the nearby stores' notification all
 * change it through setCoordinate, which also refreshes the address. The followed stores are
 * loaded on each appearance, and updateUnreadMsg then combines them with the chat conversations to
 * order the rows and mark the unread ones. Kit handlers and the chat-list observer are in place
 * only while the screen is on show, so appearing and disappearing must stay paired.
 */
#include "HMStoreVC.h"

#include "ACLanguageUtil.h"
#include "ChatViewController.h"
#include "HMChatSession.h"
#include "HMLocationData.h"
#include "HMNotificationNames.h"
#include "HMStoreCell.h"
#include "HMStoreCell1.h"
#include "HMStoreHandler.h"
#include "HMStoreLocationCheck.h"
#include "HMStoreMsgNearVC.h"
#include "HMStoreNearVC.h"
#include "HMUserData.h"
#include "platform/core/NotificationCenter.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using platform::kits::GeoPosition;

namespace {
const QString kMenuCellId = QStringLiteral("HMStoreCell");
const QString kStoreCellId = QStringLiteral("HMStoreCell1");
const QString kPageType = QStringLiteral("门店主页");

QString storeText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

void logEvent(const char* id, const QVariantMap& attributes) {
  platform::kits::Analytics::shared().event(QLatin1String(id), attributes);
}
}  // namespace

HMStoreVC::HMStoreVC(QObject* parent) : HMMoreSecondBase(parent) {
  // Observed once for the screen's life: the nearby stores hand their place back while
  // they cover this screen.
  platform::core::NotificationCenter::defaultCenter().addObserver(
      this, NOTIFICATION_STORE_NEAR_BACK, [this](const platform::core::Notification& n) {
        const QVariantMap& info = n.userInfo;
        // Both keys are required, because a missing one would read as 0 and move the place to a
        // wrong point.
        if (!info.contains(QStringLiteral("latitude")) ||
            !info.contains(QStringLiteral("longitude"))) {
          return;
        }
        setCoordinate({info.value(QStringLiteral("latitude")).toDouble(),
                       info.value(QStringLiteral("longitude")).toDouble()});
      });
}

HMStoreVC::~HMStoreVC() = default;

// Built on first use and then kept. The order matters: cellForRowAtIndexPath picks icon and badge
// by row number, and didSelectRowAtIndexPath picks the screen to open the same way.
QStringList HMStoreVC::arrayNearItem() {
  if (arrayNearItem_.isEmpty()) {
    arrayNearItem_ = {storeText("STORE_DRAVELLO_NEARBY"), storeText("STORE_MESSAGE_NEARBY")};
  }
  return arrayNearItem_;
}

void HMStoreVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  locService_ = platform::kits::LocationSource::create();
  geocodesearch_ = platform::kits::ReverseGeocoder::create();
  // Both kit objects must exist by now, since attachKitHandlers does nothing if either is missing.
  // The call in viewWillAppear then finds the handlers attached and returns.
  attachKitHandlers();
  // Set before the steps below, which ask for the address and the nearby messages around it.
  currentCoordinate_ = HMLocationData::sharedInstance().coordinate();
  chatLogin();
  initViews();
  if (locationCanUse()) {
    // The address of the starting place shows until the first fix moves it.
    onReverseGeocode();
    locService_->startUpdatingLocation();
  }
  // The badge's count is asked for around the starting place; setCoordinate does not ask again
  // when the place moves.
  requestNearbyMessage();
}

void HMStoreVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  attachKitHandlers();
  requestAttentionList();
  auto& center = platform::core::NotificationCenter::defaultCenter();
  // Removed before it is added, so that appearing twice in a row does not run the update twice.
  // Naming the notification leaves the constructor's observer alone.
  center.removeObserver(this, NOTIFICATION_UPDATE_HUANXIN_LIST);
  center.addObserver(this, NOTIFICATION_UPDATE_HUANXIN_LIST, [this](const auto&) {
    // Reorders the rows and takes the new snapshot before the reload, which reads both.
    updateUnreadMsg();
    if (tableView_) tableView_->reloadData();
  });
}

void HMStoreVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  // viewWillAppear does not start the updates again, so a place picked or handed back later is not
  // overwritten by a new fix.
  if (locService_) locService_->stopUpdatingLocation();
  detachKitHandlers();
  platform::core::NotificationCenter::defaultCenter().removeObserver(
      this, NOTIFICATION_UPDATE_HUANXIN_LIST);
}

void HMStoreVC::attachKitHandlers() {
  // The flag is set only when both kit objects exist, which lets detachKitHandlers use them
  // without a null check.
  if (handlersAttached_ || !locService_ || !geocodesearch_) return;
  handlersAttached_ = true;
  QPointer<HMStoreVC> self(this);
  locService_->setHandlers(
      [self](const QList<GeoPosition>& positions) {
        // Of several positions in one delivery the last is taken; an empty delivery changes
        // nothing.
        if (self && !positions.isEmpty()) self->setCoordinate(positions.last());
      },
      [](int) {});
  geocodesearch_->setHandler([self](const platform::kits::ReverseGeocodeResult& r) {
    if (self && self->localView_ && r.error == 0) self->localView_->address()->setText(r.address);
  });
}

void HMStoreVC::detachKitHandlers() {
  if (!handlersAttached_) return;
  handlersAttached_ = false;
  locService_->setHandlers({}, {});
  geocodesearch_->setHandler({});
}

// Signs the chat in as the user in force (an earlier user's session ends first).
void HMStoreVC::chatLogin() { HMChatSession::loginAsCurrentUser({}); }

void HMStoreVC::initViews() {
  setNavTitle(storeText("SEV_MENDIAN"));
  QWidget* root = view();
  const Image pattern = Image::named(QStringLiteral("remote_back_ground"));
  setBackgroundPattern(root, pattern);

  localView_ = new HMLocalView(root);
  connect(localView_, &Control::touchUpInside, this, [this] { onLocalViewClicked(); });

  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(QStringLiteral("storeTable"));
  setBackgroundPattern(table, pattern);
  table->setSeparatorStyle(SeparatorStyle::None);
  table->scrollsToTop = true;
  table->rowHeight = kRowHeight;
  table->registerCellClass(kMenuCellId, [](const QString& id) {
    return new HMStoreCell(TableViewCellStyle::Default, id);
  });
  table->registerCellClass(kStoreCellId, [](const QString& id) {
    return new HMStoreCell1(TableViewCellStyle::Default, id);
  });
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;

  QPointer<HMStoreVC> self(this);
  const auto layout = [self] {
    if (!self || !self->tableView_) return;
    QWidget* v = self->view();
    self->localView_->setGeometry(0, 64, v->width(), 44);
    // The bar ends at 108 and a gap of 10 follows, so the table starts at 118 and takes the
    // remaining height, or 0 in a shorter view.
    const int top = 64 + 44 + 10;
    self->tableView_->setGeometry(0, top, v->width(), std::max(0, v->height() - top));
  };
  if (auto* v = qobject_cast<View*>(root)) v->onLayout = layout;
  layout();
}

bool HMStoreVC::locationCanUse() {
  return HMStoreLocationCheck::checkLocationCanUse(locService_.get());
}

void HMStoreVC::setCoordinate(const GeoPosition& at) {
  currentCoordinate_ = at;
  // Before the view is loaded there is neither a geocoder nor an address bar, so the point is only
  // stored.
  if (isViewLoaded()) onReverseGeocode();
}

void HMStoreVC::onLocalViewClicked() {
  // The picker depends on this check too, although the user chooses the place there by hand.
  if (!locationCanUse()) return;
  auto* picker = new HMStoreLocalVC(currentCoordinate_);
  picker->setDelegate(this, this);
  presentViewController(new NavigationController(picker), true);
  logEvent("id_store_dingwei", {{QStringLiteral("type"), kPageType}});
}

void HMStoreVC::onResultOfChooseCoordinate(const GeoPosition& coordinate) {
  setCoordinate(coordinate);
}

void HMStoreVC::onReverseGeocode() {
  // The address arrives later through the handler set in attachKitHandlers; the toast covers a
  // missing geocoder and a request that was not accepted.
  if (geocodesearch_ && geocodesearch_->reverseGeocode(currentCoordinate_)) return;
  Toast::show(QStringLiteral("地理位置解析失败"), 1500, Toast::Position::Center, {}, view());
}

void HMStoreVC::requestAttentionList() {
  QPointer<HMStoreVC> self(this);
  HMStoreHandler::sharedInstance().requestStoreListAttentionWithBlock(
      [self](int flag, const QList<HMStoreAttentionObj>& list) {
        // A failed answer leaves the list, its index and the rows as they were.
        if (!self || flag != 0) return;
        self->arrayAttention_ = list;
        // The index names only the stores of this list.
        self->dicAttention_.clear();
        for (const HMStoreAttentionObj& store : list) {
          // Keys are lower case because updateUnreadMsg looks conversations up by their
          // lower-cased chatter; both sides must change together.
          self->dicAttention_.insert(store.im_account().toLower(), store);
        }
        // A new list comes in the service's order, so the unread stores are moved up again before
        // the reload.
        self->updateUnreadMsg();
        if (self->tableView_) self->tableView_->reloadData();
      });
}

void HMStoreVC::requestNearbyMessage() {
  QPointer<HMStoreVC> self(this);
  HMStoreHandler::sharedInstance().requestStoreNearbyMessageWithLocation_block(
      currentCoordinate_.latitude, currentCoordinate_.longitude,
      [self](int flag, bool hasNew, qint64 count) {
        if (!self || flag != 0) return;
        self->badgeShown_ = hasNew;
        self->badgeCount_ = count;
        if (self->tableView_) self->tableView_->reloadData();
      });
}

void HMStoreVC::updateUnreadMsg() {
  // Kept as a member because hasUnread reads the same snapshot when the rows are drawn. Call this
  // before a reload, or the markers show the earlier state.
  snapshot_ = platform::kits::ChatKit::shared().conversations();
  for (const platform::kits::ChatConversation& c : snapshot_) {
    if (c.unreadMessagesCount == 0) continue;
    const auto found = dicAttention_.constFind(c.chatter.toLower());
    if (found == dicAttention_.constEnd()) continue;
    const qsizetype at = arrayAttention_.indexOf(found.value());
    // Skips both a store that is not found (-1) and one already on top (0). Each move goes to the
    // front, so the last unread conversation ends highest: with rows A, B, C and unread messages
    // from C and then B, the order becomes C, A, B and then B, C, A.
    if (at > 0) arrayAttention_.move(at, 0);
  }
}

bool HMStoreVC::hasUnread(const HMStoreAttentionObj& store) const {
  const QString account = store.im_account();
  for (const platform::kits::ChatConversation& c : snapshot_) {
    // The chat name may be the account as written or in lower case. The first conversation that
    // matches decides; a store without one counts as read.
    if (c.chatter == account || c.chatter == account.toLower()) {
      return c.unreadMessagesCount != 0;
    }
  }
  return false;
}

int HMStoreVC::numberOfSectionsInTableView(TableView&) { return 2; }

int HMStoreVC::numberOfRowsInSection(TableView&, int section) {
  return section == 0 ? int(arrayNearItem().size()) : int(arrayAttention_.size());
}

qreal HMStoreVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMStoreVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const int rows = numberOfRowsInSection(t, p.section);
  if (p.section == 0) {
    auto* cell = static_cast<HMStoreCell*>(t.dequeueReusableCellWithIdentifier(kMenuCellId, p));
    // value() gives an empty text for a row outside the list, where at() would require a valid
    // index.
    cell->title()->setText(arrayNearItem().value(p.row));
    cell->imageV()->setImage(Image::named(p.row == 0 ? QStringLiteral("store_near_mendian")
                                                     : QStringLiteral("store_near_msg")));
    // The badge of new nearby messages stays until row 1 is tapped.
    const bool badge = p.row == 1 && badgeShown_;
    // Set for both rows and both cases, since a reused cell may still show the badge of its
    // earlier row.
    cell->marker()->setHidden(!badge);
    if (badge) cell->marker()->setTitle(QString::number(badgeCount_), StateNormal);
    // The last row of the section has no line under it: with two menu rows, only row 0 shows one.
    cell->line()->setHidden(p.row == rows - 1);
    return cell;
  }
  auto* cell = static_cast<HMStoreCell1*>(t.dequeueReusableCellWithIdentifier(kStoreCellId, p));
  const HMStoreAttentionObj& store = arrayAttention_.at(p.row);
  cell->title()->setText(store.shop_name());
  cell->imageV()->setImageWithURL(QUrl(store.avatar_url()),
                                  Image::named(QStringLiteral("store_avatar1")));
  cell->marker()->setHidden(!hasUnread(store));
  cell->line()->setHidden(p.row == rows - 1);
  return cell;
}

qreal HMStoreVC::heightForHeaderInSection(TableView&, int section) {
  // This gap adds to the footer of section 0, so menu and followed stores stand two kSectionGap
  // apart.
  return section == 1 ? kSectionGap : 0;
}

qreal HMStoreVC::heightForFooterInSection(TableView&, int section) {
  return section == 0 ? kSectionGap : 0;
}

QWidget* HMStoreVC::viewForHeaderInSection(TableView& t, int section) {
  if (section != 1) return nullptr;
  auto* header = new QWidget;
  header->setObjectName(QStringLiteral("storeAttentionHeader"));
  setBackgroundColor(header, Qt::transparent);
  header->resize(t.width(), kSectionGap);
  // Without followed stores the title is left out, but the empty header still takes its height.
  if (!arrayAttention_.isEmpty()) {
    auto* label = new Label(header);
    label->setObjectName(QStringLiteral("storeAttentionTitle"));
    label->setText(storeText("STORE_ATTENTION"));
    label->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
    label->setTextColor(rgb(141, 140, 140));
    const int h = 16;
    // The label's bottom edge is 8 above the end of the header, and 20 stays free on each side: a
    // table 375 wide gives a label 335 wide.
    label->setGeometry(20, kSectionGap - 8 - h, t.width() - 40, h);
  }
  return header;
}

QWidget* HMStoreVC::viewForFooterInSection(TableView& t, int section) {
  if (section != 0) return nullptr;
  auto* footer = new QWidget;
  // Transparent, so that the table's background pattern shows through the gap.
  setBackgroundColor(footer, Qt::transparent);
  footer->resize(t.width(), kSectionGap);
  return footer;
}

void HMStoreVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  t.deselectRowAtIndexPath(p, false);
  NavigationController* nav = navigationController();
  if (p.section == 1) {
    if (p.row < 0 || p.row >= arrayAttention_.size()) return;
    // A copy rather than a reference into arrayAttention_, whose rows a new answer replaces and
    // updateUnreadMsg moves.
    const HMStoreAttentionObj store = arrayAttention_.at(p.row);
    logEvent("id_store_guanzhudemendian", {{QStringLiteral("shop_name"), store.shop_name()}});
    // A store without a chat account opens nothing.
    ChatViewController* chat =
        ChatViewController::initWithAttentionObj_coordinate(store, currentCoordinate_);
    if (chat && nav) nav->pushViewController(chat, true);
    return;
  }
  // Applies to the menu rows only; a followed store has been handled above and opens its chat
  // without the location check.
  if (!locationCanUse() || !nav) return;
  if (p.row == 0) {
    logEvent("id_store_fujindemendian", {{QStringLiteral("type"), kPageType}});
    nav->pushViewController(new HMStoreNearVC(currentCoordinate_), true);
  } else {
    logEvent("id_store_fujindexiaoxi", {{QStringLiteral("type"), kPageType}});
    // The flag keeps the badge away on later reloads, while the lines below hide it on the cell
    // already on show. It returns only if requestNearbyMessage reports new messages again.
    badgeShown_ = false;
    if (auto* cell = qobject_cast<HMStoreCell*>(t.cellForRowAtIndexPath(p))) {
      cell->marker()->setHidden(true);
    }
    nav->pushViewController(new HMStoreMsgNearVC(currentCoordinate_), true);
  }
}
