#pragma once
// One category page of the mall: the goods of a tab in a list with pull-down refresh and
// pull-up paging, six goods a page. The page on show is the mall pager's delegate and
// sets the pager's current tab; answers for another tab are stored by the pager and
// ignored here. A tapped row opens the goods' detail web page ("HMWebAdVC", by name).

#include <QJsonArray>
#include <QPointer>

#include "HMMallHandler.h"
#include "platform/ui/PagedSegmentView.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"

class HMGoodsTable : public platform::ui::ViewController,
                     public platform::ui::SegmentPage,
                     public HMMallHandleDelegate,
                     public platform::ui::TableViewDataSource,
                     public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 120;
  static constexpr qint64 kToastMs = 1500;

  explicit HMGoodsTable(QObject* parent = nullptr);

  platform::ui::TableView* goodsTable() const { return goodsTable_; }
  QJsonArray arrayData() const { return arrayData_; }
  void setArrayData(const QJsonArray& goods) { arrayData_ = goods; }
  platform::ui::RefreshHeader* refreshHeader() const { return header_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }

  void initData();
  void initView();
  void initTableView();
  // Pull down: page 0 of the tab on show; offline, a toast and nothing is sent.
  void requestNewDatas();
  // Pull up: the next page while the tab has more, else the footer's no-more-data state.
  void requestMoreDatas();
  void stopRefreshing();
  // An empty footer view, so that no empty rows are drawn.
  static void setExtraCellLineHidden(platform::ui::TableView* table);

  // HMMallHandleDelegate (on the main thread).
  void responesOfResult_withData_withTypeIndex(bool result, const std::optional<QJsonArray>& data,
                                               quint64 typeIndex) override;
  // SegmentPage: becomes the pager's delegate for tab `index`, shows the tab's stored
  // goods and, the first time, refreshes.
  void segmentPageWillAppear(const QString& title, int index, bool firstAppearance) override;

  // TableViewDataSource / TableViewDelegate.
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  bool offline() const;
  QPointer<platform::ui::TableView> goodsTable_;
  QPointer<platform::ui::RefreshHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
  QJsonArray arrayData_;
};
