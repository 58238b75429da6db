#pragma once
// The base of the two points-history pages (my points: kind 0; the exchange record: kind
// 2): the page's copy of the history list, the table of HMIntegralCell rows (60 points,
// a separator at the foot, no highlight), its pull-down refresh and pull-up footer, the
// requests to the points handler and their answers, and the push of the points mall.
//
// Pulling down asks for the newest page when the network is reachable, else ends at
// once with the network toast. Pulling up asks for the page older than the last entry's
// detail id (0 on an empty list: the newest page again); one pulled while the newest
// page loads waits for its answer and then continues the list it left (nothing is asked
// when that left the list empty). Each request carries its own completion: the answer
// of the list's current request, failed ones included, ends the indicator that asked
// (the header for the newest page, the footer for an older one) and takes the handler's
// list of this page's kind (a page that answers after the list moved on changes
// nothing: no entry lost or shown twice); the answer of a request a later refresh
// replaced shows nothing. Until a request of this page has brought a page the list stays
// empty: a failed first refresh shows no list an earlier opening left in the handler (on
// the exchange record, the empty state); after that a failed request keeps the list. A request the server leaves unanswered ends after the
// handler's time-out the same way. Another history page (the exchange record over my
// points) never takes this page's answers.

#include <QList>
#include <QPointer>

#include "HMIntegralHandler.h"
#include "HMIntegralModel.h"
#include "HMMoreChildBase.h"
#include "platform/core/PagedLoads.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMIntegralHistoryVC : public HMMoreThirdBase,
                            public platform::ui::TableViewDataSource,
                            public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 60;

  qint64 kind() const { return kind_; }
  const QList<HMIntegralDetailModel>& dataArray() const { return dataArray_; }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::RefreshHeader* refreshHeader() const { return header_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }

  // The pull-down and pull-up actions.
  void refreshIntegralDetails();
  void loadMoreIntegralDetails();
  // Takes the handler's list of this page's kind, then historyApplied().
  void integralDetailsDataUpdateFinished();

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  HMIntegralHistoryVC(qint64 kind, QObject* parent);
  // Builds the list over `frame` of the page's view, its rows starting `topInset` below
  // its top, and starts the first refresh.
  void setupHistoryTable(const QRect& frame, int topInset = 0);
  // A request of this page was answered (`success`: it brought its page): when it is
  // still the list's current one, ends `indicator` and takes the list.
  void historyAnswered(const platform::core::PagedLoads::Ticket& ticket,
                       platform::ui::RefreshComponent* indicator, bool success);
  // The list was replaced by the handler's, after the answer of the list's current
  // request (the newest page, or a pull-up after it).
  virtual void historyApplied() = 0;
  // Pushes the points mall's page and logs "id_integral_mall_clicked" with `type`.
  void pushIntegralMall(const QString& type);
  void push(platform::ui::ViewController* page);

  QList<HMIntegralDetailModel> dataArray_;
  QPointer<platform::ui::TableView> tableView_;

 private:
  void endFooterUnlessLoading();

  qint64 kind_;
  bool answered_ = false;  // a request of this page brought a page
  platform::core::PagedLoads loads_;
  QPointer<platform::ui::RefreshStateHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
};
