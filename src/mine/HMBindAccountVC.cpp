/*
 * Turns a switch toggle into a bind or unbind request and brings the answer back to the row that
 * asked. Turning on goes through a platform authorisation and authorizationEnded() before the bind
 * is sent; turning off sends the unbind directly. Each request gets its own RowAnswer, which moves
 * to the main thread and calls the page's result method. A toggle that takes its row's hold also
 * adds one to pending_, and every way out must give back both, or the switch stays locked and the
 * spinner stays up. changedHere_ remembers what this page last bound or unbound per row.
 */
#include "HMBindAccountVC.h"

#include "HMBindHandler.h"
#include "HMIRSharedFunction.h"
#include "HMIntegralHandler.h"
#include "HMMineUI.h"
#include "HMRequestWithReceiver.h"
#include "HMUserData.h"
#include "platform/core/Dispatch.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMMineUI::L;

namespace {

// Hears one request's answer on its queue and hands it to the page on the main thread.
// What an accepted bind or unbind changes for the user (the bound accounts asked again, the
// bind's points) happens whatever became of the page, while the session that sent it lasts.
class RowAnswer : public HMHttpServiceBindDelegate {
 public:
  // For a bind this runs after the authorisation has succeeded, so the session recorded is the one
  // at sending, not the one at the toggle.
  RowAnswer(HMBindAccountVC* page, int row, HMBindAccountInfo account)
      : page_(page),
        row_(row),
        account_(std::move(account)),
        session_(HMUserData::sharedInstance().sessionGeneration()) {}
  void resultOfBindThirdAccount_resultInfo(int flag, const QJsonObject& info) override {
    // The block gets copies and never touches this object, so it can run after the answer has been
    // destroyed. The page travels as a QPointer, which reads null once the page is gone.
    QPointer<HMBindAccountVC> page = page_;
    const int row = row_;
    const HMBindAccountInfo account = account_;
    const quint64 session = session_;
    platform::core::runOnMain([page, row, account, flag, info, session] {
      // The flag is tested first because accepted() does more than test: it also asks for the
      // account list again. A refused bind must not trigger that, nor earn points.
      if (flag == 0 && accepted(session)) {
        HMUserData& user = HMUserData::sharedInstance();
        if (user.shUserState() == HMUserData::kStateLoggedIn) {
          HMIntegralHandler::sharedInstance().reportUserBehaviorWithID_inSession({23}, session);
        }
      }
      // Told whatever the flag or the session, since the page still has to free the row and take
      // down its spinner.
      if (page) page->resultOfBindThirdAccount_resultInfo(row, account, flag, info);
    });
  }
  void resultOfUnbindThirdAccount_resultInfo(int flag, const QJsonObject& info) override {
    QPointer<HMBindAccountVC> page = page_;
    const int row = row_;
    const quint64 session = session_;
    platform::core::runOnMain([page, row, flag, info, session] {
      if (flag == 0) accepted(session);
      if (page) page->resultOfUnbindThirdAccount_resultInfo(row, flag, info);
    });
  }

 private:
  // The bound accounts change at the passport: asked again while the session lasts.
  static bool accepted(quint64 session) {
    // If the request was sent in session generation 4 and the current one is 5, nothing is asked
    // again and, for a bind, no points are reported.
    if (!HMUserData::sharedInstance().isSessionGeneration(session)) return false;
    HMBindHandler::sharedInstance().queryBindedThirdAccounts();
    return true;
  }
  QPointer<HMBindAccountVC> page_;
  int row_;
  HMBindAccountInfo account_;
  quint64 session_;  // the user's session when the request was sent
};

}  // namespace

HMBindAccountVC::HMBindAccountVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMBindAccountVC"));
}

HMBindAccountVC::~HMBindAccountVC() = default;

HMAuthorizationView& HMBindAccountVC::authorizationView() {
  // Made at the first authorisation and then kept. The delegate is set before anyone can start an
  // authorisation on it, so the result has somewhere to go.
  if (!authorizationView_) {
    authorizationView_ = std::make_unique<HMAuthorizationView>();
    authorizationView_->setDelegate(static_cast<HMAuthorizationViewDelegate*>(this));
  }
  return *authorizationView_;
}

void HMBindAccountVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initViews();
}

void HMBindAccountVC::initViews() {
  QWidget* root = view();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(L(QStringLiteral("MORE_BIND_OTHER_ACCOUNTS")));
  tableView_ = new TableView(TableViewStyle::Plain, root);
  // Here the table itself starts 64 pt down and is shortened to match: in a view 568 high it is
  // 504 high.
  tableView_->setGeometry(0, 64, root->width(), root->height() - 64);
  tableView_->setObjectName(QStringLiteral("bindTable"));
  tableView_->setBackgroundColor(Qt::transparent);
  tableView_->setSeparatorStyle(SeparatorStyle::None);
  // An empty strip that leaves 28 pt above the first row.
  auto* header = new QWidget;
  header->resize(root->width(), 28);
  tableView_->setTableHeaderView(header);
  tableView_->setDataSource(this);
  tableView_->setDelegate(this);
  tableView_->reloadData();
}

