/*
 * Shows the user's installation, cleaning and order-centre orders in one table, newest first. A
 * pull-down asks all three sources, and answerRefresh merges the answers as they arrive; a pull-up
 * fetches the next order-centre page, which answerMore appends. Both end in
 * reloadDataWithArray_loadMore, which keeps the gathered records in dataArray_ and the table's
 * order in sortedArray_. Tickets of loads_ tell current answers from outdated ones, and
 * currentPage_ is the index of the next order-centre page. The blocks hold the controller weakly,
 * since an answer may come after its end.
 */
#include "HMOrderManagerVC.h"

#include <algorithm>
#include <numeric>

#include "ACLanguageUtil.h"
#include "HMIRSharedFunction.h"
#include "HMOrderCell.h"
#include "HMOrderCommentsVC.h"
#include "HMOrderDetailVC.h"
#include "HMPointsUI.h"
#include "HMRefreshTexts.h"
#include "platform/ui/Image.h"
#include "platform/ui/Label.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMOrderManagerVC::HMOrderManagerVC(QObject* parent) : HMMoreSecondBase(parent) {
  setObjectName(QStringLiteral("HMOrderManagerVC"));
}

HMOrderManagerVC::~HMOrderManagerVC() {
  // Detached here so that a table that outlives the controller cannot call into it.
  if (tableView_) {
    tableView_->setDataSource(static_cast<TableViewDataSource*>(nullptr));
    tableView_->setDelegate(static_cast<TableViewDelegate*>(nullptr));
  }
}

void HMOrderManagerVC::viewDidLoad() {
  HMMoreSecondBase::viewDidLoad();
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_ORDER")));
  // Set before initViews, which starts the first refresh; refreshHeader copies this count into
  // pagesBefore.
  currentPage_ = 0;
  initViews();
}

void HMOrderManagerVC::viewWillAppear(bool animated) {
  HMMoreSecondBase::viewWillAppear(animated);
  if (!HMPointsUI::networkMayBeReachable()) {
    Toast::show(HMPointsUI::L(QStringLiteral("TOAST_NETWORK_CANNOT_WORK")), 1500,
                Toast::Position::Center, {}, view());
  }
}

namespace HMOrderPages {

TableView* makeTable(QWidget* root, const QString& objectName, TableViewDataSource* dataSource,
                     TableViewDelegate* delegate) {
  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(objectName);
  table->setGeometry(root->rect());
  table->setSeparatorStyle(SeparatorStyle::None);
  table->setBackgroundColor(Qt::transparent);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  // The rows start under the translucent bar.
  table->setContentInset({double(NavigationBar::kHeight), 0, 0, 0});
  // The negative offset matches the inset: row 0, at content position 0, appears one bar height
  // below the table's top edge.
  table->setContentOffset(QPointF(0, -NavigationBar::kHeight));
  table->setDataSource(dataSource);
  table->setDelegate(delegate);
  // The view has one layout hook, so the earlier one is captured and called from the new one.
  // Table and page are held weakly, because the hook may run after either is gone.
  if (auto* view = qobject_cast<View*>(root)) {
    QPointer<TableView> kept(table);
    QPointer<QWidget> page(root);
    auto before = view->onLayout;
    view->onLayout = [kept, page, before] {
      if (kept && page) kept->setGeometry(page->rect());
      if (before) before();
    };
  }
  return table;
}

}  // namespace HMOrderPages

