#pragma once
// The body of a catalogue category page: a category bar ("全部" and the values of the
// first filter dimension) with a "筛选" button, a horizontally paged pager of reused pages
// (one video grid per bar item), and a filter panel that drops down with one bar per
// filter dimension and a "完成" button.
//
// Lists are asked of the delegate with a copy of the filter map and the page number, and
// the delegate answers with the same map and number: a reply is filed under the item it
// was asked for, and one the view no longer awaits for that item (a load-more answered
// after a refresh began, an answer asked with filters that "完成" has since changed, a
// second answer to the same question) is dropped. A refresh of the current page whose
// filters changed while its pull was out asks again with the applied filters. The first pages of
// the first six items are loaded ahead, one after another. An item whose first page failed shows
// the grid's failure picture when the pager reloads, and is asked again on a pull or when its page
// comes back into view. Main thread.

#include <QMap>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <optional>

#include "ZEVMediaCollectionView.h"
#include "ZEVMediaModel.h"
#include "ZEVMediaSubCategoryModel.h"
#include "ZEVMenuBar.h"
#include "platform/core/Clock.h"
#include "platform/core/WeakDelegate.h"
#include "platform/ui/Control.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"

using ZEVFilterDict = QMap<QString, QString>;

class ZEVMediaViewDelegate {
 public:
  virtual ~ZEVMediaViewDelegate() = default;
  virtual void ZEVMediaGetListWithCategoryName_filterDict_pageNumber_pageSize(
      const QString& categoryName, const ZEVFilterDict& filters, const QString& pageNumber,
      const QString& pageSize) = 0;
  virtual void ZEVMediaSelectedWithMediaModel_withCategory(const ZEVMediaModel& model,
                                                           const QString& categoryName) = 0;
  virtual void ZEVMediaOpenRemote() {}
};

