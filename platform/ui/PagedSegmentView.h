#pragma once
// A paged segment view: a strip of titles over horizontally swipeable pages, one page
// per title. The chosen title is underlined; while the user swipes, the underline slides
// and the two titles involved blend their colours by how far the swipe has gone. A tap
// on a title shows its page.
//
// Pages are view controllers that the owner controller keeps as children. The view asks
// its data source for the number of pages and for the page of an index when that page is
// about to be seen, offering a page that went out of use for reuse. When a page becomes
// the one on show (at first display, after a swipe comes to rest, after a title tap) a
// page implementing `SegmentPage` hears `segmentPageWillAppear` with its title, its index
// and whether this index is shown for the first time. Main thread.

#include <QColor>
#include <QFont>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QWidget>

#include "platform/core/WeakDelegate.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/ViewController.h"

namespace platform::ui {

class Button;
class PagedSegmentView;

// A page that wants to know when it comes into view.
class SegmentPage {
 public:
  virtual ~SegmentPage() = default;
  virtual void segmentPageWillAppear(const QString& title, int index, bool firstAppearance) = 0;
};

class PagedSegmentViewDataSource {
 public:
  virtual ~PagedSegmentViewDataSource() = default;
  virtual int numberOfPagesInSegmentView(PagedSegmentView& view) = 0;
  // The page of `index`: `reusable` (a page no longer in use, or none) set up again, or
  // a new page. The owner controller takes the page as its child.
  virtual ViewController* segmentView_pageAtIndex(PagedSegmentView& view, int index,
                                                  ViewController* reusable) = 0;
};

struct SegmentStyle {
  int titleStripHeight = 40;
  QFont titleFont;
  QColor titleColor = QColor(102, 102, 102);
  QColor selectedTitleColor = QColor(182, 18, 26);
  QColor stripBackground = Qt::white;
  bool showsUnderline = true;
  QColor underlineColor = QColor(182, 18, 26);
  int underlineHeight = 2;
  // Title colours change gradually with the swipe (else they switch when it ends).
  bool blendsTitleColors = true;
  // Room left and right of each title's text.
  int titlePadding = 12;
};

class PagedSegmentView : public QWidget {
  Q_OBJECT
 public:
  PagedSegmentView(ViewController* owner, const QStringList& titles, const SegmentStyle& style = {},
                   QWidget* parent = nullptr);
  ~PagedSegmentView() override;

  void setDataSource(PagedSegmentViewDataSource* d) { dataSource_.set(d); }
  void setDataSource(const std::shared_ptr<PagedSegmentViewDataSource>& d) { dataSource_.set(d); }

  QStringList titles() const { return titles_; }
  int numberOfPages() const { return count_; }
  int selectedIndex() const { return selected_; }
  // Shows the page of `index` (nothing for an index outside the pages).
  void setSelectedIndex(int index);
  // The page in use for `index`, or none while it has not been asked for.
  ViewController* pageAtIndex(int index) const;

  ScrollView* titleStrip() const { return strip_; }
  ScrollView* pageScrollView() const { return pages_; }
  Button* titleButtonAtIndex(int index) const { return buttons_.value(index); }
  QWidget* underline() const { return underline_; }

  // Pages kept around the one on show; farther ones go back for reuse.
  static constexpr int kKeptNeighbours = 1;

 signals:
  void selectedIndexChanged(int index);

 protected:
  void resizeEvent(QResizeEvent* e) override;
  void showEvent(QShowEvent* e) override;

 private:
  class PagesDelegate;
  void layoutAll();
  void layoutTitles();
  void ensurePage(int index);
  void loadVisiblePages();
  void settle();
  void select(int index, bool notify);
  void recycleFarPages();
  void followOffset();
  void centreSelectedTitle();
  void yieldSidewaysPans(QWidget* pageView);

  QPointer<ViewController> owner_;
  QStringList titles_;
  SegmentStyle style_;
  core::WeakDelegate<PagedSegmentViewDataSource> dataSource_;
  ScrollView* strip_;
  ScrollView* pages_;
  QWidget* underline_;
  QList<Button*> buttons_;
  std::unique_ptr<PagesDelegate> pagesDelegate_;
  QMap<int, QPointer<ViewController>> inUse_;
  QList<QPointer<ViewController>> reusable_;
  QSet<int> shown_;
  int count_ = 0;
  int selected_ = -1;
  bool started_ = false;
};

}  // namespace platform::ui
