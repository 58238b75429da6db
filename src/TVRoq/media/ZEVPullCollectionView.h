#pragma once
// A collection view that asks its owner for numbered pages, with pull-down refresh (the
// header) and pull-up load-more (the footer). Idle, refreshing (isRefresh), loading a
// next page (isLoading), or exhausted (isLoading left set after a short page).
//
// A page handed back with its number is taken only when it is the page the grid awaits
// (the first page while refreshing, the next one while loading more; a first page when
// it awaits nothing): a load-more answered after a refresh began is dropped. Main thread.

#include <QList>
#include <QVariant>
#include <memory>
#include <optional>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/CollectionView.h"

class ZEVPullCollectionView;

class ZEVPullCollectionViewDelegate {
 public:
  virtual ~ZEVPullCollectionViewDelegate() = default;
  virtual void zevPullCollectionView_loadingPage(ZEVPullCollectionView& view, qint64 page) = 0;
  virtual void zevPullCollectionViewLoadedAllData(ZEVPullCollectionView& view) { Q_UNUSED(view); }
  virtual void zevPullCollectionViewRemoveAllDataTips(ZEVPullCollectionView& view) {
    Q_UNUSED(view);
  }
};

class ZEVPullCollectionView : public platform::ui::CollectionView {
  Q_OBJECT
 public:
  // The delegate becomes pull delegate, data source and collection delegate (each held
  // weakly; it must be a QObject that implements the three).
  template <typename D>
  ZEVPullCollectionView(const QRect& frame,
                        std::unique_ptr<platform::ui::CollectionViewLayout> layout, D* delegate,
                        QWidget* parent = nullptr)
      : ZEVPullCollectionView(frame, std::move(layout), parent) {
    pullDelegate_.set(delegate);
    setDataSource(delegate);
    setDelegate(delegate);
  }

  void setSupportPullToRefresh(bool support);
  bool supportPullToRefresh() const { return supportPullToRefresh_; }
  void setSupportInfiniteScrolling(bool support);
  bool supportInfiniteScrolling() const { return supportInfiniteScrolling_; }
  qint64 intPageSize() const { return pageSize_; }
  void setIntPageSize(qint64 v) { pageSize_ = v; }
  qint64 intStartPage() const { return startPage_; }
  void setIntStartPage(qint64 v) { startPage_ = v; }
  qint64 intCurrentPage() const { return currentPage_; }
  void setIntCurrentPage(qint64 v) { currentPage_ = v; }
  bool isRefresh() const { return isRefresh_; }
  bool isLoading() const { return isLoading_; }
  const QList<QVariant>& marrayDataSource() const { return data_; }
  // The page a reply must carry to be taken now; none when it awaits nothing.
  std::optional<qint64> awaitedPage() const;

  void refreshData();
  void refreshDataWithOutPullAnimation();
  void requestNextPageIfNeed();
  // A reply of items; with `page` given, one the grid does not await is dropped (and the
  // answer is false).
  bool loadindDataSuccess(const QList<QVariant>& items, std::optional<qint64> page = {});
  void loadindDataFailed();
  void replaceCurrentDatasource(const QList<QVariant>& items);
  void hiddenFootView();
  void showFootView() {}
  void resetLoadingState() {
    isRefresh_ = false;
    isLoading_ = false;
  }

 private:
  ZEVPullCollectionView(const QRect& frame,
                        std::unique_ptr<platform::ui::CollectionViewLayout> layout,
                        QWidget* parent);
  void askForPage(qint64 page);
  void refreshStep(const QList<QVariant>& items);
  void pagesStep(const QList<QVariant>& items);
  void finishHeader();

  platform::core::WeakDelegate<ZEVPullCollectionViewDelegate> pullDelegate_;
  QList<QVariant> data_;
  bool supportPullToRefresh_ = false;
  bool supportInfiniteScrolling_ = false;
  qint64 pageSize_ = 15;
  qint64 startPage_ = 1;
  qint64 currentPage_ = 1;
  bool isRefresh_ = false;
  bool isLoading_ = false;
};
