/*
 * Keeps the paging state in isRefresh_, isLoading_ and currentPage_ and sends page requests to the
 * delegate through askForPage. The owner answers with loadindDataSuccess or loadindDataFailed,
 * which clear the flags and settle the header and footer. Until then refreshData and
 * requestNextPageIfNeed do not send a second request. Items go to refreshStep, which replaces the
 * list, or to pagesStep, which extends it.
 */
#include "ZEVPullCollectionView.h"

#include "ZEVInfiniteScrollingView.h"
#include "ZEVPullToRefreshView.h"

using namespace platform::ui;

ZEVPullCollectionView::ZEVPullCollectionView(const QRect& frame,
                                             std::unique_ptr<CollectionViewLayout> layout,
                                             QWidget* parent)
    : CollectionView(std::move(layout), parent) {
  setGeometry(frame);
  currentPage_ = startPage_;
}

std::optional<qint64> ZEVPullCollectionView::awaitedPage() const {
  if (isRefresh_) return startPage_;
  // isLoading_ also stays set after the last short page, so a visible footer is what marks a load
  // that is really awaited. With page 3 shown, that load awaits page 4.
  if (isLoading_ && UIScrollView::showsInfiniteScrolling(this)) {
    return currentPage_ + 1;
  }
  return std::nullopt;
}

// Callers set the flags before this, since the delegate may answer from inside the call.
void ZEVPullCollectionView::askForPage(qint64 page) {
  pullDelegate_.with(
      [&](ZEVPullCollectionViewDelegate& d) { d.zevPullCollectionView_loadingPage(*this, page); });
  if (page == startPage_) {
    pullDelegate_.with(
        [&](ZEVPullCollectionViewDelegate& d) { d.zevPullCollectionViewRemoveAllDataTips(*this); });
  }
}

void ZEVPullCollectionView::setSupportPullToRefresh(bool support) {
  supportPullToRefresh_ = support;
  UIScrollView::addPullToRefreshWithActionHandler(this, [this] {
    // A pull overrides a load-more still under way; its numbered reply then no longer matches the
    // awaited page.
    isLoading_ = false;
    isRefresh_ = true;
    currentPage_ = startPage_;
    askForPage(startPage_);
  });
}

void ZEVPullCollectionView::setSupportInfiniteScrolling(bool support) {
  supportInfiniteScrolling_ = support;
  if (!support) UIScrollView::setShowsInfiniteScrolling(this, false);
  UIScrollView::addInfiniteScrollingWithActionHandler(this, [this] { requestNextPageIfNeed(); });
}

void ZEVPullCollectionView::refreshData() {
  if (isRefresh_) return;
  isLoading_ = false;
  isRefresh_ = true;
  currentPage_ = startPage_;
  if (supportPullToRefresh_ && UIScrollView::pullToRefreshView(this)) {
    // The header's action asks for the first page.
    UIScrollView::triggerPullToRefresh(this);
  } else {
    askForPage(startPage_);
  }
}

void ZEVPullCollectionView::refreshDataWithOutPullAnimation() {
  if (isRefresh_) return;
  isLoading_ = false;
  isRefresh_ = true;
  currentPage_ = startPage_;
  askForPage(startPage_);
}

void ZEVPullCollectionView::requestNextPageIfNeed() {
  // After a short last page isLoading_ is still set, so this also stops requests past the end.
  if (isLoading_ || isRefresh_) {
    // The footer went to loading on its own; nothing else would stop its spinner.
    if (auto* f = UIScrollView::infiniteScrollingView(this)) f->stopAnimating();
    return;
  }
  isLoading_ = true;
  isRefresh_ = false;
  // currentPage_ goes up only when items arrive, so a retry after a failure asks for the same
  // page.
  askForPage(currentPage_ + 1);
}

void ZEVPullCollectionView::finishHeader() {
  if (auto* h = UIScrollView::pullToRefreshView(this)) {
    // Only a loading header goes on to its success state; one at rest stays as it is.
    if (h->state() == ZEVPullToRefreshView::Loading) h->loadingFinished();
  }
}

