#pragma once
// The community article list: the cached first page at once, the newest page when the
// page opens (unless the network is down: a toast, and a later pull sends it), newer
// articles on pull-down and older ones on pull-up, 20 a request, through the page's own
// HMMomentHandler. A tapped row opens the article page (HMDetailVC) with the row's
// record, shared with the list, so the counts the article page writes show on return.
//
// Opened by the action table's action 6 under the name "HMMomentsVC". Main thread.

#include <QPointer>
#include <memory>

#include "HMDetailVC.h"
#include "HMMomentHandler.h"
#include "HMMoreChildBase.h"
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
  void responseErrorWithReason(const QString& reason) override;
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
};