void HMBindAccountVC::viewDidAppear(bool animated) {
  HMMoreThirdBase::viewDidAppear(animated);
  for (const HMBindAccountInfo& account :
       HMBindHandler::sharedInstance().bindModel().thirdAccounts()) {
    // The position of the account's type in platformArray() is its row, "qq" giving 2. A type not
    // in the list gives -1 and is skipped, and rows without an account are left as they are.
    const int row = int(platformArray().indexOf(account.accountType()));
    if (row < 0) continue;
    if (HMBindCell* cell = cellAtRow(row))
      cell->updateCellToBindStatusOn_withAccountInfo(true, account);
  }
}

int HMBindAccountVC::numberOfRowsInSection(TableView&, int) { return 4; }

qreal HMBindAccountVC::heightForRowAtIndexPath(TableView&, IndexPath) { return 55; }

TableViewCell* HMBindAccountVC::cellForRowAtIndexPath(TableView& t, IndexPath p) {
  // The static_cast relies on this identifier being used for HMBindCell alone.
  auto* cell =
      static_cast<HMBindCell*>(t.dequeueReusableCellWithIdentifier(QStringLiteral("BindCELL")));
  if (!cell) cell = new HMBindCell(QStringLiteral("BindCELL"));
  cell->setDelegate(this);
  cell->configureCellWithThirdType(platformArray().value(p.row));
  return cell;
}

HMBindCell* HMBindAccountVC::cellAtRow(int row) const {
  // Null before initViews() and after the table has gone. Callers must also expect null for a row
  // that has no cell at the moment.
  if (!tableView_) return nullptr;
  return qobject_cast<HMBindCell*>(tableView_->cellForRowAtIndexPath(IndexPath{0, row}));
}

void HMBindAccountVC::beginOperation() {
  // Only the first operation shows the spinner and only the last one hides it: with two rows busy
  // the count goes 0, 1, 2, 1, 0 and the view is touched at the two ends. The count moves even if
  // the view is not loaded.
  if (pending_++ == 0 && isViewLoaded()) Toast::makeActivity(view());
}

void HMBindAccountVC::endOperation() {
  if (pending_ > 0 && --pending_ == 0 && isViewLoaded()) Toast::hideActivity(view());
}

void HMBindAccountVC::rowAnswered(int row) {
  if (row >= 0 && row < int(rowHolds_.size())) rowHolds_[row].release();
}

void HMBindAccountVC::bindStatusDidChangedTo_OfCell(bool on, HMBindCell* cell) {
  const int row = int(platformArray().indexOf(cell->platType()));
  if (row < 0 || row >= int(rowHolds_.size())) return;
  // Taken before beginOperation(), so a refused toggle is not counted. Putting the switch back
  // does not call this method again, because setSwitcherStatus() cuts the signal meanwhile.
  if (!rowHolds_[row].hold(cell->bindSwitcher())) {
    cell->setSwitcherStatus(!on);  // the row's operation is still under way
    return;
  }
  currentOperationCellIndex_ = row;
  const QString word = platformArray().value(row);
  beginOperation();
  if (on) {
    // The cases follow the order of HMBindCell::platformWords(), and the four result methods pass
    // the same numbers back. After the range check above, default can only be row 3.
    switch (row) {
      case 0:
        authorizationView().authorizationWithNuvaro();
        break;
      case 1:
        authorizationView().authorizationWithWechat();
        break;
      case 2:
        authorizationView().authorizationWithQQ();
        break;
      default:
        authorizationView().authorizationWithWeibo();
        break;
    }
    // The hold and the count stay taken here. A failed authorisation or the answer to the bind
    // gives them back.
    return;
  }
  // What this page bound or unbound is newer than any list asked before it answered.
  HMBindAccountInfo bound;
  // After an unbind on this page the entry holds an empty account, so a handler list that still
  // names the old one is not consulted. With no entry the list is searched, and the last account
  // of the kind wins.
  if (changedHere_[row]) {
    bound = *changedHere_[row];
  } else {
    for (const HMBindAccountInfo& account :
         HMBindHandler::sharedInstance().bindModel().thirdAccounts()) {
      if (account.accountType() == word) bound = account;
    }
  }
  if (bound.accountType().isEmpty() || bound.accountID().isEmpty()) {
    // No account of the kind is known: nothing to name in an unbind.
    rowAnswered(row);
    cell->setSwitcherStatus(true);
    endOperation();
    Toast::show(QString::fromUtf8(kUnbindFailed), 1000, Toast::Position::Bottom);
    return;
  }
  requestForRow(row, bound, false)
      ->unbindThirdAccountWithType_openID(bound.accountType(), bound.accountID());
}

