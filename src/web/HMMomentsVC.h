#pragma once
// The community article list: the cached first page at once, the newest page when the
// page opens (unless the network is down: a toast, and a later pull sends it), newer
// articles on pull-down and older ones on pull-up, 20 a request, through the page's own
// HMMomentHandler. A tapped row opens the article page (HMDetailVC) with the row's
// record, shared with the list, so the counts the article page writes show on return.
//
// The first load replaces the list (the cached one included), so a pull-up never goes
// beside it: one asked while the first load is out waits for its answer and then asks for
// articles older than the new last row (anchored at the cached last row, its older page
// was appended to the list the first load had replaced, leaving a gap). A pull-up out
// when the first load is sent is dropped when it answers, and no other goes until it has.
// One pull-up at a time.
//
// Opened by the action table's action 6 under the name "HMMomentsVC". Main thread.

#include <QPointer>
#include <memory>

#include "HMDetailVC.h"
#include "HMMomentHandler.h"
#include "HMMoreChildBase.h"
#include "platform/core/PagedLoads.h"
#include "platform/ui/Refresh.h"
#include "platform/ui/TableView.h"

class HMMomentsVC : public HMMoreSecondBase,
                    public HMMomentHandlerDelegate,
                    public HMDetailVCDelegate,
                    public platform::ui::TableViewDataSource,
                    public platform::ui::TableViewDelegate {
  Q_OBJECT
 public:
  static constexpr qint64 kToastMs = 1500;
  explicit HMMomentsVC(QObject* parent = nullptr);
  ~HMMomentsVC() override;

  const CLMomentList& arrayData() const { return arrayData_; }
  HMMomentHandler* momentHandler() const { return momentHandler_.get(); }
  platform::ui::TableView* tableView() const { return tableView_; }
  platform::ui::RefreshHeader* refreshHeader() const { return header_; }
  platform::ui::RefreshFooter* refreshFooter() const { return footer_; }
  bool isBeginRefresh() const { return isBeginRefresh_; }

  void initDatas();
  void initViews();
  // The header's and the footer's actions.
  void pullDown();
  void pullUp();

  // HMMomentHandlerDelegate
  void responseForRequestType_data(qint64 type, const CLMomentList& data) override;
  void responseFailedWithReason_type(const QString& reason, qint64 type) override;
  void responseErrorWithReason_type(const QString& reason, qint64 type) override;
  // HMDetailVCDelegate
  void onDetailBack() override;

  // TableViewDataSource / TableViewDelegate
  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;
  void didSelectRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

 protected:
  void viewDidLoad() override;

 private:
  CLMomentList arrayData_;
  std::shared_ptr<HMMomentHandler> momentHandler_;
  QPointer<platform::ui::TableView> tableView_;
  QPointer<platform::ui::RefreshHeader> header_;
  QPointer<platform::ui::RefreshFooter> footer_;
  bool isBeginRefresh_ = false;
  // A pull-up or the first load has ended, with its answer applied or not.
  void pullUpEnded();
  void firstLoadEnded();
  void dropStalePullUp();
  platform::core::PagedLoads loads_;
  std::optional<platform::core::PagedLoads::Ticket> firstLoad_, pullUp_;
  // Pull-ups the first load left out: their answers are dropped.
  int stalePullUps_ = 0;
};
