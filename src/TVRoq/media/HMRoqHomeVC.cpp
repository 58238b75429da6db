/*
 * Runs the TV-assistant home as a table of three one-row sections: banner, search bar and category
 * list. The first view load shows what is stored and starts a request; when that ends, the entries
 * are dropped and the table reloads, which makes datas() read them again. Row heights and cells
 * draw on the same cached lists, so they agree. Taps come back through callbacks that hold guarded
 * pointers, because the cells' views and the request may outlive the controller.
 */
#include "HMRoqHomeVC.h"

#include "ACLanguageUtil.h"
#include "HMEdgeFollower.h"
#include "HMPageRegistry.h"
#include "HMRoqHomeBanner.h"
#include "HMSevAdView.h"
#include "HMRoqHomeHandler.h"
#include "HMRoqHomeListView.h"
#include "HMRoqHomeSearchView.h"
#include "HMRoqMediaVC.h"
#include "HMRoqRButton.h"
#include "ZEVCurState.h"
#include "ZEVDevOperation.h"
#include "ZEVSearchViewController.h"
#include "platform/core/AppContext.h"
#include "platform/core/Log.h"
#include "platform/net/Reachability.h"
#include "platform/ui/ApplicationLifecycle.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/Window.h"

using namespace platform::ui;

namespace {
// Whether a TV-assistant home has appeared in this run.
struct HMRoqHomeRunState {
  bool autoConnectStarted = false;
};
const QString kRoqHomeCellId = QStringLiteral("RoqHomeCellIdentifier");

}  // namespace

HMRoqHomeVC::HMRoqHomeVC(QObject* parent) : HMMoreSecondBase(parent) {}

HMRoqHomeVC::~HMRoqHomeVC() = default;

void HMRoqHomeVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initViews();
}

void HMRoqHomeVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(QStringLiteral("影视互动"));
  rightBtn_ = HMRoqRButton::initWithController(this);
  navigationItem()->setRightBarButtonItem(new BarButtonItem(rightBtn_));
  tableView_ = new TableView(TableViewStyle::Plain, view());
  // The table takes the key window's size, or the view's when there is no window, less 64 at the
  // top.
  const QSize screen = Window::keyWindow() ? Window::keyWindow()->size() : view()->size();
  tableView_->setGeometry(0, 64, screen.width(), std::max(0, screen.height() - 64));
  setBackgroundPattern(tableView_, Image::named(QStringLiteral("remote_back_ground")));
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  tableView_->showsVerticalScrollIndicator = false;
  tableView_->showsHorizontalScrollIndicator = false;
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->show();
  using platform::net::Reachability;
  // The table already has its data source here, so without a network the stored or default entries
  // still show and only the request is skipped.
  if (Reachability::shared().status() == Reachability::Status::NotReachable) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                kNoNetworkToastMs, Toast::Position::Center, {}, view());
    return;
  }
  QPointer<HMRoqHomeVC> self(this);
  // The success flag is ignored on purpose of the reread: after a failure getCategoryDatas returns
  // the earlier cache or the default list. The guarded pointer covers a reply that comes after the
  // page was closed.
  HMRoqHomeHandler::roqRequestListdataWithBlock([self](bool, const auto&) {
    if (!self) return;
    // Read again: a good reply is in the cache now.
    self->datas_.clear();
    self->datasRead_ = false;
    if (self->tableView_) self->tableView_->reloadData();
  });
}

void HMRoqHomeVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  if (rightBtn_) rightBtn_->refreshStatus();
  // Held only from here until viewWillDisappear, so a hidden home shows no connection messages.
  connectObservation_ = platform::core::NotificationCenter::defaultCenter().observe(
      QStringLiteral("NOTIFICATION_CONNECTSTATECHANGE"),
      [self = QPointer<HMRoqHomeVC>(this)](const auto&) {
        if (self) self->changConnectStatus();
      });
}

void HMRoqHomeVC::viewDidAppear(bool animated) {
  HMMoreSecondBase::viewDidAppear(animated);
  // Kept in the application context, not in this object, so a second home opened in the same run
  // does not start the connection again.
  auto& run = platform::core::AppContext::current().service<HMRoqHomeRunState>();
  if (run.autoConnectStarted) return;
  // Set before the state check, so the attempt is used up by the first appearance even when the
  // application is not active then.
  run.autoConnectStarted = true;
  if (ApplicationLifecycle::shared().state() == ApplicationLifecycle::Active) {
    devOperation().devOperationStart();
  }
}

void HMRoqHomeVC::viewWillDisappear(bool animated) {
  HMMoreSecondBase::viewWillDisappear(animated);
  connectObservation_.reset();
}

ZEVDevOperation& HMRoqHomeVC::devOperation() { return ZEVDevOperation::sharedManager(); }

void HMRoqHomeVC::changConnectStatus() {
  // Reads the current state when the notification arrives; the notification's own content is not
  // used.
  const bool connected = ZEVCurState::sharedManager().m_isConnected();
  Toast::show(connected ? QStringLiteral("设备已连接") : QStringLiteral("设备已断开连接"),
              kConnectToastMs, Toast::Position::Center, {}, view());
  updateRightButton();
}

void HMRoqHomeVC::updateRightButton() {
  if (rightBtn_) rightBtn_->refreshStatus();
}

const QList<HMRoqHomeCategoryModel>& HMRoqHomeVC::datas() {
  // A flag, not a test for an empty list, marks the read as done, so an empty result is not read
  // from storage again at each height or cell request. The returned reference is to the member
  // that the request's completion clears, so it should not be kept.
  if (!datasRead_) {
    datas_ = HMRoqHomeHandler::getCategoryDatas();
    datasRead_ = true;
  }
  return datas_;
}

