#include "HMMomentsVC.h"

#include <QVBoxLayout>

#include "ACLanguageUtil.h"
#include "HMMomentsCells.h"
#include "HMRefreshTexts.h"
#include "platform/net/Reachability.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMMomentsVC::HMMomentsVC(QObject* parent) : HMMoreSecondBase(parent) {}

HMMomentsVC::~HMMomentsVC() {
  if (momentHandler_) momentHandler_->setDelegate(static_cast<HMMomentHandlerDelegate*>(nullptr));
}

void HMMomentsVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  initDatas();
  initViews();
}

void HMMomentsVC::initDatas() {
  momentHandler_ = HMMomentHandler::create();
  momentHandler_->setDelegate(static_cast<HMMomentHandlerDelegate*>(this));
  arrayData_ = momentHandler_->getStorageData();
  isBeginRefresh_ = true;
}

void HMMomentsVC::initViews() {
  setNavTitle(ACLanguageUtil::sharedInstance().localizedStringForKey(
      QStringLiteral("MORE_HOME_ALLIANCE_CIRCLE")));
  auto* table = new TableView(TableViewStyle::Plain, view());
  table->setObjectName(QStringLiteral("momentsTable"));
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->setSeparatorStyle(SeparatorStyle::None);
  // The rows start below the translucent bar that lies over the top of the view.
  table->setContentInset({double(NavigationBar::kHeight), 0, 0, 0});
  table->registerCellClass(QLatin1String(HMMomentsElectricalCell::kIdentifier),
                           [](const QString& id) { return new HMMomentsElectricalCell(id); });
  table->registerCellClass(
      QLatin1String(HMMomentsElectricalNoPictureCell::kIdentifier),
      [](const QString& id) { return new HMMomentsElectricalNoPictureCell(id); });
  table->setDataSource(static_cast<TableViewDataSource*>(this));
  table->setDelegate(static_cast<TableViewDelegate*>(this));
  // A pushed page already covers the hidden tab bar: the list ends at the view's bottom.
  auto* layout = new QVBoxLayout(view());
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(table);
  tableView_ = table;

  QPointer<HMMomentsVC> self(this);
  auto* header = new RefreshStateHeader([self] {
    if (self) self->pullDown();
  });
  HMRefreshTexts::localize(header);
  header->attachTo(table);
  header_ = header;
  auto* footer = new RefreshFooter([self] {
    if (self) self->pullUp();
  });
  HMRefreshTexts::localize(footer);
  footer->attachTo(table);
  footer_ = footer;

  if (platform::net::Reachability::shared().status() ==
      platform::net::Reachability::Status::NotReachable) {
    Toast::show(ACLanguageUtil::sharedInstance().localizedStringForKey(
                    QStringLiteral("TOAST_NETWORK_CANNOT_WORK")),
                kToastMs, Toast::Position::Center);
  } else {
    header->beginRefreshing();
  }
}

void HMMomentsVC::pullDown() {
  if (isBeginRefresh_) {
    // What a pull-up out now asks for belongs to the list this load replaces.
    if (pullUp_) ++stalePullUps_;
    pullUp_.reset();
    firstLoad_ = loads_.beginRefresh();
    momentHandler_->requestBegin();
    isBeginRefresh_ = false;
    return;
  }
  momentHandler_->requestDropDown(arrayData_.isEmpty() ? 0 : arrayData_.first()->aidValue());
}

void HMMomentsVC::pullUp() {
  // Answers name only their type: no second pull-up while one the first load left is out.
  if (stalePullUps_ > 0) {
    if (footer_) footer_->endRefreshing();
    return;
  }
  QPointer<HMMomentsVC> self(this);
  loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    if (!self) return;
    self->pullUp_ = ticket;
    // The anchor is read when the request goes: after the first load, its last row.
    const CLMomentList& rows = self->arrayData_;
    self->momentHandler_->requestPullUp(rows.isEmpty() ? 0 : rows.last()->aidValue());
  });
}

void HMMomentsVC::pullUpEnded() {
  if (pullUp_) loads_.answered(*pullUp_);
  pullUp_.reset();
}