void HMOrderManagerVC::initViews() {
  TableView* table = makeOrderPageTable(view(), QStringLiteral("orderTable"), this);
  table->rowHeight = kRowHeight;
  tableView_ = table;
  QPointer<HMOrderManagerVC> self(this);
  if (auto* root = qobject_cast<View*>(view())) {
    // The hook already installed runs first, then the 200 by 30 label is centred: in a view of 320
    // by 480 it goes to (60, 225).
    auto fill = root->onLayout;
    root->onLayout = [self, fill] {
      if (fill) fill();
      if (self && self->noDataLabel_) {
        self->noDataLabel_->move((self->view()->width() - 200) / 2,
                                 (self->view()->height() - 30) / 2);
      }
    };
  }
  auto* header = new RefreshStateHeader([self] {
    if (self) self->refreshHeader();
  });
  HMRefreshTexts::localize(header);
  header->attachTo(table);
  header_ = header;
  footer_ = new RefreshFooter(
      [self] {
        if (self) self->refreshFooter();
      },
      RefreshFooter::Kind::Back);
  HMRefreshTexts::localize(footer_.data());
  footer_->attachTo(table);
  header_->beginRefreshing();

  Button* comment = addRightBarTextButton(QStringLiteral("btnComment"), QStringLiteral("我要评价"));
  comment->setImage(Image::named(QStringLiteral("comments_icon")));
  comment->setTitleFont(font(QStringLiteral("Helvetica"), 15));
  comment->setTitleColor(Qt::white);
  comment->setTitleColor(rgb(255, 255, 255, 0.6), StateHighlighted);
  comment->setFixedSize(80, 40);
  connect(comment, &Control::touchUpInside, this, &HMOrderManagerVC::onCommentButtonPressed);
  commentButton_ = comment;
}

void HMOrderManagerVC::onCommentButtonPressed() { push(new HMOrderCommentsVC); }

// Takes over the page: without a navigation controller nothing would own it, so it is deleted
// here.
void HMOrderManagerVC::push(ViewController* page) {
  if (NavigationController* nav = navigationController()) {
    nav->pushViewController(page, true);
  } else {
    delete page;
  }
}

// --- loading ----------------------------------------------------------------------------

HMOrderManagerVC::Source HMOrderManagerVC::sourceOf(const HMOrderRecord& record) {
  if (std::holds_alternative<HMInstallOrderModel>(record)) return kInstall;
  if (std::holds_alternative<HMCleanOrderModel>(record)) return kClean;
  // Both remaining kinds, points and order-centre records, count as the order centre's, so every
  // record has a place in the per-source arrays of a Refresh.
  return kOrderCentre;
}

// Runs once per source, in whatever order the answers arrive, and updates the list after each one
// as soon as one has succeeded. Say installation brings 4 orders, cleaning failed with 2 on show
// before, and the order centre is still out: 4 + 2 = 6 rows appear, then 26 when the centre brings
// 20.
template <typename T>
void HMOrderManagerVC::answerRefresh(const std::shared_ptr<Refresh>& refresh, bool ok,
                                     const QList<T>* list, Source source) {
  if (!loads_.isCurrent(refresh->ticket)) {  // a newer refresh began
    ++droppedAnswers_;
    return;
  }
  ++refresh->answered;
  const bool succeeded = ok && list;
  if (succeeded) {
    ++refresh->succeeded;
    if (source == kOrderCentre) ++refresh->pages;
    for (const T& record : *list) refresh->gathered.append(HMOrderRecord(record));
  } else {
    // The source keeps what it showed, and the order centre its page count.
    refresh->failed[source] = true;
    // The source's old rows come back from before, so the count has to match them: with 3 pages
    // loaded earlier it returns to 3, and the next pull-up asks for index 3.
    if (source == kOrderCentre) refresh->pages = refresh->pagesBefore;
  }
  // Until a request succeeds the list on show is the one from before the refresh.
  if (refresh->succeeded > 0) {
    // A copy, so that the fallback rows added below do not enter gathered and show up twice after
    // the next answer.
    QList<HMOrderRecord> shown = refresh->gathered;
    for (int s = 0; s < kSources; ++s) {
      if (refresh->failed[s]) shown.append(refresh->before[s]);
    }
    // From here on the list is the refresh's, and so is the page count.
    currentPage_ = refresh->pages;
    reloadDataWithArray_loadMore(shown, false);
  }
  if (refresh->answered < kSources) return;
  // Nothing to show; when every request failed the header still ends.
  if (refresh->succeeded == 0 && header_ && header_->isRefreshing()) header_->endRefreshing();
  // A pull-up that waited for the refresh goes now, for the page after its rows.
  loads_.answered(refresh->ticket);
  endFooterUnlessLoading();
}

