#pragma once
// The user's orders, opened from the mine tab: the order centre's orders (in pages of
// 10), the installation and repair orders and the cleaning orders merged into one list,
// newest first. A tap opens the order's detail; the bar's "我要评价" opens the ratings.
//
// A pull-down refresh asks the three sources at once and shows what each answer adds as
// it comes; answers of a refresh that a newer one replaced are dropped, and a refresh
// whose three requests all fail still ends its header. A pull-up asks the next page of
// the order centre; a failed one ends its footer. A pull-up made while a refresh is out
// waits until the refresh's three answers are in, and asks the page after those the
// refresh showed; one out when a refresh begins is dropped when it answers. The page
// count follows the list on show: it changes only when an answer changes the list (a
// refresh that fails everywhere keeps the rows and the count they had). A source whose
// request fails keeps the rows it showed before the refresh (the order centre its page
// count too) beside what the others' answers bring. Time texts compare as text, newest
// first; records without one come last.

#include <QList>
#include <QPointer>
#include <memory>

#include "HMMoreChildBase.h"
#include "HMOrderHandler.h"
#include "platform/core/PagedLoads.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

namespace platform::ui {
class Button;
class Label;
}  // namespace platform::ui

// The order pages' table: fills `root` (and keeps filling it), no separators, the
// background pattern, rows starting under the translucent bar, `owner` its data source and
// delegate.
template <typename Owner>
platform::ui::TableView* makeOrderPageTable(QWidget* root, const QString& objectName, Owner* owner);

class HMOrderManagerVC : public HMMoreSecondBase,
                         public platform::ui::TableViewDataSource,
                         public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr int kRowHeight = 140;
  static constexpr quint64 kPageSize = 10;
  static constexpr int kSources = 3;
  static constexpr const char* kNoOrders = "还没有订单";

  explicit HMOrderManagerVC(QObject* parent = nullptr);
  ~HMOrderManagerVC() override;

  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::Label* noDataLabel() const { return noDataLabel_; }
  platform::ui::RefreshHeader* header() const { return header_; }
  platform::ui::RefreshFooter* footer() const { return footer_; }
  platform::ui::Button* commentButton() const { return commentButton_; }
  const QList<HMOrderRecord>& dataArray() const { return dataArray_; }
  const QList<HMOrderRecord>& sortedArray() const { return sortedArray_; }
  qint64 currentPage() const { return currentPage_; }
  // Requests of the latest pull-down refresh still waiting for their answer.
  int pendingRefreshAnswers() const { return refresh_ ? kSources - refresh_->answered : 0; }
  // Answers dropped because a refresh had replaced the list they were asked for.
  int droppedAnswers() const { return droppedAnswers_; }

  void initViews();
  // Pull-down: the three sources from the first page. Pull-up: the next page.
  void refreshHeader();
  void refreshFooter();
  // Ends the refresh controls, then shows `array`: appended to the list (`loadMore`), or
  // in place of it; an empty replacement shows the "还没有订单" label over the rows there.
  void reloadDataWithArray_loadMore(const QList<HMOrderRecord>& array, bool loadMore);
  void initNoDataViews();
  void onCommentButtonPressed();

  // A record's time text (the order centre's tick as "yyyy-MM-dd HH:mm:ss").
  static QString timeByObject(const HMOrderRecord& record);
  // Newest first by time text, compared as text ignoring case; records without a time
  // text last, in their order.
  static QList<HMOrderRecord> sortedArray(const QList<HMOrderRecord>& records);

  // Table.
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;
  void viewWillAppear(bool animated) override;

 private:
  // The three sources, in the order a refresh asks them.
  enum Source { kOrderCentre = 0, kInstall = 1, kClean = 2 };
  // One pull-down refresh: what its answers gathered, how many answered and succeeded,
  // and the order centre's pages among them; the rows each source showed when it began
  // and the page count then, which a source that fails keeps.
  struct Refresh {
    platform::core::PagedLoads::Ticket ticket;
    QList<HMOrderRecord> gathered;
    int answered = 0;
    int succeeded = 0;
    qint64 pages = 0;
    QList<HMOrderRecord> before[kSources];
    qint64 pagesBefore = 0;
    bool failed[kSources] = {false, false, false};
  };
  static Source sourceOf(const HMOrderRecord& record);
  template <typename T>
  void answerRefresh(const std::shared_ptr<Refresh>& refresh, bool ok, const QList<T>* list,
                     Source source);
  void answerMore(const platform::core::PagedLoads::Ticket& ticket, bool ok,
                  const QList<HMNewOrder>* list);
  void endFooterUnlessLoading();
  void push(platform::ui::ViewController* page);

  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::Label> noDataLabel_;
  QPointer<platform::ui::RefreshHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
  QPointer<platform::ui::Button> commentButton_;
  QList<HMOrderRecord> dataArray_;
  QList<HMOrderRecord> sortedArray_;
  qint64 currentPage_ = 0;
  // The latest refresh; answers of any other are dropped.
  std::shared_ptr<Refresh> refresh_;
  platform::core::PagedLoads loads_;
  int droppedAnswers_ = 0;
};

namespace HMOrderPages {
platform::ui::TableView* makeTable(QWidget* root, const QString& objectName,
                                   platform::ui::TableViewDataSource* dataSource,
                                   platform::ui::TableViewDelegate* delegate);
}  // namespace HMOrderPages

template <typename Owner>
platform::ui::TableView* makeOrderPageTable(QWidget* root, const QString& objectName,
                                            Owner* owner) {
  return HMOrderPages::makeTable(root, objectName,
                                 static_cast<platform::ui::TableViewDataSource*>(owner),
                                 static_cast<platform::ui::TableViewDelegate*>(owner));
}
