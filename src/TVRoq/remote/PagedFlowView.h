#pragma once
// A paging card carousel: one page per item, the current page in the middle at full
// size and opacity, its neighbours at the sides faded and shrunk. A data source gives
// the page count and each page's view, a delegate the page size. Views are kept only for
// the pages near the visible area; the others are recycled.
//
// Qt clips children to their parent, so the scroll view spans the whole carousel (the
// neighbours must show beside the middle page) and pages by the page width: its content
// starts with a margin of (carousel width - page width) / 2, so at offset i x page
// width page i stands in the middle. Offsets and page positions below are measured as if
// the scroll view were one page wide and centred (page i at i x page width).
//
// Every layout pass (a resize, or the one after reloadData) asks the data source again
// and scrolls to the shared photo index (ZEVCurState::m_index); every scroll to a page
// deletes "trans_img.png" from the served folder. Main thread.

#include <QPointer>
#include <QSizeF>
#include <QWidget>
#include <vector>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/ScrollView.h"

class PagedFlowView;

class PagedFlowViewDataSource {
 public:
  virtual ~PagedFlowViewDataSource() = default;
  virtual qint64 numberOfPagesInFlowView(PagedFlowView* flowView) = 0;
  // The page's view (the carousel takes it into its tree), or none.
  virtual QWidget* flowView_cellForPageAtIndex(PagedFlowView* flowView, qint64 index) = 0;
};

class PagedFlowViewDelegate {
 public:
  virtual ~PagedFlowViewDelegate() = default;
  virtual QSizeF sizeForPageInFlowView(PagedFlowView* flowView) { return {}; }
  virtual bool respondsToSizeForPageInFlowView() const { return true; }
  virtual void didScrollToPage_inFlowView(qint64 page, PagedFlowView* flowView) {}
};

class PagedFlowView : public QWidget, public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  enum Orientation { Horizontal = 0, Vertical = 1 };
  struct Range {
    quint64 location = 0, length = 0;
    bool operator==(const Range&) const = default;
  };

  explicit PagedFlowView(const QRect& frame, QWidget* parent = nullptr);
  ~PagedFlowView() override;

  void reloadData();
  QWidget* dequeueReusableCell();
  void scrollToPage(quint64 index);
  QWidget* getCurrentView();

  PagedFlowViewDataSource* dataSource() const { return dataSource_.get(); }
  void setDataSource(PagedFlowViewDataSource* d) { dataSource_.set(d); }
  void setDataSource(const std::shared_ptr<PagedFlowViewDataSource>& d) { dataSource_.set(d); }
  PagedFlowViewDelegate* delegate() const { return delegate_.get(); }
  void setDelegate(PagedFlowViewDelegate* d) { delegate_.set(d); }
  void setDelegate(const std::shared_ptr<PagedFlowViewDelegate>& d) { delegate_.set(d); }
  // An optional page indicator: told the page count and the current page.
  QWidget* pageControl() const { return pageControl_; }
  void setPageControl(QWidget* pageControl) { pageControl_ = pageControl; }
  double minimumPageAlpha() const { return minimumPageAlpha_; }
  void setMinimumPageAlpha(double a) { minimumPageAlpha_ = a; }
  double minimumPageScale() const { return minimumPageScale_; }
  void setMinimumPageScale(double s) { minimumPageScale_ = s; }
  Orientation orientation() const { return orientation_; }
  void setOrientation(Orientation o) { orientation_ = o; }
  qint64 currentPageIndex() const { return currentPageIndex_; }
  void setCurrentPageIndex(qint64 i) { currentPageIndex_ = i; }
  qint64 pageCount() const { return pageCount_; }
  void setPageCount(qint64 n) { pageCount_ = n; }

  QSizeF pageSize() const { return pageSize_; }
  Range visibleRange() const { return visibleRange_; }
  platform::ui::ScrollView* scrollView() const { return scrollView_; }
  // The view in a page's slot (none for a placeholder).
  QWidget* cellAt(qint64 index) const;

  // The layout pass (also run on resizes and after reloadData).
  void layoutSubviews();
  // Steps of a pass, by the scroll offset in page coordinates.
  void setPagesAtContentOffset(QPointF offset);
  void refreshVisibleCellAppearance();

  // ScrollViewDelegate.
  void scrollViewDidScroll(platform::ui::ScrollView& s) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& s) override;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  void queueReusableCell(QWidget* cell);
  void removeCellAtIndex(qint64 index);
  void setPageAtIndex(qint64 index);
  void dropAllCells();
  // The margin before page 0 in the scroll view's content (the centred scroll view's x).
  QPointF margin() const;
  QRect pageFrame(qint64 index, qreal inset) const;
  void tellPageControl();

  Orientation orientation_ = Horizontal;
  QSizeF pageSize_;
  qint64 pageCount_ = 0;
  qint64 currentPageIndex_ = 0;
  double minimumPageAlpha_ = 1.0;
  double minimumPageScale_ = 1.0;
  Range visibleRange_;
  std::vector<QPointer<QWidget>> cells_;  // null: placeholder
  std::vector<QPointer<QWidget>> reusableCells_;
  std::vector<QPointer<QWidget>> loose_;  // made for getCurrentView, not placed
  platform::ui::ScrollView* scrollView_;
  QPointer<QWidget> pageControl_;
  bool needsReload_ = true;
  bool layoutPosted_ = false;
  platform::core::WeakDelegate<PagedFlowViewDataSource> dataSource_;
  platform::core::WeakDelegate<PagedFlowViewDelegate> delegate_;
};