class ZEVMediaView : public platform::ui::View,
                     public ZEVMenuBarDelegate,
                     public ZEVMediaCollectionListViewDelegate,
                     public platform::ui::ScrollViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kGridTag = 101;
  static constexpr int kPreloadLimit = 6;
  static constexpr qint64 kRefreshDelayMs = 500;
  static constexpr qint64 kFilterAnimationMs = 250;
  static constexpr int kBarHeight = 39;
  static constexpr int kFilterButtonWidth = 69;

  explicit ZEVMediaView(const QRect& frame, QWidget* parent = nullptr);

  void loadMediaCategory_withCateName(const QList<ZEVMediaSubCategoryModel>& subCategories,
                                      const QString& categoryName);
  void loadMediaViewSuccessWithList_withCateDict_withPage(
      const std::optional<QList<ZEVMediaModel>>& list, const ZEVFilterDict& filters, qint64 page);
  void loadMediaViewFailedWithCategoryDict(const ZEVFilterDict& filters);
  void setDelegate(ZEVMediaViewDelegate* d) { delegate_.set(d); }
  ZEVMediaViewDelegate* delegate() const { return delegate_.get(); }

  // Parts.
  void ZEVMenuBarClick_menuBarType_menuBtnTag(const QString& title, const QString& barType,
                                              int index) override;
  void ZEVMediaListViewShouldLoadDataWithPage(qint64 page) override;
  void ZEVMediaListViewDisSelectWithModel(const ZEVMediaModel& model) override;
  void scrollViewDidEndDecelerating(platform::ui::ScrollView& s) override;
  void filterBtnAction();
  void tapGesture();
  void doneBtnAction();
  void hiddenFilterView(bool hide);
  void setFilterViewWithSelectedItem();
  void createCategoryBar();
  void createSubCategoryBar();
  void requestMediaListWithCateIndex(qint64 index);
  void requetMediaListWithIndex(qint64 index);
  void refreshCurrentPage();
  void refreshCurrentPageData();
  // The widget a touch at `point` goes to: the delegate's root view near the left edge.
  QWidget* hitTest_withEvent(QPoint point, QWidget* delegateRootView);
  // The platform's hook: a touch within 20 points of the left edge goes to the
  // delegate's root view, so the screen's edge swipe back takes it, not the pager.
  QWidget* hitTest(QPointF point) override;
  void showTip();
  void hiddenTip();
  void remoteBtnClick();

  // State, read by the page and its tests.
  const QStringList& subCateNameArr() const { return subCateNameArr_; }
  const ZEVFilterDict& selecteItemDict() const { return selecteItemDict_; }
  const ZEVFilterDict& currentItemDict() const { return currentItemDict_; }
  const QMap<QString, QList<ZEVMediaModel>>& mediaAllSourceDic() const {
    return mediaAllSourceDic_;
  }
  const QMap<QString, bool>& mediaDownloadStatusDic() const { return mediaDownloadStatusDic_; }
  qint64 categoryIndex() const { return categoryIndex_; }
  bool isOpenFilter() const { return isOpenFilter_; }
  double filterViewHeight() const { return filterViewHeight_; }
  const QString& currentCateName() const { return currentCateName_; }
  const QList<ZEVMediaSubCategoryModel>& filterCateArr() const { return filterCateArr_; }
  const QSet<QString>& failedItems() const { return failed_; }
  platform::ui::ScrollView* pager() const { return _tableView; }
  ZEVMenuBar* categroyBar() const { return categroyBar_; }
  QList<ZEVMenuBar*> filterBars() const;
  platform::ui::Button* filterButton() const { return filterBtn_; }
  platform::ui::Button* doneBtn() const { return doneBtn_; }
  QWidget* maskView() const { return maskView_; }
  QWidget* filterView() const { return filterView_; }
  // The grid of a displayed page; none for a page off screen.
  ZEVMediaCollectionView* gridAt(int index) const;
  int currentPageIndex() const;

 protected:
  void resizeEvent(QResizeEvent* e) override;

 private:
  struct Key {
    QString name;
    int index;
  };
  Key keyFor(const ZEVFilterDict& filters) const;
  QString barType() const;
  ZEVFilterDict mapForItem(int index) const;
  void sendRequest(const ZEVFilterDict& filters, qint64 page);
  void reloadPager();
  void layoutPages(bool reloading);
  QWidget* makePage();
  void showPage(int index, QWidget* page, bool reloading);
  void setPagerIndex(int index);

  platform::core::WeakDelegate<ZEVMediaViewDelegate> delegate_;
  QList<ZEVMediaSubCategoryModel> filterCateArr_;
  QString currentCateName_;
  QStringList subCateNameArr_;
  ZEVFilterDict selecteItemDict_;
  ZEVFilterDict currentItemDict_;
  QMap<QString, QList<ZEVMediaModel>> mediaAllSourceDic_;
  QMap<QString, bool> mediaDownloadStatusDic_;
  // Per item, the latest question asked of the delegate: its page and filters, and
  // whether its answer is still to come.
  struct Awaited {
    qint64 page = 1;
    ZEVFilterDict filters;
    bool open = true;
  };
  bool awaits(const QString& item, const ZEVFilterDict& filters, std::optional<qint64> page) const;
  QMap<QString, Awaited> awaited_;
  QSet<QString> failed_;
  qint64 categoryIndex_ = 0;
  bool isOpenFilter_ = false;
  double filterViewHeight_ = 0;

  QPointer<platform::ui::ScrollView> _tableView;
  QMap<int, QPointer<QWidget>> pages_;
  QList<QPointer<QWidget>> reusePool_;
  QPointer<QWidget> maskView_;
  QPointer<QWidget> filterView_;
  QPointer<platform::ui::Button> doneBtn_;
  QPointer<ZEVMenuBar> categroyBar_;
  QPointer<platform::ui::Button> filterBtn_;
  QPointer<QWidget> tipLabel_;
  platform::core::Timer refreshTimer_;
  bool inLayout_ = false;
};
