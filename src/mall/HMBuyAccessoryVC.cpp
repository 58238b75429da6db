/*
 * Shows a list of accessory offers and opens an offer's shop address when its row is tapped.
 * Stored offers fill the list at once; a request then goes out through the handler, and its answer
 * replaces them in responesData and reloads the table. The controller is the table's data source
 * and delegate as well as the handler's delegate, with arrayData_ as the one source for the rows.
 * While the list is in front, the side menu's swipe is turned off.
 */
#include "HMBuyAccessoryVC.h"

#include "ACLanguageUtil.h"
#include "HMAppShell.h"
#include "HMBuyAccessoryCell.h"
#include "HMIRSharedFunction.h"
#include "HMUIFunction.h"
#include "platform/kits/Analytics.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/SlideMenu.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
const QString kBuyAccessoryCellId = QStringLiteral("BuyAccessoryID");
const QString kBuyAccessoryHairline = QStringLiteral("accessoryHairline");
constexpr int kHairlineInset = 10;
constexpr int kBuyAccessoryBarsHeight = 64;

QString buyAccessoryText(const char* key) {
  return ACLanguageUtil::sharedInstance().localizedStringForKey(QLatin1String(key));
}

// The grey line at the bottom of a row, 10 points in from each side of the screen.
ImageView* hairlineOf(TableViewCell* cell, int screenWidth) {
  // Cells are reused, so a line made for an earlier row is looked up by its object name before a
  // new one is added.
  auto* line = cell->contentView()->findChild<ImageView*>(kBuyAccessoryHairline);
  if (!line) {
    line = new ImageView(cell->contentView());
    line->setObjectName(kBuyAccessoryHairline);
  }
  // The width follows the screen: 375 points give a line of 355. The limit keeps it from going
  // below zero.
  const QSizeF size(std::max(0, screenWidth - 2 * kHairlineInset), 1);
  line->setImage(Image::fromPixmap(
      QPixmap::fromImage(HMUIFunction::makeImageWithColor_Size(rgb(220, 220, 220), size))));
  line->setGeometry(kHairlineInset, HMBuyAccessoryVC::kRowHeight - 1, int(size.width()), 1);
  return line;
}
}  // namespace

HMBuyAccessoryVC::HMBuyAccessoryVC(QObject* parent) : HMMoreSecondBase(parent) {}

void HMBuyAccessoryVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  // The data comes first because initViews uses the handler and the table reads arrayData_.
  initDatas();
  initViews();
}

void HMBuyAccessoryVC::initDatas() {
  handler_ = HMBuyAccessoryHandler::init();
  // Set before any request is made, so that the answer has somewhere to go.
  handler_->setDelegate(static_cast<HMBuyAccessoryHandlerDelegate*>(this));
  arrayData_ = handler_->getStorageData();
}

void HMBuyAccessoryVC::initViews() {
  setNavTitle(buyAccessoryText("INDICATOR_BUY_BUTTON"));
  setIsSwipeBack(false);

  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("accessoryTable"));
  table->setGeometry(view()->rect());
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  auto* header = new QWidget;
  setBackgroundColor(header, Qt::transparent);
  header->resize(view()->width(), kHeaderHeight);
  table->setTableHeaderView(header);
  table->registerCellClass(kBuyAccessoryCellId, [](const QString& id) {
    // Every cell under this identifier is created here, which is what makes the plain cast in
    // cellForRowAtIndexPath valid.
    return new HMBuyAccessoryCell(TableViewCellStyle::Default, id);
  });
  table->rowHeight = kRowHeight;
  // The list starts under the translucent bar.
  table->setContentInset({kBuyAccessoryBarsHeight, 0, 0, 0});
  // The offset is the inset negated; the two must change together, or the top of the list would
  // not start at the bar's lower edge.
  table->setContentOffset(QPointF(0, -kBuyAccessoryBarsHeight));
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  tableView_ = table;
  if (auto* root = qobject_cast<View*>(view())) {
    // The root view's callback may run when the controller is already gone, so it holds a guarded
    // pointer rather than this.
    QPointer<HMBuyAccessoryVC> self(this);
    root->onLayout = [self] {
      if (self && self->tableView_) self->tableView_->setGeometry(self->view()->rect());
    };
  }

  // Sent after tableView_ is set, so even an immediate answer can reload the table. It goes out
  // without a network too; the message below merely tells the user, and the stored offers stay on
  // show.
  handler_->requestData();
  if (platform::net::Reachability::shared().status() ==
      platform::net::Reachability::Status::NotReachable) {
    Toast::show(buyAccessoryText("TOAST_NETWORK_CANNOT_WORK"), kToastMs, Toast::Position::Center);
  }
}

void HMBuyAccessoryVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  setMenuSwipe(false);
}

// Again once shown: whoever opened the list may have turned the swipe back on during the
// push (the emitter pop-up does when it closes).
void HMBuyAccessoryVC::viewDidAppear(bool animated) {
  HMMoreSecondBase::viewDidAppear(animated);
  setMenuSwipe(false);
}

void HMBuyAccessoryVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  // The swipe is turned on whatever its state was before the list opened.
  setMenuSwipe(true);
}

void HMBuyAccessoryVC::setMenuSwipe(bool on) {
  // Without a side menu there is nothing to switch.
  if (SlideMenuController* menu = HMAppShell::slideMenu()) menu->setPanEnabled(on);
}

void HMBuyAccessoryVC::responesData(const QList<CLBuyAccessory>& offers) {
  // The new offers replace the old ones as a whole. They are kept even when there is no table to
  // reload.
  arrayData_ = offers;
  if (tableView_) tableView_->reloadData();
}

void HMBuyAccessoryVC::onBackBtnClicked() {
  // A delegate that takes the call decides where to go, and the base class's own way back is then
  // skipped.
  if (delegate_.with([](HMBuyAccessoryVCDelegate& d) { d.showMainVCBuyAccessory(); })) return;
  HMMoreSecondBase::onBackBtnClicked();
}

// Picks the address by shop number; an empty result means that nothing is opened.
QString HMBuyAccessoryVC::addressToOpen(const CLBuyAccessory& offer) {
  const QString link = offer.link_url();
  switch (offer.mall_id()) {
    case 1:
    case 3:
      return link;
    case 2: {
      // Swaps the link's scheme for the shop app's: "https:" followed by "//item/7" becomes
      // "tmall:" followed by "//item/7". If that cannot be opened on this device, the web link is
      // used as it stands. A link without a colon has no second piece and gives an empty address.
      const QStringList pieces = link.split(QLatin1Char(':'));
      if (pieces.size() < 2) return QString();
      const QString app = QStringLiteral("tmall:%1").arg(pieces[1]);
      return HMIRSharedFunction::isOpenableUrl(app) ? app : link;
    }
    default:
      return QString();
  }
}

int HMBuyAccessoryVC::numberOfRowsInSection(TableView&, int) { return int(arrayData_.size()); }

qreal HMBuyAccessoryVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMBuyAccessoryVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  auto* cell =
      static_cast<HMBuyAccessoryCell*>(t.dequeueReusableCellWithIdentifier(kBuyAccessoryCellId, p));
  const CLBuyAccessory& offer = arrayData_.at(p.row);
  cell->imageV()->setImageWithURL(QUrl(offer.img_url()),
                                  Image::named(QStringLiteral("moments_list_default_image")));
  cell->channelLabel()->setText(offer.channel());
  cell->activityLabel()->setText(offer.activity());
  cell->priceLabel()->setText(offer.price());
  // Set on every pass, since a reused cell may come from the last row, where the line is hidden.
  // With four offers, row 2 shows it and row 3 does not.
  hairlineOf(cell, t.width())->setVisible(p.row < int(arrayData_.size()) - 1);
  return cell;
}

void HMBuyAccessoryVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  // Ignores a tap from another table, and a row that the current offers no longer cover.
  if (&t != tableView_.data() || p.row < 0 || p.row >= int(arrayData_.size())) return;
  // A copy, unlike the reference used for filling a cell: the channel is read again after the
  // address has been opened, and arrayData_ may be replaced in between.
  const CLBuyAccessory offer = arrayData_.at(p.row);
  const QString address = addressToOpen(offer);
  if (!address.isEmpty()) HMIRSharedFunction::openUrl(address);
  // The tap is counted even when the offer had no address to open.
  platform::kits::Analytics::shared().event(QStringLiteral("id_buy_accessory_every_clicked"),
                                            {{QStringLiteral("channel"), offer.channel()}});
}