std::shared_ptr<HMHttpServiceBind> HMBindAccountVC::requestForRow(int row,
                                                                  const HMBindAccountInfo& account,
                                                                  bool) {
  // The request in flight holds its answer: it is heard after the page went too.
  return std::make_shared<HMRequestWithReceiver<HMHttpServiceBind, RowAnswer>>(
      std::make_shared<RowAnswer>(this, row, account));
}

void HMBindAccountVC::resultOfAuthorizationNuvaro_withInfo(int code, const QJsonObject& info) {
  authorizationEnded(0, code, info.value(QStringLiteral("open_id")).toString(),
                     info.value(QStringLiteral("nick_name")).toString());
}

void HMBindAccountVC::resultOfAuthorizationWechat_withInfo(int code, const HMThirdUser* user) {
  // The strings are copied out here, so the block queued later does not depend on the user object.
  // A null user gives empty strings.
  authorizationEnded(1, code, user ? user->uid : QString(), user ? user->nickname : QString());
}

void HMBindAccountVC::resultOfAuthorizationQQ_withInfo(int code, const HMThirdUser* user) {
  authorizationEnded(2, code, user ? user->uid : QString(), user ? user->nickname : QString());
}

void HMBindAccountVC::resultOfAuthorizationWeibo_withInfo(int code, const HMThirdUser* user) {
  authorizationEnded(3, code, user ? user->uid : QString(), user ? user->nickname : QString());
}

void HMBindAccountVC::authorizationEnded(int row, int code, const QString& accountId,
                                         const QString& nickname) {
  QPointer<HMBindAccountVC> self(this);
  platform::core::runOnMain([self, row, code, accountId, nickname] {
    // If the page has gone, the bind is not sent, even though the authorisation succeeded.
    if (!self) return;
    if (code != 0) {
      // The switch was turned on to get here, so failure returns it to off. On success the row
      // stays held until the bind is answered.
      self->rowAnswered(row);
      if (HMBindCell* cell = self->cellAtRow(row)) cell->setSwitcherStatus(false);
      self->endOperation();
      Toast::show(QStringLiteral("绑定失败!"), 1000, Toast::Position::Bottom);
      return;
    }
    HMBindAccountInfo account;
    account.setAccountType(self->platformArray().value(row));
    account.setAccountID(accountId);
    account.setAccountNickname(nickname);
    self->requestForRow(row, account, true)
        ->bindThirdAccountWithType_openID_nickname(account.accountType(), accountId, nickname);
  });
}

void HMBindAccountVC::resultOfBindThirdAccount_resultInfo(int row,
                                                          const HMBindAccountInfo& accountInfo,
                                                          int flag, const QJsonObject& resultInfo) {
  // Both are given back before the flag is looked at, so success and failure alike free the row.
  rowAnswered(row);
  endOperation();
  HMBindCell* cell = cellAtRow(row);
  if (flag != 0) {
    if (cell) cell->setSwitcherStatus(false);
    const QString error = HMIRSharedFunction::getErrorInfoByErrorDic(resultInfo);
    if (!error.isEmpty()) Toast::show(error, 1000);
    return;
  }
  // Recorded even when the row has no cell. A later switch-off can then name this account before
  // the handler's list has caught up.
  if (row >= 0 && row < int(changedHere_.size())) changedHere_[row] = accountInfo;
  if (cell) cell->updateCellToBindStatusOn_withAccountInfo(true, accountInfo);
  Toast::show(QStringLiteral("绑定成功!"), 1000, Toast::Position::Bottom);
}

void HMBindAccountVC::resultOfUnbindThirdAccount_resultInfo(int row, int flag,
                                                            const QJsonObject& resultInfo) {
  rowAnswered(row);
  endOperation();
  HMBindCell* cell = cellAtRow(row);
  if (flag != 0) {
    // The unbind began with the switch going off, so a failure puts it back on.
    if (cell) cell->setSwitcherStatus(true);
    const QString error = HMIRSharedFunction::getErrorInfoByErrorDic(resultInfo);
    if (!error.isEmpty()) Toast::show(error, 1000);
    return;
  }
  // An empty account is stored, not just the old one dropped: it marks the row as known to be
  // unbound.
  if (row >= 0 && row < int(changedHere_.size())) changedHere_[row] = HMBindAccountInfo();
  if (cell) cell->updateCellToBindStatusOn_withAccountInfo(false, HMBindAccountInfo());
  Toast::show(QStringLiteral("解除绑定成功!"), 1000, Toast::Position::Bottom);
}
