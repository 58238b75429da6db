/*
 * Shows one kind of points history in the base class's table, or a text and a link when there is
 * none. Loading the page clears the list and builds the table, which starts the first refresh;
 * accepted answers then come back through historyApplied. That method either reloads the table or
 * replaces it with the empty state, and nothing here builds the table again afterwards.
 */
#include "HMIntegralRecordVC.h"

#include <QFontMetricsF>

#include "HMPointsUI.h"
#include "UIColor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Navigation.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMIntegralRecordVC::HMIntegralRecordVC(QObject* parent) : HMIntegralHistoryVC(2, parent) {
  setObjectName(QStringLiteral("HMIntegralRecordVC"));
}

void HMIntegralRecordVC::viewDidLoad() {
  HMIntegralHistoryVC::viewDidLoad();
  // Must come before initViews, which starts the first refresh: the list is emptied before an
  // answer can fill it.
  initData();
  initViews();
}

void HMIntegralRecordVC::initData() { dataArray_.clear(); }

void HMIntegralRecordVC::initViews() {
  setBackgroundPattern(view(), Image::named(QStringLiteral("remote_back_ground")));
  setNavTitle(HMPointsUI::L(QStringLiteral("MORE_CONVERSION_RECORD")));
  setupNormalViews();
}

void HMIntegralRecordVC::setupNormalViews() {
  // The list fills the page; its rows start below the translucent bar.
  setupHistoryTable(view()->rect(), NavigationBar::kHeight);
}

void HMIntegralRecordVC::historyApplied() {
  if (!dataArray_.isEmpty()) {
    if (tableView_) tableView_->reloadData();
    return;
  }
  if (tableView_) {
    // The list and its pull-down go until the page is opened again.
    tableView_->hide();
    // Deletion waits for the event loop, so table code still on the call stack can return first.
    // The pointer is cleared by hand because a QPointer stays set until the object is really
    // destroyed.
    tableView_->deleteLater();
    tableView_ = nullptr;
  }
  if (!noDataLabel_) setupNoDataViews();
}

void HMIntegralRecordVC::setupNoDataViews() {
  QWidget* root = view();
  const int w = root->width(), midY = root->height() / 2;
  auto* label = new Label(QStringLiteral("您还没兑换过礼品"), root);
  label->setObjectName(QStringLiteral("noDataLabel"));
  label->setTextAlignment(Qt::AlignCenter);
  label->setFont(systemFont(20, true));
  label->setTextColor(Qt::black);
  label->setGeometry(0, midY - 40 - 30, w, 30);
  label->show();
  noDataLabel_ = label;

  const QColor blue = UIColor::colorWithHexString(QStringLiteral("#00abf3"));
  // QRect::bottom() is the last row inside the label, hence the + 1 before the gap of 20. With a
  // view 800 high the label covers 330 to 359 and the link starts at 380.
  auto* link = new HMHyperlinkButton(
      QRect((w - 150) / 2, label->geometry().bottom() + 1 + 20, 150, 30), root);
  link->setObjectName(QStringLiteral("btnMall"));
  link->setTitle(QStringLiteral("去积分商城看看>>"));
  link->setTitleFont(font(QStringLiteral("Helvetica"), 16));
  link->setTitleColor(blue);
  link->setLineColor(blue);
  // The title sits at the button's right edge: its centred place moved right by the
  // space beside it.
  const qreal titleWidth = QFontMetricsF(link->titleFont()).horizontalAdvance(link->title());
  // A title 130 wide gets 150 - 130 = 20; one wider than the button gets 0, not a negative inset.
  link->setTitleEdgeInsets(EdgeInsets{0, std::max(0.0, link->width() - titleWidth), 0, 0});
  connect(link, &Control::touchUpInside, this, &HMIntegralRecordVC::onBtnMallPressed);
  link->show();
  mallLink_ = link;
}

void HMIntegralRecordVC::onBtnMallPressed() { pushIntegralMall(QStringLiteral("兑换记录页面")); }
