/*
 * Builds table cells that show a warranty card: one with date, invoice picture and save button,
 * one with product details, and one with a label and its value. Each creates its child views in
 * wy_setInit, places them in layoutSubviews and fills them from a QVariant model in its update
 * method. Layout does nothing until the children exist, so set-up ends by calling it. The input
 * cell passes its taps to the delegate and uses invoiceText_ to match a picture decoded in the
 * background with the text now shown.
 */
#include "VSZvCardCells.h"

#include <QFontMetricsF>
#include <QResizeEvent>

#include "VSCategories.h"
#include "VSFapiaoPhoto.h"
#include "VSPropertySaveModel.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {

const QColor kGreyText(172, 169, 170);

Image pictureOf(const QImage& image) {
  return image.isNull() ? Image() : Image::fromPixmap(QPixmap::fromImage(image));
}

}  // namespace

// ---- VSZvCardInputCell ----

void VSZvCardInputCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::transparent);
  QWidget* content = contentView();
  platform::ui::setBackgroundColor(content, Qt::transparent);

  MesLabel_ = new VSLabel(content);
  MesLabel_->setObjectName(QStringLiteral("MesLabel"));
  MesLabel_->setText(QStringLiteral("请点选，完成电子保修卡注册(必填项)"));
  MesLabel_->setTextAlignment(Qt::AlignCenter);
  MesLabel_->setFont(systemFont(15));
  MesLabel_->setTextColor(kGreyText);

  dateImageView_ = new VSImageView(content);
  dateImageView_->setObjectName(QStringLiteral("dateImageView"));
  dateImageView_->setImage(Image::named(QStringLiteral("ic_buy_date")));
  dateImageView_->setContentMode(ContentMode::ScaleAspectFit);

  dateTF_ = vs::make<ZYHTextField>(content);
  dateTF_->setObjectName(QStringLiteral("dateTF"));
  dateTF_->setLeftLabelFontSize(15);
  dateTF_->leftLabel()->setText(QString());
  dateTF_->setPlaceholderText(QStringLiteral("请输入日期"));
  platform::ui::setTag(dateTF_, kDateTag);

  // A clear button made after the date field lies above it, so a tap reaches the delegate rather
  // than starting text entry. ClickfpControl_ covers the invoice picture in the same way.
  dateClickControl_ = new Button(content);
  dateClickControl_->setObjectName(QStringLiteral("dateClickControl"));
  platform::ui::setBackgroundColor(dateClickControl_, Qt::transparent);
  connect(dateClickControl_, &Control::touchUpInside, this,
          &VSZvCardInputCell::dateClickControlAction);

  fpImageView_ = new VSImageView(content);
  fpImageView_->setObjectName(QStringLiteral("fpImageView"));
  fpImageView_->setImage(Image::named(QStringLiteral("ic_fapiao")));
  fpImageView_->setContentMode(ContentMode::ScaleAspectFit);

  pfpImageView_ = new VSImageView(content);
  pfpImageView_->setObjectName(QStringLiteral("pfpImageView"));
  pfpImageView_->setImage(Image::named(QStringLiteral("fapiao_placeholder")));
  pfpImageView_->setContentMode(ContentMode::ScaleAspectFit);

  ClickfpControl_ = new Button(content);
  ClickfpControl_->setObjectName(QStringLiteral("ClickfpControl"));
  platform::ui::setBackgroundColor(ClickfpControl_, Qt::transparent);
  connect(ClickfpControl_, &Control::touchUpInside, this, &VSZvCardInputCell::ClickfpControlAction);

  saveButton_ = new VSButton(content);
  saveButton_->setObjectName(QStringLiteral("saveButton"));
  saveButton_->setTitle(QStringLiteral("保存"), StateNormal);
  saveButton_->setTitleColor(Qt::white, StateNormal);
  platform::ui::setBackgroundColor(saveButton_, QColor(23, 133, 193));
  connect(saveButton_, &Control::touchUpInside, this, &VSZvCardInputCell::saveButtonAction);
  layoutSubviews();
}

void VSZvCardInputCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  // saveButton_ is the last child made, so once it is set the others are there too.
  if (!saveButton_) return;
  // At a width of 320 the date field is 265 wide, the picture 290 by 100, and the save button
  // starts at x 80. Its y is the 210 where the invoice tap area ends plus a gap of 40, so the
  // content reaches down to 290.
  const int w = contentView()->width();
  MesLabel_->setGeometry(10, 10, w - 20, 30);
  dateImageView_->setGeometry(10, 40, 30, 30);
  dateTF_->setGeometry(45, 40, w - 10 - 45, 30);
  dateClickControl_->setGeometry(15, 40, w - 10 - 15, 30);
  fpImageView_->setGeometry(10, 90, 30, 30);
  pfpImageView_->setGeometry(20, 90, w - 10 - 20, 100);
  ClickfpControl_->setGeometry(20, 90, w - 10 - 20, 120);
  saveButton_->setGeometry((w - 160) / 2, 210 + 40, 160, 40);
}

void VSZvCardInputCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  // A variant holding another type, or a null card, leaves the cell as it was.
  if (!card) return;
  // Ten characters keep the date of a yyyy-MM-dd text and drop a time after it. This comes before
  // the early return below, so the date is refreshed even when the invoice is unchanged.
  dateTF_->setText(card->buy_date().left(10));
  const QString fapiao = card->fapiao();
  // Text that starts with "http", which takes in "https", goes to the image loader as an address,
  // and so does empty text, with the placeholder; other text is decoded as a Base64 picture.
  if (!fapiao.isEmpty() && !fapiao.startsWith(QLatin1String("http"))) {
    // Read off the main thread by the picture decoder; the same text shown again keeps
    // its picture, and an answer for text this cell no longer shows is dropped.
    if (fapiao == invoiceText_) return;
    // Set before the read starts, because the callback compares against it.
    invoiceText_ = fapiao;
    // The photo replaces an invoice address the view may still be downloading.
    pfpImageView_->cancelCurrentImageLoad();
    // Blank until the new picture arrives, so a reused cell does not show another card's invoice
    // meanwhile.
    pfpImageView_->setImage(Image());
    QPointer<VSZvCardInputCell> self(this);
    VSFapiaoPhoto::readBase64Picture(this, fapiao, [self, fapiao](const QImage& picture) {
      if (self && self->invoiceText_ == fapiao) self->pfpImageView_->setImage(pictureOf(picture));
    });
  } else {
    // With the text cleared, a decode still under way finds no match and is dropped, and the same
    // photo text shown later is read afresh.
    invoiceText_.clear();
    UIImageView::sd_setImageWithString_placeholderImage(
        pfpImageView_, fapiao, Image::named(QStringLiteral("fapiao_placeholder")));
  }
}

QImage VSZvCardInputCell::Base64StrToUIImage(const QString& text) {
  return VSFapiaoPhoto::Base64StrToUIImage(text);
}

// The three tap handlers each ask for their own part of the delegate; when it does not answer, the
// tap does nothing.
void VSZvCardInputCell::saveButtonAction() {
  if (auto* d = vs::answers<VSZvCardInputCellDelegate::Save>(delegate_.data()))
    d->save_ZvCardInputCell(this);
}

void VSZvCardInputCell::ClickfpControlAction() {
  if (auto* d = vs::answers<VSZvCardInputCellDelegate::FaPiao>(delegate_.data()))
    d->fp_ZvCardInputCell(this);
}

void VSZvCardInputCell::dateClickControlAction() {
  if (auto* d = vs::answers<VSZvCardInputCellDelegate::Date>(delegate_.data()))
    d->date_ZvCardInputCell_TimeTextFieldDidBeginEditing(this, dateTF_);
}

// ---- VSZvCardBaseMessCell ----

void VSZvCardBaseMessCell::wy_setInit() {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::transparent);
  platform::ui::setBackgroundColor(contentView(), Qt::transparent);
  // The index ties names, texts and labels_ together, and the update method relies on the same
  // order: brand, type, model, machine code.
  const char* names[4] = {"pinpaiLabel", "leixingLabel", "xinghaoLabel", "codeLabel"};
  const QString texts[4] = {QStringLiteral("品牌:"), QStringLiteral("类型:"),
                            QStringLiteral("型号:"), QStringLiteral("机编码:")};
  for (int i = 0; i < 4; ++i) {
    auto* l = new VSLabel(contentView());
    l->setObjectName(QString::fromLatin1(names[i]));
    l->setText(texts[i]);
    l->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    l->setFont(systemFont(15));
    l->setTextColor(kGreyText);
    labels_[i] = l;
  }
  cardImageView_ = new VSImageView(contentView());
  cardImageView_->setObjectName(QStringLiteral("cardImageView"));
  cardImageView_->setContentMode(ContentMode::ScaleAspectFit);
  layoutSubviews();
}

void VSZvCardBaseMessCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  if (!cardImageView_) return;
  const int w = contentView()->width();
  // Rows start at 10, 40, 70 and 100. At a width of 320 each is 230 wide and ends at 240, where
  // the picture begins.
  for (int i = 0; i < 4; ++i) labels_[i]->setGeometry(10, 10 + 30 * i, w - 80 - 10, 30);
  cardImageView_->setGeometry(w - 10 - 70, 20, 70, 50);
}

void VSZvCardBaseMessCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model, qreal) {
  const auto card = model.value<VSPropertySaveModelPtr>();
  if (!card) return;
  labels_[0]->setText(QStringLiteral("品牌: %1").arg(card->pinpai()));
  labels_[1]->setText(QStringLiteral("类型: %1").arg(card->leixing()));
  labels_[2]->setText(QStringLiteral("型号: %1").arg(card->xinghao()));
  labels_[3]->setText(QStringLiteral("机编码: %1").arg(card->gcode()));
  UIImageView::sd_setImageWithString(cardImageView_, card->product_img());
}

// ---- VSQualityTitleView ----

void VSQualityTitleView::wy_setInit() {
  vm_pointView_ = new VSView(this);
  vm_pointView_->setObjectName(QStringLiteral("vm_pointView"));
  platform::ui::setBackgroundColor(vm_pointView_, QColor(54, 144, 237));
  // Half the 4-point side, which makes the square a round dot.
  UIView::vs_setCornerRadius(vm_pointView_, 2);
  vm_titleLabel_ = new VSLabel(this);
  vm_titleLabel_->setObjectName(QStringLiteral("vm_titleLabel"));
  platform::ui::setBackgroundColor(vm_titleLabel_, Qt::transparent);
  vm_titleLabel_->setFont(systemFont(11));
  vm_titleLabel_->setTextColor(QColor(51, 51, 51));
  place();
}

void VSQualityTitleView::wy_updateUIWithModel(const QVariant& model) {
  if (model.typeId() != QMetaType::QString || !vm_titleLabel_) return;
  vm_titleLabel_->setText(model.toString());
}

void VSQualityTitleView::resizeEvent(QResizeEvent* e) {
  VSView::resizeEvent(e);
  place();
}

void VSQualityTitleView::place() {
  if (!vm_titleLabel_) return;
  // At a height of 25 the dot sits at y 10, since integer division cuts 10.5.
  vm_pointView_->setGeometry(2, (height() - 4) / 2, 4, 4);
  vm_titleLabel_->setGeometry(11, 0, std::max(0, width() - 11), height());
}

// ---- VSQualityInfoTitleCell ----

qreal VSQualityInfoTitleCell::vs_countHeightWithText_width(const QString& text, qreal width) {
  // Must be the font vm_infoView_ uses, or the measured height would not fit the shown text.
  const QFontMetricsF metrics(systemFont(11));
  // The rectangle is a million high so that only the width shapes the wrapping, and at least 1
  // wide even for a zero or negative width.
  return metrics
      .boundingRect(QRectF(0, 0, std::max<qreal>(width, 1), 1e6),
                    Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text)
      .height();
}

qreal VSQualityInfoTitleCell::wy_cellHeightWithModel_withSuperWidth(const QVariant& model,
                                                                    qreal width) {
  const auto record = model.value<std::shared_ptr<VSZBKContentModel>>();
  const QString value = record ? record->eV() : QString();
  // Uses vs_infoWidth as layoutSubviews does, so the text is measured at the width it is shown in.
  // A short value gives the 25 minimum, a taller one its own height.
  return std::max<qreal>(25, vs_countHeightWithText_width(value, vs_infoWidth(width)));
}

void VSQualityInfoTitleCell::wy_setInit() {
  VSBaseTableViewCell::wy_setInit();
  vm_titleView_ = vs::make<VSQualityTitleView>(contentView());
  vm_titleView_->setObjectName(QStringLiteral("vm_titleView"));
  vm_infoView_ = new VSLabel(contentView());
  vm_infoView_->setObjectName(QStringLiteral("vm_infoView"));
  platform::ui::setBackgroundColor(vm_infoView_, Qt::transparent);
  vm_infoView_->setFont(systemFont(11));
  vm_infoView_->setTextColor(QColor(51, 51, 51));
  vm_infoView_->setNumberOfLines(0);
  layoutSubviews();
}

void VSQualityInfoTitleCell::layoutSubviews() {
  VSBaseTableViewCell::layoutSubviews();
  if (!vm_titleView_) return;
  const int h = contentView()->height();
  vm_titleView_->setGeometry(10, 0, 70, h);
  // While superWidth_ is negative there is no width to lay the value out by, so it waits for an
  // update.
  if (superWidth_ >= 0) vm_infoView_->setGeometry(85, 0, int(vs_infoWidth(superWidth_)), h);
}

void VSQualityInfoTitleCell::wy_updateCellInfoWithModel_withSuperWidth(const QVariant& model,
                                                                       qreal width) {
  const auto record = model.value<std::shared_ptr<VSZBKContentModel>>();
  // Stored first, since layoutSubviews reads it to size the value label.
  superWidth_ = width;
  layoutSubviews();
  vm_titleView_->wy_updateUIWithModel(record ? QVariant(record->eK()) : QVariant());
  vm_infoView_->setText(record ? record->eV() : QString());
}
