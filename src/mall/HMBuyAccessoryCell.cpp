/*
 * Builds a shop row from one picture and three labels and places them by fixed arithmetic, with no
 * layout engine. The constructor creates the views and places them once; each later layout pass
 * places them again, so the label widths follow the content width.
 */
#include "HMBuyAccessoryCell.h"

#include "HMMallCellLabel.h"
#include "platform/ui/View.h"

using namespace platform::ui;

namespace {
constexpr int kChannelHeight = 18;
constexpr int kBuyAccessoryCellPriceHeight = 17;
constexpr int kLabelGap = 2;

using HMMallCellLabel::make;
}  // namespace

HMBuyAccessoryCell::HMBuyAccessoryCell(TableViewCellStyle style, const QString& reuseIdentifier,
                                       QWidget* parent)
    : TableViewCell(style, reuseIdentifier, parent) {
  selectionStyle = CellSelectionStyle::None;
  setBackgroundColor(Qt::white);
  initSubviews();
  // Must come after initSubviews, as it places the views made there.
  setLayout();
}

void HMBuyAccessoryCell::initSubviews() {
  imageV_ = new ImageView(contentView());
  imageV_->setObjectName(QStringLiteral("accessoryImage"));
  imageV_->setContentMode(ContentMode::ScaleAspectFit);
  channelLabel_ = make(contentView(), QStringLiteral("accessoryChannel"), 15, rgb(116, 116, 116));
  activityLabel_ = make(contentView(), QStringLiteral("accessoryActivity"), 14, rgb(198, 38, 34));
  activityLabel_->setNumberOfLines(0);
  activityLabel_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  priceLabel_ = make(contentView(), QStringLiteral("accessoryPrice"), 14, rgb(198, 38, 34));
}

// The picture: 60 × 60, 30 from the left, 20 from the top, 10 above the bottom. The
// labels start 30 right of it; the channel at its top, the price at its bottom (its
// right edge 10 beyond the content's), the promotion between them.
void HMBuyAccessoryCell::setLayout() {
  // The four views are created together, so the picture stands in for all of them in this test.
  if (!imageV_) return;
  const int w = contentView()->width();
  const QRect picture(3 * kMargin, 2 * kMargin, kImageSide, kImageSide);
  imageV_->setGeometry(picture);
  // QRect::right() is the last column inside the rectangle, hence the + 1: 89 + 1 + 30 puts the
  // labels at x 120.
  const int left = picture.right() + 1 + 3 * kMargin;
  channelLabel_->setGeometry(left, picture.top(), std::max(0, w - kMargin - left), kChannelHeight);
  // With the picture's bottom edge at 80 the price starts at 63.
  const int priceTop = picture.bottom() + 1 - kBuyAccessoryCellPriceHeight;
  priceLabel_->setGeometry(left, priceTop, std::max(0, w + kMargin - left),
                           kBuyAccessoryCellPriceHeight);
  // The promotion gets what is left: from 20 + 18 + 2 = 40 to 63 - 2 = 61, so 21 high. The limits
  // at 0 keep a narrow row from giving a negative width.
  const int activityTop = picture.top() + kChannelHeight + kLabelGap;
  activityLabel_->setGeometry(left, activityTop, std::max(0, w - kMargin - left),
                              std::max(0, priceTop - kLabelGap - activityTop));
}

void HMBuyAccessoryCell::layoutSubviews() {
  // The base goes first, so the widths are taken from the content view as its layout leaves it.
  TableViewCell::layoutSubviews();
  setLayout();
}
