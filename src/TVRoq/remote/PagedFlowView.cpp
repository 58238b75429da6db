/*
 * Shows pages in a row or column inside a paging scroll view, holding cells just for the pages
 * around the current offset. A reload asks the data source for the page count and the delegate for
 * a page size, then scrolls to the page index kept in ZEVCurState. Scrolling picks the pages to
 * load, moves the others to a reuse pool, and fades and shrinks cells by their distance from the
 * offset. These steps share cells_, which has one slot per page, null while that page has no cell.
 */
#include "PagedFlowView.h"

#include <QDir>
#include <QFile>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "ZEVCurState.h"
#include "ZEVUnityClass.h"
#include "platform/ui/Control.h"
#include "platform/ui/View.h"

using namespace platform::ui;

PagedFlowView::PagedFlowView(const QRect& frame, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("pagedFlowView"));
  setGeometry(frame);
  pageSize_ = QSizeF(frame.size());
  scrollView_ = new ScrollView(this);
  scrollView_->setGeometry(rect());
  scrollView_->pagingEnabled = true;
  scrollView_->showsHorizontalScrollIndicator = false;
  scrollView_->showsVerticalScrollIndicator = false;
  scrollView_->scrollsToTop = false;
  scrollView_->setDelegate(this);
}

// The scroll view is a child, so the QWidget base destroys it after this class's members are gone;
// clearing the delegate first keeps it from calling back into a half-destroyed view.
PagedFlowView::~PagedFlowView() { scrollView_->setDelegate(nullptr); }

QPointF PagedFlowView::margin() const {
  return QPointF((width() - pageSize_.width()) / 2.0, (height() - pageSize_.height()) / 2.0);
}

QWidget* PagedFlowView::cellAt(qint64 index) const {
  if (index < 0 || index >= qint64(cells_.size())) return nullptr;
  return cells_[size_t(index)];
}

void PagedFlowView::resizeEvent(QResizeEvent*) {
  scrollView_->setGeometry(rect());
  layoutSubviews();
}

void PagedFlowView::reloadData() {
  needsReload_ = true;
  // Several calls before the event loop runs share one posted layout. With this as its context
  // object, the timer call is dropped if the view is destroyed first.
  if (layoutPosted_) return;
  layoutPosted_ = true;
  QTimer::singleShot(0, this, [this] {
    layoutPosted_ = false;
    layoutSubviews();
  });
}

// Cells are hidden at once but deleted from the event loop, so a reload started from a cell's own
// handler doesn't destroy it mid-call. Emptying the pool as well means a doomed cell can't be
// dequeued.
void PagedFlowView::dropAllCells() {
  auto drop = [](std::vector<QPointer<QWidget>>& list) {
    for (auto& v : list)
      if (v) {
        v->hide();
        v->deleteLater();
      }
    list.clear();
  };
  drop(cells_);
  drop(reusableCells_);
  drop(loose_);
}

void PagedFlowView::tellPageControl() {
  if (auto* pc = qobject_cast<PageControl*>(pageControl_.data())) {
    pc->setNumberOfPages(int(pageCount_));
    pc->setCurrentPage(int(currentPageIndex_));
  }
}

void PagedFlowView::layoutSubviews() {
  // Every pass starts from an empty scroll view.
  for (auto& v : cells_)
    if (v) {
      v->hide();
      v->deleteLater();
    }
  if (needsReload_) {
    auto* source = dataSource_.get();
    pageCount_ = source ? std::max<qint64>(0, source->numberOfPagesInFlowView(this)) : 0;
    tellPageControl();
    if (auto* d = delegate_.get(); d && d->respondsToSizeForPageInFlowView()) {
      const QSizeF s = d->sizeForPageInFlowView(this);
      // An invalid or empty size is ignored and the previous one stays, so the page length used as
      // a divisor elsewhere doesn't become zero from here.
      if (s.isValid() && !s.isEmpty()) pageSize_ = s;
    }
    dropAllCells();
    visibleRange_ = {};
    // The slots must exist before scrollToPage runs below, because loading pages takes its bounds
    // from cells_.size().
    cells_.assign(size_t(pageCount_), nullptr);
    scrollView_->pageSize = pageSize_;
    const QPointF m = margin();
    if (orientation_ == Horizontal)
      scrollView_->setContentSize(QSizeF(pageSize_.width() * pageCount_ + 2 * m.x(), height()));
    else
      scrollView_->setContentSize(QSizeF(width(), pageSize_.height() * pageCount_ + 2 * m.y()));
    scrollToPage(quint64(std::max<qint64>(0, ZEVCurState::sharedManager().m_index())));
  }
  setPagesAtContentOffset(scrollView_->contentOffset());
  refreshVisibleCellAppearance();
}