void HMMomentsVC::dropStalePullUp() {
  --stalePullUps_;
  // Its footer turned on for it; nothing else is loading more.
  if (footer_ && footer_->isRefreshing() && !loads_.loadingMore()) footer_->endRefreshing();
}

void HMMomentsVC::firstLoadEnded() {
  // A pull-up that waited for the first load goes now.
  const std::optional<platform::core::PagedLoads::Ticket> load = firstLoad_;
  firstLoad_.reset();
  if (load) loads_.answered(*load);
}

void HMMomentsVC::responseForRequestType_data(qint64 type, const CLMomentList& data) {
  switch (type) {
    case 2:
      arrayData_ = data;
      if (header_) header_->endRefreshing();
      // A first page shorter than a request's count holds every article there is.
      if (footer_) footer_->setHidden(data.size() < HMHttpServiceMoments::kArticlesPerPage);
      if (tableView_) tableView_->reloadData();
      firstLoadEnded();
      return;
    case 0:
      for (auto it = data.crbegin(); it != data.crend(); ++it) arrayData_.prepend(*it);
      if (header_) header_->endRefreshing();
      break;
    case 1:
      if (stalePullUps_ > 0) {
        dropStalePullUp();
        return;
      }
      pullUpEnded();
      arrayData_.append(data);
      if (footer_) {
        footer_->endRefreshing();
        // A shorter page ends the list: "load more" goes rather than stand under the last
        // article and ask again at every scroll to the end.
        if (data.size() < HMHttpServiceMoments::kArticlesPerPage) footer_->hide();
      }
      break;
    default:
      return;
  }
  if (tableView_) tableView_->reloadData();
}

void HMMomentsVC::responseFailedWithReason_type(const QString&, qint64 type) {
  if (type == 1) {
    if (stalePullUps_ > 0) {
      dropStalePullUp();
      return;
    }
    pullUpEnded();
    // Refused once, the list pages no further for the rest of the page's life.
    if (footer_) footer_->endRefreshingWithNoMoreData();
    return;
  }
  if (header_) header_->endRefreshing();
  if (type == 2) firstLoadEnded();
}

void HMMomentsVC::responseErrorWithReason_type(const QString& reason, qint64 type) {
  if (type == 1 && stalePullUps_ > 0) {
    dropStalePullUp();
    return;
  }
  if (type != 1 && header_) header_->endRefreshing();
  if (type != 0 && type != 2) {
    pullUpEnded();
    if (footer_) footer_->endRefreshing();
  }
  if (type == 2) firstLoadEnded();
  if (!reason.isEmpty())
    Toast::show(reason, Toast::kDefaultDurationMs, Toast::Position::Center, {}, view());
}

void HMMomentsVC::onDetailBack() {
  if (tableView_) tableView_->reloadData();
}

int HMMomentsVC::numberOfRowsInSection(TableView&, int) { return int(arrayData_.size()); }

qreal HMMomentsVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return HMMomentsCellBase::kRowHeight;
}

TableViewCell* HMMomentsVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const std::shared_ptr<CLMoment>& moment = arrayData_.at(p.row);
  // Only an empty picture address means no picture; a missing one shows the placeholder.
  const bool noPicture = !moment->img_url().isNull() && moment->img_url().isEmpty();
  const QString id = QLatin1String(noPicture ? HMMomentsElectricalNoPictureCell::kIdentifier
                                             : HMMomentsElectricalCell::kIdentifier);
  auto* cell = static_cast<HMMomentsCellBase*>(t.dequeueReusableCellWithIdentifier(id, p));
  cell->setMoment(*moment);
  return cell;
}

void HMMomentsVC::didSelectRowAtIndexPath(TableView& t, IndexPath p) {
  if (&t != tableView_.data() || p.row < 0 || p.row >= arrayData_.size()) return;
  auto* detail = new HMDetailVC;
  detail->setMoment(arrayData_.at(p.row));
  detail->setDelegate(static_cast<HMDetailVCDelegate*>(this));
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(detail, true);
  } else {
    delete detail;
  }
}
