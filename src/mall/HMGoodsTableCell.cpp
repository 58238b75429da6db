/*
 * Builds the views of a goods row once and places them again at each layout. The picture has a
 * fixed size and the texts share the width left beside it, with the name at the picture's top
 * edge, the price at its bottom edge and the introduction between them. The page that owns the
 * table fills in the contents.
 */
#include "HMGoodsTableCell.h"

#include "HMMallCellLabel.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kGoodsTableCellTitleHeight = 20;
constexpr int kGoodsTableCellPriceHeight = 20;
constexpr int kDetailLines = 4;
constexpr int kGoodsTableCellGap = 4;

using HMMallCellLabel::make;
}  // namespace

HMGoodsTableCell::HMGoodsTableCell(const QString& reuseIdentifier, QWidget* parent)
    : TableViewCell(TableViewCellStyle::Default, reuseIdentifier, parent) {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  imageV_ = new ImageView(contentView());
  imageV_->setObjectName(QStringLiteral("goodsImage"));
  imageV_->setContentMode(ContentMode::ScaleAspectFit);
  titleLabel_ = make(contentView(), QStringLiteral("goodsTitle"), 15, rgb(51, 51, 51));
  detailLabel_ = make(contentView(), QStringLiteral("goodsDetail"), 11, rgb(128, 128, 128));
  detailLabel_->setNumberOfLines(kDetailLines);
  detailLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  priceLabel_ = make(contentView(), QStringLiteral("goodsPrice"), 15, rgb(182, 18, 26));
  priceLabel_->setTextAlignment(Qt::AlignRight);
}

void HMGoodsTableCell::layoutSubviews() {
  TableViewCell::layoutSubviews();
  // The pointer is null until the constructor has made the picture; a layout before that places
  // nothing here.
  if (!imageV_) return;
  const int w = contentView()->width();
  imageV_->setGeometry(kMargin, kMargin, kImageWidth, kImageHeight);
  const int left = kMargin + kImageWidth + kMargin;
  // For a 375-wide row, left is 10 + 133 + 10 = 153 and the text width 375 - 153 - 10 = 212. A row
  // too narrow for text gets 0, not a negative width.
  const int textW = std::max(0, w - left - kMargin);
  titleLabel_->setGeometry(left, kMargin, textW, kGoodsTableCellTitleHeight);
  const int priceTop = kMargin + kImageHeight - kGoodsTableCellPriceHeight;
  const int detailTop = kMargin + kGoodsTableCellTitleHeight + kGoodsTableCellGap;
  const int lineH = detailLabel_->fontMetrics().lineSpacing();
  // The space between name and price is 90 - 4 - 34 = 52. Four lines of 13 just fit; with a line
  // height of 14 they would need 56, so the cap keeps the text off the price.
  detailLabel_->setGeometry(
      left, detailTop, textW,
      std::min(kDetailLines * lineH, priceTop - kGoodsTableCellGap - detailTop));
  priceLabel_->setGeometry(left, priceTop, textW, kGoodsTableCellPriceHeight);
}