// The inset shrinks the page on all four sides, keeping it centred in its place. With a 320 wide
// view, 200 wide horizontal pages and inset 10, page 2 starts at 60 + 400 + 10 = 470 and is 180
// wide.
QRect PagedFlowView::pageFrame(qint64 index, qreal inset) const {
  const QPointF m = margin();
  QRectF r = orientation_ == Horizontal
                 ? QRectF(m.x() + index * pageSize_.width() + inset, m.y() + inset,
                          pageSize_.width() - 2 * inset, pageSize_.height() - 2 * inset)
                 : QRectF(m.x() + inset, m.y() + index * pageSize_.height() + inset,
                          pageSize_.width() - 2 * inset, pageSize_.height() - 2 * inset);
  return r.toRect();
}

void PagedFlowView::setPageAtIndex(qint64 index) {
  if (index < 0 || index >= qint64(cells_.size())) return;
  if (cells_[size_t(index)]) return;  // kept untouched
  auto* source = dataSource_.get();
  QWidget* cell = source ? source->flowView_cellForPageAtIndex(this, index) : nullptr;
  if (!cell) return;
  // The source may hand back a cell still listed in the pool or among the loose ones; taking it
  // out keeps it from being dequeued for a second page while it is shown here.
  std::erase(reusableCells_, QPointer<QWidget>(cell));
  std::erase(loose_, QPointer<QWidget>(cell));
  cells_[size_t(index)] = cell;
  if (cell->parentWidget() != scrollView_->contentView())
    cell->setParent(scrollView_->contentView());
  cell->setGeometry(pageFrame(index, 0));
  cell->show();
}

void PagedFlowView::queueReusableCell(QWidget* cell) {
  if (!cell) return;
  cell->hide();
  // Reparenting takes the cell out of the scrolled content while this view still owns it.
  cell->setParent(this);
  reusableCells_.push_back(cell);
}

void PagedFlowView::removeCellAtIndex(qint64 index) {
  if (index < 0 || index >= qint64(cells_.size())) return;
  QWidget* cell = cells_[size_t(index)];
  cells_[size_t(index)] = nullptr;
  queueReusableCell(cell);
}

// Finds the first and last pages touching the view, then widens by one page each way so neighbours
// are ready before they scroll in. With a 320 wide view, 200 wide pages, five slots and offset
// 200, the span is 140 to 460: first is 0, last is 2, and pages 0 to 3 are loaded.
void PagedFlowView::setPagesAtContentOffset(QPointF offset) {
  const qint64 slotCount = qint64(cells_.size());
  if (slotCount == 0) {
    visibleRange_ = {};
    return;
  }
  const bool h = orientation_ == Horizontal;
  const qreal page = h ? pageSize_.width() : pageSize_.height();
  const qreal startPoint = (h ? offset.x() - margin().x() : offset.y() - margin().y());
  const qreal endPoint = startPoint + (h ? width() : height());
  qint64 first = 0;
  for (qint64 i = 0; i < slotCount; ++i)
    if ((i + 1) * page > startPoint) {
      first = i;
      break;
    }
  qint64 last = first;
  for (qint64 i = first; i < slotCount; ++i) {
    // The second condition ends the search at the final slot when the span reaches past the last
    // page.
    if (((i + 1) * page < endPoint && endPoint <= (i + 2) * page) || i + 2 == slotCount) {
      last = i + 1;
      break;
    }
  }
  const qint64 from = std::max<qint64>(first - 1, 0);
  const qint64 to = std::min<qint64>(last + 1, slotCount - 1);
  visibleRange_ = {quint64(from), quint64(to - from + 1)};
  for (qint64 i = from; i <= to; ++i) setPageAtIndex(i);
  for (qint64 i = 0; i < slotCount; ++i)
    if ((i < from || i > to) && cells_[size_t(i)]) removeCellAtIndex(i);
}