const QList<QJsonObject>& HMRoqHomeVC::adDatas() {
  if (!adDatasRead_) {
    // Read once per controller: the reload after the request refreshes the entries but leaves
    // these items as they are.
    adDatas_ = HMRoqBannerSource::shared().getRoqStorageData();
    adDatasRead_ = true;
  }
  return adDatas_;
}

// Opens the page for an entry by its media type. A type other than 1 or 2 does nothing, and
// neither does a tap while the controller is outside a navigation stack.
void HMRoqHomeVC::handlerMediaListClickedWith(const HMRoqHomeCategoryModel& record) {
  NavigationController* nav = navigationController();
  if (!nav) return;
  if (record.media_type() == 2) {
    // The page is created by name through the registry and may be absent, hence the null check.
    ViewController* page =
        HMPageRegistry::sharedInstance().pageWithClassName(QStringLiteral("HMLocalMediaMainVC"));
    if (!page) {
      platform::core::Log::info(QStringLiteral("tvmedia"), QStringLiteral("no local media page"));
      return;
    }
    nav->pushViewController(page, true);
    return;
  }
  if (record.media_type() == 1) {
    // fromJson lets empty texts through, so they are stopped here before a category page is opened
    // with no id or title.
    if (record.category_id().isEmpty() || record.category_name().isEmpty()) return;
    ZEVMediaCategoryModel category;
    category.setM_mediaCategoryId(record.category_id());
    category.setM_mediaCategoryName(record.category_name());
    nav->pushViewController(new HMRoqMediaVC(category), true);
  }
}

int HMRoqHomeVC::numberOfSectionsInTableView(TableView&) { return 3; }

int HMRoqHomeVC::numberOfRowsInSection(TableView&, int section) {
  return section >= 0 && section < 3 ? 1 : 0;
}

qreal HMRoqHomeVC::heightForRowAtIndexPath(TableView&, IndexPath p) {
  switch (p.section) {
    case 0:
      // With no items the row has height 0 and setAdBanner_items adds nothing, so the section
      // takes up no room.
      return adDatas().isEmpty() ? 0 : HMSevAdView::getAdBannerSizeWith(adDatas()).height();
    case 1:
      return HMRoqHomeSearchView::getRoqHomeSearchViewHeight();
    case 2:
      // One row holds all the entries, so its height is that of the whole column, and 0 when there
      // are none.
      return HMRoqHomeListView::getRoqHomeListViewHeightWith(datas());
    default:
      return 0;
  }
}

TableViewCell* HMRoqHomeVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  TableViewCell* cell = t.dequeueReusableCellWithIdentifier(kRoqHomeCellId);
  // The section decides the content, not the cell: all three share one identifier, so a reused
  // cell may still hold another section's views.
  if (!cell) cell = new TableViewCell(TableViewCellStyle::Default, kRoqHomeCellId);
  cell->selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(cell, Qt::transparent);
  for (QObject* o : cell->contentView()->children()) {
    // Deletion waits for the event loop, which keeps the child list unchanged during this loop.
    // Hiding at once stops the old content from showing together with the new until then.
    if (auto* w = qobject_cast<QWidget*>(o)) w->deleteLater(), w->hide();
  }
  // Uses the row's own height function, cut to whole pixels: 283.75 becomes 283.
  cell->resize(t.width(), int(heightForRowAtIndexPath(t, p)));
  switch (p.section) {
    case 0:
      setAdBanner_items(cell, adDatas());
      break;
    case 1:
      setSearchViewWith(cell);
      break;
    case 2:
      setMediaListWith_items(cell, datas());
      break;
    default:
      break;
  }
  return cell;
}

void HMRoqHomeVC::setAdBanner_items(TableViewCell* cell, const QList<QJsonObject>& items) {
  if (items.isEmpty()) return;
  // The same size function gives the row height, so the banner fills its row exactly apart from
  // the cut to whole pixels.
  const QSizeF size = HMSevAdView::getAdBannerSizeWith(items);
  auto* banner = new HMSevAdView(QRect(0, 0, int(size.width()), int(size.height())), items,
                                 cell->contentView());
  setBackgroundColor(banner, Qt::transparent);
  QPointer<HMRoqHomeVC> self(this);
  banner->addBannerClickedBlock([self](const HMServerActionObj& action) {
    // The controller is passed on as the page the action starts from, so the action is dropped
    // once the controller is gone.
    if (self) HMPageRegistry::sharedInstance().runAdAction(self, action.targetId(), action.args);
  });
  banner->addBannerEndDecelerationBlock([] {});
  banner->show();
}

void HMRoqHomeVC::setSearchViewWith(TableViewCell* cell) {
  auto* search = new HMRoqHomeSearchView(cell->contentView());
  new HMEdgeFollower(cell->contentView(), search);
  QPointer<HMRoqHomeVC> self(this);
  search->onActionSearchBlock([self] {
    // Both the controller and its navigation stack are checked at the time of the tap, not when
    // the cell is built.
    if (self && self->navigationController()) {
      self->navigationController()->pushViewController(new ZEVSearchViewController, true);
    }
  });
  search->show();
}

void HMRoqHomeVC::setMediaListWith_items(TableViewCell* cell,
                                         const QList<HMRoqHomeCategoryModel>& items) {
  // The list copies the records it is given, so clearing datas_ later does not affect the buttons
  // already on screen.
  auto* list = new HMRoqHomeListView(items, cell->contentView());
  new HMEdgeFollower(cell->contentView(), list);
  QPointer<HMRoqHomeVC> self(this);
  list->onActionWithBlock([self](const HMRoqHomeCategoryModel& record) {
    // The record belongs to the list view and is passed by reference, so it is valid for the
    // length of this call only.
    if (self) self->handlerMediaListClickedWith(record);
  });
  list->show();
}