void HMOrderManagerVC::refreshHeader() {
  auto refresh = std::make_shared<Refresh>();
  refresh->ticket = loads_.beginRefresh();
  // Keeps the rows loaded so far, split by source, as the fallback for a source whose request
  // fails. The three blocks below share this one Refresh, so their counts add up in it.
  for (const HMOrderRecord& record : dataArray_) refresh->before[sourceOf(record)].append(record);
  refresh->pagesBefore = currentPage_;
  refresh_ = refresh;
  QPointer<HMOrderManagerVC> self(this);
  HMOrderHandler& handler = HMOrderHandler::sharedInstance();
  handler.requestNewOrdersAtPageIndex_pageSize_withBlock(
      0, kPageSize, [self, refresh](bool ok, const QList<HMNewOrder>* list) {
        if (self) self->answerRefresh(refresh, ok, list, kOrderCentre);
      });
  handler.requestInstallServiceOrdersWithBlock(
      [self, refresh](bool ok, const QList<HMInstallOrderModel>* list) {
        if (self) self->answerRefresh(refresh, ok, list, kInstall);
      });
  handler.requestAllCleanOrdersWithBlock(
      [self, refresh](bool ok, const QList<HMCleanOrderModel>* list) {
        if (self) self->answerRefresh(refresh, ok, list, kClean);
      });
}

void HMOrderManagerVC::refreshFooter() {
  QPointer<HMOrderManagerVC> self(this);
  // A pull-up asks the order centre alone; the other two sources are asked only by a refresh. The
  // lambda may have to wait for a running refresh, so it tests self again when it runs.
  const bool asked = loads_.requestMore([self](const platform::core::PagedLoads::Ticket& ticket) {
    if (!self) return;
    // The page is read when the request goes: after a refresh, the one after its rows.
    HMOrderHandler::sharedInstance().requestNewOrdersAtPageIndex_pageSize_withBlock(
        quint64(self->currentPage_), kPageSize,
        [self, ticket](bool ok, const QList<HMNewOrder>* list) {
          if (self) self->answerMore(ticket, ok, list);
        });
  });
  // One pull-up is out or waits already.
  if (!asked && footer_ && footer_->isRefreshing()) footer_->endRefreshing();
}

void HMOrderManagerVC::answerMore(const platform::core::PagedLoads::Ticket& ticket, bool ok,
                                  const QList<HMNewOrder>* list) {
  // A page of the list a refresh has since replaced adds nothing.
  if (!loads_.isCurrent(ticket)) {
    ++droppedAnswers_;
    return;
  }
  // Reported before either way out, since both reach endFooterUnlessLoading, which reads
  // loads_.loadingMore().
  loads_.answered(ticket);
  if (!ok || !list) {  // a failed page ends the footer and is asked again by the next pull
    endFooterUnlessLoading();
    return;
  }
  // Counted only on success, so a failed page keeps its index: with currentPage_ at 2, a failure
  // leads to 2 being asked again, a success to 3.
  ++currentPage_;
  QList<HMOrderRecord> page;
  for (const HMNewOrder& order : *list) page.append(HMOrderRecord(order));
  reloadDataWithArray_loadMore(page, true);
}

void HMOrderManagerVC::endFooterUnlessLoading() {
  if (footer_) footer_->endRefreshingUnlessLoading(loads_.loadingMore());
}

void HMOrderManagerVC::reloadDataWithArray_loadMore(const QList<HMOrderRecord>& array,
                                                    bool loadMore) {
  if (header_ && header_->isRefreshing()) header_->endRefreshing();
  // The footer of a pull-up that waits for this refresh keeps turning.
  endFooterUnlessLoading();
  if (loadMore) {
    if (noDataLabel_) noDataLabel_->hide();
    dataArray_.append(array);
  } else if (array.isEmpty()) {
    if (!noDataLabel_) initNoDataViews();
    noDataLabel_->show();
    noDataLabel_->raise();
    return;
  } else {
    if (noDataLabel_) noDataLabel_->hide();
    dataArray_ = array;
  }
  // Sorted anew from the whole of dataArray_, because a later order-centre page can hold times
  // that belong between installation or cleaning rows.
  sortedArray_ = sortedArray(dataArray_);
  if (tableView_) tableView_->reloadData();
}

