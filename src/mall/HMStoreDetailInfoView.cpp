/*
 * Shows a store's name, telephone and address in three fixed rows. The constructor only creates
 * the views; positions are set in resizeEvent, so nothing is placed until the view gets a size. A
 * tap on the telephone number is handed to telephoneBlock, and the view itself does no dialling.
 */
#include "HMStoreDetailInfoView.h"

#include "HMUIFunction.h"
#include "platform/core/DeviceInfo.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/View.h"

using namespace platform::ui;

HMStoreDetailInfoView::HMStoreDetailInfoView(QWidget* parent) : QWidget(parent) {
  initViews();
  // Made after the title, the line lies above it in Qt's stacking order, which matters because it
  // overlaps the title's last point.
  addLine();
}

void HMStoreDetailInfoView::initViews() {
  setBackgroundColor(this, Qt::white);
  labelTitle_ = new Label(this);
  labelTitle_->setObjectName(QStringLiteral("storeName"));
  labelTitle_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  labelTitle_->setFont(platform::ui::font(QStringLiteral("Helvetica-Bold"), 18));
  labelTitle_->setTextColor(rgb(88, 88, 88));

  telephoneIcon_ = new ImageView(Image::named(QStringLiteral("store_detail_telephoe")), this);
  labelTelephone_ = new Button(this);
  labelTelephone_->setObjectName(QStringLiteral("storeTelephone"));
  labelTelephone_->contentHorizontalAlignment = Qt::AlignLeft;
  labelTelephone_->setTitleFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  labelTelephone_->setTitleColor(rgb(19, 130, 254));
  connect(labelTelephone_, &Control::touchUpInside, this,
          &HMStoreDetailInfoView::onTelephoneClicked);

  addressIcon_ = new ImageView(Image::named(QStringLiteral("store_detail_local")), this);
  labelAddress_ = new Label(this);
  labelAddress_->setObjectName(QStringLiteral("storeAddress"));
  labelAddress_->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  labelAddress_->setFont(platform::ui::font(QStringLiteral("Helvetica"), 14));
  labelAddress_->setTextColor(rgb(167, 167, 167));
}

void HMStoreDetailInfoView::addLine() {
  const int W = platform::core::DeviceInfo::shared().profile().width;
  line_ = new ImageView(Image::fromPixmap(QPixmap::fromImage(HMUIFunction::makeImageWithColor_Size(
                            rgb(189, 190, 193, 0.5), QSizeF(W, 1)))),
                        this);
  line_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// The rows run from 0 to 44, 44 to 74 and 74 to 104, so the view needs a height of 104 to show
// them. Texts start at 20 + 12 + 10 = 42, past the icon and its gap, and reach the right edge: 333
// wide in a view of 375.
void HMStoreDetailInfoView::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  const int w = width();
  labelTitle_->setGeometry(20, 0, w - 20, 44);
  line_->setGeometry(20, 43, w - 20, 1);
  labelTelephone_->setGeometry(20 + 12 + 10, 44, w - 42, 30);
  // An offset of 9 centres the 12-point icon in its 30-point row, since (30 - 12) / 2 = 9; the
  // address icon does the same.
  telephoneIcon_->setGeometry(20, 44 + 9, 12, 12);
  labelAddress_->setGeometry(20 + 12 + 10, 74, w - 42, 30);
  addressIcon_->setGeometry(20, 74 + 9, 12, 12);
}

void HMStoreDetailInfoView::onTelephoneClicked() {
  // The callback is optional; until one is set a tap does nothing.
  if (telephoneBlock) telephoneBlock();
}
