/*
 * Builds the ranking page from fixed offsets and fills it from a single request to
 * HMIntegralHandler. The page is data source and delegate of its own table, so the rows come
 * straight from dataArray_. Until the answer comes the list is empty and the count line has no
 * text; a success replaces dataArray_ and then runs reloadData(), which updates both.
 */
#include "HMSignInRankVC.h"

#include "HMIntegralHandler.h"
#include "HMPointsUI.h"
#include "HMUserData.h"
#include "platform/ui/Image.h"
#include "platform/ui/Overlay.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMSignInRankVC::HMSignInRankVC(QObject* parent) : HMMoreThirdBase(parent) {
  setObjectName(QStringLiteral("HMSignInRankVC"));
}

// initData() has to come before initViews(), which sends the request: clearing the list afterwards
// could wipe ranks already delivered.
void HMSignInRankVC::viewDidLoad() {
  HMMoreThirdBase::viewDidLoad();
  initData();
  initViews();
}

void HMSignInRankVC::initData() { dataArray_.clear(); }

void HMSignInRankVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_SIGN_IN_RANK")));

  auto* header = new QWidget(root);
  header->setObjectName(QStringLiteral("rankHeader"));
  header->setGeometry(0, 69, w, 150);
  auto* card = new QWidget(header);
  card->setObjectName(QStringLiteral("rankCard"));
  card->setGeometry(0, 20, w, 80);
  setBackgroundColor(card, Qt::white);
  // Half of 80 is 40, so the avatar covers y 10 to 70, with the nickname at 10 to 40 and the count
  // line at 40 to 70.
  const int mid = card->height() / 2;
  const HMUserData& user = HMUserData::sharedInstance();
  iconImage_ = new HMRoundImageView(card);
  iconImage_->setObjectName(QStringLiteral("iconImage"));
  iconImage_->setGeometry(20, mid - 30, 60, 60);
  iconImage_->setImageWithURL(QUrl(user.sh_avatarUrl()),
                              Image::named(QStringLiteral("userpic_default")));
  auto label = [](QWidget* parent, const char* name, const QRect& frame, qreal points) {
    auto* l = new Label(parent);
    l->setObjectName(QLatin1String(name));
    l->setGeometry(frame);
    l->setTextColor(Qt::black);
    l->setFont(systemFont(points));
    l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
  };
  lbNickName_ = label(card, "lbNickName", QRect(100, mid - 30, 150, 30), 15);
  lbNickName_->setText(user.sh_Nickname());
  lbSigninCount_ = label(card, "lbSigninCount", QRect(100, mid, 200, 30), 15);
  Label* top10 = label(header, "lbTop10", QRect(20, card->geometry().bottom() + 1, 200, 30), 18);
  top10->setText(HMPointsUI::L(QStringLiteral("MORE_SIGN_IN_TOP10")));

  auto* table = new TableView(TableViewStyle::Plain, root);
  table->setObjectName(QStringLiteral("rankTable"));
  // QRect::bottom() is top + height - 1, hence the + 1: 69 + 150 - 1 is 218, and the table starts
  // at 219.
  const int top = header->geometry().bottom() + 1;
  table->setGeometry(0, top, w, root->height() - top);
  table->setSeparatorStyle(SeparatorStyle::None);
  setBackgroundPattern(table, Image::named(QStringLiteral("remote_back_ground")));
  table->rowHeight = HMSigninRankCell::kHeight;
  table->setDataSource(this);
  table->setDelegate(this);
  tableView_ = table;

  // The shared handler may answer after the page is gone; the QPointer is then null and the
  // callback returns.
  QPointer<HMSignInRankVC> self(this);
  HMIntegralHandler::sharedInstance().requestTop10SigninRanksWithBlock(
      [self](bool success, qint64, const std::optional<QList<HMSignupRankModel>>& ranks) {
        if (!self) return;
        if (!success) {
          Toast::show(QString::fromUtf8(kLoadFailed), 1000, Toast::Position::Center, {},
                      self->view());
          return;
        }
        self->dataArray_ = ranks.value_or(QList<HMSignupRankModel>());
        self->reloadData();
      });
}

// The user's own numbers come from the handler's sign-in model, not from the downloaded ranks, so
// they show even when the user is not in that list.
void HMSignInRankVC::reloadData() {
  const HMSignUpModel& signUp = HMIntegralHandler::sharedInstance().integralModel().signUpModel();
  if (lbSigninCount_) {
    lbSigninCount_->setText(
        QStringLiteral("累计签到%1次,全国排第%2名").arg(signUp.totalDays()).arg(signUp.rank()));
  }
  if (tableView_) tableView_->reloadData();
}

int HMSignInRankVC::numberOfRowsInSection(TableView&, int) { return int(dataArray_.size()); }

qreal HMSignInRankVC::heightForRowAtIndexPath(TableView&, IndexPath) {
  return HMSigninRankCell::kHeight;
}

TableViewCell* HMSignInRankVC::cellForRowAtIndexPath(TableView&, IndexPath p) {
  // A new row every time, with no reuse.
  auto* cell = new HMSigninRankCell(TableViewCellStyle::Default,
                                    QLatin1String(HMSigninRankCell::kReuseIdentifier));
  // value() gives a default-built model for a row outside the list, where at() would assert.
  cell->configureCellWithModel(dataArray_.value(p.row));
  return cell;
}