bool ZEVPullCollectionView::loadindDataSuccess(const QList<QVariant>& items,
                                               std::optional<qint64> page) {
  if (page) {
    const std::optional<qint64> awaited = awaitedPage();
    // While a refresh awaits page 1, a reply numbered 4 is dropped before it touches any state. A
    // reply without a number skips this test.
    if (awaited ? *page != *awaited : *page != startPage_) return false;
  }
  if (!items.isEmpty()) {
    if (supportInfiniteScrolling_ && isLoading_ && !isRefresh_) {
      ++currentPage_;
      pagesStep(items);
    } else {
      refreshStep(items);
    }
    return true;
  }
  // An empty refresh empties the list, while an empty load-more keeps the items already shown.
  // Both count as the end of the data.
  if (isRefresh_) {
    isRefresh_ = false;
    data_.clear();
    reloadData();
  } else {
    isLoading_ = false;
  }
  hiddenFootView();
  finishHeader();
  return true;
}

void ZEVPullCollectionView::refreshStep(const QList<QVariant>& items) {
  finishHeader();
  data_ = items;
  isRefresh_ = false;
  isLoading_ = false;
  currentPage_ = startPage_;
  reloadData();
  // With a page size of 15, a reply of 9 items is the last page. A full one brings back a footer
  // that an earlier end of data had hidden.
  if (items.size() < pageSize_) {
    hiddenFootView();
  } else if (supportInfiniteScrolling_ && !UIScrollView::showsInfiniteScrolling(this)) {
    UIScrollView::setShowsInfiniteScrolling(this, true);
  }
}

void ZEVPullCollectionView::pagesStep(const QList<QVariant>& items) {
  data_.append(items);
  if (items.size() < pageSize_) {
    // Left set on purpose of the paging state: it blocks further load-more requests until a
    // refresh, a failure or a reset clears it.
    isLoading_ = true;
    hiddenFootView();
  } else {
    isLoading_ = false;
  }
  reloadData();
  // Scrolls on by 10 points, so the content just below the old position comes into view.
  setContentOffset(contentOffset() + QPointF(0, 10), true);
  if (auto* f = UIScrollView::infiniteScrollingView(this)) f->stopAnimating();
}

// Items and currentPage_ stay untouched, so the list remains usable and the request can be
// repeated.
void ZEVPullCollectionView::loadindDataFailed() {
  if (isLoading_) {
    isLoading_ = false;
    if (auto* f = UIScrollView::infiniteScrollingView(this)) f->stopAnimating();
  }
  if (isRefresh_) {
    isRefresh_ = false;
    if (auto* h = UIScrollView::pullToRefreshView(this)) h->stopAnimating();
  }
}

void ZEVPullCollectionView::replaceCurrentDatasource(const QList<QVariant>& items) {
  if (auto* f = UIScrollView::infiniteScrollingView(this);
      f && f->state() != ZEVInfiniteScrollingView::Stopped) {
    f->stopAnimating();
  }
  isLoading_ = false;
  if (auto* h = UIScrollView::pullToRefreshView(this);
      h && h->state() == ZEVPullToRefreshView::Loading) {
    h->stopAnimating();
  }
  isRefresh_ = false;
  data_ = items;
  // A loading header was stopped just above, so this deals with one in another state, such as
  // Triggered.
  if (supportPullToRefresh_) {
    if (auto* h = UIScrollView::pullToRefreshView(this);
        h && h->state() != ZEVPullToRefreshView::Finished &&
        h->state() != ZEVPullToRefreshView::Stopped) {
      h->loadingFinished();
    }
  }
  reloadData();
  pullDelegate_.with(
      [&](ZEVPullCollectionViewDelegate& d) { d.zevPullCollectionViewRemoveAllDataTips(*this); });
}

// Shared end of data: the spinner stops before the footer is hidden, and the delegate hears of it
// last.
void ZEVPullCollectionView::hiddenFootView() {
  if (auto* f = UIScrollView::infiniteScrollingView(this)) f->stopAnimating();
  UIScrollView::setShowsInfiniteScrolling(this, false);
  pullDelegate_.with(
      [&](ZEVPullCollectionViewDelegate& d) { d.zevPullCollectionViewLoadedAllData(*this); });
}
