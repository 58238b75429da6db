/*
 * Builds and lays out the scan strip in two forms, a table cell and a free-standing view. Both get
 * picture, text and button from the same helper functions; wy_setInit creates them and then runs
 * the layout, which later size changes repeat. A tap on the button goes through scanButtonAction
 * to the delegate, which is held weakly and may leave the operation unanswered.
 */
#include "VSCCScanCell.h"

#include <QResizeEvent>

#include "VSCategories.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

VSImageView* makePicture(QWidget* parent) {
  auto* v = new VSImageView(parent);
  v->setObjectName(QStringLiteral("scanImageView"));
  v->setImage(Image::named(QStringLiteral("ic_qr")));
  v->setContentMode(ContentMode::ScaleAspectFit);
  return v;
}

// Text and font are left to the caller, since the cell uses size 15 and the view size 20.
VSLabel* makeText(QWidget* parent) {
  auto* l = new VSLabel(parent);
  l->setObjectName(QStringLiteral("slabel"));
  l->setTextColor(QColor(36, 36, 36));
  l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  l->setNumberOfLines(0);
  return l;
}

VSButton* makeButton(QWidget* parent, const QColor& color) {
  auto* b = new VSButton(parent);
  b->setObjectName(QStringLiteral("scanButton"));
  b->setTitle(QStringLiteral("扫一扫"), StateNormal);
  b->setTitleColor(Qt::white, StateNormal);
  b->setTitleFont(systemFont(15));
  setBackgroundColor(b, color);
  UIView::vs_setCornerRadius(b, 5);
  return b;
}

}  // namespace

// ---- the cell ----

VSImageView* VSCCScanCell::scanImageView() {
  if (!scanImageView_) scanImageView_ = makePicture(contentView());
  return scanImageView_;
}

VSLabel* VSCCScanCell::slabel() {
  if (!slabel_) slabel_ = makeText(contentView());
  return slabel_;
}

VSButton* VSCCScanCell::scanButton() {
  if (!scanButton_) {
    scanButton_ = makeButton(contentView(), QColor(198, 39, 35));
    // Connected only when the button is created, so repeated calls of this getter cannot make one
    // tap ask the delegate twice.
    connect(scanButton_, &Control::touchUpInside, this, &VSCCScanCell::scanButtonAction);
  }
  return scanButton_;
}

void VSCCScanCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  auto* line = new View(this);
  line->setObjectName(QStringLiteral("scanDivider"));
  platform::ui::setBackgroundColor(line, QColor(202, 201, 201));
  divider_ = line;
  scanImageView();
  slabel()->setText(QStringLiteral("扫描德澜产品二维码\n获取产品信息"));
  slabel()->setFont(systemFont(15));
  // The button is created last because the layout takes its presence as the sign that divider,
  // picture and text exist too. Keep that order when adding parts.
  scanButton();
  layoutSubviews();
}

void VSCCScanCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // A layout pass may come before set-up, when there is nothing to place.
  if (!scanButton_) return;
  const int w = contentView()->width(), h = contentView()->height();
  // The line spans the device's width, not the cell's. toAlignedRect widens the half-point height
  // to the whole pixel row 49, the last one of a cell 50 high.
  divider_->setGeometry(
      QRectF(0, 49, platform::core::DeviceInfo::shared().profile().width, 0.5).toAlignedRect());
  // The divider is a child of the cell and not of the content view, so it is raised to stay
  // visible above it.
  divider_->raise();
  scanImageView_->setGeometry(10, 10, 30, 30);
  slabel_->setGeometry(50, 3, 150, h - 3);
  // In a content view of 375 × 50 the button sits at (305, 12), 20 from the right edge.
  scanButton_->setGeometry(w - 20 - 50, (h - 25) / 2, 50, 25);
}

void VSCCScanCell::scanButtonAction() {
  if (auto* d = vs::answers<VSCCScanCellDelegate>(delegate_.data())) d->CC_ScanCell(this);
}

// ---- the view ----

VSImageView* VSCCScanView::scanImageView() {
  if (!scanImageView_) scanImageView_ = makePicture(this);
  return scanImageView_;
}

VSLabel* VSCCScanView::slabel() {
  if (!slabel_) slabel_ = makeText(this);
  return slabel_;
}

VSButton* VSCCScanView::scanButton() {
  if (!scanButton_) {
    scanButton_ = makeButton(this, QColor(195, 40, 41));
    connect(scanButton_, &Control::touchUpInside, this, &VSCCScanView::scanButtonAction);
  }
  return scanButton_;
}

void VSCCScanView::wy_setInit() {
  scanImageView();
  slabel()->setText(QStringLiteral("扫描德澜产品二维码获取产品信息"));
  slabel()->setFont(systemFont(20));
  scanButton();
  place();
}

void VSCCScanView::resizeEvent(QResizeEvent* e) {
  VSView::resizeEvent(e);
  place();
}

void VSCCScanView::place() {
  // Resize events can arrive before wy_setInit has run; the button, created last there, stands for
  // all three parts.
  if (!scanButton_) return;
  const int w = width(), h = height();
  scanImageView_->setGeometry(10, (h - 40) / 2, 40, 40);
  slabel_->setGeometry(60, 0, 150, h);
  // In a view of 320 × 60 the button sits at (260, 20) and the picture at (10, 10).
  scanButton_->setGeometry(w - 20 - 40, (h - 20) / 2, 40, 20);
}

void VSCCScanView::scanButtonAction() {
  if (auto* d = vs::answers<VSCCScanViewDelegate>(delegate_.data())) d->CC_ScanView(this);
}
