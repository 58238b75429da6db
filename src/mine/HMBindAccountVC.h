#pragma once
// The bound social accounts: four rows (the TV brand's account, WeChat, QQ, Weibo), each
// with a switch. On: the platform's authorisation, then the bind at the passport; off:
// the unbind of the last bound account of that kind. Every result goes to the row whose
// switch asked for it (the operations of several rows may be under way at once), and a
// failure of any kind (refusal, transport, cancelled authorisation) returns that row's
// switch to where it was. The spinner stays while any operation is under way, and a
// row's switch stays disabled while its own operation is (a quick second toggle would
// start the opposite operation on top of the first).

#include <QPointer>
#include <array>
#include <memory>
#include <optional>

#include "HMAuthorizationView.h"
#include "HMBindAccountInfo.h"
#include "HMBindCell.h"
#include "HMHttpServiceBind.h"
#include "HMMoreChildBase.h"
#include "platform/ui/Control.h"
#include "platform/ui/TableView.h"

class HMBindAccountVC : public HMMoreThirdBase,
                        public platform::ui::TableViewDataSource,
                        public platform::ui::TableViewDelegate,
                        public HMBindCellDelegate,
                        public HMAuthorizationViewDelegate {
  Q_OBJECT
 public:
  explicit HMBindAccountVC(QObject* parent = nullptr);
  ~HMBindAccountVC() override;

  void initViews();
  const QStringList& platformArray() const { return HMBindCell::platformWords(); }
  int currentOperationCellIndex() const { return currentOperationCellIndex_; }
  // The row's cell on screen, or none.
  HMBindCell* cellAtRow(int row) const;

  void bindStatusDidChangedTo_OfCell(bool on, HMBindCell* cell) override;
  void resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) override;
  void resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) override;
  void resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) override;
  void resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) override;
  // Main thread; `row` is the row that asked, `accountInfo` the account it bound (each
  // request carries its own, so answers that cross never show another row's account).
  // `session`: the user's session when the request was sent (none: the one in force); the
  // binding's points are reported only while it lasts.
  void resultOfBindThirdAccount_resultInfo(int row, const HMBindAccountInfo& accountInfo, int flag,
                                           const QJsonObject& resultInfo,
                                           std::optional<quint64> session = std::nullopt);
  void resultOfUnbindThirdAccount_resultInfo(int row, int flag, const QJsonObject& resultInfo);

  int numberOfRowsInSection(platform::ui::TableView& t, int section) override;
  platform::ui::TableViewCell* cellForRowAtIndexPath(platform::ui::TableView& t,
                                                     platform::ui::IndexPath p) override;
  qreal heightForRowAtIndexPath(platform::ui::TableView& t, platform::ui::IndexPath p) override;

  platform::ui::TableView* tableView() const { return tableView_; }
  HMAuthorizationView& authorizationView();
  int pendingOperations() const { return pending_; }

 protected:
  void viewDidLoad() override;
  void viewDidAppear(bool animated) override;

 private:
  void authorizationEnded(int row, int code, const QString& accountId, const QString& nickname);
  // Sends through a request object of the operation's own, answering for `row`.
  std::shared_ptr<HMHttpServiceBind> requestForRow(int row, const HMBindAccountInfo& account,
                                                   bool bind);
  void beginOperation();
  void endOperation();
  // The operation of `row` has its answer: its switch is free again.
  void rowAnswered(int row);
  QPointer<platform::ui::TableView> tableView_;
  std::unique_ptr<HMAuthorizationView> authorizationView_;
  int currentOperationCellIndex_ = -1;
  int pending_ = 0;
  std::array<platform::ui::SendHold, 4> rowHolds_;
  // Each operation's request and the answer hearing it, kept while the page lives.
  QList<std::pair<std::shared_ptr<HMHttpServiceBind>, std::shared_ptr<HMHttpServiceBindDelegate>>>
      requests_;
};