void HMOrderManagerVC::initNoDataViews() {
  auto* label = new Label(QString::fromUtf8(kNoOrders), view());
  label->setObjectName(QStringLiteral("noDataLabel"));
  label->setFont(systemFont(18));
  label->setTextColor(QColor(170, 170, 170));
  label->setTextAlignment(Qt::AlignCenter);
  label->setGeometry((view()->width() - 200) / 2, (view()->height() - 30) / 2, 200, 30);
  noDataLabel_ = label;
}

// --- sorting ----------------------------------------------------------------------------

QString HMOrderManagerVC::timeByObject(const HMOrderRecord& record) {
  // One overload per kind of HMOrderRecord; a kind without one would keep std::visit from
  // compiling. The order centre's numeric tick becomes text here, so that it can be compared with
  // the time texts of the other kinds.
  struct Visitor {
    QString operator()(const HMCleanOrderModel& m) const { return m.createTime; }
    QString operator()(const HMInstallOrderModel& m) const { return m.appointment; }
    QString operator()(const HMIntegralOrderModel& m) const { return m.serviceTime; }
    QString operator()(const HMNewOrder& m) const {
      return HMIRSharedFunction::timeStampStringFromTimeSince1970(double(m.orderTick));
    }
  };
  return std::visit(Visitor{}, record);
}

QList<HMOrderRecord> HMOrderManagerVC::sortedArray(const QList<HMOrderRecord>& records) {
  // Each time text once, then the order of the indices.
  QStringList times;
  times.reserve(records.size());
  for (const HMOrderRecord& r : records) times.append(timeByObject(r));
  QList<qsizetype> order(records.size());
  std::iota(order.begin(), order.end(), 0);
  // Greater texts come first and empty ones last; two empty or two equal texts keep their order.
  // Times "2021-03-01", "" and "2021-05-01" give the indices 2, 0, 1. Texts are compared, not
  // dates, so the result follows the calendar only where they share one layout with the year first
  // and padded numbers.
  std::stable_sort(order.begin(), order.end(), [&times](qsizetype a, qsizetype b) {
    const QString& ta = times[a];
    const QString& tb = times[b];
    if (ta.isEmpty() || tb.isEmpty()) return !ta.isEmpty() && tb.isEmpty();
    return QString::compare(ta, tb, Qt::CaseInsensitive) > 0;
  });
  QList<HMOrderRecord> out;
  out.reserve(records.size());
  for (qsizetype i : order) out.append(records[i]);
  return out;
}

// --- table ------------------------------------------------------------------------------

int HMOrderManagerVC::numberOfRowsInSection(TableView&, int) { return int(sortedArray_.size()); }

qreal HMOrderManagerVC::heightForRowAtIndexPath(TableView&, IndexPath) { return kRowHeight; }

TableViewCell* HMOrderManagerVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  const QString identifier = QLatin1String(HMOrderCell::kReuseIdentifier);
  auto* cell = qobject_cast<HMOrderCell*>(t.dequeueReusableCellWithIdentifier(identifier));
  if (!cell) cell = new HMOrderCell(identifier);
  // Rows index sortedArray_, as in the row count and the selection. A row outside the list still
  // gets a cell, but an unconfigured one.
  if (p.row >= 0 && p.row < sortedArray_.size()) cell->configureCellWithModel(sortedArray_[p.row]);
  return cell;
}

void HMOrderManagerVC::didSelectRowAtIndexPath(TableView&, IndexPath p) {
  if (p.row < 0 || p.row >= sortedArray_.size()) return;
  // The detail page keeps its own copy of the record, so a refresh that rebuilds sortedArray_
  // while the page is open does not change it.
  push(HMOrderDetailVC::initWithModel(sortedArray_[p.row]));
}
