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
    momentHandler_->requestBegin();
    isBeginRefresh_ = false;
    return;
  }
  momentHandler_->requestDropDown(arrayData_.isEmpty() ? 0 : arrayData_.first()->aidValue());
}

void HMMomentsVC::pullUp() {
  momentHandler_->requestPullUp(arrayData_.isEmpty() ? 0 : arrayData_.last()->aidValue());
}

void HMMomentsVC::responseForRequestType_data(qint64 type, const CLMomentList& data) {
  switch (type) {
    case 2:
      arrayData_ = data;
      if (header_) header_->endRefreshing();
      // A first page shorter than a request's count holds every article there is.
      if (footer_) footer_->setHidden(data.size() < HMHttpServiceMoments::kArticlesPerPage);
      break;
    case 0:
      for (auto it = data.crbegin(); it != data.crend(); ++it) arrayData_.prepend(*it);
      if (header_) header_->endRefreshing();
      break;
    case 1:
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
    // Refused once, the list pages no further for the rest of the page's life.
    if (footer_) footer_->endRefreshingWithNoMoreData();
  } else if (header_) {
    header_->endRefreshing();
  }
}

void HMMomentsVC::responseErrorWithReason(const QString& reason) {
  if (header_) header_->endRefreshing();
  if (footer_) footer_->endRefreshing();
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
