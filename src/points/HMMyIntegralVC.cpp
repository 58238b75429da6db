/*
 * Builds the points page on top of the history page: the base class loads first, then the panel is
 * laid out and the history table is set up in the room below it. Both tiles report to this object,
 * which tells them apart by pointer and pushes the matching page. The total is read afresh from
 * the shared HMIntegralHandler whenever it is shown, so no copy is kept here.
 */
#include "HMMyIntegralVC.h"

#include <algorithm>

#include "HMIntegralRecordVC.h"
#include "HMIntegralRuleVC.h"
#include "HMPointsUI.h"
#include "UIViewEvenSpacing.h"
#include "platform/kits/Analytics.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;
using HMPointsUI::L;

HMMyIntegralVC::HMMyIntegralVC(QObject* parent) : HMIntegralHistoryVC(0, parent) {
  setObjectName(QStringLiteral("HMMyIntegralVC"));
}

void HMMyIntegralVC::viewDidLoad() {
  HMIntegralHistoryVC::viewDidLoad();
  initViews();
}

void HMMyIntegralVC::initViews() {
  QWidget* root = view();
  const int w = root->width();
  setBackgroundPattern(root, Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(L(QStringLiteral("MORE_MY_INTEGRAL")));

  integralRules_ = addRightBarTextButton(QStringLiteral("integralRules"),
                                         L(QStringLiteral("MORE_INTEGRAL_RULES")));
  integralRules_->setTitleFont(font(QStringLiteral("Helvetica"), 15));
  connect(integralRules_, &Control::touchUpInside, this,
          &HMMyIntegralVC::onIntegralRulesBtnPressed);

  auto* panel = new QWidget(root);
  panel->setObjectName(QStringLiteral("integralPanel"));
  panel->setGeometry(0, 0, w, kPanelHeight);
  setBackgroundColor(panel, HMPointsUI::themeRed());

  // With a panel of 244 this is 166, the line on which the picture and both tiles are centred. The
  // tiles, 130 high, run from 101 to 231.
  const int centreY = kPanelHeight / 2 + 44;
  auto* picture = new ImageView(Image::named(QStringLiteral("my_integral_bg")), panel);
  picture->setObjectName(QStringLiteral("integralPicture"));
  picture->setGeometry(0, centreY - 80, 126, 160);
  integralLabel_ = new Label(picture);
  integralLabel_->setObjectName(QStringLiteral("integralLabel"));
  integralLabel_->setTextAlignment(Qt::AlignCenter);
  integralLabel_->setTextColor(Qt::white);
  integralLabel_->setFont(font(QStringLiteral("Helvetica Bold"), 24));
  setBackgroundColor(integralLabel_, Qt::transparent);
  // Relative to the picture, whose middle is at 80: the label runs from 32 to 96, so its text is
  // centred at 64, 16 points above that middle.
  integralLabel_->setGeometry(0, 80 - 16 - 32, 126, 64);

  const QString circle = QStringLiteral("integral_circle");
  btnMall_ = new HMHudView(Image::named(circle), Image::named(QStringLiteral("integral_mall")),
                           QStringLiteral("积分商城"), panel);
  btnRecord_ = new HMHudView(Image::named(circle), Image::named(QStringLiteral("integral_record")),
                             QStringLiteral("兑换记录"), panel);
  btnMall_->setObjectName(QStringLiteral("btnMall"));
  btnRecord_->setObjectName(QStringLiteral("btnRecord"));
  // 100 points wide where the three fit with room between them and at the screen's
  // edges; on a narrower screen (320 points for 326) the two tiles narrow, whose circles
  // touched or left the edges.
  const int tileW = std::min(kTileWidth, (w - picture->width() - 4 * kMinGap) / 2);
  for (HMHudView* tile : {btnMall_.data(), btnRecord_.data()}) {
    tile->setGeometry(0, centreY - 65, tileW, 130);
    tile->setDelegate(this);
  }
  // Comes after the widths are set, because the spacing is what they leave over. The x of 0 given
  // to the picture and tiles is only a starting value.
  UIView::distributeSpacingHorizontallyWith(panel, {btnMall_, picture, btnRecord_});

  setupHistoryTable(QRect(0, kPanelHeight, w, root->height() - kPanelHeight));
  showIntegral();
}

void HMMyIntegralVC::viewWillAppear(bool animated) {
  HMIntegralHistoryVC::viewWillAppear(animated);
  showIntegral();
}

void HMMyIntegralVC::showIntegral() {
  // The label is made in initViews and held by a QPointer, so a call before the page is built, or
  // after the label is destroyed, does nothing.
  if (integralLabel_) {
    integralLabel_->setText(
        QString::number(HMIntegralHandler::sharedInstance().integralModel().currentIntegral()));
  }
}

// Rows and total are refreshed together, so the number above the table keeps up with the history
// just applied.
void HMMyIntegralVC::historyApplied() {
  if (tableView_) tableView_->reloadData();
  showIntegral();
}

void HMMyIntegralVC::hudView_onClickedType(HMHudView* view, unsigned) {
  // The type argument is ignored; the sender's identity decides, and a view that is neither tile
  // does nothing.
  if (view == btnMall_) {
    onIntegralMallBtnPressed();
  } else if (view == btnRecord_) {
    onReordBtnPressed();
  }
}

void HMMyIntegralVC::onIntegralRulesBtnPressed() {
  push(new HMIntegralRuleVC);
  platform::kits::Analytics::shared().event(QStringLiteral("id_jifen_guize_click"));
}

void HMMyIntegralVC::onIntegralMallBtnPressed() {
  pushIntegralMall(QStringLiteral("我的积分页面"));
}

void HMMyIntegralVC::onReordBtnPressed() {
  push(new HMIntegralRecordVC);
  platform::kits::Analytics::shared().event(QStringLiteral("id_integral_exchange_log_clicked"));
}
