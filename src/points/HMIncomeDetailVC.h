#pragma once
// The wallet's income and expense detail ("明细"), 20 entries a page in the order the
// wallet service sends them: pulling down reloads from page 0, pulling up asks for the
// next page while the service says more exist. One refresh or load more is out at a
// time for the list on show: a load more asked while a refresh is out waits for its
// answer (and then asks for the page after the one it showed, if the service says more
// exist); answers of a load more or an older refresh that arrive after a refresh began
// are dropped (they belong to the list the refresh replaces). Back pops one page.

#include <QList>
#include <QPointer>

#include "HMMoreChildBase.h"
#include "HMWalletHandler.h"
#include "platform/core/PagedLoads.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMIncomeDetailVC : public HMMoreSecondBase,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kPageSize = 20;
  static constexpr int kRowHeight = 50;
  static constexpr int kHeaderHeight = 30;

  explicit HMIncomeDetailVC(QObject* parent = nullptr);

  platform::ui::TableView* tableView() const { return tableView_; }
  const QList<HMWalletDetailModel>& dataArray() const { return dataArray_; }
  qint64 currentIndex() const { return currentIndex_; }
  bool has_more() const { return has_more_; }
  platform::ui::RefreshStateHeader* refreshHeader() const { return header_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }

  void refreshIntegralDetails();
  void loadMoreIntegralDetails();
  void reloadDataWithArray(const QList<HMWalletDetailModel>& list);
  void onBackBtnClicked() override;

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  qreal heightForHeaderInSection(platform::ui::TableView& t, int section) override;
  QWidget* viewForHeaderInSection(platform::ui::TableView& t, int section) override;

 protected:
  void viewDidLoad() override;

 private:
  void initViews();
  void endFooterUnlessLoading();
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::RefreshStateHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
  QList<HMWalletDetailModel> dataArray_;
  qint64 currentIndex_ = 0;
  bool has_more_ = false;
  platform::core::PagedLoads loads_;
};