void PagedFlowView::refreshVisibleCellAppearance() {
  if (minimumPageAlpha_ == 1.0 && minimumPageScale_ == 1.0) return;
  const bool h = orientation_ == Horizontal;
  const qreal page = h ? pageSize_.width() : pageSize_.height();
  const qreal offset = h ? scrollView_->contentOffset().x() : scrollView_->contentOffset().y();
  const qint64 end = qint64(visibleRange_.location + visibleRange_.length);
  for (qint64 i = qint64(visibleRange_.location); i < end; ++i) {
    QWidget* cell = cellAt(i);
    if (!cell) continue;
    // Distance runs from 0 for the page at the offset to a full page, where the minimums apply.
    // With page 200, minimum alpha 0.5 and minimum scale 0.8, a cell 100 away gets alpha 0.75 and
    // inset 10.
    const qreal d = std::abs(i * page - offset);
    double a;
    qreal inset;
    if (d < page) {
      a = 1 - (d / page) * (1 - minimumPageAlpha_);
      inset = d * (1 - minimumPageScale_) / 2.0;
    } else {
      a = minimumPageAlpha_;
      inset = page * (1 - minimumPageScale_) / 2.0;
    }
    setAlpha(cell, a);
    cell->setGeometry(pageFrame(i, inset));
  }
}

void PagedFlowView::scrollViewDidScroll(ScrollView& s) {
  const QPointF o = s.contentOffset();
  if ((orientation_ == Horizontal ? o.x() : o.y()) < 0) return;  // a bounce at page 0
  setPagesAtContentOffset(o);
  refreshVisibleCellAppearance();
}

void PagedFlowView::scrollViewDidEndDecelerating(ScrollView& s) {
  const bool h = orientation_ == Horizontal;
  const qreal page = h ? pageSize_.width() : pageSize_.height();
  if (page <= 0) return;
  const qint64 p = qint64(std::floor((h ? s.contentOffset().x() : s.contentOffset().y()) / page));
  if (auto* pc = qobject_cast<PageControl*>(pageControl_.data())) pc->setCurrentPage(int(p));
  // The delegate hears of a stop only when the page changed, and before currentPageIndex_ takes
  // the new value.
  if (p != currentPageIndex_)
    if (auto* d = delegate_.get()) d->didScrollToPage_inFlowView(p, this);
  currentPageIndex_ = p;
}

void PagedFlowView::scrollToPage(quint64 index) {
  currentPageIndex_ = qint64(index);
  if (qint64(index) < pageCount_) {
    const bool h = orientation_ == Horizontal;
    // No margin is added: the content has it at both ends, so an offset of index times page length
    // already centres the page.
    const QPointF target =
        h ? QPointF(index * pageSize_.width(), 0) : QPointF(0, index * pageSize_.height());
    scrollView_->setContentOffset(target, true);
    // Loads the pages around the target now instead of waiting for the animated scroll to report
    // its way there.
    setPagesAtContentOffset(target);
    refreshVisibleCellAppearance();
  }
  const QString stale =
      QDir(ZEVUnityClass::getServerPath()).filePath(QStringLiteral("trans_img.png"));
  if (QFile::exists(stale)) QFile::remove(stale);
}

QWidget* PagedFlowView::dequeueReusableCell() {
  // Pooled cells may have been deleted elsewhere, which leaves null entries; these are skipped
  // until a live cell or an empty pool is reached.
  while (!reusableCells_.empty()) {
    QPointer<QWidget> cell = reusableCells_.back();
    reusableCells_.pop_back();
    if (cell) return cell;
  }
  return nullptr;
}

QWidget* PagedFlowView::getCurrentView() {
  if (currentPageIndex_ < 0 || currentPageIndex_ >= qint64(cells_.size())) return nullptr;
  if (QWidget* cell = cells_[size_t(currentPageIndex_)]) return cell;
  auto* source = dataSource_.get();
  QWidget* cell = source ? source->flowView_cellForPageAtIndex(this, currentPageIndex_) : nullptr;
  if (cell) {
    cell->hide();
    cell->setParent(this);
    // A cell made for a page that isn't loaded stays hidden and out of cells_; loose_ remembers it
    // so that the next reload deletes it, unless setPageAtIndex takes it first.
    loose_.push_back(cell);
  }
  return cell;
}
